/*
 * Processes the events already pending, then returns without waiting for more.
 */
#include "platform/EventPump.h"

#include <QCoreApplication>

void doEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
