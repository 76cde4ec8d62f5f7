// The Mercator ordinate of a latitude: the isometric latitude, on the sphere
// asinh(tan lat) and on an ellipsoid (the program's unless another is
// given) with its eccentricity's correction. Radians. Rhumb lines are straight where it is the ordinate.
#pragma once

#include "geodesy/navigation.hpp"

namespace brenvik {

// Returns the isometric latitude of `latRad` (in (-pi/2, pi/2)).
long double IsometricLatitude(Earth earth, long double latRad, const EarthEllipsoid& e = ProgramEllipsoid);

// Returns the latitude (radians) whose isometric latitude is `psi`.
long double LatitudeOfIsometric(Earth earth, long double psi, const EarthEllipsoid& e = ProgramEllipsoid);

}  // namespace brenvik
