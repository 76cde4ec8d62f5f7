#include "geodesy/rhumb.hpp"

#include <cmath>

#include "angles/radians.hpp"
#include "geodesy/constants.hpp"

namespace brenvik {
namespace {

constexpr long double SphereRadiusM = EarthRadiusKm * 1000.0L;
constexpr long double QuarterPi = Pi / 4.0L;
constexpr long double StretchThreshold = 1e-12L;

long double MercatorStretch(long double phi1, long double phi2) {
  return std::log(std::tan(QuarterPi + phi2 / 2.0L) / std::tan(QuarterPi + phi1 / 2.0L));
}

long double EastWestScale(long double phi1, long double dphi, long double dpsi) {
  return std::fabs(dpsi) > StretchThreshold ? dphi / dpsi : std::cos(phi1);
}

}  // namespace

RhumbLine RhumbDistance(std::int32_t unitIndex, long double lat1, long double lon1, long double lat2,
                        long double lon2) {
  const long double phi1 = ToRadians(lat1);
  const long double lambda1 = ToRadians(lon1);
  const long double phi2 = ToRadians(lat2);
  const long double lambda2 = ToRadians(lon2);
  const long double dphi = phi2 - phi1;
  long double dlambda = lambda2 - lambda1;
  const long double dpsi = MercatorStretch(phi1, phi2);
  const long double q = EastWestScale(phi1, dphi, dpsi);
  if (std::fabs(dlambda) > Pi) dlambda = dlambda > 0.0L ? -(TwoPi - dlambda) : dlambda + TwoPi;

  const long double qdlambda = q * dlambda;
  const long double metres = std::sqrt(qdlambda * qdlambda + dphi * dphi) * SphereRadiusM;
  RhumbLine line;
  line.bearing = std::atan2(dlambda, dpsi);
  switch (unitIndex) {
    case 0: line.distance = metres * 0.00062137L; break;
    case 1: line.distance = metres * 0.001L; break;
    case 2: line.distance = metres * 0.00053996L; break;
    default: line.distance = metres; break;
  }
  return line;
}

GeoPoint RhumbDestination(long double lat1, long double lon1, long double bearing, long double distanceM) {
  const long double delta = distanceM / SphereRadiusM;
  long double sinTheta = 0.0L, cosTheta = 0.0L;
  ::sincosl(bearing, &sinTheta, &cosTheta);
  const long double dphi = delta * cosTheta;
  GeoPoint end;
  end.lat = lat1 + dphi;
  const long double dpsi = MercatorStretch(lat1, end.lat);
  const long double q = EastWestScale(lat1, dphi, dpsi);
  end.lon = lon1 + delta * sinTheta / q;
  return end;
}

}  // namespace brenvik
