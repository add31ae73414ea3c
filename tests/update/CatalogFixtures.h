#pragma once

#include "update/UpdateSignature.h"
#include "catalog/CatalogWriter.h"
#include "support/FixtureCatalog.h"

#include <QFile>

#include <gtest/gtest.h>

// Catalogs of a given revision, signed with the demo update key, as the publishing steps make them.
namespace CatalogFixtures {

inline QByteArray demoSecretKey() {
    QFile f(QStringLiteral(TEMBRISK_SOURCE_DIR "/content/keys/demo-update.key"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().split('\n').value(0).trimmed();
}

inline QByteArray demoPublicKey() {
    return UpdateSignature::publicKeyOf(demoSecretKey()).value_or(QByteArray());
}

inline CatalogContents revision(qint64 revision, int games = 12) {
    CatalogContents c = FixtureCatalog::Generated(games, 3, 4);
    c.revision = revision;
    return c;
}

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes `contents` to `path` and its signature by `secretKey` to `path`.sig.
inline void makeSigned(const QString& path, const CatalogContents& contents, const QByteArray& secretKey,
                       const QByteArray& password = FixtureCatalog::kPassword) {
    ASSERT_TRUE(FixtureCatalog::Make(path, contents, password));
    const auto signature = UpdateSignature::sign(readAll(path), secretKey, nullptr);
    ASSERT_TRUE(signature.has_value());
    QFile sig(path + QStringLiteral(".sig"));
    ASSERT_TRUE(sig.open(QIODevice::WriteOnly));
    sig.write(*signature);
}

// Changes one byte in the middle of the file.
inline void flipByte(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 at = f.size() / 2;
    f.seek(at);
    char c = 0;
    f.getChar(&c);
    f.seek(at);
    f.putChar(char(c ^ 0x20));
}

} // namespace CatalogFixtures
