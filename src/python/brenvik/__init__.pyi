# Type stubs of the package brenvik (brenvik/__init__.py over the compiled brenvik._brenvik).
import datetime
import os
from typing import Any, Literal, NamedTuple, Optional, Sequence, Tuple, TypedDict, Union, overload

import numpy as np
import numpy.typing as npt

# The keys of REASONS: every outcome of the core that is no plain answer
# (geodesy/outcome.hpp's table, in its order), then every note of an answer
# given with a warning (geodesy/navigation.hpp's NavNotes, in its order),
# then every refusal and doubt of parse (angles/field_reason.hpp's
# FieldReasons, in its order).
class _Reasons(TypedDict):
    no_convergence: str
    latitude_beyond_90: str
    invalid_operation: str
    division_by_zero: str
    overflow: str
    no_answer: str
    route_too_long: str
    pole: str
    points_coincide: str
    antipodal_points: str
    do_not_cross: str
    unavailable: str
    too_few_points: str
    along_the_equator: str
    not_moving: str
    bad_mover: str
    segments_miss: str
    segments_overlap: str
    crossing_at_a_pole: str
    crossing_too_far: str
    track_too_long: str
    too_far_along: str
    waypoint_beyond_90: str
    not_a_number: str
    beyond_the_limit: str
    bad_limit: str
    bad_split: str
    bad_split_distance: str
    bad_speed: str
    too_many_legs: str
    cross_behind: str
    ring_crosses_itself: str
    closest_at_the_end: str
    ends_at_a_pole: str
    not_unique: str
    not_text: str
    not_utf8: str
    bad_degrees: str
    bad_minutes: str
    bad_seconds: str
    bad_number: str
    bad_distance: str
    bad_strict_distance: str
    bad_speed_text: str
    past_a_pole: str
    minutes_of_60: str
    seconds_of_60: str
    negative_minutes: str
    negative_seconds: str
    east_in_latitude: str
    west_in_latitude: str
    north_in_longitude: str
    south_in_longitude: str
    north_in_bearing: str
    south_in_bearing: str
    east_in_bearing: str
    west_in_bearing: str
    numbers_dropped: str
    control_character: str
    no_digit: str

__version__: str
STATUS: dict[int, str]
OK: int
NO_CONVERGENCE: int
INVALID_INPUT: int
FLOATING_POINT_FAULT: int
LATITUDE_BEYOND_90: int
NO_ANSWER: int
WARNING: int
METHODS: tuple[str, ...]
UNITS: tuple[str, ...]
ELLIPSOIDS: dict[str, tuple[float, float]]
REASONS: _Reasons
REASON_TEXTS: tuple[str, ...]
PASSAGE_METHODS: tuple[str, ...]

ArrayLike = npt.ArrayLike
# A name of ELLIPSOIDS, "a,f", a pair (a in metres, flattening), or None for each method's own.
Ellipsoid = Union[None, str, Tuple[float, float]]

class InverseResult(NamedTuple):
    distance: npt.NDArray[np.float64]
    initial_bearing: npt.NDArray[np.float64]
    final_bearing: npt.NDArray[np.float64]
    back_azimuth: npt.NDArray[np.float64]
    status: npt.NDArray[np.int8]
    @property
    def reverse_bearing(self) -> npt.NDArray[np.float64]: ...
    @property
    def reason(self) -> Any: ...  # str, or an object array (a Series) of str

class DirectResult(NamedTuple):
    lat: npt.NDArray[np.float64]
    lon: npt.NDArray[np.float64]
    final_bearing: npt.NDArray[np.float64]
    back_azimuth: npt.NDArray[np.float64]
    status: npt.NDArray[np.int8]
    @property
    def reason(self) -> Any: ...  # str, or an object array (a Series) of str

class ParseResult(NamedTuple):
    degrees: Union[float, npt.NDArray[np.float64]]
    status: Union[int, npt.NDArray[np.int8]]
    @property
    def reason(self) -> Any: ...  # str, or an object array (a Series) of str

def inverse(lat1: ArrayLike, lon1: ArrayLike, lat2: ArrayLike, lon2: ArrayLike, method: str = "exact",
            unit: str = "m", window_factors: bool = False, ellipsoid: Ellipsoid = None, sphere_radius: Optional[float] = None, jobs: Optional[int] = None) -> InverseResult: ...
