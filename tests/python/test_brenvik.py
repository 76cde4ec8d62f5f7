"""brenvik for Python: every function on arrays, broadcasting, statuses, bad
arguments, threads against one thread, pickling, GeographicLib as the
reference, brenvik-cli's figures, and a Dask cluster of worker processes.

Run with Debian's /usr/bin/python3, the module's folder on PYTHONPATH and
BRENVIK_CLI naming brenvik-cli (CTest sets both)."""
import math
import os
import pickle
import subprocess
import sys
import tempfile
import unittest
import warnings

import numpy as np

import brenvik

NEW_YORK = (40.669722, -73.943889)
# The program's ellipsoid: a = 6378137 m, b = 6356752.314 m.
A, B = 6378137.0, 6356752.314


def reference():
    from geographiclib.geodesic import Geodesic

    return Geodesic(A, (A - B) / A)

ZURICH = (47.366667, 8.533333)


def random_lines(n, seed=7):
    rng = np.random.default_rng(seed)
    return (rng.uniform(-89, 89, n), rng.uniform(-180, 180, n), rng.uniform(-89, 89, n), rng.uniform(-180, 180, n))


class Inverse(unittest.TestCase):
    def test_exact_against_geographiclib(self):
        geod = reference()
        lat1, lon1, lat2, lon2 = random_lines(2000)
        r = brenvik.inverse(lat1, lon1, lat2, lon2)
        self.assertTrue((r.status == brenvik.OK).all())
        for i in range(0, 2000, 7):
            g = geod.Inverse(lat1[i], lon1[i], lat2[i], lon2[i])
            self.assertLess(abs(r.distance[i] - g["s12"]), 1e-6)
            self.assertLess(abs((r.initial_bearing[i] - g["azi1"] + 180) % 360 - 180), 1e-9)
            self.assertLess(abs((r.final_bearing[i] - g["azi2"] + 180) % 360 - 180), 1e-9)

    def test_every_method_equals_brenvik_cli_digit_for_digit(self):
        lat1, lon1, lat2, lon2 = random_lines(300, seed=11)
        text = "".join(f"{a!r},{b!r},{c!r},{d!r}\n" for a, b, c, d in zip(lat1, lon1, lat2, lon2))
        for method in brenvik.METHODS:
            for unit in brenvik.UNITS:
                cli = subprocess.run([os.environ["BRENVIK_CLI"], "inverse", "--quiet", "--method", method,
                                      "--unit", unit, "--precision", "6"], input=text, capture_output=True,
                                     text=True)
                self.assertEqual(cli.returncode, 0, cli.stderr)
                rows = [line.split(",") for line in cli.stdout.splitlines()]
                self.assertEqual(len(rows), len(lat1), (method, unit))
                r = brenvik.inverse(lat1, lon1, lat2, lon2, method=method, unit=unit)
                for i, row in enumerate(rows):
                    if row[-1] != "ok":
                        self.assertNotEqual(r.status[i], brenvik.OK, (method, row))
                        continue
                    self.assertEqual(f"{r.distance[i]:.6f}", row[4], (method, unit, i))
                    if row[5]:
                        self.assertEqual(f"{r.initial_bearing[i]:.6f}".replace("360.000000", "0.000000"), row[5])

    def test_the_first_tabs_figures_with_window_factors(self):
        r = brenvik.inverse(*NEW_YORK, *ZURICH, method="vincenty", unit="mi", window_factors=True)
        self.assertEqual(f"{float(r.distance):.3f}", "3937.945")
        self.assertEqual(f"{float(r.initial_bearing):.3f}", "53.327")

    def test_broadcasting_shapes_and_pandas(self):
        import pandas as pd

        ends = np.array([[10.0, 20.0, 30.0], [40.0, 50.0, 60.0]])
        r = brenvik.inverse(0.0, 0.0, ends, 5.0, unit="km")
        self.assertEqual(r.distance.shape, (2, 3))
        one = brenvik.inverse(0.0, 0.0, 30.0, 5.0, unit="km")
        self.assertEqual(r.distance[0, 2], float(one.distance))
        frame = pd.DataFrame({"lat1": [0.0, 10.0], "lon1": [0.0, 0.0], "lat2": [1.0, 11.0], "lon2": [0.0, 0.0]})
        s = brenvik.inverse(frame.lat1, frame.lon1, frame.lat2, frame.lon2)
        self.assertEqual(s.distance.shape, (2,))
        with self.assertRaisesRegex(ValueError, "broadcast"):
            brenvik.inverse([1.0, 2.0], 0.0, [1.0, 2.0, 3.0], 0.0)

    def test_statuses_and_nan(self):
        r = brenvik.inverse([np.nan, 95.0, 10.0, 0.0, 0.0], [0.0, 0.0, 0.0, 0.0, 0.0],
                            [0.0, 0.0, -10.0, 0.0, 0.0], [1.0, 1.0, 179.9, 0.0, 1e300],
                            method="vincenty")
        self.assertEqual(list(r.status), [brenvik.INVALID_INPUT, brenvik.LATITUDE_BEYOND_90,
                                          brenvik.NO_CONVERGENCE, brenvik.OK, brenvik.OK])
        self.assertTrue(np.isnan(r.distance[:3]).all() and np.isnan(r.initial_bearing[:3]).all())
        self.assertEqual(r.distance[3], 0.0)
        self.assertEqual(set(brenvik.STATUS), {0, 1, 2, 3, 4, 5, 6})
        sphere = brenvik.inverse(0, 0, 0, 1, method="sphere")
        self.assertTrue(np.isnan(sphere.initial_bearing))
        pole = brenvik.inverse(40, 0, 90, 0, method="rhumb")
        self.assertEqual(pole.status, brenvik.NO_ANSWER)

    def test_bad_arguments_name_the_choices(self):
        with self.assertRaisesRegex(ValueError, '"vincenty", "sphere"'):
            brenvik.inverse(0, 0, 1, 1, method="haversine")
        with self.assertRaisesRegex(ValueError, '"m", "km", "mi", "nm"'):
            brenvik.inverse(0, 0, 1, 1, unit="furlong")
        with self.assertRaisesRegex(ValueError, "jobs"):
            brenvik.inverse(0, 0, 1, 1, jobs=0)

    def test_threads_give_the_same_bits(self):
        lines = random_lines(100000, seed=3)
        for method in ("vincenty", "exact-rhumb"):
            one = brenvik.inverse(*lines, method=method, jobs=1)
            many = brenvik.inverse(*lines, method=method, jobs=8)
            for a, b in zip(one, many):
                np.testing.assert_array_equal(a, b)

    def test_results_pickle(self):
        r = brenvik.inverse(*random_lines(10))
        back = pickle.loads(pickle.dumps(r))
        self.assertIsInstance(back, brenvik.InverseResult)
        np.testing.assert_array_equal(back.distance, r.distance)


class Direct(unittest.TestCase):
    def test_end_point_and_steps(self):
        end = brenvik.direct(40.66694, -73.94389, 53.3267, 6337508.0)
        g = reference().Direct(40.66694, -73.94389, 53.3267, 6337508.0)
        self.assertLess(abs(float(end.lat) - g["lat2"]), 1e-9)
        self.assertLess(abs(float(end.lon) - g["lon2"]), 1e-9)
        route = brenvik.direct([0.0, 10.0], 0.0, 90.0, 1000.0, unit="km", steps=10, method="rhumb")
        self.assertEqual(route.lat.shape, (2, 11))
        self.assertEqual(route.lat[0, 0], 0.0)
        self.assertAlmostEqual(route.lon[0, 10], 1000 / 6378.135 * 180 / math.pi, places=9)
        pole = brenvik.direct(80.0, 0.0, 10.0, 2000.0, unit="km", steps=10, method="rhumb")
        self.assertEqual(list(pole.status[:6]), [brenvik.OK] * 6)
        self.assertTrue((pole.status[6:] == brenvik.NO_ANSWER).all())
        bad = brenvik.direct([0.0, 0.0, 95.0], 0.0, 0.0, [np.nan, 1e20, 1.0])
        self.assertEqual(list(bad.status), [brenvik.INVALID_INPUT, brenvik.INVALID_INPUT,
                                            brenvik.LATITUDE_BEYOND_90])
        with self.assertRaisesRegex(ValueError, "method"):
            brenvik.direct(0, 0, 0, 1, method="sphere")


class Texts(unittest.TestCase):
    def test_parse_the_windows_forms(self):
        r = brenvik.parse(["40:40:11N", "73:56:38W", "8:32 :00E", "-33.5", "47, 14, 24.5", "40\u00b030'15\"", "x"])
        np.testing.assert_allclose(r.degrees[:6], [40.669722, -73.943889, 8.533333, -33.5, 47.240139, 40.504167],
                                   atol=1e-6)
        self.assertTrue(np.isnan(r.degrees[6]))
        self.assertEqual(list(r.status), [brenvik.OK] * 6 + [brenvik.INVALID_INPUT])
        one = brenvik.parse("40:40:11N")
        self.assertIsInstance(one.degrees, float)

    def test_parse_with_an_axis_refuses_doubtful_texts(self):
        texts = ["+4230", "40:75", "40 30 15 20", "40E", "45"]
        lenient = brenvik.parse(texts)
        self.assertTrue((lenient.status == brenvik.OK).all())
        strict = brenvik.parse(texts, axis="lat")
        self.assertEqual(list(strict.status), [brenvik.LATITUDE_BEYOND_90] + [brenvik.INVALID_INPUT] * 3 +
                         [brenvik.OK])
        self.assertEqual(list(lenient.reason), ["ok"] * 5)

    def test_parse_says_why_in_the_field_readers_words(self):
        R = brenvik.REASONS
        rows = (  # text, axis, status, reason
            ("40:40:11N", "lat", brenvik.OK, "ok"),
            ("4x", "lat", brenvik.INVALID_INPUT, R["bad_degrees"]),
            ("40:4x:11N", "lat", brenvik.INVALID_INPUT, R["bad_minutes"]),
            ("40:40:1x", None, brenvik.INVALID_INPUT, R["bad_seconds"]),
            ("\udcff", None, brenvik.INVALID_INPUT, R["not_utf8"]),
            (None, None, brenvik.INVALID_INPUT, R["not_text"]),
            (float("nan"), "lat", brenvik.INVALID_INPUT, R["not_text"]),
            ("1e400", None, brenvik.FLOATING_POINT_FAULT, R["overflow"]),
            ("1.18e4932:1e4932", None, brenvik.FLOATING_POINT_FAULT, R["overflow"]),
            ("+4230", "lat", brenvik.LATITUDE_BEYOND_90, R["past_a_pole"]),
            ("95 75", "lat", brenvik.LATITUDE_BEYOND_90, R["past_a_pole"]),  # the first doubt
            ("40:75", "lon", brenvik.INVALID_INPUT, R["minutes_of_60"]),
            ("40 30 15 20", "lat", brenvik.INVALID_INPUT, R["numbers_dropped"]),
            ("40E", "lat", brenvik.INVALID_INPUT, R["east_in_latitude"]),
            ("S40", "lon", brenvik.INVALID_INPUT, R["south_in_longitude"]),
            ("40W", "bearing", brenvik.INVALID_INPUT, R["west_in_bearing"]),
            ("40W", None, brenvik.OK, "ok"),  # read leniently: it stands
        )
        texts = np.array([row[0] for row in rows], dtype=object)
        for axis in ("lat", "lon", "bearing", None):
            mine = [i for i, row in enumerate(rows) if row[1] == axis]
            r = brenvik.parse(texts[mine], axis=axis)
            for k, i in enumerate(mine):
                self.assertEqual((int(r.status[k]), r.reason[k]), rows[i][2:], rows[i][0])
                # One element alone, whatever it is (None was a 0-d array), is Python's own.
                one = brenvik.parse(rows[i][0], axis=axis)
                self.assertEqual((one.status, one.reason), rows[i][2:], repr(rows[i][0]))
                self.assertIsInstance(one.status, int, repr(rows[i][0]))
                self.assertIsInstance(one.degrees, float, repr(rows[i][0]))
        self.assertEqual(brenvik.parse(["95"], axis="lat").reason.shape, (1,))
        grid = brenvik.parse(np.array([["1", "x"], ["2", "3"]]))
        self.assertEqual(grid.reason.tolist(), [["ok", R["bad_degrees"]], ["ok", "ok"]])

    def test_format_dms_reads_back(self):
        values = np.array([47.37324, -73.9438889, -0.25, 0.0, 179.99999])
        for hemisphere in (None, "lat", "lon"):
            texts = brenvik.format_dms(values, precision=2, hemisphere=hemisphere)
            back = brenvik.parse(list(texts))
            np.testing.assert_allclose(back.degrees, values, atol=0.5 / 3600 / 100)
        self.assertEqual(brenvik.format_dms(47.37324, hemisphere="lat"), "47\u00b0 22\u00b4 24\u00b4\u00b4 N")
        self.assertIsNone(brenvik.format_dms(float("nan")))

    def test_docstrings_say_latitude_first(self):
        for f in (brenvik.inverse, brenvik.direct):
            self.assertIn("LATITUDE", f.__doc__)
        self.assertTrue(brenvik.__version__)


class TypeStubs(unittest.TestCase):
    def test_the_stubs_name_what_the_module_has(self):
        import ast

        stub = os.path.join(os.path.dirname(brenvik.__file__), "__init__.pyi")
        self.assertTrue(os.path.exists(os.path.join(os.path.dirname(brenvik.__file__), "py.typed")))
        with open(stub, encoding="utf-8") as f:
            tree = ast.parse(f.read())
        results = 0
        for node in tree.body:
            if isinstance(node, ast.ClassDef) and any(getattr(b, "id", "") == "NamedTuple" for b in node.bases):
                fields = [n.target.id for n in node.body if isinstance(n, ast.AnnAssign)]
                self.assertEqual(tuple(fields), getattr(brenvik, node.name)._fields, node.name)
                results += 1
            elif isinstance(node, ast.FunctionDef):
                self.assertTrue(callable(getattr(brenvik, node.name, None)), node.name)
            elif isinstance(node, ast.AnnAssign):
                self.assertTrue(hasattr(brenvik, node.target.id), node.target.id)
        self.assertGreater(results, 0, "no result types in the stubs")


