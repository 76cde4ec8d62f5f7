"""Reads the polygons of a GeoPackage layer (the standard library only:
sqlite3 and the well-known binary of its geometries) and writes their rings
in the chart's land format (see data/chart/SOURCES.md)."""
import sqlite3
import struct
import sys

from land_file import write_rings


def polygons(wkb, at=0):
    """Yields each ring of a (multi)polygon in well-known binary from `at`."""
    order = "<" if wkb[at] == 1 else ">"
    (kind,) = struct.unpack(order + "I", wkb[at + 1:at + 5])
    at += 5
    if kind == 3:  # polygon
        (count,) = struct.unpack(order + "I", wkb[at:at + 4])
        at += 4
        for _ in range(count):
            (points,) = struct.unpack(order + "I", wkb[at:at + 4])
            at += 4
            ring = [struct.unpack(order + "dd", wkb[at + 16 * i:at + 16 * i + 16]) for i in range(points)]
            at += 16 * points
            yield ring
        return at
    if kind == 6:  # multipolygon
        (count,) = struct.unpack(order + "I", wkb[at:at + 4])
        at += 4
        for _ in range(count):
            at = yield from polygons(wkb, at)
        return at
    raise ValueError(f"not a polygon: type {kind}")


def rings(path, layer):
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    ((column, srs),) = db.execute(
        "select column_name, srs_id from gpkg_geometry_columns where table_name = ?", (layer,))
    if srs != 4326:
        raise ValueError(f"{layer} is not in longitude and latitude (srs {srs})")
    for (blob,) in db.execute(f'select "{column}" from "{layer}"'):
        if blob is None:
            continue
        # The GeoPackage header: "GP", version, flags, srs id, then an envelope.
        envelope = (blob[3] >> 1) & 7
        start = 8 + {0: 0, 1: 32, 2: 48, 3: 48, 4: 64}[envelope]
        for ring in polygons(blob, start):
            if len(ring) >= 3:
                yield ring


def main():
    write_rings(list(rings(sys.argv[1], sys.argv[2])), sys.argv[3])


if __name__ == "__main__":
    main()
