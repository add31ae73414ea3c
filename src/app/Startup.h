#pragma once

#include "platform/UserFolders.h"

#include <QString>
#include <QStringList>

#include <optional>

struct AppState;
class MessageBoxes;

// What start-up does before the first window exists. Each part that fails gives up only itself;
// the rest still runs. Server discovery is not part of it: it runs in the background once the
// window is shown (see ServerDiscovery).
namespace Startup {

inline const QString kImageErrorText =
    QStringLiteral(QT_TRANSLATE_NOOP("Startup", "GDI+ 初始化错误。程序即将关闭。"));
inline const QString kImageErrorTitle = QStringLiteral(QT_TRANSLATE_NOOP("Startup", "初始化错误"));
// Preferred caption fonts, best first. The Windows names come first; the Linux CJK families after
// them give captions on desktops that have none of those.
inline const QString kCaptionFontPreference = QStringLiteral(
    "微软雅黑,Microsoft YaHei,宋体,Verdana,Noto Sans CJK SC,Noto Sans SC,Source Han Sans SC,"
    "WenQuanYi Micro Hei,WenQuanYi Zen Hei,Droid Sans Fallback,AR PL UMing CN");
inline const QString kFontCacheName = QStringLiteral("fontcache.dat");
inline const QString kCatalogFile = QStringLiteral("Resources/Vellorin.ocx");
inline const QString kConfigFile = QStringLiteral("Config.Dat");

// The player's own settings file, read over the shipped kConfigFile when the program folder is
// read-only.
inline const QString kUserConfigFile = QStringLiteral("Config.Dat");

// True when PNG and JPEG pictures decode: the program cannot draw without them.
bool imageSubsystemWorks();

// The caption font named in fontcache.dat when the installed font count is unchanged and the font
// still exists; nullopt when a new choice is needed (missing file, count not a number or changed).
// `dataPath` is the folder that holds fontcache.dat.
std::optional<QString> cachedCaptionFont(const QString& dataPath, const QStringList& installed);
// The first preferred name that is installed, spelled as installed (names compare without regard to
// case), and fontcache.dat rewritten with it (GBK, CR LF). Empty, and the file left alone, when none
// is installed.
QString chooseCaptionFont(const QString& dataPath, QStringList installed);

// Reads the Main section's text setting the way start-up always has: NULs removed, spaces trimmed.
QString readTextSetting(AppState& state, const QString& key);
// "True"/"False" in any case or a decimal number; anything else is false.
bool parseFlag(const QString& text);

// Fills `state` for the program in `folders.program`: settings (the player's Config.Dat over the
// shipped one when there is a config folder), folders, caption font, catalog, skin and colours.
// serverUrl is left to discovery. False only when pictures cannot be drawn (the message box has then
// been shown and the program must end).
struct Environment {
    MessageBoxes& messages;
    QStringList installedFonts;
};
bool prepareState(AppState& state, const UserFolders& folders, Environment& env);
// As above, with the folders this process would choose for `programFolder`.
bool prepareState(AppState& state, const QString& programFolder, Environment& env);

// The skin's name and the caption and breadcrumb colours that go with it.
void setSkin(AppState& state, const QString& skinName);

} // namespace Startup
