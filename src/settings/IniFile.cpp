/*
 * Reads and edits INI text as raw GBK bytes. find scans the file once for a section and key and
 * reports byte offsets; valueOf slices a value out at those offsets, and writeString splices new
 * bytes in, so nothing outside the value or the inserted line changes. Reads go through
 * CachedFile, which rereads a file only when its size or modification time changes. rawValue
 * consults the override file before the main one.
 */
#include "settings/IniFile.h"

#include "platform/Gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

QByteArrayView trimmed(QByteArrayView v) {
    while (!v.isEmpty() && isBlank(v.front())) {
        v = v.sliced(1);
    }
    while (!v.isEmpty() && isBlank(v.back())) {
        v.chop(1);
    }
    return v;
}

bool sameName(QByteArrayView ansi, const QString& name) {
    // Cheap byte test first; only names of the same rough length are decoded.
    if (ansi.size() < name.size() / 2 || ansi.size() > name.size() * 4 + 4) {
        return false;
    }
    return Gbk::toUnicode(ansi.toByteArray()).compare(name, Qt::CaseInsensitive) == 0;
}

struct Line {
    qsizetype begin = 0; // first byte of the line
    qsizetype end = 0;   // one past the last byte before the line ending
    qsizetype next = 0;  // first byte of the following line
};

// Where the key lives in the file, and where a new key of its section would go.
struct Location {
    bool sectionFound = false;
    qsizetype insertAt = -1; // after the last key line (or header) of the section
    bool keyFound = false;
    qsizetype valueBegin = 0; // first byte of the trimmed value
    qsizetype valueEnd = 0;   // end of the line's text
};

Location find(const QByteArray& data, const QString& section, const QString& key) {
    Location loc;
    bool inSection = false;
    bool sectionDone = false;
    qsizetype pos = 0;
    const qsizetype size = data.size();
    while (pos < size && !sectionDone) {
        Line line;
        line.begin = pos;
        qsizetype nl = data.indexOf('\n', pos);
        line.next = nl < 0 ? size : nl + 1;
        line.end = nl < 0 ? size : nl;
        if (line.end > line.begin && data.at(line.end - 1) == '\r') {
            --line.end;
        }
        pos = line.next;
        QByteArrayView text = trimmed(QByteArrayView(data).sliced(line.begin, line.end - line.begin));
        if (text.startsWith('[')) {
            // The section ends at the next header, so a later section with the same name is never
            // reached and the first one wins.
            if (inSection) {
                sectionDone = true;
                break;
            }
            qsizetype close = text.indexOf(']');
            QByteArrayView name = trimmed(close < 0 ? text.sliced(1) : text.sliced(1, close - 1));
            if (!loc.sectionFound && sameName(name, section)) {
                inSection = true;
                loc.sectionFound = true;
                loc.insertAt = line.next;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        qsizetype eq = text.indexOf('=');
        // Comment and blank lines don't move insertAt, so a new key lands right after the last key
        // line, ahead of any trailing comments.
        if (eq < 0) {
            continue;
        }
        loc.insertAt = line.next;
        if (!loc.keyFound && sameName(trimmed(text.first(eq)), key)) {
            loc.keyFound = true;
            // Offsets are mapped from the trimmed view back into data, so valueEnd stops before
            // trailing blanks; for "  Volume = 80  " the range covers just "80".
            const qsizetype textBegin = text.data() - data.constData();
            loc.valueBegin = textBegin + eq + 1;
            loc.valueEnd = textBegin + text.size();
            while (loc.valueBegin < loc.valueEnd && isBlank(data.at(loc.valueBegin))) {
                ++loc.valueBegin;
            }
        }
    }
    return loc;
}

std::optional<QByteArray> valueOf(const QByteArray& data, const QString& section, const QString& key) {
    Location loc = find(data, section, key);
    if (!loc.keyFound) {
        return std::nullopt;
    }
    return trimmed(QByteArrayView(data).sliced(loc.valueBegin, loc.valueEnd - loc.valueBegin)).toByteArray();
}

// The longest prefix of `value` that fits in `limit` bytes without splitting a double-byte character.
QByteArray cutToBytes(const QByteArray& value, qsizetype limit) {
    qsizetype i = 0;
    while (i < value.size()) {
        // A lead byte of 0x81 or more takes its trail byte with it. With limit 3, the bytes "a"
        // plus two double-byte characters keep "a" and the first character, 3 bytes.
        qsizetype width = (static_cast<unsigned char>(value.at(i)) >= 0x81 && i + 1 < value.size()) ? 2 : 1;
        if (i + width > limit) {
            break;
        }
        i += width;
    }
    return value.left(i);
}

} // namespace

void IniFile::specifyIni(const QString& filePathName) {
    QString p = filePathName;
    // Only spaces are stripped here, unlike the override path; setting a path also drops any
    // cached contents.
    while (p.startsWith(QLatin1Char(' '))) {
        p.remove(0, 1);
    }
    while (p.endsWith(QLatin1Char(' '))) {
        p.chop(1);
    }
    path_ = p;
    cache_ = CachedFile{};
    cache_.path = p;
}

void IniFile::specifyOverride(const QString& filePathName) {
    override_ = CachedFile{};
    override_.path = filePathName.trimmed();
}

bool IniFile::noIniFile() {
    if (!path_.isEmpty()) {
        errorMessage.clear();
        return false;
    }
    errorMessage = kNoFileError;
    return true;
}

const QByteArray* IniFile::CachedFile::contents() {
    QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        valid = false;
        return nullptr;
    }
    if (valid && info.size() == size && info.lastModified() == time) {
        return &data;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        valid = false;
        return nullptr;
    }
    data = file.readAll();
    size = info.size();
    time = info.lastModified();
    valid = true;
    return &data;
}

