#include "geodesy/rhumb.hpp"

#include <cmath>

#include "angles/radians.hpp"
#include "geodesy/constants.hpp"

namespace brenvik {
namespace {

constexpr long double QuarterPi = Pi / 4.0L;
constexpr long double StretchThreshold = 1e-12L;

// The Mercator stretch dpsi = psi(phi2) - psi(phi1) between two latitudes,
// psi(phi) = ln(tan(pi/4 + phi/2)), and the east-west scale q = dphi / dpsi.
//
// The logarithm of the quotient of the two tangents is dpsi, but for nearby
// latitudes the quotient is close to 1 and its logarithm keeps only the
// digits by which it differs from 1: just above the 1e-12 threshold, seven
// of them were lost (45, 0 to 45.00000000005105, 100 came out 1.23 m long).
// The same dpsi is asinh(tan phi2) - asinh(tan phi1), and by the addition
// rule of asinh that is asinh(u) with
//   u = (sin phi2 - sin phi1) / (cos phi1 cos phi2)
//     = 2 cos((phi1 + phi2) / 2) sin(dphi / 2) / (cos phi1 cos phi2),
// in which nothing cancels: u keeps the digits of dphi itself. For the same
// reason q is taken as the quotient dphi / asinh(u) written as
//   cos phi1 cos phi2 / (cos phim sinc(dphi / 2) asinhc(u)),
// sinc x = sin x / x and asinhc u = asinh u / u, which is cos phi1 at
// dphi = 0: the difference quotient of psi, with no 0 / 0.
//
// At or beyond a pole (a cosine not above 0) the quotient of the tangents is
// taken as it is: a line that reaches or passes a pole makes it zero or
// negative, a floating-point fault for the caller to report.
struct Stretch {
  long double dpsi;
  bool accurate;  // both latitudes inside the poles: dpsi by asinh(u)
  long double u, cosPhi1, cosPhi2, cosMid, halfDphi;
};

// `dphi` is phi2 - phi1 as the caller has it: the destination knows it
// better than the difference of the two latitudes, and q = dphi / dpsi is
// right only when both come from the same dphi.
Stretch MercatorStretch(long double phi1, long double phi2, long double dphi) {
  Stretch st{};
  st.cosPhi1 = std::cos(phi1);
  st.cosPhi2 = std::cos(phi2);
  if (st.cosPhi1 > 0.0L && st.cosPhi2 > 0.0L) {
    st.accurate = true;
    st.halfDphi = dphi / 2.0L;
    st.cosMid = std::cos(phi1 + st.halfDphi);
    st.u = 2.0L * st.cosMid * std::sin(st.halfDphi) / (st.cosPhi1 * st.cosPhi2);
    st.dpsi = std::asinh(st.u);
    return st;
  }
  st.dpsi = std::log(std::tan(QuarterPi + phi2 / 2.0L) / std::tan(QuarterPi + phi1 / 2.0L));
  return st;
}

long double Sinc(long double x) { return x == 0.0L ? 1.0L : std::sin(x) / x; }
long double Asinhc(long double u) { return u == 0.0L ? 1.0L : std::asinh(u) / u; }

// The east-west scale: dphi / dpsi above the threshold; at or below it
// (courses along a parallel) the difference quotient of psi, which is
// cos(phi1) when the latitudes are equal, and cos(phi1) itself at or beyond
// a pole.
long double EastWestScale(long double phi1, long double dphi, const Stretch& st) {
  if (std::fabs(st.dpsi) > StretchThreshold) return dphi / st.dpsi;
  if (!st.accurate) return std::cos(phi1);
  return st.cosPhi1 * st.cosPhi2 / (st.cosMid * Sinc(st.halfDphi) * Asinhc(st.u));
}

}  // namespace

RhumbLine RhumbDistance(Unit unit, long double lat1, long double lon1, long double lat2, long double lon2,
                        long double sphereRadiusM) {
  const long double phi1 = ToRadians(lat1);
  const long double lambda1 = ToRadians(lon1);
  const long double phi2 = ToRadians(lat2);
  const long double lambda2 = ToRadians(lon2);
  const long double dphi = phi2 - phi1;
  long double dlambda = lambda2 - lambda1;
  const Stretch stretch = MercatorStretch(phi1, phi2, dphi);
  const long double q = EastWestScale(phi1, dphi, stretch);
  if (std::fabs(dlambda) > Pi) dlambda = dlambda > 0.0L ? -(TwoPi - dlambda) : dlambda + TwoPi;

  const long double qdlambda = q * dlambda;
  const long double metres = std::sqrt(qdlambda * qdlambda + dphi * dphi) * sphereRadiusM;
  RhumbLine line;
  line.bearing = std::atan2(dlambda, stretch.dpsi);
  line.distance = InfoOf(unit).rhumbFromMetres.Apply(metres);
  return line;
}

GeoPoint RhumbDestination(long double lat1, long double lon1, long double bearing, long double distanceM,
                          long double sphereRadiusM) {
  const long double delta = distanceM / sphereRadiusM;
  long double sinTheta = 0.0L, cosTheta = 0.0L;
  ::sincosl(bearing, &sinTheta, &cosTheta);
  const long double dphi = delta * cosTheta;
  GeoPoint end;
  end.lat = lat1 + dphi;
  const long double q = EastWestScale(lat1, dphi, MercatorStretch(lat1, end.lat, dphi));
  end.lon = lon1 + delta * sinTheta / q;
  return end;
}

}  // namespace brenvik
