// The closest approach of two movers against a dense scan of the distance
// computed here from the movers' own tracks: the sphere's by rotation of
// unit vectors and Mercator's rhumb line, the ellipsoid's by the exact
// references.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>

#include "geodesy/exact.hpp"
#include "geodesy/navigation.hpp"

namespace brenvik {
namespace {

constexpr long double Knot = 1852.0L / 3600.0L;
constexpr long double Hour = 3600.0L;
constexpr long double Horizon = 72.0L * Hour;
constexpr long double R = NavigationSphereRadiusM;

struct Method {
  const char* name;
  Earth earth;
  Track track;
};
constexpr Method Methods[] = {{"sphere", Earth::Sphere, Track::GreatCircle},
                              {"exact", Earth::Ellipsoid, Track::GreatCircle},
                              {"sphere rhumb", Earth::Sphere, Track::Rhumb},
                              {"exact rhumb", Earth::Ellipsoid, Track::Rhumb}};

using Vec = std::array<long double, 3>;
Vec VecOf(long double latDeg, long double lonDeg) {
  const long double phi = ToRadians(latDeg), lambda = ToRadians(lonDeg);
  return {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
}

// Where a mover is after `t` seconds, by the method's track; false past a pole.
bool Where(const Method& m, const Mover& mover, long double t, Spot& out) {
  const long double s = mover.speedMps * t;
  const long double lat = mover.position.latDeg, lon = mover.position.lonDeg, c = mover.courseDeg;
  if (m.earth == Earth::Ellipsoid) {
    const ExactEnd e = m.track == Track::Rhumb ? ExactRhumbEnd(lat, lon, c, s) : ExactGeodesicEnd(lat, lon, c, s);
    out = {e.latDeg, e.lonDeg};
    return std::fabs(e.latDeg) < 90.0L && std::isfinite(e.lonDeg);
  }
  const long double phi1 = ToRadians(lat), theta = ToRadians(c), sigma = s / R;
  if (m.track == Track::Rhumb) {
    const long double phi = phi1 + sigma * std::cos(theta);
    if (std::fabs(phi) >= Pi / 2) return false;
    const auto psi = [](long double p) { return std::log(std::tan(Pi / 4 + p / 2)); };
    const long double dpsi = psi(phi) - psi(phi1);
    const long double q = std::fabs(dpsi) > 1e-12L ? (phi - phi1) / dpsi : std::cos(phi1);
    out = {ToDegrees(phi), lon + ToDegrees(sigma * std::sin(theta) / q)};
    return true;
  }
  // The start, and the direction of travel there, rotated by sigma in their plane.
  const long double lambda = ToRadians(lon);
  const Vec p = VecOf(lat, lon);
  const Vec north = {-std::sin(phi1) * std::cos(lambda), -std::sin(phi1) * std::sin(lambda), std::cos(phi1)};
  const Vec east = {-std::sin(lambda), std::cos(lambda), 0.0L};
  Vec q;
  for (int i = 0; i < 3; ++i)
    q[i] = p[i] * std::cos(sigma) + (north[i] * std::cos(theta) + east[i] * std::sin(theta)) * std::sin(sigma);
  out = {ToDegrees(std::atan2(q[2], std::hypot(q[0], q[1]))), ToDegrees(std::atan2(q[1], q[0]))};
  return true;
}

long double DistanceM(const Method& m, Spot a, Spot b) {
  if (m.earth == Earth::Ellipsoid) return ExactGeodesic(a.latDeg, a.lonDeg, b.latDeg, b.lonDeg).distanceM;
  const Vec u = VecOf(a.latDeg, a.lonDeg), v = VecOf(b.latDeg, b.lonDeg);
  const Vec x = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  return R * std::atan2(std::hypot(x[0], x[1], x[2]), u[0] * v[0] + u[1] * v[1] + u[2] * v[2]);
}

struct Scan {
  long double leastM = INFINITY;
  bool poleReached = false;  // and the scan ended there
};

// The least of the distances at `samples` + 1 even times over the horizon,
// up to the first past a pole. A rhumb line's last stretch to a pole, a
// spiral that turns the same angle while its distance to the pole shrinks
// by the same factor, is scanned at times that shrink geometrically to the
// pole (found by halving between the last time before it and the first past
// it), about 25 to a turn, down to a microsecond before it.
Scan DenseScan(const Method& m, const Mover& a, const Mover& b, int samples) {
  Scan scan;
  const auto at = [&](long double t) {
    Spot p, q;
    if (!Where(m, a, t, p) || !Where(m, b, t, q)) return false;
    scan.leastM = std::min(scan.leastM, DistanceM(m, p, q));
    return true;
  };
  long double before = 0.0L, past = 0.0L;
  for (int i = 0; i <= samples; ++i) {
    const long double t = Horizon * i / samples;
    if (!at(t)) {
      scan.poleReached = true;
      past = t;
      break;
    }
    before = t;
  }
  if (!scan.poleReached) return scan;
  for (int i = 0; i < 80; ++i) {
    const long double t = (before + past) / 2;
    Spot p, q;
    (Where(m, a, t, p) && Where(m, b, t, q) ? before : past) = t;
  }
  // The spiral turns by tan(course) radians while the time to the pole shrinks by a factor e.
  const long double turns =
      std::max(std::fabs(std::tan(ToRadians(a.courseDeg))), std::fabs(std::tan(ToRadians(b.courseDeg))));
  const long double ratio = std::exp(-std::min(0.5L, std::max(0.25L / turns, 28.0L / 16000)));
  for (long double left = before; left > 1e-6L; left *= ratio) at(past - left);
  return scan;
}

bool Finite(const Approach& a) {
  for (const long double x :
       {a.timeS, a.distanceM, a.bearingDeg, a.first.latDeg, a.first.lonDeg, a.second.latDeg, a.second.lonDeg})
    if (!std::isfinite(x)) return false;
  return true;
}

// Two airliners crossing at 20°, 500 and 499.95 knots: they pass within a
// metre at 1.04 h, which a thousand samples over 72 h stepped over (the old
// answer was 2.13 nm at 44.27 h on the sphere, 1.06 nm at 22.61 h exact).
TEST(ClosestApproach, CollisionBetweenSamplesIsFound) {
  const Mover a{{-1.504179L, -8.564440L}, 80.112637L, 500 * Knot},
      b{{1.504029L, -8.563583L}, 99.887386L, 499.95L * Knot};
  for (const Method& m : Methods) {
    SCOPED_TRACE(m.name);
    const Approach cpa = ClosestApproach(m.earth, m.track, a, b);
    ASSERT_EQ(cpa.failure, Outcome::Ok);
    EXPECT_NEAR(static_cast<double>(cpa.timeS / Hour), 1.04, 0.02);
    // The same tracks computed here, at the answer's time.
    Spot p, q;
    ASSERT_TRUE(Where(m, a, cpa.timeS, p) && Where(m, b, cpa.timeS, q));
    EXPECT_NEAR(static_cast<double>(DistanceM(m, p, q)), static_cast<double>(cpa.distanceM), 1e-6);
    // The tracks nearly meet on every method: far less than a sample's step of 0.13 nm.
    EXPECT_LT(cpa.distanceM, 100.0L);
    if (m.earth == Earth::Ellipsoid && m.track == Track::GreatCircle) {
      EXPECT_LT(cpa.distanceM, 1.0L);
    }
  }
}

// Converging pairs of ships and of airliners, made by running the second
// mover back from near the first's position at a random time, and on rhumb
// lines movers that reach a pole within the time looked at: the answer is
// never farther than the least of a dense scan, and is the distance of the
// tracks at its own time.
TEST(ClosestApproach, NeverFartherThanADenseScan) {
  std::mt19937_64 random(20261226);
  const auto uniform = [&](long double lo, long double hi) {
    return lo + (hi - lo) * std::uniform_real_distribution<long double>(0.0L, 1.0L)(random);
  };
  for (const Method& m : Methods) {
    SCOPED_TRACE(m.name);
    long double worstM = -INFINITY, worstPoleM = -INFINITY;
    int compared = 0, poleReached = 0;
    const auto compare = [&](const Mover& a, const Mover& b, int i) {
      const Approach cpa = ClosestApproach(m.earth, m.track, a, b);
      ASSERT_TRUE(Finite(cpa));
      const Scan scan = DenseScan(m, a, b, 4000);
      const long double denseM = scan.leastM;
      ASSERT_EQ(cpa.failure, Outcome::Ok) << i;
      // A rhumb line that reaches a pole ends there, and so does the time looked at.
      EXPECT_EQ(cpa.note == NavNote::EndsAtAPole, scan.poleReached) << i;
      poleReached += scan.poleReached;
      ++compared;
      (scan.poleReached ? worstPoleM : worstM) =
          std::max(scan.poleReached ? worstPoleM : worstM, cpa.distanceM - denseM);
      EXPECT_LE(cpa.distanceM, denseM + 1e-3L) << i;
      Spot p, q;
      if (scan.poleReached && !(Where(m, a, cpa.timeS, p) && Where(m, b, cpa.timeS, q))) {
        // At the pole itself, where the scan's tracks have ended.
        EXPECT_EQ(std::max(std::fabs(cpa.first.latDeg), std::fabs(cpa.second.latDeg)), 90.0L) << i;
        return;
      }
      ASSERT_TRUE(Where(m, a, cpa.timeS, p) && Where(m, b, cpa.timeS, q));
      EXPECT_NEAR(static_cast<double>(DistanceM(m, p, q)), static_cast<double>(cpa.distanceM),
                  1e-9 * static_cast<double>(R))
          << i;
      EXPECT_NEAR(static_cast<double>(p.latDeg), static_cast<double>(cpa.first.latDeg), 1e-9) << i;
      EXPECT_NEAR(static_cast<double>(q.latDeg), static_cast<double>(cpa.second.latDeg), 1e-9) << i;
    };
    for (int i = 0; i < 48; ++i) {
      const bool airliners = i % 2 == 1;
      const long double v1 = airliners ? uniform(350, 560) : uniform(5, 30);
      const long double v2 = airliners ? uniform(350, 560) : uniform(5, 30);
      // A rhumb line's course within reach of the poles' 60° of latitude in 72 h, not round and round them.
      const auto course = [&](long double knots) {
        if (m.track == Track::GreatCircle) return uniform(0, 360);
        const long double most = std::min(1.0L, 3600.0L / (knots * 72.0L));
        const long double c = ToDegrees(std::acos(uniform(-most, most)));
        return uniform(0, 1) < 0.5L ? c : 360.0L - c;
      };
      const long double reach = m.track == Track::Rhumb ? 50 : 80;
      const Mover a{{uniform(-reach, reach), uniform(-180, 180)}, course(v1), v1 * Knot};
      const long double meetS = uniform(0.05L, 71.0L) * Hour;
      const ExactEnd near = ExactGeodesicEnd(a.position.latDeg, a.position.lonDeg, a.courseDeg, a.speedMps * meetS);
      const ExactEnd miss = ExactGeodesicEnd(near.latDeg, near.lonDeg, uniform(0, 360), uniform(0, 3) * 1852);
      const long double course2 = course(v2), run2 = -v2 * Knot * meetS;
      const ExactEnd start = m.track == Track::Rhumb ? ExactRhumbEnd(miss.latDeg, miss.lonDeg, course2, run2)
                                                     : ExactGeodesicEnd(miss.latDeg, miss.lonDeg, course2, run2);
      const Mover b{{start.latDeg, std::remainder(start.lonDeg, 360.0L)}, start.finalAzimuthDeg, v2 * Knot};
      compare(a, b, i);
    }
    EXPECT_EQ(compared, 48);
    if (m.track == Track::Rhumb) {
      EXPECT_GT(poleReached, 0);
      // The first reaches a pole at a random time: its last few kilometres
      // a spiral, that turns many times on a course within 3° of east or
      // west. The second is far off, or runs to the same pole and is near it
      // then. The distance wiggles with each turn by the spiral's radius
      // about the pole; sampled as if the turns were not there, the answer
      // was the pole's, 91 m to 1.85 km farther than the scan's least.
      const int before = poleReached;
      for (int i = 0; i < 36; ++i) {
        const bool airliners = i % 2 == 1;
        const long double v1 = airliners ? uniform(350, 560) : uniform(5, 30);
        const long double v2 = airliners ? uniform(350, 560) : uniform(5, 30);
        const long double offDeg = i % 3 == 0 ? 90 - uniform(0.5L, 3) : uniform(0, 80);
        const bool north = uniform(0, 1) < 0.5L, left = uniform(0, 1) < 0.5L;
        const long double course1 = north ? (left ? 360 - offDeg : offDeg) : (left ? 180 + offDeg : 180 - offDeg);
        const long double poleS = uniform(0.5L, 70) * Hour;
        const long double toPoleM =
            std::min(v1 * Knot * std::cos(ToRadians(offDeg)) * poleS, uniform(0.1L, 0.9L) * Pi * R);
        const long double pole = north ? 90 : -90;
        const Mover a{{pole - std::copysign(ToDegrees(toPoleM / R), pole), uniform(-180, 180)}, course1, v1 * Knot};
        Mover b{{uniform(-80, 80), uniform(-180, 180)}, uniform(0, 360), v2 * Knot};
        if (i % 2 == 0) {
          // Within 30 nm of the pole near the time the first gets there, heading for it.
          const long double meetS =
              std::min(poleS, toPoleM / (v1 * Knot * std::cos(ToRadians(offDeg)))) * uniform(0.8L, 1);
          const long double off2 = uniform(0, 89), course2 = north ? off2 : 180 - off2;
          const ExactEnd start = ExactRhumbEnd(pole - std::copysign(uniform(0, 0.5L), pole), uniform(-180, 180),
                                               course2, -v2 * Knot * meetS);
          b = {{start.latDeg, std::remainder(start.lonDeg, 360.0L)}, course2, v2 * Knot};
        }
        compare(a, b, 100 + i);
      }
      // Found by a user: answered at the pole, 10,904,135 m at 13.657 h, 1.85 km farther than at 13.65 h.
      if (m.earth == Earth::Ellipsoid) {
        compare({{-11.0368485L, 132.77820257L}, 26.04515699L, 14.01047916L * Knot},
                {{7.54736981L, -86.74206206L}, 19.35818021L, 384.17551185L * Knot}, 200);
      }
      EXPECT_GE(poleReached - before, 36);
    }
    std::printf(
        "[ %s ] worst excess over the dense scan %.3Lg m, %.3Lg m of those ending at a pole, in %d pairs, %d ending at "
        "a pole\n",
        m.name, worstM, worstPoleM, compared, poleReached);
  }
}

// On the ellipsoids at the ends of the range the navigation answers take
// and on the program's, airliners and ships that pass within 0 to 3 km of
// each other at a random time: the answer is never farther than a dense
// scan of the exact tracks on that ellipsoid (4000 samples over the 72 h,
// and every second for ten minutes about the passing), and movers that
// collide are found at that time or at an earlier meeting. The samples
// were spaced by the first tab's radius whatever the ellipsoid: on one of
// a = 1000 km airliners that go round it in 7 h were sampled 6.4 times
// coarser than the program's earth: 2.5 radians of their W apart, still
// within the half period pi / W that brackets every passing, and no pair
// of 5,000 random ones there was missed even so; on an earth of 1000 m the
// samples were 6,000 times too far apart.
TEST(ClosestApproach, EveryEllipsoidIsSampledByItsOwnSize) {
  const struct {
    const char* name;
    EarthEllipsoid e;
  } rows[] = {
      {"a = 1000 km", EllipsoidOf(1e6L, 1.0L / 298.257223563L)},
      {"the program's", ProgramEllipsoid},
      {"a = 100000 km, f = 1/50", EllipsoidOf(1e8L, 1.0L / 50)},
  };
  std::mt19937_64 random(20261226);
  const auto uniform = [&](long double lo, long double hi) {
    return lo + (hi - lo) * std::uniform_real_distribution<long double>(0.0L, 1.0L)(random);
  };
  for (const auto& row : rows) {
    for (const Track track : {Track::GreatCircle, Track::Rhumb}) {
      SCOPED_TRACE(std::string(row.name) + (track == Track::Rhumb ? ", rhumb lines" : ", geodesics"));
      const auto end = [&](Spot from, long double courseDeg, long double alongM) {
        return track == Track::Rhumb ? ExactRhumbEnd(from.latDeg, from.lonDeg, courseDeg, alongM, row.e)
                                     : ExactGeodesicEnd(from.latDeg, from.lonDeg, courseDeg, alongM, row.e);
      };
      const auto distanceAt = [&](const Mover& a, const Mover& b, long double t) {
        const ExactEnd p = end(a.position, a.courseDeg, a.speedMps * t),
                       q = end(b.position, b.courseDeg, b.speedMps * t);
        return ExactGeodesic(p.latDeg, p.lonDeg, q.latDeg, q.lonDeg, row.e).distanceM;
      };
      long double worstM = -INFINITY;
      for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const long double knots = i % 4 == 0 ? uniform(5, 30) : uniform(350, 560);
        const long double v1 = knots * Knot, v2 = uniform(0.8L, 1.0L) * knots * Knot;
        // A rhumb line's course within a quarter of the way to a pole over the 72 h: none reaches one.
        const auto course = [&](long double speedMps) {
          if (track == Track::GreatCircle) return uniform(0, 360);
          const long double most = std::min(1.0L, row.e.majorAxisM / (4.0L * speedMps * Horizon));
          const long double c = ToDegrees(std::acos(uniform(-most, most)));
          return uniform(0, 1) < 0.5L ? c : 360.0L - c;
        };
        const bool collide = i % 2 == 0;
        const Mover a{{uniform(-50, 50), uniform(-180, 180)}, course(v1), v1};
        const long double meetS = uniform(1, 71) * Hour;
        const ExactEnd there = end(a.position, a.courseDeg, v1 * meetS);
        const ExactEnd miss =
            ExactGeodesicEnd(there.latDeg, there.lonDeg, uniform(0, 360), collide ? 0.0L : uniform(0, 3000), row.e);
        const long double course2 = course(v2);
        const ExactEnd start = end({miss.latDeg, miss.lonDeg}, course2, -v2 * meetS);
        const Mover b{{start.latDeg, std::remainder(start.lonDeg, 360.0L)},
                      track == Track::Rhumb ? course2 : start.finalAzimuthDeg,
                      v2};
        const Approach cpa = ClosestApproach(Earth::Ellipsoid, track, a, b, Horizon, row.e);
        ASSERT_EQ(cpa.failure, Outcome::Ok);
        long double denseM = INFINITY;
        for (int k = 0; k <= 4000; ++k) denseM = std::min(denseM, distanceAt(a, b, Horizon * k / 4000));
        for (int k = -300; k <= 300; ++k) denseM = std::min(denseM, distanceAt(a, b, meetS + k));
        EXPECT_LE(cpa.distanceM, denseM + 1e-3L);
        worstM = std::max(worstM, cpa.distanceM - denseM);
        if (collide) {
          EXPECT_LT(cpa.distanceM, 1e-3L);
          EXPECT_LE(cpa.timeS, meetS + 1e-3L);
        }
      }
      std::printf("[ %s, %s ] worst excess over the dense scan %.3Lg m\n", row.name,
                  track == Track::Rhumb ? "rhumb" : "geodesic", worstM);
    }
  }
}

// At the closest approach to a mover that stays, the bearing to it is square
// to the course (a rhumb line's course is the same all along, and so is that
// of a great circle along the equator).
TEST(ClosestApproach, BearingIsSquareToTheCourseAtTheClosest) {
  struct Row {
    const char* name;
    Method method;
    Mover mover, stays;
    long double bearingDeg;
  } const rows[] = {
      {"sphere rhumb, the other on the right", Methods[2], {{50, -5}, 45, 15 * Knot}, {{50.5L, -4.0L}, 0, 0}, 135},
      {"exact rhumb, the other on the left", Methods[3], {{-30, 170}, 120, 20 * Knot}, {{-30.2L, 171}, 0, 0}, 30},
      {"sphere, along the equator", Methods[0], {{0, 179}, 90, 400 * Knot}, {{1, -178}, 0, 0}, 0},
      {"exact, along the equator", Methods[1], {{0, 179}, 90, 400 * Knot}, {{-1, -178}, 0, 0}, 180},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Approach cpa = ClosestApproach(row.method.earth, row.method.track, row.mover, row.stays);
    ASSERT_EQ(cpa.failure, Outcome::Ok);
    EXPECT_GT(cpa.timeS, 0.0L);
    EXPECT_NEAR(static_cast<double>(cpa.bearingDeg), static_cast<double>(row.bearingDeg), 1e-4);
  }
}

// Movers that go round the earth meet again: of the equal minima the first,
// and a minimum at the end of the time looked at says so.
TEST(ClosestApproach, EarliestOfEqualMinimaAndClosestAtTheEnd) {
  for (const Method& m : Methods) {
    SCOPED_TRACE(m.name);
    // Head on along the equator, 10° apart at 500 knots: they meet about every 21.6 h after the first at 0.6 h.
    const Approach meet = ClosestApproach(m.earth, m.track, {{0, 0}, 90, 500 * Knot}, {{0, 10}, 270, 500 * Knot});
    ASSERT_EQ(meet.failure, Outcome::Ok);
    EXPECT_NEAR(static_cast<double>(meet.timeS / Hour), 0.6, 0.01);
    EXPECT_LT(meet.distanceM, 1e-3L);
    EXPECT_EQ(meet.note, NavNote::None);
    // Ships 100 nm apart closing at 1 knot: still closing at 72 h.
    const Approach end =
        ClosestApproach(m.earth, m.track, {{10, 20}, 0, 0.5L * Knot}, {{11.67L, 20}, 180, 0.5L * Knot});
    ASSERT_EQ(end.failure, Outcome::Ok);
    EXPECT_EQ(end.timeS, Horizon);
    EXPECT_EQ(end.note, NavNote::ClosestAtTheEnd);
    // Passing at 36 h: no note.
    const Approach pass = ClosestApproach(m.earth, m.track, {{10, 20}, 0, 1 * Knot}, {{11.2L, 20.01L}, 180, 1 * Knot});
    EXPECT_EQ(pass.note, NavNote::None);
  }
}

// Never a NaN: a rhumb line that reaches a pole within the time looked at
// ends there, and so does the time looked at, with a note; a speed whose
// track passes the route limit is refused.
TEST(ClosestApproach, NoNaNAtThePolesOrForHugeSpeeds) {
  struct Row {
    const char* name;
    Mover a, b;
    Outcome failure;
    long double rhumbEndH;  // when a rhumb line reaches a pole; negative: not within 72 h
  } const rows[] = {
      // 6 nm from the pole at 20 knots, from either side: they meet there.
      {"near the pole, both north", {{89.9L, 0}, 0, 20 * Knot}, {{89.9L, 180}, 0, 20 * Knot}, Outcome::Ok, 0.3L},
      {"from the equator north at 500 knots", {{0, 0}, 0, 500 * Knot}, {{0, 1}, 0, 500 * Knot}, Outcome::Ok, 10.8L},
      {"starting at the pole", {{90, 0}, 180, 20 * Knot}, {{89, 0}, 0, 20 * Knot}, Outcome::Ok, 0},
      {"starting at the south pole", {{-90, 0}, 0, 20 * Knot}, {{-89, 0}, 0, 20 * Knot}, Outcome::Ok, 0},
      {"1e400 knots", {{0, 0}, 0, 1e400L * Knot}, {{0, 1}, 0, 500 * Knot}, Outcome::TrackTooLong, -1},
      {"a million km in 72 h and a little more",
       {{0, 0}, 90, 1.0001e9L / Horizon},
       {{0, 1}, 0, 0},
       Outcome::TrackTooLong,
       -1},
  };
  for (const Row& row : rows) {
    for (const Method& m : Methods) {
      SCOPED_TRACE(std::string(row.name) + ", " + m.name);
      const Approach cpa = ClosestApproach(m.earth, m.track, row.a, row.b);
      EXPECT_TRUE(Finite(cpa));
      EXPECT_EQ(cpa.failure, row.failure);
      if (cpa.failure != Outcome::Ok) continue;
      const bool ends = m.track == Track::Rhumb && row.rhumbEndH >= 0;
      EXPECT_EQ(cpa.note == NavNote::EndsAtAPole, ends);
      if (ends) {
        EXPECT_LE(cpa.timeS, row.rhumbEndH * Hour * 1.01L);
      }
      if (ends && row.rhumbEndH == 0) {
        // Where the time looked at ends, at once: the movers where they are.
        EXPECT_EQ(cpa.first.latDeg, row.a.position.latDeg);
        EXPECT_NEAR(static_cast<double>(cpa.distanceM), m.earth == Earth::Sphere ? 111190.0 : 111694.0, 1.0);
      }
    }
  }
  // Meeting at the pole: the rhumb lines' least distance is where they end.
  for (const Method& m : {Methods[2], Methods[3]}) {
    SCOPED_TRACE(m.name);
    const Approach pole = ClosestApproach(m.earth, m.track, rows[0].a, rows[0].b);
    EXPECT_LT(pole.distanceM, 1e-3L);
    EXPECT_EQ(pole.first.latDeg, 90.0L);
  }
}

// A course of 1e400 is finite in long double: folded, it is the course it is
// (it said "No convergence" in brenvik-cli and answered in Python).
TEST(ClosestApproach, HugeCoursesAreFoldedOnce) {
  const long double knots = MetresPerSecond(SpeedUnit::Knots);
  for (const Earth earth : {Earth::Sphere, Earth::Ellipsoid}) {
    const Approach huge =
        ClosestApproach(earth, Track::GreatCircle, {{0, 0}, 1e400L, 10 * knots}, {{1, 1}, 90, 10 * knots});
    const Approach plain = ClosestApproach(earth, Track::GreatCircle, {{0, 0}, std::fmod(1e400L, 360.0L), 10 * knots},
                                           {{1, 1}, 90, 10 * knots});
    ASSERT_EQ(huge.failure, Outcome::Ok);
    EXPECT_EQ(huge.distanceM, plain.distanceM);
    EXPECT_EQ(huge.timeS, plain.timeS);
  }
}

}  // namespace
}  // namespace brenvik
