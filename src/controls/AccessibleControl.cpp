/*
 * Gives widgets that carry the role property an accessible interface whose role is read from that
 * property each time it is asked for. install() registers the factory that creates these
 * interfaces.
 */
#include "controls/AccessibleControl.h"

#include <QVariant>
#include <QWidget>

namespace {

// Returns null for anything else, so Qt falls back to its usual interfaces.
QAccessibleInterface* controlFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(AccessibleControl::kRoleProperty).isValid()) {
        return new AccessibleControl(widget);
    }
    return nullptr;
}

} // namespace

AccessibleControl::AccessibleControl(QWidget* widget) : QAccessibleWidget(widget) {}

QAccessible::Role AccessibleControl::role() const {
    const QVariant role = widget()->property(kRoleProperty);
    // Without the property, the widget's default role applies.
    return role.isValid() ? QAccessible::Role(role.toInt()) : QAccessibleWidget::role();
}

void AccessibleControl::install() {
    // A function-local static runs its initialiser once, so the factory is registered a single
    // time.
    static const bool installed = [] {
        QAccessible::installFactory(controlFactory);
        return true;
    }();
    (void)installed;
}
