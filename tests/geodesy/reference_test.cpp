// The geodesic routines against GeographicLib, an independent and exact
// reference, on the same ellipsoid (a = 6378137 m, b = 6356752.314 m) and, for
// rhumb lines, the same sphere (radius 6378135 m). Lines are seeded random
// draws in classes where Vincenty's formulae are known to be delicate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "angles/fixed_text.hpp"
#include "angles/radians.hpp"
#include "geodesy/constants.hpp"
#include "geodesy/rhumb.hpp"
#include "geodesy/vincenty.hpp"
#include "geographiclib_reference.hpp"

namespace brenvik {
namespace {

// Checks the Vincenty inverse and direct solutions and the sphere's rhumb-line routines against
// reference results for random lines, lines at the poles and lines almost along a parallel. The
// reference works in degrees and double, so each result is converted from radians and narrowed
// before it is compared. Distances are compared in metres and azimuths around the circle, while
// computed destinations are judged by the reference's own distance between the two end points.
// That way a longitude off by a full turn, or a large longitude difference close to a pole, does
// not count as an error. The generators have fixed seeds, so the order of the draws decides which
// lines are tested.
constexpr double kDistanceToleranceM = 1e-3;
// An azimuth off by 1e-6 degrees is about 1.7e-8 radians, or some 17 mm sideways after 1000 km.
constexpr double kAzimuthToleranceDeg = 1e-6;

// Difference of two azimuths in degrees, across the wrap at 360.
double AzimuthDifference(double a, double b) {
  // The remainder lies in [0, 360) and the smaller of it and its complement is the shorter way
  // round, so the result is 0 to 180. For 350 and -10 the difference of 360 becomes 0; for 1 and
  // 359 it is 358, which becomes 2. Callers can therefore mix azimuths from -180 to 180 with
  // bearings from 0 to 360.
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

// Both ends are in degrees, and kind serves only to name the class in a failure's trace.
// Longitudes may lie beyond 180, since the generators add offsets without wrapping them.
struct Line {
  std::string kind;
  double lat1, lon1, lat2, lon2;
};

// Builds 600 lines, 300 of them uniformly random and 60 in each of five special classes. All
// classes draw from one generator in turn, so an extra draw or a changed count in one class alters
// every line after it. The values within braces are evaluated from left to right, which keeps the
// order of the draws defined.
std::vector<Line> InverseLines() {
  std::mt19937_64 random(20261222);
  // Latitudes stop at 89.9 so that no line touches a pole; those cases have a test of their own
  // with fixed rows.
  std::uniform_real_distribution<double> lat(-89.9, 89.9), lon(-180.0, 180.0), small(-0.01, 0.01), near(-1.0, 1.0);
  std::vector<Line> lines;
  for (int i = 0; i < 300; ++i) lines.push_back({"random", lat(random), lon(random), lat(random), lon(random)});
  for (int i = 0; i < 60; ++i) {
    // The start is drawn once because both ends need it. The second end is at most 0.01 degrees
    // away in each coordinate, about 1.1 km in latitude.
    const double la = lat(random), lo = lon(random);
    lines.push_back({"short", la, lo, la + small(random), lo + small(random)});
  }
  // Both ends share one longitude, so the azimuths are 0 or 180. Rounding can put a result on
  // either side of the wrap, as with 359.9999999 against 0.
  for (int i = 0; i < 60; ++i) {
    const double lo = lon(random);
    lines.push_back({"meridional", lat(random), lo, lat(random), lo});
  }
  for (int i = 0; i < 60; ++i) {
    // Along the equator up to 170 degrees apart: beyond (1 - f) 180 the
    // geodesic leaves the equator.
    const double lo = lon(random);
    // On the equator the squared cosine of the equatorial azimuth is zero, and Vincenty's formulae
    // divide by it, so these lines exercise that special case.
    lines.push_back({"equatorial", 0.0, lo, 0.0, lo + 170.0 * near(random)});
  }
  for (int i = 0; i < 60; ++i) {
    // The start lies in 160 to 180 and the end in -180 to -160. From 170 to -170 the plain
    // difference is -340 degrees, although the line is only 20 degrees wide.
    lines.push_back({"across 180", lat(random), 180.0 - 20.0 * std::fabs(near(random)), lat(random),
                     -180.0 + 20.0 * std::fabs(near(random))});
  }
  for (int i = 0; i < 60; ++i) {
    // Long lines, 150 to 170 degrees of longitude apart.
    const double la = lat(random), lo = lon(random);
    // The second latitude is within 20 degrees of the opposite one, which brings the ends towards
    // antipodal. The clamp keeps it off the poles: from 85, a draw of -0.5 gives -95, which
    // becomes -89.9.
    lines.push_back(
        {"long", la, lo, std::clamp(-la + 20.0 * near(random), -89.9, 89.9), lo + 160.0 + 10.0 * near(random)});
  }
  return lines;
}

TEST(VincentyInverseReference, AgreesWithGeographicLib) {
  double worstDistance = 0, worstAzimuth = 0;
  int unconverged = 0;
  for (const Line& line : InverseLines()) {
    double s12, azi1, azi2;
    ReferenceEllipsoid().Inverse(line.lat1, line.lon1, line.lat2, line.lon2, s12, azi1, azi2);
    const InverseSolution ours =
        VincentyInverse(ToRadians(line.lat1), ToRadians(line.lon1), ToRadians(line.lat2), ToRadians(line.lon2));
    const std::string trace = line.kind + ": " + std::to_string(line.lat1) + " " + std::to_string(line.lon1) + " to " +
                              std::to_string(line.lat2) + " " + std::to_string(line.lon2);
    SCOPED_TRACE(trace);
    if (!ours.converged) {
      // Vincenty's iteration fails only near the antipode.
      ++unconverged;
      // Half a meridian is about 20004 km, so a line may stay unconverged only in roughly the last
      // 500 km before that. A failure on a shorter line fails the test, and an unconverged result
      // is not compared any further.
      EXPECT_GT(s12, 19.5e6);
      continue;
    }
    const double dDistance = std::fabs(static_cast<double>(ours.distanceM) - s12);
    EXPECT_LT(dDistance, kDistanceToleranceM);
    worstDistance = std::max(worstDistance, dDistance);
    // Near longitude 180, neighbouring doubles are about 2.8e-14 degrees or 3 nm apart. Across 1
    // cm that turns the azimuth by about 1.8e-5 degrees, well over the tolerance.
    if (s12 > 0.01) {  // azimuths of a centimetre-long line are rounding noise
      const double dAzimuth = std::max(AzimuthDifference(static_cast<double>(ToDegrees(ours.initialBearing)), azi1),
                                       AzimuthDifference(static_cast<double>(ToDegrees(ours.finalBearing)), azi2));
      EXPECT_LT(dAzimuth, kAzimuthToleranceDeg);
      // The reverse bearing looks from the second point back to the first, half a turn from the
      // reference's forward azimuth there. For an azi2 of 60 it should be 240.
      EXPECT_LT(AzimuthDifference(static_cast<double>(ToDegrees(ours.reverseBearing)), azi2 + 180.0),
                kAzimuthToleranceDeg);
      worstAzimuth = std::max(worstAzimuth, dAzimuth);
    }
  }
  std::printf("VincentyInverse: largest deviation %.3g m, %.3g degrees; %d lines did not converge\n", worstDistance,
              worstAzimuth, unconverged);
}

TEST(VincentyDirectReference, AgreesWithGeographicLib) {
  std::mt19937_64 random(7);
  // Azimuths from -180 to 360 cover negative input as well as bearings above 180. The longest
  // distance stays about 1000 km short of half a meridian.
  std::uniform_real_distribution<double> lat(-89.9, 89.9), lon(-180.0, 180.0), azimuth(-180.0, 360.0),
      distance(1.0, 19.0e6), shortDistance(0.001, 1000.0);
  double worstPosition = 0, worstAzimuth = 0;
  for (int i = 0; i < 400; ++i) {
    const double lat1 = lat(random), lon1 = lon(random), azi1 = azimuth(random);
    // Every fifth line, 80 of the 400, is between 1 mm and 1 km long, a range the wide
    // distribution would hardly ever hit.
    const double s12 = i % 5 == 0 ? shortDistance(random) : distance(random);
    double lat2, lon2, azi2;
    ReferenceEllipsoid().Direct(lat1, lon1, azi1, s12, lat2, lon2, azi2);
    const auto ours = VincentyDirect(ToRadians(lat1), ToRadians(lon1), ToRadians(azi1), s12);
    SCOPED_TRACE(std::to_string(lat1) + " " + std::to_string(lon1) + " azimuth " + std::to_string(azi1) + " for " +
                 std::to_string(s12) + " m");
    ASSERT_TRUE(ours.has_value());
    double apart, unusedAzi1, unusedAzi2;
    ReferenceEllipsoid().Inverse(static_cast<double>(ToDegrees(ours->lat2)), static_cast<double>(ToDegrees(ours->lon2)),
                                 lat2, lon2, apart, unusedAzi1, unusedAzi2);
    EXPECT_LT(apart, kDistanceToleranceM);
    // The back azimuth points to the start, so half a turn less is the direction of travel at the
    // end: 240 gives 60.
    const double dAzimuth = AzimuthDifference(static_cast<double>(ToDegrees(ours->backAzimuth)) - 180.0, azi2);
    EXPECT_LT(dAzimuth, kAzimuthToleranceDeg);
    worstPosition = std::max(worstPosition, apart);
    worstAzimuth = std::max(worstAzimuth, dAzimuth);
  }
  std::printf("VincentyDirect: largest deviation %.3g m, %.3g degrees\n", worstPosition, worstAzimuth);
}

TEST(RhumbReference, AgreesWithGeographicLibOnTheSphere) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> lat(-85.0, 85.0), lon(-180.0, 180.0);
  double worstDistance = 0, worstAzimuth = 0, worstPosition = 0;
  for (int i = 0; i < 400; ++i) {
    const double lat1 = lat(random), lon1 = lon(random), lat2 = lat(random), lon2 = lon(random);
    SCOPED_TRACE(std::to_string(lat1) + " " + std::to_string(lon1) + " to " + std::to_string(lat2) + " " +
                 std::to_string(lon2));
    double s12, azi12;
    ReferenceSphere().Inverse(lat1, lon1, lat2, lon2, s12, azi12);
    // This call takes its coordinates in degrees, whereas RhumbDestination below takes radians.
    // The raw longitudes can differ by almost 360 degrees, and the reference follows the shorter
    // way round, so the result has to do the same.
    const RhumbLine ours = RhumbDistance(Unit::Metres, lat1, lon1, lat2, lon2);
    const double dDistance = std::fabs(static_cast<double>(ours.distance) - s12);
    const double dAzimuth = AzimuthDifference(static_cast<double>(ToDegrees(ours.bearing)), azi12);
    EXPECT_LT(dDistance, kDistanceToleranceM);
    EXPECT_LT(dAzimuth, kAzimuthToleranceDeg);
    worstDistance = std::max(worstDistance, dDistance);
    worstAzimuth = std::max(worstAzimuth, dAzimuth);

    // And back: from point 1 along that bearing for that distance.
    const GeoPoint end = RhumbDestination(ToRadians(lat1), ToRadians(lon1), ToRadians(azi12), s12);
    // Both destinations start from the reference's azimuth and distance, so an error in the
    // inverse result cannot leak into this check.
    double refLat2, refLon2;
    ReferenceSphere().Direct(lat1, lon1, azi12, s12, refLat2, refLon2);
    double apart, unusedAzi;
    ReferenceSphere().Inverse(static_cast<double>(ToDegrees(end.lat)), static_cast<double>(ToDegrees(end.lon)), refLat2,
                              refLon2, apart, unusedAzi);
    EXPECT_LT(apart, kDistanceToleranceM);
    worstPosition = std::max(worstPosition, apart);
  }
  std::printf("Rhumb lines: largest deviation %.3g m and %.3g degrees (inverse), %.3g m (destination)\n", worstDistance,
              worstAzimuth, worstPosition);
}

// A point typed as exactly 90 or -90 is that pole, not the opposite one: the
// reduced latitude's tangent there had the wrong sign (90, 0 to 45, 30 gave
// 14986.910 km for 5017.021 km).
TEST(VincentyAtThePoles, AgreesWithGeographicLib) {
  struct Row {
    const char* name;
    double lat1, lon1, lat2, lon2;
  };
  // The longitude given for a pole matters, because azimuths there are counted from that meridian.
  // From 90, 0 towards the meridian of 30 the initial azimuth is 180 - 30 = 150.
  const Row rows[] = {
      {"north pole to mid-latitude", 90, 0, 45, 30},
      {"south pole to mid-latitude", -90, 0, 45, 30},
      {"mid-latitude to the north pole", 10, -60, 90, 0},
      {"mid-latitude to the south pole", 10, -60, -90, 120},
      {"pole to pole", 90, 0, -90, 0},
      {"north pole to the equator on another meridian", 90, 45, 0, 100},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    double s12, azi1, azi2;
    ReferenceEllipsoid().Inverse(row.lat1, row.lon1, row.lat2, row.lon2, s12, azi1, azi2);
    const InverseSolution ours =
        VincentyInverse(ToRadians(row.lat1), ToRadians(row.lon1), ToRadians(row.lat2), ToRadians(row.lon2));
    // No row may stay unconverged, not even pole to pole, whose length the random test would
    // accept as a reason to give up.
    ASSERT_TRUE(ours.converged);
    EXPECT_NEAR(static_cast<double>(ours.distanceM), s12, kDistanceToleranceM);
    EXPECT_LT(AzimuthDifference(static_cast<double>(ToDegrees(ours.initialBearing)), azi1), kAzimuthToleranceDeg);
    EXPECT_LT(AzimuthDifference(static_cast<double>(ToDegrees(ours.finalBearing)), azi2), kAzimuthToleranceDeg);
  }
  // The first tab's figures: 5017.021 km, 150.000, 180.000, 0.000.
  const InverseSolution line = VincentyInverse(ToRadians(90.0L), 0, ToRadians(45.0L), ToRadians(30.0L));
  EXPECT_EQ(FormatFixed(line.distanceM / 1000, 3, '.'), "5017.021");
  EXPECT_EQ(FormatFixed(ToDegrees(line.initialBearing), 3, '.'), "150.000");
  EXPECT_EQ(FormatFixed(ToDegrees(line.finalBearing), 3, '.'), "180.000");
  // AzimuthDifference treats 0 and 360 as equal, but the text does not: a bearing a hair below a
  // full turn would read 360.000 and fail here.
  EXPECT_EQ(FormatFixed(ToDegrees(line.reverseBearing), 3, '.'), "0.000");

  // At a pole the azimuth selects the meridian to follow. With longitude 10, azimuth 0 leads from
  // the north pole down the meridian of -170, and from the south pole up the meridian of 10.
  for (const double lat1 : {90.0, -90.0}) {
    for (const double azimuth : {0.0, 45.0, 200.0}) {
      SCOPED_TRACE(std::to_string(lat1) + " azimuth " + std::to_string(azimuth));
      double lat2, lon2, azi2;
      ReferenceEllipsoid().Direct(lat1, 10, azimuth, 1e6, lat2, lon2, azi2);
      const auto ours = VincentyDirect(ToRadians(lat1), ToRadians(10.0L), ToRadians(azimuth), 1e6L);
      ASSERT_TRUE(ours.has_value());
      double apart, unused1, unused2;
      ReferenceEllipsoid().Inverse(static_cast<double>(ToDegrees(ours->lat2)),
                                   static_cast<double>(ToDegrees(ours->lon2)), lat2, lon2, apart, unused1, unused2);
      EXPECT_LT(apart, kDistanceToleranceM);
      EXPECT_LT(AzimuthDifference(static_cast<double>(ToDegrees(ours->backAzimuth)) - 180.0, azi2),
                kAzimuthToleranceDeg);
    }
  }
}

// Rhumb lines nearly along a parallel: the logarithm of the quotient of the
// two tangents lost up to seven digits there (45, 0 to 45.00000000005105, 100
// was 1.23 m off; a destination on a bearing of 90 - 5.8e-11 degrees for
// 6000 km landed 0.89 m off).
TEST(RhumbNearlyAlongAParallel, WithinAMillimetreOfGeographicLib) {
  double worstInverse = 0, worstDirect = 0;
  for (const double lat1 : {0.0, 1.0, 30.0, 45.0, 60.0, 75.0, 89.0, 89.99, -45.0, -89.99}) {
    // The usual formula divides the latitude difference by the difference of the stretched
    // latitudes, which is 0/0 on a parallel and loses digits close to it. These offsets run
    // through that range. At 45 the offset 1e-15 is less than half a step of a double and
    // vanishes, leaving an exact parallel, while at 0 it survives.
    for (const double dlatDeg : {0.0, 1e-15, 1e-13, 5.105e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, -3e-11}) {
      for (const double dlon : {1.0, 100.0, 179.0, -120.0}) {
        const double lat2 = lat1 + dlatDeg;
        SCOPED_TRACE(std::to_string(lat1) + " + " + std::to_string(dlatDeg) + ", " + std::to_string(dlon));
        double s12, azi12;
        ReferenceSphere().Inverse(lat1, 0, lat2, dlon, s12, azi12);
        const RhumbLine ours = RhumbDistance(Unit::Metres, lat1, 0, lat2, dlon);
        const double dDistance = std::fabs(static_cast<double>(ours.distance) - s12);
        EXPECT_LT(dDistance, 1e-3);
        worstInverse = std::max(worstInverse, dDistance);

        double refLat2, refLon2;
        ReferenceSphere().Direct(lat1, 0, azi12, s12, refLat2, refLon2);
        const GeoPoint end = RhumbDestination(ToRadians(static_cast<long double>(lat1)), 0,
                                              ToRadians(static_cast<long double>(azi12)), s12);
        double apart, unused;
        ReferenceSphere().Inverse(static_cast<double>(ToDegrees(end.lat)), static_cast<double>(ToDegrees(end.lon)),
                                  refLat2, refLon2, apart, unused);
        EXPECT_LT(apart, 1e-3);
        worstDirect = std::max(worstDirect, apart);
      }
    }
  }
  // The destination of the issue: from 45, 0 on 90 - 5.8e-11 degrees for 6000 km.
  double refLat2, refLon2;
  // Over 6000 km this bearing gains only about 6 micrometres of latitude, so nearly all of the
  // distance goes into longitude, about 76 degrees at this latitude.
  ReferenceSphere().Direct(45, 0, 90 - 5.8e-11, 6e6, refLat2, refLon2);
  const GeoPoint end = RhumbDestination(ToRadians(45.0L), 0, ToRadians(90.0L - 5.8e-11L), 6e6L);
  double apart, unused;
  ReferenceSphere().Inverse(static_cast<double>(ToDegrees(end.lat)), static_cast<double>(ToDegrees(end.lon)), refLat2,
                            refLon2, apart, unused);
  EXPECT_LT(apart, 1e-3);
  std::printf("Rhumb lines along a parallel: largest deviation %.3g m (inverse), %.3g m (destination)\n", worstInverse,
              std::max(worstDirect, apart));
}

}  // namespace
}  // namespace brenvik
