// The vertices of great circles and geodesics, their crossings of parallels
// and meridians, and the area inside rings: each held to its defining
// property on tables of named cases and on random lines (near meridians,
// near the poles, across the antimeridian), and the areas to closed forms
// that share nothing with the code under test (an octant, a lune, a polar
// zone by the authalic formula, a triangle by L'Huilier's theorem).
//
// Notation: a, b the points through which the line runs; az the azimuth
// (degrees); alpha0 the azimuth where the geodesic crosses the equator, beta
// a reduced latitude, tan(beta) = (1 - f) tan(lat).
#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "angles/radians.hpp"
#include "geodesy/constants.hpp"
#include "geodesy/ellipsoids.hpp"
#include "geodesy/exact.hpp"
#include "geodesy/navigation.hpp"

namespace brenvik {
namespace {

constexpr long double A = VincentyMajorAxisM, B = VincentyMinorAxisM;
constexpr long double F = (A - B) / A;
constexpr long double R = NavigationSphereRadiusM;

struct Line {
  const char* name;
  Spot a, b;
};

// The report's lines, each of which the ellipsoid's vertex iteration left
// unconverged ("No convergence") while the sphere answered.
const Line Regressions[] = {
    {"Accra to London: the azimuth near 0", {5.6037L, -0.1870L}, {51.5072L, -0.1276L}},
    {"Cape Town to Stockholm: the azimuth near 0", {-33.9249L, 18.4241L}, {59.3293L, 18.0686L}},
    {"nearly a meridian, 1e-9 degree off", {-20.0L, 0.0L}, {50.0L, 1e-9L}},
    {"nearly a meridian, 1e-6 degree off", {-20.0L, 0.0L}, {50.0L, 1e-6L}},
    {"nearly a meridian, 0.001 degree off", {-20.0L, 0.0L}, {50.0L, 0.001L}},
    {"nearly a meridian, 0.05 degree off", {-20.0L, 0.0L}, {50.0L, 0.05L}},
    {"nearly a meridian, 0.2 degree off", {-20.0L, 0.0L}, {50.0L, 0.2L}},
    {"a quarter turn round the pole at 89.9", {89.9L, 0.0L}, {89.9L, 90.0L}},
    {"southward near a meridian", {50.0L, 0.2L}, {-20.0L, 0.0L}},
    {"across the antimeridian", {-33.9L, 151.2L}, {21.3L, -157.9L}},
    {"from the north pole", {90.0L, 0.0L}, {10.0L, 30.0L}},
    {"nearly antipodal", {10.0L, 0.0L}, {-10.0L, 179.5L}},
};

// Random lines of the kinds that break iterations: anywhere, nearly along a
// meridian, near a pole, across the antimeridian.
std::vector<Line> RandomLines(int each) {
  std::mt19937_64 random(20261226);
  std::uniform_real_distribution<long double> unit(0.0L, 1.0L);
  const auto lat = [&](long double from, long double to) {  // uniform on the sphere's area
    const long double s0 = std::sin(ToRadians(from)), s1 = std::sin(ToRadians(to));
    return ToDegrees(std::asin(s0 + (s1 - s0) * unit(random)));
  };
  const auto lon = [&](long double from, long double to) { return from + (to - from) * unit(random); };
  std::vector<Line> lines;
  for (int i = 0; i < each; ++i) {
    lines.push_back({"random", {lat(-90, 90), lon(-180, 180)}, {lat(-90, 90), lon(-180, 180)}});
    const long double l = lon(-180, 180), off = std::pow(10.0L, lon(-12, 0)) * (i % 2 == 0 ? 1 : -1);
    lines.push_back({"nearly a meridian", {lat(-89, 89), l}, {lat(-89, 89), l + off}});
    lines.push_back({"near a pole", {lat(88, 90), lon(-180, 180)}, {lat(87, 90), lon(-180, 180)}});
    lines.push_back({"near the south pole", {lat(-90, -89), lon(-180, 180)}, {lat(-60, 0), lon(-180, 180)}});
    lines.push_back({"across the antimeridian", {lat(-80, 80), lon(170, 180)}, {lat(-80, 80), lon(-180, -170)}});
  }
  return lines;
}

// The geodesic through a and b by Clairaut's constant: sin(alpha0) and cos(alpha0) >= 0.
struct Clairaut {
  long double sinAlpha0, cosAlpha0;
};
Clairaut ClairautOf(Spot a, long double azDeg) {
  const long double phi = ToRadians(a.latDeg), az = ToRadians(azDeg);
  const long double beta = std::atan2((1 - F) * std::sin(phi), std::cos(phi));
  return {std::sin(az) * std::cos(beta), std::hypot(std::cos(az), std::sin(az) * std::sin(beta))};
}

// How far (metres) p is off the geodesic from a with azimuth az, by the
// exact inverse from whichever end sees p the better.
long double OffTheLineM(Spot a, long double azDeg, Spot p) {
  const ExactLine to = ExactGeodesic(a.latDeg, a.lonDeg, p.latDeg, p.lonDeg);
  const long double turn = ToRadians(to.initialAzimuthDeg - azDeg);
  return std::fabs(std::sin(to.distanceM / R) * std::sin(turn)) * R;
}

struct Worst {
  const char* what;
  long double value = 0.0L;
  void Take(long double v) { value = std::max(value, v); }
  ~Worst() { std::printf("worst %s: %.3Lg\n", what, value); }
};

TEST(VertexOf, TheEllipsoidsVertexRunsEastOrWestOnTheLine) {
  std::vector<Line> lines(std::begin(Regressions), std::end(Regressions));
  for (const Line& l : RandomLines(400)) lines.push_back(l);
  Worst position{"ellipsoid vertex off its place along the line (m)"};
  Worst heading{"ellipsoid vertex from where the line heads east or west (m along)"};
  Worst latitude{"ellipsoid vertex latitude against Clairaut's (deg)"};
  for (const Line& line : lines) {
    SCOPED_TRACE(testing::Message() << line.name << ": " << static_cast<double>(line.a.latDeg) << ","
                                    << static_cast<double>(line.a.lonDeg) << " to "
                                    << static_cast<double>(line.b.latDeg) << "," << static_cast<double>(line.b.lonDeg));
    const Vertex v = VertexOf(Earth::Ellipsoid, line.a, line.b);
    ASSERT_EQ(v.failure, Outcome::Ok) << OutcomeText(v.failure);
    const long double az = ExactGeodesic(line.a.latDeg, line.a.lonDeg, line.b.latDeg, line.b.lonDeg).initialAzimuthDeg;
    const Clairaut c = ClairautOf(line.a, az);
    // Clairaut: the vertex's reduced latitude has cos(beta) = |sin(alpha0)|.
    const long double betaTop = std::atan2(c.cosAlpha0, std::fabs(c.sinAlpha0));
    const long double latTop = ToDegrees(std::atan2(std::sin(betaTop), (1 - F) * std::cos(betaTop)));
    EXPECT_NEAR(static_cast<double>(v.northern.latDeg), static_cast<double>(latTop), 1e-9);
    EXPECT_NEAR(static_cast<double>(v.southern.latDeg), static_cast<double>(-latTop), 1e-9);
    latitude.Take(std::fabs(v.northern.latDeg - latTop));
    EXPECT_LE(std::fabs(v.northernFromAM), Pi * A);  // the one nearer a
    EXPECT_NEAR(static_cast<double>(std::fabs(v.northernFromAM - v.southernFromAM)), static_cast<double>(Pi * A),
                0.01 * static_cast<double>(Pi * A));
    for (const auto& [top, along] :
         {std::pair{v.northern, v.northernFromAM}, std::pair{v.southern, v.southernFromAM}}) {
      // At its distance along the line from a, and heading east or west there.
      const ExactEnd there = ExactGeodesicEnd(line.a.latDeg, line.a.lonDeg, az, along);
      const long double off = ExactGeodesic(top.latDeg, top.lonDeg, there.latDeg, there.lonDeg).distanceM;
      EXPECT_LT(off, 1e-6L);
      position.Take(off);
      // An azimuth off 90 degrees by d puts the point cos(d) cos(beta) / cos(alpha0) radians
      // of the auxiliary sphere from the place where the line heads due east or west.
      const long double cosAz = std::fabs(std::cos(ToRadians(there.finalAzimuthDeg)));
      const long double alongM = cosAz * std::cos(betaTop) / c.cosAlpha0 * A;
      EXPECT_TRUE(alongM < 1e-6L || cosAz < 1e-11L) << static_cast<double>(there.finalAzimuthDeg);
      heading.Take(std::min(alongM, cosAz * A));
    }
  }
}

TEST(VertexOf, TheSpheresVertexIsOnTheCircleAtClairautsLatitude) {
  std::vector<Line> lines(std::begin(Regressions), std::end(Regressions));
  for (const Line& l : RandomLines(400)) lines.push_back(l);
  Worst off{"sphere vertex off the circle or its place along it (m)"};
  for (const Line& line : lines) {
    SCOPED_TRACE(line.name);
    const Vertex v = VertexOf(Earth::Sphere, line.a, line.b);
    if (v.failure == Outcome::AntipodalPoints) continue;
    ASSERT_EQ(v.failure, Outcome::Ok) << OutcomeText(v.failure);
    const long double phi1 = ToRadians(line.a.latDeg), phi2 = ToRadians(line.b.latDeg);
    const long double dl = ToRadians(line.b.lonDeg - line.a.lonDeg);
    const long double az = std::atan2(std::sin(dl) * std::cos(phi2),
                                      std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dl));
    // Clairaut on the sphere: the top's latitude has cos(lat) = |sin(az) cos(lat1)|.
    const long double latTop = ToDegrees(std::acos(std::fabs(std::sin(az) * std::cos(phi1))));
    EXPECT_NEAR(static_cast<double>(v.northern.latDeg), static_cast<double>(latTop), 1e-9);
    const long double across = std::fabs(OffTrackOf(Earth::Sphere, line.a, line.b, v.northern).crossTrackM);
    EXPECT_LT(across, 1e-6L);
    // Its distance along from a: the angle between them, ahead of a (towards b) positive.
    const auto unit = [](Spot s) {
      const long double phi = ToRadians(s.latDeg), lambda = ToRadians(s.lonDeg);
      return std::array<long double, 3>{std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda),
                                        std::sin(phi)};
    };
    const auto cross = [](const std::array<long double, 3>& u, const std::array<long double, 3>& w) {
      return std::array<long double, 3>{u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                        u[0] * w[1] - u[1] * w[0]};
    };
    const auto dot = [](const std::array<long double, 3>& u, const std::array<long double, 3>& w) {
      return u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
    };
    const auto p = unit(line.a), top = unit(v.northern), ahead = cross(cross(p, unit(line.b)), p);
    const auto pv = cross(p, top);
    const long double along = std::atan2(std::sqrt(dot(pv, pv)), dot(p, top)) * (dot(ahead, top) < 0 ? -1 : 1) * R;
    const long double miss = std::fabs(along - v.northernFromAM);
    EXPECT_LT(miss, 1e-6L);
    off.Take(std::max(across, miss));
  }
}

