// A passage's legs as drawn and filed: each along its own true track
// (against GeographicLib called here directly), cut at the antimeridian,
// within the files' tolerance; the sphere's antipodes the leg's own way.
#include "chart/passage_line.hpp"

#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>

#include <algorithm>
#include <cmath>
#include <random>

#include "geodesy/constants.hpp"
#include "geodesy/geographiclib_reference.hpp"

namespace brenvik {
namespace {

// The distance (m) and course from a to b on the program's ellipsoid.
struct Reference {
  double s12 = 0, azi1 = 0;
};
Reference Geodesic(Spot a, Spot b) {
  Reference r;
  double azi2 = 0;
  ReferenceEllipsoid().Inverse(static_cast<double>(a.latDeg), static_cast<double>(a.lonDeg),
                               static_cast<double>(b.latDeg), static_cast<double>(b.lonDeg), r.s12, r.azi1, azi2);
  return r;
}
Reference Rhumb(Spot a, Spot b) {
  static const GeographicLib::Rhumb rhumb(
      static_cast<double>(VincentyMajorAxisM),
      static_cast<double>((VincentyMajorAxisM - VincentyMinorAxisM) / VincentyMajorAxisM), true);
  Reference r;
  rhumb.Inverse(static_cast<double>(a.latDeg), static_cast<double>(a.lonDeg), static_cast<double>(b.latDeg),
                static_cast<double>(b.lonDeg), r.s12, r.azi1);
  return r;
}
long double CourseGap(long double a, long double b) { return std::fabs(std::remainder(a - b, 360.0L)); }

// The points a file holds of the leg, and points of the line at fractions.
std::vector<Spot> Filed(const PassageLeg& leg, PassageMethod method) {
  std::vector<Spot> points;
  for (const auto& part : LegLonLatParts(leg, method)) points.insert(points.end(), part.begin(), part.end());
  return points;
}

// Composite sailing across the antimeridian, split into rhumb legs, and a
// great circle across the equator: each leg on its own track, its ends the
// leg's, the file's parts in [-180, 180] with no jump, each filed chord of
// a great circle within the files' tolerance of it.
TEST(PassageLines, LegsAlongTheirOwnTracks) {
  PassageOptions options;
  options.limitLatDeg = 52;
  options.split = {SplitKind::Meridians, 20, 0};
  const Passage split = PlanPassage({{"", 50, 165}, {"", 50, -145}, {"", 10, 20}, {"", -10, -160}}, options);
  PassageOptions limited;
  limited.limitLatDeg = 52;
  const Passage composite = PlanPassage({{"", 50, 165}, {"", 50, -145}, {"", 10, 20}, {"", -10, -150}}, limited);
  int parallels = 0, rhumbs = 0, greats = 0, cut = 0;
  double worst = 0;  // metres off the great circle of a filed chord's middle
  for (const Passage* passage : {&split, &composite}) {
    for (const PassageLeg& leg : passage->legs) {
      SCOPED_TRACE(std::to_string(leg.course) + "." + std::to_string(leg.part));
      const std::optional<PathLine> line = LegPathLine(leg, PassageMethod::Geodesic);
      ASSERT_TRUE(line);
      EXPECT_EQ(line->LengthM(), leg.distanceM);
      EXPECT_EQ(line->At(0)->latDeg, leg.from.latDeg);
      EXPECT_EQ(line->At(1)->lonDeg, leg.to.lonDeg);
      std::vector<Spot> on = Filed(leg, PassageMethod::Geodesic);
      for (int k = 1; k < 16; ++k) on.push_back(*line->At(k / 16.0L));
      for (const Spot& p : on) {
        if (leg.track == LegTrack::Parallel) {
          EXPECT_NEAR(static_cast<double>(p.latDeg), 52, 1e-9);
        } else if (leg.track == LegTrack::Rhumb) {
          if (Geodesic(leg.from, p).s12 > 1) {
            EXPECT_LT(CourseGap(Rhumb(leg.from, p).azi1, leg.initialCourseDeg), 1e-7L);
          }
        } else {
          EXPECT_NEAR(Geodesic(leg.from, p).s12 + Geodesic(p, leg.to).s12, static_cast<double>(leg.distanceM), 1e-6);
        }
      }
      const auto parts = LegLonLatParts(leg, PassageMethod::Geodesic);
      cut += parts.size() > 1;
      for (const auto& part : parts) {
        ASSERT_GE(part.size(), 2u);
        for (std::size_t i = 0; i < part.size(); ++i) {
          EXPECT_TRUE(part[i].lonDeg >= -180.0L && part[i].lonDeg <= 180.0L) << part[i].lonDeg;
          if (i == 0) continue;
          EXPECT_LT(std::fabs(part[i].lonDeg - part[i - 1].lonDeg), 180.0L);  // no step across the map
          if (leg.track != LegTrack::GreatCircle) continue;
          // The chord's middle against the great circle: its distance off
          // the track is how far the filed line strays. A point h off the
          // track x along a leg of length L lengthens the way through it by
          // about h^2 L / (2 x (L - x)).
          const Spot mid{(part[i].latDeg + part[i - 1].latDeg) / 2, (part[i].lonDeg + part[i - 1].lonDeg) / 2};
          const double x = Geodesic(leg.from, mid).s12, L = static_cast<double>(leg.distanceM);
          const double via = x + Geodesic(mid, leg.to).s12;
          const double off = std::sqrt(std::max(0.0, via - L) * 2.0 * x * std::max(0.0, L - x) / L);
          worst = std::max(worst, off);
        }
      }
      parallels += leg.track == LegTrack::Parallel;
      rhumbs += leg.track == LegTrack::Rhumb;
      greats += leg.track == LegTrack::GreatCircle;
    }
  }
  EXPECT_GE(parallels, 2);
  EXPECT_GT(rhumbs, 4);
  EXPECT_GT(greats, 2);
  EXPECT_GE(cut, 1);  // across the antimeridian (the split puts a point on it)
  // Plate carrée's metres are the ground's along a meridian, more than it across one.
  EXPECT_LT(worst, 1.5 * static_cast<double>(PassageFileToleranceM));
}

// The sphere's antipodes: the leg's own half circle, north over the pole
// on its initial course, as the leg's figures say.
TEST(PassageLines, TheSpheresAntipodesGoTheLegsOwnWay) {
  PassageOptions sphere;
  sphere.method = PassageMethod::Sphere;
  const Passage antipodes = PlanPassage({{"", 10, 20}, {"", -10, -160}}, sphere);
  ASSERT_EQ(antipodes.legs.size(), 1u);
  EXPECT_NEAR(static_cast<double>(antipodes.legs[0].initialCourseDeg), 0, 1e-12);
  const std::optional<PathLine> line = LegPathLine(antipodes.legs[0], PassageMethod::Sphere);
  ASSERT_TRUE(line);
  long double highest = -90;
  for (int k = 0; k <= 900; ++k) highest = std::max(highest, line->At(k / 900.0L)->latDeg);  // 4/9: the pole
  EXPECT_NEAR(static_cast<double>(highest), 90, 1e-6);
  // Filed: up the start's meridian to the pole and down the other side.
  const std::vector<Spot> filed = Filed(antipodes.legs[0], PassageMethod::Sphere);
  ASSERT_GE(filed.size(), 3u);
  highest = -90;
  for (const Spot& p : filed) {
    highest = std::max(highest, p.latDeg);
    EXPECT_TRUE(std::fabs(p.lonDeg - 20) < 1e-6L || std::fabs(p.lonDeg + 160) < 1e-6L || p.latDeg > 90 - 1e-6L)
        << p.latDeg << " " << p.lonDeg;
  }
  EXPECT_NEAR(static_cast<double>(highest), 90, 1e-6);
  EXPECT_NEAR(static_cast<double>(filed.back().latDeg), -10, 1e-9);
  // On the ellipsoid the antipodes' geodesic goes its course too.
  const Passage ellipsoid = PlanPassage({{"", 0, 0}, {"", 0, 180}}, PassageOptions{});
  ASSERT_EQ(ellipsoid.legs.size(), 1u);
  const PassageLeg& leg = ellipsoid.legs[0];
  const std::optional<PathLine> meridian = LegPathLine(leg, PassageMethod::Geodesic);
  ASSERT_TRUE(meridian);
  const Spot quarter = *meridian->At(0.25L);
  EXPECT_LT(CourseGap(Geodesic(leg.from, quarter).azi1, leg.initialCourseDeg), 1e-7L);
}

// A leg of no length is filed as its two ends and drawn as nothing; a
// failed leg neither.
TEST(PassageLines, LegsOfNoLengthAndFailedLegs) {
  const Passage passage = PlanPassage({{"A", 10, 10}, {"A", 10, 10}, {"B", 95, 0}}, PassageOptions{});
  ASSERT_EQ(passage.legs.size(), 2u);
  EXPECT_FALSE(LegPathLine(passage.legs[0], PassageMethod::Geodesic));
  const auto parts = LegLonLatParts(passage.legs[0], PassageMethod::Geodesic);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].size(), 2u);
  EXPECT_FALSE(LegPathLine(passage.legs[1], PassageMethod::Geodesic));
  EXPECT_TRUE(LegLonLatParts(passage.legs[1], PassageMethod::Geodesic).empty());
}

}  // namespace
}  // namespace brenvik
