// Times each geodesic routine per call and, in the same run, GeographicLib's
// Geodesic and Rhumb calls on the same lines, then prints our time over
// GeographicLib's for each pair. Lines are seeded random draws, none nearly
// antipodal (where Vincenty's inverse iteration fails).
//
// Then the closest approach of converging pairs of ships and airliners, by
// each method, beside the sampling it replaced (a thousand samples over 72 h
// and golden sections about the least), and prints pairs a second of each
// and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "angles/radians.hpp"
#include "geodesy/constants.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/exact.hpp"
#include "geodesy/geographiclib_reference.hpp"
#include "geodesy/mercator.hpp"
#include "geodesy/navigation.hpp"
#include "geodesy/navigation_detail.hpp"  // the sampling's helpers, as it had them
#include "geodesy/rhumb.hpp"
#include "geodesy/sphere.hpp"
#include "geodesy/vincenty.hpp"
#include "ratio_reporter.hpp"

namespace {

using namespace brenvik;

struct Line {
  double lat1, lon1, lat2, lon2;  // degrees
  double azi1, s12;               // GeographicLib's azimuth (degrees) and distance (metres) for the direct problem
  double rhumbAzi, rhumbS12;      // the same for the rhumb line
};

// Drawn once, on the first call, and shared by every benchmark here, so a routine and its
// reference are timed on the same 1024 lines. The fixed seed gives the same lines again in the
// next run of the same build.
const std::vector<Line>& Lines() {
  static const std::vector<Line> lines = [] {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> lat(-80.0, 80.0), lon(-180.0, 180.0);
    std::vector<Line> out;
    // Counts the lines kept, not the draws: one turned down below is drawn anew, so the list ends
    // at exactly 1024.
    while (out.size() < 1024) {
      Line l{lat(random), lon(random), lat(random), lon(random), 0, 0, 0, 0};
      double azi2;
      // The distance and first azimuth are stored as the input of the direct benchmarks, which
      // then run towards the line's second point. The azimuth at the far end is needed only for
      // the call.
      ReferenceEllipsoid().Inverse(l.lat1, l.lon1, l.lat2, l.lon2, l.s12, l.azi1, azi2);
      // Half a meridian is about 20,004 km, so this drops lines whose ends lie within roughly 1000
      // km of being opposite each other.
      if (l.s12 > 19.0e6) continue;  // near the antipode
      ReferenceSphere().Inverse(l.lat1, l.lon1, l.lat2, l.lon2, l.rhumbS12, l.rhumbAzi);
      out.push_back(l);
    }
    return out;
  }();
  return lines;
}

// Times one call an iteration, going round the list: after index 1023 comes 0. The lines are
// fetched before the timed loop, so drawing them costs no benchmark anything, and the indexing
// weighs equally on a routine and its reference.
template <typename Call>
void PerLine(benchmark::State& state, Call call) {
  const auto& lines = Lines();
  std::size_t i = 0;
  for (auto _ : state) {
    call(lines[i]);
    i = (i + 1) % lines.size();
  }
}

// The conversion to radians is inside the timed call: the lines are kept in degrees, as
// GeographicLib takes them, so our side bears that cost.
void BM_VincentyInverse(benchmark::State& state) {
  PerLine(state, [](const Line& l) {
    benchmark::DoNotOptimize(
        VincentyInverse(ToRadians(l.lat1), ToRadians(l.lon1), ToRadians(l.lat2), ToRadians(l.lon2)));
  });
}
void BM_GeodesicInverse(benchmark::State& state) {
  PerLine(state, [](const Line& l) {
    double s12, azi1, azi2;
    benchmark::DoNotOptimize(ReferenceEllipsoid().Inverse(l.lat1, l.lon1, l.lat2, l.lon2, s12, azi1, azi2));
    benchmark::DoNotOptimize(s12);
  });
}
void BM_VincentyDirect(benchmark::State& state) {
  PerLine(state, [](const Line& l) {
    benchmark::DoNotOptimize(VincentyDirect(ToRadians(l.lat1), ToRadians(l.lon1), ToRadians(l.azi1), l.s12));
  });
}
void BM_GeodesicDirect(benchmark::State& state) {
  PerLine(state, [](const Line& l) {
    double lat2, lon2, azi2;
    benchmark::DoNotOptimize(ReferenceEllipsoid().Direct(l.lat1, l.lon1, l.azi1, l.s12, lat2, lon2, azi2));
    benchmark::DoNotOptimize(lat2);
  });
}
// Set against BM_RhumbInverse, which works out the azimuth as well as the distance.
void BM_RhumbDistance(benchmark::State& state) {
  PerLine(state,
          [](const Line& l) { benchmark::DoNotOptimize(RhumbDistance(Unit::Metres, l.lat1, l.lon1, l.lat2, l.lon2)); });
}
void BM_RhumbInverse(benchmark::State& state) {
  PerLine(state, [](const Line& l) {
    double s12, azi12;
    ReferenceSphere().Inverse(l.lat1, l.lon1, l.lat2, l.lon2, s12, azi12);
    benchmark::DoNotOptimize(s12);
    benchmark::DoNotOptimize(azi12);
  });
}
void BM_RhumbDestination(benchmark::State& state) {
  PerLine(state, [](const Line& l) {
    benchmark::DoNotOptimize(RhumbDestination(ToRadians(l.lat1), ToRadians(l.lon1), ToRadians(l.rhumbAzi), l.rhumbS12));
  });
}
void BM_RhumbDirect(benchmark::State& state) {
  PerLine(state, [](const Line& l) {
    double lat2, lon2;
    ReferenceSphere().Direct(l.lat1, l.lon1, l.rhumbAzi, l.rhumbS12, lat2, lon2);
    benchmark::DoNotOptimize(lat2);
    benchmark::DoNotOptimize(lon2);
  });
}
// This and the ellipsoid's distance have no partner in the table of pairs, so they appear only in
// the console report.
void BM_SphereDistance(benchmark::State& state) {
  PerLine(state, [](const Line& l) {
    benchmark::DoNotOptimize(SphereDistance(Unit::Kilometres, l.lat1, l.lon1, l.lat2, l.lon2));
  });
}
void BM_EllipsoidDistance(benchmark::State& state) {
  PerLine(state, [](const Line& l) {
    benchmark::DoNotOptimize(EllipsoidDistance(Unit::Kilometres, l.lat1, l.lon1, l.lat2, l.lon2));
  });
}

// The closest approach as it was found before every minimum was bracketed:
// the distance at a thousand even times and golden sections about the least.
Approach SampledApproach(Earth earth, Track track, const Mover& first, const Mover& second) {
  using namespace nav;
  Approach r;
  const long double horizonS = 72.0L * 3600.0L;
  // Puts a mover's place after t seconds in out. False means that a rhumb line has come to a pole,
  // beyond which it has no course to follow; a great circle runs on across it.
  const auto where = [&](const Mover& m, long double t, Spot& out) {
    const long double s = m.speedMps * t;
    // At time zero, or for a mover at rest, the place is the starting point and no track needs
    // solving.
    if (s == 0.0L) {
      out = Normal(m.position.latDeg, m.position.lonDeg);
      return true;
    }
    if (earth == Earth::Ellipsoid) {
      const ExactEnd e = track == Track::Rhumb ? ExactRhumbEnd(m.position.latDeg, m.position.lonDeg, m.courseDeg, s)
                                               : ExactGeodesicEnd(m.position.latDeg, m.position.lonDeg, m.courseDeg, s);
      out = Normal(e.latDeg, e.lonDeg);
      return std::fabs(e.latDeg) < 90.0L || track == Track::GreatCircle;
    }
    if (track == Track::GreatCircle) {
      out = SphereEnd(m.position, ToRadians(m.courseDeg), s / R);
      return true;
    }
    // A rhumb line's latitude changes evenly with the distance run, by the cosine of its course,
    // with s / R the run as an angle in radians.
    const long double theta = ToRadians(m.courseDeg), phi1 = ToRadians(m.position.latDeg);
    const long double phi = phi1 + s / R * std::cos(theta);
    if (std::fabs(phi) >= Pi / 2.0L) return false;
    const long double dpsi = IsometricLatitude(earth, phi) - IsometricLatitude(earth, phi1);
    // q turns the eastward run into a change of longitude. Due east or west both differences
    // vanish and the quotient would be 0 / 0, so its limit, the cosine of the latitude, stands in:
    // at 60 degrees q is 0.5 and the longitude changes by twice the arc run.
    const long double q = std::fabs(dpsi) > 1e-12L ? (phi - phi1) / dpsi : std::cos(phi1);
    out = Normal(ToDegrees(phi), m.position.lonDeg + ToDegrees(s / R * std::sin(theta) / q));
    return true;
  };
  // Metres on either earth, so the search below need not know which it is working on.
  const auto distanceAt = [&](long double t) {
    Spot p, q;
    where(first, t, p);
    where(second, t, q);
    if (earth == Earth::Ellipsoid) return ExactGeodesic(p.latDeg, p.lonDeg, q.latDeg, q.lonDeg).distanceM;
    return Angle(p, q) * R;
  };
  // 259,200 s in 1000 steps puts a sample every 259.2 s, and time zero is taken first, so a pair
  // that only draws apart keeps its start as the least.
  constexpr int Samples = 1000;
  long double bestT = 0.0L, best = distanceAt(0.0L);
  for (int i = 1; i <= Samples; ++i) {
    const long double t = horizonS * i / Samples;
    const long double d = distanceAt(t);
    if (d < best) {
      best = d;
      bestT = t;
    }
  }
  // The least lies within a step on either side of the best sample, a bracket of at most 518.4 s.
  // The clamps keep it inside the horizon: a best time of 0 gives 0 to 259.2 s.
  long double lo = std::max(0.0L, bestT - horizonS / Samples), hi = std::min(horizonS, bestT + horizonS / Samples);
  const long double golden = (std::sqrt(5.0L) - 1.0L) / 2.0L;
  // Each round keeps about 0.618 of the bracket, so 518.4 s comes down to a millisecond in 28
  // rounds of two distances each. This relies on the bracket holding a single minimum.
  while (hi - lo > 1e-3L) {
    const long double t1 = hi - golden * (hi - lo), t2 = lo + golden * (hi - lo);
    if (distanceAt(t1) < distanceAt(t2))
      hi = t2;
    else
      lo = t1;
  }
  r.timeS = (lo + hi) / 2.0L;
  r.distanceM = distanceAt(r.timeS);
  where(first, r.timeS, r.first);
  where(second, r.timeS, r.second);
  return r;
}

// The name ends the names of both benchmarks of a method; main builds them from it when
// registering and again when looking up the times, so the two must stay alike.
struct ApproachMethod {
  const char* name;
  Earth earth;
  Track track;
};
constexpr ApproachMethod ApproachMethods[] = {{"sphere", Earth::Sphere, Track::GreatCircle},
                                              {"exact", Earth::Ellipsoid, Track::GreatCircle},
                                              {"exact_rhumb", Earth::Ellipsoid, Track::Rhumb}};

// Pairs that converge: the second mover run back from within 3 nm of where
// the first is at a random time of the 72 h; ships (5 to 30 knots) and
// airliners (350 to 560 knots) in turn; rhumb lines kept off the poles.
const std::vector<std::pair<Mover, Mover>>& ConvergingPairs(Track track) {
  // Makes 256 pairs for one kind of track. Each kind starts its own generator from the same seed,
  // so neither set depends on the other.
  static const auto make = [](Track t) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto uniform = [&](long double lo, long double hi) { return lo + (hi - lo) * unit(random); };
    constexpr long double Knot = 1852.0L / 3600.0L;
    std::vector<std::pair<Mover, Mover>> pairs;
    for (int i = 0; i < 256; ++i) {
      const bool airliners = i % 2 == 1;
      const long double v1 = airliners ? uniform(350, 560) : uniform(5, 30);
      const long double v2 = airliners ? uniform(350, 560) : uniform(5, 30);
      // Over 72 h a rhumb line may change its latitude by at most 3600 nm, or 60 degrees, which
      // bounds the cosine of its course. At 500 knots the run is 36,000 nm, the bound 0.1 and the
      // course within 5.7 degrees of due east or west; at 30 knots any course will do. The arc
      // cosine gives only easterly courses, so half are mirrored to the west.
      const auto course = [&](long double knots) {
        if (t == Track::GreatCircle) return uniform(0, 360);
        const long double most = std::min(1.0L, 3600.0L / (knots * 72.0L));
        const long double c = ToDegrees(std::acos(uniform(-most, most)));
        return unit(random) < 0.5 ? c : 360.0L - c;
      };
      // Starting within 25 degrees of the equator and moving at most 60 keeps the first mover's
      // rhumb line within 85 degrees.
      const long double reach = t == Track::Rhumb ? 25 : 80;
      const Mover a{{uniform(-reach, reach), uniform(-180, 180)}, course(v1), v1 * Knot};
      // From 180 s to 255,600 s, so the meeting falls inside the 259,200 s that the sampling
      // searches.
      const long double meetS = uniform(0.05L, 71.0L) * 3600.0L;
      const ExactEnd near = ExactGeodesicEnd(a.position.latDeg, a.position.lonDeg, a.courseDeg, a.speedMps * meetS);
      const ExactEnd miss = ExactGeodesicEnd(near.latDeg, near.lonDeg, uniform(0, 360), uniform(0, 3) * 1852);
      // The negative distance runs the second mover backwards along its course, from the near miss
      // to where it must set out.
      const long double course2 = course(v2), run2 = -v2 * Knot * meetS;
      const ExactEnd start = t == Track::Rhumb ? ExactRhumbEnd(miss.latDeg, miss.lonDeg, course2, run2)
                                               : ExactGeodesicEnd(miss.latDeg, miss.lonDeg, course2, run2);
      // A great circle's course changes on the way, so the mover sets out on the azimuth at the
      // end of the run back, not on course2. The remainder brings the longitude into -180 to 180:
      // 190 becomes -170.
      pairs.push_back({a, {{start.latDeg, std::remainder(start.lonDeg, 360.0L)}, start.finalAzimuthDeg, v2 * Knot}});
    }
    return pairs;
  };
  // Both sets are made on the first call, whichever is asked for.
  static const auto greatCircles = make(Track::GreatCircle), rhumbLines = make(Track::Rhumb);
  return track == Track::Rhumb ? rhumbLines : greatCircles;
}

