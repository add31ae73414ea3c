/*
 * Carries saves between the store and an archive file. Export reads the store's JSON, keeps the
 * entries of one game or of all games, and writes them through QSaveFile. Import checks the file
 * first, then reads the store and merges the file's entries with those already present. It writes
 * back only the entries the merge chose. Every path ends in a single call of `done` with a line
 * for the player.
 */
#include "player/GameSaves.h"

#include "player/SaveArchive.h"
#include "webmodule/WebViewFactory.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace GameSaves {

// Each function holds its own copy of both paths, so the Store stays usable after the caller's
// strings are gone.
Store webProfile(const QString& appPath, const QString& dataPath) {
    return Store{[appPath, dataPath](std::function<void(bool, const QByteArray&)> done) {
                     WebModule::readSaves(appPath, dataPath, std::move(done));
                 },
                 [appPath, dataPath](const QByteArray& json, std::function<void(bool)> done) {
                     WebModule::writeSaves(appPath, dataPath, json, std::move(done));
                 }};
}

// The current date goes into the name in yyyyMMdd form, so two exports on the same day are offered
// the same name.
QString suggestedFileName() {
    return QStringLiteral("tembrisk-saves-%1.tbsave")
        .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
}

void exportTo(const Store& store, const QString& file, const QString& game, Done done) {
    // `file`, `game` and `done` are captured by value because the read may answer later, from the
    // event loop.
    store.read([file, game, done = std::move(done)](bool ok, const QByteArray& json) {
        bool parsed = false;
        const QList<SaveArchive::Entry> all =
            ok ? SaveArchive::fromJson(json, &parsed) : QList<SaveArchive::Entry>();
        // A failed read and JSON that does not parse both count as unreadable, and nothing is
        // written.
        if (!ok || !parsed) {
            done({false, QCoreApplication::translate("GameSaves", "无法读取游戏存档，没有导出。")});
            return;
        }
        const QList<SaveArchive::Entry> chosen = SaveArchive::ofGame(all, game);
        // An empty `game` stands for every game, so the two messages tell an empty store apart
        // from one game without saves.
        if (chosen.isEmpty()) {
            done({false, game.isEmpty()
                             ? QCoreApplication::translate("GameSaves", "还没有任何游戏存档可以导出。")
                             : QCoreApplication::translate("GameSaves", "这个游戏还没有存档可以导出。")});
            return;
        }
        // QSaveFile writes to a temporary file and replaces `file` only on commit, so a failed
        // write leaves any existing file as it was.
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(SaveArchive::write(chosen)) < 0 || !out.commit()) {
            done({false, QCoreApplication::translate("GameSaves", "无法写入 %1：%2")
                             .arg(QDir::toNativeSeparators(file), out.errorString())});
            return;
        }
        done({true, QCoreApplication::translate("GameSaves", "已导出 %1 个存档到 %2")
                        .arg(chosen.size())
                        .arg(QDir::toNativeSeparators(file))});
    });
}

void importFrom(const Store& store, const QString& file, Done done) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        done({false, QCoreApplication::translate("GameSaves", "无法打开 %1：%2")
                         .arg(QDir::toNativeSeparators(file), in.errorString())});
        return;
    }
    // At most one byte past kMaxFileBytes is read, which is enough to tell a file over the limit
    // from one exactly at it, without reading the whole file.
    const SaveArchive::Read archive = SaveArchive::read(in.read(SaveArchive::kMaxFileBytes + 1));
    if (archive.status != SaveArchive::Status::Ok) {
        done({false, archive.message});
        return;
    }
    // The callback keeps its own copy of the store, since `store` is a reference the caller need
    // not keep alive until the read answers.
    const Store target = store;
    store.read([target, archive, done = std::move(done)](bool ok, const QByteArray& json) {
        bool parsed = false;
        const QList<SaveArchive::Entry> present =
            ok ? SaveArchive::fromJson(json, &parsed) : QList<SaveArchive::Entry>();
        if (!ok || !parsed) {
            done({false, QCoreApplication::translate("GameSaves", "无法读取本机的游戏存档，没有导入。")});
            return;
        }
        const SaveArchive::Merge merged = SaveArchive::merge(present, archive.entries);
        // When the merge adds nothing, the result is still a success with the merge summary, and
        // the store is not written.
        if (merged.toWrite.isEmpty()) {
            done({true, merged.summary()});
            return;
        }
        target.write(SaveArchive::toJson(merged.toWrite), [merged, done](bool written) {
            done(written ? Result{true, merged.summary()}
                         : Result{false,
                                  QCoreApplication::translate("GameSaves", "无法写入游戏存档，没有导入。")});
        });
    });
}

} // namespace GameSaves
