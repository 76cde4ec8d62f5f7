// The Vincenty routines take each sine and cosine once and avoid arctangents
// where an identity gives the same quantity. Here they meet a plain
// transcription of the textbook formulae, with glibc's sinl, cosl, tanl,
// atanl and atan2l, on many lines: the two must agree far below what the
// window shows.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>

#include "angles/radians.hpp"
#include "geodesy/bearing.hpp"
#include "geodesy/constants.hpp"
#include "geodesy/vincenty.hpp"

namespace brenvik {
namespace {

// Shared with the code under test, so these tests compare the formulae and not the constants.
constexpr long double a = VincentyMajorAxisM, b = VincentyMinorAxisM;

// Radians in, metres and radians out. Refines lambda, the longitude difference on the auxiliary
// sphere, then turns the last pass's sigma into a distance. It sets neither reverseBearing nor
// passes, so the test leaves them out. The points must differ and not both lie on the equator, as
// sinSigma and cosSqAlpha are divisors.
InverseSolution TextbookInverse(long double lat1, long double lon1, long double lat2, long double lon2) {
  const long double f = (a - b) / a;
  const long double U1 = std::atan((1 - f) * std::tan(lat1)), U2 = std::atan((1 - f) * std::tan(lat2));
  const long double L = lon2 - lon1;
  long double lambda = L, sinSigma = 0, cosSigma = 0, sigma = 0, cosSqAlpha = 0, cos2SigmaM = 0;
  InverseSolution r;
  for (int pass = 1;; ++pass) {
    sinSigma = std::sqrt(std::pow(std::cos(U2) * std::sin(lambda), 2) +
                         std::pow(std::cos(U1) * std::sin(U2) - std::sin(U1) * std::cos(U2) * std::cos(lambda), 2));
    cosSigma = std::sin(U1) * std::sin(U2) + std::cos(U1) * std::cos(U2) * std::cos(lambda);
    sigma = std::atan2(sinSigma, cosSigma);
    const long double sinAlpha = std::cos(U1) * std::cos(U2) * std::sin(lambda) / sinSigma;
    cosSqAlpha = 1 - sinAlpha * sinAlpha;
    cos2SigmaM = cosSigma - 2 * std::sin(U1) * std::sin(U2) / cosSqAlpha;
    const long double C = f / 16 * cosSqAlpha * (4 + f * (4 - 3 * cosSqAlpha));
    const long double previous = lambda;
    lambda = L + (1 - C) * f * sinAlpha *
                     (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (2 * cos2SigmaM * cos2SigmaM - 1)));
    // On leaving, sigma still belongs to the previous lambda. A step of 1e-11 rad is up to 0.06 mm
    // on the ground, well above the 1e-8 m allowed for distances, so another threshold here could
    // upset the comparison. The limit comes after this check: pass 1000 may still converge.
    if (std::fabs(lambda - previous) < 1e-11L) break;
    if (pass == 1000) return r;
  }
  // As cosSqAlpha nears 0, close to the equator, so does uSq, and the series tend to A = 1 and B =
  // 0.
  const long double uSq = cosSqAlpha * (a * a - b * b) / (b * b);
  const long double A = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
  const long double B = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
  const long double deltaSigma =
      B * sinSigma *
      (cos2SigmaM + B / 4 *
                        (cosSigma * (2 * cos2SigmaM * cos2SigmaM - 1) -
                         B / 6 * cos2SigmaM * (4 * sinSigma * sinSigma - 3) * (4 * cos2SigmaM * cos2SigmaM - 3)));
  r.distanceM = b * A * (sigma - deltaSigma);
  const long double alpha1 = std::atan2(std::cos(U2) * std::sin(lambda),
                                        std::cos(U1) * std::sin(U2) - std::sin(U1) * std::cos(U2) * std::cos(lambda));
  const long double alpha2 = std::atan2(std::cos(U1) * std::sin(lambda),
                                        -std::sin(U1) * std::cos(U2) + std::cos(U1) * std::sin(U2) * std::cos(lambda));
  r.initialBearing = RaiseToPositiveTurn(alpha1);
  // Taking off a whole turn makes the angle negative before it is raised into one turn: -90
  // degrees becomes -450, then 270.
  r.finalBearing = RaiseToPositiveTurn((alpha2 - Pi) - Pi);
  r.converged = true;
  return r;
}

// Corrects sigma, the arc on the auxiliary sphere, until it settles, and returns nothing if 100
// passes don't suffice.
std::optional<DirectSolution> TextbookDirect(long double lat1, long double lon1, long double alpha1, long double s) {
  const long double f = (a - b) / a;
  const long double U1 = std::atan((1 - f) * std::tan(lat1));
  // For azimuths beyond 90 degrees this arctangent is half a turn off the true quadrant. That does
  // no harm, as sigma1 is used doubled inside a cosine, where it makes a whole turn.
  const long double sigma1 = std::atan(std::tan(U1) / std::cos(alpha1));
  const long double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
  const long double sinAlpha = cosU1 * std::sin(alpha1), cosSqAlpha = 1 - sinAlpha * sinAlpha;
  const long double uSq = cosSqAlpha * (a * a - b * b) / (b * b);
  const long double A = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
  const long double B = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
  long double sigma = s / (b * A), sinSigma = 0, cosSigma = 0, cos2SigmaM = 0;
  for (int pass = 1;; ++pass) {
    cos2SigmaM = std::cos(2 * sigma1 + sigma);
    sinSigma = std::sin(sigma);
    cosSigma = std::cos(sigma);
    const long double deltaSigma =
        B * sinSigma *
        (cos2SigmaM + B / 4 *
                          (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                           B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) * (-3 + 4 * cos2SigmaM * cos2SigmaM)));
    const long double previous = sigma;
    sigma = s / (b * A) + deltaSigma;
    // After the break sinSigma, cosSigma and cos2SigmaM are still those of previous, up to 1e-13
    // away from the new sigma. That is more than the 1e-15 allowed for angles, so the place of
    // this check matters.
    if (std::fabs(sigma - previous) < 1e-13L) break;
    if (pass == 100) return std::nullopt;
  }
  DirectSolution end;
  // The root is not negative, so lat2 stays within a quarter turn of the equator; a line that
  // passes over a pole shows in lambda instead, as half a turn.
  end.lat2 = std::atan2(
      sinU1 * cosSigma + cosU1 * sinSigma * std::cos(alpha1),
      (1 - f) * std::sqrt(sinAlpha * sinAlpha + std::pow(sinU1 * sinSigma - cosU1 * cosSigma * std::cos(alpha1), 2)));
  const long double lambda =
      std::atan2(sinSigma * std::sin(alpha1), cosU1 * cosSigma - sinU1 * sinSigma * std::cos(alpha1));
  const long double C = f / 16 * cosSqAlpha * (4 + f * (4 - 3 * cosSqAlpha));
  const long double L =
      lambda - (1 - C) * f * sinAlpha *
                   (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
  // Not folded: 20 degrees eastward from 170 gives 190.
  end.lon2 = lon1 + L;
  end.backAzimuth = std::atan2(sinAlpha, -sinU1 * sinSigma + cosU1 * cosSigma * std::cos(alpha1)) + Pi;
  return end;
}

// Angles agree to 1e-15 rad (6 nm on the ground) and distances to 1e-8 m,
// across the wrap of a bearing at 2 pi.
void ExpectSameAngle(long double ours, long double textbook) {
  // Subtracted as long double, because doubles just below 2 pi are 8.9e-16 apart, nearly the whole
  // tolerance. One turn of difference is forgiven, two are not.
  long double d = std::fabs(ours - textbook);
  d = std::fmin(d, std::fabs(d - TwoPi));
  EXPECT_LT(static_cast<double>(d), 1e-15);
}

TEST(VincentyAgainstTextbook, InverseAgrees) {
  std::mt19937_64 random(3);
  // Stops short of the poles, where the textbook's tangent of the latitude grows without bound.
  std::uniform_real_distribution<long double> lat(-89.9L, 89.9L), lon(-180.0L, 180.0L);
  for (int i = 0; i < 2000; ++i) {
    const long double lat1 = ToRadians(lat(random)), lon1 = ToRadians(lon(random));
    const long double lat2 = ToRadians(lat(random)), lon2 = ToRadians(lon(random));
    const InverseSolution ours = VincentyInverse(lat1, lon1, lat2, lon2);
    const InverseSolution textbook = TextbookInverse(lat1, lon1, lat2, lon2);
    SCOPED_TRACE(std::to_string(static_cast<double>(lat1)) + " " + std::to_string(static_cast<double>(lon1)) + " " +
                 std::to_string(static_cast<double>(lat2)) + " " + std::to_string(static_cast<double>(lon2)));
    ASSERT_EQ(ours.converged, textbook.converged);
    // Both gave up, so there is no result to compare.
    if (!ours.converged) continue;
    EXPECT_NEAR(static_cast<double>(ours.distanceM), static_cast<double>(textbook.distanceM), 1e-8);
    ExpectSameAngle(ours.initialBearing, textbook.initialBearing);
    ExpectSameAngle(ours.finalBearing, textbook.finalBearing);
  }
}

TEST(VincentyAgainstTextbook, DirectAgrees) {
  std::mt19937_64 random(5);
  // Azimuths cover a full turn either way; distances end just short of the roughly 20004 km from
  // pole to pole.
  std::uniform_real_distribution<long double> lat(-89.9L, 89.9L), lon(-180.0L, 180.0L), azimuth(-360.0L, 360.0L),
      distance(0.0L, 2.0e7L);
  for (int i = 0; i < 2000; ++i) {
    const long double lat1 = ToRadians(lat(random)), lon1 = ToRadians(lon(random));
    const long double alpha1 = ToRadians(azimuth(random)), s = distance(random);
    const auto ours = VincentyDirect(lat1, lon1, alpha1, s);
    const auto textbook = TextbookDirect(lat1, lon1, alpha1, s);
    ASSERT_EQ(ours.has_value(), textbook.has_value());
    if (!ours) continue;
    ExpectSameAngle(ours->lat2, textbook->lat2);
    ExpectSameAngle(ours->lon2, textbook->lon2);
    ExpectSameAngle(ours->backAzimuth, textbook->backAzimuth);
  }
}

}  // namespace
}  // namespace brenvik
