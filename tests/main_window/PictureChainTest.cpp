#include "main_window/PictureChain.h"

#include "app/AppState.h"
#include "main_window/PictureChainHost.h"
#include "net/DownloadResult.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// A downloader that finishes only when the test says so; every action is logged in order.
class ScriptedHost final : public PictureChainHost {
  public:
    bool beginDownload(const QString& url, const QString& folder) override {
        if (busy) {
            log << QStringLiteral("refused ") + url.section(QLatin1Char('/'), -1);
            return false;
        }
        busy = true;
        current = url;
        this->folder = folder;
        log << QStringLiteral("get ") + url.section(QLatin1Char('/'), -1);
        return true;
    }
    void cancelDownload() override {
        if (busy) {
            log << QStringLiteral("cancel");
        }
        busy = false;
    }
    void setStepTimerEnabled(bool enabled) override { timer = enabled; }
    void showTilePicture(int tile, const QString& url) override {
        log << QStringLiteral("show %1 %2").arg(tile).arg(url.section(QLatin1Char('/'), -1));
    }

    QStringList log;
    QString current;
    QString folder;
    bool busy = false;
    bool timer = false;
};

class PictureChainTest : public ::testing::Test {
  protected:
    PictureChainTest() : chain(state, host) {
        state.appPath = QDir(dir.path()).absolutePath() + QLatin1Char('/');
        QDir().mkpath(dir.File(QStringLiteral("Resources/img")));
    }

    // What the view builders do: queue the view's missing pictures and start entry 0.
    void buildView(const QStringList& names, int firstTile = 0) {
        chain.viewBuildStarting();
        state.pictures.held = true;
        state.pictures.clear();
        for (int i = 0; i < names.size(); ++i) {
            state.pictures.urls << QStringLiteral("http://pics.test/p/") + names[i];
            state.pictures.tiles << qint16(firstTile + i);
        }
        state.pictures.last = int(names.size()) - 1;
        state.pictures.position = 0;
        state.pictures.held = false;
        host.beginDownload(state.pictures.urls[0], chain.cacheFolder());
        chain.chainStarted();
    }

    // The running download ends: saved (bytes > 0) or answered empty.
    void finish(bool withBody) {
        const QString name = host.current.section(QLatin1Char('/'), -1);
        const QString saved = host.folder + name;
        host.busy = false;
        if (withBody) {
            QFile f(saved);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("png");
            f.close();
            chain.onPictureDownloadFinished(DownloadResult{DownloadResult::Status::Ok, {}, saved, 3, 200});
        } else {
            chain.onPictureDownloadFinished(
                DownloadResult{DownloadResult::Status::Empty, QStringLiteral("no data"), {}, 0, 200});
        }
    }

    void tick() {
        if (host.timer) {
            chain.onPictureStepTimer();
        }
    }

    TempFolder dir;
    AppState state;
    ScriptedHost host;
    PictureChain chain;
};

TEST_F(PictureChainTest, FetchesInQueueOrderAndShowsEachBeforeTheNext) {
    buildView({"a.png", "b.png", "c.png"}, 4);
    for (int i = 0; i < 3; ++i) {
        finish(true);
        tick();
    }
    EXPECT_EQ(host.log, QStringList({"get a.png", "show 4 a.png", "get b.png", "show 5 b.png", "get c.png",
                                     "show 6 c.png"}));
    EXPECT_FALSE(host.busy);
    EXPECT_FALSE(host.timer);
}

TEST_F(PictureChainTest, EmptyAnswerForTheSecondRefetchesTheFirstThenTheSecond) {
    buildView({"a.png", "b.png", "c.png"});
    finish(true);
    tick();
    finish(false); // b answered empty
    finish(true);  // a again
    tick();
    finish(true); // b
    tick();
    finish(true);
    tick();
    EXPECT_EQ(host.log, QStringList({"get a.png", "show 0 a.png", "get b.png", "get a.png", "show 0 a.png",
                                     "get b.png", "show 1 b.png", "get c.png", "show 2 c.png"}));
}

TEST_F(PictureChainTest, AnEntryThatStaysEmptyIsRetriedThreeTimes) {
    buildView({"a.png", "b.png", "c.png"});
    finish(true);
    tick();
    int gets = 0;
    for (int round = 0; round < 10 && host.busy; ++round) {
        finish(false);
        if (host.busy) {
            finish(true);
            tick();
        }
    }
    for (const QString& line : host.log) {
        gets += line == QStringLiteral("get b.png");
    }
    EXPECT_EQ(gets, 1 + PictureChain::kMaxEmptyRetries);
    EXPECT_FALSE(host.busy);
    EXPECT_FALSE(host.log.contains(QStringLiteral("get c.png")));
}

TEST_F(PictureChainTest, EmptyAnswerForTheFirstEntryEndsTheChain) {
    buildView({"a.png", "b.png"});
    finish(false);
    tick();
    EXPECT_EQ(host.log, QStringList({"get a.png"}));
    EXPECT_FALSE(host.busy);
}

TEST_F(PictureChainTest, AViewSwitchMidDownloadStartsTheNewChainCleanly) {
    buildView({"a.png", "b.png"}, 0);
    finish(true); // a arrived; its step is pending
    buildView({"x.png", "y.png"}, 10);
    tick(); // the old step must not run
    finish(true);
    tick();
    finish(true);
    tick();
    EXPECT_EQ(host.log,
              QStringList({"get a.png", "get x.png", "show 10 x.png", "get y.png", "show 11 y.png"}));
}

TEST_F(PictureChainTest, AViewSwitchWhileDownloadingCancelsIt) {
    buildView({"a.png", "b.png"}, 0);
    buildView({"x.png"}, 3);
    finish(true);
    tick();
    EXPECT_EQ(host.log, QStringList({"get a.png", "cancel", "get x.png", "show 3 x.png"}));
}

TEST_F(PictureChainTest, NothingHappensWhileAViewIsBeingBuilt) {
    buildView({"a.png"});
    state.pictures.held = true;
    finish(true);
    EXPECT_FALSE(host.timer);
    chain.onPictureStepTimer();
    EXPECT_EQ(host.log, QStringList({"get a.png"}));
}

TEST_F(PictureChainTest, ACompletionWithoutItsFileEndsTheChain) {
    buildView({"a.png", "b.png"});
    host.busy = false;
    chain.onPictureDownloadFinished(
        DownloadResult{DownloadResult::Status::Ok, {}, host.folder + QStringLiteral("missing.png"), 120, 200});
    EXPECT_FALSE(host.timer);
}

} // namespace
