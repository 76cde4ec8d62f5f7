// Passages: every leg against the exact references (GeographicLib, called
// here directly), composite sailing and the split by their defining
// properties on random cases, the sphere's tangent points against the
// textbook relations worked by hand, and the legs that are not plain.
#include "geodesy/passage.hpp"

#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <GeographicLib/Rhumb.hpp>

#include <cmath>
#include <limits>
#include <random>

#include "geodesy/exact.hpp"
#include "geodesy/geographiclib_reference.hpp"
#include "numeric/fp_fault.hpp"

namespace brenvik {
namespace {

// The object is built once, on first use, and shared by the later calls. GeographicLib takes the
// flattening, not the minor axis, so (a - b) / a is worked out in long double and narrowed to
// double only at the end. The last argument, true, asks for its exact ellipsoidal functions in
// place of the series. It serves the ellipsoid only; rhumb lines on the sphere are measured by
// SphereRhumbM.
const GeographicLib::Rhumb& ReferenceRhumb() {
  static const GeographicLib::Rhumb rhumb(
      static_cast<double>(VincentyMajorAxisM),
      static_cast<double>((VincentyMajorAxisM - VincentyMinorAxisM) / VincentyMajorAxisM), true);
  return rhumb;
}

// With a flattening of 0 the geodesic solver gives great circles of this radius, so one class
// serves as the reference for both earths.
const GeographicLib::Geodesic& ReferenceNavigationSphere() {
  static const GeographicLib::Geodesic sphere(static_cast<double>(NavigationSphereRadiusM), 0.0);
  return sphere;
}

// The length is in metres and the azimuths in degrees. GeographicLib gives azimuths with a sign,
// -90 for west, where the planner gives 270, so courses have to be compared through CourseGap and
// not by subtraction.
struct Reference {
  double s12 = 0, azi1 = 0, azi2 = 0;
};

// This picks the earth and hands the work to GeographicLib's inverse problem, which fills r
// through reference arguments. The planner's long double coordinates are narrowed to double here,
// so about 1e-14 of a degree is lost before the reference sees them.
Reference Geodesic(Spot a, Spot b, bool sphere = false) {
  Reference r;
  (sphere ? ReferenceNavigationSphere() : ReferenceEllipsoid())
      .Inverse(static_cast<double>(a.latDeg), static_cast<double>(a.lonDeg), static_cast<double>(b.latDeg),
               static_cast<double>(b.lonDeg), r.s12, r.azi1, r.azi2);
  return r;
}

// The rhumb line; to or from a pole it is the meridian (GeographicLib's
// rhumb line from a pole of another longitude spirals needlessly).
Reference Rhumb(Spot a, Spot b) {
  Reference r;
  // The comparison with 90 is exact on purpose: only the pole itself has no Mercator latitude. A
  // point a hair below the pole still goes to the rhumb solver.
  if (std::fabs(a.latDeg) == 90 || std::fabs(b.latDeg) == 90) {
    r = Geodesic(a, b);
    // Along a meridian the course is due north or due south, whatever longitude was given for the
    // pole: from 90 to 10 it is 180, from -90 to 10 it is 0. The azimuths that Geodesic returned
    // depend on that longitude, so they are replaced.
    r.azi1 = r.azi2 = b.latDeg > a.latDeg ? 0 : 180;
    return r;
  }
  ReferenceRhumb().Inverse(static_cast<double>(a.latDeg), static_cast<double>(a.lonDeg), static_cast<double>(b.latDeg),
                           static_cast<double>(b.lonDeg), r.s12, r.azi1);
  // A rhumb line keeps one course from end to end, so the final course is the initial one.
  r.azi2 = r.azi1;
  return r;
}

// Whether |a - b| <= tolerance, in long double.
::testing::AssertionResult Near(long double a, long double b, long double tolerance) {
  // A NaN on either side makes this comparison false and so counts as a failure. A tolerance of 0
  // asks for plain equality, which the joining checks further down make use of.
  if (std::fabs(a - b) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << static_cast<double>(a) << " and " << static_cast<double>(b) << " differ by "
                                       << static_cast<double>(std::fabs(a - b)) << ", more than "
                                       << static_cast<double>(tolerance);
}

// The smaller angle between two courses, degrees.
long double CourseGap(long double a, long double b) { return std::fabs(std::remainder(a - b, 360.0L)); }

// The rhumb line on the sphere, from Mercator's latitudes, written out again
// here from the textbook (distance = dphi / cos C, or along a parallel the
// departure dlambda cos phi).
long double SphereRhumbM(Spot a, Spot b) {
  const long double phi1 = ToRadians(a.latDeg), phi2 = ToRadians(b.latDeg);
  // The difference is folded to at most half a turn, so the line goes the shorter way round: from
  // 170 to -170 the raw difference of -340 becomes 20 degrees eastward.
  const long double dLambda = ToRadians(std::remainder(b.lonDeg - a.lonDeg, 360.0L));
  // Poles must be taken first, because Mercator's latitude is infinite there and the logarithm
  // below would have no finite value. The line is then a meridian, and its length is the
  // difference of latitude alone.
  if (std::fabs(a.latDeg) == 90 || std::fabs(b.latDeg) == 90) return NavigationSphereRadiusM * std::fabs(phi2 - phi1);
  const long double dPsi = std::log(std::tan(Pi / 4 + phi2 / 2) / std::tan(Pi / 4 + phi1 / 2));
  // On a parallel both phi2 - phi1 and cos(course) go to zero, and the general formula would
  // divide one by the other. Below this threshold the length is taken as the departure, dLambda
  // times cos phi.
  if (std::fabs(dPsi) < 1e-12L) return NavigationSphereRadiusM * std::fabs(dLambda) * std::cos(phi1);
  const long double course = std::atan2(dLambda, dPsi);
  // For a southward line both the numerator and the cosine are negative, so the ratio stays
  // positive. The absolute value then matters only for the sign of a zero or a rounding near it.
  return NavigationSphereRadiusM * std::fabs((phi2 - phi1) / std::cos(course));
}

// A point from `rng` anywhere on the earth, the poles and ±180° now and then.
Spot RandomSpot(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::uniform_int_distribution<int> pick(0, 19);
  // Taking the arcsine of a uniform number spreads the points evenly over the sphere's area. A
  // uniform latitude would crowd them towards the poles. The braces also fix the order of the two
  // draws, latitude first.
  Spot p{static_cast<long double>(std::asin(u(rng)) * 180.0 / M_PI), static_cast<long double>(180.0 * u(rng))};
  const int k = pick(rng);
  // Each of the four special values comes up once in twenty draws, so about a fifth of the points
  // are special. A pole keeps its random longitude, which makes legs to one pole under different
  // longitudes possible.
  if (k == 0) p.latDeg = 90;
  if (k == 1) p.latDeg = -90;
  if (k == 2) p.lonDeg = 180;
  if (k == 3) p.lonDeg = -180;
  return p;
}

// The names are left empty, so the planner has to make them up from the index. The tests can then
// predict them with PointName("", i).
std::vector<Waypoint> RandomWaypoints(std::mt19937_64& rng, std::size_t n) {
  std::vector<Waypoint> w;
  for (std::size_t i = 0; i < n; ++i) {
    const Spot p = RandomSpot(rng);
    w.push_back({"", p.latDeg, p.lonDeg});
  }
  return w;
}

TEST(PassageLegs, EveryLegWithinAMicrometreOfTheExactReferences) {
  // The seed is fixed, so a failing leg comes back at the same index on the next run. This holds
  // for the other random tests too.
  std::mt19937_64 rng(26);
  const std::vector<Waypoint> waypoints = RandomWaypoints(rng, 2000);
  struct Row {
    const char* name;
    PassageMethod method;
  };
  for (const Row row : {Row{"geodesic", PassageMethod::Geodesic}, Row{"rhumb", PassageMethod::Rhumb},
                        Row{"sphere", PassageMethod::Sphere}}) {
    SCOPED_TRACE(row.name);
    PassageOptions options;
    options.method = row.method;
    // The fault state is cleared just before the planning and read just after it. Moving either
    // line past a reference call would charge GeographicLib's or this file's own arithmetic to the
    // planner.
    ClearFpFaults();
    const Passage passage = PlanPassage(waypoints, options);
    EXPECT_EQ(RaisedFpFault(), FpFault::None);
    ASSERT_EQ(passage.legs.size(), waypoints.size() - 1);
    long double total = 0, greatCircle = 0, rhumb = 0, worstM = 0, worstDeg = 0;
    int vertices = 0;
    for (std::size_t i = 0; i < passage.legs.size(); ++i) {
      const PassageLeg& leg = passage.legs[i];
      const Spot a{waypoints[i].latDeg, waypoints[i].lonDeg}, b{waypoints[i + 1].latDeg, waypoints[i + 1].lonDeg};
      ASSERT_EQ(leg.failure, Outcome::Ok);
      // Nothing is split or limited here, so each course is one leg and the leg's index is the
      // index of the waypoint it starts from.
      EXPECT_EQ(leg.course, i);
      EXPECT_EQ(leg.fromName, PointName("", i));
      const Reference r =
          row.method == PassageMethod::Rhumb ? Rhumb(a, b) : Geodesic(a, b, row.method == PassageMethod::Sphere);
      // Only the worst difference is kept and checked once after the loop, so a systematic error
      // gives one failure and not two thousand.
      worstM = std::max(worstM, std::fabs(leg.distanceM - r.s12));
      // A course means nothing at the poles' own point, nor on the ill-posed antipodes.
      if (std::fabs(a.latDeg) < 90 && std::fabs(b.latDeg) < 90 && leg.note == PassageNote::None) {
        worstDeg = std::max(worstDeg, CourseGap(leg.initialCourseDeg, r.azi1));
        worstDeg = std::max(worstDeg, CourseGap(leg.finalCourseDeg, r.azi2));
      }
      // The planner's ranges are half open: courses lie in [0, 360) and longitudes in [-180, 180).
      // A waypoint given at 180, which RandomSpot produces, must therefore come back as -180.
      EXPECT_GE(leg.initialCourseDeg, 0);
      EXPECT_LT(leg.initialCourseDeg, 360);
      EXPECT_GE(leg.to.lonDeg, -180);
      EXPECT_LT(leg.to.lonDeg, 180);
      total += leg.distanceM;
      // Both comparison totals are kept whatever the method is, on the earth that the method uses.
      // For a rhumb plan the great circle total is still the geodesic's, and for a sphere plan the
      // rhumb total is the sphere's.
      greatCircle += Geodesic(a, b, row.method == PassageMethod::Sphere).s12;
      rhumb += row.method == PassageMethod::Sphere ? SphereRhumbM(a, b) : Rhumb(a, b).s12;
      if (leg.vertex) {
        // The vertex: on the leg, and the leg's azimuth is east or west there.
        ++vertices;
        const bool sphere = row.method == PassageMethod::Sphere;
        const Reference toVertex = Geodesic(a, *leg.vertex, sphere), fromVertex = Geodesic(*leg.vertex, b, sphere);
        // The two distances add up to the leg's length only if the vertex lies on the shortest
        // line. By the triangle inequality a point off it would make the sum larger.
        EXPECT_TRUE(Near(toVertex.s12 + fromVertex.s12, leg.distanceM, 1e-6));
        if (std::fabs(leg.vertex->latDeg) < 90 - 1e-9L) {  // over a pole the azimuth turns there
          EXPECT_TRUE(Near(std::cos(toVertex.azi2 * M_PI / 180), 0.0, 1e-7));
        }
        // The absolute values let one check serve both hemispheres: a vertex at -60 between ends
        // at -40 and -50 passes. The small slack covers rounding where the vertex all but
        // coincides with an end.
        EXPECT_GE(std::fabs(leg.vertex->latDeg), std::max(std::fabs(a.latDeg), std::fabs(b.latDeg)) - 1e-9L);
      }
    }
    EXPECT_LT(worstM, 1e-6L);
    EXPECT_LT(worstDeg, 1e-9L);
    if (row.method != PassageMethod::Rhumb) {
      // The vertex checks above run only on legs that have one, so they would pass if none were
      // ever reported. This count rules that out. Rhumb lines are left out because they have no
      // vertex between their ends.
      EXPECT_GT(vertices, 100);
    }
    // The tolerance grows with the number of legs, since each may be a micrometre off: for 2000
    // waypoints it comes to 2 mm.
    EXPECT_TRUE(Near(passage.totals.distanceM, total, 1e-6L * static_cast<long double>(waypoints.size())));
    EXPECT_TRUE(Near(passage.totals.greatCircleM, greatCircle, 1e-6L * static_cast<long double>(waypoints.size())));
    EXPECT_TRUE(Near(passage.totals.rhumbM, rhumb, 1e-6L * static_cast<long double>(waypoints.size())));
  }
}

// The sphere's composite sailing against the right spherical triangles of the
// vertex (Napier's rules), worked by hand for a departure and a destination
// on 30°N, 150° of longitude apart, under a limit of 45°N:
//   cos dlambda = tan 30° / tan 45° = 1/sqrt(3): dlambda = 54.7356103172°
//   cos d = sin 30° / sin 45° = 1/sqrt(2): d = 45° of arc
//   sin C = cos 45° / cos 30° = sqrt(2/3): C = 54.7356103172°
//   the parallel: 150° - 2 * 54.7356103172° = 40.5287793655° of longitude,
//   its length 40.5287793655° * cos 45° of arc.
// The great circle itself rises to tan phi = tan 30° / cos 75°, 65.85°N.
PassageOptions SphereOptions() {
  // There is no limit in these options, so a plan made with them shows the unrestricted great
  // circle that the composite one is compared with.
  PassageOptions options;
  options.method = PassageMethod::Sphere;
  return options;
}

TEST(PassageComposite, SphereTangentPointsByTheTextbook) {
  PassageOptions options;
  options.method = PassageMethod::Sphere;
  options.limitLatDeg = 45;
  // By the worked relations the tangent points lie at -20 + 54.7356 = 34.7356 and 130 - 54.7356 =
  // 75.2644 degrees east. The 40.5288 degrees between them are sailed along the 45th parallel.
  const Passage passage = PlanPassage({{"A", 30, -20}, {"B", 30, 130}}, options);
  ASSERT_EQ(passage.legs.size(), 3u);
  const long double arcM = NavigationSphereRadiusM * Pi / 180;
  const PassageLeg &out = passage.legs[0], &along = passage.legs[1], &in = passage.legs[2];
  EXPECT_EQ(out.track, LegTrack::GreatCircle);
  EXPECT_EQ(along.track, LegTrack::Parallel);
  EXPECT_EQ(in.track, LegTrack::GreatCircle);
  // Points put into a course are named after the waypoint it starts from, with their number in the
  // course. Both tangent points thus belong to A, even the one nearer to B.
  EXPECT_EQ(out.toName, "A.1");
  EXPECT_EQ(in.fromName, "A.2");
  EXPECT_TRUE(Near(out.to.latDeg, 45, 1e-12));
  EXPECT_TRUE(Near(out.to.lonDeg, -20 + 54.7356103172L, 1e-9));
  EXPECT_TRUE(Near(out.distanceM, 45 * arcM, 1e-6));
  EXPECT_TRUE(Near(out.initialCourseDeg, 54.7356103172L, 1e-9));
  EXPECT_TRUE(Near(out.finalCourseDeg, 90, 1e-9));
  // This tolerance is wider than that of the great circle legs. The longitude difference is typed
  // to ten decimals, and half a unit in the last place is already about 4 micrometres on this
  // parallel.
  EXPECT_TRUE(Near(along.distanceM, 40.5287793655L * std::cos(Pi / 4) * arcM, 1e-4));
  EXPECT_EQ(along.initialCourseDeg, 90);
  EXPECT_TRUE(Near(in.from.lonDeg, 130 - 54.7356103172L, 1e-9));
  EXPECT_TRUE(Near(in.distanceM, 45 * arcM, 1e-6));
  EXPECT_TRUE(Near(in.initialCourseDeg, 90, 1e-9));
  // The figure is symmetrical about its middle meridian, so the arrival course mirrors the
  // departure course: 54.7356 out, 180 - 54.7356 = 125.2644 in.
  EXPECT_TRUE(Near(in.finalCourseDeg, 180 - 54.7356103172L, 1e-9));
  ASSERT_TRUE(out.vertex);
  // The outward great circle is highest where it touches the parallel, so its vertex is its own
  // end point, and it lies at the limit.
  EXPECT_TRUE(Near(out.vertex->latDeg, 45, 1e-12));
  // Without the limit the great circle goes to 65.85°N.
  const Passage free = PlanPassage({{"A", 30, -20}, {"B", 30, 130}}, SphereOptions());
  ASSERT_EQ(free.legs.size(), 1u);
  ASSERT_TRUE(free.legs[0].vertex);
  EXPECT_TRUE(
      Near(free.legs[0].vertex->latDeg, ToDegrees(std::atan(std::tan(Pi / 6) / std::cos(75 * Pi / 180))), 1e-10));
  EXPECT_GT(passage.totals.distanceM, free.totals.distanceM);
}

// Returns the length of the path a -> p1 -> along the parallel -> p2 -> b
// with great circles (geodesics) to and from the parallel.
long double PathThroughParallel(bool sphere, Spot a, Spot p1, Spot p2, Spot b) {
  // Between two points of equal latitude the rhumb line is the parallel itself. It takes the
  // shorter way round, so the points must be less than half a turn apart in the direction sailed.
  const long double parallel = sphere ? SphereRhumbM(p1, p2) : Rhumb(p1, p2).s12;
  return Geodesic(a, p1, sphere).s12 + parallel + Geodesic(p2, b, sphere).s12;
}

TEST(PassageComposite, TangentNeverBeyondTheLimitAndShortestThroughTheParallel) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> lat(5, 60), lon(-180, 180), span(40, 170), rise(1, 20);
  for (const bool sphere : {false, true}) {
    SCOPED_TRACE(sphere ? "sphere" : "ellipsoid");
    int composites = 0;
    for (int n = 0; n < 300; ++n) {
      // The remainder of n by 4 runs through the four combinations: 0 is north and east, 1 south
      // and east, 2 north and west, 3 south and west. Sign errors in either direction therefore
      // show up.
      const double hemisphere = n % 2 == 0 ? 1 : -1, east = n % 4 < 2 ? 1 : -1;
      // The second longitude is not folded and can reach 180 + 170 = 350, so the planner also
      // meets longitudes outside its own output range.
      const Spot a{hemisphere * lat(rng), lon(rng)}, b{hemisphere * lat(rng), a.lonDeg + east * span(rng)};
      PassageOptions options;
      options.method = sphere ? PassageMethod::Sphere : PassageMethod::Geodesic;
      const Passage direct = PlanPassage({{"", a.latDeg, a.lonDeg}, {"", b.latDeg, b.lonDeg}}, options);
      ASSERT_EQ(direct.legs.size(), 1u);
      // The direct great circle is planned first because the limit is chosen from its vertex.
      // Without a vertex between the ends no limit could force a composite course, and the case is
      // dropped.
      if (!direct.legs[0].vertex) continue;
      // A limit between the higher end and the great circle's vertex.
      const long double top = std::fabs(direct.legs[0].vertex->latDeg);
      const long double high = std::max(std::fabs(a.latDeg), std::fabs(b.latDeg));
      if (top - high < 0.5L) continue;
      // The factor lies between 1/21 and 20/21, so the limit is strictly above the higher end and
      // strictly below the vertex. With ends up to 40, a vertex at 61 and a draw of 7, the limit
      // is 40 + 21 * 7 / 21 = 47, or -47 in the south. That is why three legs can be demanded
      // below.
      const long double limit = hemisphere * (high + (top - high) * (rise(rng) / 21.0));
      options.limitLatDeg = limit;
      ClearFpFaults();
      const Passage passage = PlanPassage({{"", a.latDeg, a.lonDeg}, {"", b.latDeg, b.lonDeg}}, options);
      EXPECT_EQ(RaisedFpFault(), FpFault::None);
      ASSERT_EQ(passage.legs.size(), 3u) << a.latDeg << " " << a.lonDeg << " " << b.latDeg << " " << b.lonDeg;
      ++composites;
      const PassageLeg &out = passage.legs[0], &along = passage.legs[1], &in = passage.legs[2];
      ASSERT_EQ(along.track, LegTrack::Parallel);
      // The equality is exact: the tangent points must carry the limit as given, not a latitude
      // worked out again from the triangle.
      EXPECT_EQ(out.to.latDeg, limit);
      EXPECT_EQ(in.from.latDeg, limit);
      // Tangent: the great circles run east or west where they touch the parallel.
      EXPECT_TRUE(Near(std::cos(ToRadians(out.finalCourseDeg)), 0.0L, 1e-8L));
      EXPECT_TRUE(Near(std::cos(ToRadians(in.initialCourseDeg)), 0.0L, 1e-8L));
      EXPECT_TRUE(Near(out.finalCourseDeg, along.initialCourseDeg, 1e-6L));
      EXPECT_TRUE(Near(in.initialCourseDeg, along.finalCourseDeg, 1e-6L));
      // Each leg its own exact line.
      EXPECT_TRUE(Near(out.distanceM, Geodesic(a, out.to, sphere).s12, 1e-6));
      EXPECT_TRUE(Near(in.distanceM, Geodesic(in.from, b, sphere).s12, 1e-6));
      EXPECT_TRUE(
          Near(along.distanceM, sphere ? SphereRhumbM(along.from, along.to) : Rhumb(along.from, along.to).s12, 1e-6));
      // Never beyond the limit, anywhere along the great circles.
      for (const PassageLeg* leg : {&out, &in}) {
        // The reference azimuth is used to walk the leg, not the planner's course, so an error in
        // the reported course cannot hide a leg that rises too high.
        const Reference r = Geodesic(leg->from, leg->to, sphere);
        const auto& earth = sphere ? ReferenceNavigationSphere() : ReferenceEllipsoid();
        for (int k = 0; k <= 200; ++k) {
          double plat = 0, plon = 0;
          earth.Direct(static_cast<double>(leg->from.latDeg), static_cast<double>(leg->from.lonDeg), r.azi1,
                       r.s12 * k / 200.0, plat, plon);
          // Multiplying by the hemisphere turns a southern limit into an upper bound as well: for
          // a limit of -47, a point at -46 becomes 46 <= 47.
          EXPECT_LE(hemisphere * plat, hemisphere * static_cast<double>(limit) + 1e-9);
        }
      }
      // Shorter than any nearby path through the parallel that keeps within
      // the limit: leaving the great circle earlier, or joining it later.
      // (A great circle to a point of the parallel beyond the tangent point
      // rises above the limit on its way: shorter, and not allowed.)
      const long double best = out.distanceM + along.distanceM + in.distanceM;
      const long double eastward = along.initialCourseDeg == 90 ? 1 : -1;
      // The planned path is first measured with the helper itself, so the comparisons that follow
      // set like against like.
      EXPECT_TRUE(Near(PathThroughParallel(sphere, a, out.to, in.from, b), best, 1e-6));
      for (const long double step : {1e-3L, 1e-2L, 0.1L, 1.0L, 5.0L}) {
        for (const auto& [d1, d2] : {std::pair{step, 0.0L}, {0.0L, step}, {step, step}}) {
          // Subtracting along the direction sailed moves the first point back towards a, and
          // adding moves the second on towards b. The parallel gets longer by at most 2 * 5
          // degrees, so from a span of at most 170 it stays within half a turn and the helper
          // still measures it the right way round.
          const Spot p1{limit, out.to.lonDeg - eastward * d1}, p2{limit, in.from.lonDeg + eastward * d2};
          // At a tangent point the great circle and the parallel run the same way, so the length
          // of the path is stationary there. The smallest steps change it hardly at all, and the
          // micrometre of slack keeps rounding from deciding.
          EXPECT_GE(PathThroughParallel(sphere, a, p1, p2, b), best - 1e-6) << step;
        }
        const Spot beyond{limit, out.to.lonDeg + eastward * step};
        const auto& earth = sphere ? ReferenceNavigationSphere() : ReferenceEllipsoid();
        const Reference r = Geodesic(a, beyond, sphere);
        double midLat = 0, midLon = 0;
        // The point looked at lies a little before the end: 1 m for a step of 1e-3 degrees, 5 km
        // for a step of 5. There the great circle is coming down to the parallel from beyond it,
        // so its latitude must exceed the limit.
        earth.Direct(static_cast<double>(a.latDeg), static_cast<double>(a.lonDeg), r.azi1,
                     r.s12 - 1e3 * static_cast<double>(step), midLat, midLon);
        EXPECT_GT(hemisphere * midLat, hemisphere * static_cast<double>(limit)) << step;
      }
      EXPECT_GE(best, direct.totals.distanceM);
    }
    // The two continue statements above drop cases, so this makes sure that enough of the 300
    // reached the composite checks on each earth.
    EXPECT_GT(composites, 100);
  }
}

TEST(PassageComposite, OnlyWhereTheGreatCircleGoesBeyondTheLimit) {
  PassageOptions options;
  options.limitLatDeg = -50;  // a southern limit leaves northern courses alone
  // The great circle between these points rises to nearly 66 degrees north. That places the three
  // limits tried: -50 bounds the other hemisphere, 70 is never reached, and 60 cuts the course.
  const std::vector<Waypoint> north = {{"", 30, -20}, {"", 30, 130}};
  EXPECT_EQ(PlanPassage(north, options).legs.size(), 1u);
  options.limitLatDeg = 70;  // above the vertex
  EXPECT_EQ(PlanPassage(north, options).legs.size(), 1u);
  options.limitLatDeg = 60;
  EXPECT_EQ(PlanPassage(north, options).legs.size(), 3u);
  // Waypoints on the limit are their own tangent points: the parallel alone.
  const Passage along = PlanPassage({{"", 60, 0}, {"", 60, 100}}, options);
  ASSERT_EQ(along.legs.size(), 1u);
  EXPECT_EQ(along.legs[0].track, LegTrack::Parallel);
  EXPECT_TRUE(Near(along.legs[0].distanceM, Rhumb({60, 0}, {60, 100}).s12, 1e-6));
  EXPECT_EQ(along.legs[0].initialCourseDeg, 90);
  // A rhumb line never rises above its ends.
  options.method = PassageMethod::Rhumb;
  EXPECT_EQ(PlanPassage(north, options).legs.size(), 1u);
}

// Returns the latitude where the great circle from a to b crosses the
// meridian `lonDeg`, by bisection on GeographicLib's own line.
double LatitudeOnMeridian(bool sphere, Spot a, Spot b, long double lonDeg) {
  using GeographicLib::GeodesicLine;
  const auto& earth = sphere ? ReferenceNavigationSphere() : ReferenceEllipsoid();
  // GeographicLib computes only what these flags ask for. DISTANCE_IN lets a position be asked for
  // by distance, and LONG_UNROLL keeps the longitude running on past 180 without jumping to -180.
  // The bisection needs that, because it relies on the longitude changing in one direction.
  const unsigned caps =
      GeodesicLine::LATITUDE | GeodesicLine::LONGITUDE | GeodesicLine::DISTANCE_IN | GeodesicLine::LONG_UNROLL;
  const GeodesicLine line = earth.InverseLine(static_cast<double>(a.latDeg), static_cast<double>(a.lonDeg),
                                              static_cast<double>(b.latDeg), static_cast<double>(b.lonDeg), caps);
  // The false says that s is a distance in metres and not an arc length. The quantities not needed
  // all go into one variable that is never read.
  const auto at = [&](double s, double& lat, double& lon) {
    double unused = 0;
    line.GenPosition(false, s, caps, lat, lon, unused, unused, unused, unused, unused, unused);
  };
  double lat = 0, lonEnd = 0;
  at(line.Distance(), lat, lonEnd);
  // The direction comes from the unrolled longitude at the far end. Comparing the waypoints' own
  // longitudes would give the wrong sign for a line across 180.
  const double lon1 = static_cast<double>(a.lonDeg), dir = lonEnd >= lon1 ? 1 : -1;
  // First the nearest copy of the meridian is taken, then it is moved on by a turn if it lies
  // behind. From 165 eastward to the meridian -150, the difference of -315 folds to 45 and the
  // target is 210. From 0 eastward to -180 the nearest copy is behind, so the target becomes 180.
  double target = lon1 + std::remainder(static_cast<double>(lonDeg) - lon1, 360.0);
  if ((target - lon1) * dir < 0) target += 360 * dir;
  double lo = 0, hi = line.Distance(), lon = 0;
  // Eighty halvings take a line of up to 20,000 km far below the resolution of a double, so the
  // last midpoint is as good as either bound. Once the longitude has passed the target in the
  // direction sailed, the upper bound comes down; otherwise the lower one goes up.
  for (int i = 0; i < 80; ++i) {
    const double mid = (lo + hi) / 2;
    at(mid, lat, lon);
    ((lon - target) * dir > 0 ? hi : lo) = mid;
  }
  return lat;
}

// Returns whether `lonDeg` is a multiple of `everyDeg`, up to rounding.
bool OnMeridian(long double lonDeg, long double everyDeg) {
  // The tolerance is on the quotient, not in degrees: for steps of 10 it allows 1e-8 of a degree.
  // 170 gives 17 and passes, 172 gives 17.2 and does not, and negative longitudes work alike, -180
  // / 5 being -36.
  const long double k = lonDeg / everyDeg;
  return std::fabs(k - std::round(k)) < 1e-9L;
}

TEST(PassageSplit, RhumbLegsBetweenPointsOfTheGreatCircle) {
  struct Row {
    const char* name;
    PassageMethod method;
    SplitKind kind;
    long double every;
  };
  const Row rows[] = {
      {"geodesic, every 5 degrees", PassageMethod::Geodesic, SplitKind::Meridians, 5},
      {"geodesic, every 10 degrees", PassageMethod::Geodesic, SplitKind::Meridians, 10},
      {"sphere, every 5 degrees", PassageMethod::Sphere, SplitKind::Meridians, 5},
      {"geodesic, every 300 nm", PassageMethod::Geodesic, SplitKind::Distance, 300 * 1852.0L},
      {"sphere, every 500 km", PassageMethod::Sphere, SplitKind::Distance, 500000},
  };
  std::mt19937_64 rng(11);
  const std::vector<Waypoint> waypoints = RandomWaypoints(rng, 200);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PassageOptions options;
    options.method = row.method;
    // The split holds a step in degrees and a step in metres, and the kind says which one counts.
    // The row's one number is put into both, so the table needs a single column.
    options.split = {row.kind, row.every, row.every};
    const bool sphere = row.method == PassageMethod::Sphere;
    ClearFpFaults();
    const Passage passage = PlanPassage(waypoints, options);
    EXPECT_EQ(RaisedFpFault(), FpFault::None);
    // This index runs through the legs of the whole passage and is never set back. The inner loop
    // moves it past the legs of course c, so the legs must come in the order of their courses, and
    // the check after the loop finds any left over.
    std::size_t at = 0;
    for (std::size_t c = 0; c + 1 < waypoints.size(); ++c) {
      const Spot a{waypoints[c].latDeg, waypoints[c].lonDeg}, b{waypoints[c + 1].latDeg, waypoints[c + 1].lonDeg};
      const Reference whole = Geodesic(a, b, sphere);
      long double alongM = 0;
      std::size_t legs = 0;
      for (; at < passage.legs.size() && passage.legs[at].course == c; ++at, ++legs) {
        const PassageLeg& leg = passage.legs[at];
        ASSERT_EQ(leg.failure, Outcome::Ok);
        EXPECT_EQ(leg.track, LegTrack::Rhumb);
        EXPECT_TRUE(Near(leg.distanceM, sphere ? SphereRhumbM(leg.from, leg.to) : Rhumb(leg.from, leg.to).s12, 1e-6));
        // Every point put in lies on the course's great circle, at its place.
        if (leg.part > 0) {
          const long double fromA = Geodesic(a, leg.from, sphere).s12;
          EXPECT_TRUE(Near(fromA + Geodesic(leg.from, b, sphere).s12, whole.s12, 1e-6));
          // A course over a pole may have the pole as a point put in, where the longitude names no
          // meridian, so the two meridian checks are skipped there.
          if (row.kind == SplitKind::Meridians && std::fabs(leg.from.latDeg) < 90) {
            EXPECT_TRUE(OnMeridian(leg.from.lonDeg, row.every)) << leg.from.lonDeg;
            EXPECT_TRUE(Near(leg.from.latDeg, LatitudeOnMeridian(sphere, a, b, leg.from.lonDeg), 1e-10L));
          }
          if (row.kind == SplitKind::Distance) {
            // Steps are measured from the start of the course, not from the end of the leg before.
            // With steps of 300 nm, part 3 must begin 3 * 555,600 = 1,666,800 m along the great
            // circle.
            EXPECT_TRUE(Near(fromA, leg.part * row.every, 1e-6));
          }
          // Strictly increasing distances rule out a point given twice and points out of order.
          // Because alongM starts at 0, they also rule out a first point equal to the waypoint.
          EXPECT_GT(fromA, alongM);
          alongM = fromA;
          EXPECT_EQ(leg.fromName, PointName("", c, leg.part));
        }
      }
      // The count: the meridians between the ends, or the whole steps.
      if (row.kind == SplitKind::Distance) {
        // The last leg takes whatever is left: 1200 km in steps of 500 km is 2.4 steps and so 3
        // legs. The small subtraction keeps a length that is a whole number of steps, give or take
        // rounding, from counting one leg too many.
        const std::size_t expected = static_cast<std::size_t>(std::ceil(whole.s12 / row.every - 1e-9L));
        if (whole.s12 > 0) {
          EXPECT_EQ(legs, std::max<std::size_t>(expected, 1));
        }
      }
      EXPECT_GE(legs, 1u);
    }
    EXPECT_EQ(at, passage.legs.size());
    // Sailed as rhumb legs the great circles are longer.
    EXPECT_GT(passage.totals.distanceM, passage.totals.greatCircleM);
  }
}

TEST(PassageSplit, MeridiansCountedAcrossTheAntimeridian) {
  PassageOptions options;
  options.split = {SplitKind::Meridians, 10, 0};
  // 165°E to 145°W, eastward across 180°: the meridians 170°E, 180°, 170°W,
  // 160°W and 150°W.
  const Passage passage = PlanPassage({{"Kamchatka", 50, 165}, {"Kodiak", 57, -145}}, options);
  // Five meridians lie between the ends, so there are six legs. The last ends at the waypoint's
  // own longitude, -145, which is no multiple of 10.
  ASSERT_EQ(passage.legs.size(), 6u);
  const long double expected[] = {170, -180, -170, -160, -150, -145};
  for (std::size_t i = 0; i < passage.legs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Near(passage.legs[i].to.lonDeg, expected[i], 1e-9));
    EXPECT_EQ(passage.legs[i].track, LegTrack::Rhumb);
  }
  EXPECT_EQ(passage.legs[0].toName, "Kamchatka.1");
  EXPECT_EQ(passage.legs[5].toName, "Kodiak");
  // Composite and split together: the great circles split, the parallel not.
  options.limitLatDeg = 52;
  const Passage limited = PlanPassage({{"", 50, 165}, {"", 50, -145}}, options);
  int parallels = 0;
  for (const PassageLeg& leg : limited.legs) {
    EXPECT_LE(leg.to.latDeg, 52);
    parallels += leg.track == LegTrack::Parallel;
  }
  EXPECT_EQ(parallels, 1);
  // An undivided composite course has three legs. More than four, with just one parallel among
  // them, shows that the great circles were split and the parallel was left whole.
  EXPECT_GT(limited.legs.size(), 4u);
}