class Outcomes(unittest.TestCase):
    """The core's one table of outcomes, as the module maps it: by kind."""

    def test_the_reasons_are_the_cores_outcomes_and_the_stubs(self):
        import ast

        stub = os.path.join(os.path.dirname(brenvik.__file__), "__init__.pyi")
        with open(stub, encoding="utf-8") as f:
            tree = ast.parse(f.read())
        declared = [n.target.id for c in tree.body if isinstance(c, ast.ClassDef) and c.name == "_Reasons"
                    for n in c.body if isinstance(n, ast.AnnAssign)]
        outcomes = [word for word, _ in brenvik._brenvik.OUTCOMES]
        self.assertEqual(declared, list(brenvik.REASONS))
        notes = ["cross_behind", "ring_crosses_itself", "closest_at_the_end", "ends_at_a_pole", "not_unique"]
        fields = ["not_text", "not_utf8", "bad_degrees", "bad_minutes", "bad_seconds", "bad_number", "bad_distance",
                  "bad_strict_distance", "bad_speed_text", "past_a_pole", "minutes_of_60", "seconds_of_60",
                  "negative_minutes", "negative_seconds", "east_in_latitude", "west_in_latitude",
                  "north_in_longitude", "south_in_longitude", "north_in_bearing", "south_in_bearing",
                  "east_in_bearing", "west_in_bearing", "numbers_dropped", "control_character", "no_digit"]
        self.assertEqual(outcomes + notes + fields, list(brenvik.REASONS))
        # Every reason an element can be given is named, warnings too.
        self.assertEqual(set(brenvik.REASON_TEXTS) - {"ok"}, set(brenvik.REASONS.values()))
        for word, status in brenvik._brenvik.OUTCOMES:
            self.assertIn(status, brenvik.STATUS, word)
            self.assertNotEqual(status, brenvik.OK, word)
            self.assertTrue(brenvik.REASONS[word], word)

    def test_a_result_that_is_no_number_without_a_fault_is_no_answer(self):
        # The exact references raise no fault on an ellipsoid whose figures
        # overflow; they give no number, which was called a fault.
        huge = (1e308, 0.003)
        rows = [
            ("inverse exact", brenvik.inverse(0, 0, 1, 180, method="exact", ellipsoid=huge)),
            ("inverse exact-rhumb", brenvik.inverse(0, 0, 1, 180, method="exact-rhumb", ellipsoid=huge)),
            ("direct exact", brenvik.direct(10, 0, 30, 1e9, method="exact", ellipsoid=(1e-300, 0.003))),
        ]
        for name, r in rows:
            self.assertEqual(int(r.status), brenvik.NO_ANSWER, name)
            self.assertTrue(math.isnan(float(r[0])), name)

    def test_a_figure_beyond_float64_is_a_fault_not_an_infinity(self):
        r = brenvik.inverse(0, 0, 0, [180, 1e-300], method="sphere", sphere_radius=1e308)
        self.assertEqual(list(r.status), [brenvik.FLOATING_POINT_FAULT, brenvik.OK])
        self.assertTrue(math.isnan(r.distance[0]))
        self.assertAlmostEqual(r.distance[1], 1e308 * math.radians(1e-300), delta=1e-6)

    def test_each_kind_has_one_status(self):
        rows = [
            ("no convergence", brenvik.inverse(10, 0, -10, 179.9, method="vincenty"), brenvik.NO_CONVERGENCE),
            ("courses that do not cross", brenvik.intersect(0, 0, 0, 1, 0, 0), brenvik.NO_ANSWER),
            ("a rhumb line over a pole", brenvik.direct(80, 0, 0, 3e6, method="rhumb"), brenvik.NO_ANSWER),
            # The sphere's rhumb line faults from a pole, which it has met: no answer, not a fault.
            ("a rhumb line from the north pole", brenvik.direct(90, 0, 180, 5e6, method="rhumb"), brenvik.NO_ANSWER),
            ("a rhumb line from the south pole", brenvik.direct(-90, 0, 30, 5e6, method="rhumb"), brenvik.NO_ANSWER),
            ("neither mover moves", brenvik.closest_approach(0, 0, 0, 0, 1, 1, 0, 0), brenvik.NO_ANSWER),
            ("a negative speed", brenvik.closest_approach(0, 0, 0, -1, 1, 1, 0, 0), brenvik.INVALID_INPUT),
            # The program's limits, whichever answer meets them.
            ("a track too long", brenvik.closest_approach(0, 0, 0, 1e9, 1, 1, 0, 0), brenvik.INVALID_INPUT),
            ("a point too far along", brenvik.midpoint(0, 0, 10, 10, fraction=1e3), brenvik.INVALID_INPUT),
        ]
        for name, r, status in rows:
            self.assertEqual(int(r.status), status, name)
        legs = brenvik.passage([0, 0], [0, 179.9], split_distance=0.001, frame=False)
        self.assertEqual(list(legs["status"]), [brenvik.INVALID_INPUT])
        self.assertEqual(list(legs["reason"]), [brenvik.REASONS["too_many_legs"]])
        legs = brenvik.passage([49.9, 52.0, 46.5, 95], [-5.2, -20.0, -53.0, 0], limit_lat=50.5, frame=False)
        self.assertEqual(list(legs["status"]), [brenvik.NO_ANSWER] * 2 + [brenvik.LATITUDE_BEYOND_90])
        self.assertEqual(list(legs["reason"]),
                         [brenvik.REASONS["beyond_the_limit"]] * 2 + [brenvik.REASONS["waypoint_beyond_90"]])


    def test_brenvik_cli_and_the_module_give_each_record_one_reason(self):
        # Random records, a third of their figures at the poles, the
        # antimeridian, the equator or due north and east, all exact in
        # binary so that both read the same numbers: where brenvik-cli's
        # status is a reason of the core, the module's status is that
        # reason's.
        rng = np.random.default_rng(11)
        by_text = {text: word for word, text in brenvik.REASONS.items()}
        status_of = dict(brenvik._brenvik.OUTCOMES)

        def figures(n, special, low, high):
            x = np.round(rng.uniform(low, high, n) * 8) / 8
            pick = rng.random(n) < 0.35
            x[pick] = rng.choice(special, pick.sum())
            return x

        n = 400
        lat = lambda: figures(n, [-90, -89.875, 0, 45, 89.875, 90], -90, 90)
        lon = lambda: figures(n, [-180, -179.875, 0, 179.875, 180], -180, 180)
        brg = lambda: figures(n, [0, 90, 180, 270, 360, 45], 0, 360)
        lat1, lon1, lat2, lon2, lat3, lon3, b1, b2 = lat(), lon(), lat(), lon(), lat(), lon(), brg(), brg()
        far = figures(n, [1e7, 2e7], 1, 2e7)
        cases = [
            (["midpoint", "--method", "rhumb", "--fraction", "2.5"], (lat1, lon1, lat2, lon2),
             brenvik.midpoint(lat1, lon1, lat2, lon2, fraction=2.5, method="rhumb").status),
            (["midpoint", "--method", "sphere"], (lat1, lon1, lat2, lon2),
             brenvik.midpoint(lat1, lon1, lat2, lon2, method="sphere").status),
            (["intersect", "--method", "rhumb"], (lat1, lon1, b1, lat2, lon2, b2),
             brenvik.intersect(lat1, lon1, b1, lat2, lon2, b2, method="rhumb").status),
            (["intersect", "--method", "exact"], (lat1, lon1, b1, lat2, lon2, b2),
             brenvik.intersect(lat1, lon1, b1, lat2, lon2, b2).status),
            (["cross-track"], (lat1, lon1, lat2, lon2, lat3, lon3),
             brenvik.cross_track(lat1, lon1, lat2, lon2, lat3, lon3).status),
            (["vertex", "--method", "sphere"], (lat1, lon1, lat2, lon2),
             brenvik.vertex(lat1, lon1, lat2, lon2, method="sphere").status),
            (["direct", "--method", "rhumb"], (lat1, lon1, b1, far),
             brenvik.direct(lat1, lon1, b1, far, method="rhumb").status),
            (["direct", "--method", "exact-rhumb"], (lat1, lon1, b1, far),
             brenvik.direct(lat1, lon1, b1, far, method="exact-rhumb").status),
        ]
        for args, columns, statuses in cases:
            records = "".join(",".join(repr(float(c[i])) for c in columns) + "\n" for i in range(n))
            cli = subprocess.run([os.environ["BRENVIK_CLI"], *args, "--quiet", "--jobs", "2"], input=records,
                                 capture_output=True, text=True)
            self.assertIn(cli.returncode, (0, 1), cli.stderr)
            rows = cli.stdout.splitlines()
            self.assertEqual(len(rows), n, args)
            reasons = set()
            for i, row in enumerate(rows):
                text = row.rsplit(",", 1)[-1]
                # From a pole itself the first tab's arithmetic of the
                # sphere's rhumb line faults, or starts from the other pole
                # and answers; the module says the line meets the pole.
                if args[0] == "direct" and args[-1] == "rhumb" and abs(lat1[i]) == 90:
                    continue
                if text == "ok" or text.startswith("warning: "):
                    expected = brenvik.WARNING if text.startswith("warning") else brenvik.OK
                    self.assertIn(int(statuses[i]), (expected,), (args, row))
                    continue
                # The sphere's rhumb line faults at a pole, the exact one has no number there.
                word = "pole" if text.endswith("; " + brenvik.REASONS["pole"]) else by_text.get(text)
                if word is None and text.startswith(brenvik.REASONS["segments_overlap"]):
                    word = "segments_overlap"
                self.assertIsNotNone(word, (args, row))
                reasons.add(word)
                self.assertEqual(int(statuses[i]), status_of[word], (args, row))
            self.assertTrue(reasons or args[0] in ("vertex", "cross-track"), args)


class Runs(unittest.TestCase):
    """The loops read the flags once for a block of lines: a fault anywhere in
    a block must still be one line's fault, and the other lines must keep the
    answers each has alone."""

    def test_a_fault_in_a_block_leaves_the_others_the_answers_they_have_alone(self):
        n = 3 * 4096 + 17  # three whole blocks and a part of one
        lat1, lon1, lat2, lon2 = random_lines(n, seed=11)
        faulted = np.array([5, 4096, 4097, 8191, n - 1])
        rows = [
            # A rhumb line from a pole faults on the sphere (a pole's Mercator stretch).
            ("rhumb from a pole", dict(method="rhumb"), (90.0, 10.0, 0.0), "the rhumb line meets a pole"),
            # Half a turn of a sphere of 6e307 m overflows where it is narrowed.
            ("sphere beyond float64", dict(method="sphere", sphere_radius=6e307), (0.0, 0.0, 180.0),
             "Floating point overflow"),
        ]
        for name, kw, (lat1_set, lat2_set, turn), why in rows:
            with self.subTest(name):
                a1, a2, b2 = lat1.copy(), lat2.copy(), lon2.copy()
                a1[faulted], a2[faulted] = lat1_set, lat2_set
                if turn:
                    b2[faulted] = lon1[faulted] + turn
                r = brenvik.inverse(a1, lon1, a2, b2, jobs=1, **kw)
                self.assertEqual(list(r.reason[faulted]), [why] * len(faulted))
                self.assertGreater(int(np.sum(r.status == brenvik.OK)), 0.9 * n)
                # Every faulted line, its neighbours and lines of clean blocks.
                index = sorted({*faulted, *(faulted - 1), *((faulted + 1) % n), 100, 5000, 9000})
                for i in index:
                    alone = brenvik.inverse(a1[i], lon1[i], a2[i], b2[i], **kw)
                    for k in range(4):
                        np.testing.assert_array_equal(r[k][i], alone[k], err_msg=f"{name}, line {i}, figure {k}")
                    self.assertEqual(r.status[i], alone.status, f"{name}, line {i}")
                    self.assertEqual(r.reason[i], alone.reason, f"{name}, line {i}")

    def test_the_exact_references_leave_the_flags_as_they_found_them(self):
        import ctypes

        libm = ctypes.CDLL("libm.so.6")
        faults = 0x1 | 0x4 | 0x8  # FE_INVALID, FE_DIVBYZERO, FE_OVERFLOW on x86-64
        # Lines through the poles, where GeographicLib passes through infinities.
        lat = np.array([90.0, -90.0, 89.999999999, 0.0, 45.0] * 2000)
        lon = np.linspace(-180, 180, lat.size)
        rows = [
            ("direct exact", lambda: brenvik.direct(lat, lon, lon, 1e7, method="exact", jobs=1)),
            ("direct exact-rhumb", lambda: brenvik.direct(lat, lon, lon, 1e7, method="exact-rhumb", jobs=1)),
        ]
        for name, call in rows:
            for found in (0, 0x4):  # none, and a division by zero of the caller's
                with self.subTest(name, found=found):
                    libm.feclearexcept(faults)
                    if found:
                        libm.feraiseexcept(found)
                    r = call()  # one thread: the calling one
                    self.assertEqual(libm.fetestexcept(faults), found)
                    self.assertFalse(np.any(r.status == brenvik.FLOATING_POINT_FAULT))
        # The inverse leaves them clear after any method, its own faults read.
        libm.feraiseexcept(0x4)
        brenvik.inverse(lat, lon, -lat, lon + 180, method="exact", jobs=1)
        self.assertEqual(libm.fetestexcept(faults), 0)


class Navigation(unittest.TestCase):
    def test_the_answers_equal_brenvik_clis(self):
        cases = [
            (["midpoint", "--unit", "km", "0", "0", "10", "90"], brenvik.midpoint(0, 0, 10, 90), (0, 1, 2)),
            (["cross-track", "--unit", "km", "0", "0", "0", "10", "1", "5"],
             brenvik.cross_track(0, 0, 0, 10, 1, 5, unit="km"), (0, 1, 2, 3)),
            (["intersect", "--method", "rhumb", "--unit", "km", "0", "0", "45", "0", "10", "315"],
             brenvik.intersect(0, 0, 45, 0, 10, 315, method="rhumb", unit="km"), (0, 1, 2, 3)),
        ]
        for args, r, fields in cases:
            cli = subprocess.run([os.environ["BRENVIK_CLI"], *args[:1], "--precision", "6", *args[1:]],
                                 capture_output=True, text=True)
            self.assertEqual(cli.returncode, 0, cli.stderr)
            row = cli.stdout.strip().split(",")
            n = len(args) - 1 - sum(1 for a in args if a.startswith("--")) * 2
            answers = row[n:]
            self.assertEqual(answers[-1], "ok", row)
            for k in fields:
                self.assertEqual(f"{float(r[k]):.6f}", answers[k], (args, k))

    def test_broadcasting_and_statuses(self):
        r = brenvik.midpoint(0.0, 0.0, [10.0, 20.0, 10.0], [90.0, 90.0, -170.0], method="sphere")
        self.assertEqual(r.lat.shape, (3,))
        self.assertEqual(list(r.status[:2]), [brenvik.OK, brenvik.OK])
        t = brenvik.cross_track([0.0, 1.0], 0.0, [0.0, 1.0], [10.0, 0.0], 1.0, 5.0)
        self.assertEqual(list(t.status), [brenvik.OK, brenvik.NO_ANSWER])  # a track of no length
        self.assertTrue(np.isnan(t.cross_track[1]))
        x = brenvik.intersect(0, 0, 45, 1, 0, 45, method="rhumb")
        self.assertEqual(int(x.status), brenvik.NO_ANSWER)  # parallel rhumb lines
        w = brenvik.intersect(0, 0, 225, 0, 10, 135, method="rhumb")  # crossing behind both starts
        self.assertEqual(int(w.status), brenvik.WARNING)
        self.assertAlmostEqual(float(w.lon), 5.0, places=9)
        self.assertLess(float(w.distance1), 0.0)
        self.assertEqual(int(brenvik.midpoint(95, 0, 0, 0).status), brenvik.LATITUDE_BEYOND_90)
        with self.assertRaisesRegex(ValueError, "exact"):
            brenvik.cross_track(0, 0, 0, 1, 1, 1, method="rhumb")
        v = brenvik.vertex([0.0, 0.0], 0.0, [10.0, 0.0], [90.0, 10.0], method="sphere")
        self.assertAlmostEqual(float(v.lat[0]), 10.0, places=9)
        self.assertEqual(int(v.status[1]), brenvik.NO_ANSWER)  # along the equator
        a = brenvik.closest_approach(0, 0, 90, 10, 0, 1, 270, 10, method="sphere", unit="nm")
        self.assertAlmostEqual(float(a.time_h), 3.001878, places=5)  # 60.0378 nm closed at 20 knots
        self.assertLess(float(a.distance), 1e-3)
        self.assertEqual(int(brenvik.closest_approach(0, 0, 0, 0, 1, 1, 0, 0).status), brenvik.NO_ANSWER)
        self.assertEqual(int(brenvik.closest_approach(0, 0, 0, -1, 1, 1, 0, 0).status), brenvik.INVALID_INPUT)
        # Airliners crossing at 20 degrees pass within a metre at 1.04 h, between any thousand samples of 72 h.
        c = brenvik.closest_approach(-1.504179, -8.564440, 80.112637, 500, 1.504029, -8.563583, 99.887386, 499.95)
        self.assertLess(float(c.distance), 1.0)
        self.assertAlmostEqual(float(c.time_h), 1.038, places=2)
        # The bearing from 1 to 2 at the closest: square to a rhumb line's course, the other on the right.
        b = brenvik.closest_approach(50, -5, 45, 15, 50.5, -4, 0, 0, method="rhumb")
        self.assertAlmostEqual(float(b.bearing), 135.0, places=4)
        # A caveat is WARNING, with the answer: still closing at 72 h; a rhumb line ending at the pole.
        w = brenvik.closest_approach([10, 89.9], [20, 0], 0, [0.5, 20], [11.67, 89.9], [20, 180], [180, 0], [0.5, 20],
                                     method="rhumb")
        self.assertEqual(list(w.status), [brenvik.WARNING, brenvik.WARNING])
        self.assertEqual(float(w.time_h[0]), 72.0)
        # Both at the pole, no distance apart: no bearing between them, NaN; the rest finite.
        self.assertTrue(np.all(np.isfinite(np.array(w[:-2]))))
        self.assertEqual(float(w.distance[1]), 0.0)
        self.assertTrue(np.isfinite(w.bearing[0]) and np.isnan(w.bearing[1]))
        # Bearings in [0, 360) as float64 too, poles and cardinal courses among them: never 360 or -0.
        rng = np.random.default_rng(5)
        n = 20000
        special = lambda values, x: np.where(rng.random(n) < 0.3, rng.choice(values, n), x)
        for method in ("sphere", "exact"):
            r = brenvik.closest_approach(special([90, -90, 0], rng.uniform(-90, 90, n)), rng.uniform(-180, 180, n),
                                         special([0, 90, 180, 270], rng.uniform(0, 360, n)), rng.uniform(0, 600, n),
                                         special([90, -90, 0], rng.uniform(-90, 90, n)), rng.uniform(-180, 180, n),
                                         special([0, 90, 180, 270], rng.uniform(0, 360, n)), rng.uniform(0, 600, n),
                                         method=method)
            answered = (r.status == brenvik.OK) | (r.status == brenvik.WARNING)
            # No bearing (NaN) exactly between movers that meet, as two at one pole do.
            met = answered & (r.distance < 1e-6)
            self.assertTrue(np.all(np.isnan(r.bearing[met])))
            answered &= ~met
            self.assertTrue(np.all((r.bearing[answered] >= 0) & (r.bearing[answered] < 360)))
            self.assertFalse(np.any(np.signbit(r.bearing[answered])))
        for a, b in zip(brenvik.midpoint(*random_lines(50000), jobs=1), brenvik.midpoint(*random_lines(50000), jobs=8)):
            np.testing.assert_array_equal(a, b)


