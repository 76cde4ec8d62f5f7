// brenvik-cli against GeodSolve (GeographicLib's own tool) on the same
// random records, each in its own input form, output to files, side by side
// in one run: wall time and peak resident memory, and their ratios. Also the
// degrees-minutes-seconds form of the same records, and the peak memory of a
// small and a large input.
//
// Usage: bench_cli [RECORDS] (default 1000000)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Runs `args` with standard input from `in` and standard output to `out`.
Measure Time(const std::vector<std::string>& args, const fs::path& in, const fs::path& out) {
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

// The best of three runs (the machine is shared).
Measure Best(const std::vector<std::string>& args, const fs::path& in, const fs::path& out) {
  Measure best;
  for (int i = 0; i < 3; ++i) {
    const Measure m = Time(args, in, out);
    // brenvik-cli ends with 1 when a record failed: nearly antipodal pairs do not converge.
    if (m.status != 0 && m.status != 1) {
      std::fprintf(stderr, "%s ended with %d\n", args[0].c_str(), m.status);
      std::exit(1);
    }
    if (i == 0 || m.seconds < best.seconds) best = m;
  }
  return best;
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

void Row(const char* what, const Measure& m, const Measure& geod, std::size_t records) {
  std::printf("%-44s %8.3f s %7.2f us/record %7.1f MiB   %6.3f of GeodSolve's time\n", what, m.seconds,
              m.seconds / static_cast<double>(records) * 1e6, m.peakMiB, m.seconds / geod.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t records = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
  const std::string cli = BRENVIK_CLI;
  const std::string cores = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
  const fs::path dir = fs::temp_directory_path() / ("brenvik-bench-cli-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path out = dir / "out";
  const std::string ellipsoid = "6378137", flattening = "0.0033528107031880554";
  std::printf("%zu records; this machine has %s cores\n\n", records, cores.c_str());

  for (const bool direct : {false, true}) {
    const char* command = direct ? "direct" : "inverse";
    Write(dir / "dd.csv", records, direct, 0);
    Write(dir / "geod.txt", records, direct, 1);
    Write(dir / "dms.csv", records, direct, 2);
    const Measure geod =
        Best({"GeodSolve", direct ? "-f" : "-i", "-e", ellipsoid, flattening, "-p", "6"}, dir / "geod.txt", out);
    // Standard output to a file, as GeodSolve's; and, apart, --output, which
    // also syncs the file to the disk before it takes its name.
    const Measure one =
        Best({cli, command, "--quiet", "--jobs", "1", "--input", (dir / "dd.csv").string()}, dir / "dd.csv", out);
    const Measure all =
        Best({cli, command, "--quiet", "--jobs", cores, "--input", (dir / "dd.csv").string()}, dir / "dd.csv", out);
    const Measure whole = Best({cli, command, "--quiet", "--jobs", cores, "--input", (dir / "dd.csv").string(),
                                "--output", (dir / "whole.csv").string()},
                               dir / "dd.csv", out);
    const Measure dms =
        Best({cli, command, "--quiet", "--jobs", "1", "--input", (dir / "dms.csv").string()}, dir / "dms.csv", out);
    std::printf("%s\n", command);
    Row("  GeodSolve", geod, geod, records);
    Row("  brenvik-cli --jobs 1 (goal 0.25)", one, geod, records);
    Row(("  brenvik-cli --jobs " + cores + " (goal 0.03)").c_str(), all, geod, records);
    Row(("  brenvik-cli --jobs " + cores + " --output (synced)").c_str(), whole, geod, records);
    Row("  brenvik-cli --jobs 1, degrees-minutes-seconds", dms, geod, records);
    std::printf("  the parser's share: degrees-minutes-seconds cost %.2f us/record more than decimal degrees\n\n",
                (dms.seconds - one.seconds) / static_cast<double>(records) * 1e6);
  }

  // Peak memory against the input's size: a hundredth of the records, then all.
  const std::size_t few = std::max<std::size_t>(records / 100, 1);
  Write(dir / "few.csv", few, false, 0);
  Write(dir / "dd.csv", records, false, 0);
  const std::vector<std::string> all = {cli, "inverse", "--quiet", "--jobs", cores};
  const Measure small = Best(all, dir / "few.csv", out);
  const Measure large = Best(all, dir / "dd.csv", out);
  std::printf(
      "peak memory, all cores: %zu records %.1f MiB, %zu records %.1f MiB (difference %.1f MiB; goal <= 32 MiB "
      "in all)\n",
      few, small.peakMiB, records, large.peakMiB, large.peakMiB - small.peakMiB);
  fs::remove_all(dir);
  return 0;
}
