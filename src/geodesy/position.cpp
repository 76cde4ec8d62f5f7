/*
 * Folds a latitude past a pole back and turns the longitude by half a turn: 100, 10 becomes 80,
 * -170.
 */
#include "geodesy/position.hpp"

#include <cmath>

#include "angles/angle_range.hpp"

namespace brenvik {

Spot NormalizedPosition(long double latDeg, long double lonDeg) {
  long double lat = RemainderOfTurnDeg(latDeg);  // [-180, 180]
  long double lon = lonDeg;
  if (lat > 90.0L) {
    lat = 180.0L - lat;
    lon += 180.0L;
  } else if (lat < -90.0L) {
    lat = -180.0L - lat;
    lon += 180.0L;
  }
  return {lat, LongitudeDeg(lon)};
}

}  // namespace brenvik