TEST(VertexOf, LinesWithoutOne) {
  EXPECT_EQ(VertexOf(Earth::Ellipsoid, {0, 10}, {0, 100}).failure, Outcome::AlongTheEquator);
  EXPECT_EQ(VertexOf(Earth::Sphere, {0, 10}, {0, 100}).failure, Outcome::AlongTheEquator);
  EXPECT_EQ(VertexOf(Earth::Ellipsoid, {1, 2}, {1, 2}).failure, Outcome::CoincidentPoints);
  EXPECT_EQ(VertexOf(Earth::Ellipsoid, {91, 2}, {1, 2}).failure, Outcome::LatitudeBeyond90);
  const Vertex meridian = VertexOf(Earth::Ellipsoid, {10, 20}, {30, 20});
  ASSERT_EQ(meridian.failure, Outcome::Ok);
  EXPECT_EQ(meridian.northern.latDeg, 90.0L);
  EXPECT_EQ(meridian.southern.latDeg, -90.0L);
}

// The crossings of a parallel and of a meridian, on the ellipsoid, where
// the line runs nearly along a meridian, touches the parallel nearly at its
// vertex, or circles a pole.
TEST(CrossingsOf, TheEllipsoidsCrossingsLieOnTheLine) {
  struct Row {
    const char* name;
    Spot a, b;
    long double latDeg, lonDeg;
  };
  const Row rows[] = {
      {"Accra to London", {5.6037L, -0.1870L}, {51.5072L, -0.1276L}, 30.0L, -0.15L},
      {"Accra to London, the meridian behind", {5.6037L, -0.1870L}, {51.5072L, -0.1276L}, -60.0L, 179.0L},
      {"nearly a meridian, 1e-9 off", {-20.0L, 0.0L}, {50.0L, 1e-9L}, 40.0L, 90.0L},
      {"nearly a meridian, near its vertex", {-20.0L, 0.0L}, {50.0L, 1e-6L}, 89.9999L, 1e-7L},
      {"nearly a meridian, 0.2 off", {-20.0L, 0.0L}, {50.0L, 0.2L}, -70.0L, 0.1L},
      {"a quarter turn round the pole at 89.9", {89.9L, 0.0L}, {89.9L, 90.0L}, 89.92L, 45.0L},
      {"round the pole, the far meridian", {89.9L, 0.0L}, {89.9L, 90.0L}, 89.9L, -150.0L},
      {"New York to Zurich, a hair below the vertex",
       {40.669722L, -73.943889L},
       {47.366667L, 8.533333L},
       52.56L,
       -30.0L},
      {"across the antimeridian", {-33.9L, 151.2L}, {21.3L, -157.9L}, 0.0L, 180.0L},
      {"nearly a meridian, a meridian a quarter turn off: Newton's steps went back and forth at the pole",
       {-9.1524052168320611L, 162.22838400967234L},
       {-48.872860044087661L, 162.22838416077708L},
       0.0L,
       81.8032147870228L},
  };
  std::vector<Row> table(std::begin(rows), std::end(rows));
  std::mt19937_64 random(11);
  std::uniform_real_distribution<long double> share(-1, 1);
  for (const Line& l : RandomLines(100)) {
    const long double az = ExactGeodesic(l.a.latDeg, l.a.lonDeg, l.b.latDeg, l.b.lonDeg).initialAzimuthDeg;
    const Clairaut c = ClairautOf(l.a, az);
    const long double top = ToDegrees(std::atan2(c.cosAlpha0, (1 - F) * std::fabs(c.sinAlpha0)));
    table.push_back({l.name, l.a, l.b, top * share(random), 180 * share(random)});
  }
  Worst off{"ellipsoid parallel and meridian crossings off the line (m)"};
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    const long double az = ExactGeodesic(row.a.latDeg, row.a.lonDeg, row.b.latDeg, row.b.lonDeg).initialAzimuthDeg;
    const Clairaut c = ClairautOf(row.a, az);
    const long double betaTop = std::atan2(c.cosAlpha0, std::fabs(c.sinAlpha0));
    const long double latTop = ToDegrees(std::atan2(std::sin(betaTop), (1 - F) * std::cos(betaTop)));
    const ParallelCrossings p = CrossingsOfParallel(Earth::Ellipsoid, row.a, row.b, row.latDeg);
    if (std::fabs(row.latDeg) < latTop) {
      EXPECT_EQ(p.failure, Outcome::Ok) << OutcomeText(p.failure);
      EXPECT_EQ(p.count, 2);
      for (int k = 0; k < p.count; ++k) {
        const long double m = OffTheLineM(row.a, az, {row.latDeg, p.lonDeg[k]});
        EXPECT_LT(m, 1e-6L) << k << " " << static_cast<double>(p.lonDeg[k]);
        off.Take(m);
      }
    } else {
      EXPECT_EQ(p.failure, Outcome::DoNotCross);
    }
    const MeridianCrossing m = CrossingOfMeridian(Earth::Ellipsoid, row.a, row.b, row.lonDeg);
    EXPECT_EQ(m.failure, Outcome::Ok) << OutcomeText(m.failure);
    if (m.failure != Outcome::Ok) continue;
    const long double miss = OffTheLineM(row.a, az, {m.latDeg, row.lonDeg});
    EXPECT_LT(miss, 1e-6L);
    off.Take(miss);
  }
}

