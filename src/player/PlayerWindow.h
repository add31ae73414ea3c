#pragma once

#include "controls/ProgressBar.h"
#include "net/Downloader.h"

#include "drawing/FrameLayout.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "catalog/CurrentGame.h"

class QPlainTextEdit;
class SkinnedFrame;
class SwfView;
class WebBrowser;

// The skinned 800 x 600 window a launched game runs in. It is built for one game and then either plays the game's SWF file (downloading it into game/<ID>/ first, with the
// instructions panel and a progress bar showing) or shows the game's web page.
//
// Closing it cancels a running download (no partial file stays), stops the movie and its sound,
// frees its web pages and emits closed(); it deletes itself afterwards.
class PlayerWindow final : public QWidget {
    Q_OBJECT
  public:
    // The web views it shows; tests replace them with recorders. None: the real ones.
    struct Services {
        std::function<std::unique_ptr<SwfView>(QWidget* parent)> makeSwfView;
        std::function<std::unique_ptr<WebBrowser>(QWidget* parent)> makeWebBrowser;
    };
    // Where the window finds its pictures and skin and keeps downloaded games.
    struct Context {
        QString appPath;  // program folder, ending in "/"
        QString dataPath; // the player's data folder (game/, the web profile), ending in "/"
        QString skinName;
    };
    enum class Mode { WebPage, SwfPlaying, SwfDownloading, SwfDownloadFailed };

    PlayerWindow(Context context, CurrentGame game, Services services = {}, QWidget* parent = nullptr);
    ~PlayerWindow() override;

    void layOut();
    void playSwf();
    void onCaptionButtonClicked(FrameLayout::CaptionButton button, QPoint anchor, bool& cancel);
    void onClosePanelClicked();

    // What a person sees, for tests and the end-to-end checks.
    Mode mode() const { return mode_; }
    QWidget* playArea() const { return playArea_; }
    QWidget* instructionsPanel() const { return instructionsPanel_; }
    QLabel* closePanelButton() const { return closePanelButton_; }
    QString instructionsText() const { return instructionsText_; }
    QLabel* panelHeading() const { return panelHeading_; }
    QLabel* detailsLabel() const { return detailsLabel_; }
    ProgressBar* downloadBar() const { return downloadBar_; }
    Downloader* swfDownloader() const { return swfDownloader_; }
    SwfView* swfView() const { return swfView_.get(); }
    WebBrowser* webGameView() const { return webGameView_.get(); }
    SkinnedFrame* skinFrame() const { return skinFrame_.get(); }
    QString swfFile() const { return swfFile_; }
    const CurrentGame& game() const { return game_; }

  signals:
    // The window closed: the launcher puts the main window back.
    void closed();
    // The movie's first frame is on screen.
    void movieStarted();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void load();
    void createControls();
    void setSkin();
    void showWebPage();
    void playFile();
    void onDownloadFinished(const DownloadResult& result);
    // A failure of the player's own (the transfer could not start, the file could not be put in place).
    void onDownloadFailed(const QString& reason);
    void logFailure(const QString& reason) const;
    void onMovieFailed(const QString& reason);
    void unload();

    Context ctx_;
    CurrentGame game_;
    Services services_;
    Mode mode_ = Mode::WebPage;
    QString swfFile_;
    QString instructionsText_;
    bool centred_ = false;
    bool unloaded_ = false;

    QPointer<QWidget> playArea_;
    QPointer<QWidget> instructionsPanel_;
    QPointer<QLabel> closePanelButton_;
    QPointer<QPlainTextEdit> instructionsView_;
    QPointer<QLabel> panelHeading_;
    QPointer<QLabel> detailsLabel_;
    QPointer<ProgressBar> downloadBar_;
    QPointer<Downloader> swfDownloader_;
    std::unique_ptr<SwfView> swfView_;
    std::unique_ptr<WebBrowser> webGameView_;
    std::unique_ptr<SkinnedFrame> skinFrame_;
};
