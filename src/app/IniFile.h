#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Reader and writer of one INI file in the ANSI code page (GBK), with the behaviour of the Windows
// private-profile functions the program was written against:
//  - sections and keys match without regard to case; the first of duplicate sections or keys wins;
//  - values are trimmed; a read returns at most size - 1 bytes of the value (never half a character);
//  - lines without "=" are not keys;
//  - a write creates the file, the section or the key as needed and leaves every other byte as it was.
// Failures are never raised: they show as an empty or false result and as errorMessage.
class IniFile final {
public:
    static inline const QString kNoFileError = QStringLiteral("没有指定 INI 文件");
    static inline const QString kWriteError = QStringLiteral("写入失败");
    static inline const QString kReadIntError = QStringLiteral("不能读取");

    void specifyIni(const QString& filePathName);
    QString filePath() const { return path_; }

    bool writeString(const QString& section, const QString& key, const QString& value);
    QString readString(const QString& section, const QString& key, int size);
    qint32 readInt(const QString& section, const QString& key);

    QString errorMessage;

private:
    bool noIniFile();
    // GetPrivateProfileInt: the key's leading decimal number; `fallback` when the file, the key or
    // its value is missing.
    qint32 profileInt(const QString& section, const QString& key, qint32 fallback);
    const QByteArray* contents();

    QString path_;
    // The last contents read, reused while the file's size and time stay the same.
    QByteArray cache_;
    QDateTime cacheTime_;
    qint64 cacheSize_ = -1;
    bool cacheValid_ = false;
};