// The ellipsoid's area between the equator and the parallel lat (m^2), by
// the authalic formula.
long double ZoneToEquatorM2(long double latDeg) {
  const long double e = std::sqrt(F * (2 - F)), s = std::sin(ToRadians(latDeg));
  return 2 * Pi * B * B * (s / (2 * (1 - e * e * s * s)) + std::atanh(e * s) / (2 * e));
}
const long double EllipsoidM2 = 2 * ZoneToEquatorM2(90.0L);

// The spherical triangle's excess by L'Huilier's theorem from its sides.
long double LHuilier(Spot p, Spot q, Spot r) {
  const auto side = [](Spot u, Spot v) {
    const long double du = ToRadians(v.latDeg - u.latDeg) / 2, dl = ToRadians(v.lonDeg - u.lonDeg) / 2;
    const long double h = std::sin(du) * std::sin(du) +
                          std::cos(ToRadians(u.latDeg)) * std::cos(ToRadians(v.latDeg)) * std::sin(dl) * std::sin(dl);
    return 2 * std::asin(std::sqrt(std::min(h, 1.0L)));
  };
  const long double a = side(q, r), b = side(p, r), c = side(p, q), s = (a + b + c) / 2;
  return 4 *
         std::atan(std::sqrt(std::tan(s / 2) * std::tan((s - a) / 2) * std::tan((s - b) / 2) * std::tan((s - c) / 2)));
}

