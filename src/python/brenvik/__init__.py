"""brenvik: distances, bearings and end points on the earth's surface, on numpy arrays.

Every function takes the LATITUDE FIRST, then the longitude (pyproj's
Geod.inv takes the longitude first: ``brenvik.Geod`` keeps pyproj's names and
order). Angles are decimal degrees, north and east positive. Arguments
broadcast as numpy broadcasts them; results are float64 arrays with a status
per element (``brenvik.STATUS`` names the codes, ``brenvik.reason`` gives
them as text, and a result's ``reason`` why each element has its status,
in the core's words); an element that fails has NaN in its other outputs. A pandas
Series in gives Series out, with its index; scalars in give Python floats.

The functions are plain Python functions over the compiled ``brenvik._brenvik``:
they pickle (``client.submit(brenvik.inverse, ...)``, ``dask.delayed``), and
``inspect.signature`` and ``help`` show their arguments.
"""
from __future__ import annotations

import math
import os
import sys
from collections import namedtuple
from typing import Any, Optional, Sequence, Tuple, Union

import numpy as np

from . import _brenvik

__all__ = [
    "inverse", "direct", "parse", "format_dms", "midpoint", "cross_track", "intersect", "vertex", "area",
    "closest_approach", "intersect_segments", "reason", "REASON_TEXTS", "Geod", "GeodIntermediateReturn", "STATUS", "OK", "NO_CONVERGENCE", "INVALID_INPUT",
    "FLOATING_POINT_FAULT", "LATITUDE_BEYOND_90", "NO_ANSWER", "WARNING", "METHODS", "UNITS", "ELLIPSOIDS",
    "InverseResult", "DirectResult", "ParseResult", "PointResult", "OffTrackResult", "CrossingResult",
    "VertexResult", "AreaResult", "ApproachResult", "passage", "read_gpx", "PassageLegs", "GpxWaypoints",
    "PASSAGE_METHODS",
]

__version__: str = _brenvik.__version__
STATUS: dict = dict(_brenvik.STATUS)
OK: int = _brenvik.OK
NO_CONVERGENCE: int = _brenvik.NO_CONVERGENCE
INVALID_INPUT: int = _brenvik.INVALID_INPUT
FLOATING_POINT_FAULT: int = _brenvik.FLOATING_POINT_FAULT
LATITUDE_BEYOND_90: int = _brenvik.LATITUDE_BEYOND_90
NO_ANSWER: int = _brenvik.NO_ANSWER
WARNING: int = _brenvik.WARNING
METHODS: Tuple[str, ...] = tuple(_brenvik.METHODS)
UNITS: Tuple[str, ...] = tuple(_brenvik.UNITS)
#: The named ellipsoids, name: (a in metres, flattening); "brenvik" is the
#: program's own (a = 6378137 m, b = 6356752.314 m), every function's default.
ELLIPSOIDS: dict = dict(_brenvik.ELLIPSOIDS)
#: The core's texts of every reason an element is not answered (one for
#: each outcome of the core that is no plain answer, by its word, and for
#: each of parse's refusals and doubts), and of every WARNING's note ("the
#: courses cross behind both starts").
REASONS: dict = dict(_brenvik.REASONS)
#: Every reason an element can be given (a result's ``reason``), each once:
#: "ok", the core's outcomes, the navigation answers' failures and notes,
#: and the field reader's refusals and doubts (parse's).
REASON_TEXTS: Tuple[str, ...] = tuple(_brenvik.REASON_TEXTS)
_REASON_TEXTS = np.asarray(REASON_TEXTS, dtype=object)
#: The ways passage sails each course: "exact", "rhumb", "sphere".
PASSAGE_METHODS: Tuple[str, ...] = tuple(_brenvik.PASSAGE_METHODS)

ArrayLike = Any
Ellipsoid = Union[None, str, Tuple[float, float]]


def _reason_of(result):
    """The texts of the reasons' codes that came with `result`."""
    try:
        codes = result.__dict__["_reason_codes"]
    except KeyError:
        raise AttributeError("reason comes with an answer of brenvik's functions") from None
    if isinstance(codes, (int, np.integer)):
        return REASON_TEXTS[codes]
    series = _series_of([codes])
    if series is not None:
        return sys.modules["pandas"].Series(_REASON_TEXTS[series.to_numpy()], index=series.index, name="reason")
    return _REASON_TEXTS[np.asarray(codes)]


