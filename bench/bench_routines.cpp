// Times each geodesic routine per call and, in the same run, GeographicLib's
// Geodesic and Rhumb calls on the same lines, then prints our time over
// GeographicLib's for each pair. Lines are seeded random draws, none nearly
// antipodal (where Vincenty's inverse iteration fails).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "angles/radians.hpp"
#include "geodesy/constants.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/geographiclib_reference.hpp"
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

const std::vector<Line>& Lines() {
  static const std::vector<Line> lines = [] {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> lat(-80.0, 80.0), lon(-180.0, 180.0);
    std::vector<Line> out;
    while (out.size() < 1024) {
      Line l{lat(random), lon(random), lat(random), lon(random), 0, 0, 0, 0};
      double azi2;
      ReferenceEllipsoid().Inverse(l.lat1, l.lon1, l.lat2, l.lon2, l.s12, l.azi1, azi2);
      if (l.s12 > 19.0e6) continue;  // near the antipode
      ReferenceSphere().Inverse(l.lat1, l.lon1, l.lat2, l.lon2, l.rhumbS12, l.rhumbAzi);
      out.push_back(l);
    }
    return out;
  }();
  return lines;
}

template <typename Call>
void PerLine(benchmark::State& state, Call call) {
  const auto& lines = Lines();
  std::size_t i = 0;
  for (auto _ : state) {
    call(lines[i]);
    i = (i + 1) % lines.size();
  }
}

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

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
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
    if (a == reporter.timePerIteration.end() || b == reporter.timePerIteration.end()) continue;
    std::printf("%-22s %-22s %10.1f %10.1f %7.2f\n", ours + 3, reference + 3, a->second, b->second,
                a->second / b->second);
  }
  return 0;
}
