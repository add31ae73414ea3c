#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// Reader and writer of one INI file in the ANSI code page (GBK), with the behaviour of the Windows
// private-profile functions the program was written against:
//  - sections and keys match without regard to case; the first of duplicate sections or keys wins;
//  - values are trimmed; a read returns at most size - 1 bytes of the value (never half a character);
//  - lines without "=" are not keys;
//  - a write creates the file, the section or the key as needed and leaves every other byte as it was.
// Failures are never raised: they show as an empty or false result and as errorMessage.
// A second file may lie over the first for reading: each key it holds (even with an empty value)
// wins over the same key of the first file; every other key reads from the first file.
class IniFile final {
public:
    static inline const QString kNoFileError = QStringLiteral("没有指定 INI 文件");
    static inline const QString kWriteError = QStringLiteral("写入失败");
    static inline const QString kReadIntError = QStringLiteral("不能读取");

    void specifyIni(const QString& filePathName);
    QString filePath() const { return path_; }
    // The file read over the first one; empty for none. Writes still go to the first file only.
    void specifyOverride(const QString& filePathName);
    QString overridePath() const { return override_.path; }

    bool writeString(const QString& section, const QString& key, const QString& value);
    QString readString(const QString& section, const QString& key, int size);
    qint32 readInt(const QString& section, const QString& key);

    QString errorMessage;

private:
    bool noIniFile();
    // GetPrivateProfileInt: the key's leading decimal number; `fallback` when the file, the key or
    // its value is missing.
    qint32 profileInt(const QString& section, const QString& key, qint32 fallback);
    // The raw value of the key: from the override when it holds the key, else from the first file.
    std::optional<QByteArray> rawValue(const QString& section, const QString& key);

    // One file's last contents read, reused while its size and time stay the same.
    struct CachedFile {
        QString path;
        QByteArray data;
        QDateTime time;
        qint64 size = -1;
        bool valid = false;
        const QByteArray* contents();
    };

    QString path_;
    CachedFile cache_;
    CachedFile override_;
};
