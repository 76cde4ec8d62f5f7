// brenvik-cli against GeodSolve (GeographicLib's own tool) on the same
// random records, each in its own input form: whole processes, each reading
// its input file and writing its answers to a new file (GeodSolve with
// --input-file, its default precision and its plain direct problem, not -f),
// run in pairs one after the other, five pairs; the
// median of the pairs' ratios of wall time, and peak resident memory. Also
// the degrees-minutes-seconds form of the same records, and the peak memory
// of a small and a large input. Then a passage through RECORDS waypoints
// (brenvik-cli passage, one thread by its nature) against GeodSolve solving
// the same legs. Prints every command it times. Given another build of
// brenvik-cli (an earlier one), each row is also timed against it, in
// pairs in the same way, so that a change is measured side by side.
//
// Usage: bench_cli [RECORDS] [passage | rows | inverse | direct [EARLIER_BRENVIK_CLI]]
// (default 1000000; "passage": that part alone; "rows": the records alone;
// "inverse", "direct": the records of that problem alone)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Measure {
  double seconds = 0;
  double peakMiB = 0;
  int status = -1;
};

// Runs `args` with standard input from `in` and standard output to `out`,
// a new file: the one the run before left is removed first, untimed.
// Emptied by the timed program's own open instead, the 114 MB that the run
// before wrote cost the next run 20 to 30 ms (a tenth of a run on all
// cores), and ext4 writes a file emptied that way out at its close.
Measure Time(const std::vector<std::string>& args, const fs::path& in, const fs::path& out) {
  if (out != "/dev/null") fs::remove(out);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  Measure m;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  posix_spawn_file_actions_destroy(&actions);
  return m;
}

// Stops the benchmark when a program fails. brenvik-cli ends with 1 when a
// record failed: nearly antipodal pairs do not converge.
void Check(const Measure& m, const std::vector<std::string>& args) {
  if (m.status == 0 || m.status == 1) return;
  std::fprintf(stderr, "%s ended with %d\n", args[0].c_str(), m.status);
  std::exit(1);
}

struct Paired {
  Measure ours, theirs;  // the medians of each
  double ratio = 0;      // the median of the pairs' ratios
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs `ours` and `theirs` one after the other, `pairs` times (the machine
// is shared: a pair sees the same load), with no standard input, each
// writing its standard output to the file `out` (made anew each time).
Paired Pair(const std::vector<std::string>& ours, const std::vector<std::string>& theirs, const fs::path& out,
            int pairs = 5) {
  std::vector<double> ratios, ourSeconds, theirSeconds, ourMiB, theirMiB;
  for (int i = 0; i < pairs; ++i) {
    const Measure a = Time(ours, "/dev/null", out);
    Check(a, ours);
    const Measure b = Time(theirs, "/dev/null", out);
    Check(b, theirs);
    ratios.push_back(a.seconds / b.seconds);
    ourSeconds.push_back(a.seconds);
    theirSeconds.push_back(b.seconds);
    ourMiB.push_back(a.peakMiB);
    theirMiB.push_back(b.peakMiB);
  }
  Paired p;
  p.ratio = Median(ratios);
  p.ours = {Median(ourSeconds), Median(ourMiB), 0};
  p.theirs = {Median(theirSeconds), Median(theirMiB), 0};
  return p;
}

std::string Words(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) line += (line.empty() ? "" : " ") + a;
  return line;
}

std::string Dms(double degrees, char positive, char negative) {
  const double a = std::fabs(degrees);
  const int d = static_cast<int>(a);
  const int m = static_cast<int>((a - d) * 60);
  const double s = ((a - d) * 60 - m) * 60;
  char text[48];
  std::snprintf(text, sizeof text, "%d:%02d:%07.4f%c", d, m, s, degrees < 0 ? negative : positive);
  return text;
}

void Write(const fs::path& path, std::size_t records, bool direct, int form) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::mt19937_64 random(2026);
  std::uniform_real_distribution<double> lat(-80, 80), lon(-180, 180), azi(0, 360), s(1000, 15e6);
  for (std::size_t i = 0; i < records; ++i) {
    const double a = lat(random), b = lon(random), c = direct ? azi(random) : lat(random),
                 d = direct ? s(random) : lon(random);
    if (form == 0) std::fprintf(f, "%.9f,%.9f,%.9f,%.9f\n", a, b, c, d);  // brenvik-cli, decimal degrees
    if (form == 1) std::fprintf(f, "%.9f %.9f %.9f %.9f\n", a, b, c, d);  // GeodSolve
    if (form == 2) {
      if (direct)
        std::fprintf(f, "%s,%s,%.9f,%.9f\n", Dms(a, 'N', 'S').c_str(), Dms(b, 'E', 'W').c_str(), c, d);
      else
        std::fprintf(f, "%s,%s,%s,%s\n", Dms(a, 'N', 'S').c_str(), Dms(b, 'E', 'W').c_str(), Dms(c, 'N', 'S').c_str(),
                     Dms(d, 'E', 'W').c_str());
    }
  }
  std::fclose(f);
}

