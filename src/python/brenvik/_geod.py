"""brenvik.Geod: pyproj's Geod, with its names and its order (LONGITUDE FIRST),
on brenvik's routines, plus the rhumb lines and Vincenty's formulae that
pyproj has not got."""
from __future__ import annotations

import math
from collections import namedtuple
from typing import Any, List, Optional, Tuple

import numpy as np

from . import _brenvik

# pyproj's names of the ellipsoids that brenvik has, and brenvik's own.
_PYPROJ_NAMES = {"wgs84": "wgs84", "grs80": "grs80", "clrk66": "clarke1866", "intl": "intl1924",
                 "bessel": "bessel1841", "airy": "airy1830"}

GeodIntermediateReturn = namedtuple("GeodIntermediateReturn", "npts del_s dist lons lats azis")
GeodIntermediateReturn.__module__ = "brenvik"
GeodIntermediateReturn.__doc__ = "inv_intermediate's and fwd_intermediate's answer, as pyproj's."


def _azimuth(bearing):
    """A bearing in [0, 360) as pyproj gives azimuths, in [-180, 180]."""
    return np.where(bearing > 180.0, bearing - 360.0, bearing)


def _like(value, template):
    """`value` (an array) in the kind of `template`, as pyproj returns it: a
    float for a scalar, a list for a list, a tuple for a tuple, else as it is."""
    if np.ndim(template) == 0 and not hasattr(template, "index"):
        return float(np.asarray(value))
    if isinstance(template, list):
        return np.asarray(value).tolist()
    if isinstance(template, tuple):
        return tuple(np.asarray(value).tolist())
    if hasattr(template, "index") and hasattr(template, "values"):
        return value
    return np.asarray(value)


def _radians(values, radians):
    return np.degrees(np.asarray(values, dtype=float)) if radians else values


