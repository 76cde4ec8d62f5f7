// The exact references: GeographicLib's geodesic and its exact rhumb line on
// the Vincenty routines' ellipsoid (a = 6378137 m, b = 6356752.314 m) or the
// one given (the routines that take an EarthEllipsoid),
// accurate to some nanometres, and converging for every pair of points
// (nearly antipodal ones included, where Vincenty's iteration fails). With
// the chart's projections (chart/projection.cpp), the only place of the
// program that calls GeographicLib.
//
// They leave the floating-point flags as they found them.
//
// GeographicLib computes in double: positions and lengths here are good to
// about 1e-9 of their size, far beyond what any other method of the program
// attains.
#pragma once

#include <cstddef>
#include <memory>

#include "geodesy/ellipsoids.hpp"

namespace brenvik {

struct ExactLine {
  long double distanceM = 0.0L;          // length, metres, never negative
  long double initialAzimuthDeg = 0.0L;  // at point 1, degrees clockwise from north, in [-180, 180]
  long double finalAzimuthDeg = 0.0L;    // at point 2, in the direction of travel, in [-180, 180]
};

struct ExactEnd {
  long double latDeg = 0.0L;           // end point, degrees, in [-90, 90]
  long double lonDeg = 0.0L;           // end point, degrees, the start's longitude plus the way travelled (not folded)
  long double finalAzimuthDeg = 0.0L;  // direction of travel at the end, degrees, in [-180, 180]
};

// Returns the shortest geodesic from (lat1Deg, lon1Deg) to (lat2Deg, lon2Deg)
// (degrees; latitudes in [-90, 90]).
ExactLine ExactGeodesic(long double lat1Deg, long double lon1Deg, long double lat2Deg, long double lon2Deg,
                        const EarthEllipsoid& e = ProgramEllipsoid);

// The routines named ...InRun answer as the ones without it, but leave the
// flags as GeographicLib's arithmetic set them: for a caller that keeps the
// flags (KeepFpFlags) or clears them itself around a run of calls, which
// saves two looks at the flags a call. Those that take double give
// GeographicLib's figures as it computes them, in double (ExactLine and
// ExactEnd hold the same figures widened): a loop over float64 arrays then
// passes nothing through 80-bit memory.
struct ExactLineDouble {
  double distanceM = 0.0, initialAzimuthDeg = 0.0, finalAzimuthDeg = 0.0;  // as ExactLine's
};
struct ExactEndDouble {
  double latDeg = 0.0, lonDeg = 0.0, finalAzimuthDeg = 0.0;  // as ExactEnd's
  explicit operator ExactEnd() const { return {latDeg, lonDeg, finalAzimuthDeg}; }
};
ExactLineDouble ExactGeodesicInRun(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg,
                                   const EarthEllipsoid& e = ProgramEllipsoid);

// Returns the rhumb line (constant azimuth; both azimuths equal) between the
// same kind of points, the shorter way round in longitude.
ExactLine ExactRhumb(long double lat1Deg, long double lon1Deg, long double lat2Deg, long double lon2Deg,
                     const EarthEllipsoid& e = ProgramEllipsoid);
ExactLineDouble ExactRhumbInRun(double lat1Deg, double lon1Deg, double lat2Deg, double lon2Deg,
                                const EarthEllipsoid& e = ProgramEllipsoid);

// Returns the rhumb line as ExactRhumb does, by GeographicLib's series in
// the third flattening instead of its addition theorem: within some 1e-8 m
// of ExactRhumb (both are computed in double), in less than half its time.
ExactLine ExactRhumbBySeries(long double lat1Deg, long double lon1Deg, long double lat2Deg, long double lon2Deg);

// Returns the end of the geodesic that starts at (latDeg, lonDeg) with
// `azimuthDeg` and runs `distanceM` metres (negative runs backwards). With
// `unrolled` false, the end's longitude is folded into [-180, 180].
ExactEnd ExactGeodesicEnd(long double latDeg, long double lonDeg, long double azimuthDeg, long double distanceM,
                          const EarthEllipsoid& e = ProgramEllipsoid, bool unrolled = true);
ExactEndDouble ExactGeodesicEndInRun(double latDeg, double lonDeg, double azimuthDeg, double distanceM,
                                     const EarthEllipsoid& e = ProgramEllipsoid, bool unrolled = true);

// The geodesic that leaves (latDeg, lonDeg) with `azimuthDeg`, told by its
// node, where it crosses the equator northwards: on the auxiliary sphere of
// the reduced latitude beta it is a great circle, sin(beta) = cos(alpha0)
// sin(sigma), sigma the arc from the node; its northern vertex is at sigma =
// 90 degrees, its southern at -90.
struct ExactNode {
  long double sinAlpha0 = 0.0L, cosAlpha0 = 1.0L;  // of alpha0, the azimuth at the node; cos(alpha0) >= 0
  long double arcDeg = 0.0L;  // sigma1, the arc from the node to the start, degrees, in [-180, 180]
};
ExactNode ExactNodeOf(long double latDeg, long double lonDeg, long double azimuthDeg,
                      const EarthEllipsoid& e = ProgramEllipsoid);

struct ExactArcEnd {
  long double latDeg = 0.0L;           // end point, degrees, in [-90, 90]
  long double lonDeg = 0.0L;           // the start's longitude plus the way travelled east (not folded)
  long double finalAzimuthDeg = 0.0L;  // direction of travel at the end, degrees, in [-180, 180]
  long double distanceM = 0.0L;        // along the geodesic from the start, negative backwards
};

// Returns the point `arcDeg` degrees of the auxiliary sphere's arc along the
// geodesic that leaves (latDeg, lonDeg) with `azimuthDeg` (negative runs
// backwards; any number of turns).
ExactArcEnd ExactGeodesicArcEnd(long double latDeg, long double lonDeg, long double azimuthDeg, long double arcDeg,
                                const EarthEllipsoid& e = ProgramEllipsoid);

// Returns the end of the rhumb line from the same inputs. A line that would
// pass a pole ends at the pole; its longitude then means nothing.
ExactEnd ExactRhumbEnd(long double latDeg, long double lonDeg, long double azimuthDeg, long double distanceM,
                       const EarthEllipsoid& e = ProgramEllipsoid, bool unrolled = true);
ExactEnd ExactRhumbEndInRun(long double latDeg, long double lonDeg, long double azimuthDeg, long double distanceM,
                            const EarthEllipsoid& e = ProgramEllipsoid, bool unrolled = true);

// A point of the ellipsoidal gnomonic projection centred at a point: the
// geodesics through the centre are straight lines, and all geodesics nearly
// so close to it. x east, y north, metres; `valid` false for a point a
// quarter of the earth or more from the centre.
struct GnomonicXY {
  long double x = 0.0L, y = 0.0L;
  bool valid = false;
};

GnomonicXY ExactGnomonicForward(long double centreLatDeg, long double centreLonDeg, long double latDeg,
                                long double lonDeg, const EarthEllipsoid& e = ProgramEllipsoid);
// The point of the projection at (x, y); `valid` false where there is none.
struct GnomonicPoint {
  long double latDeg = 0.0L, lonDeg = 0.0L;
  bool valid = false;
};
GnomonicPoint ExactGnomonicReverse(long double centreLatDeg, long double centreLonDeg, long double x, long double y);

struct ExactArea {
  long double areaM2 = 0.0L;  // never negative, whichever way round the ring goes
  long double perimeterM = 0.0L;
  long double signedAreaM2 = 0.0L;  // positive for a ring that goes anticlockwise (seen from above)
};

// Returns the area and perimeter of the ring through `count` points
// (degrees, latitude then longitude, `count` * 2 numbers), closed from the
// last point back to the first, with geodesic edges or, when `rhumbEdges`,
// rhumb-line edges. A ring and its reverse give the same area: that of the
// part of the earth the ring goes round that is smaller.
ExactArea ExactPolygonArea(const long double* latLonDeg, std::size_t count, bool rhumbEdges,
                           const EarthEllipsoid& e = ProgramEllipsoid);

// A point of a geodesic followed from its start.
struct ExactPathPoint {
  long double latDeg = 0.0L;      // degrees, in [-90, 90]
  long double lonDeg = 0.0L;      // degrees, the start's longitude plus the way travelled (not folded)
  long double azimuthDeg = 0.0L;  // direction of travel there, degrees, in [-180, 180]
  long double distanceM = 0.0L;   // from the start along the line, metres
};

// A geodesic from (latDeg, lonDeg) with `azimuthDeg` (degrees), continued
// round the earth: its points at any distance, and its vertices, without
// solving the direct problem afresh for each.
class ExactGeodesicPath {
 public:
  ExactGeodesicPath(long double latDeg, long double lonDeg, long double azimuthDeg);
  ~ExactGeodesicPath();
  ExactGeodesicPath(ExactGeodesicPath&&) noexcept;
  ExactGeodesicPath& operator=(ExactGeodesicPath&&) noexcept;

  // Returns the point `distanceM` metres along the line (negative: behind the start).
  ExactPathPoint At(long double distanceM) const;
  // Returns the first northern (or southern) vertex at or ahead of the
  // start, where the azimuth is 90° or -90° (a meridian's is the pole),
  // found in closed form from the line's arc from the equator.
  ExactPathPoint VertexAhead(bool northern) const;

 private:
  struct Line;
  std::unique_ptr<Line> line_;
};

}  // namespace brenvik
