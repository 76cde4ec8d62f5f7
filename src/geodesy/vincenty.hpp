// Vincenty's inverse and direct formulae on the ellipsoid a = 6378137 m,
// b = 6356752.314 m, or on the one given.
//
// Notation: lat, lon are latitude and longitude, "1" the first point and "2"
// the second; azimuths and bearings are clockwise from north. Every angle in
// and out is in radians, every length in metres.
#pragma once

#include <optional>

#include "geodesy/ellipsoids.hpp"

namespace brenvik {

struct InverseSolution {
  long double distanceM = 0.0L;       // length of the geodesic, never negative
  long double initialBearing = 0.0L;  // azimuth at point 1, in [0, 2 pi)
  long double finalBearing = 0.0L;    // azimuth at point 2, in the direction of travel, in [0, 2 pi)
  long double reverseBearing = 0.0L;  // final bearing plus pi: from point 2 back to 1, in [0, 2 pi)
  bool converged = false;             // false: lambda did not settle in 1000 passes; the rest means nothing
  int passes = 0;                     // passes of the iteration made
};

// Solves the inverse problem: the geodesic from (lat1, lon1) to (lat2, lon2).
// Iterates on lambda until it changes by less than 1e-11 (at most 1000
// passes); nearly antipodal points do not converge. Longitudes need no
// normalising: a line across the 180° meridian is handled as it is.
// Coincident points give distance 0, bearings 0 and a reverse bearing of pi.
InverseSolution VincentyInverse(long double lat1, long double lon1, long double lat2, long double lon2);
// The same on the ellipsoid `e`.
InverseSolution VincentyInverse(long double lat1, long double lon1, long double lat2, long double lon2,
                                const EarthEllipsoid& e);

struct DirectSolution {
  long double lat2 = 0.0L;         // end latitude, north positive
  long double lon2 = 0.0L;         // end longitude, east positive, not folded into [-pi, pi]
  long double backAzimuth = 0.0L;  // from the end point back to the start, in (0, 2 pi]
};

// Solves the direct problem: the end of the geodesic that starts at
// (lat1, lon1) with azimuth `initialBearing` and runs `distanceM` metres
// (0 or more). Iterates on sigma until it changes by less than 1e-13 (at most
// 100 passes); returns nothing when it does not settle. The final bearing at
// the end point is the back azimuth minus pi.
std::optional<DirectSolution> VincentyDirect(long double lat1, long double lon1, long double initialBearing,
                                             long double distanceM);
// The same on the ellipsoid `e`.
std::optional<DirectSolution> VincentyDirect(long double lat1, long double lon1, long double initialBearing,
                                             long double distanceM, const EarthEllipsoid& e);

}  // namespace brenvik
