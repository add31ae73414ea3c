/*
 * Starts a real browser and SWF view with HOME in an empty temporary folder, the XDG data and
 * cache variables set to relative paths, and the working directory in another empty folder. It
 * then loads about:blank. Afterwards it checks that the engine wrote nothing into either folder
 * and that webdata/player exists under the data folder.
 */
#include "platform/WebBrowser.h"
#include "platform/SwfView.h"
#include "web/WebViews.h"

#include "support/RunEventsUntil.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Lists every entry in all subfolders, hidden and system ones included, relative to folder; an
// empty list means nothing was written.
QStringList filesUnder(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found << QDir(folder).relativeFilePath(it.next());
    }
    return found;
}

// The engine asks for the standard folders when it starts and when a profile is made; relative XDG
// variables (and the user's own ~/.local/share) must not get any of it.
TEST(EngineStorageTest, TheWebEngineWritesOnlyIntoTheDataFolder) {
    TempFolder home;
    TempFolder current;
    TempFolder data;
    const QByteArray saved[] = {qgetenv("HOME"), qgetenv("XDG_DATA_HOME"), qgetenv("XDG_CACHE_HOME")};
    const QString savedCurrent = QDir::currentPath();
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", "rel/data");
    qputenv("XDG_CACHE_HOME", "rel/cache");
    QDir::setCurrent(current.path());
    {
        QWidget window;
        const QString dataPath = data.path() + QLatin1Char('/');
        std::unique_ptr<WebBrowser> browser = WebViews::factory().createBrowser(dataPath, &window);
        std::unique_ptr<SwfView> player = WebViews::factory().createSwfView(dataPath, dataPath, &window);
        bool loaded = false;
        browser->setLoadFinishedHandler([&] { loaded = true; });
        browser->navigate(QStringLiteral("about:blank"));
        // A finished load shows the engine really ran before anything is checked.
        EXPECT_TRUE(runEventsUntil([&] { return loaded; }, 30000));
    }
    QDir::setCurrent(savedCurrent);
    qputenv("HOME", saved[0]);
    qputenv("XDG_DATA_HOME", saved[1]);
    qputenv("XDG_CACHE_HOME", saved[2]);

    EXPECT_EQ(filesUnder(home.path()), QStringList());
    EXPECT_EQ(filesUnder(current.path()), QStringList());
    EXPECT_TRUE(QDir(data.File(QStringLiteral("webdata/player"))).exists());
}

} // namespace