def _result(name: str, fields: str, doc: str, reasons: bool = True):
    cls = namedtuple(name, fields)
    if reasons:
        # A subclass, whose instances hold the reasons' codes beside the fields
        # (and pickle with them): tuple unpacking sees the fields alone.
        cls = type(name, (cls,), {"reason": property(_reason_of, doc=(
            "Why each element has its status: \"ok\", or the core's reason (\"the courses do not cross\", "
            "\"a coordinate is not a number\", ...), of ``brenvik.REASON_TEXTS``; a str, or an object array "
            "of str of the fields' shape (a Series for Series)."))})
        cls.__qualname__ = name
    cls.__module__ = __name__
    cls.__doc__ = doc
    return cls


InverseResult = _result("InverseResult", "distance initial_bearing final_bearing back_azimuth status",
                        "inverse's answer: arrays of the arguments' broadcast shape "
                        "(reverse_bearing is back_azimuth's other name).")
InverseResult.reverse_bearing = property(lambda self: self.back_azimuth,
                                         doc="back_azimuth: from point 2 back to point 1 (its other name).")
DirectResult = _result("DirectResult", "lat lon final_bearing back_azimuth status",
                       "direct's answer: arrays of the arguments' broadcast shape (and steps + 1 more).")
ParseResult = _result("ParseResult", "degrees status", "parse's answer.")
PointResult = _result("PointResult", "lat lon bearing status", "midpoint's answer.")
OffTrackResult = _result("OffTrackResult", "cross_track along_track closest_lat closest_lon status",
                         "cross_track's answer.")
CrossingResult = _result("CrossingResult", "lat lon distance1 distance2 status", "intersect's answer.")
VertexResult = _result("VertexResult", "lat lon along status", "vertex's answer.")
AreaResult = _result("AreaResult", "id area perimeter vertices status", "area's answer: one element a ring.")
ApproachResult = _result("ApproachResult", "time_h distance lat1 lon1 lat2 lon2 bearing status",
                         "closest_approach's answer.")


def _series_of(args):
    """The first pandas Series among args, if pandas is in use."""
    pandas = sys.modules.get("pandas")
    if pandas is None:
        return None
    for a in args:
        if isinstance(a, pandas.Series):
            return a
    return None


def _is_scalar(value):
    """Whether `value` is one number, told without converting a sequence (a
    list of a million texts) into an array."""
    if isinstance(value, np.ndarray):
        return value.ndim == 0
    return value is None or isinstance(value, (int, float, complex, str, bytes, np.generic))


def _shaped(kind, parts, args):
    """The compiled answer `parts` (the fields, and the reasons' codes after
    them where `kind` has reasons) as `kind`: Series with the index of the
    first Series among `args`, Python numbers when every arg is a scalar."""
    names = kind._fields + (("reason",) if len(parts) > len(kind._fields) else ())
    series = _series_of(args)
    if series is not None:
        pandas = sys.modules["pandas"]
        parts = [pandas.Series(p, index=series.index, name=f) if np.ndim(p) == 1 and len(p) == len(series) else p
                 for p, f in zip(parts, names)]
    elif all(_is_scalar(a) for a in args):
        parts = [p.item() if isinstance(p, np.ndarray) and p.ndim == 0 else p for p in parts]
    return _with_reasons(kind, parts)


def _with_reasons(kind, parts):
    result = kind(*parts[:len(kind._fields)])
    if len(parts) > len(kind._fields):
        result.__dict__["_reason_codes"] = parts[len(kind._fields)]
    return result


def reason(status: ArrayLike) -> Any:
    """reason(status) -> str or numpy array of str

    The name of each status code (``brenvik.STATUS``): "ok", "no convergence",
    "invalid input", "floating-point fault", "latitude beyond 90°", "no answer"
    or "warning"; a str for one code, an array of str for an array (a Series
    for a Series). Why an element has its status is the result's own
    ``reason``:

    >>> r = brenvik.direct(80, 0, 0, 2e6, method="rhumb")
    >>> brenvik.reason(r.status), r.reason
    ('no answer', 'the rhumb line meets a pole')
    """
    names = np.vectorize(lambda s: STATUS.get(int(s), "unknown"), otypes=[object])(np.asarray(status))
    series = _series_of([status])
    if series is not None:
        return sys.modules["pandas"].Series(names, index=series.index)
    return names.item() if names.ndim == 0 else names


