// libFuzzer harness for the program-icon reader: any bytes must give a null or a size × size
// picture, never a crash or a read outside the input.
#include "imaging/IconDecoder.h"
#include "imaging/PeIconReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const int index : {0, 1, -1}) {
        const QImage icon = PeIconReader::readIcon(bytes, index, 48);
        if (!icon.isNull() && icon.size() != QSize(48, 48)) {
            std::abort();
        }
    }
    const QImage image = IconDecoder::decode(bytes);
    if (!image.isNull() && (image.width() > IconDecoder::kMaxSide || image.height() > IconDecoder::kMaxSide)) {
        std::abort();
    }
    return 0;
}
