// Positions as other programs expect them.
#pragma once

#include "geodesy/spot.hpp"

namespace brenvik {

// Returns (latDeg, lonDeg) with the latitude in [-90, 90] (a latitude past a
// pole is the point on the far side of it) and the longitude in [-180, 180).
Spot NormalizedPosition(long double latDeg, long double lonDeg);

}  // namespace brenvik