def inverse(lat1: ArrayLike, lon1: ArrayLike, lat2: ArrayLike, lon2: ArrayLike, method: str = "exact",
            unit: str = "m", window_factors: bool = False, ellipsoid: Ellipsoid = None,
            sphere_radius: Optional[float] = None, jobs: Optional[int] = None) -> InverseResult:
    """Distance and bearings from point 1 to point 2.

    LATITUDE FIRST: lat1, lon1, lat2, lon2 (array_like of float), decimal
    degrees, north and east positive, broadcasting together (a scalar start
    against an array of ends is read in place, not copied).

    method : str
        "vincenty" (Vincenty's inverse formulae on the ellipsoid), "sphere"
        (the great circle on the calculator's sphere, 60 nautical miles of
        1.1515 miles to the degree: a radius of about 6370.7 km), "flattened"
        (the flattening-corrected great circle), "rhumb" (the rhumb line on a
        sphere of 6378.135 km: NOT the "sphere" method's radius), "exact"
        (GeographicLib's geodesic on the ellipsoid, the default),
        "exact-rhumb" (the rhumb line on the ellipsoid).
    unit : str
        "m", "km", "mi" (1609.344 m) or "nm" (1852 m).
    window_factors : bool
        Convert with the calculator window's own factors of each method
        instead of exactly, as brenvik-cli's --window-factors does.
    ellipsoid : str, (float, float) or None
        A name of ``brenvik.ELLIPSOIDS`` ("wgs84", "grs80", "clarke1866",
        "intl1924", "bessel1841", "airy1830", "brenvik"), "a,f", or a pair
        (a in metres, flattening); for "vincenty", "flattened", "exact" and
        "exact-rhumb". None: the program's own (a = 6378137 m,
        b = 6356752.314 m; "flattened" its own sphere of 6378.135 km).
    sphere_radius : float or None
        The sphere's radius in metres for "sphere" and "rhumb"; None: each
        method's own (above).
    jobs : int or None
        Threads to use, 1 to 1024 (None: every core); the results do not
        depend on it.

    Returns InverseResult(distance, initial_bearing, final_bearing,
    back_azimuth, status): float64 arrays of the broadcast shape, bearings
    in degrees in [0, 360) (NaN for "sphere" and "flattened", which give
    none), status int8 codes (``brenvik.STATUS``). ``reverse_bearing`` is
    back_azimuth's other name. An element whose status is not OK (NaN or
    infinite input, a latitude beyond 90, no convergence of Vincenty's
    iteration, a floating-point fault; NO_ANSWER for a rhumb line that meets
    a pole, and for a result that is no number though nothing faulted) has
    NaN in the other outputs. Raises ValueError for an unknown method, unit
    or ellipsoid, or shapes that do not broadcast; TypeError for jobs that
    is not an int.

    >>> r = brenvik.inverse(40.6397, -73.7789, 51.4700, -0.4543, unit="km")
    >>> round(r.distance, 3), round(r.initial_bearing, 3), brenvik.reason(r.status)
    (5555.073, 51.38, 'ok')
    """
    args = (lat1, lon1, lat2, lon2)
    return _shaped(InverseResult, _brenvik.inverse(*args, method, unit, window_factors, ellipsoid, sphere_radius,
                                                   jobs), args)


def direct(lat: ArrayLike, lon: ArrayLike, bearing: ArrayLike, distance: ArrayLike, method: str = "exact",
           unit: str = "m", steps: int = 0, ellipsoid: Ellipsoid = None, sphere_radius: Optional[float] = None,
           jobs: Optional[int] = None) -> DirectResult:
    """The point at a distance from a start along an initial bearing.

    LATITUDE FIRST: lat, lon (array_like of float, decimal degrees), bearing
    (degrees clockwise from north), distance (in unit, at most 1e9 m either
    way: 0 gives the start, a negative distance goes backwards along the
    line, as pyproj's Geod.fwd), broadcasting together.

    method : str
        "vincenty" (Vincenty's direct formulae), "rhumb" (the rhumb line on
        a sphere of 6378.135 km), "exact" (GeographicLib's geodesic, the
        default), "exact-rhumb" (the rhumb line on the ellipsoid).
    unit : str
        "m", "km", "mi" or "nm".
    steps : int
        0 for the end point alone; N (up to 1000000) for the start and N
        evenly spaced points along the way: every output then has one more
        axis of length N + 1 (index 0 the start, N the end).
    ellipsoid, sphere_radius, jobs
        As for ``inverse``.

    Returns DirectResult(lat, lon, final_bearing, back_azimuth, status):
    latitudes and longitudes (in [-180, 180)) of the points, the direction
    of the line there (the way it runs from the start) and the opposite one
    (degrees in [0, 360)), and int8 status codes; NaN where the status is
    not OK. A rhumb line that meets a pole gives NO_ANSWER (``brenvik.REASONS
    ["pole"]``), as midpoint does.

    >>> end = brenvik.direct(40.6397, -73.7789, 51.3804, 5555.0726, unit="km")
    >>> round(end.lat, 3), round(end.lon, 3)
    (51.47, -0.454)
    >>> brenvik.direct(40.6397, -73.7789, 51.3804, [0, -100], unit="km").status.tolist()
    [0, 0]
    """
    args = (lat, lon, bearing, distance)
    return _shaped(DirectResult, _brenvik.direct(*args, method, unit, steps, ellipsoid, sphere_radius, jobs), args)


