#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// The skins a player can choose: the built-in look and every folder under Skin/ of the program
// folder that holds a skin (its "Skin.ini" or "main.bmp"), and what each looks like.
namespace SkinChoices {

// The name the settings file keeps for the built-in look.
inline const QString kBuiltIn = QStringLiteral("默认");

// kBuiltIn first, then the skin folders by name. `appPath` ends in "/".
QStringList available(const QString& appPath);
// The name shown for a skin (the built-in one is said to be built in).
QString label(const QString& skinName);
// True for the built-in look, however the settings file spells it (empty or kBuiltIn).
bool isBuiltIn(const QString& skinName);
// The main window's frame, background, logo and navigation pictures in `skinName`, scaled to `size`
// (window pixels; the image holds them at the screen's scale and carries that devicePixelRatio).
QImage preview(const QString& appPath, const QString& skinName, QSize size);

} // namespace SkinChoices
