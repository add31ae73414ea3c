#include "web/QtWebBrowser.h"

#include "support/TempFolder.h"

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A web game's page: an audio element, a sound made by script at half volume, a Web Audio source
// playing a constant 1.0 into the destination (read back through an analyser on what the connect
// returned), and a note of every visibility change.
const QByteArray kPage = R"HTML(<!DOCTYPE html><html><body>
<audio id="music" loop></audio>
<script>
  window.seen = [];
  document.addEventListener("visibilitychange", () => seen.push(document.visibilityState));
  const effect = new Audio();
  effect.id = "effect";
  effect.volume = 0.5;
  document.body.appendChild(effect);
  window.level = function () { return -1; };
  try {
    const ctx = new AudioContext();
    const source = ctx.createConstantSource();
    const out = source.connect(ctx.destination);
    window.routedGain = out === ctx.destination ? -1 : out.gain.value;
    const probe = ctx.createAnalyser();
    out.connect(probe);
    source.start();
    const samples = new Float32Array(probe.fftSize);
    window.level = function () {
      if (ctx.state !== "running") return -1;
      probe.getFloatTimeDomainData(samples);
      return samples[samples.length - 1];
    };
  } catch (e) {}
</script></body></html>)HTML";

class WebGamePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(320, 240);
        browser = std::make_unique<QtWebBrowser>(&host);
        browser->setGeometry(0, 0, 320, 240);
        browser->setControlVisible(true);
        host.show();
    }
    void load() {
        bool loaded = false;
        browser->setLoadFinishedHandler([&] { loaded = true; });
        browser->navigate(folder.write("game.html", kPage));
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 30000));
    }
    // `world`: the page's own scripts, or an isolated one that sees the elements' real volume.
    QVariant evaluate(const QString& script, quint32 world = QWebEngineScript::MainWorld) {
        auto result = std::make_shared<std::optional<QVariant>>();
        page()->runJavaScript(script, world, [result](const QVariant& v) { *result = v; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result->has_value(); }, 10000)) << script.toStdString();
        return result->value_or(QVariant());
    }
    double realVolume(const char* id) {
        return evaluate(QStringLiteral("document.getElementById('%1').volume").arg(id),
                        QWebEngineScript::ApplicationWorld)
            .toDouble();
    }
    QWebEnginePage* page() { return browser->view()->page(); }

    TempFolder folder;
    QWidget host;
    std::unique_ptr<QtWebBrowser> browser;
};

// The player's volume scales what the page plays, on top of the page's own volumes, from the first
// script of the page on and at once when it changes; the page still reads the volumes it set.
TEST_F(WebGamePageTest, ThePlayersVolumeScalesThePagesSound) {
    browser->setVolume(0.25);
    load();
    for (const auto& [id, page, real] : {std::tuple{"music", 1.0, 0.25}, std::tuple{"effect", 0.5, 0.125}}) {
        EXPECT_DOUBLE_EQ(evaluate(QStringLiteral("document.getElementById('%1').volume").arg(id)).toDouble(),
                         page)
            << id;
        EXPECT_DOUBLE_EQ(realVolume(id), real) << id;
    }
    browser->setVolume(0.5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return realVolume("effect") == 0.25; }, 5000));
    EXPECT_DOUBLE_EQ(realVolume("music"), 0.5);

    // Web Audio: what the page connects to the destination goes through a gain at the player's
    // volume; the level is measured only where the engine runs an audio context (with an output).
    EXPECT_DOUBLE_EQ(evaluate("routedGain").toDouble(), 0.25) << "at the volume the page started with";
    double level = -1;
    (void)QTest::qWaitFor([&] { return (level = evaluate("level()").toDouble()) >= 0; }, 3000);
    if (level >= 0) {
        EXPECT_NEAR(level, 0.5, 0.01);
    } else {
        RecordProperty("web_audio_level", "not measured: no running audio context");
    }
}

// Paused, the page is silent, hidden to its scripts and frozen; unpaused it runs again with the
// sound it had (muted stays muted).
TEST_F(WebGamePageTest, APausedPageIsSilentHiddenAndFrozenAndComesBackAsItWas) {
    load();
    for (const bool muted : {false, true}) {
        browser->setMuted(muted);
        browser->setPaused(true);
        EXPECT_TRUE(page()->isAudioMuted());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return page()->lifecycleState() == QWebEnginePage::LifecycleState::Frozen; }, 5000));
        browser->setPaused(false);
        EXPECT_EQ(page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
        EXPECT_EQ(page()->isAudioMuted(), muted);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return evaluate("document.visibilityState").toString() == "visible"; }, 5000));
    }
    EXPECT_EQ(evaluate("seen.join(' ')").toString(), "hidden visible hidden visible");
}

} // namespace
