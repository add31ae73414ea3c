#include "web/RuffleView.h"

#include "support/TempFolder.h"

#include <QClipboard>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

// Movies that behave like games found in the wild (tests/player/corpus/*.hx, and SWF files that
// Debian or npm packages ship), each played on the real player page with Ruffle and judged by the
// picture a player would see.

namespace {

const QString kRuffle = QStringLiteral(TEMBRISK_BOX_DIR "/ruffle");
const QString kCorpus = QStringLiteral(TEMBRISK_CORPUS_DIR);
const QString kNodeModules = QStringLiteral(TEMBRISK_SOURCE_DIR "/node_modules");
constexpr QSize kStage(640, 480);

bool near(QRgb p, QRgb colour, int tolerance = 60) {
    return std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
               std::abs(qBlue(p) - qBlue(colour)) <=
           tolerance;
}

// Every pixel (on a grid) is about `colour`.
bool oneColour(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            if (!near(image.pixel(x, y), colour, 24)) {
                return false;
            }
        }
    }
    return true;
}

// One player: a program folder with the built Ruffle, a shown host window and a RuffleView on it.
class Player final {
public:
    Player() {
        QFile::link(kRuffle, folder_.File("ruffle"));
        host_.resize(kStage);
        view_ = std::make_unique<RuffleView>(folder_.path() + "/", &host_);
        view_->widget()->setGeometry(QRect(QPoint(), kStage));
        host_.show();
        view_->movieStarted = [this] { started_ = true; };
        view_->movieFailed = [this](const SwfView::Failure& f) { failure_ = f; };
    }

    // Plays `source` as the game `id` (its own folder and saves); true once it plays.
    bool play(const QString& source, const QString& id = QStringLiteral("1")) {
        const QString name = QFileInfo(source).fileName();
        const QString target = folder_.File(QStringLiteral("game/%1/%2").arg(id, name));
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        if (!QFile::copy(source, target)) {
            return false;
        }
        started_ = false;
        failure_.reset();
        view_->setSaveName(id + QLatin1Char('/') + name);
        view_->playMovie(target);
        if (!QTest::qWaitFor([&] { return started_ || failure_.has_value(); }, 60000) || !started_) {
            return false;
        }
        // The view shows white until the page's first picture reaches it.
        static_cast<void>(QTest::qWaitFor([&] { return !oneColour(picture(), 0xffffff); }, 10000));
        return true;
    }
    // Waits until the view reports that the movie cannot run.
    bool waitForFailure(int ms = 20000) {
        return QTest::qWaitFor([&] { return failure_.has_value(); }, ms);
    }
    const std::optional<SwfView::Failure>& failure() const { return failure_; }

