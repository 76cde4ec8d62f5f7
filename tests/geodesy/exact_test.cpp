// The exact references against GeodSolve and RhumbSolve (GeographicLib's own
// tools, run as "GeodSolve -i -e 6378137 0.0033528107031880554 -p 6"), and
// the comparison of every method on the first tab's figures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "angles/angle_reading.hpp"
#include "angles/angle_text.hpp"
#include "angles/fixed_text.hpp"
#include "geodesy/compare.hpp"
#include "geodesy/exact.hpp"
#include "geodesy/units.hpp"

namespace brenvik {
namespace {

// One line and its printed answer: degrees for positions and azimuths, metres for s12. The tool
// prints a limited number of decimals, so the tolerances in the tests can't be tighter than those.
struct SolveRow {
  const char* name;
  long double lat1, lon1, lat2, lon2;
  double azi1, azi2, s12;  // as the tool printed them
};

TEST(ExactGeodesic, AgreesWithGeodSolve) {
  // Two rows can be checked by hand. Along the equator 100 degrees is 100 * pi / 180 * 6378137 =
  // 11131949.079 m. Half the equator would be about 20037508 m, longer than the 20003931 m over a
  // pole, which is why the antipodal row leaves with azimuth 0 and not 90.
  const SolveRow rows[] = {
      {"nearly antipodal: where Vincenty's iteration does not settle", 10, 0, -10, 179.9, 9.69335238577,
       170.30664761423, 20003008.421135},
      {"New York to Zurich", 40.669722222L, -73.943888889L, 47.366666667L, 8.533333333L, 53.32672719166,
       116.12586374828, 6339254.546807},
      {"antipodal on the equator: over a pole", 0, 0, 0, 180, 0, 180, 20003931.458241},
      {"meridional", -30, 10, 50, 10, 0, 0, 8860960.439113},
      {"equatorial", 0, 0, 0, 100, 90, 90, 11131949.079327},
      {"short", 45, 10, 45.001L, 10.001L, 35.35471156483, 35.35541867778, 136.260740},
      {"across 180", 10, 170, -20, -160, 135.31502624559, 132.54424507632, 4670935.486639},
      {"from the north pole", 90, 0, 45, 30, 150, 180, 5017021.351423},
  };
  for (const SolveRow& row : rows) {
    SCOPED_TRACE(row.name);
    const ExactLine line = ExactGeodesic(row.lat1, row.lon1, row.lat2, row.lon2);
    // A micrometre, the last decimal printed for s12.
    EXPECT_NEAR(static_cast<double>(line.distanceM), row.s12, 1e-6);
    EXPECT_NEAR(static_cast<double>(line.initialAzimuthDeg), row.azi1, 1e-10);
    EXPECT_NEAR(static_cast<double>(line.finalAzimuthDeg), row.azi2, 1e-10);
    // And back: the end of the geodesic is the second point.
    const ExactEnd end = ExactGeodesicEnd(row.lat1, row.lon1, line.initialAzimuthDeg, line.distanceM);
    EXPECT_NEAR(static_cast<double>(end.latDeg), static_cast<double>(row.lat2), 1e-9);
    // The end may come back a full turn away from the row's longitude, such as 200 for -160; the
    // remainder removes the 360.
    EXPECT_NEAR(std::remainder(static_cast<double>(end.lonDeg - row.lon2), 360.0), 0.0, 1e-9);
  }
}

TEST(ExactRhumb, AgreesWithRhumbSolve) {
  // The equator and the meridians are both geodesics and rhumb lines, so those two rows repeat the
  // geodesic figures. New York to Zurich is about 305 km longer at a constant azimuth.
  const SolveRow rows[] = {
      {"New York to Zurich", 40.669722222L, -73.943888889L, 47.366666667L, 8.533333333L, 83.56959256914, 83.56959256914,
       6644104.578434},
      {"across 180", 10, 170, -20, -160, 135.25886553664, 135.25886553664, 4671614.401407},
      {"along the equator", 0, 0, 0, 100, 90, 90, 11131949.079327},
      {"meridional", -30, 10, 50, 10, 0, 0, 8860960.439113},
  };
  for (const SolveRow& row : rows) {
    SCOPED_TRACE(row.name);
    const ExactLine line = ExactRhumb(row.lat1, row.lon1, row.lat2, row.lon2);
    EXPECT_NEAR(static_cast<double>(line.distanceM), row.s12, 1e-6);
    EXPECT_NEAR(static_cast<double>(line.initialAzimuthDeg), row.azi1, 1e-10);
    // A rhumb line keeps its azimuth, so the two must be the same number, not merely close.
    EXPECT_EQ(line.finalAzimuthDeg, line.initialAzimuthDeg);
    const ExactEnd end = ExactRhumbEnd(row.lat1, row.lon1, line.initialAzimuthDeg, line.distanceM);
    // Only the latitude of the way back is checked for rhumb lines.
    EXPECT_NEAR(static_cast<double>(end.latDeg), static_cast<double>(row.lat2), 1e-9);
  }
}

// Drops the parser's ok flag, so only texts known to parse belong here.
long double Deg(const char* text) { return ParseAngleText(text).degrees; }

// Comparing text at three decimals checks the digits as they would be shown, rounding included.
std::string F3(long double x) { return FormatFixed(x, 3, '.'); }

TEST(CompareMethods, FirstFourRowsGiveTheFirstTabsFigures) {
  // The tests rely on the order of the rows: 0 the sphere, 1 the flattened earth, 2 Vincenty, 3
  // the sphere's rhumb line, 4 the exact geodesic and 5 the exact rhumb line. The stray space in
  // the last longitude is deliberate input and reads as 8.533333.
  const auto rows = CompareMethods(Deg("40:40:11N"), Deg("73:56:38W"), Deg("47:22:00N"), Deg("8:32 :00E"));
  for (const MethodResult& row : rows) EXPECT_EQ(row.outcome, Outcome::Ok) << row.method;
  const long double sphereKm = rows[0].distanceM / 1000.0L, flatKm = rows[1].distanceM / 1000.0L;
  // The first tab's own factors, each command its own.
  EXPECT_EQ(F3(sphereKm / 1.609344L), "3928.335");
  EXPECT_EQ(F3(sphereKm), "6322.042");
  EXPECT_EQ(F3(sphereKm / 1.609344L * 0.86897624L), "3413.630");
  EXPECT_EQ(F3(flatKm / 1.609344L), "3939.025");
  EXPECT_EQ(F3(flatKm), "6339.246");
  // This nautical factor is not the one used for the sphere, and the two can't be swapped:
  // 3939.025 * 0.86897624 would give 3422.919 instead of 3422.904.
  EXPECT_EQ(F3(flatKm / 1.609344L * 0.8689724L), "3422.904");
  // Rows 2 and 3 go straight from metres by short factors of their own. Dividing by 1609.344 would
  // give about 3939.030 miles here, not 3937.945.
  EXPECT_EQ(F3(rows[2].distanceM * 0.0006212L), "3937.945");
  EXPECT_EQ(F3(rows[2].distanceM * 0.0005398L), "3421.930");
  EXPECT_EQ(F3(rows[2].initialBearingDeg), "53.327");
  EXPECT_EQ(F3(rows[2].finalBearingDeg), "116.126");
  EXPECT_EQ(F3(rows[3].distanceM * 0.00062137L), "4121.978");
  EXPECT_EQ(F3(rows[3].distanceM * 0.00053996L), "3581.929");
  EXPECT_EQ(F3(rows[3].initialBearingDeg), "83.547");
  // The exact geodesic (GeodSolve: 6339254.546807 m), and each row's
  // difference from its own reference, against the references' own figures.
  EXPECT_NEAR(static_cast<double>(rows[4].distanceM), 6339254.546807, 1e-3);
  EXPECT_NEAR(static_cast<double>(rows[2].differenceM), 0.0, 1e-3);  // Vincenty: within a millimetre
  // The difference is signed, the row minus its reference: the sphere gives about 6322042 m, some
  // 17.2 km short, or about -0.27 percent.
  EXPECT_NEAR(static_cast<double>(rows[0].differenceM), static_cast<double>(rows[0].distanceM) - 6339254.546807, 1e-3);
  EXPECT_NEAR(static_cast<double>(rows[0].differencePercent),
              (static_cast<double>(rows[0].distanceM) / 6339254.546807 - 1) * 100, 1e-9);
  // The sphere's rhumb line against the exact rhumb line (RhumbSolve:
  // 6644104.578452 m), not the geodesic.
  EXPECT_NEAR(static_cast<double>(rows[3].differenceM), static_cast<double>(rows[3].distanceM) - 6644104.578452, 1e-3);
  EXPECT_NEAR(static_cast<double>(rows[5].distanceM), 6644104.578452, 1e-3);
  // The unit table holds the full definitions, apart from the rounded factors above.
  EXPECT_EQ(F3(MetresPerUnit(Unit::Miles)), "1609.344");
  EXPECT_EQ(F3(MetresPerUnit(Unit::NauticalMiles)), "1852.000");
}

TEST(CompareMethods, NearlyAntipodalVincentyFailsAloneAndPolesAreReported) {
  auto rows = CompareMethods(10, 0, -10, 179.9L);
  // The failure must stay in its own row: the exact geodesic, the sphere and the sphere's rhumb
  // line still answer for the same points.
  EXPECT_EQ(rows[2].outcome, Outcome::NoConvergence);
  EXPECT_EQ(rows[4].outcome, Outcome::Ok);
  EXPECT_EQ(F3(rows[4].distanceM / 1000), "20003.008");
  EXPECT_EQ(rows[0].outcome, Outcome::Ok);
  EXPECT_EQ(rows[3].outcome, Outcome::Ok);

  rows = CompareMethods(40, 0, 90, 0);  // the sphere's rhumb line to a pole faults
  EXPECT_EQ(rows[3].outcome, Outcome::InvalidOperation);
  EXPECT_EQ(rows[4].outcome, Outcome::Ok);
  // The exact rhumb line does reach the pole, unlike the sphere's.
  EXPECT_EQ(rows[5].outcome, Outcome::Ok);

  rows = CompareMethods(95, 0, 10, 0);  // not a point on the earth for the exact references
  EXPECT_EQ(rows[4].outcome, Outcome::LatitudeBeyond90);
  EXPECT_EQ(rows[5].outcome, Outcome::LatitudeBeyond90);
  // The sphere still has a distance of its own, but without a reference the difference stays 0, so
  // a 0 here doesn't mean agreement. Look at the reference row's outcome first.
  EXPECT_EQ(rows[0].differenceM, 0.0L);  // nothing to compare with
}

TEST(DescribeReading, DegreesHemisphereAndWarnings) {
  struct Row {
    const char* text;
    Axis axis;
    const char* degrees;
    std::vector<std::string> warnings;
  };
  // Minutes and seconds are carried, not refused: 40 75 80 is 40 + 75/60 + 80/3600 = 41.272222,
  // and 40:-30 is 40 - 0.5 = 39.5. A W counts as a minus sign even in a latitude, so 40W is shown
  // as S. Bearings keep their sign and get no letter.
  const Row rows[] = {
      {"40:40:11N", Axis::Latitude, "40.669722\u00B0 N", {}},
      {"8:32 :00E", Axis::Longitude, "8.533333\u00B0 E", {}},
      {"73:56:38W", Axis::Longitude, "73.943889\u00B0 W", {}},
      {"-33.5", Axis::Latitude, "33.500000\u00B0 S", {}},
      {"95", Axis::Latitude, "95.000000\u00B0 N", {"beyond \u00B190\u00B0, past a pole"}},
      {"40 75 80", Axis::Latitude, "41.272222\u00B0 N", {"minutes of 60 or more", "seconds of 60 or more"}},
      {"40W", Axis::Latitude, "40.000000\u00B0 S", {"the longitude letter W in a latitude"}},
      {"8N", Axis::Longitude, "8.000000\u00B0 E", {"the latitude letter N in a longitude"}},
      {"1e1", Axis::Longitude, "10.000000\u00B0 E", {"a number with an exponent"}},
      {"40:-30", Axis::Latitude, "39.500000\u00B0 N", {"negative minutes"}},
      {"40 30 15 20", Axis::Latitude, "40.504167\u00B0 N", {"numbers after the third, not read"}},
      {"40\x01", Axis::Latitude, "40.000000\u00B0 N", {"a control character at an end"}},
      {" 40\t", Axis::Latitude, "40.000000\u00B0 N", {}},
      {"45N", Axis::Bearing, "45.000000\u00B0", {"the hemisphere letter N in a bearing"}},
      {"-45", Axis::Bearing, "-45.000000\u00B0", {}},
      // Beyond 90 by less than the sixth decimal shows: not "90.000000".
      {"90.0000001", Axis::Latitude, "90.0000001\u00B0 N", {"beyond \u00B190\u00B0, past a pole"}},
      // Huge with an exponent, not in 400 digits.
      {"1e400", Axis::Longitude, "1.000000e+400\u00B0 E", {"a number with an exponent"}},
      {"-2e15", Axis::Bearing, "-2.000000e+15\u00B0", {"a number with an exponent"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const AngleParse parsed = ParseAngleText(row.text);
    ASSERT_TRUE(parsed.ok);
    const AngleReading reading = DescribeReading(parsed, row.axis, '.');
    EXPECT_EQ(reading.degrees, row.degrees);
    // Texts and order of the warnings must both match.
    EXPECT_EQ(reading.warnings, row.warnings);
    // Doubtful: any warning but the exponent's.
    EXPECT_EQ(reading.doubtful, !row.warnings.empty() && row.warnings[0] != "a number with an exponent");
  }
}

}  // namespace
}  // namespace brenvik
