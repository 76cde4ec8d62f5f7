// Starts the calculator and a bare window of the same widgets, alternately,
// each to its first painted window and out again, and prints the medians of
// wall time and peak memory and their ratios, with the machine's load before
// and after. Uses the display in the environment, or Qt's offscreen platform
// when there is none.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Run {
  double wallMs;
  long peakKb;
};

Run Start(const char* program) {
  const auto started = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", program, status);
    std::exit(1);
  }
  return {ms, usage.ru_maxrss};
}

// The load averages over 1, 5 and 15 minutes, as /proc/loadavg has them.
std::string LoadAverages() {
  std::ifstream file("/proc/loadavg");
  double one = 0, five = 0, fifteen = 0;
  file >> one >> five >> fifteen;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
  return file ? text : "unknown";
}

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string loadBefore = LoadAverages();
  std::vector<double> ourMs, bareMs;
  std::vector<long> ourKb, bareKb;
  Start(BRENVIK_PROBE);  // warm the file cache for both
  Start(BARE_PROBE);
  for (int i = 0; i < rounds; ++i) {
    const Run ours = Start(BRENVIK_PROBE);
    const Run bare = Start(BARE_PROBE);
    ourMs.push_back(ours.wallMs);
    ourKb.push_back(ours.peakKb);
    bareMs.push_back(bare.wallMs);
    bareKb.push_back(bare.peakKb);
  }
  const double ms = Median(ourMs), bms = Median(bareMs);
  const long kb = Median(ourKb), bkb = Median(bareKb);
  std::printf("start to first painted window, median of %d runs each (platform: %s)\n", rounds,
              std::getenv("QT_QPA_PLATFORM") != nullptr ? std::getenv("QT_QPA_PLATFORM") : "display");
  std::printf("%-14s %10s %12s\n", "", "wall ms", "peak KiB");
  std::printf("%-14s %10.1f %12ld\n", "Brenvik", ms, kb);
  std::printf("%-14s %10.1f %12ld\n", "bare window", bms, bkb);
  std::printf("%-14s %10.2f %12.2f\n", "ratio", ms / bms, static_cast<double>(kb) / static_cast<double>(bkb));
  std::printf("load average (1, 5, 15 min): %s before, %s after\n", loadBefore.c_str(), LoadAverages().c_str());
  return 0;
}
