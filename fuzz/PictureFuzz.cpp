// libFuzzer harness for picture loading (the tiles' pictures, including those a server sends): any
// file gives no picture or a premultiplied ARGB picture whose drawn size is its own.
#include "FuzzFiles.h"

#include "imaging/ImageFiles.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Some image plug-ins (SVG text) need the GUI side, as they have in the box.
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "picture_fuzz";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    // No suffix: the format comes from the bytes, as with a picture whose name lies about it.
    FuzzFiles::write(QStringLiteral("Resources/picture"), data, size);
    SizedImage img;
    ImageFiles::loadSizedImage(FuzzFiles::folder() + QLatin1Char('/'), QStringLiteral("picture"), img);
    if (img.hasPicture() && (img.image.format() != ImageFiles::kPixelFormat ||
                             img.width != img.image.width() || img.height != img.image.height())) {
        std::abort();
    }
    return 0;
}
