#include "main_window/PictureChain.h"

#include "app/AppState.h"
#include "main_window/PictureChainHost.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// A downloader that finishes only when the test says so; every action is logged in order.
class ScriptedHost final : public PictureChainHost {
  public:
    bool BeginDownload(const QString& url, const QString& folder) override {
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
    void CancelDownload() override {
        if (busy) {
            log << QStringLiteral("cancel");
        }
        busy = false;
    }
    void SetStepTimerEnabled(bool enabled) override { timer = enabled; }
    void ShowTilePicture(int tile, const QString& url) override {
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
        state.AppPath = QDir(dir.Path()).absolutePath() + QLatin1Char('/');
        QDir().mkpath(dir.File(QStringLiteral("Resources/img")));
    }

    // What the view builders do: queue the view's missing pictures and start entry 0.
    void BuildView(const QStringList& names, int firstTile = 0) {
        chain.ViewBuildStarting();
        state.Pictures.Hold = true;
        state.Pictures.Clear();
        for (int i = 0; i < names.size(); ++i) {
            state.Pictures.Urls << QStringLiteral("http://pics.test/p/") + names[i];
            state.Pictures.Tiles << qint16(firstTile + i);
        }
        state.Pictures.Last = int(names.size()) - 1;
        state.Pictures.Pos = 0;
        state.Pictures.Hold = false;
        host.BeginDownload(state.Pictures.Urls[0], chain.CacheFolder());
        chain.ChainStarted();
    }

    // The running download ends: saved (bytes > 0) or answered empty.
    void Finish(bool withBody) {
        const QString name = host.current.section(QLatin1Char('/'), -1);
        const QString saved = host.folder + name;
        host.busy = false;
        if (withBody) {
            QFile f(saved);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("png");
            f.close();
            chain.Down_DLComplete(3, saved);
        } else {
            chain.Down_DLError(3, PictureChain::kZeroBytes);
            chain.Down_DLComplete(0, saved);
        }
    }

    void Tick() {
        if (host.timer) {
            chain.Timer2_Timer();
        }
    }

    TempFolder dir;
    AppState state;
    ScriptedHost host;
    PictureChain chain;
};

TEST_F(PictureChainTest, FetchesInQueueOrderAndShowsEachBeforeTheNext) {
    BuildView({"a.png", "b.png", "c.png"}, 4);
    for (int i = 0; i < 3; ++i) {
        Finish(true);
        Tick();
    }
    EXPECT_EQ(host.log, QStringList({"get a.png", "show 4 a.png", "get b.png", "show 5 b.png", "get c.png",
                                     "show 6 c.png"}));
    EXPECT_FALSE(host.busy);
    EXPECT_FALSE(host.timer);
}

TEST_F(PictureChainTest, EmptyAnswerForTheSecondRefetchesTheFirstThenTheSecond) {
    BuildView({"a.png", "b.png", "c.png"});
    Finish(true);
    Tick();
    Finish(false); // b answered empty
    Finish(true);  // a again
    Tick();
    Finish(true); // b
    Tick();
    Finish(true);
    Tick();
    EXPECT_EQ(host.log, QStringList({"get a.png", "show 0 a.png", "get b.png", "get a.png", "show 0 a.png",
                                     "get b.png", "show 1 b.png", "get c.png", "show 2 c.png"}));
}

TEST_F(PictureChainTest, AnEntryThatStaysEmptyIsRetriedThreeTimes) {
    BuildView({"a.png", "b.png", "c.png"});
    Finish(true);
    Tick();
    int gets = 0;
    for (int round = 0; round < 10 && host.busy; ++round) {
        Finish(false);
        if (host.busy) {
            Finish(true);
            Tick();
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
    BuildView({"a.png", "b.png"});
    Finish(false);
    Tick();
    EXPECT_EQ(host.log, QStringList({"get a.png"}));
    EXPECT_FALSE(host.busy);
}

TEST_F(PictureChainTest, AViewSwitchMidDownloadStartsTheNewChainCleanly) {
    BuildView({"a.png", "b.png"}, 0);
    Finish(true); // a arrived; its step is pending
    BuildView({"x.png", "y.png"}, 10);
    Tick(); // the old step must not run
    Finish(true);
    Tick();
    Finish(true);
    Tick();
    EXPECT_EQ(host.log,
              QStringList({"get a.png", "get x.png", "show 10 x.png", "get y.png", "show 11 y.png"}));
}

TEST_F(PictureChainTest, AViewSwitchWhileDownloadingCancelsIt) {
    BuildView({"a.png", "b.png"}, 0);
    BuildView({"x.png"}, 3);
    Finish(true);
    Tick();
    EXPECT_EQ(host.log, QStringList({"get a.png", "cancel", "get x.png", "show 3 x.png"}));
}

TEST_F(PictureChainTest, NothingHappensWhileAViewIsBeingBuilt) {
    BuildView({"a.png"});
    state.Pictures.Hold = true;
    Finish(true);
    EXPECT_FALSE(host.timer);
    chain.Timer2_Timer();
    EXPECT_EQ(host.log, QStringList({"get a.png"}));
}

TEST_F(PictureChainTest, ACompletionWithoutItsFileEndsTheChain) {
    BuildView({"a.png", "b.png"});
    host.busy = false;
    chain.Down_DLComplete(120, host.folder + QStringLiteral("missing.png"));
    EXPECT_FALSE(host.timer);
}

} // namespace
