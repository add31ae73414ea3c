#include "drawing/BuiltinSkin.h"

#include <QString>

// Resources compiled into a static library are only linked when something names them.
static void ensureResources() {
    static const bool once = [] {
        Q_INIT_RESOURCE(builtin_skin);
        return true;
    }();
    (void)once;
}

namespace BuiltinSkin {

QImage framePicture() {
    ensureResources();
    return QImage(QStringLiteral(":/skin/101.bmp"));
}

QImage buttonStrip() {
    ensureResources();
    return QImage(QStringLiteral(":/skin/102.bmp"));
}

} // namespace BuiltinSkin