def random_rings(n, seed=5):
    """Star-shaped rings (so none crosses itself) of 4 to 12 points about random centres, some round a pole
    and some across the antimeridian: (ids, lat, lon) as brenvik.area takes them."""
    rng = np.random.default_rng(seed)
    ids, lat, lon = [], [], []
    for k in range(n):
        centre_lat = [rng.uniform(-70, 70), rng.choice([-88.0, 88.0]), rng.uniform(-60, 60)][k % 3]
        centre_lon = 179.9 if k % 3 == 2 else rng.uniform(-180, 180)
        m = int(rng.integers(4, 13))
        angles = (np.arange(m) + rng.uniform(0, 0.9, m)) * 2 * np.pi / m  # no gap of half a turn
        radius = rng.uniform(0.01, 15) * rng.uniform(0.5, 1, m)
        if k % 3 == 1:  # round the pole: along a wavy circle of latitude
            ring_lat = np.sign(centre_lat) * (90 - radius)
            ring_lon = np.degrees(angles) - 180
        else:
            ring_lat = np.clip(centre_lat + radius * np.sin(angles), -89, 89)
            ring_lon = (centre_lon + radius * np.cos(angles) / np.cos(np.radians(centre_lat)) + 180) % 360 - 180
        ids += [k] * m
        lat += list(ring_lat)
        lon += list(ring_lon)
    return np.array(ids), np.array(lat), np.array(lon)


class Area(unittest.TestCase):
    def test_random_rings_against_pyproj_and_geographiclib(self):
        import pyproj

        ids, lat, lon = random_rings(300)
        sphere_m = 60 * 1.1515 * 1609.344 * 180 / math.pi
        for method, geod in (("exact", pyproj.Geod(a=A, f=(A - B) / A)), ("sphere", pyproj.Geod(a=sphere_m, f=0))):
            r = brenvik.area(ids, lat, lon, method=method, unit="km")
            self.assertEqual(list(r.id), list(range(300)))
            self.assertTrue((r.status == brenvik.OK).all(), (method, r.status))
            worst = 0
            for k in range(300):
                at = ids == k
                area, perimeter = geod.polygon_area_perimeter(lon[at], lat[at])
                self.assertEqual(r.vertices[k], at.sum())
                self.assertLess(abs(r.area[k] / abs(area) - 1), 1e-9, (method, k))
                self.assertLess(abs(r.perimeter[k] * 1000 / perimeter - 1), 1e-12, (method, k))
                worst = max(worst, abs(r.area[k] / abs(area) - 1))
            print(f"worst {method} area of random rings against pyproj (relative): {worst:.3g}")
        # The same rings by GeographicLib for Python.
        geod = reference()
        r = brenvik.area(ids, lat, lon)
        for k in range(0, 300, 5):
            polygon = geod.Polygon()
            for a, b in zip(lat[ids == k], lon[ids == k]):
                polygon.AddPoint(a, b)
            _, _, area = polygon.Compute(False, True)
            self.assertLess(abs(r.area[k] / abs(area) - 1), 1e-9, k)

    def test_runs_statuses_and_brenvik_cli(self):
        ids = ["bow"] * 4 + ["two"] * 2 + ["nan"] * 3 + ["bow"] * 4 + ["pole"] * 3
        lat = [0, 1, 0, 1, 1, 2, 0, 1, np.nan, 0, 1, 1, 0, 80, 80, 70]
        lon = [0, 1, 1, 0, 1, 2, 0, 1, 1, 0, 0, 1, 1, 0, 180, 90]
        r = brenvik.area(ids, lat, lon, method="sphere")
        self.assertEqual(list(r.id), ["bow", "two", "nan", "bow", "pole"])
        self.assertEqual(list(r.status), [brenvik.WARNING, brenvik.NO_ANSWER, brenvik.INVALID_INPUT, brenvik.OK,
                                          brenvik.OK])
        self.assertEqual(float(r.area[0]), 0.0)  # the bow tie's loops cancel; the figure is given
        self.assertTrue(np.isnan(r.area[1]))
        # An edge over the pole, 180 degrees of longitude: 0.062 sr (it gave 6.22).
        import pyproj

        sphere = pyproj.Geod(a=60 * 1.1515 * 1609.344 * 180 / math.pi, f=0)
        self.assertAlmostEqual(float(r.area[4]) / abs(sphere.polygon_area_perimeter([0, 180, 90], [80, 80, 70])[0]),
                               1.0, places=9)
        text = "".join(f"{i},{a!r},{b!r}\n" for i, a, b in zip(ids, lat, lon) if i != "nan")
        for method in ("exact", "sphere", "rhumb"):
            cli = subprocess.run([os.environ["BRENVIK_CLI"], "area", "--quiet", "--method", method, "--unit", "km",
                                  "--precision", "6"], input=text, capture_output=True, text=True)
            rows = [line.split(",") for line in cli.stdout.splitlines()]
            mine = [k for k, i in enumerate(r.id) if i != "nan"]
            p = brenvik.area([i for i in ids if i != "nan"], [a for i, a in zip(ids, lat) if i != "nan"],
                             [b for i, b in zip(ids, lon) if i != "nan"], method=method, unit="km")
            self.assertEqual(len(rows), len(mine))
            for k, row in enumerate(rows):
                self.assertEqual(row[0], p.id[k])
                self.assertEqual(row[-1].startswith("warning: the ring crosses itself"), p.status[k] == brenvik.WARNING)
                if p.status[k] in (brenvik.OK, brenvik.WARNING):
                    self.assertEqual(f"{p.area[k]:.6f}"[:12], row[1][:12], (method, row))
                    self.assertEqual(f"{p.perimeter[k]:.6f}", row[2], (method, row))
        with self.assertRaisesRegex(ValueError, "one length"):
            brenvik.area([1, 1, 1], [0, 1], [0, 1])


class Segments(unittest.TestCase):
    def test_segments_equal_brenvik_clis_and_courses_still_work(self):
        args = ["0", "0", "1", "1", "0", "1", "1", "0"]
        for method in ("exact", "sphere", "rhumb"):
            r = brenvik.intersect(*map(float, args), segments=True, method=method, unit="km")
            row = subprocess.run([os.environ["BRENVIK_CLI"], "intersect", "--segments", "--method", method,
                                  "--unit", "km", "--precision", "6", *args],
                                 capture_output=True, text=True).stdout.strip().split(",")
            self.assertEqual(row[-1], "ok", row)
            for k in range(4):
                self.assertEqual(f"{float(r[k]):.6f}", row[8 + k], (method, k))
        r = brenvik.intersect([0.0, 0.0], 0, [1.0, 1.0], 1, 0, 1, [1.0, 5.0], [0.0, 5.0], segments=True)
        self.assertEqual(list(r.status), [brenvik.OK, brenvik.NO_ANSWER])  # the second pair misses
        courses = brenvik.intersect(lat1=0, lon1=0, bearing1=45, lat2=0, lon2=10, bearing2=315, method="sphere")
        self.assertAlmostEqual(float(courses.lon), 5.0, places=9)
        with self.assertRaisesRegex(ValueError, "segments=True"):
            brenvik.intersect(0, 0, 1, 1, 0, 1, 1, 0)
        with self.assertRaisesRegex(ValueError, "lat4"):
            brenvik.intersect(0, 0, 45, 0, 10, 315, segments=True)


class FractionAndVertex(unittest.TestCase):
    def test_fraction_broadcasts_as_every_argument(self):
        fractions = np.array([[0.0, 0.25], [0.5, 1.5]])
        r = brenvik.midpoint(*NEW_YORK, *ZURICH, fraction=fractions)
        self.assertEqual(r.lat.shape, (2, 2))
        for index in np.ndindex(2, 2):
            one = brenvik.midpoint(*NEW_YORK, *ZURICH, fraction=float(fractions[index]))
            self.assertEqual(float(one.lat), r.lat[index])
            self.assertEqual(float(one.lon), r.lon[index])
        lines = brenvik.midpoint([0.0, 10.0], 0.0, [0.0, 20.0], 40.0, fraction=[0.25, 0.75], method="sphere")
        self.assertAlmostEqual(float(lines.lon[0]), 10.0, places=9)
        self.assertEqual(int(brenvik.midpoint(0, 0, 0, 40, fraction=float("nan")).status), brenvik.INVALID_INPUT)

    def test_vertex_near_a_meridian_and_its_distance_along(self):
        lat1, lon1, lat2, lon2 = [5.6037, -33.9249, -20, -20, 89.9], [-0.187, 18.4241, 0, 0, 0], \
            [51.5072, 59.3293, 50, 50, 89.9], [-0.1276, 18.0686, 1e-9, 0.2, 90]
        v = brenvik.vertex(lat1, lon1, lat2, lon2, unit="km")
        self.assertTrue((v.status == brenvik.OK).all(), v.status)  # they gave NO_CONVERGENCE
        geod = reference()
        for k in range(5):
            line = geod.InverseLine(lat1[k], lon1[k], lat2[k], lon2[k])
            there = line.Position(v.along[k] * 1000)
            self.assertLess(geod.Inverse(there["lat2"], there["lon2"], v.lat[k], v.lon[k])["s12"], 1e-6)
            self.assertLess(abs(abs(there["azi2"]) - 90), 1e-6 if v.lat[k] < 89 else 0.1)
        row = subprocess.run([os.environ["BRENVIK_CLI"], "vertex", "--unit", "km", "--precision", "6", "5.6037",
                              "-0.187", "51.5072", "-0.1276"], capture_output=True, text=True).stdout.split(",")
        self.assertEqual(f"{v.along[0]:.6f}", row[6])


class DaskCluster(unittest.TestCase):
    def test_a_million_records_on_worker_processes(self):
        import dask.dataframe as dd
        from distributed import Client, LocalCluster

        n = 1_000_000
        lat1, lon1, lat2, lon2 = random_lines(n, seed=2026)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "lines.csv")
            np.savetxt(path, np.column_stack([lat1, lon1, lat2, lon2]), delimiter=",", fmt="%.9f",
                       header="lat1,lon1,lat2,lon2", comments="")
            whole = np.loadtxt(path, delimiter=",", skiprows=1)
            expected = brenvik.inverse(whole[:, 0], whole[:, 1], whole[:, 2], whole[:, 3], method="vincenty")

            def answer(part):
                r = brenvik.inverse(part.lat1.values, part.lon1.values, part.lat2.values, part.lon2.values,
                                    method="vincenty", jobs=1)
                return part.assign(distance=r.distance, initial=r.initial_bearing, status=r.status)

            with LocalCluster(n_workers=3, threads_per_worker=1, processes=True, host="127.0.0.1",
                              dashboard_address=None) as cluster, Client(cluster) as client:
                frame = dd.read_csv(path, blocksize=8_000_000)
                meta = frame._meta.assign(distance=np.float64(), initial=np.float64(), status=np.int8())
                got = frame.map_partitions(answer, meta=meta).compute(scheduler=client)
                self.assertGreater(frame.npartitions, 2)
                # The functions themselves go to the workers, as pickles.
                import dask

                part = [a[:1000] for a in (lat1, lon1, lat2, lon2)]
                submitted = client.submit(brenvik.inverse, *part, method="vincenty", jobs=1).result()
                delayed = dask.delayed(brenvik.inverse)(*part, method="vincenty", jobs=1).compute(scheduler=client)
                mapped = client.gather(client.map(brenvik.direct, [0.0, 10.0], [0.0] * 2, [90.0] * 2, [1000.0] * 2))
        np.testing.assert_array_equal(got.distance.values, expected.distance)
        np.testing.assert_array_equal(got.initial.values, expected.initial_bearing)
        np.testing.assert_array_equal(got.status.values, expected.status)
        here = brenvik.inverse(*part, method="vincenty")
        for r in (submitted, delayed):
            self.assertIsInstance(r, brenvik.InverseResult)
            np.testing.assert_array_equal(r.distance, here.distance)
        self.assertEqual([m.lat for m in mapped], [brenvik.direct(x, 0.0, 90.0, 1000.0).lat for x in (0.0, 10.0)])




WGS84 = (6378137.0, 1 / 298.257223563)
CLARKE_1866 = (6378206.4, (6378206.4 - 6356583.8) / 6378206.4)


class Package(unittest.TestCase):
    def test_functions_pickle_and_show_their_signatures(self):
        import inspect

        for name in ("inverse", "direct", "parse", "format_dms", "midpoint", "cross_track", "intersect", "vertex",
                     "area", "closest_approach", "reason"):
            f = getattr(brenvik, name)
            self.assertIs(pickle.loads(pickle.dumps(f)), f, name)
            self.assertIn("lat" if name not in ("parse", "format_dms", "reason", "area") else "",
                          str(inspect.signature(f)), name)
        params = inspect.signature(brenvik.inverse).parameters
        self.assertEqual(list(params)[:4], ["lat1", "lon1", "lat2", "lon2"])
        self.assertEqual(params["method"].default, "exact")
        self.assertIn("ellipsoid", params)
        self.assertIn("sphere_radius", params)
        geod = pickle.loads(pickle.dumps(brenvik.Geod(ellps="clrk66")))
        self.assertEqual(geod, brenvik.Geod(ellps="clrk66"))

    def test_the_docs_examples_run(self):
        import doctest

        failures, tried = doctest.testmod(brenvik, extraglobs={"brenvik": brenvik}, verbose=False)
        self.assertEqual(failures, 0)
        self.assertGreater(tried, 5)
        failures, tried = doctest.testmod(brenvik._geod, extraglobs={"brenvik": brenvik}, verbose=False)
        self.assertEqual(failures, 0)
        docs = os.path.join(os.path.dirname(__file__), "..", "..", "docs", "python.md")
        failures, tried = doctest.testfile(os.path.abspath(docs), module_relative=False, verbose=False,
                                           optionflags=doctest.NORMALIZE_WHITESPACE)
        self.assertEqual(failures, 0)
        self.assertGreater(tried, 10)