    QImage picture() { return view_->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Waits until the picture satisfies `test`.
    bool waitForPicture(const std::function<bool(const QImage&)>& test, int ms = 10000) {
        return QTest::qWaitFor([&] { return test(picture()); }, ms);
    }
    QWidget* input() { return view_->widget()->focusProxy(); }
    QVariant eval(const QString& script) {
        auto result = std::make_shared<std::optional<QVariant>>();
        static_cast<QWebEngineView*>(view_->widget())->page()->runJavaScript(
            script, [result](const QVariant& v) { *result = v; });
        static_cast<void>(QTest::qWaitFor([&] { return result->has_value(); }, 10000));
        return result->value_or(QVariant());
    }
    // A click on the stage, as a player gives a game the keyboard.
    void click(QPoint at) {
        QTest::mouseClick(input(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(200);
    }
    void resize(QSize size) {
        host_.resize(size);
        view_->widget()->setGeometry(QRect(QPoint(), size));
    }
    void save(const QString& name) { picture().save(ArtifactPath(QStringLiteral("corpus-%1.png").arg(name))); }

private:
    TempFolder folder_;
    QWidget host_;
    std::unique_ptr<RuffleView> view_;
    bool started_ = false;
    std::optional<SwfView::Failure> failure_;
};


// Pixels of the rectangle that are (about) `colour`.
int count(const QImage& image, const QRect& area, QRgb colour) {
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            n += near(image.pixel(x, y), colour) ? 1 : 0;
        }
    }
    return n;
}

// The first x of row `y` with the colour, or -1.
int firstX(const QImage& image, int y, QRgb colour) {
    for (int x = 0; x < image.width(); ++x) {
        if (near(image.pixel(x, y), colour)) {
            return x;
        }
    }
    return -1;
}

// One colour everywhere: nothing drawn.
bool blank(const QImage& image) {
    return oneColour(image, image.pixel(0, 0));
}

constexpr QRgb kWhite = 0xffffff;
constexpr QRgb kGreen = 0x30c040;

struct CorpusCase {
    const char* name;
    const char* movie; // under the corpus folder
    std::function<void(Player&)> check;
};

void PrintTo(const CorpusCase& c, std::ostream* os) {
    *os << c.name;
}

class CorpusTest : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(CorpusTest, PlaysAsAPlayerExpects) {
    if (!QFile::exists(kRuffle + "/ruffle.js")) {
        GTEST_SKIP() << "Ruffle is not laid out in the box folder";
    }
    Player player;
    ASSERT_TRUE(player.play(kCorpus + "/" + GetParam().movie))
        << (player.failure() ? player.failure()->detail.toStdString() : std::string("no answer"));
    GetParam().check(player);
    player.save(QString::fromLatin1(GetParam().name));
}

// DeviceText.hx: one row per face, regular left and bold right, 46 px apart.
const char* const kFaces[] = {"_sans",  "_serif",  "_typewriter", "宋体",   "黑体",
                              "微软雅黑", "Arial", "Verdana",     "SimSun", "细明体"};

INSTANTIATE_TEST_SUITE_P(
    Corpus, CorpusTest,
    ::testing::Values(
        // Chinese device text shows in every face a Chinese game names, regular and bold.
        CorpusCase{"chinese_device_text", "DeviceText.swf",
                   [](Player& p) {
                       ASSERT_TRUE(p.waitForPicture([](const QImage& i) { return count(i, QRect(340, 12, 300, 40), kWhite) > 100; }));
                       QTest::qWait(500);
                       const QImage shot = p.picture();
                       for (int row = 0; row < 10; ++row) {
                           for (int column = 0; column < 2; ++column) {
                               const QRect cell(20 + 320 * column, 12 + 46 * row, 300, 40);
                               EXPECT_GT(count(shot, cell, kWhite), 150)
                                   << kFaces[row] << (column ? " bold" : " regular") << " shows no Chinese";
                           }
                       }
                   }},
        // A key held down moves the square on every frame until it is let go.
        CorpusCase{"held_key", "HeldKey.swf",
                   [](Player& p) {
                       ASSERT_TRUE(p.waitForPicture([](const QImage& i) { return firstX(i, 220, kWhite) == 20; }));
                       p.click(QPoint(320, 400));
                       QTest::keyPress(p.input(), Qt::Key_Right);
                       QTest::qWait(1000);
                       QTest::keyRelease(p.input(), Qt::Key_Right);
                       QTest::qWait(200);
                       const int held = firstX(p.picture(), 220, kWhite);
                       EXPECT_GT(held, 80) << "held for a second, it moved only to " << held;
                       QTest::qWait(500);
                       EXPECT_EQ(firstX(p.picture(), 220, kWhite), held) << "it goes on after the key was let go";
                   }},
        // Wheel notches reach the movie: three up widen the bar from 40 to 160 px.
        CorpusCase{"mouse_wheel", "Wheel.swf",
                   [](Player& p) {
                       ASSERT_TRUE(p.waitForPicture([](const QImage& i) { return count(i, QRect(0, 219, 640, 1), kGreen) >= 38; }));
                       p.click(QPoint(320, 400));
                       for (int notch = 0; notch < 3; ++notch) {
                           const QPointF at(320, 300);
                           QWheelEvent wheel(at, p.input()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                                             Qt::NoModifier, Qt::NoScrollPhase, false);
                           QCoreApplication::sendEvent(p.input(), &wheel);
                           QTest::qWait(150);
                       }
                       EXPECT_TRUE(p.waitForPicture([](const QImage& i) { return count(i, QRect(0, 219, 640, 1), kGreen) >= 150; }))
                           << count(p.picture(), QRect(0, 219, 640, 1), kGreen) << " px of bar";
                   }},
        // A movie that lays itself out to its stage follows the window to a new size.
        CorpusCase{"stage_resize", "StageResize.swf",
                   [](Player& p) {
                       ASSERT_TRUE(p.waitForPicture([](const QImage& i) { return near(i.pixel(620, 460), kGreen); }));
                       p.resize(QSize(800, 600));
                       EXPECT_TRUE(p.waitForPicture([](const QImage& i) {
                           return i.width() == 800 && near(i.pixel(780, 580), kGreen) && !near(i.pixel(620, 460), kGreen);
                       }));
                   }},
        // Chinese reaches an input field by pasting (Ctrl+V) and from an input method.
        CorpusCase{"typing_chinese", "Typing.swf",
                   [](Player& p) {
                       ASSERT_TRUE(p.waitForPicture([](const QImage& i) { return near(i.pixel(300, 50), kWhite); }));
                       auto typed = [](const QImage& i) { return count(i, QRect(0, 211, 640, 1), kGreen) / 20; };
                       p.click(QPoint(300, 50));
                       QGuiApplication::clipboard()->setText(QStringLiteral("中文输入"));
                       QTest::keyClick(p.input(), Qt::Key_V, Qt::ControlModifier);
                       EXPECT_TRUE(p.waitForPicture([&](const QImage& i) { return typed(i) == 4; }))
                           << "pasted: " << typed(p.picture()) << " characters";
                       QInputMethodEvent composing(QStringLiteral("hanzi"), {});
                       QCoreApplication::sendEvent(p.input(), &composing);
                       QTest::qWait(200);
                       QInputMethodEvent committed;
                       committed.setCommitString(QStringLiteral("汉字"));
                       QCoreApplication::sendEvent(p.input(), &committed);
                       EXPECT_TRUE(p.waitForPicture([&](const QImage& i) { return typed(i) == 6; }))
                           << "after the input method: " << typed(p.picture()) << " characters";
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// Two games that use the same saved object name ("savedata" on "/") keep their own saves.
TEST(CorpusSavesTest, TheSameSaveNameInTwoGamesStaysApart) {
    if (!QFile::exists(kRuffle + "/ruffle.js")) {
        GTEST_SKIP() << "Ruffle is not laid out in the box folder";
    }
    const QString movie = kCorpus + "/SharedSave.swf";
    const QRgb red = 0xd03030;
    const QRgb green = 0x30b040;
    Player player;
    auto band = [&](QRgb colour) {
        return player.waitForPicture([colour](const QImage& i) { return near(i.pixel(320, 40), colour); });
    };
    ASSERT_TRUE(player.play(movie, "1"));
    ASSERT_TRUE(band(red)) << "a new game starts without a save";
    player.click(QPoint(320, 300));
    QTest::keyClick(player.input(), Qt::Key_S);
    ASSERT_TRUE(band(green)) << "saved once";

    ASSERT_TRUE(player.play(movie, "2"));
    EXPECT_TRUE(band(red)) << "the other game sees the first one's save";
    ASSERT_TRUE(player.play(movie, "1"));
    EXPECT_TRUE(band(green)) << "the first game lost its save";
}

struct FailureCase {
    const char* name;
    std::function<QString(TempFolder&)> movie;
    const char* kind;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class CorpusFailureTest : public ::testing::TestWithParam<FailureCase> {};

// A movie the engine gives up on is reported with its kind and the engine's words, never left as a
// black stage without a word.
TEST_P(CorpusFailureTest, IsReportedNotLeftBlack) {
    if (!QFile::exists(kRuffle + "/ruffle.js")) {
        GTEST_SKIP() << "Ruffle is not laid out in the box folder";
    }
    TempFolder temp;
    Player player;
    player.play(GetParam().movie(temp));
    ASSERT_TRUE(player.waitForFailure(RuffleView::kBlankGraceMs + 15000));
    EXPECT_EQ(player.failure()->kind, QString::fromLatin1(GetParam().kind));
    EXPECT_FALSE(player.failure()->reason.isEmpty());
    EXPECT_FALSE(player.failure()->detail.isEmpty()) << "the engine's reason is lost";
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, CorpusFailureTest,
    ::testing::Values(
        // Its start-up script fails before it draws anything.
        FailureCase{"script_error", [](TempFolder&) { return kCorpus + "/ScriptError.swf"; }, "script"},
        // The right signature and size field, a body that is no movie (as a file that was damaged
        // where the catalog took its hash).
        FailureCase{"damaged_body",
                    [](TempFolder& t) {
                        QByteArray bytes("FWS\x0a");
                        const quint32 size = 4096;
                        bytes.append(reinterpret_cast<const char*>(&size), 4);
                        bytes.append(QByteArray(4088, '\xa5'));
                        return t.write("damaged.swf", bytes);
                    },
                    "blank"}),
    [](const auto& info) { return std::string(info.param.name); });

// SWF files other people wrote, as packages ship them: each shows something or says it cannot run.
class PackagedSwfTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PackagedSwfTest, ShowsSomethingOrSaysItCannotRun) {
    const QString movie = kNodeModules + "/" + QString::fromLatin1(GetParam());
    if (!QFile::exists(kRuffle + "/ruffle.js") || !QFile::exists(movie)) {
        GTEST_SKIP() << "Ruffle or " << GetParam() << " is missing (npm ci)";
    }
    Player player;
    const bool playing = player.play(movie);
    const bool shows = playing && player.waitForPicture([](const QImage& i) { return !blank(i); }, 8000);
    const bool said = player.failure().has_value() || player.waitForFailure(RuffleView::kBlankGraceMs + 5000);
    player.save(QFileInfo(movie).completeBaseName());
    EXPECT_TRUE(shows || said) << "a black stage and not a word";
}

INSTANTIATE_TEST_SUITE_P(Packages, PackagedSwfTest,
                         ::testing::Values("swfobject/expressInstall.swf", "videojs-swf/dist/video-js.swf",
                                           "soundmanager2/swf/soundmanager2_flash9.swf",
                                           "zeroclipboard/dist/ZeroClipboard.swf"),
                         [](const auto& info) {
                             const QString name = QFileInfo(QString::fromLatin1(info.param)).completeBaseName();
                             return QString(name).replace('.', '_').replace('-', '_').toStdString();
                         });

} // namespace
