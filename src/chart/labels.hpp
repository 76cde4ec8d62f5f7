// Where the chart's labels go on the screen (pixels, x right, y down): the
// graticule's at the map's top and left, the marks' (points 1 and 2, the
// route's start and end, the passage's turning points) in one of eight
// places around each mark, as map labellers place names, so that no label
// lies over another label or over a mark. Qt-free: the window measures the
// texts and paints what this hands it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "chart/drawing.hpp"
#include "chart/scene.hpp"
#include "chart/view.hpp"

namespace brenvik {

// A rectangle of the screen, in pixels; `top` above `bottom`.
struct ScreenBox {
  long double left = 0.0L, top = 0.0L, right = 0.0L, bottom = 0.0L;
  // Whether the two share more than an edge.
  bool Overlaps(const ScreenBox& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

// How the window's font sets a text: its advance in pixels, and the
// ascent and height of a line; and how far from a drawn line a label's box
// keeps where it can (its halo and the line's half width, pixels).
struct LabelFont {
  std::function<long double(const std::string&)> widthPx;
  long double ascentPx = 10.0L, heightPx = 13.0L;
  long double clearOfLinesPx = 4.0L;
};

// A label as placed: its text, the left end of its baseline, and the box
// that its text covers (a line's height from the ascent above the baseline).
struct PlacedLabel {
  std::string text;
  ScreenXY at;
  ScreenBox box;
};

// Where the graticule's labels go: each line's where it first meets the
// top of the map on the screen (meridians) or its left side (parallels),
// the text's left end of the baseline; of labels that would overlap only
// the first, and no meridian's where the meridians converge (towards a
// pole) closer than its label is wide. `widthPx` measures a label's text;
// `offsets` are the map's copies east and west (SheetOffsets).
std::vector<PlacedLabel> PlaceGraticuleLabels(const std::vector<GraticuleLine>& lines, const ChartView& view,
                                              const std::vector<long double>& offsets,
                                              const std::function<long double(const std::string&)>& widthPx,
                                              long double ascentPx, long double heightPx);
// As above, with the projection that drew the lines, by which meridians
// that converge are found.
std::vector<PlacedLabel> PlaceGraticuleLabels(const Projection& projection, const std::vector<GraticuleLine>& lines,
                                              const ChartView& view, const std::vector<long double>& offsets,
                                              const LabelFont& font);

// A mark on the screen: its centre, its radius (pixels) and its label
// (none for a route's step). A `needed` label (points 1 and 2, the start
// and end) is always written, farther out if need be; others are left out
// where there is no room.
struct ChartMark {
  ScreenXY at;
  long double radiusPx = 0.0L;
  std::string text;
  bool needed = false;
};

// The chart's marks on the screen, as the window draws them: the route's
// steps, start and end (with `layers.route`), the passage's turning points
// (with `layers.passage`), points 1 and 2 (with the great circle or the
// rhumb line); at each copy of the map in `offsets`, within `marginPx` of
// the screen. Radii at 96 dpi, times `px`. Those that label first come
// first: 1, 2, Start, End, then the passage's points in order.
std::vector<ChartMark> ChartMarks(const Projection& projection, const ChartView& view,
                                  const std::vector<long double>& offsets, const ChartContent& content,
                                  ChartLayers layers, long double px = 1.0L, long double marginPx = 20.0L);

// The marks' labels and the graticule's, placed together: each mark's label
// in the first of its eight places (upper right, lower right, upper left,
// lower left, right, left, above, below) that lies on the screen clear of
// the labels already placed, of every mark and of `keepClear` (the scale
// bar, the credit), and clear of the `drawn` lines (in map coordinates) too
// where it can be; then each graticule label where PlaceGraticuleLabels
// puts it, or on the other side of its line, or not at all, where a mark or
// its label needs the room; where no place is clear of lines, the one that
// covers the least of them. Turning points on one spot get one label, their
// names joined ("Ambrose, Pilot"). No two of the labels returned overlap.
struct ChartLabels {
  std::vector<PlacedLabel> marks, graticule;
};
ChartLabels PlaceChartLabels(const Projection& projection, const ChartView& view,
                             const std::vector<long double>& offsets, const std::vector<GraticuleLine>& lines,
                             const std::vector<ChartMark>& marks, const LabelFont& font,
                             const std::vector<ScreenBox>& keepClear = {},
                             const std::vector<const std::vector<MapLine>*>& drawn = {});

// A note written on the map (what could not be read or shown): its text
// wrapped into lines, the left end of each line's baseline, and the box
// behind them (5 pixels of padding left and right, 2 above and below).
struct PlacedNote {
  std::vector<std::string> lines;
  std::vector<ScreenXY> at;
  ScreenBox box;
};

// Where the notes (UTF-8) go on the map: wrapped at their blanks (within a
// word only where the word alone is wider) to the map's width less
// `marginPx` on each side, or to half or a third of it, and stacked, 2
// pixels apart, in a corner of the map: top left, top right, bottom left or
// bottom right, the bottom ones above whatever of `keepClear` (the scale
// bar, the credit) lies below them. Of these the first that covers the
// least of the `drawn` lines (map coordinates, at the copies `offsets`)
// and none of `keepClear`: the top left at the whole width where no line
// is near. Every box lies within the map where the notes fit in it.
std::vector<PlacedNote> PlaceChartNotes(const std::vector<std::string>& notes, const ChartView& view,
                                        const std::vector<long double>& offsets, const LabelFont& font,
                                        const std::vector<const std::vector<MapLine>*>& drawn = {},
                                        const std::vector<ScreenBox>& keepClear = {}, long double marginPx = 4.0L);

}  // namespace brenvik
