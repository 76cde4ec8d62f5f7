// The chart: its first show (land read and projected, the tab painted) and
// one frame of panning at 1280x800 over the detailed coastline, beside a bare
// QPainter drawing the same polygons and polylines, already on the screen,
// with the same pens (the floor); prints the ratio, of the two runs and frame
// by frame. Runs on Qt's offscreen
// platform unless a display is set.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/chart_tab.hpp"
#include "app/shell.hpp"
#include "chart/land.hpp"
#include "ratio_reporter.hpp"
#include "silent_shell.hpp"

namespace {

SilentShell shell;
constexpr int Width = 1280, Height = 800;

brenvik::ChartTexts DefaultTexts() {
  brenvik::ChartTexts t;
  t.lat1 = "40:40:11N", t.lon1 = "73:56:38W", t.lat2 = "47:22:00N", t.lon2 = "8:32 :00E";
  t.startLat = "40:40:1", t.startLon = "73:56:38W", t.bearing = "53.3267", t.distance = "3937.945";
  return t;
}

// A new chart tab, shown and painted once: what the user waits for at the first show.
void BM_ChartFirstShow(benchmark::State& state) {
  for (auto _ : state) {
    brenvik::ChartTab tab(shell);
    tab.resize(Width, Height);
    tab.Show(DefaultTexts());
    tab.show();
    tab.Canvas()->repaint();
    QApplication::processEvents();
  }
}

// The chart zoomed in on the coasts of north-western Europe, where the detailed land is drawn.
std::unique_ptr<brenvik::ChartCanvas> ZoomedCanvas() {
  auto canvas = std::make_unique<brenvik::ChartCanvas>();
  canvas->resize(Width, Height);
  // Shown (off the screen), so that it takes its size as a window would.
  canvas->setAttribute(Qt::WA_DontShowOnScreen);
  canvas->show();
  QApplication::processEvents();
  canvas->SetContent(brenvik::ReadChart(DefaultTexts()), brenvik::Unit::Miles, '.');
  const brenvik::Projection& p = canvas->CurrentProjection();
  const brenvik::MapXY sw = *p.Forward({49.0L, -8.0L}), ne = *p.Forward({60.0L, 12.0L});
  canvas->World();
  // World, then zoomed about the screen point of the box's middle until the box fills the screen.
  for (int i = 0; i < 40; ++i) {
    const brenvik::MapBox seen = canvas->View().Visible();
    if (seen.east - seen.west < ne.x - sw.x) break;
    const brenvik::ScreenXY mid = canvas->View().ToScreen({(sw.x + ne.x) / 2, (sw.y + ne.y) / 2});
    QWheelEvent wheel(QPointF(static_cast<double>(mid.x), static_cast<double>(mid.y)), QPointF(), {}, {0, 120},
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas.get(), &wheel);
  }
  return canvas;
}

// One pointer move of a drag: the view moves, the frame is painted whole.
void PanFrame(brenvik::ChartCanvas& canvas, QImage& image, int step) {
  const QPointF from(640, 400), to(640 + ((step % 2) != 0 ? 6 : -6), 400);
  QMouseEvent press(QEvent::MouseButtonPress, from, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, to, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&canvas, &press);
  QApplication::sendEvent(&canvas, &move);
  QApplication::sendEvent(&canvas, &release);
  QPainter painter(&image);
  canvas.PaintChart(painter);
}

std::size_t segmentsPainted = 0;
std::vector<QPolygonF> fillsShown, coastsShown;

// The same land on the screen as the canvas shows, for the floor.
void FloorOf(const brenvik::ChartCanvas& chart) {
  const brenvik::ChartCanvas* canvas = &chart;
  // The same land on the screen, for the floor: Mercator's land is projected
  // on the prime meridian and moved onto the chart's central meridian.
  const brenvik::Projection& shown = canvas->CurrentProjection();
  const brenvik::Projection p(shown.Kind(), {0, 0});
  const long double originX = -shown.SeamX() * shown.Centre().lonDeg / 180.0L;
  QFile file(QStringLiteral(":/chart/land-10m.bin"));
  file.open(QIODevice::ReadOnly);
  const QByteArray bytes = file.readAll();
  const auto rings = brenvik::ReadLandBytes(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  const brenvik::ProjectedLand land = brenvik::ProjectLand(p, *rings);
  const brenvik::MapBox visible = canvas->View().Visible();
  const brenvik::MapBox seen{visible.west - originX, visible.south, visible.east - originX, visible.north};
  const auto onScreen = [&](const brenvik::MapLine& line) {
    QPolygonF polygon;
    for (const brenvik::MapXY& m : line) {
      const brenvik::ScreenXY s = canvas->View().ToScreen({m.x + originX, m.y});
      polygon << QPointF(static_cast<double>(s.x), static_cast<double>(s.y));
    }
    return polygon;
  };
  fillsShown.clear();
  coastsShown.clear();
  for (std::size_t i = 0; i < land.fills.size(); ++i)
    if (land.fillBoxes[i].Overlaps(seen)) fillsShown.push_back(onScreen(land.fills[i]));
  for (std::size_t i = 0; i < land.coasts.size(); ++i)
    if (land.coastBoxes[i].Overlaps(seen)) coastsShown.push_back(onScreen(land.coasts[i]));
}

void BM_ChartPanFrame(benchmark::State& state) {
  const auto canvas = ZoomedCanvas();
  QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
  int step = 0;
  for (auto _ : state) PanFrame(*canvas, image, step++);
  segmentsPainted = canvas->CoastSegmentsPainted();
  if (std::getenv("BENCH_CHART_FRAME") != nullptr) image.save(QString::fromLocal8Bit(std::getenv("BENCH_CHART_FRAME")));
  state.counters["coast_segments"] = static_cast<double>(segmentsPainted);
  FloorOf(*canvas);
}

// The floor: the same polygons and polylines, already in screen coordinates, with the same pens.
void PaintFloor(QImage& image) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(image.rect(), QColor(0xdc, 0xe9, 0xf2));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xef, 0xe8, 0xd4));
  for (const QPolygonF& polygon : fillsShown) painter.drawPolygon(polygon);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(0x8c, 0x7f, 0x62), 0.8));
  for (const QPolygonF& line : coastsShown) painter.drawPolyline(line);
}

