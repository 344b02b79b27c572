#include "app/waitingevents.h"

#include <QEventLoop>
#include <QMetaObject>

namespace byzel {

void handleWaitingEvents() {
    QEventLoop loop;
    // Queued behind what waits already, so one turn handles all of it.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    loop.exec();
}

} // namespace byzel
