"""Reads the polygons of an ESRI shapefile (the standard library only) and
writes their rings in the chart's land format (see data/chart/SOURCES.md)."""
import struct
import sys

from land_file import write_rings


def rings(path):
    with open(path, "rb") as f:
        data = f.read()
    at = 100  # the file header
    while at + 8 <= len(data):
        _, length = struct.unpack(">ii", data[at:at + 8])
        content = data[at + 8:at + 8 + 2 * length]
        at += 8 + 2 * length
        (shape,) = struct.unpack("<i", content[:4])
        if shape not in (5, 15, 25):  # polygons (plain, Z, M)
            continue
        parts, points = struct.unpack("<ii", content[36:44])
        starts = list(struct.unpack(f"<{parts}i", content[44:44 + 4 * parts])) + [points]
        xy = content[44 + 4 * parts:]
        for k in range(parts):
            ring = [struct.unpack("<dd", xy[16 * i:16 * i + 16]) for i in range(starts[k], starts[k + 1])]
            if len(ring) >= 3:
                yield ring


def main():
    write_rings(list(rings(sys.argv[1])), sys.argv[2])


if __name__ == "__main__":
    main()