def parse(texts: Union[str, Sequence[Any], ArrayLike], axis: Optional[str] = None,
          jobs: Optional[int] = None) -> ParseResult:
    """Reads coordinate texts as the calculator's window reads them.

    texts : str, or a sequence, array or Series of str
        Decimal degrees ("-33.5", "74.625") or degrees, minutes and seconds
        ("40:40:11N", "73 56 38 W", "47, 14, 24.5", "40°30'15\\"") with a
        hemisphere letter or a sign at either end. An element that is not a
        str (None, NaN: what pandas.read_csv gives for an empty cell) or has
        no UTF-8 is INVALID_INPUT, in its own place.
    axis : str or None
        None reads every text the window reads; "lat", "lon" or "bearing"
        also refuses what the text most likely does not mean in that place
        (a latitude beyond 90, minutes or seconds of 60 or more or negative,
        numbers after the third, the other axis's hemisphere letter, a
        control character), as brenvik-cli does without --lenient.

    Returns ParseResult(degrees, status): signed decimal degrees (float64; a
    float for one str) and int8 status codes (INVALID_INPUT for a text that
    does not read, LATITUDE_BEYOND_90 for such a latitude, FLOATING_POINT_FAULT
    for a number beyond float64's range such as "1e400"). Its ``reason``
    says why, in the field reader's words: the field that did not read
    ("Invalid character in minutes field"), "not valid UTF-8 text", "not a
    text" (None, NaN), the first of a refused text's doubts ("beyond ±90°,
    past a pole", "minutes of 60 or more", "the longitude letter E in a
    latitude", ...), "Floating point overflow"; "ok" for a text that stands
    (a str for one str, an array of str, or a Series on the texts' index).

    >>> brenvik.parse("40:40:11N")
    ParseResult(degrees=40.66972222222222, status=0)
    >>> brenvik.parse(["40:4x:11N", "95", None], axis="lat").reason.tolist()
    ['Invalid character in minutes field', 'beyond ±90°, past a pole', 'not a text']
    """
    shaped = _shaped(ParseResult, _brenvik.parse(texts, axis, jobs), [texts])
    return shaped


def format_dms(degrees: ArrayLike, precision: int = 0, hemisphere: Optional[str] = None) -> Any:
    """Writes decimal degrees as degrees, minutes and seconds.

    In the window's notation ("47° 22´ 24´´"), the seconds rounded to
    `precision` decimals (0 to 9) and carried into the minutes and degrees,
    so that neither seconds nor minutes ever show 60. hemisphere: None keeps
    the sign ("-73° 56´ 38´´"); "lat" writes N or S and "lon" E or W after
    the unsigned angle. parse reads every such text back.

    Returns a str for one number, else an object array of str of the same
    shape (a Series for a Series); None where the number is NaN, infinite or
    beyond 1e15.

    >>> brenvik.format_dms(72.99972257, precision=3)
    '72° 59´ 59.001´´'
    >>> brenvik.format_dms(10.3499167, hemisphere="lat")
    '10° 21´ 0´´ N'
    """
    out = _brenvik.format_dms(degrees, precision, hemisphere)
    series = _series_of([degrees])
    if series is not None:
        return sys.modules["pandas"].Series(out, index=series.index, name=series.name)
    return out


def midpoint(lat1: ArrayLike, lon1: ArrayLike, lat2: ArrayLike, lon2: ArrayLike, fraction: ArrayLike = 0.5,
             method: str = "exact", ellipsoid: Ellipsoid = None, sphere_radius: Optional[float] = None,
             jobs: Optional[int] = None) -> PointResult:
    """The point at `fraction` of the line from point 1 to point 2.

    0.5 is the midpoint; below 0 or above 1 the line extended. LATITUDE
    FIRST; fraction broadcasts with the points as they do with each other.
    method: "exact" (the geodesic on the ellipsoid), "sphere" (the great
    circle of the calculator's sphere) or "rhumb" (the rhumb line on the
    ellipsoid). ellipsoid: as for ``inverse``, for "exact" and "rhumb", with
    a semi-major axis of 1e6 to 1e8 m and a flattening of 0 to 1/50 (the
    geodesics' series hold no further); sphere_radius: metres, for "sphere"
    (None: the calculator's, about 6370.7 km; 1e6 to 1e8); each raises
    ValueError with a method that would not use it, and out of its range.
    The sphere's point does not depend on its radius, but how far along the
    line it lies does. Returns PointResult(lat, lon, bearing, status): the
    point and the direction of travel there (degrees in [0, 360)); NO_ANSWER
    for antipodal points on the sphere, and for a rhumb line that meets a
    pole; INVALID_INPUT for a point more than 1,000,000 km along the line.
    """
    args = (lat1, lon1, lat2, lon2, fraction)
    return _shaped(PointResult, _brenvik.midpoint(*args, method, ellipsoid, sphere_radius, jobs), args)


