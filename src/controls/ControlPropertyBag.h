#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

// The store a control saves its design-time properties into and reads them back from. Keys match
// without regard to letter case; a value equal to its default is not written (and removes an earlier
// value), so a control read back from the store gets the default again. writtenKeys() keeps the order
// of every write, repeats included, which is the order a control promises to save in.
class ControlPropertyBag final {
public:
    QVariant readProperty(const QString& key, const QVariant& fallback = QVariant()) const;
    void writeProperty(const QString& key, const QVariant& value, const QVariant& defaultValue = QVariant());

    bool contains(const QString& key) const;
    QStringList keys() const;
    const QStringList& writtenKeys() const { return written_; }

    // A value counts as its default when they compare equal, or when the default is "none" and the
    // value is an empty picture, text or invalid variant.
    static bool isDefault(const QVariant& value, const QVariant& defaultValue);

private:
    int find(const QString& key) const;

    std::vector<std::pair<QString, QVariant>> entries_;
    QStringList written_;
};
