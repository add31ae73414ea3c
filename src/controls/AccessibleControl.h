#pragma once

#include <QAccessibleWidget>

// What a screen reader sees of the box's own painted controls (tiles, picture buttons): a widget
// whose role is its "accessibleRole" property (a QAccessible::Role), read each time it is asked, so
// a tile that turns from a category into a game is read as what it shows now. The name and the
// description are the widget's accessibleName and accessibleDescription.
class AccessibleControl final : public QAccessibleWidget {
public:
    static constexpr const char* kRoleProperty = "accessibleRole";

    explicit AccessibleControl(QWidget* widget);
    QAccessible::Role role() const override;

    // Registers the factory once; widgets with the property get an AccessibleControl from then on.
    // The controls call it before they set the property, so their first interface is already one.
    static void install();
};