void Row(const std::string& what, const Paired& p, std::size_t records, const std::vector<std::string>& args) {
  std::printf("%-46s %7.3f s %6.2f us/record %6.1f MiB   %6.3f of GeodSolve's time (GeodSolve %.3f s)\n", what.c_str(),
              p.ours.seconds, p.ours.seconds / static_cast<double>(records) * 1e6, p.ours.peakMiB, p.ratio,
              p.theirs.seconds);
  std::printf("    %s\n", Words(args).c_str());
}

// Writes `waypoints` seeded random waypoints as brenvik-cli passage reads
// them, and the legs between consecutive ones as GeodSolve reads them.
void WritePassage(const fs::path& waypointsPath, const fs::path& legsPath, std::size_t waypoints) {
  std::FILE* points = std::fopen(waypointsPath.c_str(), "w");
  std::FILE* legs = std::fopen(legsPath.c_str(), "w");
  std::mt19937_64 random(2026);
  std::uniform_real_distribution<double> lat(-80, 80), lon(-180, 180);
  double previous[2] = {0, 0};
  for (std::size_t i = 0; i < waypoints; ++i) {
    const double p[2] = {lat(random), lon(random)};
    std::fprintf(points, "%.9f,%.9f\n", p[0], p[1]);
    if (i > 0) std::fprintf(legs, "%.9f %.9f %.9f %.9f\n", previous[0], previous[1], p[0], p[1]);
    previous[0] = p[0];
    previous[1] = p[1];
  }
  std::fclose(points);
  std::fclose(legs);
}

