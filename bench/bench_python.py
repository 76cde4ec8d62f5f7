"""brenvik for Python against its peers, side by side in one run: a million
inverse lines against pyproj's Geod.inv and a million direct ones against
its Geod.fwd, on the same arrays and ellipsoid, all cores against one thread,
parse against numpy's own float conversion of the same texts, exact-rhumb
against RhumbSolve on the same lines, and the peak memory. Medians of five
repetitions, each pair run one after the other.

Run: PYTHONPATH=build/release/src/python /usr/bin/python3 bench/bench_python.py [N]"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np
import pyproj

import brenvik

A, B = 6378137.0, 6356752.314  # the program's ellipsoid


def seconds(f):
    start = time.perf_counter()
    f()
    return time.perf_counter() - start


def paired(ours, theirs, repetitions=5):
    """Medians of our time, their time, and the ratio of each pair."""
    pairs = [(seconds(ours), seconds(theirs)) for _ in range(repetitions)]
    return (statistics.median(p[0] for p in pairs), statistics.median(p[1] for p in pairs),
            statistics.median(p[0] / p[1] for p in pairs))


def row(what, result, goal=""):
    ours, theirs, ratio = result
    print(f"{what:58s} {ours:8.3f} s  {theirs:8.3f} s  {ratio:6.3f} {goal}")


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    rng = np.random.default_rng(2026)
    lat1, lon1 = rng.uniform(-80, 80, n), rng.uniform(-180, 180, n)
    lat2, lon2 = rng.uniform(-80, 80, n), rng.uniform(-180, 180, n)
    geod = pyproj.Geod(a=A, b=B)
    cores = os.cpu_count()
    rss_before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    print(f"{n} lines, {cores} cores; medians of 5 pairs; ours, theirs, ratio\n")
    row("inverse vincenty, jobs=1 / pyproj Geod.inv",
        paired(lambda: brenvik.inverse(lat1, lon1, lat2, lon2, method="vincenty", jobs=1),
               lambda: geod.inv(lon1, lat1, lon2, lat2)), "(goal at most 0.8)")
    row("inverse exact, jobs=1 / pyproj Geod.inv",
        paired(lambda: brenvik.inverse(lat1, lon1, lat2, lon2, method="exact", jobs=1),
               lambda: geod.inv(lon1, lat1, lon2, lat2)), "(goal at most 1.0)")
    az, dist = rng.uniform(0, 360, n), rng.uniform(0, 2e7, n)
    row("direct exact, jobs=1 / pyproj Geod.fwd",
        paired(lambda: brenvik.direct(lat1, lon1, az, dist, method="exact", jobs=1),
               lambda: geod.fwd(lon1, lat1, az, dist)), "(goal at most 1.0)")
    row("direct vincenty, jobs=1 / pyproj Geod.fwd",
        paired(lambda: brenvik.direct(lat1, lon1, az, dist, method="vincenty", jobs=1),
               lambda: geod.fwd(lon1, lat1, az, dist)))
    for method in ("exact", "vincenty"):
        row(f"inverse {method}, all {cores} cores / jobs=1",
            paired(lambda: brenvik.inverse(lat1, lon1, lat2, lon2, method=method),
                   lambda: brenvik.inverse(lat1, lon1, lat2, lon2, method=method, jobs=1)),
            "(goal at most 0.1)")
    row(f"direct exact, all {cores} cores / jobs=1",
        paired(lambda: brenvik.direct(lat1, lon1, az, dist, method="exact"),
               lambda: brenvik.direct(lat1, lon1, az, dist, method="exact", jobs=1)), "(goal at most 0.1)")
    row(f"inverse exact, all {cores} cores / pyproj Geod.inv",
        paired(lambda: brenvik.inverse(lat1, lon1, lat2, lon2, method="exact"),
               lambda: geod.inv(lon1, lat1, lon2, lat2)), "(goal at most 0.15)")
    row(f"inverse vincenty, all {cores} cores / pyproj Geod.inv",
        paired(lambda: brenvik.inverse(lat1, lon1, lat2, lon2, method="vincenty"),
               lambda: geod.inv(lon1, lat1, lon2, lat2)), "(goal at most 0.15)")
    rss_after = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    arrays_mib = 4 * lat1.nbytes / 2**20
    print(f"\npeak memory grew by {(rss_after - rss_before) / 1024:.1f} MiB over the inputs "
          f"({arrays_mib:.1f} MiB of input arrays; the six outputs, four of float64 and the statuses' "
          f"and reasons' bytes, are {4.25 * lat1.nbytes / 2**20:.1f} MiB)\n")

    texts = [f"{x:.6f}" for x in lat1]
    dms = brenvik.format_dms(lat1, precision=2, hemisphere="lat").tolist()
    row("parse, decimal texts, jobs=1 / np.array(texts, dtype=float)",
        paired(lambda: brenvik.parse(texts, jobs=1), lambda: np.array(texts, dtype=float)), "(goal at most 1.5)")
    row("parse, degrees-minutes-seconds texts, jobs=1 / the same numpy",
        paired(lambda: brenvik.parse(dms, jobs=1), lambda: np.array(texts, dtype=float)))

    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "lines.txt")
        np.savetxt(path, np.column_stack([lat1, lon1, lat2, lon2]), fmt="%.9f")
        rhumb = ["RhumbSolve", "-i", "-e", repr(A), repr((A - B) / A), "--input-file", path]
        row("inverse exact-rhumb, jobs=1 / RhumbSolve (a process, from a file)",
            paired(lambda: brenvik.inverse(lat1, lon1, lat2, lon2, method="exact-rhumb", jobs=1),
                   lambda: subprocess.run(rhumb, stdout=subprocess.DEVNULL, check=True), repetitions=3))
        print(f"    {' '.join(rhumb)}")


if __name__ == "__main__":
    main()
