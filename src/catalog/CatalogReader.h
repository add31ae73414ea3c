#pragma once

#include "catalog/CatalogWriter.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Reads a whole catalog file back into CatalogContents, rows in table order, through the same
// connection and queries the program uses. Nothing when the file cannot be opened with `password`
// or a table cannot be read; `error` then says why (never with the password in it).
namespace CatalogReader {

std::optional<CatalogContents> read(const QString& path, const QByteArray& password, QString* error);

} // namespace CatalogReader