def cross_track(lat1: ArrayLike, lon1: ArrayLike, lat2: ArrayLike, lon2: ArrayLike, lat: ArrayLike,
                lon: ArrayLike, method: str = "exact", unit: str = "m", ellipsoid: Ellipsoid = None,
                sphere_radius: Optional[float] = None, jobs: Optional[int] = None) -> OffTrackResult:
    """How far the point (lat, lon) is off the track from point 1 to point 2.

    LATITUDE FIRST. method: "exact" or "sphere". Returns OffTrackResult(
    cross_track (right of the track positive), along_track (from point 1 to
    the foot of the perpendicular, negative behind it), closest_lat,
    closest_lon (the segment's nearest point), status); NO_ANSWER for a
    track of no length or between antipodal points. ellipsoid ("exact")
    and sphere_radius ("sphere"): as for ``midpoint``.
    """
    args = (lat1, lon1, lat2, lon2, lat, lon)
    return _shaped(OffTrackResult, _brenvik.cross_track(*args, method, unit, ellipsoid, sphere_radius, jobs), args)


def intersect(lat1: ArrayLike, lon1: ArrayLike, bearing1: ArrayLike, lat2: ArrayLike, lon2: ArrayLike,
              bearing2: ArrayLike, *more: ArrayLike, segments: bool = False, method: str = "exact",
              unit: str = "m", ellipsoid: Ellipsoid = None, sphere_radius: Optional[float] = None,
              jobs: Optional[int] = None) -> CrossingResult:
    """Where the course from point 1 with bearing1 crosses the course from point 2 with bearing2.

    Of the two crossings of great circles, the one ahead of both courses
    when there is one, else the nearer; of rhumb lines, the one with the
    least summed distance. With segments=True and eight positions,
    intersect(lat1, lon1, lat2, lon2, lat3, lon3, lat4, lon4, segments=True)
    is ``intersect_segments`` (as brenvik-cli's intersect --segments).

    LATITUDE FIRST. method: "exact", "sphere" or "rhumb". Returns
    CrossingResult(lat, lon, distance1, distance2, status): the crossing and
    the distance to it along each course from its start (negative behind).
    Statuses, with the core's reasons (``brenvik.REASONS``): WARNING "the
    courses cross behind both starts" (given, with its figures); NO_ANSWER
    "the courses do not cross", "the rhumb lines would meet only at a pole",
    "the rhumb lines cross more than a turn of the earth away". ellipsoid
    ("exact", "rhumb") and sphere_radius ("sphere"): as for ``midpoint``.
    """
    if segments:
        if len(more) != 2:
            raise ValueError("intersect with segments=True takes the segments' ends: lat1, lon1, lat2, lon2, "
                             "lat3, lon3, lat4, lon4")
        return intersect_segments(lat1, lon1, bearing1, lat2, lon2, bearing2, *more, method=method, unit=unit,
                                  ellipsoid=ellipsoid, sphere_radius=sphere_radius, jobs=jobs)
    if more:
        raise ValueError("intersect of eight arguments is of two segments: pass segments=True (two courses are "
                         "lat1, lon1, bearing1, lat2, lon2, bearing2)")
    args = (lat1, lon1, bearing1, lat2, lon2, bearing2)
    return _shaped(CrossingResult, _brenvik.intersect_courses(*args, method, unit, False, ellipsoid, sphere_radius,
                                                              jobs), args)


def intersect_segments(lat1: ArrayLike, lon1: ArrayLike, lat2: ArrayLike, lon2: ArrayLike, lat3: ArrayLike,
                       lon3: ArrayLike, lat4: ArrayLike, lon4: ArrayLike, method: str = "exact", unit: str = "m",
                       ellipsoid: Ellipsoid = None, sphere_radius: Optional[float] = None,
                       jobs: Optional[int] = None) -> CrossingResult:
    """Where the segment from point 1 to point 2 crosses the segment from point 3 to point 4.

    Each line by its ends, as brenvik-cli's intersect --segments. LATITUDE
    FIRST. method: "exact", "sphere" or "rhumb". Returns CrossingResult(lat,
    lon, distance1, distance2, status): the crossing and the distance to it
    from point 1 and from point 3; NO_ANSWER for segments that miss each
    other or overlap. ellipsoid and sphere_radius: as for ``intersect``.
    """
    args = (lat1, lon1, lat2, lon2, lat3, lon3, lat4, lon4)
    return _shaped(CrossingResult, _brenvik.intersect_segments(*args, True, method, unit, ellipsoid, sphere_radius,
                                                               jobs), args)


