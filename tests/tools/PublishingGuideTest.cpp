// Runs docs/publishing.md as an operator would: its ```json file=NAME blocks are written as files and
// its ```sh blocks run in order in one shell, in a fresh folder, with the built tools first on PATH.
#include "support/TempFolder.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct Block {
    QString info; // the fence's words: "sh", "json file=catalog.json"
    QByteArray text;
};

std::vector<Block> Blocks(const QByteArray& markdown) {
    std::vector<Block> blocks;
    const QList<QByteArray> lines = markdown.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith("```") || lines[i].trimmed() == "```") {
            continue;
        }
        Block b{QString::fromUtf8(lines[i].mid(3)).trimmed(), {}};
        for (++i; i < lines.size() && lines[i].trimmed() != "```"; ++i) {
            b.text += lines[i] + '\n';
        }
        blocks.push_back(b);
    }
    return blocks;
}

TEST(PublishingGuide, EveryCommandRunsAsWritten) {
    QFile doc(QStringLiteral(TEMBRISK_SOURCE_DIR "/docs/publishing.md"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QByteArray markdown = doc.readAll();
    TempFolder dir;
    // The operator's own game and picture.
    dir.write(QStringLiteral("mygame.swf"), QByteArray("FWS\x0a") + QByteArray(300, 'm'));
    dir.write(QStringLiteral("mygame.jpg"), "picture");
    QByteArray script = "set -e -x\n";
    QJsonObject example;
    for (const Block& b : Blocks(markdown)) {
        static const QRegularExpression file(QStringLiteral("^json file=(\\S+)$"));
        if (const auto m = file.match(b.info); m.hasMatch()) {
            dir.write(m.captured(1), b.text);
            example = QJsonDocument::fromJson(b.text).object();
        } else if (b.info == QLatin1String("sh")) {
            script += b.text;
        }
    }
    ASSERT_FALSE(example.isEmpty()) << "the guide shows a complete catalog source";
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"),
               QStringLiteral(TEMBRISK_BIN_DIR ":") + env.value(QStringLiteral("PATH")));
    env.remove(QStringLiteral("TEMBRISK_CATALOG_PASSWORD"));
    shell.setProcessEnvironment(env);
    shell.setWorkingDirectory(dir.path());
    shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), QString::fromUtf8(script)});
    ASSERT_TRUE(shell.waitForFinished(120000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(dir.File(QStringLiteral("Vellorin.ocx.sig"))));

    // Every key of the example game and its player settings is described in the guide's tables.
    const QJsonObject game = example.value(QStringLiteral("games")).toArray().at(0).toObject();
    QStringList keys = game.keys() + game.value(QStringLiteral("player")).toObject().keys();
    keys << QStringLiteral("bytes") << QStringLiteral("sha256") << QStringLiteral("base")
         << QStringLiteral("spoofUrl");
    for (const QString& key : keys) {
        EXPECT_TRUE(markdown.contains("| `" + key.toUtf8() + "`") ||
                    markdown.contains("`, `" + key.toUtf8() + "`"))
            << key.toStdString();
    }
}

} // namespace
