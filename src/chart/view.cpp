#include "chart/view.hpp"

#include <algorithm>
#include <cmath>

namespace brenvik {
namespace {

// At most: half a metre a pixel. At least: the box 100 pixels across, and
// a map that repeats as wide as the screen.
constexpr long double MostPixelsPerMetre = 2.0L;

bool Finite(long double x) { return std::isfinite(x); }

}  // namespace

void ChartView::Resize(int widthPx, int heightPx) {
  width_ = std::max(widthPx, 1);
  height_ = std::max(heightPx, 1);
}

void ChartView::Show(MapBox box, long double margin) {
  if (box.Empty() || !Finite(box.west) || !Finite(box.east) || !Finite(box.south) || !Finite(box.north)) return;
  margin = std::clamp(margin, 0.0L, 0.4L);
  const long double w = width_ * (1.0L - 2.0L * margin), h = height_ * (1.0L - 2.0L * margin);
  scale_ = std::min(MostPixelsPerMetre, std::min(w / (box.east - box.west), h / (box.north - box.south)));
  middle_ = {(box.west + box.east) / 2.0L, (box.south + box.north) / 2.0L};
}

void ChartView::Pan(long double dxPx, long double dyPx) {
  if (!Finite(dxPx) || !Finite(dyPx)) return;
  middle_.x -= dxPx / scale_;
  middle_.y += dyPx / scale_;
}

void ChartView::Zoom(long double factor, ScreenXY about) {
  if (!(factor > 0.0L) || !Finite(factor) || !Finite(about.x) || !Finite(about.y)) return;
  const MapXY fixed = ToMap(about);
  scale_ = std::min(MostPixelsPerMetre, scale_ * factor);
  const MapXY moved = ToMap(about);
  middle_.x += fixed.x - moved.x;
  middle_.y += fixed.y - moved.y;
}

void ChartView::Bound(MapBox box, bool wraps) {
  if (box.Empty()) return;
  const long double width = box.east - box.west;
  // A map that repeats is not drawn narrower than the screen: farther out
  // it only shows more copies of itself, and no scale bar is true of them.
  const long double least = std::max(100.0L / std::max(width, box.north - box.south), wraps ? width_ / width : 0.0L);
  scale_ = std::clamp(scale_, least, MostPixelsPerMetre);
  if (wraps && std::isfinite(middle_.x))
    middle_.x -= width * std::floor((middle_.x - box.west) / width);
  else
    middle_.x = std::clamp(middle_.x, box.west, box.east);
  middle_.y = std::clamp(middle_.y, box.south, box.north);
}

ScreenXY ChartView::ToScreen(MapXY p) const {
  return {width_ / 2.0L + (p.x - middle_.x) * scale_, height_ / 2.0L - (p.y - middle_.y) * scale_};
}

MapXY ChartView::ToMap(ScreenXY p) const {
  return {middle_.x + (p.x - width_ / 2.0L) / scale_, middle_.y - (p.y - height_ / 2.0L) / scale_};
}

MapBox ChartView::Visible() const {
  const MapXY a = ToMap({0, static_cast<long double>(height_)});
  const MapXY b = ToMap({static_cast<long double>(width_), 0});
  return {a.x, a.y, b.x, b.y};
}

}  // namespace brenvik
