#pragma once

#include <QByteArrayView>
#include <QImage>

// Reads the icons of a Windows program file (PE32 or PE32+: .exe, .dll) from its resource section.
// Icon number n is the n-th icon group (RT_GROUP_ICON) in resource order; a negative number −id names
// the group whose resource id is id. From the group the image closest to the asked size is taken
// (exact size first, then the smallest larger one, then the largest; more colours first) and scaled
// to size × size. Every header field, count, offset and length is checked against the data: a
// truncated, oversized or malformed file gives a null image.
class PeIconReader final {
  public:
    static QImage readIcon(QByteArrayView data, int iconIndex, int size);
};
