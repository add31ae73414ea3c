#pragma once

#include "settings/LanguagePreference.h"
#include "settings/PlayerPreferences.h"
#include "settings/PrivacyPreferences.h"
#include "settings/SettingsWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <QTabWidget>
#include <QTextBrowser>
#include <QWidget>

#include <functional>
#include <memory>

class IniFile;
class SkinnedFrame;

// The skinned settings window: the skin (applied at once), the language (from the next start), how games
// play, whether statistics are sent, where the box keeps its files, and what the box is and ships. Every
// change is written to the user's settings file at once (SettingsWriter) and announced by a signal; whoever
// owns the windows applies it. A change the file refuses still applies for this run, and the window says why
// it is not kept. Buttons whose hook is unset are disabled. It deletes itself when closed.
class SettingsWindow final : public QWidget {
    Q_OBJECT
public:
    enum class Tab { Appearance, Games, Privacy, Data, About };

    struct Context {
        QString appPath;   // program folder, ending in "/": skins, licences
        QString dataPath;  // games, saves and the player's lists, ending in "/"
        QString cachePath; // the picture cache's folder, ending in "/"
        IniFile& config;   // the settings as the box reads them; writes go to the user's file
        QString skinName;  // the skin in use
        // The server address in use: empty while offline; `discovering` while it is still looked for.
        std::function<QString()> serverAddress = {};
        std::function<bool()> discovering = {};
        // Data tab actions; unset ones leave their button disabled.
        std::function<bool()> clearRecentlyPlayed = {}; // true when the list was emptied
        std::function<void(QWidget* parent)> exportSaves = {};
        std::function<void(QWidget* parent)> importSaves = {};
        // Opens a folder for the player; none: the desktop's file manager.
        std::function<void(const QString& folder)> openFolder = {};
    };

    explicit SettingsWindow(Context context, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    void showTab(Tab tab);
    Tab currentTab() const;

    // What a person sees and does, for tests and the end-to-end checks.
    QTabWidget* tabs() const { return tabs_; }
    QListWidget* skinList() const { return skinList_; }
    QLabel* skinPreview() const { return skinPreview_; }
    QComboBox* languageBox() const { return language_; }
    QCheckBox* statisticsBox() const { return statisticsBox_; }
    QLabel* statisticsText() const { return statisticsText_; }
    QSlider* volumeSlider() const { return volume_; }
    QCheckBox* muteBox() const { return mute_; }
    QComboBox* qualityBox() const { return quality_; }
    QCheckBox* pauseBox() const { return pause_; }
    QPushButton* clearRecentButton() const { return clearRecent_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* importButton() const { return import_; }
    QLabel* aboutText() const { return aboutText_; }
    QListWidget* licenceList() const { return licenceList_; }
    QTextBrowser* licenceText() const { return licenceText_; }
    QString statusText() const;
    SkinnedFrame* skinFrame() const { return skinFrame_.get(); }

signals:
    // Emitted after the choice was written (or could not be, as the status line then says).
    void skinChosen(const QString& skinName);
    void statisticsChosen(bool send);
    void playerPreferencesChanged(const PlayerPreferences& preferences);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // SettingsWindow.cpp: the frame, the tab pages' frame, the status line.
    void applyFrameSkin(const QString& skinName);
    void say(const SettingsWriter::Result& result, const QString& done);
    void layOut();

    // SettingsWindowPages.cpp: one page per tab.
    QWidget* appearancePage();
    QWidget* gamesPage();
    QWidget* privacyPage();
    QWidget* dataPage();
    QWidget* aboutPage();
    void onSkinRowChanged(int row);
    void onLanguageChosen(int index);
    void onPlayerControlsChanged();
    void onStatisticsToggled(bool send);
    void showLicence(int row);
    QString serverLine() const;

    Context ctx_;
    SettingsWriter writer_;
    PlayerPreferences player_;
    QString skinName_;

    std::unique_ptr<SkinnedFrame> skinFrame_;
    QPointer<QTabWidget> tabs_;
    QPointer<QLabel> status_;
    QPointer<QListWidget> skinList_;
    QPointer<QLabel> skinPreview_;
    QPointer<QComboBox> language_;
    QPointer<QSlider> volume_;
    QPointer<QLabel> volumeValue_;
    QPointer<QCheckBox> mute_;
    QPointer<QComboBox> quality_;
    QPointer<QCheckBox> pause_;
    QPointer<QCheckBox> statisticsBox_;
    QPointer<QLabel> statisticsText_;
    QPointer<QPushButton> clearRecent_;
    QPointer<QPushButton> export_;
    QPointer<QPushButton> import_;
    QPointer<QLabel> aboutText_;
    QPointer<QListWidget> licenceList_;
    QPointer<QTextBrowser> licenceText_;
};
