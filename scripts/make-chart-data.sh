#!/usr/bin/env bash
# Makes the chart's land files from public-domain Natural Earth data that
# Debian ships, and records where they came from in data/chart/SOURCES.md:
#   data/chart/land-110m.bin  the 1:110m countries inside python3-geopandas
#   data/chart/land-10m.bin   the 1:10m countries, generalised, inside qgis-common
# Nothing is downloaded at run time: the program reads only the committed files.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download python3-geopandas qgis-common >/dev/null 2>&1)
small_deb=$(ls "$work"/python3-geopandas_*.deb)
large_deb=$(ls "$work"/qgis-common_*.deb)
dpkg-deb -x "$small_deb" "$work/small"
dpkg-deb -x "$large_deb" "$work/large"
shp=$(find "$work/small" -name naturalearth_lowres.shp)
gpkg=$(find "$work/large" -name world_map.gpkg)
/usr/bin/python3 scripts/shapefile-to-rings.py "$shp" data/chart/land-110m.bin
/usr/bin/python3 scripts/geopackage-to-rings.py "$gpkg" countries data/chart/land-10m.bin
cat > data/chart/SOURCES.md <<NOTE
# The chart's data

Both files are "Made with Natural Earth" (public domain, naturalearthdata.com)
and converted by scripts/make-chart-data.sh.

land-110m.bin, for the whole world: the outer and inner rings of the Natural
Earth 1:110m countries, as Debian ships them in python3-geopandas
$(dpkg-deb --field "$small_deb" Version)
(geopandas/datasets/naturalearth_lowres/naturalearth_lowres.shp, SHA-256
$(sha256sum "$shp" | cut -d' ' -f1)).

land-10m.bin, for zooming in (points about 1.5 km apart): the rings of the
Natural Earth 1:10m countries (Admin 0, v4.1.0) as generalised by the QGIS
project, layer "countries" of the world map that Debian ships in qgis-common
$(dpkg-deb --field "$large_deb" Version)
(usr/share/qgis/resources/data/world_map.gpkg, SHA-256
$(sha256sum "$gpkg" | cut -d' ' -f1)).

Format, little-endian: the 8 bytes "BRVKLND1", a uint32 count of rings, then
for each ring a uint32 count of points and the points as int32 pairs,
longitude then latitude, in millionths of a degree.
NOTE
echo "wrote data/chart/land-110m.bin, data/chart/land-10m.bin and data/chart/SOURCES.md"
