/*
 * Builds the version request address and reads the server's plain-text reply, whose fields are
 * key=value pairs each ended by '#' or by the end of the text. parseReply gives a program offer
 * when Revision differs from the running version and UpdateSteup names an installer.
 * parseCatalogOffer gives a catalog offer when CatalogRevision is a number above the current one
 * and CatalogFile is set. Relative addresses are joined to serverUrl.
 */
#include "update/UpdateCheck.h"

namespace UpdateCheck {
namespace {

// Takes the first match of key anywhere in the text. Example: in
// "Revision=1.2#UpdateSteup=a.exe#", key "Revision=" gives "1.2". The value is not trimmed.
std::optional<QString> valueOf(const QString& text, const QString& key) {
    const qsizetype at = text.indexOf(key);
    if (at < 0) {
        return std::nullopt;
    }
    const qsizetype start = at + key.size();
    const qsizetype end = text.indexOf(QLatin1Char('#'), start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

bool isAbsolute(const QString& address) {
    return address.contains(QLatin1String("http://")) || address.contains(QLatin1String("https://"));
}

} // namespace

QString requestUrl(const QString& serverUrl, const QTime& now) {
    // Example: at 13:05:07.250 this gives 47107.250, so the address ends in
    // "update.xml?cs=47107.250"; serverUrl is joined without a separator.
    const double seconds = now.msecsSinceStartOfDay() / 1000.0;
    return serverUrl + QStringLiteral("update.xml?cs=") + QString::number(seconds, 'f', 3);
}

std::optional<Offer> parseReply(const QString& reply, const QString& programVersion, const QString& serverUrl) {
    const auto revision = valueOf(reply, QStringLiteral("Revision="));
    // Any difference counts, older or newer; the signed release statement decides later.
    if (!revision || *revision == programVersion) {
        return std::nullopt;
    }
    const auto installer = valueOf(reply, QStringLiteral("UpdateSteup="));
    if (!installer || installer->trimmed().isEmpty()) {
        return std::nullopt;
    }
    return Offer{*revision, isAbsolute(*installer) ? *installer : serverUrl + *installer};
}

std::optional<CatalogOffer> parseCatalogOffer(const QString& reply, qint64 currentRevision,
                                              const QString& serverUrl) {
    const auto revisionText = valueOf(reply, QStringLiteral("CatalogRevision="));
    const auto file = valueOf(reply, QStringLiteral("CatalogFile="));
    if (!revisionText || !file || file->trimmed().isEmpty()) {
        return std::nullopt;
    }
    bool number = false;
    const qint64 revision = revisionText->trimmed().toLongLong(&number);
    // Revisions start at 1, and only a strictly higher revision is offered.
    if (!number || revision < 1 || revision <= currentRevision) {
        return std::nullopt;
    }
    const QString address = file->trimmed();
    return CatalogOffer{revision, isAbsolute(address) ? address : serverUrl + address};
}

} // namespace UpdateCheck