TEST(AreaOf, ClosedFormsOnTheSphereAndTheEllipsoid) {
  struct Row {
    const char* name;
    Earth earth;
    Track edges;
    std::vector<Spot> ring;
    long double areaM2;
  };
  const Spot tri1[] = {{80, 0}, {80, 180}, {70, 90}}, tri2[] = {{60, 0}, {60, 180}, {-30, 90}},
             tri3[] = {{10, -170}, {20, 170}, {-5, 175}}, tri4[] = {{-60, 0}, {60, 120}, {60, -120}},
             tri5[] = {{80, 0}, {80, 120}, {80, -120}};
  const auto triangle = [](const Spot(&t)[3]) { return LHuilier(t[0], t[1], t[2]) * R * R; };
  const Row rows[] = {
      {"sphere: an octant", Earth::Sphere, Track::GreatCircle, {{0, 0}, {0, 90}, {90, 0}}, 4 * Pi * R * R / 8},
      {"sphere: a lune of 60 degrees",
       Earth::Sphere,
       Track::GreatCircle,
       {{90, 0}, {0, 0}, {-90, 0}, {0, 60}},
       2 * (Pi / 3) * R * R},
      {"sphere: an edge over the pole, 180 degrees of longitude (gave 6.22 sr)",
       Earth::Sphere,
       Track::GreatCircle,
       {tri1[0], tri1[1], tri1[2]},
       triangle(tri1)},
      {"sphere: an edge over the pole from 60 N",
       Earth::Sphere,
       Track::GreatCircle,
       {tri2[0], tri2[1], tri2[2]},
       triangle(tri2)},
      {"sphere: across the antimeridian",
       Earth::Sphere,
       Track::GreatCircle,
       {tri3[0], tri3[1], tri3[2]},
       triangle(tri3)},
      {"sphere: a large triangle", Earth::Sphere, Track::GreatCircle, {tri4[0], tri4[1], tri4[2]}, triangle(tri4)},
      {"sphere: round the pole", Earth::Sphere, Track::GreatCircle, {tri5[0], tri5[1], tri5[2]}, triangle(tri5)},
      {"ellipsoid: an octant", Earth::Ellipsoid, Track::GreatCircle, {{0, 0}, {0, 90}, {90, 0}}, EllipsoidM2 / 8},
      {"ellipsoid: a lune of 60 degrees",
       Earth::Ellipsoid,
       Track::GreatCircle,
       {{90, 0}, {0, 0}, {-90, 0}, {0, 60}},
       EllipsoidM2 / 6},
      {"ellipsoid: rhumb ring along 60 N round the pole",
       Earth::Ellipsoid,
       Track::Rhumb,
       {{60, 0}, {60, 90}, {60, 180}, {60, -90}},
       ZoneToEquatorM2(90) - ZoneToEquatorM2(60)},
      {"ellipsoid: rhumb ring along 75 S round the pole",
       Earth::Ellipsoid,
       Track::Rhumb,
       {{-75, 10}, {-75, -110}, {-75, 130}},
       ZoneToEquatorM2(90) - ZoneToEquatorM2(75)},
      {"ellipsoid: rhumb ring along 10 N round the pole",
       Earth::Ellipsoid,
       Track::Rhumb,
       {{10, 0}, {10, 120}, {10, -120}},
       ZoneToEquatorM2(90) - ZoneToEquatorM2(10)},
      {"ellipsoid: rhumb rectangle of parallels and meridians",
       Earth::Ellipsoid,
       Track::Rhumb,
       {{0, 175}, {0, -175}, {10, -175}, {10, 175}},
       ZoneToEquatorM2(10) * 10 / 360},
  };
  Worst sphere{"sphere area against its closed form (relative)"};
  Worst ellipsoid{"ellipsoid area against its closed form (relative)"};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const RingArea area = AreaOf(row.earth, row.edges, row.ring);
    ASSERT_EQ(area.failure, Outcome::Ok) << OutcomeText(area.failure);
    EXPECT_EQ(area.note, NavNote::None);
    const long double error = std::fabs(area.areaM2 / row.areaM2 - 1);
    EXPECT_LT(error, row.earth == Earth::Sphere ? 1e-15L : 1e-13L) << static_cast<double>(area.areaM2);
    (row.earth == Earth::Sphere ? sphere : ellipsoid).Take(error);
    const std::vector<Spot> reversed(row.ring.rbegin(), row.ring.rend());
    EXPECT_NEAR(static_cast<double>(AreaOf(row.earth, row.edges, reversed).areaM2 / area.areaM2), 1.0, 1e-15);
  }
  // An edge between antipodal points has no great circle (gave pi sr).
  EXPECT_EQ(AreaOf(Earth::Sphere, Track::GreatCircle, {{0, 0}, {60, 0}, {60, 180}, {0, 180}}).failure,
            Outcome::AntipodalPoints);
}

