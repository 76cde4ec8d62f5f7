#include "geodesy/ellipsoid.hpp"

#include <cmath>

#include "angles/radians.hpp"
#include "geodesy/constants.hpp"

namespace brenvik {
namespace {
long double Square(long double x) { return x * x; }
}  // namespace

// Notation: F, G and l are half the sum of the latitudes, half their
// difference and half the longitude difference (radians); omega is half the
// central angle on the sphere.
long double EllipsoidDistance(Unit unit, long double lat1, long double lon1, long double lat2, long double lon2,
                              long double radiusKm, long double flattening) {
  const long double phi1 = ToRadians(lat1);
  const long double phi2 = ToRadians(lat2);
  const long double lambda1 = ToRadians(lon1);
  const long double lambda2 = ToRadians(lon2);

  const long double F = (phi1 + phi2) / 2.0L;
  const long double G = (phi1 - phi2) / 2.0L;
  const long double l = (lambda2 - lambda1) / 2.0L;
  const long double sinSqF = Square(std::sin(F)), cosSqF = Square(std::cos(F));
  const long double sinSqG = Square(std::sin(G)), cosSqG = Square(std::cos(G));
  const long double sinSql = Square(std::sin(l)), cosSql = Square(std::cos(l));

  const long double S = sinSqG * cosSql + cosSqF * sinSql;
  const long double C = cosSqG * cosSql + sinSqF * sinSql;
  // Coincident points: S and omega are 0 and R below would be 0/0.
  if (S == 0.0L) return 0.0L;
  const long double omega = std::atan2(std::sqrt(S), std::sqrt(C));
  const long double R = std::sqrt(S * C) / omega;
  const long double H1 = (3.0L * R - 1.0L) / (2.0L * C);
  const long double H2 = (3.0L * R + 1.0L) / (2.0L * S);
  const long double D = 2.0L * omega * radiusKm;
  const long double km = D * (1.0L + flattening * H1 * sinSqF * cosSqG - flattening * H2 * cosSqF * sinSqG);

  const long double miles = km / 1.609344L;
  return InfoOf(unit).flattenedFromMiles.Apply(miles);
}

}  // namespace brenvik
