#pragma once

#include <QImage>

// The pictures of the built-in skin, compiled into the program: the 15 x 162 frame picture
// (resource 101) and the 168 x 81 caption-button strip (resource 102, white = transparent).
namespace BuiltinSkin {

QImage framePicture();
QImage buttonStrip();

} // namespace BuiltinSkin
