#include "geodesy/position.hpp"

#include <cmath>

namespace brenvik {

LatLonDeg NormalizedPosition(long double latDeg, long double lonDeg) {
  long double lat = std::remainder(latDeg, 360.0L);  // [-180, 180]
  long double lon = lonDeg;
  if (lat > 90.0L) {
    lat = 180.0L - lat;
    lon += 180.0L;
  } else if (lat < -90.0L) {
    lat = -180.0L - lat;
    lon += 180.0L;
  }
  lon = std::remainder(lon, 360.0L);  // [-180, 180]
  if (lon >= 180.0L) lon -= 360.0L;
  return {lat, lon};
}

}  // namespace brenvik
