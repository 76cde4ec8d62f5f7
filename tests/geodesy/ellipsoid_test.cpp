// The routines on other ellipsoids and spheres than the program's, against
// GeographicLib's own objects built on them, on random lines with the poles,
// the antimeridian and nearly antipodal points among them; the names and
// "a,f" texts an ellipsoid is given by; and the defaults unchanged.
#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "angles/radians.hpp"
#include "geodesy/ellipsoids.hpp"
#include "geodesy/exact.hpp"
#include "geodesy/inverse.hpp"
#include "geodesy/rhumb.hpp"
#include "geodesy/sphere.hpp"
#include "geodesy/vincenty.hpp"

namespace brenvik {
namespace {

// One test line, in degrees: latitudes from -90 to 90, longitudes from -180 to 180. The routines
// under test take the long double values, while GeographicLib gets them narrowed to double. The
// random lines are drawn as double, so narrowing changes nothing there; only fixed values such as
// 179.9L are rounded by it.
struct Line {
  long double lat1, lon1, lat2, lon2;
};

// Random lines, and the cases that break routines: poles, the antimeridian,
// antipodes, coincident points.
std::vector<Line> Lines() {
  // A start exactly on a pole, an equatorial antipode and a line of zero length each reach a
  // special case that random draws would practically never hit.
  std::vector<Line> lines = {{90, 0, -90, 0},      {90, 10, 45, -170},      {0, 0, 0, 180},
                             {10, 0, -10, 179.9L}, {0, 179.5L, 0, -179.5L}, {-89.999L, 0, 89.999L, 180},
                             {30, 40, 30, 40}};
  // The fixed seed makes a failure repeatable. The engine's output is set by the standard but that
  // of uniform_real_distribution is not, so another standard library may draw other lines.
  std::mt19937_64 random(2026);
  std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180);
  for (int i = 0; i < 400; ++i) lines.push_back({lat(random), lon(random), lat(random), lon(random)});
  return lines;
}

// The remainder lies between -180 and 180, so azimuths or longitudes on either side of the
// antimeridian compare as neighbours: 180 against -180 gives 360, which becomes 0, where a plain
// subtraction would report a full turn.
long double AngleDiffDeg(long double a, long double b) { return std::remainder(a - b, 360.0L); }

// How far apart two figures are (EXPECT_NEAR would take them as double).
long double Miss(long double a, long double b) { return std::fabs(a - b); }

TEST(OtherEllipsoids, ExactRoutinesAgreeWithGeographicLibOnWgs84AndClarke1866) {
  for (const char* name : {"wgs84", "clarke1866"}) {
    SCOPED_TRACE(name);
    // The optional is dereferenced unchecked, so a name added to the loop must be one that
    // ReadEllipsoid knows.
    const EarthEllipsoid e = *ReadEllipsoid(name);
    const GeographicLib::Geodesic geodesic(static_cast<double>(e.majorAxisM), static_cast<double>(e.flattening));
    // The last argument asks GeographicLib for its exact expressions instead of the series
    // expansion.
    const GeographicLib::Rhumb rhumb(static_cast<double>(e.majorAxisM), static_cast<double>(e.flattening), true);
    for (const Line& l : Lines()) {
      const double lat1 = static_cast<double>(l.lat1), lon1 = static_cast<double>(l.lon1);
      const double lat2 = static_cast<double>(l.lat2), lon2 = static_cast<double>(l.lon2);
      double s12 = 0, azi1 = 0, azi2 = 0;
      geodesic.Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
      // The same ellipsoid goes to both sides, so what is left is the error of the routines: at
      // most a nanometre in distance and 1e-12 degrees in azimuth.
      const ExactLine ours = ExactGeodesic(l.lat1, l.lon1, l.lat2, l.lon2, e);
      EXPECT_LE(Miss(ours.distanceM, s12), 1e-9);
      EXPECT_LE(Miss(AngleDiffDeg(ours.initialAzimuthDeg, azi1), 0), 1e-12);
      double lat3 = 0, lon3 = 0, azi3 = 0;
      // Both direct solutions start from GeographicLib's azimuth, not from ours, so a difference
      // in the inverse solution can't leak into this comparison. The length is a fixed 15,000 km,
      // whatever the second point of the line is.
      geodesic.Direct(lat1, lon1, azi1, 1.5e7, lat3, lon3, azi3);
      const ExactEnd end = ExactGeodesicEnd(l.lat1, l.lon1, azi1, 1.5e7L, e);
      EXPECT_LE(Miss(end.latDeg, lat3), 1e-12);
      EXPECT_LE(Miss(AngleDiffDeg(end.lonDeg, lon3), 0), 1e-12);
      double r12 = 0, razi = 0;
      // Only the distance of the rhumb line is compared below; razi is filled in because the call
      // needs somewhere to put it.
      rhumb.Inverse(lat1, lon1, lat2, lon2, r12, razi);
      const ExactLine line = ExactRhumb(l.lat1, l.lon1, l.lat2, l.lon2, e);
      EXPECT_LE(Miss(line.distanceM, r12), 1e-9);
      // Vincenty's formulae: within a tenth of a millimetre where they settle.
      const InverseSolution v =
          VincentyInverse(ToRadians(l.lat1), ToRadians(l.lon1), ToRadians(l.lat2), ToRadians(l.lon2), e);
      // Near antipodes the iteration may not settle, and the distance is then left unjudged.
      if (v.converged) {
        EXPECT_LE(Miss(v.distanceM, s12), 1e-4);
      }
      // Leaves out starts on a pole, coincident points and lines close to half way round the
      // earth. The fixed line from 10, 0 to -10, 179.9 is about 20,003 km long and is skipped
      // here, as is the one from 30, 40 to itself, with length 0.
      if (std::fabs(l.lat1) < 90.0L && s12 > 0 && s12 < 1.9e7) {
        // The geodesic's own azimuth and length must lead back to the second point's latitude; the
        // longitude isn't compared.
        const auto d = VincentyDirect(ToRadians(l.lat1), ToRadians(l.lon1), ToRadians(azi1), s12, e);
        ASSERT_TRUE(d.has_value());
        EXPECT_LE(Miss(ToDegrees(d->lat2), lat2), 1e-9);
      }
    }
  }
}

// With a flattening of 0 GeographicLib's ellipsoid becomes a sphere, which gives a reference for
// the spherical formulae at the same radius.
TEST(OtherEllipsoids, SpheresOfAGivenRadiusAgreeWithGeographicLibsSphere) {
  const long double radiusM = 6371008.8L;
  const GeographicLib::Geodesic sphere(static_cast<double>(radiusM), 0.0);
  const GeographicLib::Rhumb rhumb(static_cast<double>(radiusM), 0.0, true);
  // The first member stays empty, so the figure carries a radius and no ellipsoid.
  const EarthFigure figure{std::nullopt, radiusM};
  for (const Line& l : Lines()) {
    double s12 = 0, azi1 = 0, azi2 = 0, r12 = 0, razi = 0;
    sphere.Inverse(static_cast<double>(l.lat1), static_cast<double>(l.lon1), static_cast<double>(l.lat2),
                   static_cast<double>(l.lon2), s12, azi1, azi2);
    EXPECT_LE(Miss(SphereDistanceM(radiusM, l.lat1, l.lon1, l.lat2, l.lon2), s12), 1e-6);
    // The same distance by the other way in: here the radius travels inside the figure instead of
    // being an argument, and must come out to the same micrometre.
    const InverseAnswer a =
        SolveInverse(InverseMethod::Sphere, l.lat1, l.lon1, l.lat2, l.lon2, Unit::Metres, {}, figure);
    EXPECT_LE(Miss(a.distance, s12), 1e-6);
    rhumb.Inverse(static_cast<double>(l.lat1), static_cast<double>(l.lon1), static_cast<double>(l.lat2),
                  static_cast<double>(l.lon2), r12, razi);
    // The sphere's rhumb formula faults at a pole, so lines with an end within 0.01 degrees of
    // one, about 1.1 km, are left out.
    if (std::fabs(l.lat1) < 89.99L && std::fabs(l.lat2) < 89.99L) {
      const RhumbLine line = RhumbDistance(Unit::Metres, l.lat1, l.lon1, l.lat2, l.lon2, radiusM);
      // The allowance grows with the length: at 20,000 km it is 1e-6 + 2e-5, about 21 micrometres.
      EXPECT_LE(Miss(line.distance, r12), 1e-6 + 1e-12 * r12);
    }
  }
}

// The comparisons here use EXPECT_EQ on long double with no tolerance, so even a change in the
// order of operations between the default path and the explicit one can fail the test.
TEST(OtherEllipsoids, TheDefaultsAreTheProgramsOwnBitForBit) {
  for (const Line& l : Lines()) {
    const InverseSolution a =
        VincentyInverse(ToRadians(l.lat1), ToRadians(l.lon1), ToRadians(l.lat2), ToRadians(l.lon2));
    const InverseSolution b =
        VincentyInverse(ToRadians(l.lat1), ToRadians(l.lon1), ToRadians(l.lat2), ToRadians(l.lon2), ProgramEllipsoid);
    EXPECT_EQ(a.distanceM, b.distanceM);
    for (const InverseMethod m : {InverseMethod::Flattened, InverseMethod::Rhumb, InverseMethod::Sphere,
                                  InverseMethod::Exact, InverseMethod::ExactRhumb}) {
      const InverseAnswer plain = SolveInverse(m, l.lat1, l.lon1, l.lat2, l.lon2, Unit::Miles, WindowFigures);
      // An empty figure must mean the same as leaving the argument out, for every method in the
      // list.
      const InverseAnswer none = SolveInverse(m, l.lat1, l.lon1, l.lat2, l.lon2, Unit::Miles, WindowFigures, {});
      EXPECT_EQ(plain.outcome, none.outcome);
      // Without an Ok outcome there is no distance worth comparing, and equal outcomes are enough.
      if (plain.outcome == Outcome::Ok) {
        EXPECT_EQ(plain.distance, none.distance);
      }
    }
    // One thread asking for two ellipsoids in turn gets each its own.
    const ExactLine wgs = ExactGeodesic(l.lat1, l.lon1, l.lat2, l.lon2, *ReadEllipsoid("wgs84"));
    const ExactLine own = ExactGeodesic(l.lat1, l.lon1, l.lat2, l.lon2);
    const ExactLine wgsAgain = ExactGeodesic(l.lat1, l.lon1, l.lat2, l.lon2, *ReadEllipsoid("WGS-84"));
    // The call with the default ellipsoid sits between the two for WGS84, so anything wrongly
    // carried over from the previous ellipsoid would show here. Keep that order.
    EXPECT_EQ(wgs.distanceM, wgsAgain.distanceM);
    // Short lines can't tell the ellipsoids apart reliably: coincident points give 0 on both.
    // Beyond 1,000 km the results must differ, which shows that the argument is really used.
    if (own.distanceM > 1e6L) {
      EXPECT_NE(wgs.distanceM, own.distanceM);
    }
  }
}

TEST(OtherEllipsoids, ReadsNamesAndAxesAndRefusesTheRest) {
  // For a refused text the figures a and f are placeholders that are not looked at.
  struct Row {
    const char* text;
    bool ok;
    long double a, f;
  };
  // Case, hyphens and underscores in names don't matter. A flattening may be a decimal or a
  // quotient, and 0 is a sphere. For Clarke 1866 it is derived from the axes: 21622.6 / 6378206.4
  // is about 1/294.9786982, the figure in the numeric row. Refused are a flattening of 1 or more
  // (1/0.5 is 2), a negative one, an axis that is negative or infinite, a lone axis and trailing
  // characters.
  const Row rows[] = {
      {"wgs84", true, 6378137.0L, 1.0L / 298.257223563L},
      {"WGS-84", true, 6378137.0L, 1.0L / 298.257223563L},
      {"Clarke_1866", true, 6378206.4L, (6378206.4L - 6356583.8L) / 6378206.4L},
      {"international", true, 6378388.0L, 1.0L / 297.0L},
      {"brenvik", true, ProgramEllipsoid.majorAxisM, ProgramEllipsoid.flattening},
      {"6378206.4,1/294.9786982", true, 6378206.4L, 1.0L / 294.9786982L},
      {"6371000, 0", true, 6371000.0L, 0.0L},
      {"6378137,0.0033528106647474805", true, 6378137.0L, 0.0033528106647474805L},
      {"mars", false, 0, 0},
      {"6378137", false, 0, 0},
      {"-1,0", false, 0, 0},
      {"6378137,1", false, 0, 0},
      {"6378137,-0.1", false, 0, 0},
      {"6378137,1/0.5", false, 0, 0},
      {"inf,0", false, 0, 0},
      {"6378137,0.003x", false, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    std::string error;
    const auto e = ReadEllipsoid(row.text, &error);
    // An ASSERT, because the lines after the refusal branch dereference e.
    ASSERT_EQ(e.has_value(), row.ok);
    if (!row.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    // The major axis must be read exactly, while the minor one is derived as a * (1 - f) and may
    // differ by rounding.
    EXPECT_EQ(e->majorAxisM, row.a);
    EXPECT_LE(Miss(e->flattening, row.f), 1e-18L);
    EXPECT_LE(Miss(e->minorAxisM, row.a * (1 - row.f)), 1e-9L);
  }
}

}  // namespace
}  // namespace brenvik
