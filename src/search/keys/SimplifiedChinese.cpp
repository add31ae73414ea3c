/*
 * Wraps one OpenCC converter handle, opened by open and closed by the destructor. convert passes
 * text through it as UTF-8 and returns the input unchanged when no handle is open or the
 * conversion fails.
 */
#include "search/keys/SimplifiedChinese.h"

#include <opencc.h>

#include <cstdint>

namespace {

// opencc_open's way of saying it failed.
opencc_t failed() {
    return reinterpret_cast<opencc_t>(std::intptr_t(-1));
}

opencc_t asHandle(void* handle) {
    return static_cast<opencc_t>(handle);
}

bool isValid(void* handle) {
    // Both null and OpenCC's failure value count as no handle; handle_ starts null and is set only
    // by a successful open.
    return handle != nullptr && handle != failed();
}

} // namespace

SimplifiedChinese::~SimplifiedChinese() {
    if (isValid(handle_)) {
        opencc_close(asHandle(handle_));
    }
}

bool SimplifiedChinese::open(QString* error, const QString& config) {
    const opencc_t od = opencc_open(config.toUtf8().constData());
    if (od == failed() || od == nullptr) {
        *error = QStringLiteral("OpenCC cannot load %1: %2").arg(config, QString::fromUtf8(opencc_error()));
        return false;
    }
    handle_ = od;
    return true;
}

QString SimplifiedChinese::convert(const QString& text) const {
    if (!isValid(handle_) || text.isEmpty()) {
        return text;
    }
    const QByteArray utf8 = text.toUtf8();
    char* converted = opencc_convert_utf8(asHandle(handle_), utf8.constData(), size_t(utf8.size()));
    if (!converted) {
        return text;
    }
    // The result is copied into the QString before OpenCC's buffer is freed.
    const QString result = QString::fromUtf8(converted);
    opencc_convert_utf8_free(converted);
    return result;
}
