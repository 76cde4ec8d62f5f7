// Great-circle distance on a sphere, by the spherical law of cosines.
#pragma once

#include "geodesy/units.hpp"

namespace brenvik {

// Returns the great-circle distance between two points (decimal degrees,
// north and east positive) in `unit`. The arc is turned into statute miles
// at 60 nautical miles per degree and 1.1515 miles per nautical mile, then
// into the unit by its sphereFromMiles factor (kilometres are miles times
// 1.609344, nautical miles miles times 0.86897624). Coincident points (the
// same latitude and longitude) give 0 and antipodes half a great circle
// (12436.2 miles). The law of cosines resolves nothing finer than about 2 mm:
// points closer than that give 0 or about 2 mm (an arc cosine one unit in
// the last place below 1).
long double SphereDistance(Unit unit, long double lat1, long double lon1, long double lat2, long double lon2);

// Returns the great-circle distance in metres on the sphere of radius
// `radiusM` (metres), good to the last digits at every arc (by Vincenty's
// formula for the sphere, not the law of cosines).
long double SphereDistanceM(long double radiusM, long double lat1, long double lon1, long double lat2,
                            long double lon2);

}  // namespace brenvik