def direct(lat: ArrayLike, lon: ArrayLike, bearing: ArrayLike, distance: ArrayLike, method: str = "exact",
           unit: str = "m", steps: int = 0, ellipsoid: Ellipsoid = None, sphere_radius: Optional[float] = None, jobs: Optional[int] = None) -> DirectResult: ...
def parse(texts: Union[str, Sequence[str], npt.NDArray[np.str_]], axis: Optional[str] = None,
          jobs: Optional[int] = None) -> ParseResult: ...
def format_dms(degrees: ArrayLike, precision: int = 0,
               hemisphere: Optional[str] = None) -> Union[Optional[str], npt.NDArray[np.object_]]: ...

class PointResult(NamedTuple):
    lat: npt.NDArray[np.float64]
    lon: npt.NDArray[np.float64]
    bearing: npt.NDArray[np.float64]
    status: npt.NDArray[np.int8]
    @property
    def reason(self) -> Any: ...  # str, or an object array (a Series) of str

class OffTrackResult(NamedTuple):
    cross_track: npt.NDArray[np.float64]
    along_track: npt.NDArray[np.float64]
    closest_lat: npt.NDArray[np.float64]
    closest_lon: npt.NDArray[np.float64]
    status: npt.NDArray[np.int8]
    @property
    def reason(self) -> Any: ...  # str, or an object array (a Series) of str

class CrossingResult(NamedTuple):
    lat: npt.NDArray[np.float64]
    lon: npt.NDArray[np.float64]
    distance1: npt.NDArray[np.float64]
    distance2: npt.NDArray[np.float64]
    status: npt.NDArray[np.int8]
    @property
    def reason(self) -> Any: ...  # str, or an object array (a Series) of str

def midpoint(lat1: ArrayLike, lon1: ArrayLike, lat2: ArrayLike, lon2: ArrayLike, fraction: ArrayLike = 0.5,
             method: str = "exact", ellipsoid: Ellipsoid = None, sphere_radius: Optional[float] = None, jobs: Optional[int] = None) -> PointResult: ...
def cross_track(lat1: ArrayLike, lon1: ArrayLike, lat2: ArrayLike, lon2: ArrayLike, lat: ArrayLike, lon: ArrayLike,
                method: str = "exact", unit: str = "m", ellipsoid: Ellipsoid = None, sphere_radius: Optional[float] = None, jobs: Optional[int] = None) -> OffTrackResult: ...
def intersect(lat1: ArrayLike, lon1: ArrayLike, bearing1: ArrayLike, lat2: ArrayLike, lon2: ArrayLike,
              bearing2: ArrayLike, *more: ArrayLike, segments: bool = False, method: str = "exact",
              unit: str = "m", ellipsoid: Ellipsoid = None, sphere_radius: Optional[float] = None, jobs: Optional[int] = None) -> CrossingResult: ...
def intersect_segments(lat1: ArrayLike, lon1: ArrayLike, lat2: ArrayLike, lon2: ArrayLike, lat3: ArrayLike,
                       lon3: ArrayLike, lat4: ArrayLike, lon4: ArrayLike, method: str = "exact", unit: str = "m",
                       ellipsoid: Ellipsoid = None, sphere_radius: Optional[float] = None, jobs: Optional[int] = None) -> CrossingResult: ...

class VertexResult(NamedTuple):
    lat: npt.NDArray[np.float64]
    lon: npt.NDArray[np.float64]
    along: npt.NDArray[np.float64]
    status: npt.NDArray[np.int8]
    @property
    def reason(self) -> Any: ...  # str, or an object array (a Series) of str

class AreaResult(NamedTuple):
    id: npt.NDArray[np.generic]
    area: npt.NDArray[np.float64]
    perimeter: npt.NDArray[np.float64]
    vertices: npt.NDArray[np.int64]
    status: npt.NDArray[np.int8]
    @property
    def reason(self) -> Any: ...  # str, or an object array (a Series) of str

class ApproachResult(NamedTuple):
    time_h: npt.NDArray[np.float64]
    distance: npt.NDArray[np.float64]
    lat1: npt.NDArray[np.float64]
    lon1: npt.NDArray[np.float64]
    lat2: npt.NDArray[np.float64]
    lon2: npt.NDArray[np.float64]
    bearing: npt.NDArray[np.float64]
    status: npt.NDArray[np.int8]
    @property
    def reason(self) -> Any: ...  # str, or an object array (a Series) of str

