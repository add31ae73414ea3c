# shellcheck shell=bash
# Finding the windows on an X display from the end-to-end scripts: sourced, needs xdotool.
#
# xdotool walks the whole window tree, and when a window closes during the walk (a player process
# starting up makes and drops several) it dies of an X error (BadWindow) with status 1, the same
# status it gives for "nothing matched". Under `set -e` that ended a script silently, halfway. These
# helpers retry a walk that met an X error and treat "nothing matched" as an empty answer.

# Ids of the visible windows that match, one per line: the arguments are xdotool search's
# (--name PATTERN, --pid PID, ...). Always succeeds.
visible_windows() {
  local out
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    if out=$(xdotool search --onlyvisible "$@" 2>&1); then
      grep -E '^[0-9]+$' <<<"$out" || true
      break
    fi
    [[ $out == *'X Error'* ]] || break # nothing matched
    sleep 0.05
  done
  return 0
}

# The id of the newest visible window with exactly this name; empty when there is none.
window_of() { # name
  visible_windows --name "^$1\$" | tail -1
}

# Whether a visible window has exactly this name.
window_shown() { # name
  [[ -n $(window_of "$1") ]]
}

# Runs a finder (window_of NAME, game_window) until it prints an id, for up to WAIT_BOUND seconds
# (fifteen when unset); prints that id, or nothing.
wait_for() { # finder [its arguments]
  local found=""
  for _ in $(seq 1 $((${WAIT_BOUND:-15} * 10))); do
    found=$("$@")
    [[ -n $found ]] && break
    sleep 0.1
  done
  printf '%s\n' "$found"
}

# Waits for a visible window with exactly this name; fails the script (its `fail`) without one.
wait_window() { # name
  [[ -n $(wait_for window_of "$1") ]] || fail "no window named $1"
}

# The id of the newest visible named window that is neither the box's main window ("Tembrisk") nor
# its settings window ("… - Tembrisk", in any language): a game's window. Empty while there is none.
game_window() {
  local w n
  visible_windows --name '.' | while read -r w; do
    [[ -n $w ]] || continue
    n=$(xdotool getwindowname "$w" 2>/dev/null) || continue
    if [[ -n $n && $n != Tembrisk && $n != *' - Tembrisk' ]]; then echo "$w"; fi
  done | tail -1
  return 0
}
