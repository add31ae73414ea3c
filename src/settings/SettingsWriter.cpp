/*
 * Resolves the target settings file once, then writes each setting through a fresh IniFile after
 * check confirms that the file, or its folder, accepts writes. Every outcome comes back as a
 * Result whose message the settings window can show.
 */
#include "settings/SettingsWriter.h"

#include "settings/IniFile.h"
#include "platform/Gbk.h"
#include "settings/LanguagePreference.h"
#include "settings/PlayerPreferences.h"
#include "settings/PrivacyPreferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

// The path is fixed at construction; a later change to config's override does not move it.
SettingsWriter::SettingsWriter(const IniFile& config) : file_(PlayerPreferences::settingsFileFor(config)) {}

SettingsWriter::Result SettingsWriter::check() const {
    if (file_.isEmpty()) {
        return {Status::Failed,
                QCoreApplication::translate("SettingsWriter", "没有设置文件，设置只在本次运行有效")};
    }
    const QFileInfo info(file_);
    // The per-user folder may not exist before the first setting is kept.
    QDir().mkpath(info.absolutePath());
    // access with W_OK tests the file when it exists, and otherwise the folder a new file would be
    // created in.
    const bool writable = info.exists()
                              ? ::access(QFile::encodeName(file_).constData(), W_OK) == 0
                              : ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) == 0;
    if (!writable) {
        return {Status::ReadOnly,
                QCoreApplication::translate(
                    "SettingsWriter", "设置文件 %1 是只读的：这项设置只在本次运行有效，文件里仍是原来的值")
                    .arg(QDir::toNativeSeparators(file_))};
    }
    return {};
}

// Used for any write that check allowed but that did not complete, and for values GBK cannot hold.
SettingsWriter::Result SettingsWriter::failed() const {
    return {Status::Failed,
            QCoreApplication::translate("SettingsWriter", "无法写入设置文件 %1：这项设置只在本次运行有效")
                .arg(QDir::toNativeSeparators(file_))};
}

SettingsWriter::Result SettingsWriter::write(const QString& section, const QString& key,
                                             const QString& value) const {
    if (Result c = check(); !c.ok()) {
        return c;
    }
    // The file is GBK: a value it cannot hold would be stored as "?" and read back as another.
    if (Gbk::toUnicode(Gbk::fromUnicode(value)) != value) {
        return failed();
    }
    // A new IniFile for each write reads the file as it is now, so no earlier cache can be spliced
    // over changes made since.
    IniFile file;
    file.specifyIni(file_);
    return file.writeString(section, key, value) ? Result{} : failed();
}

SettingsWriter::Result SettingsWriter::writeSkinName(const QString& skinName) const {
    return write(QStringLiteral("Main"), QStringLiteral("SkinName"), skinName);
}

SettingsWriter::Result SettingsWriter::writePrivacy(const PrivacyPreferences& privacy) const {
    return write(QStringLiteral("Privacy"), QStringLiteral("Statistics"),
                 privacy.sendStatistics ? QStringLiteral("1") : QStringLiteral("0"));
}

SettingsWriter::Result SettingsWriter::writePlayer(const PlayerPreferences& player) const {
    // PlayerPreferences::write writes its four keys without the GBK check; they are only numbers
    // and fixed names.
    if (Result c = check(); !c.ok()) {
        return c;
    }
    return player.write(file_) ? Result{} : failed();
}

SettingsWriter::Result SettingsWriter::writeLanguage(const LanguagePreference& language) const {
    return write(QStringLiteral("Main"), QStringLiteral("Language"),
                 LanguagePreference::keyFor(language.choice));
}
