#pragma once

#include <QString>
#include <QTime>

#include <optional>

// The version reply of the server ("update.xml"): plain text searched for two keys written as
// "Revision=<value>#" and "UpdateSteup=<value>#", in either order. A value ends at the first "#"
// after its key, or at the end of the text.
namespace UpdateCheck {

struct Offer {
    QString revision;     // the announced version text
    QString installerUrl; // absolute: a relative address is put after the server address
};

// ServerUrl + "update.xml?cs=" + seconds since midnight with their fraction; the number only defeats
// caches.
QString requestUrl(const QString& serverUrl, const QTime& now);

// What to download, or nothing: an empty reply, no "Revision=", a revision equal to
// `programVersion` (compared as text, so "1.0.0" and "1.00.0" differ) or no "UpdateSteup=".
std::optional<Offer> parseReply(const QString& reply, const QString& programVersion, const QString& serverUrl);

// The reply may also name the current catalog: "CatalogRevision=<n>#CatalogFile=<address>#". Boxes
// that know no catalog updates read only the first "Revision=" of the text, which "CatalogRevision="
// also contains, so a reply must put them after "Revision=".
struct CatalogOffer {
    qint64 revision = 0; // a whole number from 1
    QString fileUrl;     // absolute: a relative address is put after the server address
};

// The catalog the reply names, or nothing: no or an empty "CatalogFile=", a revision that is not a
// whole number from 1, or one not higher than `currentRevision`.
std::optional<CatalogOffer> parseCatalogOffer(const QString& reply, qint64 currentRevision,
                                              const QString& serverUrl);

} // namespace UpdateCheck