void BM_BarePainterSameSegments(benchmark::State& state) {
  QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
  std::size_t segments = 0;
  for (const QPolygonF& line : coastsShown) segments += static_cast<std::size_t>(line.size()) - 1;
  for (auto _ : state) PaintFloor(image);
  state.counters["coast_segments"] = static_cast<double>(segments);
}

double pairedRatio = 0;

// The two side by side, frame by frame: a chart frame, then the floor's,
// each timed; the median of their ratios, which a machine busy with other
// work moves less than the ratio of two runs a few seconds apart.
void BM_PanFrameBesideFloor(benchmark::State& state) {
  const auto canvas = ZoomedCanvas();
  FloorOf(*canvas);
  QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied), bare(Width, Height, image.format());
  std::vector<double> ratios;
  int step = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    PanFrame(*canvas, image, step++);
    const auto t1 = std::chrono::steady_clock::now();
    PaintFloor(bare);
    const auto t2 = std::chrono::steady_clock::now();
    ratios.push_back(std::chrono::duration<double>(t1 - t0).count() / std::chrono::duration<double>(t2 - t1).count());
  }
  std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
  pairedRatio = ratios[ratios.size() / 2];
  state.counters["ratio"] = pairedRatio;
}

BENCHMARK(BM_ChartFirstShow)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(BM_ChartPanFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_BarePainterSameSegments)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_PanFrameBesideFloor)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("DISPLAY") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double first = reporter.timePerIteration["BM_ChartFirstShow"];
  const double frame = reporter.timePerIteration["BM_ChartPanFrame"];
  const double floor = reporter.timePerIteration["BM_BarePainterSameSegments"];
  if (first > 0) std::printf("\nfirst show of the chart, land read and painted: %.1f ms (goal: at most 150)\n", first);
  if (frame > 0 && floor > 0)
    std::printf(
        "one frame of panning at %dx%d, %zu coast segments: median %.2f ms (goal: at most 8); "
        "a bare QPainter, the same segments: %.2f ms; ratio %.2f (goal: at most 1.5)\n",
        Width, Height, segmentsPainted, frame, floor, frame / floor);
  if (pairedRatio > 0)
    std::printf("the same, frame by frame beside the bare QPainter: median ratio %.2f (goal: at most 1.5)\n",
                pairedRatio);
  return 0;
}
