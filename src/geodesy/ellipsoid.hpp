// Great-circle distance corrected for the earth's flattening (Andoyer's
// first-order formula). No iteration and no bearings.
#pragma once

#include "geodesy/constants.hpp"
#include "geodesy/units.hpp"

namespace brenvik {

// Returns the distance between two points (decimal degrees, north and east
// positive) in `unit`. The arc of a sphere of radius EarthRadiusKm is
// corrected with EarthFlattening; the kilometres then go through miles
// (1.609344 km each) into the unit by its flattenedFromMiles factor
// (nautical miles are miles times 0.8689724). Coincident points give 0.
// `radiusKm` and `flattening` give another ellipsoid (its semi-major axis and
// flattening).
long double EllipsoidDistance(Unit unit, long double lat1, long double lon1, long double lat2, long double lon2,
                              long double radiusKm = EarthRadiusKm, long double flattening = EarthFlattening);

}  // namespace brenvik
