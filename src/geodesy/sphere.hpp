// Great-circle distance on a sphere, by the spherical law of cosines.
#pragma once

#include <cstdint>

namespace brenvik {

// Returns the great-circle distance between two points (decimal degrees,
// north and east positive) in the unit of `unitIndex`: 1 kilometres,
// 2 nautical miles, any other value statute miles. The arc is turned into
// miles at 60 nautical miles per degree and 1.1515 miles per nautical mile;
// kilometres are miles times 1.609344 and nautical miles miles times
// 0.86897624. Coincident points give 0 and antipodes half a great circle
// (12436.2 miles).
long double SphereDistance(std::int32_t unitIndex, long double lat1, long double lon1, long double lat2,
                           long double lon2);

}  // namespace brenvik
