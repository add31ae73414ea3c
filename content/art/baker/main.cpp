// tembrisk-art: draws every picture and skin the box ships, at build time.
//   tembrisk-art --box DIR --site DIR --artifacts DIR --work DIR [--catalog FILE] [--convert PROGRAM]
//                [--icons DIR]
#include "Bake.h"
#include "Canvas.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

#include <cstdio>

// Writes the picture as PNG at `relative` under the box folder, then hands the same sheet name,
// path and picture to Record.
void Bake::BoxPng(const QString& sheet, const QString& relative, const QImage& image) {
    art::SavePng(image, box + QLatin1Char('/') + relative);
    Record(sheet, relative, image);
}

// Same as BoxPng, but the file goes through art::SaveJpg with 93 as its third argument.
void Bake::BoxJpg(const QString& sheet, const QString& relative, const QImage& image) {
    art::SaveJpg(image, box + QLatin1Char('/') + relative, 93);
    Record(sheet, relative, image);
}

int main(int argc, char** argv) {
    // Fonts and painting need a GUI application, not a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must come after qputenv, since the application reads the platform setting when it is built.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption box(QStringLiteral("box"), QStringLiteral("program folder"), QStringLiteral("dir"));
    const QCommandLineOption site(QStringLiteral("site"), QStringLiteral("server content folder"), QStringLiteral("dir"));
    const QCommandLineOption artifacts(QStringLiteral("artifacts"), QStringLiteral("contact sheets"), QStringLiteral("dir"));
    const QCommandLineOption work(QStringLiteral("work"), QStringLiteral("intermediate files"), QStringLiteral("dir"));
    const QCommandLineOption catalog(QStringLiteral("catalog"), QStringLiteral("demo catalog source"), QStringLiteral("file"));
    // The only option with a default, so `convert` holds "convert" when the flag is absent;
    // catalog and icons stay empty.
    const QCommandLineOption convert(QStringLiteral("convert"), QStringLiteral("ImageMagick convert"), QStringLiteral("program"),
                                     QStringLiteral("convert"));
    const QCommandLineOption icons(QStringLiteral("icons"), QStringLiteral("icon theme folder (hicolor)"), QStringLiteral("dir"));
    parser.addOptions({box, site, artifacts, work, catalog, convert, icons});
    parser.process(app);
    // Only these four are checked; a missing one, such as --work, prints "tembrisk-art: --work is
    // required" and exits with 2, which keeps usage errors apart from the font failure's 1.
    for (const auto& required : {box, site, artifacts, work}) {
        if (parser.value(required).isEmpty()) {
            std::fprintf(stderr, "tembrisk-art: --%s is required\n", qPrintable(required.names().first()));
            return 2;
        }
    }
    // Checked before any drawing, so a missing font stops the run without writing a single file.
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK SC"))) {
        std::fprintf(stderr, "tembrisk-art: the font Noto Sans CJK SC is missing (fonts-noto-cjk)\n");
        return 1;
    }
    // Every path is filled in before the first Bake step reads it.
    Bake bake;
    bake.box = parser.value(box);
    bake.site = parser.value(site);
    bake.artifacts = parser.value(artifacts);
    bake.work = parser.value(work);
    bake.catalog = parser.value(catalog);
    bake.convert = parser.value(convert);
    bake.icons = parser.value(icons);
    // BakeContactSheets runs last, after every other step has done its drawing and saving.
    BakeItemPictures(bake);
    BakeChromePictures(bake);
    BakeCatalogPictures(bake);
    BakeSkins(bake);
    BakeContactSheets(bake);
    return 0;
}
