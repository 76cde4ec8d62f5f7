#!/usr/bin/env bash
# Renders the application icon's PNGs (48 and 256 pixels) from its SVG source.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh screenshots
cd data/icons
for size in 48 256; do
  rsvg-convert -w "$size" -h "$size" brenvik.svg -o "brenvik-$size.png"
done
