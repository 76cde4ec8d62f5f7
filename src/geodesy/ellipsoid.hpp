// Great-circle distance corrected for the earth's flattening (Andoyer's
// first-order formula). No iteration and no bearings.
#pragma once

#include <cstdint>

namespace brenvik {

// Returns the distance between two points (decimal degrees, north and east
// positive) in the unit of `unitIndex`: 1 kilometres, 2 nautical miles, any
// other value statute miles. The arc of a sphere of radius EarthRadiusKm is
// corrected with EarthFlattening; the kilometres then go through miles
// (1.609344 km each), and nautical miles are miles times 0.8689724.
// Coincident points give 0.
long double EllipsoidDistance(std::int32_t unitIndex, long double lat1, long double lon1, long double lat2,
                              long double lon2);

}  // namespace brenvik
