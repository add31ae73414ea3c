#include "app/Translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

namespace Translation {

bool install(QCoreApplication& app, bool english) {
    if (!english) {
        // The box's own pages follow the default locale; a Chinese box on an English desktop keeps
        // them Chinese too.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        return false;
    }
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral(":/i18n/tembrisk_en.qm"))) {
        std::fprintf(stderr, "tembrisk: the English texts are missing from this build; showing Chinese\n");
        delete translator;
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        return false;
    }
    // The web engine takes its language from the default locale: the box's own pages (the player
    // page's messages) then speak English too, whatever the desktop's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return QCoreApplication::installTranslator(translator);
}

} // namespace Translation
