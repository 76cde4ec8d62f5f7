// Passages: the legs of a million-waypoint passage planned one waypoint at a
// time on one thread (as brenvik-cli streams them), beside the bare exact
// geodesics of the same legs and beside GeodSolve solving the same legs
// from a file (goal: at most 0.5 of GeodSolve's time); and a 1000-waypoint
// passage planned whole, plain and split and limited (goal: well under 50 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "geodesy/constants.hpp"
#include "geodesy/exact.hpp"
#include "geodesy/passage.hpp"
#include "ratio_reporter.hpp"

namespace brenvik {
namespace {

// Times passage planning against two yardsticks that solve the same legs. One array of seeded
// waypoints, built on first use, feeds the streamed runs, the bare geodesic loop, the 1000-point
// passages and the text file given to GeodSolve, so the ratios compare equal work. Google
// Benchmark runs the registered functions, and the reporter keeps their times under their names.
// Afterwards main looks those times up, starts GeodSolve as a separate process if the plain legs
// were measured, and prints the table.
constexpr std::size_t Million = 1000000;

// Fills the static vector once and hands out a reference to it, so later calls cost nothing. The
// fixed seed gives the same points in each run, and the braces draw latitude before longitude.
const std::vector<Waypoint>& Waypoints(std::size_t count) {
  static std::vector<Waypoint> waypoints;
  if (waypoints.size() < count) {
    std::mt19937_64 random(2026);
    std::uniform_real_distribution<double> lat(-80, 80), lon(-180, 180);
    waypoints.clear();
    for (std::size_t i = 0; i < Million; ++i) waypoints.push_back({"", lat(random), lon(random)});
  }
  return waypoints;
}

// A new planner in each iteration starts the totals afresh. Emptying the legs before each waypoint
// keeps memory flat and reuses the vector's storage.
void Streamed(benchmark::State& state, const PassageOptions& options) {
  const std::vector<Waypoint>& waypoints = Waypoints(Million);
  std::vector<PassageLeg> legs;
  for (auto _ : state) {
    PassagePlanner planner(options);
    for (const Waypoint& w : waypoints) {
      legs.clear();
      planner.Add(w, legs);
    }
    // Using the total keeps the compiler from dropping the planning as dead work.
    benchmark::DoNotOptimize(planner.Totals().distanceM);
  }
  // A passage has one leg fewer than it has waypoints: 999,999 here, so three iterations count
  // 2,999,997 items.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (Million - 1)));
}

void BM_PassageLegs(benchmark::State& state) {
  PassageOptions options;
  options.compareTracks = false;
  Streamed(state, options);
}

void BM_PassageLegsWithComparisons(benchmark::State& state) { Streamed(state, PassageOptions{}); }

void BM_PassageLegsSphere(benchmark::State& state) {
  PassageOptions options;
  options.method = PassageMethod::Sphere;
  options.compareTracks = false;
  Streamed(state, options);
}

void BM_ExactGeodesicCalls(benchmark::State& state) {
  const std::vector<Waypoint>& w = Waypoints(Million);
  for (auto _ : state) {
    long double total = 0;
    for (std::size_t i = 0; i + 1 < Million; ++i)
      total += ExactGeodesic(w[i].latDeg, w[i].lonDeg, w[i + 1].latDeg, w[i + 1].lonDeg).distanceM;
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (Million - 1)));
}

// Copies the head of the big array, so the short passages follow the first 999 legs of the long
// one.
std::vector<Waypoint> Thousand() {
  const std::vector<Waypoint>& w = Waypoints(Million);
  return {w.begin(), w.begin() + 1000};
}

void BM_Passage1000(benchmark::State& state) {
  const std::vector<Waypoint> waypoints = Thousand();
  for (auto _ : state) benchmark::DoNotOptimize(PlanPassage(waypoints, PassageOptions{}).totals.distanceM);
}

void BM_Passage1000SplitAndLimited(benchmark::State& state) {
  const std::vector<Waypoint> waypoints = Thousand();
  PassageOptions options;
  options.split = {SplitKind::Meridians, 5, 0};
  // Waypoints are drawn as far as 80 degrees north and south, well past this limit.
  options.limitLatDeg = 60;
  options.speedMps = 6;
  std::size_t legs = 0;
  for (auto _ : state) {
    const Passage passage = PlanPassage(waypoints, options);
    // Overwritten, not summed: the counter shows the legs of one passage, however many iterations
    // run.
    legs = passage.legs.size();
    benchmark::DoNotOptimize(passage.totals.distanceM);
  }
  state.counters["legs"] = static_cast<double>(legs);
}

// A pass over a million waypoints is long, so the count is fixed at three; the short passages
// below leave it to the library. Keep milliseconds, as main sets these times beside GeodSolve's.
BENCHMARK(BM_PassageLegs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PassageLegsWithComparisons)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PassageLegsSphere)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExactGeodesicCalls)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Passage1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Passage1000SplitAndLimited)->Unit(benchmark::kMillisecond);