class Arguments(unittest.TestCase):
    def test_jobs_and_steps_are_whole_numbers_in_range(self):
        for bad, error in ((10**6, ValueError), (0, ValueError), (1025, ValueError), (1.5, TypeError),
                           ("4", TypeError), (True, TypeError)):
            with self.assertRaises(error, msg=repr(bad)) as caught:
                brenvik.inverse([0.0, 1.0], 0, 1, 1, jobs=bad)
            self.assertEqual(len(str(caught.exception).splitlines()), 1)
            self.assertIn("jobs", str(caught.exception))
        for bad, error in ((1.5, TypeError), (-1, ValueError), (10**7, ValueError)):
            with self.assertRaises(error) as caught:
                brenvik.direct(0, 0, 0, 1, steps=bad)
            self.assertEqual(len(str(caught.exception).splitlines()), 1)
            self.assertIn("steps", str(caught.exception))
        self.assertEqual(brenvik.inverse(0, 0, 1, 1, jobs=1024).status, brenvik.OK)

    def test_threads_that_cannot_start_leave_their_work_to_the_others(self):
        # Each thread's stack is address space: with little of it left, most
        # of the 200 threads asked for cannot start.
        script = r"""
import resource, sys
import numpy as np
import brenvik
rng = np.random.default_rng(5)
lines = [rng.uniform(-80, 80, 400000) for _ in range(4)]
one = brenvik.inverse(*lines, jobs=1)
with open("/proc/self/status") as f:
    vm = next(int(l.split()[1]) for l in f if l.startswith("VmSize")) * 1024
resource.setrlimit(resource.RLIMIT_AS, (vm + 64 * 2**20, resource.RLIM_INFINITY))
many = brenvik.inverse(*lines, jobs=200)
print(all(np.array_equal(a, b) for a, b in zip(one, many)))
"""
        run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=300)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout.strip(), "True")

    def test_ctrl_c_raises_keyboard_interrupt_within_a_fraction_of_a_second(self):
        import signal
        import time

        script = r"""
import sys, time
import numpy as np
import brenvik
n = 30_000_000 if sys.argv[1] == "inverse" else 3_000_000
lat = np.linspace(-80, 80, n)
lon1, lat2, lon2 = np.zeros(n), -lat, np.full(n, 179.0)  # whole arrays: no time spent broadcasting
print("ready", flush=True)
try:
    if sys.argv[1] == "inverse":
        brenvik.inverse(lat, lon1, lat2, lon2, jobs=2)
    else:
        brenvik.passage(lat, lon2, frame=False)
    print("finished")
except KeyboardInterrupt:
    print("interrupted", time.monotonic(), flush=True)
"""
        for function in ("inverse", "passage"):
            with self.subTest(function=function):
                p = subprocess.Popen([sys.executable, "-c", script, function], stdout=subprocess.PIPE, text=True)
                self.assertEqual(p.stdout.readline().strip(), "ready")
                time.sleep(1.0)
                sent = time.monotonic()
                p.send_signal(signal.SIGINT)
                out, _ = p.communicate(timeout=120)
                words = out.split()
                self.assertEqual(words[0], "interrupted", out)
                self.assertLess(float(words[1]) - sent, 0.5)


class Pandas(unittest.TestCase):
    def test_series_in_give_series_out_with_the_index_and_scalars_floats(self):
        import pandas as pd

        index = pd.Index([10, 20, 30], name="leg")
        lat2 = pd.Series([1.0, 2.0, None], index=index)
        r = brenvik.inverse(0.0, 0.0, lat2, 0.0)
        self.assertIsInstance(r.distance, pd.Series)
        self.assertTrue(r.distance.index.equals(index))
        self.assertEqual(list(r.status), [brenvik.OK, brenvik.OK, brenvik.INVALID_INPUT])
        self.assertEqual(list(brenvik.reason(r.status)), ["ok", "ok", "invalid input"])
        end = brenvik.direct(pd.Series([0.0, 10.0], index=["a", "b"]), 0.0, 90.0, 1000.0)
        self.assertEqual(list(end.lat.index), ["a", "b"])
        one = brenvik.inverse(0, 0, 1, 1)
        self.assertIs(type(one.distance), float)
        self.assertIs(type(one.status), int)
        self.assertIs(type(brenvik.midpoint(0, 0, 1, 1).lat), float)
        texts = pd.Series(["40:30N", None, "x"], index=[7, 8, 9])
        parsed = brenvik.parse(texts, axis="lat")
        self.assertEqual(list(parsed.degrees.index), [7, 8, 9])
        self.assertEqual(list(parsed.status), [brenvik.OK, brenvik.INVALID_INPUT, brenvik.INVALID_INPUT])
        self.assertIsInstance(parsed.reason, pd.Series)
        self.assertEqual(list(parsed.reason.index), [7, 8, 9])
        self.assertEqual(list(parsed.reason), ["ok", brenvik.REASONS["not_text"], brenvik.REASONS["bad_degrees"]])

    def test_a_scalar_start_against_many_ends_is_not_copied(self):
        import tracemalloc

        n = 1_000_000
        lat2 = np.linspace(-60, 60, n)
        tracemalloc.start()
        brenvik.inverse(10.0, 20.0, lat2, 30.0, method="vincenty")
        _, peak = tracemalloc.get_traced_memory()
        tracemalloc.stop()
        outputs = 4 * 8 * n + 2 * n  # four float64 outputs, the statuses and the reasons
        self.assertLess(peak, outputs + 2 * 2**20)

    def test_a_row_against_a_column_is_read_in_place(self):
        import tracemalloc

        m, n = 1000, 1000
        lat1, lon1 = np.linspace(-60, 60, n)[None, :], np.linspace(-170, 170, m)[:, None]
        tracemalloc.start()
        r = brenvik.inverse(lat1, lon1, 10.0, 20.0, method="vincenty")
        _, peak = tracemalloc.get_traced_memory()
        tracemalloc.stop()
        outputs = 4 * 8 * m * n + 2 * m * n  # four float64 outputs, the statuses and the reasons
        self.assertLess(peak, outputs + 2 * 2**20)
        full = brenvik.inverse(*np.broadcast_arrays(lat1, lon1, 10.0, 20.0), method="vincenty")
        for got, want in zip(r, full):
            np.testing.assert_array_equal(got, want)

    def test_arrays_of_any_strides_give_the_answers_of_their_copies(self):
        rng = np.random.default_rng(41)
        base = rng.uniform(-80, 80, (6, 40, 3))
        records = np.zeros(30, dtype=[("id", "i1"), ("lat", "f8")])  # a field: strides of 9 bytes
        records["lat"] = rng.uniform(-80, 80, 30)
        cases = (("transposed", base[:, :, 0].T, base[:, :, 1].T),
                 ("every other, backwards", base[::-2, ::-3, 0], base[::2, ::3, 2]),
                 ("a row against a column", base[0, :, 0][:, None], base[1:, 0, 1][None, :]),
                 ("a record array's field", records["lat"], records["lat"][::-1]))
        for name, lat, lon in cases:
            with self.subTest(name):
                got = brenvik.direct(lat, lon, 30.0, 1e6)
                want = brenvik.direct(*(np.ascontiguousarray(a) for a in np.broadcast_arrays(lat, lon)), 30.0, 1e6)
                for g, w in zip(got, want):
                    np.testing.assert_array_equal(g, w)
                np.testing.assert_array_equal(got.reason, want.reason)

    def test_parse_answers_each_element_alone(self):
        texts = np.array(["47:30N", None, float("nan"), "\udcff", "1e400", "-1e400", 5, "12.5"], dtype=object)
        r = brenvik.parse(texts)
        self.assertEqual(list(r.status), [brenvik.OK] + [brenvik.INVALID_INPUT] * 3 +
                         [brenvik.FLOATING_POINT_FAULT] * 2 + [brenvik.INVALID_INPUT, brenvik.OK])
        self.assertTrue(np.isnan(r.degrees[1:7]).all())
        self.assertFalse(np.isinf(r.degrees).any())
        self.assertEqual(brenvik.parse("1e400").status, brenvik.FLOATING_POINT_FAULT)

    def test_format_dms_carries_seconds_and_minutes(self):
        import re

        self.assertEqual(brenvik.format_dms(72.99972257, precision=3), "72\u00b0 59\u00b4 59.001\u00b4\u00b4")
        self.assertEqual(brenvik.format_dms(72.99999999, precision=3), "73\u00b0 0\u00b4 0.000\u00b4\u00b4")
        self.assertEqual(brenvik.format_dms(10.3499167), "10\u00b0 21\u00b4 0\u00b4\u00b4")
        self.assertEqual(brenvik.format_dms(-0.0000001), "0\u00b0 0\u00b4 0\u00b4\u00b4")
        rng = np.random.default_rng(9)
        values = np.concatenate([rng.uniform(-180, 180, 3000),
                                 np.round(rng.uniform(-180, 180, 3000) * 60) / 60 - rng.uniform(0, 1e-5, 3000)])
        form = re.compile("^-?(\\d+)\u00b0 (\\d+)\u00b4 (\\d+(?:\\.\\d+)?)\u00b4\u00b4$")
        for precision in (0, 1, 3, 6):
            texts = brenvik.format_dms(values, precision=precision)
            for value, text in zip(values, texts):
                d, m, sec = form.match(text).groups()
                self.assertLess(int(m), 60, text)
                self.assertLess(float(sec), 60, text)
                back = (int(d) + int(m) / 60 + float(sec) / 3600) * (-1 if text.startswith("-") else 1)
                self.assertLessEqual(abs(back - value) * 3600, 0.5 * 10.0**-precision * (1 + 1e-9) + 1e-9, text)


class DirectAnyDistance(unittest.TestCase):
    def test_zero_gives_the_start_and_negative_goes_backwards(self):
        from pyproj import Geod

        rng = np.random.default_rng(4)
        lat, lon, az = rng.uniform(-80, 80, 500), rng.uniform(-180, 180, 500), rng.uniform(0, 360, 500)
        dist = rng.uniform(1, 5e6, 500)
        for method in ("exact", "vincenty", "exact-rhumb", "rhumb"):
            still = brenvik.direct(lat, lon, az, 0.0, method=method)
            self.assertTrue((still.status == brenvik.OK).all(), method)
            np.testing.assert_array_equal(still.lat, lat)
            back = brenvik.direct(lat, lon, az, -dist, method=method)
            ahead = brenvik.direct(lat, lon, (az + 180) % 360, dist, method=method)
            ok = (back.status == brenvik.OK) & (ahead.status == brenvik.OK)
            self.assertGreater(ok.sum(), 250, method)
            np.testing.assert_allclose(back.lat[ok], ahead.lat[ok], atol=1e-9, err_msg=method)
            np.testing.assert_allclose(((back.lon - ahead.lon + 180) % 360 - 180)[ok], 0, atol=1e-9)
        g = Geod(a=A, f=(A - B) / A)
        lon2, lat2, baz = g.fwd(lon, lat, az, -dist)
        r = brenvik.direct(lat, lon, az, -dist)
        np.testing.assert_allclose(r.lat, lat2, atol=1e-9)
        np.testing.assert_allclose((r.lon - lon2 + 180) % 360 - 180, 0, atol=1e-9)
        np.testing.assert_allclose((r.back_azimuth - baz + 180) % 360 - 180, 0, atol=1e-8)

    def test_a_rhumb_line_that_meets_a_pole_has_one_status_everywhere(self):
        for method in ("rhumb", "exact-rhumb"):
            d = brenvik.direct(80.0, 0.0, 10.0, 3000.0, unit="km", method=method)
            self.assertEqual(d.status, brenvik.NO_ANSWER, method)
        m = brenvik.midpoint(80.0, 0.0, 85.0, 10.0, fraction=40, method="rhumb")
        self.assertEqual(m.status, brenvik.NO_ANSWER)
        i = brenvik.inverse(40, 0, 90, 0, method="rhumb")
        self.assertEqual(i.status, brenvik.NO_ANSWER)
        self.assertEqual(brenvik.reason(i.status), "no answer")
        self.assertIn("pole", brenvik.REASONS["pole"])

    def test_one_name_for_the_bearing_back(self):
        r = brenvik.inverse(0, 0, 10, 10)
        self.assertEqual(r.back_azimuth, r.reverse_bearing)
        self.assertEqual(r._fields, ("distance", "initial_bearing", "final_bearing", "back_azimuth", "status"))
        self.assertAlmostEqual((r.back_azimuth - r.final_bearing) % 360, 180, places=9)


# A call of each navigation answer with its figure's keywords, by name.
NAVIGATION_CALLS = (
    ("midpoint", lambda **k: brenvik.midpoint(0, 0, 1, 1, **k)),
    ("cross_track", lambda **k: brenvik.cross_track(0, 0, 0, 10, 1, 5, **k)),
    ("intersect", lambda **k: brenvik.intersect(0, 0, 0, 0, 10, 0, **k)),
    ("intersect", lambda **k: brenvik.intersect(0, 0, 10, 10, 0, 10, 10, 0, segments=True, **k)),
    ("vertex", lambda **k: brenvik.vertex(0, 0, 10, 90, **k)),
    ("area", lambda **k: brenvik.area([1, 1, 1], [0, 0, 1], [0, 1, 0], **k)),
    ("closest_approach", lambda **k: brenvik.closest_approach(0, 0, 90, 10, 0, 1, 270, 10, **k)),
)


class Reasons(unittest.TestCase):
    def test_the_sphere_refuses_an_ellipsoid(self):
        # It was taken and ignored, while sphere_radius= was refused.
        calls = NAVIGATION_CALLS
        for name, call in calls:
            with self.subTest(name):
                with self.assertRaises(ValueError) as caught:
                    call(method="sphere", ellipsoid="clarke1866")
                self.assertIn(name + ": ellipsoid: the sphere method takes no ellipsoid", str(caught.exception))
                self.assertIn(int(np.asarray(call(method="exact", ellipsoid="clarke1866").status).flat[0]),
                              (brenvik.OK, brenvik.WARNING))

    def test_each_element_says_why_in_the_cores_words(self):
        nan = float("nan")
        cases = (
            ("ok", lambda: brenvik.inverse(0, 0, 1, 1), "ok"),
            ("no number", lambda: brenvik.inverse(nan, 0, 1, 1), "a coordinate is not a number"),
            ("beyond a pole", lambda: brenvik.inverse(91, 0, 1, 1), "Latitude beyond 90°"),
            ("vincenty's antipodes", lambda: brenvik.inverse(0, 0, 0.5, 179.7, method="vincenty"), "No convergence"),
            ("rhumb line over a pole", lambda: brenvik.direct(80, 0, 10, 3e6, method="rhumb"),
             brenvik.REASONS["pole"]),
            ("too far", lambda: brenvik.direct(0, 0, 10, 2e9), "Distance beyond 1000000 km"),
            ("antipodes on the ellipsoid", lambda: brenvik.midpoint(0, 0, 0, 180), brenvik.REASONS["not_unique"]),
            ("off a track of two geodesics", lambda: brenvik.cross_track(0, 0, 0, 179.5, -10, 90),
             brenvik.REASONS["not_unique"]),
            ("antipodes on the sphere", lambda: brenvik.midpoint(0, 0, 0, 180, method="sphere"),
             "the points are antipodal: the great circle is not one"),
            ("no length", lambda: brenvik.cross_track(5, 5, 5, 5, 0, 0), "the points coincide"),
            ("parallel", lambda: brenvik.intersect(0, 0, 45, 1, 0, 45, method="rhumb"),
             brenvik.REASONS["do_not_cross"]),
            ("behind", lambda: brenvik.intersect(0, 0, 225, 0, 10, 135, method="rhumb"),
             brenvik.REASONS["cross_behind"]),
            ("segments apart", lambda: brenvik.intersect(0, 0, 0, 1, 5, 5, 5, 6, segments=True),
             "the segments do not meet"),
            ("equator", lambda: brenvik.vertex(0, 0, 0, 10),
             "the line runs along the equator: no point is farther north"),
            ("nobody moves", lambda: brenvik.closest_approach(0, 0, 0, 0, 1, 1, 0, 0), "neither mover moves"),
            ("meridians north", lambda: brenvik.intersect(0, 0, 0, 0, 10, 0, method="rhumb"),
             brenvik.REASONS["crossing_at_a_pole"]),
            ("pole three times", lambda: brenvik.area([1, 1, 1], [90, 90, 90], [0, 90, 180]),
             brenvik.REASONS["too_few_points"]),
        )
        for name, call, text in cases:
            with self.subTest(name):
                r = call()
                self.assertEqual(r.reason, text)
                self.assertIn(text, brenvik.REASON_TEXTS)
                self.assertEqual(r.status in (brenvik.OK, brenvik.WARNING),
                                 text in ("ok", brenvik.REASONS["cross_behind"], brenvik.REASONS["not_unique"]))
        rings = brenvik.area([1, 1, 1, 2, 2, 2, 2], [0, 0, 1, 0, 1, 0, 1], [0, 1, 1, 0, 1, 1, 0])
        self.assertEqual(rings.reason.tolist(), ["ok", "the ring crosses itself"])
        self.assertEqual(rings.status.tolist(), [brenvik.OK, brenvik.WARNING])

    def test_reasons_keep_the_shape_the_index_and_the_tuple(self):
        import pandas as pd

        lat = np.array([[0.0, 95.0], [float("nan"), 10.0]])
        r = brenvik.inverse(lat, 0, 1, 1)
        self.assertEqual(r.reason.shape, (2, 2))
        self.assertEqual(r.reason.tolist(), [["ok", "Latitude beyond 90°"], ["a coordinate is not a number", "ok"]])
        self.assertEqual(len(tuple(r)), 5)
        again = pickle.loads(pickle.dumps(r))
        np.testing.assert_array_equal(again.reason, r.reason)
        s = brenvik.direct(pd.Series([0.0, 91.0], index=["a", "b"]), 0, 0, 1000)
        self.assertEqual(list(s.reason.index), ["a", "b"])
        self.assertEqual(s.reason["b"], "Latitude beyond 90°")
        with self.assertRaises(AttributeError):
            brenvik.inverse(0, 0, 1, 1)._replace(status=0).reason


