#!/usr/bin/env bash
# Builds the Debian package, validates its desktop entry, metainfo and the
# package itself, installs it with apt, starts the installed /usr/bin/brenvik
# in its own Xvfb and checks its window, then removes the package and checks
# that nothing of it stayed. Changes the system: for CI and for packagers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)

echo "== Debian package"
cmake --preset package >/dev/null
cmake --build build/package -j "$(nproc)"
rm -f build/package/brenvik_*.deb
(cd build/package && cpack -G DEB | tail -n 1)
deb=$(ls build/package/brenvik_*_*.deb)
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends
echo "size: $(stat -c %s "$deb") bytes"

desktop-file-validate data/org.example.brenvik.Brenvik.desktop
appstreamcli validate --no-net build/package/data/org.example.brenvik.Brenvik.metainfo.xml
report=$(lintian --fail-on error "$deb" 2>&1) || { echo "$report"; echo "lintian reports errors"; exit 1; }
grep -v 'root privileges' <<<"$report" || echo "lintian: no errors, no warnings"

if dpkg-query -W -f='${Status}' brenvik 2>/dev/null | grep -q installed; then
  echo "brenvik is installed on this system already; this check installs and removes its own copy," >&2
  echo "so remove yours first (sudo apt remove brenvik) and run it again" >&2
  exit 1
fi
echo "== Installing $deb"
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "./$deb" >/dev/null
files=$(dpkg-query -L brenvik)
remove() { DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove --purge -y -qq brenvik >/dev/null; }
trap remove EXIT
[[ -x /usr/bin/brenvik ]] || { echo "/usr/bin/brenvik is missing"; exit 1; }
tests/app/launch_test.sh /usr/bin/brenvik
# The Python module, from where Debian's interpreter finds installed modules.
(cd / && env -u PYTHONPATH /usr/bin/python3 -c '
import os, pickle, brenvik
folder = os.path.dirname(brenvik.__file__)
assert folder == "/usr/lib/python3/dist-packages/brenvik", folder
for name in ("py.typed", "__init__.pyi"):
    assert os.path.exists(os.path.join(folder, name)), name
assert pickle.loads(pickle.dumps(brenvik.inverse)) is brenvik.inverse
print("brenvik", brenvik.__version__, "for Python:", brenvik.inverse(0, 0, 0, 1, unit="km").distance,
      brenvik.Geod(ellps="WGS84").inv(0, 0, 1, 0)[2])')
[[ -f /usr/share/doc/brenvik/python.md ]] || { echo "/usr/share/doc/brenvik/python.md is missing"; exit 1; }

echo "== Removing the package"
trap - EXIT
remove
if dpkg-query -W -f='${Status}' brenvik 2>/dev/null | grep -q installed; then echo "still installed"; exit 1; fi
left=0
while IFS= read -r f; do
  [[ -f "$f" || -L "$f" ]] && { echo "left behind: $f"; left=1; }
done <<<"$files"
[[ $left -eq 0 ]] || exit 1
echo "package built, validated, installed, started and removed"
