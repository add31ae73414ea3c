#pragma once

#include "catalog/CatalogWriter.h"

#include <QString>

#include <optional>

// The demo catalog names its pictures and games with absolute addresses on the demo server
// (http://127.0.0.1:18090/). For a server elsewhere the catalog is built with another base.
namespace CatalogBaseUrl {

inline const QString kDemoBase = QStringLiteral("http://127.0.0.1:18090/");

// `text` as an http or https base address ending in "/", or nothing when it is not one (no host,
// user info, a query or fragment, another scheme).
std::optional<QString> normalized(const QString& text);

// Every game and picture address that starts with `from` starts with `to` instead; the others stay.
// Returns how many addresses changed.
int rebase(CatalogContents& contents, const QString& from, const QString& to);

} // namespace CatalogBaseUrl