class AnyEllipsoid(unittest.TestCase):
    def test_exact_and_vincenty_against_geographiclib_on_wgs84_and_clarke_1866(self):
        from geographiclib.geodesic import Geodesic

        lat1, lon1, lat2, lon2 = random_lines(3000, seed=21)
        for name, (a, f) in (("wgs84", WGS84), ("clarke1866", CLARKE_1866)):
            geod = Geodesic(a, f)
            for ellipsoid in (name, (a, f)):
                exact = brenvik.inverse(lat1, lon1, lat2, lon2, ellipsoid=ellipsoid)
                vincenty = brenvik.inverse(lat1, lon1, lat2, lon2, method="vincenty", ellipsoid=ellipsoid)
                ends = brenvik.direct(lat1, lon1, 30.0, 9e6, ellipsoid=ellipsoid)
                for i in range(0, 3000, 11):
                    g = geod.Inverse(lat1[i], lon1[i], lat2[i], lon2[i])
                    self.assertLess(abs(exact.distance[i] - g["s12"]), 1e-6, name)
                    if vincenty.status[i] == brenvik.OK:
                        self.assertLess(abs(vincenty.distance[i] - g["s12"]), 1e-3, name)
                    e = geod.Direct(lat1[i], lon1[i], 30.0, 9e6)
                    self.assertLess(abs(ends.lat[i] - e["lat2"]), 1e-9)
                    self.assertLess(abs((ends.lon[i] - e["lon2"] + 180) % 360 - 180), 1e-9)
            flattened = brenvik.inverse(lat1, lon1, lat2, lon2, method="flattened", ellipsoid=name)
            self.assertLess(np.nanmax(np.abs(flattened.distance - exact.distance) / exact.distance), 1e-3)
        default = brenvik.inverse(lat1, lon1, lat2, lon2, method="vincenty")
        own = brenvik.inverse(lat1, lon1, lat2, lon2, method="vincenty", ellipsoid="brenvik")
        for x, y in zip(default, own):
            np.testing.assert_array_equal(x, y)
        self.assertNotEqual(brenvik.inverse(0, 0, 50, 50, ellipsoid="wgs84").distance,
                            brenvik.inverse(0, 0, 50, 50).distance)

    def test_rhumb_lines_against_rhumbsolve_and_spheres_against_geographiclib(self):
        from geographiclib.geodesic import Geodesic

        lat1, lon1, lat2, lon2 = random_lines(200, seed=22)
        a, f = CLARKE_1866
        text = "".join(f"{p!r} {q!r} {r!r} {s!r}\n" for p, q, r, s in zip(lat1, lon1, lat2, lon2))
        solved = subprocess.run(["RhumbSolve", "-i", "-e", repr(a), repr(f), "-p", "9"], input=text,
                                capture_output=True, text=True, check=True).stdout.split("\n")
        r = brenvik.inverse(lat1, lon1, lat2, lon2, method="exact-rhumb", ellipsoid=(a, f))
        for i, line in enumerate(solved[:200]):
            azimuth, distance = map(float, line.split()[:2])
            self.assertLess(abs(r.distance[i] - distance), 1e-6)
            self.assertLess(abs((r.initial_bearing[i] - azimuth + 180) % 360 - 180), 1e-9)
        radius = 6371008.8
        sphere = brenvik.inverse(lat1, lon1, lat2, lon2, method="sphere", sphere_radius=radius)
        rhumb = brenvik.inverse(lat1, lon1, lat2, lon2, method="rhumb", sphere_radius=radius)
        round_earth = brenvik.inverse(lat1, lon1, lat2, lon2, method="exact-rhumb", ellipsoid=(radius, 0.0))
        g = Geodesic(radius, 0.0)
        for i in range(200):
            self.assertLess(abs(sphere.distance[i] - g.Inverse(lat1[i], lon1[i], lat2[i], lon2[i])["s12"]), 1e-6)
        np.testing.assert_allclose(rhumb.distance, round_earth.distance, rtol=1e-12, atol=1e-6)
        end = brenvik.direct(10.0, 20.0, 40.0, 1e6, method="rhumb", sphere_radius=radius)
        back = brenvik.inverse(10.0, 20.0, end.lat, end.lon, method="rhumb", sphere_radius=radius)
        self.assertAlmostEqual(back.distance, 1e6, places=6)

    def test_bad_ellipsoids_and_radii_are_refused_in_one_line(self):
        for bad, error in (("mars", ValueError), ((6e6, 1.5), ValueError), ((0.0, 0.0), ValueError),
                           ((1, 2, 3), TypeError), (7, TypeError)):
            with self.assertRaises(error, msg=repr(bad)) as caught:
                brenvik.inverse(0, 0, 1, 1, ellipsoid=bad)
            # Named after the function and the argument, as every other refusal of a figure is.
            self.assertTrue(str(caught.exception).startswith("inverse: ellipsoid: "), str(caught.exception))
        with self.assertRaises(TypeError) as caught:
            brenvik.midpoint(0, 0, 1, 1, method="sphere", sphere_radius="6371 km")
        self.assertEqual(str(caught.exception), "midpoint: sphere_radius: a number of metres, or None")
        with self.assertRaises(ValueError):
            brenvik.inverse(0, 0, 1, 1, method="sphere", sphere_radius=-1.0)
        with self.assertRaises(ValueError):
            brenvik.vertex(0, 0, 1, 1, method="sphere", sphere_radius=0.0)

    def test_cross_track_on_clarke_1866_meets_the_track_at_a_right_angle(self):
        from geographiclib.geodesic import Geodesic

        geod = Geodesic(*CLARKE_1866)
        lat1, lon1, lat2, lon2 = random_lines(200, seed=24)
        lat, lon = np.random.default_rng(25).uniform(-80, 80, 200), np.random.default_rng(26).uniform(-180, 180, 200)
        t = brenvik.cross_track(lat1, lon1, lat2, lon2, lat, lon, ellipsoid="clarke1866")
        checked = 0
        for i in range(200):
            if t.status[i] != brenvik.OK:
                continue
            track = geod.Inverse(lat1[i], lon1[i], lat2[i], lon2[i])
            foot = geod.Direct(lat1[i], lon1[i], track["azi1"], t.along_track[i])
            off = geod.Inverse(foot["lat2"], foot["lon2"], lat[i], lon[i])
            self.assertLess(abs(off["s12"] - abs(t.cross_track[i])), 1e-5)
            if off["s12"] > 1.0:
                self.assertLess(abs(abs((off["azi1"] - foot["azi2"] + 180) % 360 - 180) - 90), 1e-6)
            checked += 1
        self.assertGreater(checked, 150)
        own = brenvik.cross_track(lat1, lon1, lat2, lon2, lat, lon, method="sphere")
        bigger = brenvik.cross_track(lat1, lon1, lat2, lon2, lat, lon, method="sphere", sphere_radius=7e6)
        default_radius = 60 * 1.1515 * 1609.344 * 180 / math.pi
        np.testing.assert_allclose(bigger.cross_track, own.cross_track * 7e6 / default_radius, rtol=1e-12,
                                   atol=1e-6)

    def test_midpoint_on_clarke_1866_against_geographiclib(self):
        from geographiclib.geodesic import Geodesic

        geod = Geodesic(*CLARKE_1866)
        lat1, lon1, lat2, lon2 = random_lines(300, seed=23)
        m = brenvik.midpoint(lat1, lon1, lat2, lon2, fraction=0.3, ellipsoid="clarke1866")
        for i in range(300):
            line = geod.InverseLine(lat1[i], lon1[i], lat2[i], lon2[i])
            p = line.Position(0.3 * line.s13)
            self.assertLess(abs(m.lat[i] - p["lat2"]), 1e-9)
            self.assertLess(abs((m.lon[i] - p["lon2"] + 180) % 360 - 180), 1e-9)

    def test_vertices_on_wgs84_and_clarke_1866_where_the_geodesic_runs_due_east(self):
        from geographiclib.geodesic import Geodesic

        lat1, lon1, lat2, lon2 = random_lines(300, seed=27)
        for name, (a, f) in (("wgs84", WGS84), ("clarke1866", CLARKE_1866)):
            geod = Geodesic(a, f)
            v = brenvik.vertex(lat1, lon1, lat2, lon2, ellipsoid=name)
            self.assertTrue(np.all(v.status == brenvik.OK))
            for i in range(300):
                azi1 = geod.Inverse(lat1[i], lon1[i], lat2[i], lon2[i])["azi1"]
                # Clairaut: cos(beta) sin(azimuth) is the same all along, and sin(azimuth) is 1 at the vertex.
                beta1 = math.atan((1 - f) * math.tan(math.radians(lat1[i])))
                top = math.degrees(math.atan(math.tan(math.acos(abs(math.cos(beta1) * math.sin(math.radians(azi1)))))
                                             / (1 - f)))
                self.assertLess(abs(v.lat[i] - top), 1e-9, name)
                there = geod.Direct(lat1[i], lon1[i], azi1, v.along[i])
                self.assertLess(abs(there["lat2"] - v.lat[i]), 1e-9, name)
                self.assertLess(abs((there["lon2"] - v.lon[i] + 180) % 360 - 180), 1e-9, name)
                self.assertLess(abs(abs(there["azi2"]) - 90), 1e-7, name)
        self.assertGreater(np.max(np.abs(brenvik.vertex(lat1, lon1, lat2, lon2, ellipsoid="clarke1866").lat -
                                         brenvik.vertex(lat1, lon1, lat2, lon2).lat)), 1e-4)

    def test_crossings_on_wgs84_and_clarke_1866_lie_on_both_courses(self):
        from geographiclib.geodesic import Geodesic

        rng = np.random.default_rng(28)
        n = 200
        lat1, lon1, lat2, lon2 = rng.uniform(-60, 60, n), rng.uniform(-20, 20, n), rng.uniform(-60, 60, n), \
            rng.uniform(-20, 20, n)
        b1, b2 = rng.uniform(0, 360, n), rng.uniform(0, 360, n)
        for name, (a, f) in (("wgs84", WGS84), ("clarke1866", CLARKE_1866)):
            geod = Geodesic(a, f)
            x = brenvik.intersect(lat1, lon1, b1, lat2, lon2, b2, ellipsoid=(a, f))
            checked = 0
            for i in range(n):
                if x.status[i] not in (brenvik.OK, brenvik.WARNING):
                    continue
                for lat, lon, bearing, along in ((lat1[i], lon1[i], b1[i], x.distance1[i]),
                                                 (lat2[i], lon2[i], b2[i], x.distance2[i])):
                    there = geod.Direct(lat, lon, bearing, along)
                    self.assertLess(abs(there["lat2"] - x.lat[i]), 1e-9, name)
                    self.assertLess(abs((there["lon2"] - x.lon[i] + 180) % 360 - 180), 1e-9, name)
                checked += 1
            self.assertGreater(checked, 150, name)
            s = brenvik.intersect(lat1, lon1, lat2, lon2, lat2, lon1, lat1, lon2, segments=True, ellipsoid=name)
            met = 0
            for i in range(n):
                if s.status[i] != brenvik.OK:
                    continue
                for p, q, along in (((lat1[i], lon1[i]), (lat2[i], lon2[i]), s.distance1[i]),
                                    ((lat2[i], lon1[i]), (lat1[i], lon2[i]), s.distance2[i])):
                    line = geod.InverseLine(*p, *q)
                    there = line.Position(along)
                    self.assertLessEqual(along, line.s13 + 1e-6)
                    self.assertLess(abs(there["lat2"] - s.lat[i]), 1e-9, name)
                    self.assertLess(abs((there["lon2"] - s.lon[i] + 180) % 360 - 180), 1e-9, name)
                met += 1
            self.assertGreater(met, 150, name)
        rhumb = brenvik.intersect(10.0, 0.0, 45.0, 0.0, 20.0, 315.0, method="rhumb", ellipsoid="clarke1866")
        text = f"10 0 {rhumb.lat!r} {rhumb.lon!r}\n0 20 {rhumb.lat!r} {rhumb.lon!r}\n"
        a, f = CLARKE_1866
        solved = subprocess.run(["RhumbSolve", "-i", "-e", repr(a), repr(f), "-p", "9"], input=text,
                                capture_output=True, text=True, check=True).stdout.split("\n")
        self.assertEqual(rhumb.status, brenvik.OK)
        for line, bearing, along in ((solved[0], 45.0, rhumb.distance1), (solved[1], 315.0 - 360.0, rhumb.distance2)):
            azimuth, distance = map(float, line.split()[:2])
            self.assertLess(abs(azimuth - bearing), 1e-9)
            self.assertLess(abs(distance - along), 1e-6)
        own = brenvik.intersect(10.0, 0.0, 45.0, 0.0, 20.0, 315.0, method="rhumb")
        self.assertGreater(abs(own.distance1 - rhumb.distance1), 1.0)

    def test_areas_on_wgs84_and_clarke_1866_against_geographiclib_and_planimeter(self):
        from geographiclib.geodesic import Geodesic

        rng = np.random.default_rng(29)
        rings = 40
        ids = np.repeat(np.arange(rings), 4)
        lat = rng.uniform(-70, 70, rings)[ids] + np.tile([0, 0, 5, 5], rings)
        lon = rng.uniform(-180, 180, rings)[ids] + np.tile([0, 7, 7, 0], rings)
        for name, (a, f) in (("wgs84", WGS84), ("clarke1866", CLARKE_1866)):
            geod = Geodesic(a, f)
            r = brenvik.area(ids, lat, lon, ellipsoid=name)
            rhumb = brenvik.area(ids, lat, lon, method="rhumb", ellipsoid=name)
            text = "".join(f"{lat[i]!r} {lon[i]!r}\n" + ("\n" if i % 4 == 3 else "") for i in range(4 * rings))
            planimeter = subprocess.run(["Planimeter", "-R", "-e", repr(a), repr(f), "-p", "9"], input=text,
                                        capture_output=True, text=True, check=True).stdout.split("\n")
            for k in range(rings):
                polygon = geod.Polygon()
                for i in range(4 * k, 4 * k + 4):
                    polygon.AddPoint(lat[i], lon[i])
                _, perimeter, area = polygon.Compute(False, True)
                self.assertEqual(r.status[k], brenvik.OK)
                self.assertLess(abs(r.area[k] - abs(area)), 1e-2 + 1e-12 * abs(area), name)
                self.assertLess(abs(r.perimeter[k] - perimeter), 1e-6, name)
                _, rhumb_perimeter, rhumb_area = map(float, planimeter[k].split())
                self.assertLess(abs(rhumb.area[k] - abs(rhumb_area)), 1e-2 + 1e-12 * abs(rhumb_area), name)
                self.assertLess(abs(rhumb.perimeter[k] - rhumb_perimeter), 1e-6, name)

    def test_closest_approach_on_clarke_1866_is_a_least_distance_of_the_tracks(self):
        from geographiclib.geodesic import Geodesic

        geod = Geodesic(*CLARKE_1866)
        rng = np.random.default_rng(30)
        n = 60
        lat1, lon1 = rng.uniform(-60, 60, n), rng.uniform(-30, 30, n)
        lat2, lon2 = lat1 + rng.uniform(-5, 5, n), lon1 + rng.uniform(-5, 5, n)
        c1, c2, v1, v2 = rng.uniform(0, 360, n), rng.uniform(0, 360, n), rng.uniform(5, 30, n), rng.uniform(5, 30, n)
        r = brenvik.closest_approach(lat1, lon1, c1, v1, lat2, lon2, c2, v2, ellipsoid="clarke1866")
        knot = 1852 / 3600

        def apart(i, hours):
            p = geod.Direct(lat1[i], lon1[i], c1[i], v1[i] * knot * 3600 * hours)
            q = geod.Direct(lat2[i], lon2[i], c2[i], v2[i] * knot * 3600 * hours)
            return p, q, geod.Inverse(p["lat2"], p["lon2"], q["lat2"], q["lon2"])["s12"]

        self.assertGreater(np.count_nonzero(r.status == brenvik.OK), n / 2)
        for i in range(n):
            if r.status[i] != brenvik.OK:
                continue
            p, q, distance = apart(i, r.time_h[i])
            self.assertLess(abs(p["lat2"] - r.lat1[i]), 1e-9)
            self.assertLess(abs(q["lat2"] - r.lat2[i]), 1e-9)
            self.assertLess(abs(distance - r.distance[i]), 1e-6)
            # No sample of the 72 hours comes closer.
            least = min(apart(i, h)[2] for h in np.linspace(0, 72, 289))
            self.assertLessEqual(r.distance[i], least + 1e-6)
            self.assertLess(apart(i, r.time_h[i])[2], apart(i, r.time_h[i] + 0.01)[2] + 1e-6)

    def test_brenvik_cli_takes_the_same_ellipsoids(self):
        for option, kwargs in ((["--ellipsoid", "clarke1866"], {"ellipsoid": "clarke1866"}),
                               (["--ellipsoid", "6378388,1/297"], {"ellipsoid": "intl1924"}),
                               (["--sphere-radius", "6371000"], {"sphere_radius": 6371000.0})):
            for method in ("vincenty", "exact", "exact-rhumb", "rhumb", "sphere"):
                cli = subprocess.run([os.environ["BRENVIK_CLI"], "inverse", "--quiet", "--method", method,
                                      "--precision", "6", *option, "40.5", "-73.9", "51.4", "0.1"],
                                     capture_output=True, text=True)
                self.assertEqual(cli.returncode, 0, cli.stderr)
                r = brenvik.inverse(40.5, -73.9, 51.4, 0.1, method=method, **kwargs)
                self.assertEqual(cli.stdout.split(",")[4], f"{r.distance:.6f}", (option, method))
        navigation = (("vertex", ["10", "0", "20", "30"], 4, lambda: brenvik.vertex(10, 0, 20, 30, **kwargs).lat),
                      ("intersect", ["10", "0", "45", "0", "20", "315"], 6,
                       lambda: brenvik.intersect(10, 0, 45, 0, 20, 315, method="rhumb", **kwargs).lat),
                      ("cpa", ["0", "0", "45", "10", "1", "1", "200", "10"], 9,
                       lambda: brenvik.closest_approach(0, 0, 45, 10, 1, 1, 200, 10, **kwargs).distance))
        kwargs = {"ellipsoid": "clarke1866"}
        for command, values, column, ours in navigation:
            method = ["--method", "rhumb"] if command == "intersect" else []
            cli = subprocess.run([os.environ["BRENVIK_CLI"], command, "--quiet", "--precision", "9", *method,
                                  "--ellipsoid", "clarke1866", *values], capture_output=True, text=True)
            self.assertEqual(cli.returncode, 0, cli.stderr)
            self.assertEqual(cli.stdout.split(",")[column], f"{ours():.9f}", command)
        end = subprocess.run([os.environ["BRENVIK_CLI"], "direct", "--quiet", "--method", "exact", "--ellipsoid",
                              "wgs84", "--precision", "9", "40.5", "-73.9", "51.4", "5000000"],
                             capture_output=True, text=True).stdout.split(",")
        r = brenvik.direct(40.5, -73.9, 51.4, 5e6, ellipsoid="wgs84")
        self.assertEqual(f"{r.lat:.9f}", end[6])


