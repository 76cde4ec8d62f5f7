// Positions as other programs expect them.
#pragma once

namespace brenvik {

struct LatLonDeg {
  long double lat, lon;  // decimal degrees
};

// Returns (latDeg, lonDeg) with the latitude in [-90, 90] (a latitude past a
// pole is the point on the far side of it) and the longitude in [-180, 180).
LatLonDeg NormalizedPosition(long double latDeg, long double lonDeg);

}  // namespace brenvik
