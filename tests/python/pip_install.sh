#!/bin/sh
# Builds and installs brenvik for Python by pip, as docs/python.md says, in a
# virtual environment of Debian's /usr/bin/python3 that sees Debian's
# packages (numpy, setuptools), from a copy of the sources in a temporary
# folder, without the package index; then imports it from there and checks
# an answer against GeographicLib.
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
cp -r "$source_dir/pyproject.toml" "$source_dir/setup.py" "$source_dir/CMakeLists.txt" "$source_dir/LICENSE" \
  "$source_dir/src" "$source_dir/docs" "$work/src/"
/usr/bin/python3 -m venv --system-site-packages "$work/env"
"$work/env/bin/pip" install --quiet --no-build-isolation --no-index "$work/src"
cd "$work"
env -u PYTHONPATH "$work/env/bin/python" - "$work/env" <<'PY'
import os, sys
import brenvik
from geographiclib.geodesic import Geodesic

assert brenvik.__file__.startswith(sys.argv[1]), brenvik.__file__
folder = os.path.dirname(brenvik.__file__)
for name in ("py.typed", "__init__.pyi"):
    assert os.path.exists(os.path.join(folder, name)), name
r = brenvik.inverse(40.6397, -73.7789, 51.47, -0.4543, ellipsoid="wgs84")
g = Geodesic.WGS84.Inverse(40.6397, -73.7789, 51.47, -0.4543)
assert abs(r.distance - g["s12"]) < 1e-6, (r.distance, g["s12"])
# The formats are in too: a GPX route read (libxml2) and planned.
with open("route.gpx", "w", encoding="utf-8") as f:
    f.write('<?xml version="1.0"?><gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1"><rte>'
            '<rtept lat="40.6397" lon="-73.7789"><name>JFK</name></rtept><rtept lat="51.47" lon="-0.4543"/></rte></gpx>')
w = brenvik.read_gpx("route.gpx")
legs = brenvik.passage(w.lat, w.lon, w.name, frame=False)
own = brenvik.inverse(40.6397, -73.7789, 51.47, -0.4543).distance  # the program's ellipsoid, as passage
assert legs["from"].tolist() == ["JFK"] and abs(legs["distance"][0] - own) < 1e-6, dict(legs)
print("brenvik", brenvik.__version__, "installed by pip in", sys.argv[1], "from", folder)
PY