class SphereRadius(unittest.TestCase):
    """The navigation answers on spheres of other radii than the first tab's, each held to its defining
    property: with the first tab's radius every one of these fails."""

    RADII = (6371008.8, 1e6)
    NAVIGATION = NAVIGATION_CALLS

    @staticmethod
    def along(lat, lon, bearing, distance, radius):
        """The point `distance` metres along the great circle from (lat, lon) with `bearing`, on the sphere."""
        end = brenvik.direct(lat, lon, bearing, distance, ellipsoid=(radius, 0.0))
        return end.lat, end.lon

    def assert_same_point(self, lat, lon, lat2, lon2, msg=None):
        """Within a micrometre of each other on the unit sphere's scale of 6.4e6 m (a longitude near a pole is
        not held to its digits)."""
        apart = brenvik.inverse(lat, lon, lat2, lon2, method="sphere", sphere_radius=1.0).distance
        self.assertLess(np.max(apart), 1.6e-13, msg)

    def test_a_crossing_of_courses_lies_on_both_great_circles(self):
        lat1, lon1, lat2, lon2 = random_lines(500, seed=31)
        rng = np.random.default_rng(32)
        b1, b2 = rng.uniform(0, 360, 500), rng.uniform(0, 360, 500)
        for radius in self.RADII:
            x = brenvik.intersect(lat1, lon1, b1, lat2, lon2, b2, method="sphere", sphere_radius=radius)
            answered = np.isin(x.status, (brenvik.OK, brenvik.WARNING))
            self.assertGreater(np.count_nonzero(answered), 490)
            for lat, lon, bearing, distance in ((lat1, lon1, b1, x.distance1), (lat2, lon2, b2, x.distance2)):
                on = self.along(lat[answered], lon[answered], bearing[answered], distance[answered], radius)
                self.assert_same_point(*on, x.lat[answered], x.lon[answered], msg=str(radius))
            # Half a turn of the earth at most either way along each.
            self.assertLessEqual(np.max(np.abs(x.distance1[answered])), math.pi * radius + 1e-6)

    def test_a_crossing_of_segments_lies_on_both(self):
        lat1, lon1, lat2, lon2 = random_lines(800, seed=33)
        lat3, lon3, lat4, lon4 = random_lines(800, seed=34)
        for radius in self.RADII:
            x = brenvik.intersect_segments(lat1, lon1, lat2, lon2, lat3, lon3, lat4, lon4, method="sphere",
                                           sphere_radius=radius)
            met = x.status == brenvik.OK
            self.assertGreater(np.count_nonzero(met), 50)
            for ends, distance in (((lat1, lon1, lat2, lon2), x.distance1), ((lat3, lon3, lat4, lon4), x.distance2)):
                p, q = [e[met] for e in ends[:2]], [e[met] for e in ends[2:]]
                line = brenvik.inverse(*p, *q, ellipsoid=(radius, 0.0))
                self.assertTrue(np.all(distance[met] >= -1e-3) and np.all(distance[met] <= line.distance + 1e-3))
                on = self.along(*p, line.initial_bearing, distance[met], radius)
                self.assert_same_point(*on, x.lat[met], x.lon[met], msg=str(radius))

    def test_the_vertex_by_clairaut(self):
        lat1, lon1, lat2, lon2 = random_lines(500, seed=35)
        for radius in self.RADII:
            v = brenvik.vertex(lat1, lon1, lat2, lon2, method="sphere", sphere_radius=radius)
            self.assertTrue((v.status == brenvik.OK).all())
            line = brenvik.inverse(lat1, lon1, lat2, lon2, ellipsoid=(radius, 0.0))
            # Clairaut: cos(latitude) sin(bearing) is the same all along a great circle, 1 x cos(vertex) there.
            clairaut = np.abs(np.cos(np.radians(lat1)) * np.sin(np.radians(line.initial_bearing)))
            np.testing.assert_allclose(np.cos(np.radians(v.lat)), clairaut, atol=1e-12)
            on = self.along(lat1, lon1, line.initial_bearing, v.along, radius)
            self.assert_same_point(*on, v.lat, v.lon, msg=str(radius))
            self.assertLessEqual(np.max(np.abs(v.along)), math.pi * radius + 1e-6)

    def test_the_area_by_the_spherical_excess(self):
        from geographiclib.geodesic import Geodesic

        unit = Geodesic(1.0, 0.0)
        rng = np.random.default_rng(36)
        n = 300
        lat, lon = rng.uniform(-80, 80, (n, 3)), rng.uniform(-180, 180, (n, 3))
        # Girard: the excess of each triangle is the sum of its angles less pi, the angles between the
        # sides' azimuths at each corner; the sides on the unit sphere (radians).
        excess, sides = np.zeros(n), np.zeros(n)
        for i in range(n):
            for k in range(3):
                here, ahead, behind = k, (k + 1) % 3, (k + 2) % 3
                to_ahead = unit.Inverse(lat[i, here], lon[i, here], lat[i, ahead], lon[i, ahead])
                to_behind = unit.Inverse(lat[i, here], lon[i, here], lat[i, behind], lon[i, behind])
                excess[i] += math.radians(abs((to_ahead["azi1"] - to_behind["azi1"] + 180) % 360 - 180))
                sides[i] += to_ahead["s12"]
        excess -= math.pi
        for radius in self.RADII:
            r = brenvik.area(np.repeat(np.arange(n), 3), lat.ravel(), lon.ravel(), method="sphere",
                             sphere_radius=radius)
            self.assertTrue((r.status == brenvik.OK).all())
            np.testing.assert_allclose(r.area, excess * radius ** 2, rtol=1e-11)
            np.testing.assert_allclose(r.perimeter, sides * radius, rtol=1e-12)

    def test_the_closest_approach_against_a_dense_scan(self):
        from geographiclib.geodesic import Geodesic

        rng = np.random.default_rng(37)
        n, knot = 25, 1852 / 3600
        lat1, lon1, lat2, lon2 = random_lines(n, seed=38)
        c1, c2 = rng.uniform(0, 360, n), rng.uniform(0, 360, n)
        v1, v2 = rng.uniform(5, 30, n), rng.uniform(5, 30, n)
        hours = np.linspace(0, 72, 2881)
        for radius in self.RADII:
            sphere = Geodesic(radius, 0.0)
            r = brenvik.closest_approach(lat1, lon1, c1, v1, lat2, lon2, c2, v2, method="sphere",
                                         sphere_radius=radius)
            for i in range(n):
                p = brenvik.direct(lat1[i], lon1[i], c1[i], v1[i] * knot * 3600 * hours, ellipsoid=(radius, 0.0))
                q = brenvik.direct(lat2[i], lon2[i], c2[i], v2[i] * knot * 3600 * hours, ellipsoid=(radius, 0.0))
                apart = [sphere.Inverse(p.lat[k], p.lon[k], q.lat[k], q.lon[k])["s12"] for k in range(len(hours))]
                self.assertIn(r.status[i], (brenvik.OK, brenvik.WARNING))
                self.assertLessEqual(r.distance[i], min(apart) + 1e-6, (radius, i))
                # A least of the scan within a step of the answer's time, as near as it.
                k = int(np.argmin(apart))
                self.assertLess(abs(apart[k] - r.distance[i]), v1[i] * knot * 90 + v2[i] * knot * 90, (radius, i))
                at = sphere.Direct(lat1[i], lon1[i], c1[i], v1[i] * knot * 3600 * r.time_h[i])
                self.assert_same_point(at["lat2"], at["lon2"], r.lat1[i], r.lon1[i], msg=str((radius, i)))

    def test_a_point_along_the_line_extended_is_as_far_as_the_sphere_is_large(self):
        # 300.5 quarters of the equator: 2.4e9 m on the first tab's sphere, past the routes' limit of 1e9 m;
        # 4.7e8 m on a sphere of 1000 km.
        far = brenvik.midpoint(0, 0, 0, 90, fraction=300.5, method="sphere")
        self.assertEqual(far.status, brenvik.INVALID_INPUT)
        self.assertEqual(far.reason, brenvik.REASONS["too_far_along"])
        small = brenvik.midpoint(0, 0, 0, 90, fraction=300.5, method="sphere", sphere_radius=1e6)
        self.assertEqual(small.status, brenvik.OK)
        self.assert_same_point(small.lat, small.lon, 0.0, 45.0)
        self.assertAlmostEqual(small.bearing, 90.0, places=9)

    def test_a_radius_beside_the_ellipsoid_is_refused_in_the_cores_words(self):
        for name, call in self.NAVIGATION:
            for method in ("exact", "rhumb"):
                if method == "rhumb" and name in ("cross_track", "vertex"):
                    continue
                with self.subTest((name, method)):
                    with self.assertRaises(ValueError) as caught:
                        call(method=method, sphere_radius=7e6)
                    self.assertEqual(str(caught.exception), name + ": sphere_radius: the exact and rhumb methods "
                                     "are on the ellipsoid and take no sphere radius; the radius is for sphere")
            with self.subTest((name, "sphere")):
                self.assertIn(int(np.asarray(call(method="sphere", sphere_radius=7e6).status).flat[0]),
                              (brenvik.OK, brenvik.WARNING))

    def test_spheres_too_small_for_the_leeways_or_too_large_are_refused(self):
        # On a sphere of 1 m the segments (0, 0)-(10, 10) and (0, 10)-(10, 0) crossed at (0, 0), "ok".
        for name, call in self.NAVIGATION:
            for radius in (1.0, 999999.0, 1.0001e8, 1e308):
                with self.subTest((name, radius)):
                    with self.assertRaises(ValueError) as caught:
                        call(method="sphere", sphere_radius=radius)
                    self.assertEqual(str(caught.exception),
                                     name + ": sphere_radius: the navigation answers take a sphere of 1000 km to 100000 km")
            for radius in (1e6, 1e8):
                self.assertIn(int(np.asarray(call(method="sphere", sphere_radius=radius).status).flat[0]),
                              (brenvik.OK, brenvik.WARNING), (name, radius))

    def test_an_area_that_is_no_number_is_no_answer(self):
        # GeographicLib's area overflows on an ellipsoid of 1e200 m, raising no fault: it was NaN, "ok". Such an
        # ellipsoid is now refused before any area is sought (the core's own test holds the NaN to no answer).
        with self.assertRaises(ValueError) as caught:
            brenvik.area([1, 1, 1], [0, 0, 1], [0, 1, 0], ellipsoid=(1e200, 0.0))
        self.assertEqual(str(caught.exception), "area: ellipsoid: " + self.ELLIPSOID_RANGE)

    ELLIPSOID_RANGE = ("the navigation answers take an ellipsoid of 1000 km to 100000 km (semi-major axis) and a "
                       "flattening of 0 to 1/50")

    def test_ellipsoids_the_answers_do_not_hold_for_are_refused(self):
        # On a = 1000 m cross_track(0, 0, 0, 10, 1, 5) put the closest point at (0, 0), 553 km along an earth 6.3 km
        # round; on a = 1e9 m it gave a cross-track of -8.0e7 m; both "ok". A flattening of 0.1 put feet 3.6 mm off
        # their geodesics.
        for name, call in self.NAVIGATION:
            for method in ("exact", "rhumb"):
                if method == "rhumb" and name in ("cross_track", "vertex"):
                    continue
                for ellipsoid in ((1000.0, 0.0033), (1e9, 0.0033), (999999.0, 0.0), (6378137.0, 0.1),
                                  "6378137,1/49"):
                    with self.subTest((name, method, ellipsoid)):
                        with self.assertRaises(ValueError) as caught:
                            call(method=method, ellipsoid=ellipsoid)
                        self.assertEqual(str(caught.exception), name + ": ellipsoid: " + self.ELLIPSOID_RANGE)
                # Taken (rhumb meridians meet only at a pole: no answer).
                for ellipsoid in ((1e6, 0.0), (1e8, 1 / 50), "1e8,1/50", "wgs84", "clarke1866"):
                    with self.subTest((name, method, ellipsoid)):
                        self.assertIn(int(np.asarray(call(method=method, ellipsoid=ellipsoid).status).flat[0]),
                                      (brenvik.OK, brenvik.WARNING, brenvik.NO_ANSWER))
        # The first tab's answers are no navigation answers: they take any ellipsoid.
        for ellipsoid in ((1000.0, 0.0033), (1e9, 0.0033), (6378137.0, 0.3)):
            self.assertEqual(int(brenvik.inverse(0, 0, 1, 1, ellipsoid=ellipsoid).status), brenvik.OK)
            self.assertEqual(int(brenvik.direct(0, 0, 45, 1000, ellipsoid=ellipsoid).status), brenvik.OK)
            self.assertTrue(np.isfinite(brenvik.Geod(a=ellipsoid[0], f=ellipsoid[1]).inv(0, 0, 1, 1)[2]))
        # On the smallest taken, the closest point of that cross-track is where it should be: near (0, 5).
        small = brenvik.cross_track(0, 0, 0, 10, 1, 5, ellipsoid=(1e6, 0.0033))
        self.assertEqual(int(small.status), brenvik.OK)
        self.assertAlmostEqual(float(small.closest_lon), 5.0, delta=0.1)

    def test_a_radius_that_is_no_length_is_refused_after_the_functions_name(self):
        # "sphere_radius must be a number of metres above 0" named no function, where every other refusal of a
        # figure does.
        for name, call in self.NAVIGATION:
            for radius in (float("nan"), float("inf"), -1.0, 0.0):
                with self.subTest((name, radius)):
                    with self.assertRaises(ValueError) as caught:
                        call(method="sphere", sphere_radius=radius)
                    self.assertEqual(str(caught.exception),
                                     name + ": sphere_radius: " + repr(radius) + " is not a number of metres above 0")
        for name, call in (("inverse", lambda r: brenvik.inverse(0, 0, 1, 1, method="sphere", sphere_radius=r)),
                           ("direct", lambda r: brenvik.direct(0, 0, 45, 1, method="rhumb", sphere_radius=r))):
            with self.assertRaises(ValueError) as caught:
                call(float("nan"))
            self.assertEqual(str(caught.exception), name + ": sphere_radius: nan is not a number of metres above 0")

    def test_brenvik_cli_takes_the_same_radius(self):
        cli = os.environ["BRENVIK_CLI"]
        rows = (("vertex", ["10", "0", "20", "30"], 6, lambda: brenvik.vertex(10, 0, 20, 30, **k).along),
                ("intersect", ["10", "0", "45", "0", "20", "315"], 8,
                 lambda: brenvik.intersect(10, 0, 45, 0, 20, 315, **k).distance1),
                ("cpa", ["0", "0", "45", "10", "1", "1", "200", "10"], 9,
                 lambda: brenvik.closest_approach(0, 0, 45, 10, 1, 1, 200, 10, **k).distance),
                ("cross-track", ["0", "0", "0", "10", "1", "5"], 6,
                 lambda: brenvik.cross_track(0, 0, 0, 10, 1, 5, **k).cross_track),
                ("midpoint", ["0", "0", "0", "90"], 5, lambda: brenvik.midpoint(0, 0, 0, 90, **k).lon))
        k = {"method": "sphere", "sphere_radius": 1e6}
        for command, values, column, ours in rows:
            with self.subTest(command):
                run = subprocess.run([cli, command, "--quiet", "--precision", "9", "--method", "sphere",
                                      "--sphere-radius", "1000000", *values], capture_output=True, text=True)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertAlmostEqual(float(run.stdout.split(",")[column]), ours(), delta=abs(ours()) * 1e-15 + 1e-9)
        area = subprocess.run([cli, "area", "--quiet", "--precision", "9", "--method", "sphere", "--sphere-radius",
                               "1000000"], input="1,0,0\n1,0,1\n1,1,0\n", capture_output=True, text=True)
        ours = brenvik.area([1, 1, 1], [0, 0, 1], [0, 1, 0], **k)
        self.assertAlmostEqual(float(area.stdout.split(",")[1]), ours.area[0], delta=ours.area[0] * 1e-15)
        refused = subprocess.run([cli, "vertex", "--sphere-radius", "1000000", "10", "0", "20", "30"],
                                 capture_output=True, text=True)
        self.assertEqual(refused.returncode, 2)
        self.assertIn("--sphere-radius: the exact and rhumb methods are on the ellipsoid", refused.stderr)
        small = subprocess.run([cli, "vertex", "--method", "sphere", "--sphere-radius", "1000", "10", "0", "20", "30"],
                               capture_output=True, text=True)
        self.assertEqual(small.returncode, 2)
        self.assertIn("--sphere-radius: the navigation answers take a sphere of 1000 km to 100000 km", small.stderr)


