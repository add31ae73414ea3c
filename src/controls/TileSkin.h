#pragma once

#include "imaging/SizedImage.h"

#include <QString>

#include <memory>

// The five state and icon pictures every grid tile draws, read once from "Resources/Item/" of the
// program folder and shared by all tiles of that folder for as long as one of them lives. A missing
// file leaves its picture empty but keeps its declared size.
class TileSkin final {
  public:
    static std::shared_ptr<const TileSkin> Shared(const QString& appPath);

    explicit TileSkin(const QString& appPath);

    SizedImage FocusPicture;       // 92 × 92, focused state
    SizedImage DownPicture;        // 92 × 92, pressed state; fixes the large-picture geometry
    SizedImage OverPicture;        // 92 × 92, hovered state
    SizedImage FramePicture;       // 48 × 48, icon frame
    SizedImage PlaceholderPicture; // 48 × 48, icon of a tile without a picture

  private:
    QString appPath_;
};