def vertex(lat1: ArrayLike, lon1: ArrayLike, lat2: ArrayLike, lon2: ArrayLike, method: str = "exact",
           unit: str = "m", ellipsoid: Ellipsoid = None, sphere_radius: Optional[float] = None, jobs: Optional[int] = None) -> VertexResult: ...
def area(ids: ArrayLike, lat: ArrayLike, lon: ArrayLike, method: str = "exact", unit: str = "m",
         ellipsoid: Ellipsoid = None, sphere_radius: Optional[float] = None, jobs: Optional[int] = None) -> AreaResult: ...
def closest_approach(lat1: ArrayLike, lon1: ArrayLike, course1: ArrayLike, speed1: ArrayLike, lat2: ArrayLike,
                     lon2: ArrayLike, course2: ArrayLike, speed2: ArrayLike, method: str = "exact", unit: str = "m",
                     speed_unit: str = "kn", ellipsoid: Ellipsoid = None, sphere_radius: Optional[float] = None, jobs: Optional[int] = None) -> ApproachResult: ...
def reason(status: ArrayLike) -> Any: ...

class PassageLegs(dict[str, npt.NDArray[Any]]):
    totals: dict[str, Any]

class GpxWaypoints(NamedTuple):
    name: npt.NDArray[np.object_]
    lat: npt.NDArray[np.float64]
    lon: npt.NDArray[np.float64]

# A pandas DataFrame when frame is True, or None and pandas imports; else PassageLegs.
def passage(lat: ArrayLike, lon: ArrayLike, names: Optional[Sequence[Optional[str]]] = None, method: str = "exact",
            limit_lat: Optional[float] = None, split_longitude: Optional[float] = None,
            split_distance: Optional[float] = None, speed: Optional[float] = None,
            depart: Union[None, str, datetime.datetime, np.datetime64] = None, unit: str = "m",
            speed_unit: str = "kn", frame: Optional[bool] = None) -> Any: ...
def read_gpx(path: Union[str, os.PathLike[str]]) -> GpxWaypoints: ...

class GeodIntermediateReturn(NamedTuple):
    npts: int
    del_s: float
    dist: float
    lons: npt.NDArray[np.float64]
    lats: npt.NDArray[np.float64]
    azis: npt.NDArray[np.float64]

class Geod:
    a: float
    b: float
    f: float
    es: float
    sphere: bool
    vincenty: bool
    initstring: str
    def __init__(self, initstring: Optional[str] = None, ellps: Optional[str] = None, a: Optional[float] = None,
                 b: Optional[float] = None, f: Optional[float] = None, rf: Optional[float] = None,
                 vincenty: bool = False) -> None: ...
    def inv(self, lons1: Any, lats1: Any, lons2: Any, lats2: Any, radians: bool = False) -> Tuple[Any, Any, Any]: ...
    def fwd(self, lons: Any, lats: Any, az: Any, dist: Any, radians: bool = False) -> Tuple[Any, Any, Any]: ...
    def rhumb_inv(self, lons1: Any, lats1: Any, lons2: Any, lats2: Any,
                  radians: bool = False) -> Tuple[Any, Any, Any]: ...
    def rhumb_fwd(self, lons: Any, lats: Any, az: Any, dist: Any, radians: bool = False) -> Tuple[Any, Any, Any]: ...
    def inv_intermediate(self, lon1: float, lat1: float, lon2: float, lat2: float, npts: int = 0,
                         del_s: float = 0, initial_idx: int = 1, terminus_idx: int = 1,
                         radians: bool = False) -> GeodIntermediateReturn: ...
    def fwd_intermediate(self, lon1: float, lat1: float, azi1: float, npts: int, del_s: float,
                         initial_idx: int = 1, terminus_idx: int = 1,
                         radians: bool = False) -> GeodIntermediateReturn: ...
    def npts(self, lon1: float, lat1: float, lon2: float, lat2: float, npts: int, radians: bool = False,
             initial_idx: int = 1, terminus_idx: int = 1) -> list[tuple[float, float]]: ...
    def rhumb_npts(self, lon1: float, lat1: float, lon2: float, lat2: float, npts: int, radians: bool = False,
                   initial_idx: int = 1, terminus_idx: int = 1) -> list[tuple[float, float]]: ...
    def line_length(self, lons: Any, lats: Any, radians: bool = False) -> float: ...
    def line_lengths(self, lons: Any, lats: Any, radians: bool = False) -> list[float]: ...
    def polygon_area_perimeter(self, lons: Any, lats: Any, radians: bool = False) -> Tuple[float, float]: ...