def vertex(lat1: ArrayLike, lon1: ArrayLike, lat2: ArrayLike, lon2: ArrayLike, method: str = "exact",
           unit: str = "m", ellipsoid: Ellipsoid = None, sphere_radius: Optional[float] = None,
           jobs: Optional[int] = None) -> VertexResult:
    """The northern vertex of the whole great circle through point 1 and point 2.

    Its northernmost point, where it runs due east or west (the ellipsoid's
    geodesic, continued round the earth). LATITUDE FIRST. method: "exact" or
    "sphere". Returns VertexResult(lat, lon, along, status): the vertex and
    its distance along the line from point 1 (in unit; negative behind point
    1; of the geodesic's vertices, which recur each turn, the one within half
    a turn of point 1). The southern vertex is its antipode on the sphere.
    NO_ANSWER for coincident points and for a line along the equator.
    ellipsoid ("exact") and sphere_radius ("sphere"): as for ``midpoint``.
    """
    args = (lat1, lon1, lat2, lon2)
    return _shaped(VertexResult, _brenvik.vertex(*args, method, unit, ellipsoid, sphere_radius, jobs), args)


def area(ids: ArrayLike, lat: ArrayLike, lon: ArrayLike, method: str = "exact", unit: str = "m",
         ellipsoid: Ellipsoid = None, sphere_radius: Optional[float] = None,
         jobs: Optional[int] = None) -> AreaResult:
    """The area and perimeter of rings, as brenvik-cli's area reads its records.

    ids, lat, lon are 1-d sequences of one length, a point each (LATITUDE
    FIRST), and each run of one id in a row is a ring, closed from its last
    point back to its first. Either way round, a ring gives the area of the
    smaller part of the earth it bounds. method: "exact" (geodesic edges on
    the ellipsoid), "sphere" (great circles of the calculator's sphere) or
    "rhumb" (rhumb-line edges on the ellipsoid). ellipsoid ("exact",
    "rhumb") and sphere_radius ("sphere"): as for ``midpoint``.

    Returns AreaResult(id, area, perimeter, vertices, status), one element a
    ring: its id, its area in square metres (whatever the unit), its
    perimeter in unit, its number of points, and its status: WARNING for a
    ring whose edges cross (its area, given, is the difference of its
    loops'), NO_ANSWER for one of fewer than three distinct points or, on
    the sphere, an edge between antipodal points, INVALID_INPUT for a NaN or
    infinite point.
    """
    return _with_reasons(AreaResult, _brenvik.area(ids, lat, lon, method, unit, ellipsoid, sphere_radius, jobs))


def closest_approach(lat1: ArrayLike, lon1: ArrayLike, course1: ArrayLike, speed1: ArrayLike, lat2: ArrayLike,
                     lon2: ArrayLike, course2: ArrayLike, speed2: ArrayLike, method: str = "exact",
                     unit: str = "m", speed_unit: str = "kn", ellipsoid: Ellipsoid = None,
                     sphere_radius: Optional[float] = None, jobs: Optional[int] = None) -> ApproachResult:
    """The closest approach of two movers within the next 72 hours.

    Each a position (LATITUDE FIRST), a course (degrees) and a speed
    (speed_unit: "kn", "kmh" or "mph"). method: "exact" (great circles of the
    ellipsoid), "sphere" or "rhumb" (constant courses on the ellipsoid).
    Returns ApproachResult(time_h, distance, lat1, lon1, lat2, lon2, bearing,
    status): when, how close, where each is then, and the true bearing from
    1 to 2 then (degrees, [0, 360)); every local minimum of the distance is
    found and the least given, the earliest of equal ones. WARNING, with the
    answer, when the closest is at the end of the 72 h and the movers still
    close, or when a rhumb line reaches a pole (the time looked at ends
    there); NO_ANSWER when neither moves; INVALID_INPUT for a negative speed,
    or one whose track over 72 h is longer than 1,000,000 km. ellipsoid
    ("exact", "rhumb") and sphere_radius ("sphere"): as for ``midpoint``.
    """
    args = (lat1, lon1, course1, speed1, lat2, lon2, course2, speed2)
    return _shaped(ApproachResult, _brenvik.closest_approach(*args, method, unit, speed_unit, ellipsoid,
                                                             sphere_radius, jobs), args)


