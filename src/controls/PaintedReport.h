#pragma once

#include <QString>

class QWidget;

// Reports `moment` (see platform/Readiness.h) once the window of `widget` has painted what changed
// until now and handed it to the window system, so that a screenshot taken on the report shows it.
// Does nothing while readiness lines are off. A hidden or minimised window reports at once.
void reportWhenPainted(QWidget* widget, const QString& moment);
