// The passage tab: a waypoint of a 1000-waypoint passage edited, the
// passage planned again, its legs and totals written, the tab painted and
// the chart's passage layer drawn again and painted, each at 1280x800, as
// the window joins them (goal: at most 50 ms); beside the core planning
// the same passage alone; prints the time, its ratio to the goal and to
// the core's.
// Runs on Qt's offscreen platform unless a display is set.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/chart_tab.hpp"
#include "app/identity.hpp"
#include "app/passage_tab.hpp"
#include "app/shell.hpp"
#include "geodesy/passage.hpp"
#include "geodesy/units.hpp"
#include "ratio_reporter.hpp"
#include "silent_shell.hpp"

namespace {

SilentShell shell;
constexpr int Waypoints = 1000;

// A zigzag across the oceans: every leg a great circle of a few hundred miles.
std::vector<brenvik::Waypoint> Passage() {
  std::vector<brenvik::Waypoint> points;
  for (int i = 0; i < Waypoints; ++i)
    points.push_back({"", static_cast<long double>((i * 37 % 120) - 60) * 0.5L, -170.0L + 0.34L * i});
  return points;
}

QString PassageText() {
  QString text;
  for (const brenvik::Waypoint& w : Passage())
    text += QStringLiteral("\t%1\t%2\n")
                .arg(static_cast<double>(w.latDeg), 0, 'f', 6)
                .arg(static_cast<double>(w.lonDeg), 0, 'f', 6);
  return text;
}

void EditAndRedraw(benchmark::State& state, bool redraw) {
  // The passage's options as a first start has them (geodesics): the tab
  // would otherwise take the method of whatever run kept its settings last.
  QSettings().remove(QStringLiteral("passage"));
  brenvik::PassageTab tab(shell);
  tab.resize(1280, 800);
  tab.Show(brenvik::Unit::NauticalMiles, '.');
  tab.SetWaypointsText(PassageText());
  tab.show();
  // The chart beside it, told of every plan as the window tells it.
  brenvik::ChartTab chart(shell);
  chart.resize(1280, 800);
  brenvik::ChartTexts texts;
  texts.unit = brenvik::Unit::NauticalMiles;
  brenvik::PassageLineCache lines;
  const auto toChart = [&] {
    texts.passage = brenvik::PassageOnChart(tab.Planned(), tab.Method(), &lines);
    chart.Show(texts);
  };
  toChart();
  chart.Canvas()->Fit();
  chart.show();
  QObject::connect(&tab, &brenvik::PassageTab::PassageChanged, &chart, toChart);
  QApplication::processEvents();
  auto* table = tab.findChild<QTableWidget*>(QStringLiteral("PassageWaypoints"));
  int step = 0;
  for (auto _ : state) {
    // The latitude of a waypoint in the middle typed anew: the whole passage planned and shown again.
    table->item(Waypoints / 2, 1)->setText((step++ % 2) != 0 ? QStringLiteral("10.5") : QStringLiteral("10.25"));
    if (redraw) {
      tab.repaint();
      chart.Canvas()->repaint();
    }
  }
  state.counters["legs"] = static_cast<double>(tab.Planned().legs.size());
}

void BM_PassageTabEditAndRedraw(benchmark::State& state) { EditAndRedraw(state, true); }
// The same, the painting left out: what the planning, the tables and the chart's lines cost.
void BM_PassageTabEditOnly(benchmark::State& state) { EditAndRedraw(state, false); }

void BM_CorePlansTheSamePassage(benchmark::State& state) {
  const std::vector<brenvik::Waypoint> points = Passage();
  brenvik::PassageOptions options;
  options.speedMps = 12 * brenvik::MetresPerSecond(brenvik::SpeedUnit::Knots);
  for (auto _ : state) benchmark::DoNotOptimize(brenvik::PlanPassage(points, options).totals.distanceM);
}

BENCHMARK(BM_PassageTabEditAndRedraw)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_PassageTabEditOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_CorePlansTheSamePassage)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("DISPLAY") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  brenvik::SetApplicationIdentity();
  QStandardPaths::setTestModeEnabled(true);  // the tab keeps its passage in settings of the benchmark's own
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double tab = reporter.timePerIteration["BM_PassageTabEditAndRedraw"];
  const double core = reporter.timePerIteration["BM_CorePlansTheSamePassage"];
  const double edit = reporter.timePerIteration["BM_PassageTabEditOnly"];
  if (tab > 0 && core > 0)
    std::printf(
        "\na waypoint of a %d-waypoint passage edited, planned again, the tab and the chart redrawn: median %.2f ms "
        "(goal: at most 50; ratio to the goal %.2f); without the painting %.2f ms; the core planning it "
        "alone: %.2f ms; ratio %.2f\n",
        Waypoints, tab, tab / 50.0, edit, core, tab / core);
  return 0;
}