TEST(AreaOf, RandomTrianglesOnTheSphereAgainstLHuilier) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<long double> z(-1, 1), lon(-180, 180);
  Worst worst{"sphere area of random triangles against L'Huilier (relative)"};
  for (int i = 0; i < 2000; ++i) {
    const Spot t[3] = {{ToDegrees(std::asin(z(random))), lon(random)},
                       {ToDegrees(std::asin(z(random))), lon(random)},
                       {ToDegrees(std::asin(z(random))), lon(random)}};
    const long double expected = LHuilier(t[0], t[1], t[2]) * R * R;
    const RingArea area = AreaOf(Earth::Sphere, Track::GreatCircle, {t[0], t[1], t[2]});
    ASSERT_EQ(area.failure, Outcome::Ok);
    // Near-degenerate triangles are as good in m^2 as the large ones.
    const long double error = std::fabs(area.areaM2 - expected) / std::max(expected, 1e-3L * R * R);
    EXPECT_LT(error, 1e-14L) << i;
    worst.Take(error);
  }
}

TEST(AreaOf, ARingThatCrossesItselfIsNoted) {
  struct Row {
    const char* name;
    std::vector<Spot> ring;
    bool crosses;
  };
  // A thousand points round a wavy circle, and the same with two neighbours swapped, which crosses.
  std::vector<Spot> wavy;
  for (int i = 0; i < 1000; ++i) {
    const long double t = 2 * Pi * i / 1000;
    wavy.push_back({45 + 0.01L * std::sin(t) * (1 + 0.3L * std::sin(7 * t)), 7 + 0.01L * std::cos(t)});
  }
  std::vector<Spot> swapped = wavy;
  std::swap(swapped[500], swapped[501]);
  const Row rows[] = {
      {"a thousand points round a circle", wavy, false},
      {"a thousand points, two swapped", swapped, true},
      {"a bow tie", {{0, 0}, {1, 1}, {0, 1}, {1, 0}}, true},
      {"a bow tie across the antimeridian", {{0, 179.5L}, {1, -179.5L}, {0, -179.5L}, {1, 179.5L}}, true},
      {"a figure of eight of five points", {{0, 0}, {2, 0}, {0, 2}, {2, 2}, {1, -1}}, true},
      {"a square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, false},
      {"a concave ring", {{0, 0}, {0, 4}, {4, 4}, {1, 3}, {4, 0}}, false},
      {"round the pole", {{80, 0}, {80, 90}, {80, 180}, {80, -90}}, false},
      {"across the antimeridian", {{-15, 175}, {-15, -175}, {-20, -175}, {-20, 175}}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const auto& [earth, edges] :
         {std::pair{Earth::Sphere, Track::GreatCircle}, std::pair{Earth::Ellipsoid, Track::GreatCircle},
          std::pair{Earth::Ellipsoid, Track::Rhumb}}) {
      const RingArea area = AreaOf(earth, edges, row.ring);
      ASSERT_EQ(area.failure, Outcome::Ok);
      EXPECT_EQ(area.note, row.crosses ? NavNote::RingCrossesItself : NavNote::None)
          << static_cast<int>(earth) << static_cast<int>(edges);
    }
  }
}

// A long geodesic edge strays kilometres from the plane through its ends
// and the earth's centre (its great ellipse): a short edge across the
// geodesic near its middle crosses it though both its ends lie on one side
// of the plane, and one that straddles the plane beside the geodesic does
// not.
TEST(AreaOf, ACrossingOfALongGeodesicEdgeIsTheGeodesicsNotItsGreatEllipses) {
  const Spot a1{0, 0}, a2{50, 80};
  const ExactLine line = ExactGeodesic(a1.latDeg, a1.lonDeg, a2.latDeg, a2.lonDeg);
  const ExactEnd m = ExactGeodesicEnd(a1.latDeg, a1.lonDeg, line.initialAzimuthDeg, line.distanceM / 2);
  const long double e2 = F * (2 - F);
  const auto fromCentre = [&](Spot s) {  // the direction of the point from the centre
    const long double phi = ToRadians(s.latDeg), lambda = ToRadians(s.lonDeg);
    const long double n = A / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
    return std::array<long double, 3>{n * std::cos(phi) * std::cos(lambda), n * std::cos(phi) * std::sin(lambda),
                                      n * (1 - e2) * std::sin(phi)};
  };
  const auto u = fromCentre(a1), w = fromCentre(a2);
  const std::array<long double, 3> normal = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                             u[0] * w[1] - u[1] * w[0]};
  const long double nn = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  const auto plane = [&](Spot s) {  // metres from the plane, signed
    const auto v = fromCentre(s);
    return (v[0] * normal[0] + v[1] * normal[1] + v[2] * normal[2]) / nn;
  };
  const auto aside = [&](long double metres) {  // that far left of the geodesic at its middle
    const ExactEnd e = ExactGeodesicEnd(m.latDeg, m.lonDeg, m.finalAzimuthDeg - 90, metres);
    return Spot{e.latDeg, e.lonDeg};
  };
  const long double stray = plane({m.latDeg, m.lonDeg});
  ASSERT_GT(std::fabs(stray), 1000.0L);
  // Towards the plane is left when a point on the left is nearer it.
  const long double towards = std::fabs(plane(aside(std::fabs(stray)))) < std::fabs(stray) ? 1 : -1;
  const Spot across1 = aside(-towards * std::fabs(stray) / 3), across2 = aside(towards * std::fabs(stray) / 3);
  const Spot beside1 = aside(towards * std::fabs(stray) * 2 / 3), beside2 = aside(towards * std::fabs(stray) * 4 / 3);
  ASSERT_GT(plane(across1) * plane(across2), 0.0L);  // one side of the plane
  ASSERT_LT(plane(beside1) * plane(beside2), 0.0L);  // either side
  EXPECT_EQ(AreaOf(Earth::Ellipsoid, Track::GreatCircle, {a1, a2, across1, across2}).note, NavNote::RingCrossesItself);
  EXPECT_EQ(AreaOf(Earth::Ellipsoid, Track::GreatCircle, {a1, a2, beside1, beside2}).note, NavNote::None);
}