TEST(PassageSplit, HugeLongitudesAreTheMeridiansTheyFoldTo) {
  // 6.3e681 degrees is a whole number of turns plus its remainder; typed so
  // it once counted meridians from a number whose next integer is itself.
  const long double huge = 6.3e681L;
  // std::remainder is exact, so the folded value is the very meridian that the huge number stands
  // for, and the two plans can be held to the same points.
  const long double folded = std::remainder(huge, 360.0L);
  for (const PassageMethod method : {PassageMethod::Geodesic, PassageMethod::Sphere}) {
    SCOPED_TRACE(static_cast<int>(method));
    PassageOptions options;
    options.method = method;
    options.split = {SplitKind::Meridians, 10, 0};
    const Passage typed = PlanPassage({{"", 44.6L, huge}, {"", -10, -63}}, options);
    const Passage plain = PlanPassage({{"", 44.6L, folded}, {"", -10, -63}}, options);
    ASSERT_EQ(typed.failure, Outcome::Ok);
    ASSERT_EQ(typed.legs.size(), plain.legs.size());
    // With a single leg no meridian would have been counted at all, and the comparison point by
    // point would say nothing about the splitting.
    ASSERT_GT(typed.legs.size(), 1u);
    for (std::size_t i = 0; i < typed.legs.size(); ++i) {
      EXPECT_EQ(typed.legs[i].failure, Outcome::Ok);
      EXPECT_TRUE(Near(typed.legs[i].to.lonDeg, plain.legs[i].to.lonDeg, 1e-12));
    }
    EXPECT_TRUE(Near(typed.totals.distanceM, plain.totals.distanceM, 1e-6));
  }
}

