// libFuzzer harness for the catalog tool's JSON reader: any bytes parse without a crash; a source
// that parses clean is written back in the canonical layout, and that layout parses clean again and
// is stable (writing it once more gives the same bytes).
#include "catalog/CatalogSource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    const CatalogSource::Parsed parsed = CatalogSource::parse(json);
    for (const CatalogSource::Problem& p : parsed.problems) {
        if (p.text().isEmpty()) {
            std::abort();
        }
    }
    if (!parsed.Ok()) {
        return 0;
    }
    if (!CatalogSource::check(parsed.contents).empty()) {
        std::abort();
    }
    const QByteArray canonical = CatalogSource::toJson(parsed.contents);
    const CatalogSource::Parsed again = CatalogSource::parse(canonical);
    if (!again.Ok() || CatalogSource::toJson(again.contents) != canonical) {
        std::abort();
    }
    return 0;
}
