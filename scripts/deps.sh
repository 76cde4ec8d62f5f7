#!/usr/bin/env bash
# Installs the Debian 12 packages that building Brenvik needs (and, with
# "test", testing it; with "package", packaging it; with "screenshots", making
# the README's screenshots and the icon's PNGs), where they are missing.
# Uses sudo when not run as root.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev fonts-liberation2
          libxml2-dev libgeographiclib-dev libcli11-dev pybind11-dev python3-dev python3-numpy)
if [[ "${1:-}" == "package" ]]; then
  packages+=(dpkg-dev lintian desktop-file-utils appstream xvfb xauth x11-utils at-spi2-core python3-gi
             gir1.2-atspi-2.0 dbus-daemon)
fi
if [[ "${1:-}" == "screenshots" ]]; then
  # scripts/screenshots.sh and scripts/render-icons.sh
  packages+=(xvfb xauth xdotool imagemagick librsvg2-bin)
fi
if [[ "${1:-}" == "test" ]]; then
  packages+=(libgtest-dev libbenchmark-dev libxml2-utils geographiclib-tools clang libclang-rt-14-dev
             clang-format clang-tidy python3-pandas python3-dask python3-distributed python3-pyproj
             python3-geographiclib gdal-bin gpsbabel
             xvfb xauth x11-utils xdotool at-spi2-core python3-gi gir1.2-atspi-2.0 dbus-daemon)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