class Geod:
    """Geodesics and rhumb lines on an ellipsoid, as pyproj's Geod gives them.

    ``brenvik.Geod(ellps="WGS84")`` or ``brenvik.Geod(a=..., f=...)`` (or b or
    rf instead of f): pyproj's names and argument order, LONGITUDE FIRST,
    angles in degrees (or radians=True), lengths in metres. ellps: pyproj's
    names "WGS84", "GRS80", "clrk66", "intl", "bessel", "airy", or
    brenvik's (``brenvik.ELLIPSOIDS``, "brenvik" the program's own); with
    neither ellps nor a, WGS84. vincenty=True computes inv, fwd, npts and the
    intermediate points by Vincenty's formulae instead of the exact geodesic,
    for comparisons with legacy systems (no convergence: NaN).

    An element that has no answer is NaN (brenvik.inverse and brenvik.direct
    give its status). A scalar in gives a float out, a list a list.

    >>> g = brenvik.Geod(ellps="WGS84")
    >>> az12, az21, dist = g.inv(2.3522, 48.8566, 13.4050, 52.5200)  # Paris to Berlin, longitude first
    >>> round(dist / 1000, 3)
    879.699
    """

    def __init__(self, initstring: Optional[str] = None, ellps: Optional[str] = None, a: Optional[float] = None,
                 b: Optional[float] = None, f: Optional[float] = None, rf: Optional[float] = None,
                 vincenty: bool = False, **kwargs: Any) -> None:
        if initstring is not None:
            for word in initstring.split():
                key, _, value = word.lstrip("+").partition("=")
                kwargs[key] = value
            ellps = kwargs.pop("ellps", ellps)
            a = float(kwargs.pop("a")) if "a" in kwargs else a
            b = float(kwargs.pop("b")) if "b" in kwargs else b
            f = float(kwargs.pop("f")) if "f" in kwargs else f
            rf = float(kwargs.pop("rf")) if "rf" in kwargs else rf
            kwargs.pop("proj", None)
        if kwargs:
            raise TypeError("Geod takes ellps, or a with one of b, f and rf; not " + ", ".join(sorted(kwargs)))
        if a is None:
            name = (ellps or "WGS84").lower().replace("-", "").replace("_", "")
            name = _PYPROJ_NAMES.get(name, name)
            if name not in _brenvik.ELLIPSOIDS:
                raise ValueError(f"unknown ellipsoid {ellps!r}; choose one of " +
                                 ", ".join(list(_PYPROJ_NAMES) + sorted(_brenvik.ELLIPSOIDS)))
            a, f = _brenvik.ELLIPSOIDS[name]
            self.initstring = f"+ellps={ellps or 'WGS84'}"
        else:
            given = [x is not None for x in (b, f, rf)]
            if sum(given) > 1:
                raise ValueError("give a with one of b, f and rf")
            if b is not None:
                f = (a - b) / a
            elif rf is not None:
                f = 1.0 / rf if rf != 0 else 0.0
            elif f is None:
                f = 0.0
            self.initstring = f"+a={a!r} +f={f!r}"
        self.a: float = float(a)
        self.f: float = float(f)
        self.b: float = self.a * (1.0 - self.f)
        self.es: float = self.f * (2.0 - self.f)
        self.sphere: bool = self.f == 0.0
        self.vincenty: bool = bool(vincenty)
        self._ellipsoid = (self.a, self.f)
        self._method = "vincenty" if vincenty else "exact"
        # Checked now, so that a bad one fails here and not at the first call.
        _brenvik.inverse(0.0, 0.0, 0.0, 0.0, "exact", "m", False, self._ellipsoid, None, 1)

    def __repr__(self) -> str:
        return f"brenvik.Geod(a={self.a!r}, f={self.f!r}{', vincenty=True' if self.vincenty else ''})"

    def __eq__(self, other: Any) -> bool:
        return isinstance(other, Geod) and (self.a, self.f, self.vincenty) == (other.a, other.f, other.vincenty)

    def __reduce__(self):
        return (Geod, (None, None, self.a, None, self.f, None, self.vincenty))

    def _inverse(self, lons1, lats1, lons2, lats2, radians, method):
        lons1, lats1, lons2, lats2 = (_radians(v, radians) for v in (lons1, lats1, lons2, lats2))
        r = _brenvik.inverse(lats1, lons1, lats2, lons2, method, "m", False, self._ellipsoid, None, None)
        az12, az21 = _azimuth(r[1]), _azimuth(r[3])
        if radians:
            az12, az21 = np.radians(az12), np.radians(az21)
        return az12, az21, r[0]

    def _direct(self, lons, lats, az, dist, radians, method):
        lons, lats, az = (_radians(v, radians) for v in (lons, lats, az))
        r = _brenvik.direct(lats, lons, az, dist, method, "m", 0, self._ellipsoid, None, None)
        lon2, lat2, back = r[1], r[0], _azimuth(r[3])
        if radians:
            lon2, lat2, back = np.radians(lon2), np.radians(lat2), np.radians(back)
        return lon2, lat2, back

    def inv(self, lons1: Any, lats1: Any, lons2: Any, lats2: Any, radians: bool = False) -> Tuple[Any, Any, Any]:
        """inv(lons1, lats1, lons2, lats2, radians=False) -> (az12, az21, dist)

        The geodesic from (lons1, lats1) to (lons2, lats2), LONGITUDE FIRST:
        forward azimuths az12, back azimuths az21 (degrees in [-180, 180])
        and distances (metres), as pyproj's Geod.inv.
        """
        out = self._inverse(lons1, lats1, lons2, lats2, radians, self._method)
        return tuple(_like(v, lons1) for v in out)

    def fwd(self, lons: Any, lats: Any, az: Any, dist: Any, radians: bool = False) -> Tuple[Any, Any, Any]:
        """fwd(lons, lats, az, dist, radians=False) -> (lons, lats, back_az)

        The end points of geodesics from (lons, lats), LONGITUDE FIRST, with
        forward azimuths az and distances dist (metres; 0 gives the start,
        negative goes backwards), as pyproj's Geod.fwd: longitudes and
        latitudes of the ends, and back azimuths (degrees in [-180, 180]).
        """
        out = self._direct(lons, lats, az, dist, radians, self._method)
        return tuple(_like(v, lons) for v in out)

    def rhumb_inv(self, lons1: Any, lats1: Any, lons2: Any, lats2: Any,
                  radians: bool = False) -> Tuple[Any, Any, Any]:
        """rhumb_inv(lons1, lats1, lons2, lats2, radians=False) -> (az12, az21, dist)

        As inv, along the rhumb line (constant azimuth) on the ellipsoid, the
        shorter way round in longitude.
        """
        out = self._inverse(lons1, lats1, lons2, lats2, radians, "exact-rhumb")
        return tuple(_like(v, lons1) for v in out)

    def rhumb_fwd(self, lons: Any, lats: Any, az: Any, dist: Any, radians: bool = False) -> Tuple[Any, Any, Any]:
        """rhumb_fwd(lons, lats, az, dist, radians=False) -> (lons, lats, back_az)

        As fwd, along the rhumb line on the ellipsoid; a line that would meet
        a pole has no answer (NaN).
        """
        out = self._direct(lons, lats, az, dist, radians, "exact-rhumb")
        return tuple(_like(v, lons) for v in out)

    def _points(self, lon1, lat1, azi1, distances, radians, method):
        r = _brenvik.direct(np.degrees(lat1) if radians else lat1, np.degrees(lon1) if radians else lon1,
                            np.degrees(azi1) if radians else azi1, distances, method, "m", 0, self._ellipsoid,
                            None, None)
        lons, lats, azis = r[1], r[0], _azimuth(r[2])
        if radians:
            lons, lats, azis = np.radians(lons), np.radians(lats), np.radians(azis)
        return lons, lats, azis

    def _intermediate(self, lon1, lat1, azi1, dist, npts, del_s, initial_idx, terminus_idx, radians, method):
        total = npts + initial_idx + terminus_idx
        if del_s == 0:
            del_s = dist / (total - 1) if total > 1 else 0.0
        distances = (np.arange(npts, dtype=float) + initial_idx) * del_s
        lons, lats, azis = self._points(lon1, lat1, azi1, distances, radians, method)
        return GeodIntermediateReturn(npts, del_s, dist, lons, lats, azis)

    def _line_to(self, lon1, lat1, lon2, lat2, radians, method):
        az12, _, dist = self._inverse(lon1, lat1, lon2, lat2, radians, method)
        return float(az12), float(dist)

    def inv_intermediate(self, lon1: float, lat1: float, lon2: float, lat2: float, npts: int = 0,
                         del_s: float = 0, initial_idx: int = 1, terminus_idx: int = 1,
                         radians: bool = False) -> GeodIntermediateReturn:
        """inv_intermediate(lon1, lat1, lon2, lat2, npts=0, del_s=0, initial_idx=1, terminus_idx=1, radians=False)

        Equally spaced points along the geodesic from point 1 to point 2, as
        pyproj's: npts of them, or as many as make steps of about del_s
        metres (the number rounded, del_s then the length over the steps);
        initial_idx=0 and terminus_idx=0 include the end points. Returns
        GeodIntermediateReturn(npts, del_s, dist, lons, lats, azis): the
        azimuths of the line at the points (pyproj leaves them out by
        default).
        """
        if (npts == 0) == (del_s == 0):
            raise ValueError("inv_intermediate takes npts or del_s, one of them")
        azi1, dist = self._line_to(lon1, lat1, lon2, lat2, radians, self._method)
        if npts == 0:
            total = int(round(dist / del_s)) + 1
            npts = total - initial_idx - terminus_idx
            del_s = 0
        return self._intermediate(lon1, lat1, azi1, dist, npts, del_s, initial_idx, terminus_idx, radians,
                                  self._method)

    def fwd_intermediate(self, lon1: float, lat1: float, azi1: float, npts: int, del_s: float,
                         initial_idx: int = 1, terminus_idx: int = 1,
                         radians: bool = False) -> GeodIntermediateReturn:
        """fwd_intermediate(lon1, lat1, azi1, npts, del_s, initial_idx=1, terminus_idx=1, radians=False)

        npts points del_s metres apart along the geodesic that leaves point 1
        with azimuth azi1, the first initial_idx steps from it, as pyproj's.
        """
        dist = (npts + initial_idx + terminus_idx - 1) * del_s
        return self._intermediate(lon1, lat1, azi1, dist, npts, del_s, initial_idx, terminus_idx, radians,
                                  self._method)

    def npts(self, lon1: float, lat1: float, lon2: float, lat2: float, npts: int, radians: bool = False,
             initial_idx: int = 1, terminus_idx: int = 1) -> List[Tuple[float, float]]:
        """npts(lon1, lat1, lon2, lat2, npts, radians=False, initial_idx=1, terminus_idx=1)

        npts equally spaced points along the geodesic from point 1 to point
        2, as a list of (lon, lat), as pyproj's.
        """
        r = self.inv_intermediate(lon1, lat1, lon2, lat2, npts=npts, initial_idx=initial_idx,
                                  terminus_idx=terminus_idx, radians=radians)
        return list(zip(r.lons.tolist(), r.lats.tolist()))

    def rhumb_npts(self, lon1: float, lat1: float, lon2: float, lat2: float, npts: int, radians: bool = False,
                   initial_idx: int = 1, terminus_idx: int = 1) -> List[Tuple[float, float]]:
        """rhumb_npts(lon1, lat1, lon2, lat2, npts, radians=False, initial_idx=1, terminus_idx=1)

        As npts, along the rhumb line on the ellipsoid.
        """
        azi1, dist = self._line_to(lon1, lat1, lon2, lat2, radians, "exact-rhumb")
        r = self._intermediate(lon1, lat1, azi1, dist, npts, 0, initial_idx, terminus_idx, radians, "exact-rhumb")
        return list(zip(r.lons.tolist(), r.lats.tolist()))

    def line_lengths(self, lons: Any, lats: Any, radians: bool = False) -> Any:
        """line_lengths(lons, lats, radians=False): the length (metres) of each segment of the line."""
        lons, lats = np.asarray(lons, dtype=float), np.asarray(lats, dtype=float)
        _, _, dist = self._inverse(lons[:-1], lats[:-1], lons[1:], lats[1:], radians, self._method)
        return dist.tolist()

    def line_length(self, lons: Any, lats: Any, radians: bool = False) -> float:
        """line_length(lons, lats, radians=False): the whole length (metres) of the line through the points."""
        return float(math.fsum(self.line_lengths(lons, lats, radians)))

    def polygon_area_perimeter(self, lons: Any, lats: Any, radians: bool = False) -> Tuple[float, float]:
        """polygon_area_perimeter(lons, lats, radians=False) -> (area, perimeter)

        The area (square metres; anticlockwise positive, as pyproj's) and
        perimeter (metres) of the polygon of geodesic edges through the
        points, closed from the last back to the first.
        """
        lons, lats = _radians(lons, radians), _radians(lats, radians)
        area, perimeter, _ = _brenvik.polygon_area(lats, lons, False, self._ellipsoid)
        return area, perimeter