class PassageLegs(dict):
    """passage's legs without pandas: column name -> numpy array, in the
    order of brenvik-cli's passage columns; ``totals`` the passage's totals."""

    totals: dict = {}


GpxWaypoints = _result("GpxWaypoints", "name lat lon", "read_gpx's answer: names (an object array of str, "
                       "\"\" where a point has none), latitudes and longitudes (float64), in the file's order.")


def _depart_seconds(depart):
    """The departure as whole seconds since 1970 UTC, or None."""
    import datetime

    if depart is None:
        return None
    if isinstance(depart, str):
        seconds = _brenvik.parse_utc_time(depart)
        if seconds is None:
            raise ValueError(f"depart {depart!r}: {_brenvik.UTC_TIME_ERROR}")
        return seconds
    if isinstance(depart, np.datetime64):
        if np.isnat(depart):
            raise ValueError("depart is NaT")
        return int(depart.astype("datetime64[s]").astype(np.int64))
    if isinstance(depart, datetime.datetime):
        if depart.tzinfo is None or depart.utcoffset() is None:
            depart = depart.replace(tzinfo=datetime.timezone.utc)
        since = depart - datetime.datetime(1970, 1, 1, tzinfo=datetime.timezone.utc)
        return round(since / datetime.timedelta(seconds=1))
    raise TypeError("depart is an ISO 8601 text in UTC, a datetime (naive meaning UTC) or a numpy datetime64, "
                    f"or None; got {type(depart).__name__}")


def _number_or_none(value, name):
    if value is None:
        return None
    if isinstance(value, bool) or not isinstance(value, (int, float, np.integer, np.floating)):
        raise TypeError(f"{name} is a number, or None; got {value!r}")
    return float(value)


