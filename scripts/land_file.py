"""Writes rings of (longitude, latitude) points in the chart's land format
(see data/chart/SOURCES.md)."""
import struct


def write_rings(rings, target):
    out = [b"BRVKLND1", struct.pack("<I", len(rings))]
    for ring in rings:
        out.append(struct.pack("<I", len(ring)))
        for lon, lat in ring:
            out.append(struct.pack("<ii", round(lon * 1e6), round(lat * 1e6)))
    with open(target, "wb") as f:
        f.write(b"".join(out))
