/*
 * Tests the language choice. LanguagePreference::read takes the Language key from [Main], and
 * english() combines it with a locale to decide whether English is used.
 * SettingsWriter::writeLanguage stores a choice that reads back unchanged. The English texts come
 * from a catalog built into the program's resources, and Chinese needs nothing installed.
 */
#include "app/Translation.h"
#include "settings/IniFile.h"
#include "settings/LanguagePreference.h"
#include "settings/SettingsWriter.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

TEST(LanguageTest, ChoiceFromSettingsAndLocale) {
    struct Case {
        QByteArray file;
        QLocale locale;
        bool english;
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
    const QLocale china(QLocale::Chinese, QLocale::China);
    const QLocale german(QLocale::German, QLocale::Germany);
    // With no key, or with "auto", only an English locale (US or UK) selects English. An explicit
    // value is trimmed and case-insensitive, so " EN " selects English, and "zh_CN" or the unknown
    // "fr" do not.
    const Case cases[] = {
        {"", us, true},
        {"", uk, true},
        {"", china, false},
        {"", german, false}, // the catalog is Chinese: only an English desktop switches
        {"", QLocale::c(), false},
        {"[Main]\r\nLanguage=auto\r\n", us, true},
        {"[Main]\r\nLanguage=zh_CN\r\n", us, false},
        {"[main]\r\nlanguage= EN \r\n", china, true},
        {"[Main]\r\nLanguage=fr\r\n", china, false},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        IniFile ini;
        ini.specifyIni(dir.write(QStringLiteral("Config.Dat"), c.file));
        EXPECT_EQ(LanguagePreference::read(ini).english(c.locale), c.english)
            << c.file.constData() << " " << qPrintable(c.locale.name());
    }
}

// Each of the three choices is written and read back, and SkinName in the same section survives
// the write.
TEST(LanguageTest, WrittenChoiceReadsBack) {
    for (const auto choice : {LanguagePreference::Choice::English, LanguagePreference::Choice::Chinese,
                              LanguagePreference::Choice::Auto}) {
        TempFolder dir;
        IniFile ini;
        ini.specifyIni(dir.write(QStringLiteral("Config.Dat"), "[Main]\r\nSkinName=Blue\r\n"));
        ASSERT_TRUE(SettingsWriter(ini).writeLanguage({choice}).ok());
        EXPECT_EQ(LanguagePreference::read(ini).choice, choice);
        EXPECT_EQ(ini.readString(QStringLiteral("Main"), QStringLiteral("SkinName"), 32),
                  QStringLiteral("Blue"));
    }
}

TEST(LanguageTest, EnglishIsBuiltIntoTheProgram) {
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/i18n/tembrisk_en.qm")));
    EXPECT_EQ(english.translate("MainWindow", "换一批"), QStringLiteral("More"));
    EXPECT_EQ(english.translate("PageBuilder", "已下载"), QStringLiteral("Downloaded"));
    // Chinese is the texts as written: nothing to install.
    EXPECT_FALSE(Translation::install(*QCoreApplication::instance(), false));
}

} // namespace