class PyprojGeod(unittest.TestCase):
    def test_the_same_answers_as_pyproj_on_the_same_ellipsoid(self):
        from pyproj import Geod

        rng = np.random.default_rng(31)
        n = 2000
        lon1, lat1, lon2, lat2 = (rng.uniform(-180, 180, n), rng.uniform(-89, 89, n), rng.uniform(-180, 180, n),
                                  rng.uniform(-89, 89, n))
        for ellps in ("WGS84", "clrk66", "GRS80", "intl", "bessel", "airy"):
            theirs, ours = Geod(ellps=ellps), brenvik.Geod(ellps=ellps)
            self.assertAlmostEqual(theirs.a, ours.a)
            self.assertAlmostEqual(theirs.f, ours.f, places=15)
            for got, want in zip(ours.inv(lon1, lat1, lon2, lat2), theirs.inv(lon1, lat1, lon2, lat2)):
                np.testing.assert_allclose(got, want, atol=1e-6, err_msg=ellps)
            az, dist = rng.uniform(-180, 180, n), rng.uniform(-2e7, 2e7, n)
            got, want = ours.fwd(lon1, lat1, az, dist), theirs.fwd(lon1, lat1, az, dist)
            np.testing.assert_allclose((got[0] - want[0] + 180) % 360 - 180, 0, atol=1e-9)
            np.testing.assert_allclose(got[1], want[1], atol=1e-9)
            np.testing.assert_allclose((got[2] - want[2] + 180) % 360 - 180, 0, atol=1e-8)
        g, p = brenvik.Geod(ellps="WGS84"), Geod(ellps="WGS84")
        self.assertIsInstance(g.inv(0.0, 0.0, 1.0, 1.0)[2], float)
        self.assertIsInstance(g.fwd([0.0], [0.0], [0.0], [1.0])[0], list)
        np.testing.assert_allclose(g.npts(-71, 42, 139, 35, 10), p.npts(-71, 42, 139, 35, 10), atol=1e-9)
        for kwargs in ({"npts": 7}, {"del_s": 100000.0}, {"npts": 5, "initial_idx": 0, "terminus_idx": 0},
                       {"del_s": 333333.0, "initial_idx": 0, "terminus_idx": 0}):
            mine, theirs = g.inv_intermediate(-71, 42, 139, 35, **kwargs), p.inv_intermediate(-71, 42, 139, 35,
                                                                                              **kwargs)
            self.assertEqual(mine.npts, theirs.npts, kwargs)
            self.assertAlmostEqual(mine.del_s, theirs.del_s, places=6)
            np.testing.assert_allclose(mine.lons, theirs.lons, atol=1e-9)
            np.testing.assert_allclose(mine.lats, theirs.lats, atol=1e-9)
        mine, theirs = g.fwd_intermediate(10, 20, 33, 6, 250000.0), p.fwd_intermediate(10, 20, 33, 6, 250000.0)
        self.assertAlmostEqual(mine.dist, theirs.dist, places=6)
        np.testing.assert_allclose(mine.lats, theirs.lats, atol=1e-9)
        lons, lats = [-74, -102, -102, -131, -163, 163, 172, 140, 113], [-72.9, -71.9, -74.9, -74.3, -77.5, -77.4,
                                                                         -71.7, -65.9, -65.7]
        self.assertAlmostEqual(g.line_length(lons, lats), p.line_length(lons, lats), delta=1e-6)
        for ring in ((lons, lats), (lons[::-1], lats[::-1])):
            area, perimeter = g.polygon_area_perimeter(*ring)
            want_area, want_perimeter = p.polygon_area_perimeter(*ring)
            self.assertAlmostEqual(area, want_area, delta=1e-3)
            self.assertAlmostEqual(perimeter, want_perimeter, delta=1e-6)

    def test_longitude_first_paris_to_berlin(self):
        paris, berlin = (2.3522, 48.8566), (13.4050, 52.5200)
        _, _, dist = brenvik.Geod(ellps="WGS84").inv(*paris, *berlin)
        self.assertAlmostEqual(dist / 1000, 877.5, delta=3)

    def test_rhumb_lines_and_vincenty_that_pyproj_has_not_got(self):
        g = brenvik.Geod(ellps="WGS84")
        az12, az21, dist = g.rhumb_inv(-71, 42, 139, 35)
        self.assertAlmostEqual((az21 - az12) % 360, 180, places=9)
        lon2, lat2, _ = g.rhumb_fwd(-71, 42, az12, dist)
        self.assertAlmostEqual(lat2, 35, places=8)
        self.assertAlmostEqual((lon2 - 139 + 180) % 360 - 180, 0, places=8)
        points = g.rhumb_npts(-71, 42, 139, 35, 4)
        azimuths = [g.rhumb_inv(-71, 42, lon, lat)[0] for lon, lat in points]
        np.testing.assert_allclose(azimuths, az12, atol=1e-8)
        legacy = brenvik.Geod(ellps="WGS84", vincenty=True)
        self.assertAlmostEqual(legacy.inv(-71, 42, 139, 35)[2], g.inv(-71, 42, 139, 35)[2], delta=1e-3)
        self.assertTrue(math.isnan(legacy.inv(0, 0, 179.9, 0.5)[2]))


if __name__ == "__main__":
    sys.exit(unittest.main())


def _cli_has_passage():
    cli = os.environ.get("BRENVIK_CLI")
    if not cli:
        return False
    return subprocess.run([cli, "passage", "--help"], capture_output=True).returncode == 0


def _rhumb_solve(rows):
    """RhumbSolve's inverse (distance, azimuth) of each (lat1, lon1, lat2, lon2) on the program's ellipsoid."""
    text = "".join(f"{a!r} {b!r} {c!r} {d!r}\n" for a, b, c, d in rows)
    out = subprocess.run(["RhumbSolve", "-i", "-e", repr(A), repr((A - B) / A), "-p", "9"], input=text,
                         capture_output=True, text=True, check=True).stdout.split("\n")
    return [tuple(float(x) for x in line.split()) for line in out if line.strip()]


