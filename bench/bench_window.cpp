// The 100-step great-circle command of the second tab, from the click to the
// last line shown, beside its 100 VincentyDirect calls alone; prints the
// ratio. Runs on Qt's offscreen platform unless a display is set.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "angles/angle_text.hpp"
#include "angles/radians.hpp"
#include "app/U_Brenvik3.hpp"
#include "app/shell.hpp"
#include "geodesy/vincenty.hpp"
#include "ratio_reporter.hpp"

namespace {

// A message aborts the program, so a command that ended in one can't pass for a fast one.
class SilentShell final : public brenvik::Shell {
 public:
  void ShowMessage(const QString&) override { std::abort(); }  // the defaults show none
  void ShowError(const QString&) override { std::abort(); }
  void OpenUrl(const QUrl&) override {}
  QString AskSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
  void CopyText(const QString&) override {}
};

// Set by main before the benchmarks run, as they receive only their state. It points to main's
// window and doesn't own it.
brenvik::TForm1* form = nullptr;

// The click runs its handlers before it returns and repaint paints at once; processing the events
// then leaves none of an iteration's work to the next.
void BM_Click100Steps(benchmark::State& state) {
  auto* button = form->findChild<QPushButton*>(QStringLiteral("VDirectBtn"));
  auto* memo = form->findChild<QPlainTextEdit*>(QStringLiteral("Memo3"));
  for (auto _ : state) {
    button->click();
    memo->repaint();  // the last line shown
    QApplication::processEvents();
  }
  // Holds only if each click replaces the list; lines added to the old ones would exceed 100 after
  // the second.
  if (memo->blockCount() != 100) state.SkipWithError("the step list does not have 100 lines");
}

// The angles are read once, outside the loop, so only the direct calls are timed.
void BM_VincentyDirect100(benchmark::State& state) {
  const long double lat = brenvik::ToRadians(brenvik::ParseAngleText("40:40:1").degrees);
  const long double lon = brenvik::ToRadians(brenvik::ParseAngleText("73:56:38W").degrees);
  const long double bearing = brenvik::ToRadians(53.3267L);
  // 3937.945 miles are about 6,337,508 m, so a step is about 63,375 m. Each call measures from the
  // start, and the hundredth covers the whole distance.
  const long double step = 3937.945L * 1609.344L / 100.0L;
  for (auto _ : state) {
    for (int i = 1; i <= 100; ++i) benchmark::DoNotOptimize(brenvik::VincentyDirect(lat, lon, bearing, i * step));
  }
}

// Set beside BM_Click100Steps, this shows what painting and event handling add.
void BM_Click100StepsNoPaint(benchmark::State& state) {
  auto* button = form->findChild<QPushButton*>(QStringLiteral("VDirectBtn"));
  for (auto _ : state) button->click();
}
// The floor that the text widget sets: a bare QPlainTextEdit of Memo3's size
// taking 100 lines of the same kind and painting them, without any computing.
void BM_PlainTextEdit100Lines(benchmark::State& state) {
  QPlainTextEdit memo;
  memo.resize(form->findChild<QPlainTextEdit*>(QStringLiteral("Memo3"))->size());
  // Repainting a hidden widget does nothing, so it must be shown first.
  memo.show();
  QStringList lines;
  // The first number runs from 39.937 to 3900.937, so the lines vary in length. They are joined
  // before the loop to keep that out of the time.
  for (int i = 1; i <= 100; ++i) lines << QStringLiteral("%1.937, 47.373, 8.510, 116.107").arg(39 * i);
  const QString text = lines.join(QLatin1Char('\n'));
  for (auto _ : state) {
    memo.clear();
    memo.appendPlainText(text);
    memo.repaint();
    QApplication::processEvents();
  }
}

// All four share one unit, so main can divide their times directly and print them as microseconds.
BENCHMARK(BM_PlainTextEdit100Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Click100StepsNoPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Click100Steps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VincentyDirect100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform when constructed. The 0 keeps a
  // platform already set in the environment.
  if (std::getenv("DISPLAY") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  // Declared before the window that uses it, so it is destroyed after it.
  SilentShell shell;
  brenvik::TForm1 window(shell);
  form = &window;
  // The list's tab must be the current one, or repainting the list would paint nothing.
  window.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
  window.findChild<QRadioButton*>(QStringLiteral("StepsGrpItem2"))->setChecked(true);
  window.show();
  // The first layout and painting happen here, untimed, and Memo3 has its size before a benchmark
  // copies it.
  QApplication::processEvents();

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double click = reporter.timePerIteration["BM_Click100Steps"],
               calls = reporter.timePerIteration["BM_VincentyDirect100"];
  const double floor = reporter.timePerIteration["BM_PlainTextEdit100Lines"];
  // A benchmark left out by a filter reads as 0 here, and no ratio is printed.
  if (click > 0 && calls > 0 && floor > 0) {
    std::printf(
        "\n100-step command, click to last line shown: %.1f us; its 100 VincentyDirect calls: %.1f us; ratio %.2f\n",
        click, calls, click / calls);
    std::printf("a bare QPlainTextEdit taking and painting 100 such lines: %.1f us, %.2f times the calls\n", floor,
                floor / calls);
  }
  return 0;
}
