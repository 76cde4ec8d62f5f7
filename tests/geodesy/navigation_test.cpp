// The navigation answers, each checked by its defining property against
// the exact references (and GeographicLib's polygon area), over tables of
// long lines, lines near the poles and across the antimeridian, and the
// cases that have no answer.
#include "geodesy/navigation.hpp"

#include <gtest/gtest.h>
#include <GeographicLib/GeodesicExact.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "angles/angle_range.hpp"
#include "angles/deg_min_sec.hpp"
#include "geodesy/exact.hpp"
#include "geodesy/geographiclib_reference.hpp"

namespace brenvik {
namespace {

// The difference of two azimuths, degrees, in [-180, 180].
long double AngleBetween(long double a, long double b) { return std::remainder(a - b, 360.0L); }

struct Pair {
  const char* name;
  Spot a, b;
};

const Pair Lines[] = {
    {"New York to Zurich", {40.669722L, -73.943889L}, {47.366667L, 8.533333L}},
    {"across the antimeridian", {-33.9L, 151.2L}, {21.3L, -157.9L}},
    {"near the north pole", {85.0L, -30.0L}, {84.0L, 120.0L}},
    {"along the equator", {0.0L, 10.0L}, {0.0L, 100.0L}},
    {"15,000 km", {-34.6L, -58.4L}, {35.7L, 139.7L}},
    {"a few metres", {51.5L, -0.1276L}, {51.50001L, -0.12759L}},
};

TEST(Navigation, PointsAtFractionsLieOnTheLineAtTheirShare) {
  for (const Pair& line : Lines) {
    SCOPED_TRACE(line.name);
    const ExactLine whole = ExactGeodesic(line.a.latDeg, line.a.lonDeg, line.b.latDeg, line.b.lonDeg);
    for (const long double f : {0.5L, 0.25L, 1.0L, -0.5L}) {
      const PointOnLine p = PointAtFraction(Earth::Ellipsoid, Track::GreatCircle, line.a, line.b, f);
      ASSERT_EQ(p.failure, Outcome::Ok);
      const ExactLine toP = ExactGeodesic(line.a.latDeg, line.a.lonDeg, p.point.latDeg, p.point.lonDeg);
      EXPECT_NEAR(static_cast<double>(toP.distanceM), static_cast<double>(std::fabs(f) * whole.distanceM), 1e-6);
      if (f == 0.5L && whole.distanceM > 1000.0L) {  // azimuths of a line of metres are good to 1e-8° only
        const ExactLine rest = ExactGeodesic(p.point.latDeg, p.point.lonDeg, line.b.latDeg, line.b.lonDeg);
        EXPECT_NEAR(static_cast<double>(toP.distanceM), static_cast<double>(rest.distanceM), 1e-6);  // 1 µm
        EXPECT_NEAR(static_cast<double>(AngleBetween(p.bearingDeg, rest.initialAzimuthDeg)), 0.0, 1e-9);
      }
    }
    // The rhumb line's midpoint: half its length from each end, on its bearing.
    for (const Earth earth : {Earth::Ellipsoid, Earth::Sphere}) {
      const PointOnLine m = PointAtFraction(earth, Track::Rhumb, line.a, line.b, 0.5L);
      ASSERT_EQ(m.failure, Outcome::Ok);
      if (earth == Earth::Ellipsoid) {
        const ExactLine half = ExactRhumb(line.a.latDeg, line.a.lonDeg, m.point.latDeg, m.point.lonDeg);
        const ExactLine rest = ExactRhumb(m.point.latDeg, m.point.lonDeg, line.b.latDeg, line.b.lonDeg);
        EXPECT_NEAR(static_cast<double>(half.distanceM), static_cast<double>(rest.distanceM), 1e-6);
        if (half.distanceM > 1000.0L) {
          EXPECT_NEAR(static_cast<double>(AngleBetween(half.initialAzimuthDeg, m.bearingDeg)), 0.0, 1e-9);
        }
      }
    }
    // The sphere's midpoint: equidistant by the sphere's own arc.
    const PointOnLine s = PointAtFraction(Earth::Sphere, Track::GreatCircle, line.a, line.b, 0.5L);
    ASSERT_EQ(s.failure, Outcome::Ok);
    const OffTrack on = OffTrackOf(Earth::Sphere, line.a, line.b, s.point);
    EXPECT_LT(std::fabs(on.crossTrackM), 1e-6L);
  }
  EXPECT_EQ(PointAtFraction(Earth::Sphere, Track::GreatCircle, {10, 20}, {-10, -160}, 0.5L).failure,
            Outcome::AntipodalPoints);
  EXPECT_EQ(PointAtFraction(Earth::Ellipsoid, Track::GreatCircle, {95, 0}, {0, 0}, 0.5L).failure,
            Outcome::LatitudeBeyond90);
  EXPECT_EQ(PointAtFraction(Earth::Sphere, Track::Rhumb, {80, 0}, {85, 10}, 3.0L).failure, Outcome::RhumbMeetsPole);
  const PointOnLine same = PointAtFraction(Earth::Sphere, Track::GreatCircle, {10, 20}, {10, 20}, 0.5L);
  EXPECT_EQ(same.failure, Outcome::Ok);
  EXPECT_EQ(same.point.latDeg, 10.0L);
}

TEST(Navigation, TheFootOfThePerpendicularMeetsTheTrackAtRightAngles) {
  const Spot points[] = {{45.0L, -20.0L}, {60.0L, 40.0L}, {-10.0L, 170.0L}, {89.0L, 0.0L}};
  for (const Pair& line : Lines) {
    for (const Spot& p : points) {
      SCOPED_TRACE(std::string(line.name) + " from " + std::to_string(static_cast<double>(p.latDeg)));
      const OffTrack off = OffTrackOf(Earth::Ellipsoid, line.a, line.b, p);
      ASSERT_EQ(off.failure, Outcome::Ok);
      if (std::fabs(off.crossTrackM) < 1.0L) continue;  // on the line: no direction to it
      // The track's azimuth at the foot and the azimuth from the foot to p differ by 90°.
      const ExactLine track = ExactGeodesic(line.a.latDeg, line.a.lonDeg, line.b.latDeg, line.b.lonDeg);
      const ExactEnd foot = ExactGeodesicEnd(line.a.latDeg, line.a.lonDeg, track.initialAzimuthDeg, off.alongTrackM);
      const ExactLine toP = ExactGeodesic(off.foot.latDeg, off.foot.lonDeg, p.latDeg, p.lonDeg);
      const long double turn = AngleBetween(toP.initialAzimuthDeg, foot.finalAzimuthDeg);
      EXPECT_NEAR(static_cast<double>(std::fabs(turn)), 90.0, 1e-9) << off.iterations;
      EXPECT_EQ(turn > 0, off.crossTrackM > 0);  // right of the track is positive
      EXPECT_NEAR(static_cast<double>(toP.distanceM), static_cast<double>(std::fabs(off.crossTrackM)), 1e-6);
      // And the sphere's, by its own geometry: the foot on the track at a right angle, and
      // within a few percent of the ellipsoid's.
      const OffTrack sphere = OffTrackOf(Earth::Sphere, line.a, line.b, p);
      const PointOnLine alongSphere = PointAtFraction(Earth::Sphere, Track::GreatCircle, line.a, sphere.foot, 0.0L);
      const PointOnLine trackSphere = PointAtFraction(Earth::Sphere, Track::GreatCircle, line.a, line.b, 0.0L);
      if (std::fabs(sphere.alongTrackM) > 1.0L) {
        const long double drift = std::fabs(AngleBetween(alongSphere.bearingDeg, trackSphere.bearingDeg));
        EXPECT_NEAR(static_cast<double>(std::min(drift, 180.0L - drift)), 0.0, 1e-9);
      }
      const PointOnLine footToP = PointAtFraction(Earth::Sphere, Track::GreatCircle, sphere.foot, p, 0.0L);
      const PointOnLine onTrack = PointAtFraction(Earth::Sphere, Track::GreatCircle, sphere.foot, line.b, 0.0L);
      const long double sphereTurn = std::fabs(AngleBetween(footToP.bearingDeg, onTrack.bearingDeg));
      EXPECT_NEAR(static_cast<double>(std::min(sphereTurn, 180.0L - sphereTurn)), 90.0, 1e-9);
      EXPECT_NEAR(static_cast<double>(sphere.crossTrackM / off.crossTrackM), 1.0, 0.03);
    }
  }
  const OffTrack behind = OffTrackOf(Earth::Ellipsoid, {0, 0}, {0, 10}, {1, -5});
  EXPECT_LT(behind.alongTrackM, 0.0L);
  EXPECT_EQ(behind.closest.lonDeg, 0.0L);  // the segment's nearest point is its start
  EXPECT_LT(behind.crossTrackM, 0.0L);     // north of an eastward track: left of it
  EXPECT_EQ(OffTrackOf(Earth::Sphere, {1, 2}, {1, 2}, {3, 4}).failure, Outcome::CoincidentPoints);
  EXPECT_EQ(OffTrackOf(Earth::Ellipsoid, {10, 20}, {-10, -160}, {3, 4}).failure, Outcome::AntipodalPoints);
}

TEST(Navigation, CrossingsLieOnBothCourses) {
  struct Row {
    const char* name;
    Spot a;
    long double bearingA;
    Spot b;
    long double bearingB;
  };
  const Row rows[] = {
      {"two lines of position", {51.8853L, 0.2545L}, 108.55L, {49.0034L, 2.5735L}, 32.44L},
      {"across the antimeridian", {-10.0L, 175.0L}, 80.0L, {10.0L, 179.0L}, 170.0L},
      {"far apart", {40.0L, -74.0L}, 60.0L, {-34.0L, 18.0L}, 350.0L},
      {"near the pole", {80.0L, 0.0L}, 10.0L, {80.0L, 90.0L}, 330.0L},
      {"bearings beyond a turn", {0.0L, 0.0L}, 405.0L, {0.0L, 10.0L}, -45.0L},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Crossing x = CrossingOf(Earth::Ellipsoid, Track::GreatCircle, row.a, row.bearingA, row.b, row.bearingB);
    ASSERT_EQ(x.failure, Outcome::Ok);
    for (const auto& [from, bearing, along] :
         {std::tuple{row.a, row.bearingA, x.distanceFromAM}, std::tuple{row.b, row.bearingB, x.distanceFromBM}}) {
      const ExactEnd end = ExactGeodesicEnd(from.latDeg, from.lonDeg, bearing, along);
      const ExactLine apart = ExactGeodesic(end.latDeg, end.lonDeg, x.point.latDeg, x.point.lonDeg);
      EXPECT_LT(apart.distanceM, 1e-3L) << x.iterations;  // 1 mm
      const ExactLine to = ExactGeodesic(from.latDeg, from.lonDeg, x.point.latDeg, x.point.lonDeg);
      EXPECT_NEAR(static_cast<double>(std::fabs(AngleBetween(to.initialAzimuthDeg, bearing + (along < 0 ? 180 : 0)))),
                  0.0, 1e-9);
    }
    // The rhumb lines' crossing: on both rhumb lines, by their azimuths.
    for (const Earth earth : {Earth::Ellipsoid}) {
      const Crossing r = CrossingOf(earth, Track::Rhumb, row.a, row.bearingA, row.b, row.bearingB);
      if (r.failure != Outcome::Ok) continue;
      for (const auto& [from, bearing, along] :
           {std::tuple{row.a, row.bearingA, r.distanceFromAM}, std::tuple{row.b, row.bearingB, r.distanceFromBM}}) {
        const ExactLine to = ExactRhumb(from.latDeg, from.lonDeg, r.point.latDeg, r.point.lonDeg);
        if (to.distanceM < 1.0L) continue;
        EXPECT_NEAR(static_cast<double>(std::fabs(AngleBetween(to.initialAzimuthDeg, bearing + (along < 0 ? 180 : 0)))),
                    0.0, 1e-8);
        EXPECT_NEAR(static_cast<double>(to.distanceM), static_cast<double>(std::fabs(along)), 1e-3);
      }
    }
  }
  for (const Earth earth : {Earth::Sphere, Earth::Ellipsoid}) {
    EXPECT_EQ(CrossingOf(earth, Track::GreatCircle, {0, 0}, 90, {0, 10}, 90).failure, Outcome::DoNotCross);
    EXPECT_EQ(CrossingOf(earth, Track::Rhumb, {0, 0}, 45, {1, 0}, 45).failure, Outcome::DoNotCross);
  }
}

TEST(Navigation, AreasAgainstGeographicLibsPolygonArea) {
  struct Row {
    const char* name;
    std::vector<Spot> ring;
  };
  const Row rows[] = {
      {"a small field", {{52.0L, 5.0L}, {52.0L, 5.001L}, {52.001L, 5.001L}, {52.001L, 5.0L}}},
      {"a country", {{47.8L, 5.9L}, {47.5L, 10.5L}, {45.8L, 10.4L}, {45.9L, 6.8L}}},
      {"round the north pole", {{80.0L, 0.0L}, {80.0L, 90.0L}, {80.0L, 180.0L}, {80.0L, -90.0L}}},
      {"across the antimeridian", {{-15.0L, 175.0L}, {-15.0L, -175.0L}, {-20.0L, -175.0L}, {-20.0L, 175.0L}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The ellipsoid's areas are GeographicLib's own (AreaOf calls its
    // polygon area; the closed forms of tests/geodesy/vertex_area_test.cpp
    // hold them to an independent answer): here, what the ring adds to it.
    // A quadrilateral is its two triangles about a diagonal, and a ring
    // either way round the same area.
    for (const bool rhumb : {false, true}) {
      const Track edges = rhumb ? Track::Rhumb : Track::GreatCircle;
      const RingArea area = AreaOf(Earth::Ellipsoid, edges, row.ring);
      ASSERT_EQ(area.failure, Outcome::Ok);
      std::vector<Spot> clockwise(row.ring.rbegin(), row.ring.rend());
      EXPECT_EQ(AreaOf(Earth::Ellipsoid, edges, clockwise).areaM2, area.areaM2);
      if (std::string(row.name) == "round the north pole") continue;  // its diagonal runs over the pole
      const auto& q = row.ring;
      const long double halves = AreaOf(Earth::Ellipsoid, edges, {q[0], q[1], q[2]}).areaM2 +
                                 AreaOf(Earth::Ellipsoid, edges, {q[0], q[2], q[3]}).areaM2;
      EXPECT_NEAR(static_cast<double>(area.areaM2 / halves), 1.0, 1e-9);
    }
    // The sphere's spherical excess against GeographicLib on the same sphere.
    const GeographicLib::Geodesic sphere(static_cast<double>(NavigationSphereRadiusM), 0.0);
    GeographicLib::PolygonArea polygon(sphere, false);
    for (const Spot& s : row.ring) polygon.AddPoint(static_cast<double>(s.latDeg), static_cast<double>(s.lonDeg));
    double perimeter = 0, reference = 0;
    polygon.Compute(false, true, perimeter, reference);
    const RingArea area = AreaOf(Earth::Sphere, Track::GreatCircle, row.ring);
    EXPECT_NEAR(static_cast<double>(area.areaM2 / std::fabs(reference)), 1.0, 1e-6);
    EXPECT_NEAR(static_cast<double>(area.perimeterM / perimeter), 1.0, 1e-9);
  }
  EXPECT_EQ(AreaOf(Earth::Ellipsoid, Track::GreatCircle, {{1, 1}, {2, 2}, {1, 1}}).failure, Outcome::TooFewPoints);
  EXPECT_EQ(AreaOf(Earth::Sphere, Track::Rhumb, {{1, 1}, {2, 2}, {1, 3}}).failure, Outcome::Unavailable);
}

TEST(Navigation, VerticesAreWhereTheLineRunsEastOrWest) {
  for (const Pair& line : Lines) {
    SCOPED_TRACE(line.name);
    const Vertex v = VertexOf(Earth::Ellipsoid, line.a, line.b);
    if (line.a.latDeg == 0 && line.b.latDeg == 0) {
      EXPECT_EQ(v.failure, Outcome::AlongTheEquator);
      continue;
    }
    ASSERT_EQ(v.failure, Outcome::Ok);
    const ExactLine track = ExactGeodesic(line.a.latDeg, line.a.lonDeg, line.b.latDeg, line.b.lonDeg);
    // Along the line, heading east or west there.
    for (const auto& [top, along] :
         {std::pair{v.northern, v.northernFromAM}, std::pair{v.southern, v.southernFromAM}}) {
      const ExactEnd there = ExactGeodesicEnd(line.a.latDeg, line.a.lonDeg, track.initialAzimuthDeg, along);
      EXPECT_NEAR(static_cast<double>(there.latDeg), static_cast<double>(top.latDeg), 1e-12);
      const long double turn = std::fabs(AngleBetween(there.finalAzimuthDeg, 90.0L));
      EXPECT_NEAR(static_cast<double>(std::min(turn, 180.0L - turn)), 0.0, 1e-9) << v.iterations;
    }
    // Its latitude by Clairaut on the ellipsoid: cos(beta) = |sin(alpha0)|, sin(alpha0) = sin(az) cos(beta1),
    // beta the reduced latitude, tan(beta) = (1 - f) tan(lat).
    const long double f = (VincentyMajorAxisM - VincentyMinorAxisM) / VincentyMajorAxisM;
    const long double beta1 = std::atan((1 - f) * std::tan(ToRadians(line.a.latDeg)));
    const long double sinAlpha0 = std::sin(ToRadians(track.initialAzimuthDeg)) * std::cos(beta1);
    const long double betaV = std::acos(std::fabs(sinAlpha0));
    EXPECT_NEAR(static_cast<double>(v.northern.latDeg),
                static_cast<double>(ToDegrees(std::atan(std::tan(betaV) / (1 - f)))), 1e-9);
    EXPECT_NEAR(static_cast<double>(v.northern.latDeg + v.southern.latDeg), 0.0, 1e-9);
    // The sphere's vertex: its latitude by Clairaut, cos(lat) = |sin(az) cos(lat1)|.
    const Vertex s = VertexOf(Earth::Sphere, line.a, line.b);
    ASSERT_EQ(s.failure, Outcome::Ok);
    const PointOnLine start = PointAtFraction(Earth::Sphere, Track::GreatCircle, line.a, line.b, 0.0L);
    EXPECT_NEAR(
        static_cast<double>(std::cos(ToRadians(s.northern.latDeg))),
        static_cast<double>(std::fabs(std::sin(ToRadians(start.bearingDeg)) * std::cos(ToRadians(line.a.latDeg)))),
        1e-12);
  }
  const Vertex meridian = VertexOf(Earth::Ellipsoid, {10, 20}, {30, 20});
  EXPECT_EQ(meridian.northern.latDeg, 90.0L);
  EXPECT_EQ(VertexOf(Earth::Sphere, {1, 2}, {1, 2}).failure, Outcome::CoincidentPoints);
}

TEST(Navigation, ClosestApproachIsALeastDistance) {
  constexpr long double Knot = 1852.0L / 3600.0L;
  for (const Earth earth : {Earth::Sphere, Earth::Ellipsoid}) {
    for (const Track track : {Track::GreatCircle, Track::Rhumb}) {
      SCOPED_TRACE(static_cast<int>(earth) * 2 + static_cast<int>(track));
      // Head on along the equator, a degree apart at 10 knots each: they meet halfway.
      const Approach meet = ClosestApproach(earth, track, {{0, 0}, 90, 10 * Knot}, {{0, 1}, 270, 10 * Knot});
      ASSERT_EQ(meet.failure, Outcome::Ok);
      EXPECT_LT(meet.distanceM, 0.01L);
      EXPECT_NEAR(static_cast<double>(meet.first.lonDeg), 0.5, 1e-6);
      // Crossing courses: a least distance.
      const Mover a{{50.0L, -5.0L}, 45.0L, 15 * Knot}, b{{50.5L, -4.0L}, 200.0L, 20 * Knot};
      const Approach cpa = ClosestApproach(earth, track, a, b);
      ASSERT_EQ(cpa.failure, Outcome::Ok);
      EXPECT_GT(cpa.timeS, 0.0L);
      // Nothing closer before it.
      EXPECT_GT(ClosestApproach(earth, track, a, b, cpa.timeS - 60).distanceM, cpa.distanceM);
      if (earth == Earth::Ellipsoid) {
        // Farther a second before and after, by the exact references' own positions.
        const auto at = [&](const Mover& m, long double t) {
          return track == Track::Rhumb
                     ? ExactRhumbEnd(m.position.latDeg, m.position.lonDeg, m.courseDeg, m.speedMps * t)
                     : ExactGeodesicEnd(m.position.latDeg, m.position.lonDeg, m.courseDeg, m.speedMps * t);
        };
        for (const long double t : {cpa.timeS - 1, cpa.timeS, cpa.timeS + 1}) {
          const ExactEnd p = at(a, t), q = at(b, t);
          const long double d = ExactGeodesic(p.latDeg, p.lonDeg, q.latDeg, q.lonDeg).distanceM;
          if (t == cpa.timeS) {
            EXPECT_NEAR(static_cast<double>(d), static_cast<double>(cpa.distanceM), 1e-6);
          } else {
            EXPECT_GT(d, cpa.distanceM);
          }
        }
      }
    }
  }
  EXPECT_EQ(ClosestApproach(Earth::Sphere, Track::Rhumb, {{0, 0}, 0, 0}, {{1, 1}, 0, 0}).failure, Outcome::NotMoving);
  EXPECT_EQ(ClosestApproach(Earth::Sphere, Track::Rhumb, {{0, 0}, 0, -1}, {{1, 1}, 0, 0}).failure, Outcome::BadMover);
  // Moving apart: the closest is now.
  EXPECT_EQ(ClosestApproach(Earth::Ellipsoid, Track::GreatCircle, {{0, 0}, 270, 5}, {{0, 1}, 90, 5}).timeS, 0.0L);
}

TEST(Navigation, CrossingsOfParallelsAndMeridiansLieOnTheLine) {
  const Pair& line = Lines[0];  // New York to Zurich: its vertex near 52.6° N
  const ExactLine track = ExactGeodesic(line.a.latDeg, line.a.lonDeg, line.b.latDeg, line.b.lonDeg);
  const auto onTheLine = [&](Spot p) {
    const ExactLine to = ExactGeodesic(line.a.latDeg, line.a.lonDeg, p.latDeg, p.lonDeg);
    const long double turn = std::fabs(AngleBetween(to.initialAzimuthDeg, track.initialAzimuthDeg));
    return std::min(turn, 180.0L - turn);
  };
  for (const long double lat : {45.0L, 50.0L, 0.0L, -30.0L}) {
    SCOPED_TRACE(static_cast<double>(lat));
    const ParallelCrossings e = CrossingsOfParallel(Earth::Ellipsoid, line.a, line.b, lat);
    ASSERT_EQ(e.failure, Outcome::Ok);
    ASSERT_EQ(e.count, 2);
    for (int k = 0; k < 2; ++k) EXPECT_LT(onTheLine({lat, e.lonDeg[k]}), 1e-8L) << e.lonDeg[k];
    const ParallelCrossings s = CrossingsOfParallel(Earth::Sphere, line.a, line.b, lat);
    ASSERT_EQ(s.count, 2);
    for (int k = 0; k < 2; ++k)
      EXPECT_LT(std::fabs(OffTrackOf(Earth::Sphere, line.a, line.b, {lat, s.lonDeg[k]}).crossTrackM), 1e-6L);
  }
  EXPECT_EQ(CrossingsOfParallel(Earth::Ellipsoid, line.a, line.b, 60.0L).failure, Outcome::DoNotCross);
  for (const long double lon : {-40.0L, 0.0L, 120.0L}) {
    SCOPED_TRACE(static_cast<double>(lon));
    const MeridianCrossing m = CrossingOfMeridian(Earth::Ellipsoid, line.a, line.b, lon);
    ASSERT_EQ(m.failure, Outcome::Ok);
    EXPECT_LT(onTheLine({m.latDeg, lon}), 1e-8L);
    const MeridianCrossing s = CrossingOfMeridian(Earth::Sphere, line.a, line.b, lon);
    EXPECT_LT(std::fabs(OffTrackOf(Earth::Sphere, line.a, line.b, {s.latDeg, lon}).crossTrackM), 1e-6L);
  }
  EXPECT_EQ(CrossingOfMeridian(Earth::Sphere, {10, 20}, {30, 20}, 20).failure, Outcome::DoNotCross);
}

// The sphere's answers against the worked examples that Chris Veness
// publishes with his "Calculate distance, bearing and more between
// Latitude/Longitude points" (movable-type.co.uk): to the second shown there.
TEST(Navigation, TheSpheresAnswersAgainstPublishedWorkedExamples) {
  const auto dms = [](long double deg, char positive, char negative) {
    return FormatDegMinSecText(deg, 0, positive, negative);
  };
  // Land's End to John o' Groats: the midpoint 54°21'44"N 004°31'50"W.
  const PointOnLine mid = PointAtFraction(Earth::Sphere, Track::GreatCircle,
                                          {50 + 3 / 60.0L + 59 / 3600.0L, -(5 + 42 / 60.0L + 53 / 3600.0L)},
                                          {58 + 38 / 60.0L + 38 / 3600.0L, -(3 + 4 / 60.0L + 12 / 3600.0L)}, 0.5L);
  EXPECT_EQ(dms(mid.point.latDeg, 'N', 'S'), "54\u00B0 21\u00B4 44\u00B4\u00B4 N");
  EXPECT_EQ(dms(mid.point.lonDeg, 'E', 'W'), "4\u00B0 31\u00B4 50\u00B4\u00B4 W");
  // Stansted 51.8853 N 0.2545 E on 108.55° and Charles de Gaulle 49.0034 N 2.5735 E on 32.44°:
  // they cross at 50°54'27"N 004°30'31"E.
  const Crossing x =
      CrossingOf(Earth::Sphere, Track::GreatCircle, {51.8853L, 0.2545L}, 108.55L, {49.0034L, 2.5735L}, 32.44L);
  ASSERT_EQ(x.failure, Outcome::Ok);
  EXPECT_EQ(dms(x.point.latDeg, 'N', 'S'), "50\u00B0 54\u00B4 27\u00B4\u00B4 N");
  EXPECT_EQ(dms(x.point.lonDeg, 'E', 'W'), "4\u00B0 30\u00B4 31\u00B4\u00B4 E");
}

// A fraction of 1e400 is a finite long double and showed NaN in the window;
// brenvik-cli wrote empty figures marked "ok".
TEST(Navigation, FractionsBeyondTheRouteLimitAreRefused) {
  const struct {
    Earth earth;
    Track track;
  } methods[] = {{Earth::Sphere, Track::GreatCircle},
                 {Earth::Ellipsoid, Track::GreatCircle},
                 {Earth::Sphere, Track::Rhumb},
                 {Earth::Ellipsoid, Track::Rhumb}};
  for (const auto& m : methods) {
    for (const long double f : {1e400L, -1e300L, 1e5L, std::numeric_limits<long double>::infinity()}) {
      SCOPED_TRACE(static_cast<double>(f));
      EXPECT_EQ(PointAtFraction(m.earth, m.track, {0, 0}, {0, 10}, f).failure, Outcome::TooFarAlong);
    }
    const PointOnLine near =
        PointAtFraction(m.earth, m.track, {0, 0}, {0, 10}, 800.0L);  // 890,000 km: a long way, in bounds
    EXPECT_EQ(near.failure, Outcome::Ok);
    EXPECT_TRUE(std::isfinite(near.point.latDeg) && std::isfinite(near.point.lonDeg));
  }
}

// A point nearly opposite the segment has its foot behind point 1, but
// point 2 is the nearer end: (1, -178) off (0, 0)-(0, 10) gave (0, 0), 19,781 km
// away, where (0, 10) is 19,140 km.
TEST(Navigation, TheSegmentsNearestPointIsItsFootOrTheNearerEnd) {
  std::mt19937_64 random(29);
  std::uniform_real_distribution<double> lat(-89, 89), lon(-180, 180);
  const auto distance = [](Spot p, Spot q) { return ExactGeodesic(p.latDeg, p.lonDeg, q.latDeg, q.lonDeg).distanceM; };
  std::vector<std::array<Spot, 3>> cases = {{{{0, 0}, {0, 10}, {1, -178}}}, {{{0, 0}, {0, 150}, {5, -150}}}};
  for (int i = 0; i < 300; ++i)
    cases.push_back({{{lat(random), lon(random)}, {lat(random), lon(random)}, {lat(random), lon(random)}}});
  for (const auto& [a, b, p] : cases) {
    for (const Earth earth : {Earth::Sphere, Earth::Ellipsoid}) {
      const OffTrack t = OffTrackOf(earth, a, b, p);
      if (t.failure != Outcome::Ok) continue;
      SCOPED_TRACE(testing::Message() << a.latDeg << "," << a.lonDeg << " " << b.latDeg << "," << b.lonDeg << " "
                                      << p.latDeg << "," << p.lonDeg);
      // The sphere's answer measured on the ellipsoid: within a percent.
      const long double slack = earth == Earth::Sphere ? 0.01L * distance(p, t.closest) : 1e-6L;
      EXPECT_LE(distance(p, t.closest), std::min(distance(p, a), distance(p, b)) + slack);
    }
  }
}

// Half a turn of longitude runs the way it is typed, as GeographicLib's
// rhumb line runs it: the rhumb midpoint of (0, 0)-(0, 180) was (0, -90).
TEST(Navigation, HalfATurnOfLongitudeRunsTheWayTyped) {
  for (const Earth earth : {Earth::Sphere, Earth::Ellipsoid}) {
    EXPECT_NEAR(static_cast<double>(PointAtFraction(earth, Track::Rhumb, {0, 0}, {0, 180}, 0.5L).point.lonDeg), 90.0,
                1e-9);
    EXPECT_NEAR(static_cast<double>(PointAtFraction(earth, Track::Rhumb, {0, 0}, {0, -180}, 0.5L).point.lonDeg), -90.0,
                1e-9);
    EXPECT_NEAR(static_cast<double>(PointAtFraction(earth, Track::Rhumb, {10, 10}, {10, 190}, 0.5L).point.lonDeg),
                100.0, 1e-9);
  }
  // A rhumb ring over half the equator is the sum of its two halves (it
  // went round the earth: 2.4e14 m² for 1.1e13).
  const long double whole = AreaOf(Earth::Ellipsoid, Track::Rhumb, {{0, 0}, {0, 180}, {10, 90}}).areaM2;
  const long double west = AreaOf(Earth::Ellipsoid, Track::Rhumb, {{0, 0}, {0, 90}, {10, 90}}).areaM2;
  const long double east = AreaOf(Earth::Ellipsoid, Track::Rhumb, {{0, 90}, {0, 180}, {10, 90}}).areaM2;
  EXPECT_NEAR(static_cast<double>(whole / (west + east)), 1.0, 1e-12);
}

// Ends joined by more than one shortest line are answered with the note
// NotUnique: the exact midpoint of (0, 0)-(0, 180) was (90, 0), "ok", when
// (-90, 0) is as good.
TEST(Navigation, EndsWithTwoShortestLinesCarryTheNote) {
  struct Row {
    const char* name;
    Earth earth;
    Track track;
    Spot a, b;
    bool notUnique;
  };
  const Row rows[] = {
      {"antipodes on the equator", Earth::Ellipsoid, Track::GreatCircle, {0, 0}, {0, 180}, true},
      {"antipodes off the equator", Earth::Ellipsoid, Track::GreatCircle, {30, 0}, {-30, 180}, true},
      {"opposite poles", Earth::Ellipsoid, Track::GreatCircle, {90, 0}, {-90, 0}, true},
      {"near antipodes on the equator (north or south of it)",
       Earth::Ellipsoid,
       Track::GreatCircle,
       {0, 0},
       {0, 179.5L},
       true},
      {"along the equator, short of the antipodal zone", Earth::Ellipsoid, Track::GreatCircle, {0, 0}, {0, 170}, false},
      {"latitudes of opposite sign, near", Earth::Ellipsoid, Track::GreatCircle, {10, 0}, {-10, 5}, false},
      {"a pole and a point", Earth::Ellipsoid, Track::GreatCircle, {90, 0}, {-30, 180}, false},
      {"an ordinary line", Earth::Ellipsoid, Track::GreatCircle, {40.7L, -74}, {47.4L, 8.5L}, false},
      {"rhumb, half a turn of longitude", Earth::Ellipsoid, Track::Rhumb, {80, 0}, {-80, 180}, true},
      {"rhumb, half a turn on the sphere", Earth::Sphere, Track::Rhumb, {10, -90}, {10, 90}, true},
      {"rhumb, opposite poles", Earth::Sphere, Track::Rhumb, {-90, 10}, {90, 10}, true},
      {"rhumb, short of half a turn", Earth::Ellipsoid, Track::Rhumb, {80, 0}, {-80, 170}, false},
      {"rhumb, from a pole", Earth::Ellipsoid, Track::Rhumb, {90, 0}, {-80, 180}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const PointOnLine p = PointAtFraction(row.earth, row.track, row.a, row.b, 0.5L);
    ASSERT_EQ(p.failure, Outcome::Ok);
    EXPECT_EQ(p.note == NavNote::NotUnique, row.notUnique);
    // The track off which a point lies is as much in doubt (a point at
    // (-10, 90) off (0, 0)-(0, 179.5) is 4883 km off the northern geodesic,
    // 2671 km off the southern); the sphere refuses its own antipodes.
    if (row.earth != Earth::Ellipsoid || row.track != Track::GreatCircle) continue;
    const OffTrack t = OffTrackOf(row.earth, row.a, row.b, {-10, 90});
    if (t.failure == Outcome::AntipodalPoints) continue;
    ASSERT_EQ(t.failure, Outcome::Ok);
    EXPECT_EQ(t.note == NavNote::NotUnique, row.notUnique);
  }
  // Latitudes of opposite sign near half a turn apart: the note exactly
  // when the line mirrored through the equator's midpoint, which starts on
  // the other's final azimuth, reaches b as well by another way.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> lat(-60, 60), lon(178, 180);
  for (int i = 0; i < 200; ++i) {
    const Spot a{lat(random), 0}, b{-a.latDeg, lon(random)};
    SCOPED_TRACE(testing::Message() << a.latDeg << " " << b.lonDeg);
    const ExactLine line = ExactGeodesic(a.latDeg, a.lonDeg, b.latDeg, b.lonDeg);
    const ExactEnd mirrored = ExactGeodesicEnd(a.latDeg, a.lonDeg, line.finalAzimuthDeg, line.distanceM);
    EXPECT_NEAR(static_cast<double>(mirrored.latDeg), static_cast<double>(b.latDeg), 1e-9);
    EXPECT_NEAR(static_cast<double>(AngleBetween(mirrored.lonDeg, b.lonDeg)), 0.0, 1e-9);
    const bool another = std::fabs(AngleBetween(line.finalAzimuthDeg, line.initialAzimuthDeg)) > 1e-6L;
    EXPECT_EQ(PointAtFraction(Earth::Ellipsoid, Track::GreatCircle, a, b, 0.5L).note == NavNote::NotUnique, another);
    const OffTrack t = OffTrackOf(Earth::Ellipsoid, a, b, {0, 90});
    if (t.failure == Outcome::Ok) {
      EXPECT_EQ(t.note == NavNote::NotUnique, another);
    }
  }
}

// Two rhumb meridians of different longitudes meet only at the poles: the
// meridians of 0 and 10 degrees heading north were "the courses do not cross".
TEST(Navigation, RhumbMeridiansMeetOnlyAtAPole) {
  struct Row {
    const char* name;
    Spot a;
    long double bearingA;
    Spot b;
    long double bearingB;
    Outcome failure;
  };
  const Row rows[] = {
      {"both north", {0, 0}, 0, {0, 10}, 0, Outcome::CrossingAtAPole},
      {"both south", {20, 0}, 180, {-30, 10}, 180, Outcome::CrossingAtAPole},
      {"north and south, each ahead of one and behind the other", {0, 0}, 0, {0, 10}, 180, Outcome::CrossingAtAPole},
      {"across the antimeridian", {0, 179}, 0, {5, -179}, 360, Outcome::CrossingAtAPole},
      {"one meridian, two starts", {0, 0}, 0, {10, 0}, 0, Outcome::DoNotCross},
      {"one meridian typed a turn apart", {0, -180}, 0, {10, 180}, 180, Outcome::DoNotCross},
      {"two parallels of latitude", {0, 0}, 90, {10, 0}, 270, Outcome::DoNotCross},
  };
  for (const Earth earth : {Earth::Sphere, Earth::Ellipsoid}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      EXPECT_EQ(CrossingOf(earth, Track::Rhumb, row.a, row.bearingA, row.b, row.bearingB).failure, row.failure);
    }
  }
}

// A pole is one point whatever its longitude: a ring of (90, 0), (90, 90),
// (90, 180) was answered, area 0, as three points.
TEST(Navigation, ARingNeedsThreeDistinctPoints) {
  struct Row {
    const char* name;
    std::vector<Spot> ring;
    bool answered;
  };
  const Row rows[] = {
      {"the north pole three times", {{90, 0}, {90, 90}, {90, 180}}, false},
      {"the south pole and one point", {{-90, 0}, {10, 10}, {-90, 90}}, false},
      {"two points back and forth", {{0, 0}, {10, 0}, {0, 0}, {10, 0}}, false},
      {"a triangle with a corner at the pole", {{0, 0}, {90, 0}, {90, 90}, {0, 90}}, true},
  };
  for (const Earth earth : {Earth::Sphere, Earth::Ellipsoid}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      const RingArea area = AreaOf(earth, Track::GreatCircle, row.ring);
      EXPECT_EQ(area.failure, row.answered ? Outcome::Ok : Outcome::TooFewPoints);
      if (row.answered) {
        EXPECT_GT(area.areaM2, 1e13L);
      }
    }
  }
}

// What a navigation answer takes of a figure: an ellipsoid on the ellipsoid,
// a radius on the sphere and within its range; the rest would go unused.
TEST(Navigation, AFigureIsTakenWhereItIsUsed) {
  const EarthEllipsoid wgs84 = EllipsoidOf(6378137.0L, 1.0L / 298.257223563L);
  const struct {
    const char* name;
    Earth earth;
    EarthFigure figure;
    FigureRefusal::Part refused;
  } rows[] = {
      {"nothing given", Earth::Sphere, {}, FigureRefusal::None},
      {"an ellipsoid on the ellipsoid", Earth::Ellipsoid, {wgs84, std::nullopt}, FigureRefusal::None},
      {"a radius on the sphere", Earth::Sphere, {std::nullopt, 6371008.8L}, FigureRefusal::None},
      {"the smallest sphere", Earth::Sphere, {std::nullopt, 1e6L}, FigureRefusal::None},
      {"the largest sphere", Earth::Sphere, {std::nullopt, 1e8L}, FigureRefusal::None},
      {"an ellipsoid on the sphere", Earth::Sphere, {wgs84, std::nullopt}, FigureRefusal::Ellipsoid},
      {"a radius on the ellipsoid", Earth::Ellipsoid, {std::nullopt, 6371008.8L}, FigureRefusal::SphereRadius},
      {"a sphere of 1 m", Earth::Sphere, {std::nullopt, 1.0L}, FigureRefusal::SphereRadius},
      {"a sphere of 1e15 m", Earth::Sphere, {std::nullopt, 1e15L}, FigureRefusal::SphereRadius},
      {"the smallest ellipsoid", Earth::Ellipsoid, {EllipsoidOf(1e6L, 0.0L), std::nullopt}, FigureRefusal::None},
      {"the largest and flattest ellipsoid",
       Earth::Ellipsoid,
       {EllipsoidOf(1e8L, 1.0L / 50), std::nullopt},
       FigureRefusal::None},
      // Python's 1/50 is a double, 4e-19 above the long double's: it was refused.
      {"a flattening of 1/50 in double",
       Earth::Ellipsoid,
       {EllipsoidOf(1e8L, 1.0 / 50), std::nullopt},
       FigureRefusal::None},
      // Along-track 553 km on an earth 6.3 km round was answered "ok".
      {"an ellipsoid of a = 1000 m",
       Earth::Ellipsoid,
       {EllipsoidOf(1000.0L, 0.0033L), std::nullopt},
       FigureRefusal::Ellipsoid},
      // A cross-track of -8.0e7 m, the closest point at longitude 0.52 for 5, was answered "ok".
      {"an ellipsoid of a = 1e9 m",
       Earth::Ellipsoid,
       {EllipsoidOf(1e9L, 0.0033L), std::nullopt},
       FigureRefusal::Ellipsoid},
      {"just below 1000 km", Earth::Ellipsoid, {EllipsoidOf(999999.0L, 0.0L), std::nullopt}, FigureRefusal::Ellipsoid},
      // Feet 0.29 mm off their geodesics at 0.05, crossings 19 m off their courses at 0.3.
      {"a flattening of 0.05",
       Earth::Ellipsoid,
       {EllipsoidOf(6378137.0L, 0.05L), std::nullopt},
       FigureRefusal::Ellipsoid},
      {"a flattening of 0.3",
       Earth::Ellipsoid,
       {EllipsoidOf(6378137.0L, 0.3L), std::nullopt},
       FigureRefusal::Ellipsoid},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const FigureRefusal r = RefusedFigure(row.earth, row.figure);
    EXPECT_EQ(r.part, row.refused);
    EXPECT_EQ(r.reason.empty(), row.refused == FigureRefusal::None);
    if (row.earth == Earth::Ellipsoid && row.refused == FigureRefusal::Ellipsoid) {
      EXPECT_EQ(r.reason, NavigationEllipsoidRange);
    }
  }
}

// The answers on the ellipsoids at the ends of the range they take and on
// the program's, by their defining properties against GeographicLib's
// exact geodesics on the same ellipsoid, over random lines with ends at
// the poles, on the antimeridian and nearly antipodal: a cross-track's foot
// on the track, the line from it to the point square to the track and as
// long as the cross-track; crossings on both courses, and of segments on
// both segments; midpoints as far from either end, at half the line. On
// ellipsoids not of the program's size the first tab's sphere stood in for
// every estimate: on a = 1e8 m two thirds of the courses did not cross
// (no convergence) and feet on a = 1e6 m lay nowhere near square.
TEST(Navigation, OnEveryEllipsoidTakenTheAnswersHoldTheirProperties) {
  // The tolerance of positions, a share of the axis: GeographicLib's double
  // positions hold to some 1e-15 of it; at 1/50 the series' 30 nm, where the
  // azimuth between nearly antipodal ends is ill-conditioned, put a foot
  // 7e-13 of it off the exact geodesic (70 um on a = 1e8 m).
  const struct {
    const char* name;
    EarthEllipsoid e;
    double tolOfAxis;
  } rows[] = {
      {"a = 1000 km, f = 1/298.257", EllipsoidOf(1e6L, 1.0L / 298.257223563L), 2e-13},
      {"a = 1000 km, f = 1/50", EllipsoidOf(1e6L, 1.0L / 50), 1.5e-12},
      {"the program's", ProgramEllipsoid, 2e-13},
      {"a = 100000 km, f = 0", EllipsoidOf(1e8L, 0.0L), 2e-13},
      {"a = 100000 km, f = 1/50", EllipsoidOf(1e8L, 1.0L / 50), 1.5e-12},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(RefusedFigure(Earth::Ellipsoid, {row.e, std::nullopt}).part, FigureRefusal::None);
    const GeographicLib::GeodesicExact exact(static_cast<double>(row.e.majorAxisM),
                                             static_cast<double>(row.e.flattening));
    const double tolM = row.tolOfAxis * static_cast<double>(row.e.majorAxisM);
    const auto apart = [&](double lat1, double lon1, Spot q) {
      double s12 = 0;
      exact.Inverse(lat1, lon1, static_cast<double>(q.latDeg), static_cast<double>(q.lonDeg), s12);
      return s12;
    };
    // Where the geodesic from `from` towards `to` (or on `bearingDeg`) is `alongM` along.
    const auto along = [&](Spot from, double bearingDeg, double alongM, double* aziDeg = nullptr) {
      double lat = 0, lon = 0, azi = 0;
      exact.Direct(static_cast<double>(from.latDeg), static_cast<double>(from.lonDeg), bearingDeg, alongM, lat, lon,
                   azi);
      if (aziDeg != nullptr) *aziDeg = azi;
      return std::pair{lat, lon};
    };
    const auto azimuth = [&](Spot from, Spot to) {
      double s12 = 0, azi1 = 0, azi2 = 0;
      exact.Inverse(static_cast<double>(from.latDeg), static_cast<double>(from.lonDeg), static_cast<double>(to.latDeg),
                    static_cast<double>(to.lonDeg), s12, azi1, azi2);
      return azi1;
    };
    std::mt19937_64 random(20261226);
    std::uniform_real_distribution<long double> unit(0.0L, 1.0L);
    const auto spot = [&] {
      const long double pick = unit(random);
      const long double lat =
          pick < 0.1L ? (pick < 0.05L ? 90.0L : -90.0L) : ToDegrees(std::asin(2 * unit(random) - 1));
      const long double lon = pick > 0.9L ? (pick > 0.95L ? 180.0L : -180.0L) : 360 * unit(random) - 180;
      return Spot{lat, lon};
    };
    int footsFound = 0, crossingsFound = 0, segmentsMet = 0;
    for (int i = 0; i < 400; ++i) {
      SCOPED_TRACE(i);
      const Spot a = spot(), p = spot(), q = spot();
      // Every third line nearly antipodal, by up to two degrees of longitude.
      const Spot b = i % 3 == 0 ? Spot{-a.latDeg, LongitudeDeg(a.lonDeg + 178 + 2 * unit(random))} : spot();
      const EarthFigure figure{row.e, std::nullopt};
      const OffTrack off = OffTrackOf(Earth::Ellipsoid, a, b, p, figure);
      if (off.failure != Outcome::AntipodalPoints && off.failure != Outcome::CoincidentPoints) {
        ASSERT_EQ(off.failure, Outcome::Ok) << std::setprecision(21) << a.latDeg << " " << a.lonDeg << " " << b.latDeg
                                            << " " << b.lonDeg << " " << p.latDeg << " " << p.lonDeg;
        ++footsFound;
        double trackAzi = 0;
        const auto [footLat, footLon] = along(a, azimuth(a, b), static_cast<double>(off.alongTrackM), &trackAzi);
        EXPECT_LE(apart(footLat, footLon, off.foot), tolM);
        const double toP = apart(static_cast<double>(p.latDeg), static_cast<double>(p.lonDeg), off.foot);
        EXPECT_NEAR(toP, static_cast<double>(std::fabs(off.crossTrackM)), tolM);
        if (toP > 1.0) {
          // Off square by the angle times the way to p (at most a quarter of the earth's round): metres.
          const double turn = static_cast<double>(ToRadians(AngleBetween(azimuth(off.foot, p), trackAzi)));
          EXPECT_LE(std::fabs(std::cos(turn)) * std::min(toP, static_cast<double>(row.e.majorAxisM)), tolM);
        }
      }
      const long double bearingA = 360 * unit(random), bearingB = 360 * unit(random);
      const Crossing x = CrossingOf(Earth::Ellipsoid, Track::GreatCircle, a, bearingA, b, bearingB, row.e);
      if (x.failure != Outcome::DoNotCross) {
        ASSERT_EQ(x.failure, Outcome::Ok);
        ++crossingsFound;
        const auto [latA, lonA] = along(a, static_cast<double>(bearingA), static_cast<double>(x.distanceFromAM));
        const auto [latB, lonB] = along(b, static_cast<double>(bearingB), static_cast<double>(x.distanceFromBM));
        EXPECT_LE(apart(latA, lonA, x.point), tolM);
        EXPECT_LE(apart(latB, lonB, x.point), tolM);
      }
      const Crossing met = SegmentsCrossing(Earth::Ellipsoid, Track::GreatCircle, a, b, p, q, row.e);
      if (met.failure == Outcome::Ok) {
        ++segmentsMet;
        const auto [latA, lonA] = along(a, azimuth(a, b), static_cast<double>(met.distanceFromAM));
        const auto [latP, lonP] = along(p, azimuth(p, q), static_cast<double>(met.distanceFromBM));
        EXPECT_LE(apart(latA, lonA, met.point), tolM);
        EXPECT_LE(apart(latP, lonP, met.point), tolM);
      }
      const PointOnLine mid = PointAtFraction(Earth::Ellipsoid, Track::GreatCircle, a, b, 0.5L, row.e);
      ASSERT_EQ(mid.failure, Outcome::Ok);
      const double fromA = apart(static_cast<double>(a.latDeg), static_cast<double>(a.lonDeg), mid.point);
      const double fromB = apart(static_cast<double>(b.latDeg), static_cast<double>(b.lonDeg), mid.point);
      EXPECT_NEAR(fromA, fromB, tolM);
      if (mid.note == NavNote::None) {
        EXPECT_NEAR(fromA + fromB, apart(static_cast<double>(a.latDeg), static_cast<double>(a.lonDeg), b), tolM);
      }
    }
    // Only lines with no great circle of their own, and courses on one line, go unanswered.
    EXPECT_GT(footsFound, 320);
    EXPECT_GT(crossingsFound, 380);
    EXPECT_GT(segmentsMet, 30);
  }
}

// A point about a quarter of the earth off the track, near the pole of
// its great circle, where every point of the track is nearly as far: the
// steps along the track swung between two points 2,100 km apart for good,
// or crept to the foot by a third a step (no convergence for one point in
// seven within 3% of a quarter turn on the program's ellipsoid, one in two
// at 1/50). Now the foot is found but for a few, and square to the track.
TEST(Navigation, AQuarterTurnOffTheTrackTheFootIsFound) {
  const struct {
    const char* name;
    EarthEllipsoid e;
    Spot a, b, p;
  } found[] = {
      {"swinging for good at 1/50",
       EllipsoidOf(1e6L, 1.0L / 50),
       {56.4407631004706188335L, 180.0L},
       {20.293334232771523002L, -65.3903625842827852591L},
       {29.2987524728910725298L, 36.9991500817738783319L}},
      {"swinging on the program's",
       ProgramEllipsoid,
       {-18.49644584207422L, 77.425998285630499L},
       {-58.951666265823569L, -16.738366416465496L},
       {30.345837056365298L, -1.2361395386945446L}},
      {"creeping on the program's",
       ProgramEllipsoid,
       {1.0670499056086442L, 62.530320204793725L},
       {10.707900284414437L, 51.987583311860433L},
       {47.269393785416746L, 153.39561687173412L}},
  };
  const auto expectSquare = [](const EarthEllipsoid& e, Spot a, Spot b, Spot p) {
    const OffTrack off = OffTrackOf(Earth::Ellipsoid, a, b, p, EarthFigure{e, std::nullopt});
    if (off.failure != Outcome::Ok) return false;
    const ExactLine track = ExactGeodesic(a.latDeg, a.lonDeg, b.latDeg, b.lonDeg, e);
    const ExactEnd foot = ExactGeodesicEnd(a.latDeg, a.lonDeg, track.initialAzimuthDeg, off.alongTrackM, e);
    const ExactLine toP = ExactGeodesic(foot.latDeg, foot.lonDeg, p.latDeg, p.lonDeg, e);
    const long double turn = ToRadians(AngleBetween(toP.initialAzimuthDeg, foot.finalAzimuthDeg));
    EXPECT_LT(std::fabs(std::cos(turn)) * toP.distanceM, 1e-12L * e.majorAxisM) << off.iterations;
    EXPECT_NEAR(static_cast<double>(toP.distanceM), static_cast<double>(std::fabs(off.crossTrackM)),
                1e-13 * static_cast<double>(e.majorAxisM));
    return true;
  };
  for (const auto& row : found) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(expectSquare(row.e, row.a, row.b, row.p));
  }
  const struct {
    const char* name;
    EarthEllipsoid e;
    int mostMissed;  // of 400
  } bands[] = {{"the program's", ProgramEllipsoid, 4}, {"f = 1/50", EllipsoidOf(6378137.0L, 1.0L / 50), 16}};
  for (const auto& band : bands) {
    SCOPED_TRACE(band.name);
    std::mt19937_64 random(11);
    std::uniform_real_distribution<long double> unit(0.0L, 1.0L);
    const long double quarterM = Pi / 2 * band.e.majorAxisM;
    int missed = 0;
    for (int i = 0; i < 400; ++i) {
      SCOPED_TRACE(i);
      const Spot a{ToDegrees(std::asin(2 * unit(random) - 1)), 360 * unit(random) - 180};
      const long double azimuthDeg = 360 * unit(random), lengthM = (0.1L + 0.8L * unit(random)) * quarterM;
      const ExactEnd b = ExactGeodesicEnd(a.latDeg, a.lonDeg, azimuthDeg, lengthM, band.e);
      const ExactEnd m = ExactGeodesicEnd(a.latDeg, a.lonDeg, azimuthDeg, lengthM * unit(random), band.e);
      const ExactEnd p = ExactGeodesicEnd(m.latDeg, m.lonDeg, m.finalAzimuthDeg + 90,
                                          (0.97L + 0.06L * unit(random)) * quarterM, band.e);
      missed += !expectSquare(band.e, a, {b.latDeg, b.lonDeg}, {p.latDeg, p.lonDeg});
    }
    EXPECT_LE(missed, band.mostMissed);
  }
}

// A ring is said to cross itself where two of its edges that are not
// neighbours cross (SegmentsCrossing, held to GeographicLib above), on the
// flattest ellipsoid taken too: quadrilaterals whose fourth corner lies
// within a few tens of kilometres of the first edge, either side. The
// geodesics' stray from the great ellipses was bounded as on the program's
// ellipsoid, six times too little at 1/50: a ring of edges 1.1 km clear of
// each other was said to cross itself.
TEST(Navigation, ARingCrossesItselfWhereItsEdgesCross) {
  const struct {
    const char* name;
    EarthEllipsoid e;
  } rows[] = {
      {"the program's", ProgramEllipsoid},
      {"f = 1/50", EllipsoidOf(6378137.0L, 1.0L / 50)},
      {"a = 100000 km, f = 1/50", EllipsoidOf(1e8L, 1.0L / 50)},
  };
  // The corner (-38.06449, 69.07981) 1.1 km clear of the first edge, on the side of the third corner, at 1/50.
  const std::vector<Spot> clear = {
      {-35.71464L, 50.84583L}, {-35.17682L, 100.64148L}, {-31.14421L, 75.10771L}, {-38.06449L, 69.07981L}};
  EXPECT_EQ(AreaOf(Earth::Ellipsoid, Track::GreatCircle, clear, rows[1].e).note, NavNote::None);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::mt19937_64 random(20261226);
    std::uniform_real_distribution<long double> unit(0.0L, 1.0L);
    int crossed = 0;
    for (int i = 0; i < 300; ++i) {
      SCOPED_TRACE(i);
      const Spot p0{120 * unit(random) - 60, 360 * unit(random) - 180};
      const Spot p1{p0.latDeg + 60 * unit(random) - 30, p0.lonDeg + 10 + 70 * unit(random)};
      const Spot m =
          PointAtFraction(Earth::Ellipsoid, Track::GreatCircle, p0, p1, 0.2L + 0.6L * unit(random), row.e).point;
      const long double offDeg = 0.6L * unit(random) - 0.3L;
      const std::vector<Spot> ring = {p0,
                                      p1,
                                      {m.latDeg + offDeg + 5 + 15 * unit(random), m.lonDeg + 10 * unit(random) - 5},
                                      {m.latDeg + offDeg, m.lonDeg + 4 * unit(random) - 2}};
      bool edgesCross = false;
      for (const auto& [k, j] : {std::pair{0, 2}, std::pair{1, 3}}) {
        const Crossing c = SegmentsCrossing(Earth::Ellipsoid, Track::GreatCircle, ring[k], ring[k + 1], ring[j],
                                            ring[(j + 1) % 4], row.e);
        edgesCross = edgesCross || c.failure == Outcome::Ok;
      }
      if (std::fabs(ring[2].latDeg) > 89.0L) continue;
      crossed += edgesCross;
      const RingArea area = AreaOf(Earth::Ellipsoid, Track::GreatCircle, ring, row.e);
      ASSERT_EQ(area.failure, Outcome::Ok);
      EXPECT_EQ(area.note == NavNote::RingCrossesItself, edgesCross);
    }
    EXPECT_GT(crossed, 100);
    EXPECT_LT(crossed, 200);
  }
}

// A ring on an ellipsoid so large that GeographicLib's area overflows,
// raising no fault: the area was NaN, answered.
TEST(Navigation, AnAreaThatIsNoNumberIsNoAnswer) {
  for (const Track edges : {Track::GreatCircle, Track::Rhumb}) {
    const RingArea a = AreaOf(Earth::Ellipsoid, edges, {{0, 0}, {0, 1}, {1, 0}}, EllipsoidOf(1e200L, 0.0L));
    EXPECT_EQ(a.failure, Outcome::NoAnswer);
  }
}

// Movers no distance apart have no bearing from one to the other: identical
// movers gave 180.000 at a distance of 0.
TEST(Navigation, NoBearingBetweenMoversThatMeet) {
  constexpr long double Knot = 1852.0L / 3600.0L;
  for (const Earth earth : {Earth::Sphere, Earth::Ellipsoid}) {
    for (const Track track : {Track::GreatCircle, Track::Rhumb}) {
      SCOPED_TRACE(static_cast<int>(earth) * 2 + static_cast<int>(track));
      const Mover m{{0, 0}, 0, 10 * Knot};
      const Approach same = ClosestApproach(earth, track, m, m);
      ASSERT_EQ(same.failure, Outcome::Ok);
      EXPECT_EQ(same.distanceM, 0.0L);
      EXPECT_FALSE(same.hasBearing);
      // A degree apart up one meridian: the second due north all the way.
      const Approach apart = ClosestApproach(earth, track, m, {{1, 0}, 0, 10 * Knot});
      ASSERT_EQ(apart.failure, Outcome::Ok);
      EXPECT_TRUE(apart.hasBearing);
      EXPECT_NEAR(static_cast<double>(apart.bearingDeg), 0.0, 1e-6);
    }
  }
}

// Expects |x - y| <= tolerance, in long double.
void ExpectNear(long double x, long double y, long double tolerance) {
  EXPECT_LE(std::fabs(x - y), tolerance) << x << " " << y;
}

// The sphere's answers on a sphere k times the first tab's: every length k
// times as long, every point where it was, and movers k times as fast
// closest at the same time (the sphere's answers are similar figures).
TEST(Navigation, OnASphereOfAnotherRadiusEveryLengthScales) {
  const EarthEllipsoid unit = EllipsoidOf(1.0L, 0.0L);
  const auto apart = [&](Spot p, Spot q) {
    return ExactGeodesic(p.latDeg, p.lonDeg, q.latDeg, q.lonDeg, unit).distanceM;
  };
  std::mt19937_64 random(41);
  std::uniform_real_distribution<long double> lat(-89.0L, 89.0L), lon(-180.0L, 180.0L), turn(0.0L, 360.0L),
      knots(1.0L, 40.0L);
  const auto spot = [&] { return Spot{lat(random), lon(random)}; };
  for (const long double radiusM : {1e6L, 6371008.8L}) {
    const long double k = radiusM / NavigationSphereRadiusM;
    for (const Track track : {Track::GreatCircle, Track::Rhumb}) {
      SCOPED_TRACE(std::to_string(static_cast<double>(radiusM)) + (track == Track::Rhumb ? " rhumb" : " great circle"));
      const auto sameLength = [&](long double scaled, long double own) {
        ExpectNear(scaled, k * own, 1e-12L * k * std::fabs(own) + 1e-9L);
      };
      for (int i = 0; i < 200; ++i) {
        const Spot a = spot(), b = spot(), c = spot(), d = spot();
        const long double ta = turn(random), tb = turn(random);
        const Crossing x = CrossingOf(Earth::Sphere, track, a, ta, b, tb, ProgramEllipsoid, radiusM),
                       x0 = CrossingOf(Earth::Sphere, track, a, ta, b, tb);
        ASSERT_EQ(x.failure, x0.failure);
        if (x.failure == Outcome::Ok) {
          EXPECT_LT(apart(x.point, x0.point), 1e-14L);
          sameLength(x.distanceFromAM, x0.distanceFromAM);
          sameLength(x.distanceFromBM, x0.distanceFromBM);
        }
        const Crossing s = SegmentsCrossing(Earth::Sphere, track, a, b, c, d, ProgramEllipsoid, radiusM),
                       s0 = SegmentsCrossing(Earth::Sphere, track, a, b, c, d);
        ASSERT_EQ(s.failure, s0.failure);
        if (s.failure == Outcome::Ok) {
          EXPECT_LT(apart(s.point, s0.point), 1e-14L);
          sameLength(s.distanceFromAM, s0.distanceFromAM);
        }
        const Mover m1{a, ta, knots(random) * 1852.0L / 3600.0L}, m2{b, tb, knots(random) * 1852.0L / 3600.0L};
        const Approach p = ClosestApproach(Earth::Sphere, track, {a, ta, k * m1.speedMps}, {b, tb, k * m2.speedMps},
                                           72.0L * 3600.0L, ProgramEllipsoid, radiusM),
                       p0 = ClosestApproach(Earth::Sphere, track, m1, m2);
        ASSERT_EQ(p.failure, p0.failure);
        // A rhumb line's last spiral into a pole is followed to UnfollowedM
        // (metres, not a share of the radius): the least there is as near to
        // a millimetre, at times that may differ by a millisecond.
        ExpectNear(p.distanceM, k * p0.distanceM, 1e-9L * k * p0.distanceM + (p.note == NavNote::None ? 1e-6L : 1e-3L));
        if (p.note == NavNote::None) ExpectNear(p.timeS, p0.timeS, 1e-5L);
        if (track == Track::Rhumb) continue;
        const Vertex v = VertexOf(Earth::Sphere, a, b, ProgramEllipsoid, radiusM), v0 = VertexOf(Earth::Sphere, a, b);
        ASSERT_EQ(v.failure, v0.failure);
        EXPECT_EQ(v.northern.latDeg, v0.northern.latDeg);
        sameLength(v.northernFromAM, v0.northernFromAM);
        const RingArea r = AreaOf(Earth::Sphere, track, {a, b, c, d}, ProgramEllipsoid, radiusM),
                       r0 = AreaOf(Earth::Sphere, track, {a, b, c, d});
        ASSERT_EQ(r.failure, r0.failure);
        ExpectNear(r.areaM2, k * k * r0.areaM2, 1e-12L * k * k * r0.areaM2);
        sameLength(r.perimeterM, r0.perimeterM);
      }
    }
  }
}

}  // namespace
}  // namespace brenvik
