/*
 * Gives this process a D-Bus address that libdbus refuses, but only when no address is set and no
 * per-user bus socket exists. preventAutolaunch applies that choice to the environment.
 */
#include "platform/SessionBus.h"

#include <QFile>

#include <sys/stat.h>

namespace SessionBus {

namespace {

bool isSocket(const QString& path) {
    struct stat st {};
    // stat follows links, so a link to a socket counts; any failure, a missing file included,
    // counts as no socket.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace

QByteArray addressToSet(const QProcessEnvironment& env) {
    if (!env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).isEmpty()) {
        return {};
    }
    const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && isSocket(runtime + QStringLiteral("/bus"))) {
        return {};
    }
    return QByteArray(kNoBusAddress);
}

void preventAutolaunch() {
    const QByteArray address = addressToSet(QProcessEnvironment::systemEnvironment());
    if (!address.isEmpty()) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }
}

} // namespace SessionBus