// One pair an iteration: "BM_ApproachSampled_exact", "BM_ApproachBracketed_exact", ...
template <bool Sampled>
void BM_Approach(benchmark::State& state, const ApproachMethod& m) {
  // Fetched before the loop, so making the pairs is not timed. Both methods go through them in the
  // same order, ships and airliners alternating, and the time is a mean over the two.
  const auto& pairs = ConvergingPairs(m.track);
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [a, b] = pairs[i];
    benchmark::DoNotOptimize(Sampled ? SampledApproach(m.earth, m.track, a, b)
                                     : ClosestApproach(m.earth, m.track, a, b));
    i = (i + 1) % pairs.size();
  }
}

// These keep the library's default unit, nanoseconds, which the first table's headings state.
BENCHMARK(BM_VincentyInverse);
BENCHMARK(BM_GeodesicInverse);
BENCHMARK(BM_VincentyDirect);
BENCHMARK(BM_GeodesicDirect);
BENCHMARK(BM_RhumbDistance);
BENCHMARK(BM_RhumbInverse);
BENCHMARK(BM_RhumbDestination);
BENCHMARK(BM_RhumbDirect);
BENCHMARK(BM_SphereDistance);
BENCHMARK(BM_EllipsoidDistance);

}  // namespace

// The approach benchmarks are registered here, before the run, from the table of methods. The
// reporter gathers the times during the run, and both tables are printed from it afterwards.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (const ApproachMethod& m : ApproachMethods) {
    benchmark::RegisterBenchmark((std::string("BM_ApproachSampled_") + m.name).c_str(), BM_Approach<true>, m)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_ApproachBracketed_") + m.name).c_str(), BM_Approach<false>, m)
        ->Unit(benchmark::kMillisecond);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const std::pair<const char*, const char*> pairs[] = {
      {"BM_VincentyInverse", "BM_GeodesicInverse"},
      {"BM_VincentyDirect", "BM_GeodesicDirect"},
      {"BM_RhumbDistance", "BM_RhumbInverse"},
      {"BM_RhumbDestination", "BM_RhumbDirect"},
  };
  std::printf("\n%-22s %-22s %10s %10s %7s\n", "ours", "GeographicLib", "ours ns", "ref ns", "ratio");
  for (const auto& [ours, reference] : pairs) {
    const auto a = reporter.timePerIteration.find(ours), b = reporter.timePerIteration.find(reference);
    // A filter on the command line can leave a benchmark out; its row is then skipped.
    if (a == reporter.timePerIteration.end() || b == reporter.timePerIteration.end()) continue;
    // The 3 steps over "BM_". A ratio below 1 means that ours is the faster.
    std::printf("%-22s %-22s %10.1f %10.1f %7.2f\n", ours + 3, reference + 3, a->second, b->second,
                a->second / b->second);
  }
  // Pairs a second on one core, by each method: the sampling against the bracketing.
  std::printf("\n%-12s %16s %16s %7s\n", "closest", "sampled pairs/s", "bracketed /s", "ratio");
  for (const ApproachMethod& m : ApproachMethods) {
    const auto a = reporter.timePerIteration.find(std::string("BM_ApproachSampled_") + m.name);
    const auto b = reporter.timePerIteration.find(std::string("BM_ApproachBracketed_") + m.name);
    if (a == reporter.timePerIteration.end() || b == reporter.timePerIteration.end()) continue;
    // These times are in milliseconds, so 2 ms a pair prints as 500 pairs a second. Here a ratio
    // above 1 means that the bracketing is the faster.
    std::printf("%-12s %16.0f %16.0f %7.2f\n", m.name, 1e3 / a->second, 1e3 / b->second, a->second / b->second);
  }
  return 0;
}
