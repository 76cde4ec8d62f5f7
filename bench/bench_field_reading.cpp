// The field reader against the bare pipeline it wraps, on the same random
// texts: ReadField strictly (as brenvik-cli reads a record) beside the code
// page, ParseAngleText and IsDoubtfulReading called one after the other, and
// ReadField for a distance beside ParseNumberText. Prints the ratios.
//
// Usage: bench_field_reading [benchmark options]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "angles/code_page.hpp"
#include "angles/field_reading.hpp"
#include "ratio_reporter.hpp"

namespace {

using namespace brenvik;

// Ten thousand latitudes in the form `form`: "decimal" (-33.512345), "dms"
// (33:30:44.44S), "utf8" (33°30´44.44´´S, the signs in UTF-8), or "distance"
// (1234.567).
std::vector<std::string> Texts(const std::string& form) {
  std::mt19937 random(1);
  std::uniform_real_distribution<double> degrees(-90.0, 90.0);
  std::vector<std::string> texts;
  for (int i = 0; i < 10000; ++i) {
    const double x = degrees(random);
    const double a = x < 0 ? -x : x;
    const int d = static_cast<int>(a), m = static_cast<int>((a - d) * 60);
    const double s = ((a - d) * 60 - m) * 60;
    char text[64];
    if (form == "decimal")
      std::snprintf(text, sizeof text, "%.6f", x);
    else if (form == "dms")
      std::snprintf(text, sizeof text, "%d:%02d:%05.2f%c", d, m, s, x < 0 ? 'S' : 'N');
    else if (form == "utf8")
      std::snprintf(text, sizeof text, "%d\u00B0%02d\u00B4%05.2f\u00B4\u00B4%c", d, m, s, x < 0 ? 'S' : 'N');
    else
      std::snprintf(text, sizeof text, "%.3f", a * 100);
    texts.emplace_back(text);
  }
  return texts;
}

void BM_ReadField(benchmark::State& state, const std::string& form) {
  const std::vector<std::string> texts = Texts(form);
  const FieldKind kind = form == "distance" ? FieldKind::Distance : FieldKind::Latitude;
  std::size_t i = 0;
  for (auto _ : state) {
    const FieldRead read = ReadField(texts[i], kind, '.', NumberReading::Strict);
    benchmark::DoNotOptimize(read.value);
    i = (i + 1) % texts.size();
  }
}

// The steps as brenvik-cli's record reader ran them before the reader.
void BM_Pipeline(benchmark::State& state, const std::string& form) {
  const std::vector<std::string> texts = Texts(form);
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& text = texts[i];
    if (form == "distance") {
      auto value = ParseNumberText(text, '.', NumberReading::Strict);
      if (value && !(*value >= ShortestStrictDistance)) value.reset();
      benchmark::DoNotOptimize(value);
    } else {
      std::optional<std::string> converted;
      if (!IsAscii(text)) converted = Utf8ToCp1252(text);
      const AngleParse parsed = ParseAngleText(converted ? std::string_view(*converted) : std::string_view(text));
      bool doubtful = parsed.ok && IsDoubtfulReading(parsed, Axis::Latitude);
      benchmark::DoNotOptimize(parsed.degrees);
      benchmark::DoNotOptimize(doubtful);
    }
    i = (i + 1) % texts.size();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* forms[] = {"decimal", "dms", "utf8", "distance"};
  for (const char* form : forms) {
    benchmark::RegisterBenchmark((std::string("BM_ReadField_") + form).c_str(), BM_ReadField, std::string(form));
    benchmark::RegisterBenchmark((std::string("BM_Pipeline_") + form).c_str(), BM_Pipeline, std::string(form));
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\n%-10s %12s %12s %7s\n", "texts", "reader ns", "pipeline ns", "ratio");
  for (const char* form : forms) {
    const auto a = reporter.timePerIteration.find(std::string("BM_ReadField_") + form);
    const auto b = reporter.timePerIteration.find(std::string("BM_Pipeline_") + form);
    if (a == reporter.timePerIteration.end() || b == reporter.timePerIteration.end()) continue;
    std::printf("%-10s %12.1f %12.1f %7.2f\n", form, a->second, b->second, a->second / b->second);
  }
  return 0;
}
