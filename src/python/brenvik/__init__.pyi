# Type stubs of the brenvik module (built from src/python/module.cpp).
from typing import Literal, NamedTuple, Optional, Sequence, Union, overload

import numpy as np
import numpy.typing as npt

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

ArrayLike = npt.ArrayLike

class InverseResult(NamedTuple):
    distance: npt.NDArray[np.float64]
    initial_bearing: npt.NDArray[np.float64]
    final_bearing: npt.NDArray[np.float64]
    reverse_bearing: npt.NDArray[np.float64]
    status: npt.NDArray[np.int8]

class DirectResult(NamedTuple):
    lat: npt.NDArray[np.float64]
    lon: npt.NDArray[np.float64]
    final_bearing: npt.NDArray[np.float64]
    back_azimuth: npt.NDArray[np.float64]
    status: npt.NDArray[np.int8]

class ParseResult(NamedTuple):
    degrees: Union[float, npt.NDArray[np.float64]]
    status: Union[int, npt.NDArray[np.int8]]

def inverse(lat1: ArrayLike, lon1: ArrayLike, lat2: ArrayLike, lon2: ArrayLike, method: str = "exact",
            unit: str = "m", window_factors: bool = False, jobs: Optional[int] = None) -> InverseResult: ...
def direct(lat: ArrayLike, lon: ArrayLike, bearing: ArrayLike, distance: ArrayLike, method: str = "exact",
           unit: str = "m", steps: int = 0, jobs: Optional[int] = None) -> DirectResult: ...
def parse(texts: Union[str, Sequence[str], npt.NDArray[np.str_]], axis: Optional[str] = None,
          jobs: Optional[int] = None) -> ParseResult: ...
def format_dms(degrees: ArrayLike, precision: int = 0,
               hemisphere: Optional[str] = None) -> Union[Optional[str], npt.NDArray[np.object_]]: ...

class PointResult(NamedTuple):
    lat: npt.NDArray[np.float64]
    lon: npt.NDArray[np.float64]
    bearing: npt.NDArray[np.float64]
    status: npt.NDArray[np.int8]

class OffTrackResult(NamedTuple):
    cross_track: npt.NDArray[np.float64]
    along_track: npt.NDArray[np.float64]
    closest_lat: npt.NDArray[np.float64]
    closest_lon: npt.NDArray[np.float64]
    status: npt.NDArray[np.int8]

class CrossingResult(NamedTuple):
    lat: npt.NDArray[np.float64]
    lon: npt.NDArray[np.float64]
    distance1: npt.NDArray[np.float64]
    distance2: npt.NDArray[np.float64]
    status: npt.NDArray[np.int8]

def midpoint(lat1: ArrayLike, lon1: ArrayLike, lat2: ArrayLike, lon2: ArrayLike, fraction: ArrayLike = 0.5,
             method: str = "exact", jobs: Optional[int] = None) -> PointResult: ...
def cross_track(lat1: ArrayLike, lon1: ArrayLike, lat2: ArrayLike, lon2: ArrayLike, lat: ArrayLike, lon: ArrayLike,
                method: str = "exact", unit: str = "m", jobs: Optional[int] = None) -> OffTrackResult: ...
@overload
def intersect(lat1: ArrayLike, lon1: ArrayLike, bearing1: ArrayLike, lat2: ArrayLike, lon2: ArrayLike,
              bearing2: ArrayLike, method: str = "exact", unit: str = "m", segments: Literal[False] = False,
              jobs: Optional[int] = None) -> CrossingResult: ...
@overload
def intersect(lat1: ArrayLike, lon1: ArrayLike, lat2: ArrayLike, lon2: ArrayLike, lat3: ArrayLike, lon3: ArrayLike,
              lat4: ArrayLike, lon4: ArrayLike, segments: Literal[True], method: str = "exact", unit: str = "m",
              jobs: Optional[int] = None) -> CrossingResult: ...

class VertexResult(NamedTuple):
    lat: npt.NDArray[np.float64]
    lon: npt.NDArray[np.float64]
    along: npt.NDArray[np.float64]
    status: npt.NDArray[np.int8]

class AreaResult(NamedTuple):
    id: npt.NDArray[np.generic]
    area: npt.NDArray[np.float64]
    perimeter: npt.NDArray[np.float64]
    vertices: npt.NDArray[np.int64]
    status: npt.NDArray[np.int8]

class ApproachResult(NamedTuple):
    time_h: npt.NDArray[np.float64]
    distance: npt.NDArray[np.float64]
    lat1: npt.NDArray[np.float64]
    lon1: npt.NDArray[np.float64]
    lat2: npt.NDArray[np.float64]
    lon2: npt.NDArray[np.float64]
    bearing: npt.NDArray[np.float64]
    status: npt.NDArray[np.int8]

def vertex(lat1: ArrayLike, lon1: ArrayLike, lat2: ArrayLike, lon2: ArrayLike, method: str = "exact",
           unit: str = "m", jobs: Optional[int] = None) -> VertexResult: ...
def area(ids: ArrayLike, lat: ArrayLike, lon: ArrayLike, method: str = "exact", unit: str = "m",
         jobs: Optional[int] = None) -> AreaResult: ...
def closest_approach(lat1: ArrayLike, lon1: ArrayLike, course1: ArrayLike, speed1: ArrayLike, lat2: ArrayLike,
                     lon2: ArrayLike, course2: ArrayLike, speed2: ArrayLike, method: str = "exact", unit: str = "m",
                     speed_unit: str = "kn", jobs: Optional[int] = None) -> ApproachResult: ...