def passage(lat: ArrayLike, lon: ArrayLike, names: Optional[Sequence[Optional[str]]] = None, method: str = "exact",
            limit_lat: Optional[float] = None, split_longitude: Optional[float] = None,
            split_distance: Optional[float] = None, speed: Optional[float] = None, depart: Any = None,
            unit: str = "m", speed_unit: str = "kn", frame: Optional[bool] = None) -> Any:
    """The legs of a passage through waypoints in order, as brenvik-cli's passage gives them.

    LATITUDE FIRST: lat, lon (1-d sequences of one length, a waypoint each,
    decimal degrees), names (None, or a str a waypoint; a missing name, None
    or "", is numbered "WP000", "WP001", ...).

    method : str
        How each course is sailed: "exact" (the geodesic on the program's
        ellipsoid, the default), "rhumb" (the rhumb line on it) or "sphere"
        (the great circle of the first tab's sphere).
    limit_lat : float or None
        A limiting latitude (degrees, in (-90, 90), not 0): composite
        sailing, each great circle that would go beyond it sailed as a great
        circle tangent to the parallel, the parallel, and a great circle
        tangent to it into the destination. A waypoint beyond it fails its
        legs.
    split_longitude, split_distance : float or None
        Great circles broken into rhumb-line legs at every meridian that is a
        multiple of split_longitude degrees (in (0, 180]), or every
        split_distance (in unit) along each great circle; one or neither.
    speed : float or None
        The speed in speed_unit ("kn", "kmh" or "mph"): the legs get hours.
    depart : str, datetime, numpy datetime64 or None
        The departure in UTC (with a speed): "2026-12-26T08:00:00Z" (ISO 8601,
        an offset taken off), a datetime (timezone-aware, or naive meaning
        UTC), to the second. The legs get times of arrival.
    unit : str
        "m", "km", "mi" or "nm", for distance and split_distance.
    frame : bool or None
        True for a pandas DataFrame, False for a PassageLegs (a dict of numpy
        arrays); None for a DataFrame when pandas can be imported.

    Returns one row a leg, in order, with the columns course (the waypoint
    the leg's course leaves, from 0), part (the leg's place in its course),
    from, to (the names as brenvik-cli writes them: a point that a split or
    the limit put in "WP001.1"), lat1, lon1, lat2, lon2 (longitudes in
    [-180, 180)), track ("great circle", "rhumb line", "parallel"), distance
    (in unit), initial_course, final_course (degrees in [0, 360); NaN for a
    leg of no length), hours (NaN without a speed), eta (datetime64[s] in
    UTC; NaT without a departure), status (int8: OK; WARNING for a repeated
    waypoint or antipodal ends, answered; LATITUDE_BEYOND_90, INVALID_INPUT
    for a NaN or a course split into more than 100000 legs, NO_ANSWER for a
    waypoint beyond the limit: the leg fails, the rest are planned) and
    reason (brenvik-cli's status text: "ok", the warning or why). The
    totals (legs, failed_legs, distance, hours, great_circle, rhumb_line:
    every course as one great circle and as one rhumb line, for comparison)
    are ``.attrs["totals"]`` of the DataFrame, or ``.totals``. Raises ValueError (one line) for an unknown method or unit,
    options that cannot be planned with, a depart that does not read or
    without a speed, times of arrival that a pandas before 2.0 cannot hold
    (beyond 2261: pass frame=False); TypeError for arguments of the wrong type.
    Fewer than two waypoints give no legs (an empty frame with every column)
    and a UserWarning "a passage needs two waypoints".

    >>> legs = brenvik.passage([50.0, 40.0], [-5.0, -70.0], unit="nm", frame=False)
    >>> legs["track"][0], round(legs["distance"][0], 1), legs["reason"][0]
    ('great circle', 2741.0, 'ok')
    """
    if names is not None:
        if isinstance(names, (str, bytes)):
            raise TypeError("names is a sequence of str (a name a waypoint), or None")
        names = ["" if n is None or (isinstance(n, float) and math.isnan(n)) else n for n in names]
        if not all(isinstance(n, str) for n in names):
            raise TypeError("names is a sequence of str (a name a waypoint), or None")
    lat_a, lon_a = np.asarray(lat, dtype=np.float64), np.asarray(lon, dtype=np.float64)
    if lat_a.ndim != 1 or lon_a.shape != lat_a.shape or (names is not None and len(names) != len(lat_a)):
        raise ValueError("lat, lon and names are 1-d sequences of one length")
    columns = _brenvik.passage(lat_a, lon_a, names or [], method, _number_or_none(limit_lat, "limit_lat"),
                               _number_or_none(split_longitude, "split_longitude"),
                               _number_or_none(split_distance, "split_distance"), _number_or_none(speed, "speed"),
                               speed_unit, _depart_seconds(depart), unit)
    if len(lat_a) < 2:
        # No legs, said as brenvik-cli says it, but no exception: a groupby over
        # voyages of which one has a single fix still gets its other frames.
        import warnings

        warnings.warn(f"{_brenvik.TOO_FEW_WAYPOINTS} (got {len(lat_a)}): no legs", UserWarning, stacklevel=2)
    totals = columns.pop("totals")
    legs = PassageLegs()
    for name, values in columns.items():
        legs[name] = np.asarray(values, dtype=object) if isinstance(values, list) else values
    legs["eta"] = legs["eta"].astype("datetime64[s]")
    legs.totals = totals
    if frame is None:
        try:
            import pandas  # noqa: F401
        except ImportError:
            frame = False
        else:
            frame = True
    if not frame:
        return legs
    import pandas

    out = pandas.DataFrame({name: values for name, values in legs.items() if name != "eta"})
    try:
        eta = pandas.Series(legs["eta"]).dt.tz_localize("UTC")
    except pandas.errors.OutOfBoundsDatetime:
        # pandas before 2.0 holds times in nanoseconds: the years 1678 to 2261 alone.
        raise ValueError("the times of arrival are beyond what this pandas' Timestamps hold (1678 to 2261): "
                         "pass frame=False for datetime64[s]") from None
    out.insert(list(legs).index("eta"), "eta", eta)
    out.attrs["totals"] = totals
    return out


def read_gpx(path: Union[str, "os.PathLike[str]"]) -> GpxWaypoints:
    """The waypoints of a GPX file (1.0 or 1.1), as the window imports them.

    The points of its first route that has any (rtept), else its waypoints
    (wpt), else the points of its first track that has any (trkpt), each
    with its name ("" where it has none). Nothing is fetched from the
    network; a document type declaration is refused. Returns
    GpxWaypoints(name, lat, lon), ready for ``passage(w.lat, w.lon, w.name)``;
    what was read but most likely not meant comes as a UserWarning. Raises
    FileNotFoundError for a file that is not there, ValueError (the reader's
    one line) for one that is not GPX.
    """
    import os
    import warnings

    path = os.fspath(path)
    if not isinstance(path, str):
        path = os.fsdecode(path)
    if not os.path.exists(path):
        raise FileNotFoundError(2, "No such file", path)
    names, lat, lon, notes = _brenvik.read_gpx(path)
    for note in notes:
        warnings.warn(f"{path}: {note}", UserWarning, stacklevel=2)
    return GpxWaypoints(np.asarray(names, dtype=object), lat, lon)


from ._geod import Geod, GeodIntermediateReturn  # noqa: E402  (built on the functions above)
