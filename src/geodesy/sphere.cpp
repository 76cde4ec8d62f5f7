#include "geodesy/sphere.hpp"

#include <algorithm>
#include <cmath>

#include "angles/radians.hpp"

namespace brenvik {

long double SphereDistance(Unit unit, long double lat1, long double lon1, long double lat2, long double lon2) {
  if (lat1 == lat2 && lon1 == lon2) return 0.0L;
  const long double phi1 = ToRadians(lat1);
  const long double phi2 = ToRadians(lat2);
  const long double dLambda = ToRadians(lon1 - lon2);
  long double cosArc = std::sin(phi1) * std::sin(phi2) + std::cos(phi1) * std::cos(phi2) * std::cos(dLambda);
  // Rounding carries the cosine a hair past 1 for coincident points and past
  // -1 for antipodes.
  cosArc = std::clamp(cosArc, -1.0L, 1.0L);
  const long double miles = ToDegrees(std::acos(cosArc)) * 60.0L * 1.1515L;
  return InfoOf(unit).sphereFromMiles.Apply(miles);
}

long double SphereDistanceM(long double radiusM, long double lat1, long double lon1, long double lat2,
                            long double lon2) {
  if (lat1 == lat2 && lon1 == lon2) return 0.0L;
  const long double phi1 = ToRadians(lat1);
  const long double phi2 = ToRadians(lat2);
  const long double dLambda = ToRadians(lon2 - lon1);
  // Vincenty's form for the sphere: good to the last digits at every arc,
  // where the law of cosines resolves no less than about 2 mm.
  const long double x = std::cos(phi2) * std::sin(dLambda);
  const long double y = std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda);
  const long double z = std::sin(phi1) * std::sin(phi2) + std::cos(phi1) * std::cos(phi2) * std::cos(dLambda);
  return std::atan2(std::hypot(x, y), z) * radiusM;
}

}  // namespace brenvik