// Another ellipsoid than the program's: the vertex where the geodesic runs
// due east (Clairaut: cos(beta) sin(az) is the same all along it) and the
// area of a ring (GeographicLib's PolygonArea on the same ellipsoid), on
// random lines; the program's ellipsoid would miss both by far more than
// the tolerances.
TEST(OtherEllipsoids, VerticesAndAreasAgainstGeographicLib) {
  const struct {
    const char* name;
    EarthEllipsoid e;
  } ellipsoids[] = {{"WGS84", EllipsoidOf(6378137.0L, 1.0L / 298.257223563L)},
                    {"Clarke 1866", EllipsoidOf(6378206.4L, (6378206.4L - 6356583.8L) / 6378206.4L)}};
  std::mt19937_64 random(2612);
  std::uniform_real_distribution<double> lat(-80.0, 80.0), lon(-180.0, 180.0);
  for (const auto& row : ellipsoids) {
    SCOPED_TRACE(row.name);
    const GeographicLib::Geodesic geod(static_cast<double>(row.e.majorAxisM), static_cast<double>(row.e.flattening));
    const long double f = row.e.flattening;
    for (int k = 0; k < 200; ++k) {
      const Spot a{lat(random), lon(random)}, b{lat(random), lon(random)};
      const Vertex v = VertexOf(Earth::Ellipsoid, a, b, row.e);
      ASSERT_EQ(v.failure, Outcome::Ok);
      double s12 = 0, azi1 = 0, azi2 = 0;
      geod.Inverse(static_cast<double>(a.latDeg), static_cast<double>(a.lonDeg), static_cast<double>(b.latDeg),
                   static_cast<double>(b.lonDeg), s12, azi1, azi2);
      const long double beta1 = std::atan((1.0L - f) * std::tan(ToRadians(a.latDeg)));
      const long double betaTop = std::acos(std::fabs(std::cos(beta1) * std::sin(ToRadians(azi1))));
      EXPECT_LT(std::fabs(v.northern.latDeg - ToDegrees(std::atan(std::tan(betaTop) / (1.0L - f)))), 1e-9L);
      const auto ring = std::vector<Spot>{a, b, {a.latDeg + 3.0L, a.lonDeg + 1.0L}};
      GeographicLib::PolygonArea polygon(geod);
      for (const Spot& p : ring) polygon.AddPoint(static_cast<double>(p.latDeg), static_cast<double>(p.lonDeg));
      double perimeter = 0, area = 0;
      polygon.Compute(false, true, perimeter, area);
      const RingArea r = AreaOf(Earth::Ellipsoid, Track::GreatCircle, ring, row.e);
      ASSERT_EQ(r.failure, Outcome::Ok);
      EXPECT_LT(std::fabs(r.areaM2 - std::fabs(area)), 1e-2L + 1e-12L * std::fabs(area));
      EXPECT_LT(std::fabs(r.perimeterM - perimeter), 1e-6L);
    }
  }
}

}  // namespace
}  // namespace brenvik
