// The part of the map that the chart shows: the map point at the middle of
// the screen and the scale, on a screen of some pixels (x right, y down).
// Panning and zooming stay within bounds, whatever is asked.
#pragma once

#include "chart/projection.hpp"

namespace brenvik {

struct ScreenXY {
  long double x = 0.0L, y = 0.0L;
};

class ChartView {
 public:
  ChartView() = default;

  void Resize(int widthPx, int heightPx);
  int WidthPx() const { return width_; }
  int HeightPx() const { return height_; }

  // Shows the whole box, with `margin` of the screen's size left free on each side.
  void Show(MapBox box, long double margin = 0.0L);
  // Moves the map by some pixels (right and down for positive).
  void Pan(long double dxPx, long double dyPx);
  // Zooms by `factor` (above 1: in), keeping the map point under `about` in place.
  void Zoom(long double factor, ScreenXY about);
  // Keeps the view's middle within `box` and the scale within bounds for
  // it; with `wraps`, the map repeats east and west (Mercator, plate
  // carrée): the middle goes round into the box instead, and the box is
  // never narrower than the screen.
  void Bound(MapBox box, bool wraps = false);

  ScreenXY ToScreen(MapXY p) const;
  MapXY ToMap(ScreenXY p) const;
  // The map's part on the screen.
  MapBox Visible() const;
  long double PixelsPerMetre() const { return scale_; }
  // Map metres of half a pixel: how closely lines follow their true path.
  long double ToleranceM() const { return 0.5L / scale_; }

 private:
  int width_ = 640, height_ = 480;
  MapXY middle_;
  long double scale_ = 1e-5L;  // pixels per map metre
};

}  // namespace brenvik
