/*
 * Keeps a control's saved properties as an ordered list of pairs, searched linearly with keys
 * matched regardless of case. Writing a default removes the key, so later reads fall back.
 */
#include "controls/ControlPropertyBag.h"

#include <QImage>
#include <QPixmap>

QVariant ControlPropertyBag::readProperty(const QString& key, const QVariant& fallback) const {
    const int at = find(key);
    // An absent key gives the caller's fallback.
    return at < 0 ? fallback : entries_[size_t(at)].second;
}

void ControlPropertyBag::writeProperty(const QString& key, const QVariant& value,
                                       const QVariant& defaultValue) {
    const int at = find(key);
    // A default write erases any earlier value: writing Enabled true with default true after false
    // removes the key. It is not recorded in written_.
    if (isDefault(value, defaultValue)) {
        if (at >= 0) {
            entries_.erase(entries_.begin() + at);
        }
        return;
    }
    written_.append(key);
    if (at >= 0) {
        entries_[size_t(at)].second = value;
    } else {
        // New keys go to the end, so keys() lists them in first-write order.
        entries_.emplace_back(key, value);
    }
}

bool ControlPropertyBag::contains(const QString& key) const {
    return find(key) >= 0;
}

QStringList ControlPropertyBag::keys() const {
    QStringList keys;
    for (const auto& entry : entries_) {
        keys.append(entry.first);
    }
    return keys;
}

// With no default, only an invalid variant or a null image or pixmap counts as default; any other
// value is kept.
bool ControlPropertyBag::isDefault(const QVariant& value, const QVariant& defaultValue) {
    if (!defaultValue.isValid()) {
        if (!value.isValid()) {
            return true;
        }
        if (value.metaType() == QMetaType::fromType<QImage>()) {
            return value.value<QImage>().isNull();
        }
        if (value.metaType() == QMetaType::fromType<QPixmap>()) {
            return value.value<QPixmap>().isNull();
        }
        return false;
    }
    return value == defaultValue;
}

int ControlPropertyBag::find(const QString& key) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        // The first key matching regardless of case wins, so "fileurl" finds "FileURL".
        if (entries_[i].first.compare(key, Qt::CaseInsensitive) == 0) {
            return int(i);
        }
    }
    return -1;
}
