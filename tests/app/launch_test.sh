#!/usr/bin/env bash
# Starts a Brenvik executable in a real X server (its own Xvfb) with the
# accessibility bus on, checks that the window appears with its caption and
# that assistive technology can find its controls by name, then closes it.
# Usage: launch_test.sh PROGRAM
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)

if [[ -z "${BRENVIK_IN_SESSION_BUS:-}" ]]; then
  # A private session bus, so the accessibility bus can be started on demand.
  BRENVIK_IN_SESSION_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
cleanup() {
  [[ -n "${app:-}" ]] && kill "$app" 2>/dev/null || true
  [[ -n "${xvfb:-}" ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Settings of its own: the passage tab shows the passage of a first start.
export XDG_CONFIG_HOME="$work/config"
unset QT_QPA_PLATFORM

"$program" >"$work/app.log" 2>&1 &
app=$!

caption=""
for _ in $(seq 200); do
  if caption=$(xwininfo -root -tree 2>/dev/null | grep -o '"Brenvik   V3.2"'); then break; fi
  kill -0 "$app" 2>/dev/null || { echo "the program ended before its window appeared"; cat "$work/app.log"; exit 1; }
  sleep 0.1
done
[[ "$caption" == '"Brenvik   V3.2"' ]] || { echo "no window with the caption Brenvik   V3.2"; exit 1; }
echo "window shown: $caption"

/usr/bin/python3 "$here/find_controls.py" Loc1Lat Loc1Lon Loc2lat Loc2Lon UnitsGrp SphereBtn VInverseBtn VIDist \
  Memo1 TabSheet1 TabSheet2 StaticText1 VDLat1 Distedt NavModeGrp VDirectBtn VDAZFinal TabSheet3
/usr/bin/python3 "$here/find_controls.py" --tab "Compare methods" CompareTable "Reading1Lat~Latitude #1: 40:40:11N" "cell:Exact geodesic" \
  "cell:6339254.547"
# The chart's status line says where the pointer is, and a screen reader hears it.
/usr/bin/python3 "$here/find_controls.py" --tab "Chart" ChartStatus
window=$(xdotool search --name '^Brenvik   V3\.2$' | head -n 1)
xdotool mousemove --window "$window" 250 250
/usr/bin/python3 "$here/find_controls.py" "ChartStatus~ Miles from point 1, bearing "
/usr/bin/python3 "$here/find_controls.py" --tab "Passage" PassageWaypoints PassageLegs PassageTotals PassageAdd \
  "cell:Bishop Rock" "cell:great circle" "PassageReading~Read as: 3 waypoints"

kill -0 "$app" 2>/dev/null || { echo "the program ended on its own"; exit 1; }
kill -TERM "$app"
wait "$app" 2>/dev/null || true
app=""
echo "closed"