std::optional<QByteArray> IniFile::rawValue(const QString& section, const QString& key) {
    // An override key with an empty value still returns an engaged optional, so it hides the main
    // file's value.
    if (const QByteArray* over = override_.contents()) {
        if (std::optional<QByteArray> value = valueOf(*over, section, key)) {
            return value;
        }
    }
    const QByteArray* data = cache_.contents();
    if (data == nullptr) {
        return std::nullopt;
    }
    return valueOf(*data, section, key);
}

QString IniFile::readString(const QString& section, const QString& key, int size) {
    if (noIniFile() || size <= 0) {
        return {};
    }
    std::optional<QByteArray> value = rawValue(section, key);
    if (!value) {
        return {};
    }
    // size includes one byte that is never filled, so readString(..., 16) yields at most 15 bytes
    // of value.
    return Gbk::toUnicode(cutToBytes(*value, size - 1));
}

qint32 IniFile::profileInt(const QString& section, const QString& key, qint32 fallback) {
    if (path_.isEmpty()) {
        return fallback;
    }
    std::optional<QByteArray> value = rawValue(section, key);
    // The fallback applies only when the key is missing or empty; "abc" yields 0 and "12abc"
    // yields 12.
    if (!value || value->isEmpty()) {
        return fallback;
    }
    qsizetype i = 0;
    bool negative = false;
    if (value->at(0) == '-' || value->at(0) == '+') {
        negative = value->at(0) == '-';
        ++i;
    }
    quint32 result = 0;
    for (; i < value->size() && value->at(i) >= '0' && value->at(i) <= '9'; ++i) {
        result = result * 10u + static_cast<quint32>(value->at(i) - '0');
    }
    return static_cast<qint32>(negative ? 0u - result : result);
}

qint32 IniFile::readInt(const QString& section, const QString& key) {
    // Two reads with different fallbacks tell a stored 0 from a missing key. A stored 0 returns 0
    // both times; a missing key returns 0, then 1, and sets kReadIntError.
    qint32 value = profileInt(section, key, 0);
    if (value != 0) {
        return value;
    }
    value = profileInt(section, key, 1);
    if (value != 1) {
        return value;
    }
    errorMessage = kReadIntError;
    return 0;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    if (noIniFile()) {
        return false;
    }
    QByteArray data;
    {
        QFile existing(path_);
        if (existing.exists()) {
            // A read-only file refuses the write, as it always has; a save-and-rename would not.
            if (!QFileInfo(path_).isWritable() || !existing.open(QIODevice::ReadOnly)) {
                errorMessage = kWriteError;
                return false;
            }
            data = existing.readAll();
        }
    }
    const QByteArray ansiValue = Gbk::fromUnicode(value);
    Location loc = find(data, section, key);
    if (loc.keyFound) {
        data.replace(loc.valueBegin, loc.valueEnd - loc.valueBegin, ansiValue);
    } else {
        QByteArray keyLine = Gbk::fromUnicode(key) + '=' + ansiValue + "\r\n";
        // A key whose section is missing goes at the end of the file under a new header. A missing
        // file gives empty data, so the first write creates "[section]\r\nkey=value\r\n".
        qsizetype at = loc.sectionFound ? loc.insertAt : data.size();
        if (!loc.sectionFound) {
            keyLine.prepend("[" + Gbk::fromUnicode(section) + "]\r\n");
        }
        // When the insertion point follows a last line with no newline, as in "[Main]\r\nA=1", a
        // line break is added first so the new key starts its own line.
        if (at > 0 && data.at(at - 1) != '\n') {
            keyLine.prepend("\r\n");
        }
        data.insert(at, keyLine);
    }
    // QSaveFile writes a temporary file and renames it on commit, so a failed write leaves the old
    // file in place.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        errorMessage = kWriteError;
        return false;
    }
    // The cache is invalidated explicitly because a rewrite of the same size within the
    // timestamp's resolution would otherwise look unchanged.
    cache_.valid = false;
    return true;
}
