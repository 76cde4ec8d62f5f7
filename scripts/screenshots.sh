#!/usr/bin/env bash
# Makes the README's screenshots of the four tabs (docs/screenshot-*.png) from
# the release build, in a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh screenshots
program=${1:-build/release/src/app/brenvik}

work=$(mktemp -d)
trap 'kill ${app:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
unset QT_QPA_PLATFORM

"$program" >/dev/null 2>&1 &
app=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Brenvik   V3\.2$' 2>/dev/null | head -n 1) && [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "$window" ]] || { echo "the window did not appear" >&2; exit 1; }
sleep 1
# Clicks at places of the design (pixels at 120 per inch), scaled as the
# window scales them at Xvfb's 96 per inch, below the tab bar.
click() { xdotool mousemove --window "$window" "$(($1 * 4 / 5 + 1))" "$(($2 * 4 / 5 + 27))" click 1; sleep 0.3; }
click 154 469   # Great Circle distance (Vincenty's Inverse)
import -window "$window" docs/screenshot-distance.png
xdotool mousemove --window "$window" 325 14 click 1; sleep 0.3   # the second tab
click 110 412   # Show steps along path: 10
click 182 483   # Great Cirlcle or Rhumb Line Destination
import -window "$window" docs/screenshot-endpoint.png
# The later tabs by the keyboard, the next with each Ctrl+Tab (their places
# on the tab bar move with the font).
xdotool key --window "$window" ctrl+Tab; sleep 0.5   # the third tab
import -window "$window" docs/screenshot-compare.png
xdotool key --window "$window" ctrl+Tab; sleep 0.5   # the fourth tab
import -window "$window" docs/screenshot-navigation.png
xdotool key --window "$window" ctrl+Tab; sleep 1     # the chart, fitted to the lines
xdotool mousemove --window "$window" 0 0; sleep 0.3
import -window "$window" docs/screenshot-chart.png
xdotool key --window "$window" alt+p Down Down; sleep 0.5      # azimuthal equidistant, fitted
xdotool key --window "$window" alt+f; sleep 0.5
import -window "$window" docs/screenshot-chart-azimuthal.png
echo "wrote docs/screenshot-distance.png, docs/screenshot-endpoint.png, docs/screenshot-compare.png," \
  "docs/screenshot-navigation.png, docs/screenshot-chart.png and docs/screenshot-chart-azimuthal.png"
