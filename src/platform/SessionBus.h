#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

// The D-Bus session bus as this process will find it. Qt's accessibility bridge asks for the session
// bus while the first window is being built; with no bus address in the environment, libdbus then
// "autolaunches" one: it forks dbus-launch (and, where that exists, a dbus-daemon that outlives the
// box) and waits for it, on the UI thread, before the window can show. Where no session bus exists,
// no screen reader listens on one either, so the box says so up front instead.
namespace SessionBus {

// An address libdbus refuses at once, without starting anything.
inline constexpr char kNoBusAddress[] = "disabled:";

// The address to put into DBUS_SESSION_BUS_ADDRESS before the application starts, or an empty one to
// leave the environment alone: a given address, or the per-user bus libdbus looks for by itself
// ($XDG_RUNTIME_DIR/bus, a socket), is used as it is.
QByteArray addressToSet(const QProcessEnvironment& env);

// Applies addressToSet() to this process's environment. Call before the application object exists.
void preventAutolaunch();

} // namespace SessionBus
