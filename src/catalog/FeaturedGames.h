#pragma once

#include <QString>

#include <array>

// The eight card games of the home view, in slot order. They live on the card site (a setting, see
// AppSettings::cardSiteUrl) and their pictures ship in Resources/app/; none is a catalog row.
namespace FeaturedGames {

inline constexpr qint32 kId = -1; // no catalog row has it
inline constexpr int kCount = 8;

struct Entry {
    QString name;        // display name
    QString sitePath;    // relative to the card site
    QString pictureFile; // in Resources/app/
};

const std::array<Entry, kCount>& entries();

// `cardSiteUrl` + sitePath, with one "/" between them whether or not the setting ends in one.
QString address(const Entry& entry, const QString& cardSiteUrl);
// `appPath` (ending in "/") + "Resources/app/" + pictureFile.
QString picture(const Entry& entry, const QString& appPath);

} // namespace FeaturedGames
