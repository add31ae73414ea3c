#pragma once

#include "imaging/SizedImage.h"

#include <QString>

#include <memory>

// The five state and icon pictures every grid tile draws, read once from "Resources/Item/" of the
// program folder and shared by all tiles of that folder for as long as one of them lives. A missing
// file leaves its picture empty but keeps its declared size.
//
// The caller owns the cache (a weak pointer): shared() hands out its skin when it is alive and of the
// same folder, and otherwise reads a new one and remembers it there.
class TileSkin final {
public:
    static std::shared_ptr<const TileSkin> shared(std::weak_ptr<const TileSkin>& cache,
                                                  const QString& appPath);

    explicit TileSkin(const QString& appPath);

    SizedImage focusPicture;       // 92 × 92, focused state
    SizedImage downPicture;        // 92 × 92, pressed state; fixes the large-picture geometry
    SizedImage overPicture;        // 92 × 92, hovered state
    SizedImage framePicture;       // 48 × 48, icon frame
    SizedImage placeholderPicture; // 48 × 48, icon of a tile without a picture

private:
    QString appPath_;
};
