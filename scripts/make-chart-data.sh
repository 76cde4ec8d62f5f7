#!/usr/bin/env bash
# Makes the chart's land file, data/chart/land-110m.bin, from the public-domain
# Natural Earth 1:110m countries that Debian ships inside python3-geopandas,
# and records where it came from in data/chart/SOURCES.md. Nothing is
# downloaded at run time: the program reads only the committed file.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download python3-geopandas >/dev/null 2>&1)
deb=$(ls "$work"/python3-geopandas_*.deb)
dpkg-deb -x "$deb" "$work/x"
shp=$(find "$work/x" -name naturalearth_lowres.shp)
/usr/bin/python3 scripts/shapefile-to-rings.py "$shp" data/chart/land-110m.bin
version=$(dpkg-deb --field "$deb" Version)
sum=$(sha256sum "$shp" | cut -d' ' -f1)
cat > data/chart/SOURCES.md <<NOTE
# The chart's data

land-110m.bin: the outer and inner rings of the Natural Earth 1:110m
countries ("Made with Natural Earth"; public domain, naturalearthdata.com),
as Debian ships them in python3-geopandas $version
(geopandas/datasets/naturalearth_lowres/naturalearth_lowres.shp, SHA-256
$sum), converted by scripts/make-chart-data.sh.

Format, little-endian: the 8 bytes "BRVKLND1", a uint32 count of rings, then
for each ring a uint32 count of points and the points as int32 pairs,
longitude then latitude, in millionths of a degree.
NOTE
echo "wrote data/chart/land-110m.bin and data/chart/SOURCES.md"
