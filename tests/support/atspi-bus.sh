# A private session bus with the accessibility bus on it, as a desktop session gives a screen reader:
# sourced by a test script that has a `pids` array (stopped by its EXIT trap) and a temp folder in
# WORK. It exports DBUS_SESSION_BUS_ADDRESS, AT_SPI_PYTHON (a Python with the AT-SPI bindings) and
# XDG_RUNTIME_DIR (the buses' sockets live under $WORK), and leaves ATSPI_BUS=1, or ATSPI_BUS=0
# with the reason in ATSPI_MISSING when this machine lacks a part (scripts/setup.sh installs them).
ATSPI_BUS=0
ATSPI_MISSING=""
AT_SPI_LAUNCHER=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [[ -x $candidate ]] && AT_SPI_LAUNCHER=$candidate && break
done
# The distribution's Python, which has the GObject bindings, whatever python3 comes first in PATH.
AT_SPI_PYTHON=/usr/bin/python3
if ! command -v dbus-daemon >/dev/null; then
  ATSPI_MISSING="dbus-daemon is not installed"
elif [[ -z $AT_SPI_LAUNCHER ]]; then
  ATSPI_MISSING="at-spi-bus-launcher is not installed"
elif ! "$AT_SPI_PYTHON" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
  ATSPI_MISSING="Python's AT-SPI bindings are not installed"
else
  export XDG_RUNTIME_DIR="$WORK/run"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" >"$WORK/session-bus.log" 2>&1 &
  pids+=($!)
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
  for _ in $(seq 1 100); do [[ -S $XDG_RUNTIME_DIR/bus ]] && break; sleep 0.1; done
  # Accessibility on, as a screen reader turns it on. Without DISPLAY the launcher leaves the X
  # screen's root window alone, so other programs on a shared display never find this bus.
  env -u DISPLAY "$AT_SPI_LAUNCHER" --launch-immediately --a11y=1 --screen-reader=1 \
    >"$WORK/atspi-bus.log" 2>&1 &
  pids+=($!)
  # Asked by name, the session bus would start a second launcher of its own: wait for ours.
  for _ in $(seq 1 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true' &&
      ATSPI_BUS=1 && break
    sleep 0.1
  done
  [[ $ATSPI_BUS == 1 ]] || ATSPI_MISSING="the accessibility bus did not start: $(cat "$WORK/atspi-bus.log")"
fi
export AT_SPI_PYTHON
