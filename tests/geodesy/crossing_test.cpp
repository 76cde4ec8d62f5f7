// The answers that walk a great circle or a rhumb line to a point, held to
// their defining properties on random cases against GeographicLib (its
// geodesic on the sphere and on the program's ellipsoid, its rhumb line on
// both): the point at a fraction lies at its share of the line, the foot of
// the perpendicular meets the track at a right angle, a crossing lies on
// both courses the reported distance along each, two segments meet where
// both pass. Then the failures that forced the code, each by name.
#include <gtest/gtest.h>
#include <GeographicLib/Ellipsoid.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "geodesy/constants.hpp"
#include "geodesy/navigation.hpp"

namespace brenvik {
namespace {

using GeographicLib::Geodesic;
using GeographicLib::Rhumb;

const Geodesic& GeodesicOf(Earth earth) {
  static const Geodesic sphere(static_cast<double>(NavigationSphereRadiusM), 0.0);
  static const Geodesic ellipsoid(static_cast<double>(VincentyMajorAxisM),
                                  static_cast<double>((VincentyMajorAxisM - VincentyMinorAxisM) / VincentyMajorAxisM));
  return earth == Earth::Sphere ? sphere : ellipsoid;
}
const Rhumb& RhumbOf(Earth earth) {
  static const Rhumb sphere(static_cast<double>(NavigationSphereRadiusM), 0.0);
  static const Rhumb ellipsoid(static_cast<double>(VincentyMajorAxisM),
                               static_cast<double>((VincentyMajorAxisM - VincentyMinorAxisM) / VincentyMajorAxisM));
  return earth == Earth::Sphere ? sphere : ellipsoid;
}
const char* NameOf(Earth earth) { return earth == Earth::Sphere ? "sphere" : "ellipsoid"; }

// The distance between two points, metres.
double Apart(Earth earth, Spot p, Spot q) {
  double s12 = 0.0;
  GeodesicOf(earth).Inverse(static_cast<double>(p.latDeg), static_cast<double>(p.lonDeg), static_cast<double>(q.latDeg),
                            static_cast<double>(q.lonDeg), s12);
  return s12;
}
// The end of the great circle (geodesic) or rhumb line from p with `azimuthDeg`, `s` metres long.
Spot Walked(Earth earth, Track track, Spot p, long double azimuthDeg, long double s) {
  double lat = 0.0, lon = 0.0;
  if (track == Track::Rhumb)
    RhumbOf(earth).Direct(static_cast<double>(p.latDeg), static_cast<double>(p.lonDeg), static_cast<double>(azimuthDeg),
                          static_cast<double>(s), lat, lon);
  else
    GeodesicOf(earth).Direct(static_cast<double>(p.latDeg), static_cast<double>(p.lonDeg),
                             static_cast<double>(azimuthDeg), static_cast<double>(s), lat, lon);
  return {lat, lon};
}
double AngleBetween(double a, double b) { return std::remainder(a - b, 360.0); }

// The worst error of each answer over the tables, printed at the end.
struct Worst {
  const char* what;
  double value = 0.0;
  void Take(double e) { value = std::max(value, e); }
};

std::mt19937_64& Random() {
  static std::mt19937_64 random(20261226);
  return random;
}
Spot RandomSpot() {
  std::uniform_real_distribution<double> lat(-1.0, 1.0), lon(-180.0, 180.0);
  return {std::asin(lat(Random())) * 180.0 / M_PI, lon(Random())};
}
long double RandomBearing() { return std::uniform_real_distribution<double>(0.0, 360.0)(Random()); }

// Lines from and to both poles, and random ones.
std::vector<std::pair<Spot, Spot>> Lines() {
  std::vector<std::pair<Spot, Spot>> lines = {
      {{90, 0}, {0, 90}},       {{90, 0}, {0, 0}},   {{-90, 0}, {10, -30}},
      {{-90, 45}, {-20, 120}},  {{20, 40}, {90, 0}}, {{10, 10}, {-90, 77}},
      {{90, 30}, {-45, -60}},   {{0, 0}, {0, 170}},  {{-33.9, 151.2}, {21.3, -157.9}},
      {{89.9, 0}, {89.9, 180}},
  };
  for (int i = 0; i < 60; ++i) lines.emplace_back(RandomSpot(), RandomSpot());
  return lines;
}

TEST(Crossing, PointsAtFractionsAndFeetOfPerpendicularsHoldTheirProperties) {
  Worst share{"point at a fraction: from its share of the line, m"}, bearing{"its bearing, degrees"},
      right{"cross-track foot: off a right angle, degrees"}, offLine{"foot off the line, m"};
  for (const Earth earth : {Earth::Sphere, Earth::Ellipsoid}) {
    for (const auto& [a, b] : Lines()) {
      SCOPED_TRACE(std::string(NameOf(earth)) + " " + std::to_string(static_cast<double>(a.latDeg)) + "," +
                   std::to_string(static_cast<double>(a.lonDeg)) + " to " +
                   std::to_string(static_cast<double>(b.latDeg)) + "," + std::to_string(static_cast<double>(b.lonDeg)));
      double whole = 0.0, azi1 = 0.0, azi2 = 0.0;
      GeodesicOf(earth).Inverse(static_cast<double>(a.latDeg), static_cast<double>(a.lonDeg),
                                static_cast<double>(b.latDeg), static_cast<double>(b.lonDeg), whole, azi1, azi2);
      for (const long double f : {0.0L, 0.25L, 0.5L, 0.9L, 1.0L, 1.5L}) {
        const PointOnLine p = PointAtFraction(earth, Track::GreatCircle, a, b, f);
        ASSERT_EQ(p.failure, Outcome::Ok) << static_cast<double>(f);
        // On the line at f of its length: where the reference's walk of f * whole ends.
        double lat = 0.0, lon = 0.0, aziThere = 0.0;
        GeodesicOf(earth).Direct(static_cast<double>(a.latDeg), static_cast<double>(a.lonDeg), azi1,
                                 static_cast<double>(f) * whole, lat, lon, aziThere);
        const double off = Apart(earth, p.point, {lat, lon});
        share.Take(off);
        EXPECT_LT(off, 1e-6) << static_cast<double>(f);
        // The bearing there, as the reference gives it at that point; at a
        // pole in the convention of its longitude.
        const double turn = std::fabs(AngleBetween(static_cast<double>(p.bearingDeg), aziThere));
        const double turnAtPole = std::fabs(
            AngleBetween(static_cast<double>(p.bearingDeg) + lon, aziThere + static_cast<double>(p.point.lonDeg)));
        const double drift = std::fabs(p.point.latDeg) == 90.0L ? std::min(turn, turnAtPole) : turn;
        if (std::fabs(p.point.latDeg) < 89.9999L || std::fabs(p.point.latDeg) == 90.0L) {
          bearing.Take(drift);
          EXPECT_LT(drift, 1e-9) << static_cast<double>(f) << " " << static_cast<double>(p.bearingDeg) << " "
                                 << aziThere;
        }
      }
      // The foot of the perpendicular from random points: on the line, at a right angle.
      for (int i = 0; i < 3; ++i) {
        const Spot q = RandomSpot();
        const OffTrack t = OffTrackOf(earth, a, b, q);
        if (t.failure != Outcome::Ok) {
          EXPECT_EQ(t.failure, Outcome::AntipodalPoints);
          continue;
        }
        double lat = 0.0, lon = 0.0, aziFoot = 0.0;
        GeodesicOf(earth).Direct(static_cast<double>(a.latDeg), static_cast<double>(a.lonDeg), azi1,
                                 static_cast<double>(t.alongTrackM), lat, lon, aziFoot);
        const double footOff = Apart(earth, t.foot, {lat, lon});
        offLine.Take(footOff);
        EXPECT_LT(footOff, 1e-6);
        double toQ = 0.0, aziToQ = 0.0, aziAtQ = 0.0;
        GeodesicOf(earth).Inverse(lat, lon, static_cast<double>(q.latDeg), static_cast<double>(q.lonDeg), toQ, aziToQ,
                                  aziAtQ);
        EXPECT_NEAR(toQ, static_cast<double>(std::fabs(t.crossTrackM)), 1e-6);
        if (toQ > 1.0 && std::fabs(lat) < 89.999) {
          const double angle = std::fabs(std::fabs(AngleBetween(aziToQ, aziFoot)) - 90.0);
          right.Take(angle);
          EXPECT_LT(angle, 1e-9);
        }
      }
    }
  }
  for (const Worst* w : {&share, &bearing, &right, &offLine}) std::printf("worst %s: %.3g\n", w->what, w->value);
}

// A crossing, checked: on each course the reported distance from its start
// (the walk of that distance ends there), and ahead of both when either
// crossing is.
void ExpectOnBoth(Earth earth, Track track, Spot a, long double bearingA, Spot b, long double bearingB,
                  const Crossing& x, Worst& worst) {
  for (const auto& [from, bearing, along] :
       {std::tuple{a, bearingA, x.distanceFromAM}, std::tuple{b, bearingB, x.distanceFromBM}}) {
    const double off = Apart(earth, Walked(earth, track, from, bearing, along), x.point);
    worst.Take(off / std::max(1.0, std::fabs(static_cast<double>(along)) / 1e7));
    EXPECT_LT(off, 1e-6 * std::max(1.0, std::fabs(static_cast<double>(along)) / 1e7)) << static_cast<double>(along);
  }
}

TEST(Crossing, CrossingsLieOnBothCoursesAtTheirDistancesAhead) {
  Worst onBoth{"great-circle crossing: off either course at its distance, m"},
      onRhumbs{"rhumb crossing: off either course at its distance, m (per 10000 km)"};
  int behindBoth = 0, refused = 0;
  for (const Earth earth : {Earth::Sphere, Earth::Ellipsoid}) {
    std::vector<std::tuple<Spot, long double, Spot, long double>> rows = {
        {{90, 0}, 90, {0, 0}, 90},    {{-90, 30}, 200, {10, 10}, 0},
        {{90, 0}, 45, {-90, 0}, 10},  {{0, 0}, 0, {0, 1}, 10},
        {{0, 0}, 90, {-10, 5}, 180},  {{50, -5}, 10, {50.5, -4}, 190},
        {{0, 0}, 89.9, {1, 0}, 90.1}, {{12.434698, -84.293979}, 84.566066, {38.480928, -86.714769}, 265.125257},
    };
    for (int i = 0; i < 100; ++i) rows.emplace_back(RandomSpot(), RandomBearing(), RandomSpot(), RandomBearing());
    for (const auto& [a, bearingA, b, bearingB] : rows) {
      SCOPED_TRACE(std::string(NameOf(earth)) + " " + std::to_string(static_cast<double>(a.latDeg)) + "," +
                   std::to_string(static_cast<double>(a.lonDeg)) + "," + std::to_string(static_cast<double>(bearingA)) +
                   " " + std::to_string(static_cast<double>(b.latDeg)) + "," +
                   std::to_string(static_cast<double>(b.lonDeg)) + "," + std::to_string(static_cast<double>(bearingB)));
      const Crossing x = CrossingOf(earth, Track::GreatCircle, a, bearingA, b, bearingB);
      if (Apart(earth, a, b) < 1.0 ||
          std::fabs(std::fabs(a.latDeg) - 90.0L) + std::fabs(std::fabs(b.latDeg) - 90) == 0) {
        continue;  // both at poles: the courses are meridians through both
      }
      ASSERT_EQ(x.failure, Outcome::Ok);
      ExpectOnBoth(earth, Track::GreatCircle, a, bearingA, b, bearingB, x, onBoth);
      // The other crossing is no better: ahead of both only when this one is too.
      const bool ahead = x.distanceFromAM >= -1e-6L && x.distanceFromBM >= -1e-6L;
      // Behind both only on the ellipsoid, where a geodesic's crossing next to a start may lie a hair behind it
      // where the sphere's is ahead, and the far one is behind the other course.
      EXPECT_EQ(x.note == NavNote::CrossBehind, x.distanceFromAM < -1e-6L && x.distanceFromBM < -1e-6L);
      if (earth == Earth::Sphere) {
        EXPECT_EQ(x.note, NavNote::None);
      }
      if (!ahead) {
        const auto aheadOn = [&](Spot from, long double bearing) {
          double s = 0.0, azi1 = 0.0, azi2 = 0.0;
          GeodesicOf(earth).Inverse(static_cast<double>(from.latDeg), static_cast<double>(from.lonDeg),
                                    static_cast<double>(x.other.latDeg), static_cast<double>(x.other.lonDeg), s, azi1,
                                    azi2);
          return std::fabs(AngleBetween(azi1, static_cast<double>(bearing))) < 90.0;
        };
        EXPECT_FALSE(aheadOn(a, bearingA) && aheadOn(b, bearingB));
      }
      const Crossing r = CrossingOf(earth, Track::Rhumb, a, bearingA, b, bearingB);
      if (r.failure != Outcome::Ok) {
        EXPECT_TRUE(r.failure == Outcome::CrossingTooFar || r.failure == Outcome::CrossingAtAPole ||
                    r.failure == Outcome::DoNotCross)
            << OutcomeText(r.failure);
        ++refused;
        continue;
      }
      ExpectOnBoth(earth, Track::Rhumb, a, bearingA, b, bearingB, r, onRhumbs);
      const long double turn = 2 * Pi * (earth == Earth::Sphere ? NavigationSphereRadiusM : VincentyMajorAxisM);
      EXPECT_LE(std::fabs(r.distanceFromAM), turn);
      EXPECT_LE(std::fabs(r.distanceFromBM), turn);
      EXPECT_EQ(r.note == NavNote::CrossBehind, r.distanceFromAM < 0 && r.distanceFromBM < 0);
      behindBoth += r.note == NavNote::CrossBehind;
    }
  }
  for (const Worst* w : {&onBoth, &onRhumbs}) std::printf("worst %s: %.3g\n", w->what, w->value);
  std::printf("rhumb crossings behind both starts: %d, refused: %d\n", behindBoth, refused);
}

TEST(Crossing, SegmentsMeetWhereBothPassEvenOnTheFarCrossing) {
  Worst meet{"segments: off the point both pass, m"}, meetRhumbs{"rhumb segments: off the point both pass, m"};
  int rhumbs = 0;
  for (const Earth earth : {Earth::Sphere, Earth::Ellipsoid}) {
    for (const Track track : {Track::GreatCircle, Track::Rhumb}) {
      for (int i = 0; i < 150; ++i) {
        // Two segments through a random point, each a random way, up to 170°
        // long, the point anywhere on them; the first few through a pole.
        const Spot x = i < 4 && track == Track::GreatCircle ? Spot{i < 2 ? 90.0L : -90.0L, 0.0L} : RandomSpot();
        std::uniform_real_distribution<double> length(1e5, 1.85e7), share(0.0, 1.0);
        Spot ends[4];
        long double lengths[2];
        bool segments = true;
        for (int k = 0; k < 2; ++k) {
          const long double az = RandomBearing(), whole = length(Random()), part = share(Random());
          ends[2 * k] = Walked(earth, track, x, az, -part * whole);
          ends[2 * k + 1] = Walked(earth, track, x, az, (1 - part) * whole);
          lengths[k] = part * whole;
          if (track == Track::Rhumb) {
            // A rhumb line that reaches a pole, or runs the long way round in longitude, is no segment of its ends.
            double s12 = 0.0, azi = 0.0;
            RhumbOf(earth).Inverse(static_cast<double>(ends[2 * k].latDeg), static_cast<double>(ends[2 * k].lonDeg),
                                   static_cast<double>(ends[2 * k + 1].latDeg),
                                   static_cast<double>(ends[2 * k + 1].lonDeg), s12, azi);
            segments = segments && std::fabs(s12 - static_cast<double>(whole)) < 1e-6;
          }
        }
        if (!segments) continue;
        rhumbs += track == Track::Rhumb;
        SCOPED_TRACE(std::string(NameOf(earth)) + (track == Track::Rhumb ? " rhumb" : "") + " through " +
                     std::to_string(static_cast<double>(x.latDeg)) + "," +
                     std::to_string(static_cast<double>(x.lonDeg)));
        const Crossing c = SegmentsCrossing(earth, track, ends[0], ends[1], ends[2], ends[3]);
        ASSERT_EQ(c.failure, Outcome::Ok) << OutcomeText(c.failure);
        const double off = Apart(earth, c.point, x);
        (track == Track::Rhumb ? meetRhumbs : meet).Take(off);
        EXPECT_LT(off, 1e-6);
        EXPECT_NEAR(static_cast<double>(c.distanceFromAM), static_cast<double>(lengths[0]), 1e-6);
        EXPECT_NEAR(static_cast<double>(c.distanceFromBM), static_cast<double>(lengths[1]), 1e-6);
      }
    }
  }
  EXPECT_GT(rhumbs, 100);
  for (const Worst* w : {&meet, &meetRhumbs}) std::printf("worst %s: %.3g\n", w->what, w->value);
}

// Of the rhumb lines' crossings, one for each turn of longitude that course
// b is moved by, the one given has the least summed distance of those within
// a turn of the earth along both: against every winding from -40 to 40, by
// GeographicLib's isometric latitude and meridian distance (in double: no
// course within 5° of a parallel, where the meridian distance's difference
// over the cosine loses its digits).
TEST(Crossing, RhumbCrossingsAreTheWindingOfLeastDistance) {
  int compared = 0;
  for (const Earth earth : {Earth::Sphere, Earth::Ellipsoid}) {
    const GeographicLib::Ellipsoid figure(
        earth == Earth::Sphere ? static_cast<double>(NavigationSphereRadiusM) : static_cast<double>(VincentyMajorAxisM),
        earth == Earth::Sphere ? 0.0
                               : static_cast<double>((VincentyMajorAxisM - VincentyMinorAxisM) / VincentyMajorAxisM));
    const double turn = 2 * M_PI * figure.EquatorialRadius(), degree = M_PI / 180;
    for (int i = 0; i < 200; ++i) {
      const Spot a = RandomSpot(), b = RandomSpot();
      const double ta = static_cast<double>(RandomBearing()), tb = static_cast<double>(RandomBearing());
      if (std::fabs(std::cos(ta * degree)) < 0.09 || std::fabs(std::cos(tb * degree)) < 0.09) continue;
      SCOPED_TRACE(std::string(NameOf(earth)) + " row " + std::to_string(i));
      const double ya = figure.IsometricLatitude(static_cast<double>(a.latDeg)) * degree,
                   yb = figure.IsometricLatitude(static_cast<double>(b.latDeg)) * degree;
      double least = HUGE_VAL;
      for (int k = -40; k <= 40; ++k) {
        const double dx =
            (AngleBetween(static_cast<double>(b.lonDeg), static_cast<double>(a.lonDeg)) + 360.0 * k) * degree;
        const double u =
            ((yb - ya) * std::sin(tb * degree) - dx * std::cos(tb * degree)) / std::sin((tb - ta) * degree);
        const double psi = (ya + u * std::cos(ta * degree)) / degree;
        if (std::fabs(psi) > 1000) continue;  // at a pole
        const double lat = figure.InverseIsometricLatitude(psi);
        if (90 - std::fabs(lat) < 1e-8) continue;
        const double m = figure.MeridianDistance(lat);
        const double da = (m - figure.MeridianDistance(static_cast<double>(a.latDeg))) / std::cos(ta * degree),
                     db = (m - figure.MeridianDistance(static_cast<double>(b.latDeg))) / std::cos(tb * degree);
        if (std::fabs(da) <= turn && std::fabs(db) <= turn) least = std::min(least, std::fabs(da) + std::fabs(db));
      }
      // Near a pole a spiral passes a winding in a few kilometres: windings
      // beyond those tried may be nearer there, never farther.
      const Crossing r = CrossingOf(earth, Track::Rhumb, a, ta, b, tb);
      if (r.failure != Outcome::Ok) {
        EXPECT_EQ(least, HUGE_VAL) << OutcomeText(r.failure);
        continue;
      }
      const double summed = static_cast<double>(std::fabs(r.distanceFromAM) + std::fabs(r.distanceFromBM));
      if (std::fabs(r.point.latDeg) < 89.0L) {
        EXPECT_NEAR(summed, least, 1e-5);
      } else {
        EXPECT_LE(summed, least + 1e-5);
      }
      ++compared;
    }
  }
  EXPECT_GT(compared, 200);
}

// The failures that forced the code.

TEST(Crossing, GreatCirclesFromAPoleGoDownTheirMeridian) {
  for (const Earth earth : {Earth::Sphere, Earth::Ellipsoid}) {
    SCOPED_TRACE(NameOf(earth));
    // "midpoint --method sphere 90 0 0 90" gave 45N 90W; the geodesic's 90E.
    const PointOnLine mid = PointAtFraction(earth, Track::GreatCircle, {90, 0}, {0, 90}, 0.5L);
    EXPECT_NEAR(static_cast<double>(mid.point.lonDeg), 90.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(mid.bearingDeg), 180.0, 1e-12);
    const PointOnLine end = PointAtFraction(earth, Track::GreatCircle, {90, 0}, {0, 90}, 1.0L);
    EXPECT_NEAR(static_cast<double>(end.point.latDeg), 0.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(end.point.lonDeg), 90.0, 1e-12);
    // The foot of (10, 10) on the track from the pole down the meridian 0 came out at 180.
    const OffTrack t = OffTrackOf(earth, {90, 0}, {0, 0}, {10, 10});
    EXPECT_NEAR(static_cast<double>(t.foot.lonDeg), 0.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(t.closest.lonDeg), 0.0, 1e-9);
    // A mover leaving the pole on 90 heads down the meridian 90 E, as the exact geodesic does.
    for (const Track track : {Track::GreatCircle}) {
      const Approach cpa = ClosestApproach(earth, track, {{90, 0}, 90, 20.0L}, {{80, 90}, 0, 0.0L}, 3600.0L * 72);
      EXPECT_EQ(cpa.failure, Outcome::Ok);
      EXPECT_LT(cpa.distanceM, 1.0L);
      EXPECT_NEAR(static_cast<double>(cpa.first.lonDeg), 90.0, 1e-6);
    }
  }
}

TEST(Crossing, RhumbCrossingsGiveTheDistanceAlongTheCourse) {
  for (const Earth earth : {Earth::Sphere, Earth::Ellipsoid}) {
    SCOPED_TRACE(NameOf(earth));
    // The crossing lay 90,324 km along course 1, reported as 9,018 km: the shortest rhumb line to it.
    const Spot a{12.434698L, -84.293979L}, b{38.480928L, -86.714769L};
    const Crossing x = CrossingOf(earth, Track::Rhumb, a, 84.566066L, b, 265.125257L);
    if (x.failure == Outcome::Ok) {
      Worst worst{"rhumb"};
      ExpectOnBoth(earth, Track::Rhumb, a, 84.566066L, b, 265.125257L, x, worst);
    } else {
      EXPECT_EQ(x.failure, Outcome::CrossingTooFar);
    }
    // Nearly parallel courses "crossed" at latitude 90 with an arbitrary longitude.
    EXPECT_EQ(CrossingOf(earth, Track::Rhumb, {10, 0}, 45, {11, 1}, 45.0000001L).failure, Outcome::CrossingAtAPole);
    // Behind both starts, and nowhere nearer ahead: given, with its note.
    const Crossing behind = CrossingOf(earth, Track::Rhumb, {0, 0}, 225, {0, 10}, 135);
    ASSERT_EQ(behind.failure, Outcome::Ok);
    EXPECT_EQ(behind.note, NavNote::CrossBehind);
    EXPECT_NEAR(static_cast<double>(behind.point.lonDeg), 5.0, 1e-9);
    EXPECT_GT(behind.point.latDeg, 0.0L);  // north of both starts: behind a (south-west) and b (south-east)
  }
}

TEST(Crossing, TheCrossingAheadOfBothCourses) {
  for (const Earth earth : {Earth::Sphere, Earth::Ellipsoid}) {
    SCOPED_TRACE(NameOf(earth));
    // Diverging from the equator: they crossed behind, south of it; ahead they cross beyond the far side.
    const Crossing x = CrossingOf(earth, Track::GreatCircle, {0, 0}, 0, {0, 1}, 10);
    ASSERT_EQ(x.failure, Outcome::Ok);
    EXPECT_GT(x.distanceFromAM, 0.0L);
    EXPECT_GT(x.distanceFromBM, 0.0L);
    EXPECT_GT(x.point.latDeg, 0.0L);
    EXPECT_EQ(x.note, NavNote::None);
    // Ahead of one, behind the other at both crossings: the nearer.
    const Crossing mixed = CrossingOf(earth, Track::GreatCircle, {0, 0}, 90, {-10, 5}, 180);
    ASSERT_EQ(mixed.failure, Outcome::Ok);
    EXPECT_NEAR(static_cast<double>(mixed.point.lonDeg), 5.0, 1e-9);
    EXPECT_LT(mixed.distanceFromBM, 0.0L);
    EXPECT_EQ(mixed.note, NavNote::None);
  }
}

TEST(Crossing, SegmentsThatMeetOverlapOrShareAnEnd) {
  for (const Earth earth : {Earth::Sphere, Earth::Ellipsoid}) {
    SCOPED_TRACE(NameOf(earth));
    // "the segments do not meet", yet (0, 160) lies on both: the far crossing of their great circles.
    const Crossing far = SegmentsCrossing(earth, Track::GreatCircle, {0, 0}, {0, 170}, {60, -20}, {-10, 160});
    ASSERT_EQ(far.failure, Outcome::Ok);
    EXPECT_NEAR(static_cast<double>(far.point.latDeg), 0.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(far.point.lonDeg), 160.0, 1e-9);
    // On one line, sharing a stretch: "the courses do not cross".
    for (const Track track : {Track::GreatCircle, Track::Rhumb}) {
      const Crossing overlap = SegmentsCrossing(earth, track, {0, 0}, {0, 10}, {0, 5}, {0, 15});
      EXPECT_EQ(overlap.failure, Outcome::SegmentsOverlap);
      EXPECT_EQ(overlap.point.lonDeg, 5.0L);
      EXPECT_EQ(overlap.other.lonDeg, 10.0L);
      const Crossing reversed = SegmentsCrossing(earth, track, {0, 15}, {0, 5}, {0, 10}, {0, 0});
      EXPECT_EQ(reversed.failure, Outcome::SegmentsOverlap);
      EXPECT_EQ(reversed.point.lonDeg, 10.0L);
      EXPECT_EQ(reversed.other.lonDeg, 5.0L);
      EXPECT_EQ(SegmentsCrossing(earth, track, {0, 0}, {0, 10}, {0, 11}, {0, 15}).failure, Outcome::SegmentsMiss);
    }
    // A shared end: the same point whichever way each segment runs.
    struct Row {
      const char* name;
      Spot a1, a2, b1, b2;
    };
    const Row rows[] = {
        {"end to start", {0, 0}, {10, 10}, {10, 10}, {20, 0}},
        {"end to end", {0, 0}, {10, 10}, {20, 0}, {10, 10}},
        {"start to start", {10, 10}, {0, 0}, {10, 10}, {20, 0}},
        {"start to end", {10, 10}, {0, 0}, {20, 0}, {10, 10}},
        {"on one line, end to start", {0, 0}, {0, 10}, {0, 10}, {0, 20}},
        {"on one line, end to end", {0, 0}, {0, 10}, {0, 20}, {0, 10}},
        {"at the pole", {80, 0}, {90, 0}, {90, 0}, {80, 120}},
    };
    for (const Track track : {Track::GreatCircle, Track::Rhumb}) {
      for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + (track == Track::Rhumb ? ", rhumb" : ""));
        if (track == Track::Rhumb && row.a2.latDeg == 90) continue;
        const auto same = [](Spot p, Spot q) { return p.latDeg == q.latDeg && p.lonDeg == q.lonDeg; };
        const Spot shared = same(row.a1, row.b1) || same(row.a1, row.b2) ? row.a1 : row.a2;
        // The distances from each first end to the shared one, by the reference.
        const auto lengthTo = [&](Spot p) {
          double s12 = 0.0, azi = 0.0;
          if (track == Track::Rhumb)
            RhumbOf(earth).Inverse(static_cast<double>(p.latDeg), static_cast<double>(p.lonDeg),
                                   static_cast<double>(shared.latDeg), static_cast<double>(shared.lonDeg), s12, azi);
          else
            s12 = Apart(earth, p, shared);
          return s12;
        };
        for (const bool swapped : {false, true}) {
          const Crossing c = swapped ? SegmentsCrossing(earth, track, row.b1, row.b2, row.a1, row.a2)
                                     : SegmentsCrossing(earth, track, row.a1, row.a2, row.b1, row.b2);
          ASSERT_EQ(c.failure, Outcome::Ok) << OutcomeText(c.failure);
          EXPECT_LT(Apart(earth, c.point, shared), 1e-6);
          EXPECT_NEAR(static_cast<double>(c.distanceFromAM), lengthTo(swapped ? row.b1 : row.a1), 1e-6);
          EXPECT_NEAR(static_cast<double>(c.distanceFromBM), lengthTo(swapped ? row.a1 : row.b1), 1e-6);
        }
      }
    }
  }
}

}  // namespace
}  // namespace brenvik