// The passage's legs: brenvik-cli plans them one waypoint at a time on one
// thread; GeodSolve solves the same legs, given as pairs, with its defaults
// as above (WGS84: its -e with the program's ellipsoid, whose flattening
// differs in the tenth digit, timed as fast or a little slower).
void Passage(const std::string& cli, const fs::path& dir, std::size_t waypoints) {
  WritePassage(dir / "waypoints.csv", dir / "legs.txt", waypoints);
  const std::vector<std::string> geod = {"GeodSolve", "-i", "--input-file", (dir / "legs.txt").string()};
  const std::vector<std::string> quiet = {cli, "passage", "--quiet", "--input", (dir / "waypoints.csv").string()};
  const std::vector<std::string> summed = {cli, "passage", "--input", (dir / "waypoints.csv").string()};
  std::printf("passage of %zu waypoints (GeodSolve: %s)\n", waypoints, Words(geod).c_str());
  Row("  brenvik-cli passage, legs (goal at most 0.5)", Pair(quiet, geod, dir / "out.txt"), waypoints - 1, quiet);
  Row("  the same with the summary's comparisons", Pair(summed, geod, dir / "out.txt"), waypoints - 1, summed);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  const std::size_t records = argc > 1 ? std::strtoull(argv[1], &end, 10) : 1000000;
  if (argc > 1 && (end == argv[1] || *end != '\0' || records < 2)) {
    std::fprintf(stderr,
                 "usage: bench_cli [RECORDS [rows|inverse|direct [EARLIER_CLI] | passage]]\n"
                 "  RECORDS: a whole number of 2 or more (default 1000000)\n");
    return 2;
  }
  const std::string cli = BRENVIK_CLI;
  const std::string cores = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
  const fs::path dir = fs::temp_directory_path() / ("brenvik-bench-cli-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string part = argc > 2 ? argv[2] : "";
  const bool rows = part == "rows" || part == "inverse" || part == "direct";
  const std::string earlier = rows && argc > 3 ? argv[3] : "";
  std::printf("%zu records; this machine has %s cores; medians of 5 pairs of whole runs\n", records, cores.c_str());
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) == 3) std::printf("load average before: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  std::printf("\n");
  if (part == "passage") {
    Passage(cli, dir, records);
    fs::remove_all(dir);
    return 0;
  }

  for (const bool direct : {false, true}) {
    const char* command = direct ? "direct" : "inverse";
    if ((part == "inverse" || part == "direct") && part != command) continue;
    Write(dir / "dd.csv", records, direct, 0);
    Write(dir / "geod.txt", records, direct, 1);
    Write(dir / "dms.csv", records, direct, 2);
    const std::vector<std::string> geod =
        direct ? std::vector<std::string>{"GeodSolve", "--input-file", (dir / "geod.txt").string()}
               : std::vector<std::string>{"GeodSolve", "-i", "--input-file", (dir / "geod.txt").string()};
    const auto ours = [&](const std::string& jobs, const fs::path& input) {
      return std::vector<std::string>{cli, command, "--quiet", "--jobs", jobs, "--input", input.string()};
    };
    // The earlier build's command, and its time against ours.
    const auto against = [&](const std::vector<std::string>& args) {
      if (earlier.empty()) return;
      std::vector<std::string> theirs = args;
      theirs[0] = earlier;
      const Paired p = Pair(args, theirs, dir / "out.txt");
      std::printf("    against the earlier build: %.3f of its time (%.3f s against %.3f s)\n", p.ratio, p.ours.seconds,
                  p.theirs.seconds);
    };
    std::printf("%s (GeodSolve: %s)\n", command, Words(geod).c_str());
    Row("  brenvik-cli --jobs 1 (goal at most 0.25)", Pair(ours("1", dir / "dd.csv"), geod, dir / "out.txt"), records,
        ours("1", dir / "dd.csv"));
    against(ours("1", dir / "dd.csv"));
    Row("  brenvik-cli --jobs " + cores + " (goal at most 0.03)",
        Pair(ours(cores, dir / "dd.csv"), geod, dir / "out.txt"), records, ours(cores, dir / "dd.csv"));
    against(ours(cores, dir / "dd.csv"));
    Row("  brenvik-cli --jobs 1, degrees-minutes-seconds", Pair(ours("1", dir / "dms.csv"), geod, dir / "out.txt"),
        records, ours("1", dir / "dms.csv"));
    against(ours("1", dir / "dms.csv"));
    std::printf("\n");
  }

  // Peak memory against the input's size: a hundredth of the records, then all.
  const std::size_t few = std::max<std::size_t>(records / 100, 1);
  Write(dir / "few.csv", few, false, 0);
  Write(dir / "dd.csv", records, false, 0);
  const auto all = [&](const fs::path& input) {
    return std::vector<std::string>{cli, "inverse", "--quiet", "--jobs", cores, "--input", input.string()};
  };
  const Measure small = Time(all(dir / "few.csv"), "/dev/null", dir / "out.txt");
  const Measure large = Time(all(dir / "dd.csv"), "/dev/null", dir / "out.txt");
  std::printf("peak memory, all cores: %zu records %.1f MiB, %zu records %.1f MiB (goal at most 32 MiB)\n", few,
              small.peakMiB, records, large.peakMiB);
  if (getloadavg(load, 3) == 3) std::printf("load average after: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  std::printf("\n");
  if (!rows) Passage(cli, dir, records);
  fs::remove_all(dir);
  return 0;
}
