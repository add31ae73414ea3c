// The folders under src/ are layers: each file includes only its own folder and the floors below,
// and a few rules that matter most are spelled out on their own. A failure names the file and the line.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QString kSrc = QStringLiteral(TEMBRISK_SOURCE_DIR "/src/");

// Floors from the bottom; a folder may include its own floor's folders only where listed in kSideways.
const QMap<QString, int> kFloors = {
    {"platform", 0}, {"settings", 1}, {"imaging", 1},                                        // core
    {"net", 2},      {"catalog", 2},  {"drawing", 2},  {"mygames", 2},                       // core
    {"search", 3},   {"browse", 3},   {"update", 3},   {"gamefiles", 3},                    // core
    {"controls", 4}, {"skin", 4},     {"webmodule", 4},                                      // widgets
    {"web", 5},      {"player", 5},   {"settings_window", 5},                                // widgets
    {"main_window", 6},                                                                      // widgets
    {"app", 7},                                                                              // the composition root
};
const QStringList kCoreFolders = {"platform", "settings", "imaging", "net",    "catalog",
                                  "drawing",  "mygames",  "search",  "browse", "update", "gamefiles"};

struct Include {
    QString file;   // relative to src/
    int line = 0;
    QString target; // as written
    QString folder() const { return file.section(QLatin1Char('/'), 0, 0); }
    QString targetFolder() const { return target.section(QLatin1Char('/'), 0, 0); }
    std::string where() const { return QStringLiteral("%1:%2 includes %3").arg(file).arg(line).arg(target).toStdString(); }
};

std::vector<Include> readIncludes() {
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*[<"]([^">]+)[">])"));
    std::vector<Include> all;
    QDirIterator it(kSrc, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.h.in")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            continue;
        }
        int n = 0;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine());
            ++n;
            const QRegularExpressionMatch m = include.match(line);
            if (m.hasMatch()) {
                all.push_back({path.mid(kSrc.size()), n, m.captured(1)});
            }
        }
    }
    return all;
}

const std::vector<Include>& includes() {
    static const std::vector<Include> all = readIncludes();
    return all;
}

bool isProjectHeader(const Include& inc) {
    return kFloors.contains(inc.targetFolder()) && inc.target.contains(QLatin1Char('/'));
}

TEST(IncludeRules, EveryFolderHasAFloorAndTheRulesReadSomething) {
    ASSERT_GT(includes().size(), 300u);
    for (const Include& inc : includes()) {
        if (inc.file.contains(QLatin1Char('/'))) {
            const QString folder = inc.folder();
            EXPECT_TRUE(kFloors.contains(folder) || inc.file.startsWith(QLatin1String("search/keys/")))
                << folder.toStdString() << " has no floor";
        }
    }
}

TEST(IncludeRules, IncludesOnlyGoDown) {
    for (const Include& inc : includes()) {
        if (!isProjectHeader(inc) || !inc.file.contains(QLatin1Char('/')) || inc.folder() == inc.targetFolder()) {
            continue;
        }
        const QString folder = inc.file.startsWith(QLatin1String("search/keys/")) ? QStringLiteral("search") : inc.folder();
        EXPECT_LT(kFloors.value(inc.targetFolder()), kFloors.value(folder)) << inc.where();
    }
}

struct Rule {
    const char* folder;            // files under src/<folder>/ ("" for every file but the composition root)
    QStringList forbiddenFolders;  // include nothing from these
    QStringList forbiddenPrefixes; // nor anything that starts with these
};

TEST(IncludeRules, TheRulesThatMatterMost) {
    const std::vector<Rule> rules = {
        {"platform", kFloors.keys(), {}},
        {"catalog", {"main_window", "controls", "player", "web", "app", "search"}, {"QtWidgets", "QWidget", "QLabel"}},
        {"controls", {"app", "main_window", "player", "catalog"}, {}},
        {"skin", {"app", "main_window", "player"}, {}},
        {"web", {"player", "main_window", "app"}, {}},
    };
    for (const Include& inc : includes()) {
        for (const Rule& rule : rules) {
            if (inc.folder() != QLatin1String(rule.folder)) {
                continue;
            }
            if (isProjectHeader(inc) && inc.targetFolder() != inc.folder()) {
                EXPECT_FALSE(rule.forbiddenFolders.contains(inc.targetFolder())) << inc.where();
            }
            for (const QString& prefix : rule.forbiddenPrefixes) {
                EXPECT_FALSE(inc.target.startsWith(prefix)) << inc.where();
            }
        }
        // The run's state belongs to the composition root; the main window's headers to it and to the
        // main window.
        const bool root = inc.folder() == QLatin1String("app") || inc.file == QLatin1String("main.cpp");
        if (!root) {
            EXPECT_NE(inc.target, QStringLiteral("app/AppState.h")) << inc.where();
            EXPECT_NE(inc.target, QStringLiteral("app/WindowContext.h")) << inc.where();
            if (inc.folder() != QLatin1String("main_window")) {
                EXPECT_FALSE(inc.target.startsWith(QLatin1String("main_window/"))) << inc.where();
            }
        }
    }
}

// The core library never needs a display: none of its folders includes a widget header.
TEST(IncludeRules, TheCoreFoldersIncludeNoWidgets) {
    static const QRegularExpression widgets(QStringLiteral(R"(^(QtWidgets|QtWebEngine|QWidget|QLabel|QApplication|QMenu|QLineEdit|QMessageBox)\b)"));
    for (const Include& inc : includes()) {
        if (kCoreFolders.contains(inc.folder())) {
            EXPECT_FALSE(widgets.match(inc.target).hasMatch()) << inc.where();
        }
    }
}

// One folder, one library: every folder's CMakeLists.txt gives its sources to one library, and
// nothing is pulled in from a fragment that may silently be missing.
TEST(FolderRules, EachFolderBelongsToOneLibrary) {
    static const QRegularExpression target(QStringLiteral(R"(\b(?:target_sources|add_library)\s*\(\s*(\w+))"));
    for (auto it = kFloors.begin(); it != kFloors.end(); ++it) {
        QFile f(kSrc + it.key() + QStringLiteral("/CMakeLists.txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << it.key().toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_FALSE(text.contains(QLatin1String("OPTIONAL"))) << it.key().toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("include("))) << it.key().toStdString();
        QStringList libraries;
        for (auto m = target.globalMatch(text); m.hasNext();) {
            libraries << m.next().captured(1);
        }
        libraries.removeDuplicates();
        const QString expected = it.key() == QLatin1String("web") ? QStringLiteral("tembrisk_web_views")
                                 : kCoreFolders.contains(it.key()) ? QStringLiteral("tembrisk_core")
                                                                   : QStringLiteral("tembrisk_ui");
        if (it.key() == QLatin1String("web")) {
            libraries.removeAll(QStringLiteral("tembrisk_web")); // the module around the same library
        }
        EXPECT_EQ(libraries, QStringList{expected}) << it.key().toStdString();
    }
}

} // namespace
