/*
 * Maps a request target to a file under the content folder, serving only files in the folders of
 * kServedFolders. resolve decodes the path once and rejects bytes and segments that could leave
 * the folder. It then checks the canonical path twice: once that it lies under the root, and once,
 * after links are followed, that it still lies in a served folder. MimeType picks the Content-Type
 * from the file's suffix.
 */
#include "SiteFiles.h"

#include <QByteArray>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

namespace {

const QStringList kServedFolders = {QStringLiteral("swf"), QStringLiteral("cards"),
                                    QStringLiteral("pictures"), QStringLiteral("web")};

bool SafeSegments(const QStringList& segments) {
    if (segments.isEmpty() || !kServedFolders.contains(segments.first())) {
        return false;
    }
    for (const QString& s : segments) {
        if (s == QLatin1String(".") || s == QLatin1String("..")) {
            return false;
        }
    }
    return true;
}

} // namespace

// canonicalFilePath is empty when the root does not exist, and resolve then refuses every target.
SiteFiles::SiteFiles(const QString& root) : root_(QFileInfo(root).canonicalFilePath()) {}

std::optional<QString> SiteFiles::resolve(const std::string& target) const {
    if (root_.isEmpty()) {
        return std::nullopt;
    }
    QByteArray path = QByteArray::fromStdString(target);
    const qsizetype cut = path.indexOf('?');
    if (cut >= 0) {
        path.truncate(cut);
    }
    // Decoded exactly once: "%252e%252e" stays the harmless name "%2e%2e".
    const QByteArray decoded = QByteArray::fromPercentEncoding(path);
    // A NUL could cut the name short, and a backslash could act as a separator on some platforms.
    if (decoded.contains('\0') || decoded.contains('\\')) {
        return std::nullopt;
    }
    // Empty segments are dropped, so "//web///a.js" is checked as web/a.js.
    const QStringList segments = QString::fromUtf8(decoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!SafeSegments(segments)) {
        return std::nullopt;
    }
    const QFileInfo info(root_ + QLatin1Char('/') + segments.join(QLatin1Char('/')));
    const QString real = info.canonicalFilePath();
    // The prefix includes the slash, so a sibling folder such as <root>-old does not pass as
    // inside the root.
    if (real.isEmpty() || !QFileInfo(real).isFile() || !real.startsWith(root_ + QLatin1Char('/'))) {
        return std::nullopt;
    }
    // A link inside the folder may still point at a file the server does not publish.
    if (!SafeSegments(real.mid(root_.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts))) {
        return std::nullopt;
    }
    return real;
}

std::string SiteFiles::MimeType(const QString& path) {
    static const QHash<QString, std::string> types = {
        {QStringLiteral("swf"), "application/x-shockwave-flash"},
        {QStringLiteral("wasm"), "application/wasm"},
        {QStringLiteral("js"), "text/javascript; charset=utf-8"},
        {QStringLiteral("mjs"), "text/javascript; charset=utf-8"},
        {QStringLiteral("html"), "text/html; charset=utf-8"},
        {QStringLiteral("htm"), "text/html; charset=utf-8"},
        {QStringLiteral("css"), "text/css; charset=utf-8"},
        {QStringLiteral("jpg"), "image/jpeg"},
        {QStringLiteral("jpeg"), "image/jpeg"},
        {QStringLiteral("png"), "image/png"},
        {QStringLiteral("gif"), "image/gif"},
        {QStringLiteral("svg"), "image/svg+xml"},
        {QStringLiteral("ico"), "image/x-icon"},
        {QStringLiteral("json"), "application/json"},
        {QStringLiteral("txt"), "text/plain; charset=utf-8"},
        {QStringLiteral("xml"), "text/xml; charset=utf-8"},
        {QStringLiteral("exe"), "application/octet-stream"},
        {QStringLiteral("bin"), "application/octet-stream"},
        {QStringLiteral("sig"), "text/plain; charset=utf-8"},
    };
    // Only the last suffix counts and case is ignored, e.g. "A.Tar.GZ" looks up "gz". An unknown
    // or missing suffix gives application/octet-stream.
    return types.value(QFileInfo(path).suffix().toLower(), "application/octet-stream");
}