// Returns GeodSolve's time in milliseconds (the least of three runs) for the
// million legs of the passage, read from a file and written to /dev/null,
// on the program's ellipsoid; a negative time when it could not be run.
double GeodSolveMs() {
  namespace fs = std::filesystem;
  // The process id keeps two runs at once from writing to the same file.
  const fs::path file = fs::temp_directory_path() / ("brenvik-bench-passage-" + std::to_string(getpid()) + ".txt");
  const std::vector<Waypoint>& w = Waypoints(Million);
  std::FILE* out = std::fopen(file.c_str(), "w");
  if (out == nullptr) return -1;
  for (std::size_t i = 0; i + 1 < Million; ++i)
    std::fprintf(out, "%.9f %.9f %.9f %.9f\n", static_cast<double>(w[i].latDeg), static_cast<double>(w[i].lonDeg),
                 static_cast<double>(w[i + 1].latDeg), static_cast<double>(w[i + 1].lonDeg));
  // Closing flushes the buffered lines, which must be on file before GeodSolve opens it.
  std::fclose(out);
  char ellipsoid[64];
  // The flattening is (a - b) / a; 17 significant digits carry a double through text unchanged.
  std::snprintf(ellipsoid, sizeof ellipsoid, "-e %.3f %.17g", static_cast<double>(VincentyMajorAxisM),
                static_cast<double>((VincentyMajorAxisM - VincentyMinorAxisM) / VincentyMajorAxisM));
  const std::string command =
      std::string("GeodSolve -i ") + ellipsoid + " --input-file '" + file.string() + "' >/dev/null";
  double best = -1;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    // The time includes starting the shell and reading the file. A failure ends the runs but keeps
    // an earlier success; if the first one fails, the result stays -1.
    if (std::system(command.c_str()) != 0) break;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (best < 0 || ms < best) best = ms;
  }
  std::filesystem::remove(file);
  return best;
}

}  // namespace
}  // namespace brenvik

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Gives -1 for a benchmark that did not run, which the checks below take as absent.
  const auto time = [&](const char* name) {
    const auto found = reporter.timePerIteration.find(name);
    return found == reporter.timePerIteration.end() ? -1.0 : found->second;
  };
  // GeodSolve beside the million legs only when they were measured (a
  // smoke run filters them out).
  const double bare = time("BM_ExactGeodesicCalls"), geod = time("BM_PassageLegs") > 0 ? brenvik::GeodSolveMs() : -1;
  std::printf("\n%-34s %10s %12s %12s\n", "a million waypoints, one thread", "ms", "of bare", "of GeodSolve");
  for (const char* name : {"BM_PassageLegs", "BM_PassageLegsWithComparisons", "BM_PassageLegsSphere"}) {
    const double ms = time(name);
    if (ms < 0) continue;
    // Adding 3 skips the "BM_" prefix.
    std::printf("%-34s %10.1f %12.2f", name + 3, ms, ms / bare);
    if (geod > 0)
      std::printf(" %12.3f\n", ms / geod);
    else
      std::printf(" %12s\n", "-");
  }
  if (bare > 0) std::printf("%-34s %10.1f %12.2f\n", "ExactGeodesicCalls", bare, 1.0);
  if (geod > 0) std::printf("%-34s %10.1f (goal: the legs at most 0.5 of it)\n", "GeodSolve -i, same legs", geod);
  std::printf(
      "\n1000 waypoints: %.2f ms plain, %.2f ms split at every 5 degrees and limited to 60 (goal: well under 50)\n",
      time("BM_Passage1000"), time("BM_Passage1000SplitAndLimited"));
  return 0;
}