class Passage(unittest.TestCase):
    def test_legs_equal_the_exact_references_poles_antimeridian_and_antipodes(self):
        rng = np.random.default_rng(26)
        lat = np.concatenate([rng.uniform(-89.9, 89.9, 60), [90.0, -90.0, 10.0, -10.0, 0.0, 0.0, 45.0]])
        lon = np.concatenate([rng.uniform(-180, 180, 60), [0.0, 33.0, 179.9, -179.9, 20.0, -160.0, 179.999999]])
        geodesic = reference()
        legs = brenvik.passage(lat, lon, frame=False)
        self.assertEqual(len(legs["distance"]), len(lat) - 1)
        self.assertEqual(list(legs)[:13], ["course", "part", "from", "to", "lat1", "lon1", "lat2", "lon2", "track",
                                          "distance", "initial_course", "final_course", "hours"])
        for i in range(len(lat) - 1):
            g = geodesic.Inverse(lat[i], lon[i], lat[i + 1], lon[i + 1])
            self.assertAlmostEqual(legs["distance"][i], g["s12"], delta=1e-6, msg=i)
            self.assertEqual(legs["from"][i], f"WP{i:03d}")
            self.assertIn(legs["status"][i], (brenvik.OK, brenvik.WARNING), i)
        # 0,20 to 0,-160 are antipodal: answered, with the core's warning.
        antipodal = int(np.flatnonzero((lat[:-1] == 0) & (lon[:-1] == 20))[0])
        self.assertEqual(legs["status"][antipodal], brenvik.WARNING)
        self.assertIn("not unique", legs["reason"][antipodal])
        self.assertTrue(np.isfinite(legs["distance"]).all())
        self.assertTrue(((legs["lon1"] >= -180) & (legs["lon1"] < 180)).all())
        self.assertAlmostEqual(legs.totals["distance"], legs["distance"].sum(), delta=1e-6)
        # Rhumb lines against RhumbSolve (a pole's rhumb line left out: its longitude means nothing there).
        keep = np.abs(lat) < 90
        rl, rn = lat[keep], lon[keep]
        rhumb = brenvik.passage(rl, rn, method="rhumb", frame=False)
        solved = _rhumb_solve(zip(rl[:-1], rn[:-1], rl[1:], rn[1:]))
        for i, (azimuth, s12, *_) in enumerate(solved):
            self.assertAlmostEqual(rhumb["distance"][i], s12, delta=1e-6, msg=i)
            self.assertEqual(rhumb["track"][i], "rhumb line")
            if s12 > 0:
                self.assertAlmostEqual(rhumb["initial_course"][i], azimuth % 360, delta=1e-7, msg=i)

    def test_a_bad_waypoint_fails_its_legs_and_bad_options_raise_one_line(self):
        legs = brenvik.passage([10, 95, 20, float("nan"), 30, 30], [0, 0, 0, 0, 5, 5], names=["A", "B", None, "", "E", "F"],
                               frame=False)
        self.assertEqual(legs["status"].tolist(), [brenvik.LATITUDE_BEYOND_90, brenvik.LATITUDE_BEYOND_90,
                                                   brenvik.INVALID_INPUT, brenvik.INVALID_INPUT, brenvik.WARNING])
        self.assertEqual(legs["from"].tolist(), ["A", "B", "WP002", "WP003", "E"])
        self.assertTrue(np.isnan(legs["distance"][:4]).all())
        self.assertEqual(legs["distance"][4], 0.0)
        self.assertTrue(np.isnan(legs["initial_course"][4]))
        self.assertIn("90°", legs["reason"][0])
        for kwargs, error in [(dict(method="great"), ValueError), (dict(unit="ft"), ValueError),
                              (dict(limit_lat=0), ValueError), (dict(limit_lat=95), ValueError),
                              (dict(split_longitude=0), ValueError), (dict(split_distance=-1), ValueError),
                              (dict(split_longitude=10, split_distance=100), ValueError),
                              (dict(speed=0), ValueError), (dict(speed=1e-300), ValueError),
                              (dict(speed=10, speed_unit="knots"), ValueError),
                              (dict(speed=10, depart="yesterday"), ValueError), (dict(depart="2026-12-26T08:00Z"),
                                                                                 ValueError),
                              (dict(speed="10"), TypeError), (dict(speed=10, depart=5), TypeError),
                              (dict(names="AB"), TypeError)]:
            with self.subTest(kwargs=kwargs), self.assertRaises(error) as caught:
                brenvik.passage([0, 1], [0, 1], frame=False, **kwargs)
            self.assertNotIn("\n", str(caught.exception))
        with self.assertRaises(ValueError):
            brenvik.passage([0, 1, 2], [0, 1], frame=False)

    def test_fewer_than_two_waypoints_warn_with_the_cli_text_and_give_empty_legs(self):
        # One waypoint was silent: an empty answer and no word of why.
        for lat, lon in [([10.0], [20.0]), ([], [])]:
            for frame in (False, True):
                with self.subTest(n=len(lat), frame=frame):
                    if frame:
                        try:
                            import pandas  # noqa: F401
                        except ImportError:
                            continue
                    with self.assertWarns(UserWarning) as caught:
                        legs = brenvik.passage(lat, lon, frame=frame)
                    self.assertIn("a passage needs two waypoints", str(caught.warning))
                    self.assertEqual(len(legs["distance"]), 0)
                    self.assertIn("reason", list(legs.keys()))
                    totals = legs.attrs["totals"] if frame else legs.totals
                    self.assertEqual(totals["legs"], 0)
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            brenvik.passage([10.0, 11.0], [20.0, 20.0], frame=False)  # two are a passage, unwarned

    def test_passage_has_no_eta_after_a_failed_leg(self):
        # C to D was given an eta as if the boat had started at C.
        legs = brenvik.passage([50, 95, 40, 40.5], [-5, -20, -70, -73.8], speed=10, depart="2026-12-26T08:00:00Z",
                               frame=False)
        self.assertEqual(legs["status"][2], brenvik.OK)
        self.assertTrue(np.isfinite(legs["hours"][2]))
        self.assertTrue(np.isnat(legs["eta"]).all())

    def test_passage_says_why_an_eta_past_the_year_9999_is_nat(self):
        legs = brenvik.passage([0, 0], [0, 20], speed=2e-6, depart="2026-12-26T08:00:00Z", frame=False)
        self.assertTrue(np.isnat(legs["eta"][0]))
        self.assertEqual(legs["status"][0], brenvik.WARNING)
        self.assertIn("past the year 9999", legs["reason"][0])

    def test_limited_passage_planned_again_from_its_turning_points_gives_its_legs(self):
        # The turning points as a route file keeps them, nine decimals, read as
        # float64: a tangent point gave a great circle or a parallel of no length.
        for limit, lat, lon in [(60, [60, 55.051968041], [154.394238935, -32.345956214]),
                                (50.5, [26.360128362, 50.5], [-84.749937347, -172.66475454])]:
            with self.subTest(limit=limit):
                legs = brenvik.passage(lat, lon, limit_lat=limit, frame=False)
                lat2 = np.round(np.append(legs["lat1"], legs["lat2"][-1]), 9)
                lon2 = np.round(np.append(legs["lon1"], legs["lon2"][-1]), 9)
                again = brenvik.passage(lat2, lon2, limit_lat=limit, frame=False)
                self.assertEqual(again["track"].tolist(), legs["track"].tolist())
                np.testing.assert_allclose(again["distance"], legs["distance"], atol=1e-3)

    def test_composite_sailing_stays_within_the_limit_tangent_to_it(self):
        geodesic = reference()
        for limit, lat, lon in [(50.5, [49.9, 46.5], [-5.2, -53.0]), (-55.0, [-33.9, -41.3], [18.4, 174.8]),
                                (48.5, [47.6, 35.7], [-122.3, 139.7])]:
            with self.subTest(limit=limit):
                plain = brenvik.passage(lat, lon, frame=False)
                legs = brenvik.passage(lat, lon, limit_lat=limit, frame=False)
                self.assertEqual(legs["track"].tolist(), ["great circle", "parallel", "great circle"])
                self.assertTrue((legs["status"] == brenvik.OK).all())
                np.testing.assert_allclose(legs["lat2"][:-1], legs["lat1"][1:], atol=0)
                self.assertAlmostEqual(legs["lat1"][1], limit, delta=1e-9)
                self.assertAlmostEqual(legs["lat2"][1], limit, delta=1e-9)
                # Tangent: the great circles run due east or west where they meet the parallel.
                self.assertAlmostEqual(math.sin(math.radians(legs["final_course"][0])) ** 2, 1, delta=1e-9)
                self.assertAlmostEqual(math.sin(math.radians(legs["initial_course"][2])) ** 2, 1, delta=1e-9)
                for i in (0, 2):
                    line = geodesic.InverseLine(legs["lat1"][i], legs["lon1"][i], legs["lat2"][i], legs["lon2"][i])
                    self.assertAlmostEqual(line.s13, legs["distance"][i], delta=1e-6)
                    for k in range(101):
                        p = line.Position(line.s13 * k / 100)
                        self.assertLessEqual(abs(p["lat2"]), abs(limit) + 1e-9)
                self.assertGreater(legs.totals["distance"], plain.totals["distance"])
                self.assertAlmostEqual(legs.totals["great_circle"], plain.totals["distance"], delta=1e-6)
        beyond = brenvik.passage([49.9, 52.0, 46.5], [-5.2, -20.0, -53.0], limit_lat=50.5, frame=False)
        self.assertEqual(beyond["status"].tolist(), [brenvik.NO_ANSWER, brenvik.NO_ANSWER])
        self.assertIn("limit", beyond["reason"][0])

    def test_the_split_speed_and_times_of_arrival(self):
        import datetime

        geodesic = reference()
        lat, lon = [49.9, 40.5], [-5.2, -73.9]
        whole = geodesic.Inverse(lat[0], lon[0], lat[1], lon[1])["s12"]
        legs = brenvik.passage(lat, lon, split_longitude=10, unit="km", frame=False)
        self.assertEqual(set(legs["track"]), {"rhumb line"})
        inner = legs["lon2"][:-1]
        np.testing.assert_allclose(inner, np.round(inner / 10) * 10, atol=1e-9)
        self.assertEqual(len(legs["lon2"]), 8)  # -10, -20, ..., -70, then the end
        for k in range(len(inner)):  # every point on the great circle
            s1 = geodesic.Inverse(lat[0], lon[0], legs["lat2"][k], legs["lon2"][k])["s12"]
            s2 = geodesic.Inverse(legs["lat2"][k], legs["lon2"][k], lat[1], lon[1])["s12"]
            self.assertAlmostEqual(s1 + s2, whole, delta=1e-6)
        self.assertEqual(legs["to"][0], "WP000.1")
        self.assertGreater(legs.totals["distance"] * 1000, whole)
        by_distance = brenvik.passage(lat, lon, split_distance=500, unit="km", frame=False)
        self.assertEqual(len(by_distance["distance"]), math.ceil(whole / 500e3))
        for k in range(len(by_distance["distance"]) - 1):
            s = geodesic.Inverse(lat[0], lon[0], by_distance["lat2"][k], by_distance["lon2"][k])["s12"]
            self.assertAlmostEqual(s, 500e3 * (k + 1), delta=1e-6)

        departs = ["2026-12-26T08:00:00Z", "2026-12-26T09:00:00+01:00", datetime.datetime(2026, 12, 26, 8),
                   datetime.datetime(2026, 12, 26, 3, tzinfo=datetime.timezone(datetime.timedelta(hours=-5))),
                   np.datetime64("2026-12-26T08:00:00")]
        etas = []
        for depart in departs:
            timed = brenvik.passage(lat, lon, split_longitude=10, speed=20, speed_unit="kmh", depart=depart,
                                    unit="km", frame=False)
            etas.append(timed["eta"])
        for eta in etas[1:]:
            np.testing.assert_array_equal(eta, etas[0])
        np.testing.assert_allclose(timed["hours"], timed["distance"] / 20, rtol=1e-15)
        start = np.datetime64("2026-12-26T08:00:00")
        arrival = (np.cumsum(timed["hours"]) * 3600).round().astype("timedelta64[s]")
        np.testing.assert_array_equal(timed["eta"], start + arrival)
        self.assertEqual(timed["eta"].dtype, np.dtype("datetime64[s]"))
        knots = brenvik.passage(lat, lon, speed=10, unit="nm", frame=False)
        self.assertAlmostEqual(knots["hours"][0], knots["distance"][0] / 10, delta=1e-12)
        self.assertTrue(np.isnat(knots["eta"]).all())

    def test_regression_a_course_due_north_narrowed_to_360(self):
        # Over the pole by the meridian: the long double course a hair below 360 rounded up to 360.0 in float64.
        legs = brenvik.passage([40.5, -10.0], [-73.9, 106.1], split_distance=300, unit="km", frame=False)
        for column in ("initial_course", "final_course"):
            self.assertTrue(((legs[column] >= 0) & (legs[column] < 360)).all(), column)
        for column in ("lon1", "lon2"):
            self.assertTrue(((legs[column] >= -180) & (legs[column] < 180)).all(), column)

    def test_a_data_frame_with_pandas_and_the_functions_pickle(self):
        import pandas as pd

        frame = brenvik.passage([49.9, 46.5, 40.5], [-5.2, -53.0, -73.9], names=["Lizard", "Race", "Ambrose"],
                                limit_lat=50.5, speed=12, depart="2026-12-26T08:00Z", unit="nm")
        self.assertIsInstance(frame, pd.DataFrame)
        self.assertEqual(frame["from"].iloc[0], "Lizard")
        self.assertEqual(frame["to"].iloc[-1], "Ambrose")
        self.assertEqual(str(frame["eta"].dtype), "datetime64[ns, UTC]")
        self.assertEqual(frame["eta"].iloc[-1], pd.Timestamp("2026-12-26T08:00Z") +
                         pd.Timedelta(seconds=round(frame["hours"].sum() * 3600)))
        self.assertAlmostEqual(frame.attrs["totals"]["distance"], frame["distance"].sum(), delta=1e-9)
        dict_legs = brenvik.passage([49.9, 46.5], [-5.2, -53.0], frame=False)
        back = pickle.loads(pickle.dumps(dict_legs))
        self.assertEqual(back.totals, dict_legs.totals)
        for f in (brenvik.passage, brenvik.read_gpx):
            self.assertIs(pickle.loads(pickle.dumps(f)), f)
        far = dict(speed=10, depart="3000-01-01T00:00Z")
        self.assertEqual(brenvik.passage([0, 50], [0, 50], frame=False, **far)["eta"][0].astype(object).year, 3000)
        try:
            self.assertEqual(brenvik.passage([0, 50], [0, 50], **far)["eta"].iloc[0].year, 3000)
        except ValueError as e:  # a pandas of nanoseconds alone
            self.assertIn("frame=False", str(e))
        series = pd.Series([49.9, 46.5], index=[5, 6])
        self.assertEqual(len(brenvik.passage(series, pd.Series([-5.2, -53.0]))), 1)

    def test_read_gpx_of_routes_waypoints_and_tracks_written_by_gpsbabel(self):
        points = [("Lizard", 49.95, -5.2), ("Race", 46.65, -53.07), ("Ambrose", 40.4583, -73.83)]
        with tempfile.TemporaryDirectory() as folder:
            csv = os.path.join(folder, "points.csv")
            with open(csv, "w", encoding="utf-8") as f:
                f.write("name,lat,lon\n" + "".join(f"{n},{a},{b}\n" for n, a, b in points))
            for kind, transform in [("wpt", []), ("rte", ["-x", "transform,rte=wpt,del"]),
                                    ("trk", ["-x", "transform,trk=wpt,del"])]:
                with self.subTest(kind=kind):
                    gpx = os.path.join(folder, kind + ".gpx")
                    subprocess.run(["gpsbabel", "-i", "unicsv", "-f", csv, *transform, "-o", "gpx,gpxver=1.1",
                                    "-F", gpx], check=True, capture_output=True)
                    with open(gpx, encoding="utf-8") as f:
                        self.assertIn(f"<{kind}", f.read())
                    read = brenvik.read_gpx(gpx)
                    np.testing.assert_allclose(read.lat, [p[1] for p in points], atol=1e-9)
                    np.testing.assert_allclose(read.lon, [p[2] for p in points], atol=1e-9)
                    if kind != "trk":  # gpsbabel names no track point
                        self.assertEqual(read.name.tolist(), [p[0] for p in points])
            both = os.path.join(folder, "both.gpx")  # a route comes before the waypoints
            with open(both, "w", encoding="utf-8") as f:
                f.write('<?xml version="1.0"?><gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1">'
                        '<wpt lat="1" lon="2"><name>W</name></wpt>'
                        '<rte><rtept lat="3" lon="4"/><rtept lat="5" lon="6"><name>R</name></rtept></rte></gpx>')
            read = brenvik.read_gpx(both)
            self.assertEqual((read.name.tolist(), read.lat.tolist(), read.lon.tolist()),
                             (["", "R"], [3.0, 5.0], [4.0, 6.0]))
            bad = os.path.join(folder, "bad.gpx")
            with open(bad, "w", encoding="utf-8") as f:
                f.write('<?xml version="1.0"?><!DOCTYPE gpx [<!ENTITY x "y">]><gpx version="1.1"></gpx>')
            with self.assertRaises(ValueError) as caught:
                brenvik.read_gpx(bad)
            self.assertNotIn("\n", str(caught.exception))
            with self.assertRaises(FileNotFoundError):
                brenvik.read_gpx(os.path.join(folder, "missing.gpx"))

    def test_the_same_legs_and_route_as_brenvik_cli(self):
        if not _cli_has_passage():
            self.skipTest("this brenvik-cli has no passage subcommand")
        import csv
        import io

        lat, lon = [49.9, 46.5, 46.5, 40.5, -10.0], [-5.2, -53.0, -53.0, -73.9, 106.1]
        names = ["Lizard", "", "Race", "Ambrose", "Far"]
        with tempfile.TemporaryDirectory() as folder:
            points = os.path.join(folder, "points.csv")
            with open(points, "w", encoding="utf-8") as f:
                f.write("name,lat,lon\n" + "".join(f"{n},{a!r},{b!r}\n" for n, a, b in zip(names, lat, lon)))
            for options, kwargs in [([], {}), (["--method", "rhumb"], dict(method="rhumb")),
                                    (["--method", "sphere", "--unit", "nm"], dict(method="sphere", unit="nm")),
                                    (["--limit-lat", "50.5", "--split-longitude", "10", "--speed", "12",
                                      "--depart", "2026-12-26T08:00:00Z"],
                                     dict(limit_lat=50.5, split_longitude=10, speed=12, depart="2026-12-26T08:00:00Z")),
                                    (["--split-distance", "300", "--unit", "km", "--speed", "25", "--speed-unit", "kmh"],
                                     dict(split_distance=300, unit="km", speed=25, speed_unit="kmh"))]:
                with self.subTest(options=options):
                    run = subprocess.run([os.environ["BRENVIK_CLI"], "passage", "--input", points, "--header",
                                          "--precision", "9", *options], capture_output=True, text=True, check=True)
                    rows = list(csv.DictReader(io.StringIO(run.stdout)))
                    legs = brenvik.passage(lat, lon, names=names, frame=False, **kwargs)
                    self.assertEqual(len(rows), len(legs["distance"]))
                    unit = kwargs.get("unit", "m")
                    for i, row in enumerate(rows):
                        for column in ("from", "to", "track"):
                            self.assertEqual(row[column], legs[column][i] or "", (i, column))
                        self.assertEqual(row["status"], legs["reason"][i], i)
                        for column in ("lat1", "lon1", "lat2", "lon2", "initial_course", "final_course"):
                            if np.isfinite(legs[column][i]):
                                self.assertAlmostEqual(float(row[column + "_deg"]), legs[column][i], delta=1e-9)
                        self.assertAlmostEqual(float(row["distance_" + unit]), legs["distance"][i], delta=1e-6)
                        if "hours" in row:
                            self.assertAlmostEqual(float(row["hours"]), legs["hours"][i], delta=1e-9)
                        if "eta" in row:
                            self.assertEqual(row["eta"], str(legs["eta"][i]) + "Z")
            route = os.path.join(folder, "route.gpx")
            with open(route, "w", encoding="utf-8") as f:
                subprocess.run([os.environ["BRENVIK_CLI"], "passage", "--input", points, "--header", "--limit-lat",
                                "50.5", "--format", "gpx"], stdout=f, stderr=subprocess.PIPE, check=True)
            read = brenvik.read_gpx(route)
            legs = brenvik.passage(lat, lon, names=names, limit_lat=50.5, frame=False)
            self.assertEqual(read.name.tolist(), [legs["from"][0]] + legs["to"].tolist())
            np.testing.assert_allclose(read.lat, np.concatenate([legs["lat1"][:1], legs["lat2"]]), atol=1e-9)