TEST(PassageSplit, AGreatCircleOverAPoleTurnsThere) {
  PassageOptions options;
  options.split = {SplitKind::Meridians, 5, 0};
  for (const PassageMethod method : {PassageMethod::Geodesic, PassageMethod::Sphere}) {
    options.method = method;
    // The longitudes 10 and -170 are half a turn apart, so the shortest way runs up one meridian,
    // over the pole and down the other. No other meridian is crossed, and the pole is the one
    // point put in.
    const Passage passage = PlanPassage({{"", 80, 10}, {"", 85, -170}}, options);
    ASSERT_EQ(passage.legs.size(), 2u);
    EXPECT_EQ(passage.legs[0].to.latDeg, 90);
    // Both legs run along meridians, where the rhumb line and the great circle are the same line.
    // This split therefore adds no length, unlike the general case.
    EXPECT_TRUE(Near(passage.legs[0].distanceM + passage.legs[1].distanceM, passage.totals.greatCircleM, 1e-6));
  }
}

TEST(PassageLegs, LegsThatAreNotPlain) {
  // The reference is computed and not typed in, because the geodesic between antipodes on the
  // ellipsoid is shorter than half a meridian-sized great circle would suggest and has no simple
  // formula. On the sphere it is just pi times the radius.
  const long double antipodalM = Geodesic({10, 20}, {-10, -160}).s12;
  struct Row {
    const char* name;
    PassageMethod method;
    std::vector<Waypoint> waypoints;
    Outcome failure;
    PassageNote note;
    long double distanceM;
    std::string_view status;
  };
  const Row rows[] = {
      {"repeated waypoint",
       PassageMethod::Geodesic,
       {{"", 10, 20}, {"", 10, 20}},
       Outcome::Ok,
       PassageNote::NoLength,
       0,
       "the waypoints coincide: the leg has no length"},
      {"repeated across 180",
       PassageMethod::Sphere,
       {{"", 10, 180}, {"", 10, -180}},
       Outcome::Ok,
       PassageNote::NoLength,
       0,
       "the waypoints coincide: the leg has no length"},
      {"one pole twice",
       PassageMethod::Rhumb,
       {{"", 90, 20}, {"", 90, -70}},
       Outcome::Ok,
       PassageNote::NoLength,
       0,
       "the waypoints coincide: the leg has no length"},
      {"antipodes",
       PassageMethod::Geodesic,
       {{"", 10, 20}, {"", -10, -160}},
       Outcome::Ok,
       PassageNote::ShortestNotUnique,
       antipodalM,
       "warning: the shortest way is not unique"},
      {"antipodes on the sphere",
       PassageMethod::Sphere,
       {{"", 10, 20}, {"", -10, -160}},
       Outcome::Ok,
       PassageNote::ShortestNotUnique,
       NavigationSphereRadiusM * Pi,
       "warning: the shortest way is not unique"},
      {"opposite poles",
       PassageMethod::Geodesic,
       {{"", 90, 0}, {"", -90, 0}},
       Outcome::Ok,
       PassageNote::ShortestNotUnique,
       Geodesic({90, 0}, {-90, 0}).s12,
       "warning: the shortest way is not unique"},
      {"rhumb line half a turn east",
       PassageMethod::Rhumb,
       {{"", 10, 0}, {"", 20, 180}},
       Outcome::Ok,
       PassageNote::ShortestNotUnique,
       Rhumb({10, 0}, {20, 180}).s12,
       "warning: the shortest way is not unique"},
      {"latitude beyond 90",
       PassageMethod::Geodesic,
       {{"", 91, 0}, {"", 10, 0}},
       Outcome::WaypointBeyond90,
       PassageNote::None,
       0,
       "the latitude is beyond 90\u00B0"},
      {"not a number",
       PassageMethod::Sphere,
       {{"", 10, 0}, {"", NAN, 0}},
       Outcome::NotANumber,
       PassageNote::None,
       0,
       "a coordinate is not a number"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PassageOptions options;
    options.method = row.method;
    // With 5 m/s each good leg must have a duration of a fifth of its length, including a duration
    // of 0 for coinciding waypoints. A failed leg must have none, not a zero.
    options.speedMps = 5;
    ClearFpFaults();
    const Passage passage = PlanPassage(row.waypoints, options);
    EXPECT_EQ(RaisedFpFault(), FpFault::None);
    ASSERT_EQ(passage.legs.size(), 1u);
    const PassageLeg& leg = passage.legs[0];
    EXPECT_EQ(leg.failure, row.failure);
    EXPECT_EQ(leg.note, row.note);
    EXPECT_EQ(LegStatusText(leg), row.status);
    EXPECT_EQ(passage.totals.failedLegs, row.failure == Outcome::Ok ? 0u : 1u);
    if (row.failure == Outcome::Ok) {
      EXPECT_TRUE(Near(leg.distanceM, row.distanceM, 1e-6));
      // Only a leg without length has no course. Where the shortest way is not unique, one of the
      // ways is still chosen and its course is given, with the note as a warning.
      EXPECT_EQ(leg.hasCourse, row.note != PassageNote::NoLength);
      ASSERT_TRUE(leg.durationS);
      EXPECT_TRUE(Near(*leg.durationS, row.distanceM / 5, 1e-6));
    } else {
      EXPECT_FALSE(leg.durationS);
    }
  }
}

TEST(PassageLegs, AFailedCourseLeavesTheOthers) {
  PassageOptions options;
  options.limitLatDeg = 60;
  // Waypoint b at 70 lies beyond the limit of 60, which fails the course that ends there and the
  // one that starts there. From c to d everything is within the limit.
  const Passage passage = PlanPassage({{"a", 10, 0}, {"b", 70, 0}, {"c", 20, 10}, {"d", 30, 20}}, options);
  ASSERT_EQ(passage.legs.size(), 3u);
  EXPECT_EQ(passage.legs[0].failure, Outcome::BeyondTheLimit);
  EXPECT_EQ(passage.legs[1].failure, Outcome::BeyondTheLimit);
  EXPECT_EQ(passage.legs[2].failure, Outcome::Ok);
  EXPECT_EQ(LegStatusText(passage.legs[0]), "the waypoint lies beyond the limiting latitude");
  EXPECT_EQ(passage.totals.failedLegs, 2u);
  // Failed legs add nothing to the total, so with one good leg the sum is that leg's length
  // exactly and no tolerance is needed.
  EXPECT_EQ(passage.totals.distanceM, passage.legs[2].distanceM);
}

// Any waypoints, any options: no floating-point fault, every figure a
// number, the legs of a course joined end to end from its waypoint to the
// next, and none beyond the limit.
TEST(PassagePlanning, AnyCaseJoinedFiniteAndWithinTheLimit) {
  std::mt19937_64 rng(99);
  std::uniform_int_distribution<int> pick(0, 5);
  std::uniform_real_distribution<double> limit(30, 89), every(1, 30);
  for (int n = 0; n < 300; ++n) {
    std::vector<Waypoint> waypoints = RandomWaypoints(rng, 12);
    // The added 180 is not folded back, so this longitude can reach 360. The antipode and the
    // repeat below put the two special kinds of leg into every passage.
    waypoints[3] = {"", -waypoints[2].latDeg, waypoints[2].lonDeg + 180};  // antipodes
    waypoints[5] = waypoints[4];                                           // repeated
    PassageOptions options;
    options.method = static_cast<PassageMethod>(pick(rng) % 3);
    if (pick(rng) < 4) options.limitLatDeg = (pick(rng) % 2 ? 1 : -1) * limit(rng);
    if (pick(rng) < 2) options.split = {SplitKind::Meridians, every(rng), 0};
    // This is a new draw, so it can replace a split by meridians chosen on the line before. Its
    // steps run from 100 to 3000 km.
    if (pick(rng) == 2) options.split = {SplitKind::Distance, 0, every(rng) * 1e5};
    options.speedMps = 5;
    SCOPED_TRACE(n);
    ClearFpFaults();
    const Passage passage = PlanPassage(waypoints, options);
    EXPECT_EQ(RaisedFpFault(), FpFault::None);
    std::size_t at = 0;
    for (std::size_t c = 0; c + 1 < waypoints.size(); ++c) {
      const Spot a{waypoints[c].latDeg, waypoints[c].lonDeg}, b{waypoints[c + 1].latDeg, waypoints[c + 1].lonDeg};
      ASSERT_LT(at, passage.legs.size());
      const std::size_t first = at;
      for (; at < passage.legs.size() && passage.legs[at].course == c; ++at) {
        const PassageLeg& leg = passage.legs[at];
        // The random coordinates are finite and within 90 degrees, and the options are in range,
        // so a waypoint beyond the limit is the only failure allowed. The continue still moves on
        // to the next leg.
        if (leg.failure != Outcome::Ok) {
          EXPECT_EQ(leg.failure, Outcome::BeyondTheLimit);
          continue;
        }
        for (const long double x : {leg.from.latDeg, leg.from.lonDeg, leg.to.latDeg, leg.to.lonDeg, leg.distanceM,
                                    leg.initialCourseDeg, leg.finalCourseDeg, *leg.durationS})
          EXPECT_TRUE(std::isfinite(x));
        // Joined means equal to the bit: each leg must start from the stored end of the one
        // before, not from a point computed a second time.
        if (at > first) {
          EXPECT_EQ(leg.from.latDeg, passage.legs[at - 1].to.latDeg);
          EXPECT_EQ(leg.from.lonDeg, passage.legs[at - 1].to.lonDeg);
        }
        if (options.limitLatDeg) {
          const long double sign = *options.limitLatDeg > 0 ? 1 : -1;
          // The sign makes the limit one-sided: for -50 a leg ending at -40 gives 40 <= 50 and one
          // ending at 60 north gives -60 <= 50. Only latitudes further south than 50 fail.
          EXPECT_LE(sign * leg.to.latDeg, sign * *options.limitLatDeg + 1e-9L)
              << static_cast<int>(options.method) << " " << static_cast<int>(options.split.kind) << " course " << c
              << ": " << static_cast<double>(a.latDeg) << "," << static_cast<double>(a.lonDeg) << " -> "
              << static_cast<double>(b.latDeg) << "," << static_cast<double>(b.lonDeg) << " leg " << leg.part << " "
              << LegTrackName(leg.track);
        }
      }
      // Even a failed course must leave a leg, otherwise the legs could not be matched to the
      // waypoints. The end checks below apply to failed legs too, so these have to keep their
      // waypoints' latitudes.
      ASSERT_GT(at, first);
      const PassageLeg &start = passage.legs[first], &end = passage.legs[at - 1];
      EXPECT_TRUE(Near(start.from.latDeg, a.latDeg, 0));
      EXPECT_TRUE(Near(end.to.latDeg, b.latDeg, 0));
      if (std::fabs(b.latDeg) < 90) {
        // The planner folds longitudes, so the end is compared modulo a turn: a waypoint at 190
        // may come back as -170. At a pole the longitude is free and is not compared.
        EXPECT_TRUE(Near(std::remainder(end.to.lonDeg - b.lonDeg, 360.0L), 0, 1e-12L));
      }
    }
    EXPECT_EQ(at, passage.legs.size());
  }
}

TEST(PassageOptionsCheck, RefusedWithTheirReasons) {
  struct Row {
    const char* name;
    PassageOptions options;
    Outcome failure;
  };
  // Each row starts from the default options and changes one thing, so a refusal can only come
  // from that change. The first row shows that the defaults themselves are accepted.
  const auto with = [](auto change) {
    PassageOptions o;
    change(o);
    return o;
  };
  const Row rows[] = {
      {"plain", {}, Outcome::Ok},
      {"limit 0", with([](PassageOptions& o) { o.limitLatDeg = 0; }), Outcome::BadLimit},
      {"limit 90", with([](PassageOptions& o) { o.limitLatDeg = -90; }), Outcome::BadLimit},
      {"split 0 degrees", with([](PassageOptions& o) {
         o.split = {SplitKind::Meridians, 0, 0};
       }),
       Outcome::BadSplit},
      {"split 181 degrees", with([](PassageOptions& o) {
         o.split = {SplitKind::Meridians, 181, 0};
       }),
       Outcome::BadSplit},
      {"split -1 m", with([](PassageOptions& o) {
         o.split = {SplitKind::Distance, 0, -1};
       }),
       Outcome::BadSplitDistance},
      {"speed 0", with([](PassageOptions& o) { o.speedMps = 0; }), Outcome::BadSpeed},
      {"speed infinite", with([](PassageOptions& o) { o.speedMps = INFINITY; }), Outcome::BadSpeed},
      // Hours of 300 digits and no time of arrival were shown as "ok".
      {"speed 1e-300", with([](PassageOptions& o) { o.speedMps = 1e-300L; }), Outcome::BadSpeed},
      {"speed under the floor", with([](PassageOptions& o) { o.speedMps = MinimumSpeedMps * 0.999L; }),
       Outcome::BadSpeed},
      {"speed at the floor", with([](PassageOptions& o) { o.speedMps = MinimumSpeedMps; }), Outcome::Ok},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Every row goes through the check alone and through the planner. The two must agree, and
    // refused options must give a passage without any legs, not one full of failed ones.
    EXPECT_EQ(CheckPassageOptions(row.options), row.failure);
    const Passage passage = PlanPassage({{"", 0, 0}, {"", 1, 1}}, row.options);
    EXPECT_EQ(passage.failure, row.failure);
    EXPECT_EQ(passage.legs.empty(), row.failure != Outcome::Ok);
  }
  // A split into a leg a metre is refused for that course alone.
  PassageOptions fine;
  // Ten degrees of the equator are about 1113 km, so legs of a metre would number over a million.
  // The course is refused and stands in the result as one failed leg, while the short course after
  // it is split as usual.
  fine.split = {SplitKind::Distance, 0, 1};
  const Passage passage = PlanPassage({{"", 0, 0}, {"", 0, 10}, {"", 0, 10.0001}}, fine);
  ASSERT_EQ(passage.legs.size(), 13u);  // 11.13 m in 12 legs after the refused course
  EXPECT_EQ(passage.legs[0].failure, Outcome::TooManyLegs);
  EXPECT_EQ(passage.legs[1].failure, Outcome::Ok);
}

TEST(PassageTimes, DurationsAndArrivalsFromTheDeparture) {
  PassageOptions options;
  options.method = PassageMethod::Rhumb;
  options.speedMps = 12 * MetresPerSecond(SpeedUnit::Knots);
  options.departUtc = ParseUtcTime("2026-12-31T20:00:00Z");
  ASSERT_TRUE(options.departUtc);
  // Along the equator: a minute of longitude is a little more than a nautical mile.
  const Passage passage = PlanPassage({{"", 0, 0}, {"", 0, 1}, {"", 0, 2}}, options);
  ASSERT_EQ(passage.legs.size(), 2u);
  const long double legS = Rhumb({0, 0}, {0, 1}).s12 / *options.speedMps;
  EXPECT_TRUE(Near(*passage.legs[0].durationS, legS, 1e-9));
  // Arrivals are seconds from the departure and build up over the legs, whereas durations belong
  // to one leg. The second leg's arrival is therefore twice the time of one.
  EXPECT_TRUE(Near(*passage.legs[1].arrivalS, 2 * legS, 1e-9));
  EXPECT_TRUE(Near(*passage.totals.durationS, 2 * legS, 1e-9));
  // 2 * 111319.49 m at 12 kn: 36064.6 s (10 h 1 min 4.6 s), past midnight into the new year.
  EXPECT_EQ(FormatUtcTime(*options.departUtc, *passage.legs[1].arrivalS), "2027-01-01T06:01:05Z");
}

// A leg ending past the year 9999 had an empty eta with nothing saying why:
// it says so exactly where FormatUtcTime writes no time, to the second.
TEST(PassageTimes, AnArrivalPastTheYear9999IsSaid) {
  const long double degreeM = Rhumb({0, 0}, {0, 1}).s12;
  const struct {
    const char* name;
    const char* depart;
    long double secondsPerDegree;
    int legs, past;
  } rows[] = {
      {"a minute before the end, 20.3 s a leg", "9999-12-31T23:59:00Z", 20.3L, 4, 2},
      {"59.4 s rounds to the last second, 59.6 s past it", "9999-12-31T23:59:00Z", 29.8L, 2, 1},
      {"from 2026 at the least speed, 6860 years a degree", "2026-12-26T08:00:00Z", degreeM / MinimumSpeedMps, 3, 2},
      {"from 2026 at 12 kn", "2026-12-26T08:00:00Z", degreeM / (12 * MetresPerSecond(SpeedUnit::Knots)), 3, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    PassageOptions options;
    options.method = PassageMethod::Rhumb;
    // The speed is worked back from the time wanted for a degree, so leg i arrives (i + 1) times
    // that long after the departure. With 20.3 s the arrivals are 20.3, 40.6, 60.9 and 81.2 s.
    // Only 59 whole seconds remain in the year, so the last two are past its end.
    options.speedMps = degreeM / row.secondsPerDegree;
    options.departUtc = ParseUtcTime(row.depart);
    ASSERT_TRUE(options.departUtc);
    std::vector<Waypoint> waypoints;
    for (int i = 0; i <= row.legs; ++i) waypoints.push_back({"", 0, static_cast<long double>(i)});
    const Passage passage = PlanPassage(waypoints, options);
    ASSERT_EQ(passage.legs.size(), static_cast<std::size_t>(row.legs));
    int past = 0;
    for (const PassageLeg& leg : passage.legs) {
      ASSERT_TRUE(leg.arrivalS);
      const bool written = FormatUtcTime(*options.departUtc, *leg.arrivalS).has_value();
      // The check goes both ways: the note must be there when no time can be written, and must be
      // absent when one can. The limit is taken from FormatUtcTime itself and not written out
      // again here.
      EXPECT_EQ(leg.note == PassageNote::ArrivalPast9999, !written) << static_cast<double>(*leg.arrivalS);
      past += !written;
    }
    EXPECT_EQ(past, row.past);
    EXPECT_EQ(LegStatusText(passage.legs.back()),
              row.past > 0 ? PassageNoteText(PassageNote::ArrivalPast9999) : PassageNoteText(PassageNote::None));
  }
  // Without a departure no time of arrival is written, and none is missed.
  PassageOptions noDeparture;
  // Twenty degrees at the least speed take well over a hundred thousand years, so with a departure
  // this leg would have had the note.
  noDeparture.speedMps = MinimumSpeedMps;
  for (const PassageLeg& leg : PlanPassage({{"", 0, 0}, {"", 0, 20}}, noDeparture).legs)
    EXPECT_EQ(leg.note, PassageNote::None);
}

// C to D was given an arrival 17.7 h after the departure, as if the boat
// had started at C, after the failed courses from A and B.
TEST(PassageTimes, NoArrivalAfterAFailedLeg) {
  PassageOptions options;
  options.speedMps = 10 * MetresPerSecond(SpeedUnit::Knots);
  options.departUtc = ParseUtcTime("2026-12-26T08:00:00Z");
  // The latitude of C is beyond 90, so the course into it and the course out of it both fail. The
  // course from D to E is good again, but when it starts is unknown.
  const std::vector<Waypoint> points{{"A", 50, -5}, {"B", 51, -6}, {"C", 95, -20}, {"D", 40, -70}, {"E", 40.5, -73.8}};
  for (const bool streamed : {false, true}) {
    SCOPED_TRACE(streamed ? "planner" : "whole");
    std::vector<PassageLeg> legs;
    PassageTotals totals;
    if (streamed) {
      PassagePlanner planner(options);
      // The first waypoint yields no leg, since a course needs two. Five waypoints therefore give
      // four legs, as the whole plan does.
      for (const Waypoint& w : points) planner.Add(w, legs);
      totals = planner.Totals();
    } else {
      const Passage passage = PlanPassage(points, options);
      legs = passage.legs;
      totals = passage.totals;
    }
    ASSERT_EQ(legs.size(), 4u);
    ASSERT_TRUE(legs[0].arrivalS);
    EXPECT_EQ(*legs[0].arrivalS, *legs[0].durationS);
    EXPECT_EQ(legs[1].failure, Outcome::WaypointBeyond90);
    EXPECT_EQ(legs[2].failure, Outcome::WaypointBeyond90);
    // Once a leg has failed, the arrivals stay empty for the rest of the passage, including the
    // good leg at the end.
    for (std::size_t i = 1; i < 4; ++i) EXPECT_FALSE(legs[i].arrivalS) << i;
    // The leg's own time is known; the passage's is not.
    ASSERT_TRUE(legs[3].durationS);
    EXPECT_TRUE(Near(*legs[3].durationS, legs[3].distanceM / *options.speedMps, 1e-12));
    EXPECT_FALSE(totals.durationS);
    EXPECT_EQ(totals.failedLegs, 2u);
    // The total distance still counts the good legs, although the total time is withheld: a sum of
    // times with a gap in it would pass for the time of the whole passage.
    EXPECT_TRUE(Near(totals.distanceM, legs[0].distanceM + legs[3].distanceM, 1e-12));
  }
}

TEST(PassageTimes, UtcTextsReadAndWritten) {
  // A text with an offset is taken back to UTC by subtracting it: 09:30 at +01:30 is 08:00, and
  // 00:30 at -0100 is 01:30. A text without a zone is read as UTC. February 29 is accepted in 2028
  // and refused in 2026, which is no leap year.
  struct Row {
    const char* text;
    const char* utc;  // nullptr: refused
  };
  const Row rows[] = {
      {"2026-12-26T08:00:00Z", "2026-12-26T08:00:00Z"},
      {"2026-12-26T08:00Z", "2026-12-26T08:00:00Z"},
      {" 2026-12-26 08:00 ", "2026-12-26T08:00:00Z"},
      {"2026-12-26T09:30:00+01:30", "2026-12-26T08:00:00Z"},
      {"2026-12-26T00:30:00-0100", "2026-12-26T01:30:00Z"},
      {"2028-02-29T12:00:00Z", "2028-02-29T12:00:00Z"},
      {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00Z"},
      {"2026-02-29T12:00:00Z", nullptr},
      {"2026-12-26T24:00:00Z", nullptr},
      {"2026-12-26T08:00:60Z", nullptr},
      {"2026-12-26", nullptr},
      {"2026-12-26T08:00:00.5Z", nullptr},
      {"26-12-2026 08:00", nullptr},
      {"", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const auto time = ParseUtcTime(row.text);
    ASSERT_EQ(time.has_value(), row.utc != nullptr);
    if (time) {
      EXPECT_EQ(FormatUtcTime(*time), row.utc);
    }
  }
  const auto start = *ParseUtcTime("2026-12-26T08:00:00Z");
  // Half a second rounds up and carries into the minute: 59.5 s becomes 60 s and so 08:01:00.
  // Negative seconds go back in time, and 1e12 s, some 31,700 years, is past the last year that
  // can be written.
  EXPECT_EQ(FormatUtcTime(start, 59.5L), "2026-12-26T08:01:00Z");
  EXPECT_EQ(FormatUtcTime(start, -86400), "2026-12-25T08:00:00Z");
  EXPECT_FALSE(FormatUtcTime(start, 1e12L));
  EXPECT_FALSE(FormatUtcTime(start, INFINITY));
  EXPECT_FALSE(FormatUtcTime(start, NAN));
}

TEST(PassagePlanning, OneWaypointAtATimeGivesTheSameLegs) {
  std::mt19937_64 rng(3);
  const std::vector<Waypoint> waypoints = RandomWaypoints(rng, 100);
  PassageOptions options;
  options.split = {SplitKind::Meridians, 10, 0};
  options.limitLatDeg = 70;
  options.speedMps = 7;
  const Passage whole = PlanPassage(waypoints, options);
  PassagePlanner planner(options);
  std::vector<PassageLeg> legs;
  for (const Waypoint& w : waypoints) planner.Add(w, legs);
  ASSERT_EQ(legs.size(), whole.legs.size());
  for (std::size_t i = 0; i < legs.size(); ++i) {
    // The comparisons are exact, without tolerance. Both ways must do the same arithmetic in the
    // same order, sums included.
    EXPECT_EQ(legs[i].distanceM, whole.legs[i].distanceM);
    EXPECT_EQ(legs[i].toName, whole.legs[i].toName);
  }
  EXPECT_EQ(planner.Totals().distanceM, whole.totals.distanceM);
  EXPECT_EQ(*planner.Totals().durationS, *whole.totals.durationS);
  // The turning points: each leg's end is the next leg's start.
  const std::vector<Waypoint> points = PassagePoints(whole);
  ASSERT_EQ(points.size(), whole.legs.size() + 1);
  for (std::size_t i = 0; i < whole.legs.size(); ++i) {
    // The names at a failed leg are not compared. The number of points, one more than the legs, is
    // required with the failed ones counted.
    if (whole.legs[i].failure != Outcome::Ok) continue;
    EXPECT_EQ(points[i].name, whole.legs[i].fromName);
  }
}

// Whether two legs are the same to the bit (NaN coordinates alike).
bool SameLeg(const PassageLeg& a, const PassageLeg& b) {
  // NaN is unequal to itself, so a plain comparison would call two legs from the same NaN waypoint
  // different. The lambda is used for the computed figures as well as for the coordinates.
  const auto same = [](long double x, long double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  const auto sameSpot = [&](Spot p, Spot q) { return same(p.latDeg, q.latDeg) && same(p.lonDeg, q.lonDeg); };
  return a.course == b.course && a.part == b.part && a.fromName == b.fromName && a.toName == b.toName &&
         sameSpot(a.from, b.from) && sameSpot(a.to, b.to) && a.track == b.track && a.failure == b.failure &&
         a.note == b.note && same(a.distanceM, b.distanceM) && a.hasCourse == b.hasCourse &&
         same(a.initialCourseDeg, b.initialCourseDeg) && same(a.finalCourseDeg, b.finalCourseDeg) &&
         a.vertex.has_value() == b.vertex.has_value() && (!a.vertex || sameSpot(*a.vertex, *b.vertex)) &&
         a.durationS == b.durationS && a.arrivalS == b.arrivalS;
}

// The courses remembered from one plan to the next (the window's edits):
// after every edit of a random run (a waypoint moved, renamed, inserted,
// deleted, beyond a pole or no number; the options changed), the plan is
// the fresh plan, leg for leg and total for total, to the bit.
TEST(PassageCourses, ARememberedPlanIsTheFreshPlan) {
  std::mt19937_64 rng(26);
  std::uniform_real_distribution<double> lat(-60, 60), lon(-180, 180), unit(0, 1);
  std::vector<Waypoint> points;
  for (int i = 0; i < 40; ++i) points.push_back({i % 3 == 0 ? "P" + std::to_string(i) : "", lat(rng), lon(rng)});
  PassageOptions options;
  options.speedMps = 6;
  options.departUtc = ParseUtcTime("2026-12-26T08:00:00Z");
  // The remembered courses live outside the loop, so each plan meets what the earlier edits left
  // behind, including courses planned under other options.
  PassageCourses courses;
  for (int edit = 0; edit < 300; ++edit) {
    // The index is at most size - 2, because the draw stays below 1. That makes at + 1 a valid
    // index for the repeated waypoint below, at the price that the last waypoint is never edited
    // directly.
    const auto at = static_cast<std::size_t>(unit(rng) * static_cast<double>(points.size() - 1));
    const double kind = unit(rng);
    if (kind < 0.5) {
      points[at].latDeg = lat(rng);
    } else if (kind < 0.6) {
      points[at].name = "N" + std::to_string(edit);
    } else if (kind < 0.68) {
      points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), Waypoint{"", lat(rng), lon(rng)});
    } else if (kind < 0.76 && points.size() > 3) {
      points.erase(points.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (kind < 0.8) {
      // The bad latitude stays in the list until a later edit moves, overwrites or deletes the
      // point, so the plans in between also have to remember and repeat failed courses.
      points[at].latDeg = unit(rng) < 0.5 ? 95.0L : std::numeric_limits<long double>::quiet_NaN();
    } else if (kind < 0.84) {
      points[at] = points[at + 1];  // a repeated waypoint
    } else if (kind < 0.88) {
      // The limit is switched on and off. At 55 it lies below the highest latitudes drawn, which
      // go up to 60, so switching it also makes some waypoints fail and others recover.
      options.limitLatDeg = options.limitLatDeg ? std::nullopt : std::optional<long double>(55.0L);
    } else if (kind < 0.92) {
      options.split =
          options.split.kind == SplitKind::None ? PassageSplit{SplitKind::Meridians, 10, 0} : PassageSplit{};
    } else if (kind < 0.95) {
      options.method = options.method == PassageMethod::Sphere ? PassageMethod::Geodesic : PassageMethod::Sphere;
    } else {
      options.speedMps = 3 + 6 * unit(rng);  // the times alone
    }
    SCOPED_TRACE(edit);
    // The fresh plan is made without the memory and is the standard. The counter is read just
    // before the remembered plan, so the difference is what that plan had to work out anew.
    const Passage fresh = PlanPassage(points, options);
    const std::size_t planned = courses.Planned();
    const Passage remembered = PlanPassage(points, options, &courses);
    // A latitude moved, from the second plan on: its two courses alone.
    if (edit > 0 && kind < 0.5) {
      // A waypoint belongs to the course that ends at it and the one that starts at it, so moving
      // it may cost two courses at most, and one at the start of the passage. The first round is
      // left out because nothing is remembered yet.
      EXPECT_LE(courses.Planned() - planned, 2u);
    }
    ASSERT_EQ(remembered.legs.size(), fresh.legs.size());
    for (std::size_t i = 0; i < fresh.legs.size(); ++i) ASSERT_TRUE(SameLeg(remembered.legs[i], fresh.legs[i])) << i;
    EXPECT_EQ(remembered.totals.legs, fresh.totals.legs);
    EXPECT_EQ(remembered.totals.failedLegs, fresh.totals.failedLegs);
    EXPECT_EQ(remembered.totals.distanceM, fresh.totals.distanceM);
    EXPECT_EQ(remembered.totals.durationS, fresh.totals.durationS);
    EXPECT_EQ(remembered.totals.greatCircleM, fresh.totals.greatCircleM);
    EXPECT_EQ(remembered.totals.rhumbM, fresh.totals.rhumbM);
  }
}

TEST(PassageNames, WaypointsAndThePointsBetween) {
  EXPECT_EQ(PointName("Lizard", 3), "Lizard");
  EXPECT_EQ(PointName("Lizard", 3, 2), "Lizard.2");
  // An empty name becomes WP and the index, padded to three digits: 7 gives WP007. A longer index
  // is not cut, as 1234 shows, and the number of a point between follows after a dot unless it is
  // 0.
  EXPECT_EQ(PointName("", 7), "WP007");
  EXPECT_EQ(PointName("", 1234, 1), "WP1234.1");
  EXPECT_EQ(LegTrackName(LegTrack::Parallel), "parallel");
  EXPECT_EQ(PassageMethodOfWord("sphere"), PassageMethod::Sphere);
  EXPECT_FALSE(PassageMethodOfWord("vincenty"));
}

}  // namespace
}  // namespace brenvik
