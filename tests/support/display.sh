# shellcheck shell=bash
# A private X display for one test: sourced by a script that has a temp folder in WORK and a `pids`
# array that its EXIT trap stops; exports DISPLAY. Xvfb takes the first free display number itself
# (-displayfd) and writes it once it accepts clients, so tests side by side never share one.
# -noreset: the display must not restart when its last window closes, or a program started in that
# moment finds no display.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 $((${WAIT_BOUND:-90} * 10))); do
  [[ -n $(tr -d '\n' <"$WORK/display") ]] && break
  sleep 0.1
done
if [[ -z $(tr -d '\n' <"$WORK/display") ]]; then
  echo "FAILED: Xvfb did not start: $(cat "$WORK/xvfb.log")" >&2
  exit 1
fi
export DISPLAY=":$(tr -d '\n' <"$WORK/display")"
