#include "chart/labels.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <utility>

#include "angles/angle_range.hpp"

namespace brenvik {
namespace {

// Returns the stretch [t0, t1] of the segment from a to b (a + t (b - a), t
// in [0, 1]) that lies inside the box, or none (Liang and Barsky's clipping).
std::optional<std::pair<long double, long double>> ClippedStretch(ScreenXY a, ScreenXY b, long double left,
                                                                  long double right, long double top,
                                                                  long double bottom) {
  long double t0 = 0, t1 = 1;
  const long double dx = b.x - a.x, dy = b.y - a.y;
  const std::array<std::pair<long double, long double>, 4> sides = {
      {{-dx, a.x - left}, {dx, right - a.x}, {-dy, a.y - top}, {dy, bottom - a.y}}};
  for (const auto& [pp, q] : sides) {
    if (pp == 0) {
      if (q < 0) return std::nullopt;
      continue;
    }
    const long double r = q / pp;
    if (pp < 0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
  }
  if (t0 > t1) return std::nullopt;
  return std::pair{t0, t1};
}

// The boxes taken so far, found by the screen's 64-pixel cells they touch:
// a passage of a thousand named points asks a thousand times eight.
// Finds the marks on the spot of a mark (within half a pixel each way)
// through their order across the screen: comparing every pair at each paint
// was a million comparisons for a thousand waypoints.
class SpotFinder {
 public:
  explicit SpotFinder(const std::vector<ChartMark>& marks) : marks_(marks), byX_(marks.size()), at_(marks.size()) {
    std::iota(byX_.begin(), byX_.end(), std::size_t{0});
    std::sort(byX_.begin(), byX_.end(), [&](std::size_t a, std::size_t b) { return X(a) < X(b); });
    for (std::size_t k = 0; k < byX_.size(); ++k) at_[byX_[k]] = k;
  }
  // Puts the other marks on mark `i`'s spot into `found`, in the marks' order.
  void Near(std::size_t i, std::vector<std::size_t>& found) const {
    found.clear();
    const ChartMark& m = marks_[i];
    const auto close = [&](std::size_t j) { return std::fabs(marks_[j].at.y - m.at.y) <= 0.5L; };
    for (std::size_t k = at_[i]; k-- > 0 && X(byX_[k]) >= X(i) - 0.5L;)
      if (close(byX_[k])) found.push_back(byX_[k]);
    for (std::size_t k = at_[i] + 1; k < byX_.size() && X(byX_[k]) <= X(i) + 0.5L; ++k)
      if (close(byX_[k])) found.push_back(byX_[k]);
    std::sort(found.begin(), found.end());
  }

 private:
  // A mark off every scale (no number) sorts last and is on no other's spot.
  long double X(std::size_t i) const { return std::isnan(marks_[i].at.x) ? INFINITY : marks_[i].at.x; }

  const std::vector<ChartMark>& marks_;
  std::vector<std::size_t> byX_;  // the marks from left to right
  std::vector<std::size_t> at_;   // each mark's place in byX_
};

class Taken {
 public:
  // Adds a box; `owner` is the mark it belongs to (-1 for none).
  void Add(const ScreenBox& box, int owner = -1) {
    boxes_.push_back({box, owner});
    ForCells(box, [&](std::int64_t cell) {
      cells_[cell].push_back(boxes_.size() - 1);
      return false;
    });
  }
  // Whether the box overlaps one taken, but those of mark `owner`.
  bool Hits(const ScreenBox& box, int owner = -2) const {
    return ForCells(box, [&](std::int64_t cell) {
      const auto at = cells_.find(cell);
      if (at == cells_.end()) return false;
      return std::any_of(at->second.begin(), at->second.end(),
                         [&](std::size_t i) { return boxes_[i].owner != owner && boxes_[i].box.Overlaps(box); });
    });
  }

 private:
  static constexpr long double CellPx = 64.0L;
  template <typename Visit>
  static bool ForCells(const ScreenBox& box, Visit&& visit) {
    const auto first = [](long double v) { return static_cast<std::int64_t>(std::floor(v / CellPx)); };
    const std::int64_t x0 = first(box.left), x1 = first(box.right), y0 = first(box.top), y1 = first(box.bottom);
    // A box far larger than the screen is never placed; bounded all the same.
    if (x1 - x0 > 256 || y1 - y0 > 256) return visit(std::int64_t{0x7fffffff});
    for (std::int64_t y = y0; y <= y1; ++y)
      for (std::int64_t x = x0; x <= x1; ++x)
        if (visit((y << 32) ^ (x & 0xffffffff))) return true;
    return false;
  }
  struct Entry {
    ScreenBox box;
    int owner;
  };
  std::vector<Entry> boxes_;
  std::unordered_map<std::int64_t, std::vector<std::size_t>> cells_;
};

// The drawn lines on the screen in pieces of at most 16 pixels, found by
// the 64-pixel cells they touch: how much of them a box covers, exactly,
// not by the pieces' bounding boxes (a diagonal's box covered every place
// beside a line's start, and the label then went over the line).
class LinePieces {
 public:
  LinePieces(const ChartView& view, const std::vector<long double>& offsets,
             const std::vector<const std::vector<MapLine>*>& drawn) {
    const MapBox seen = view.Visible();
    for (const std::vector<MapLine>* parts : drawn)
      for (const long double offset : offsets)
        for (const MapLine& part : *parts) {
          if (!BoxOf(part).Overlaps({seen.west - offset, seen.south, seen.east - offset, seen.north})) continue;
          for (std::size_t k = 1; k < part.size(); ++k) {
            const ScreenXY a = view.ToScreen({part[k - 1].x + offset, part[k - 1].y});
            const ScreenXY b = view.ToScreen({part[k].x + offset, part[k].y});
            if (std::max(a.x, b.x) < 0 || std::min(a.x, b.x) > view.WidthPx() || std::max(a.y, b.y) < 0 ||
                std::min(a.y, b.y) > view.HeightPx())
              continue;
            const long double length = std::hypot(b.x - a.x, b.y - a.y);
            const int pieces = std::max(1, static_cast<int>(std::min(4096.0L, std::ceil(length / 16.0L))));
            for (int j = 0; j < pieces; ++j) {
              const long double t0 = static_cast<long double>(j) / pieces;
              const long double t1 = static_cast<long double>(j + 1) / pieces;
              Add({a.x + t0 * (b.x - a.x), a.y + t0 * (b.y - a.y)}, {a.x + t1 * (b.x - a.x), a.y + t1 * (b.y - a.y)});
            }
          }
        }
  }
  // The pixels of line within `box` widened by `clearPx` on every side.
  long double Within(const ScreenBox& box, long double clearPx) const {
    const ScreenBox wide{box.left - clearPx, box.top - clearPx, box.right + clearPx, box.bottom + clearPx};
    long double sum = 0.0L;
    std::vector<std::size_t> seen;
    ForCells(wide, [&](std::int64_t cell) {
      const auto at = cells_.find(cell);
      if (at == cells_.end()) return;
      for (const std::size_t i : at->second) {
        if (std::find(seen.begin(), seen.end(), i) != seen.end()) continue;
        seen.push_back(i);
        sum += Clipped(pieces_[i].first, pieces_[i].second, wide);
      }
    });
    return sum;
  }

 private:
  static constexpr long double CellPx = 64.0L;
  void Add(ScreenXY a, ScreenXY b) {
    pieces_.emplace_back(a, b);
    ForCells({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)},
             [&](std::int64_t cell) { cells_[cell].push_back(pieces_.size() - 1); });
  }
  template <typename Visit>
  static void ForCells(const ScreenBox& box, Visit&& visit) {
    const auto first = [](long double v) {
      return static_cast<std::int64_t>(std::floor(std::clamp(v, -1e6L, 1e6L) / CellPx));
    };
    const std::int64_t x0 = first(box.left), x1 = first(box.right), y0 = first(box.top), y1 = first(box.bottom);
    for (std::int64_t y = y0; y <= y1; ++y)
      for (std::int64_t x = x0; x <= x1; ++x) visit((y << 32) ^ (x & 0xffffffff));
  }
  // The length of the segment within the box (Liang and Barsky's clipping).
  static long double Clipped(ScreenXY a, ScreenXY b, const ScreenBox& box) {
    const auto stretch = ClippedStretch(a, b, box.left, box.right, box.top, box.bottom);
    if (!stretch) return 0.0L;
    // A piece of no length (a line's single point) counts as a pixel.
    return std::max((stretch->second - stretch->first) * std::hypot(b.x - a.x, b.y - a.y), 1e-6L);
  }
  std::vector<std::pair<ScreenXY, ScreenXY>> pieces_;
  std::unordered_map<std::int64_t, std::vector<std::size_t>> cells_;
};

ScreenBox TextBox(ScreenXY at, long double widthPx, const LabelFont& font) {
  return {at.x, at.y - font.ascentPx, at.x + widthPx, at.y - font.ascentPx + font.heightPx};
}

bool OnScreen(const ScreenBox& box, const ChartView& view) {
  return box.left >= 0 && box.top >= 0 && box.right <= view.WidthPx() && box.bottom <= view.HeightPx();
}

// A graticule line's label where it may go: at its first point on the
// screen, beside the line, or on the line's other side.
struct GraticuleCandidate {
  std::string text;
  long double widthPx;
  std::array<ScreenXY, 2> places;
};

std::vector<GraticuleCandidate> GraticuleCandidates(const Projection* projection,
                                                    const std::vector<GraticuleLine>& lines, const ChartView& view,
                                                    const std::vector<long double>& offsets, const LabelFont& font) {
  // The meridians' spacing, for the labels where they converge.
  long double stepDeg = INFINITY;
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (std::size_t j = i + 1; j < lines.size() && lines[i].meridian; ++j)
      if (lines[j].meridian)
        if (const long double d = std::fabs(std::remainder(lines[j].valueDeg - lines[i].valueDeg, 360.0L)); d > 1e-9L)
          stepDeg = std::min(stepDeg, d);
  std::vector<GraticuleCandidate> candidates;
  const long double w = view.WidthPx(), h = view.HeightPx(), edge = 2.0L;
  const MapBox seen = view.Visible();
  for (const GraticuleLine& line : lines) {
    // The line's first point on the screen from the top (meridians) or the left (parallels).
    std::optional<ScreenXY> best;
    long double bestOffset = 0.0L;
    const auto key = [&](ScreenXY p) { return line.meridian ? p.y : p.x; };
    for (const long double offset : offsets)
      for (const MapLine& part : line.parts) {
        if (!BoxOf(part).Overlaps({seen.west - offset, seen.south, seen.east - offset, seen.north})) continue;
        for (std::size_t k = 1; k < part.size(); ++k) {
          ScreenXY a = view.ToScreen({part[k - 1].x + offset, part[k - 1].y});
          ScreenXY b = view.ToScreen({part[k].x + offset, part[k].y});
          // The segment clipped to the screen's inside.
          const auto stretch = ClippedStretch(a, b, edge, w - edge, edge, h - edge);
          if (!stretch) continue;
          for (const long double t : {stretch->first, stretch->second}) {
            const ScreenXY p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
            if (!best || key(p) < key(*best)) best = p, bestOffset = offset;
          }
        }
      }
    if (!best) continue;
    const std::string text = GraticuleLabel(line);
    const long double width = font.widthPx(text);
    if (line.meridian && projection != nullptr && std::isfinite(stepDeg)) {
      // Towards a pole the meridians run together: a label there would
      // name a bundle of lines. Left out where the next meridian either
      // way lies closer than the label is wide.
      const MapXY m = view.ToMap(*best);
      const MapXY here{m.x - bestOffset, m.y};
      if (const std::optional<Spot> p = projection->Reverse(here)) {
        long double nearestPx = INFINITY;
        for (const long double side : {-1.0L, 1.0L})
          if (const auto q = projection->Forward({p->latDeg, line.valueDeg + side * stepDeg}))
            nearestPx = std::min(nearestPx, std::hypot(q->x - here.x, q->y - here.y) * view.PixelsPerMetre());
        if (nearestPx < width + 6.0L) continue;
      }
    }
    const std::array<ScreenXY, 2> places =
        line.meridian ? std::array<ScreenXY, 2>{ScreenXY{best->x + 2, best->y + font.ascentPx},
                                                ScreenXY{best->x - 2 - width, best->y + font.ascentPx}}
                      : std::array<ScreenXY, 2>{ScreenXY{best->x + 1, best->y - 2},
                                                ScreenXY{best->x + 1, best->y + font.ascentPx + 2}};
    candidates.push_back({text, width, places});
  }
  return candidates;
}

// A graticule label's room among its kind: two pixels more each side.
ScreenBox Padded(ScreenBox box) { return {box.left - 2, box.top, box.right + 2, box.bottom}; }

std::vector<PlacedLabel> PlaceGraticule(const std::vector<GraticuleCandidate>& candidates, const ChartView& view,
                                        const LabelFont& font, Taken& taken, bool shift) {
  std::vector<PlacedLabel> labels;
  Taken own;
  for (const GraticuleCandidate& c : candidates) {
    for (std::size_t k = 0; k < (shift ? c.places.size() : 1); ++k) {
      const ScreenBox box = TextBox(c.places[k], c.widthPx, font);
      if (!OnScreen(box, view) || own.Hits(Padded(box)) || taken.Hits(box)) continue;
      own.Add(Padded(box));
      labels.push_back({c.text, c.places[k], box});
      break;
    }
  }
  return labels;
}

}  // namespace

std::vector<PlacedLabel> PlaceGraticuleLabels(const std::vector<GraticuleLine>& lines, const ChartView& view,
                                              const std::vector<long double>& offsets,
                                              const std::function<long double(const std::string&)>& widthPx,
                                              long double ascentPx, long double heightPx) {
  const LabelFont font{widthPx, ascentPx, heightPx};
  Taken none;
  return PlaceGraticule(GraticuleCandidates(nullptr, lines, view, offsets, font), view, font, none, false);
}

std::vector<PlacedLabel> PlaceGraticuleLabels(const Projection& projection, const std::vector<GraticuleLine>& lines,
                                              const ChartView& view, const std::vector<long double>& offsets,
                                              const LabelFont& font) {
  Taken none;
  return PlaceGraticule(GraticuleCandidates(&projection, lines, view, offsets, font), view, font, none, false);
}

std::vector<ChartMark> ChartMarks(const Projection& projection, const ChartView& view,
                                  const std::vector<long double>& offsets, const ChartContent& content,
                                  ChartLayers layers, long double px, long double marginPx) {
  std::vector<ChartMark> marks;
  const auto add = [&](const std::optional<Spot>& p, const std::string& text, long double radiusPx, bool needed) {
    if (!p || !projection.Draws(*p)) return;
    const auto xy = projection.Forward(*p);
    if (!xy) return;
    for (const long double offset : offsets) {
      const ScreenXY at = view.ToScreen({xy->x + offset, xy->y});
      if (at.x < -marginPx || at.y < -marginPx || at.x > view.WidthPx() + marginPx || at.y > view.HeightPx() + marginPx)
        continue;
      marks.push_back({at, radiusPx * px, text, needed});
    }
  };
  if (layers.greatCircle || layers.rhumb) add(content.point1, "1", 4.5L, true), add(content.point2, "2", 4.5L, true);
  if (layers.route) {
    add(content.start, "Start", 4.5L, true);
    add(content.end, "End", 4.5L, true);
    for (std::size_t i = 1; i + 1 < content.steps.size(); ++i) add(content.steps[i], {}, 2.5L, false);
  }
  if (layers.passage && content.passage)
    for (const Waypoint& w : content.passage->points) add(Spot{w.latDeg, w.lonDeg}, w.name, 3.0L, false);
  return marks;
}

ChartLabels PlaceChartLabels(const Projection& projection, const ChartView& view,
                             const std::vector<long double>& offsets, const std::vector<GraticuleLine>& lines,
                             const std::vector<ChartMark>& marks, const LabelFont& font,
                             const std::vector<ScreenBox>& keepClear,
                             const std::vector<const std::vector<MapLine>*>& drawn) {
  ChartLabels labels;
  Taken taken;
  for (const ScreenBox& box : keepClear) taken.Add(box);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const ChartMark& m = marks[i];
    // The square within the dot: a label at a corner of a dot on the same
    // spot (point 1 and the start) clears it.
    const long double half = 0.75L * m.radiusPx;
    taken.Add({m.at.x - half, m.at.y - half, m.at.x + half, m.at.y + half}, static_cast<int>(i));
  }
  // Upper right first, as map labellers prefer, then lower right, upper
  // left, lower left, right, left, above and below; a needed label farther
  // out when all eight are taken (points 1 and 2, the start and the end
  // may all lie on one spot).
  constexpr std::array<std::pair<int, int>, 8> Places = {
      {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}, {1, 0}, {-1, 0}, {0, -1}, {0, 1}}};
  // A label goes over a line (on its halo) only where every place clear of
  // lines is taken, and then where it covers the least of them.
  const LinePieces onLines(view, offsets, drawn);
  const SpotFinder spots(marks);
  std::vector<std::size_t> onSpot;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const ChartMark& m = marks[i];
    if (m.text.empty()) continue;
    // Turning points on one spot (a passage that comes back to a port, a
    // waypoint typed twice) get one label, on the first of them: their
    // names joined, each once. Points 1 and 2, the start and the end keep
    // their own, which are needed.
    std::vector<std::string> names{m.text};
    if (!m.needed) {
      spots.Near(i, onSpot);
      std::erase_if(onSpot, [&](std::size_t j) { return marks[j].needed || marks[j].text.empty(); });
      if (!onSpot.empty() && onSpot.front() < i) continue;
      for (const std::size_t j : onSpot)
        if (std::find(names.begin(), names.end(), marks[j].text) == names.end()) names.push_back(marks[j].text);
    }
    std::string text = names.front();
    for (std::size_t k = 1; k < names.size(); ++k) text += ", " + names[k];
    const long double width = font.widthPx(text), height = font.heightPx;
    const int rings = m.needed ? 4 : 1;
    bool placed = false;
    // Clear of lines first; then, where every place covers some line, the
    // place that covers the least of it.
    for (const bool clearOfLines : {true, false}) {
      std::optional<ScreenBox> least;
      long double leastPx = INFINITY;
      for (int ring = 0; ring < rings && !placed; ++ring) {
        const long double gap = 2.0L + ring * height;
        for (const auto& [sx, sy] : Places) {
          // The box's corner, side or middle next to the mark.
          const long double reach = m.radiusPx + gap;
          const long double left = sx > 0   ? m.at.x + (sy != 0 ? m.radiusPx * 0.5L + gap : reach)
                                   : sx < 0 ? m.at.x - (sy != 0 ? m.radiusPx * 0.5L + gap : reach) - width
                                            : m.at.x - width / 2;
          const long double top = sy < 0   ? m.at.y - (sx != 0 ? gap : reach) - height
                                  : sy > 0 ? m.at.y + (sx != 0 ? gap : reach)
                                           : m.at.y - height / 2;
          const ScreenBox box{left, top, left + width, top + height};
          if (!OnScreen(box, view) || taken.Hits(box, static_cast<int>(i))) continue;
          const long double covered = onLines.Within(box, font.clearOfLinesPx);
          if (clearOfLines ? covered > 0.0L : !(covered < leastPx)) continue;
          if (!clearOfLines) {
            least = box, leastPx = covered;
            continue;
          }
          taken.Add(box);
          labels.marks.push_back({text, {left, top + font.ascentPx}, box});
          placed = true;
          break;
        }
      }
      if (!placed && least) {
        taken.Add(*least);
        labels.marks.push_back({text, {least->left, least->top + font.ascentPx}, *least});
        placed = true;
      }
      if (placed) break;
    }
  }
  labels.graticule =
      PlaceGraticule(GraticuleCandidates(&projection, lines, view, offsets, font), view, font, taken, true);
  return labels;
}

namespace {

// The text's lines when wrapped to `widthPx`: broken at blanks, and a word
// wider than the width between its characters (never within one's UTF-8 bytes).
std::vector<std::string> Wrapped(const std::string& text, long double widthPx, const LabelFont& font) {
  std::vector<std::string> lines;
  std::string line;
  const auto fits = [&](const std::string& t) { return font.widthPx(t) <= widthPx; };
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    i = end + 1;
    if (word.empty()) continue;
    std::string joined = line;
    if (!joined.empty()) joined += ' ';
    joined += word;
    if (fits(joined)) {
      line = std::move(joined);
      continue;
    }
    if (!line.empty()) lines.push_back(line), line.clear();
    while (!fits(word)) {
      std::size_t cut = 0;  // the longest head of whole characters that fits, at least one character
      for (std::size_t k = 1; k <= word.size(); ++k) {
        if (k < word.size() && (static_cast<unsigned char>(word[k]) & 0xC0) == 0x80) continue;
        if (cut != 0 && !fits(word.substr(0, k))) break;
        cut = k;
      }
      if (cut >= word.size()) break;
      lines.push_back(word.substr(0, cut));
      word.erase(0, cut);
    }
    line = word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<PlacedNote> PlaceChartNotes(const std::vector<std::string>& notes, const ChartView& view,
                                        const std::vector<long double>& offsets, const LabelFont& font,
                                        const std::vector<const std::vector<MapLine>*>& drawn,
                                        const std::vector<ScreenBox>& keepClear, long double marginPx) {
  if (notes.empty()) return {};
  const LinePieces onLines(view, offsets, drawn);
  const long double w = view.WidthPx(), h = view.HeightPx(), m = marginPx, padX = 5.0L, padY = 2.0L, gap = 2.0L;
  const long double across = w - 2.0L * m;
  std::vector<PlacedNote> best;
  long double bestCost = INFINITY;
  for (const long double blockPx : {across, across / 2.0L - m, across / 3.0L - m}) {
    // Narrower than a dozen lines' height, a note reads as a column of words.
    const long double textPx = std::max(blockPx - 2.0L * padX, 1.0L);
    if (blockPx != across && textPx < 12.0L * font.heightPx) continue;
    std::vector<std::vector<std::string>> wrapped;
    std::vector<long double> widths, heights;
    for (const std::string& note : notes) {
      wrapped.push_back(Wrapped(note, textPx, font));
      long double widest = 0.0L;
      for (const std::string& line : wrapped.back()) widest = std::max(widest, font.widthPx(line));
      widths.push_back(widest + 2.0L * padX);
      heights.push_back(static_cast<long double>(wrapped.back().size()) * font.heightPx + 2.0L * padY);
    }
    long double stackPx = 0.0L, stackWidthPx = 0.0L;
    for (std::size_t k = 0; k < notes.size(); ++k)
      stackPx += heights[k] + (k ? gap : 0.0L), stackWidthPx = std::max(stackWidthPx, widths[k]);
    for (const bool right : {false, true})
      for (const bool bottom : {false, true}) {
        long double top = m;
        const long double left = right ? w - m - stackWidthPx : m;
        if (bottom) {
          // Above the scale bar or the credit where they lie below the stack.
          long double end = h - m;
          for (std::size_t pass = 0; pass <= keepClear.size(); ++pass)
            for (const ScreenBox& k : keepClear)
              if (ScreenBox{left, end - stackPx, left + stackWidthPx, end}.Overlaps(k)) end = k.top - gap;
          top = end - stackPx;
        }
        std::vector<PlacedNote> placed;
        long double cost = 0.0L, y = top;
        for (std::size_t k = 0; k < notes.size(); ++k) {
          PlacedNote note;
          const long double x = right ? w - m - widths[k] : m;
          note.box = {x, y, x + widths[k], y + heights[k]};
          for (std::size_t j = 0; j < wrapped[k].size(); ++j)
            note.at.push_back({x + padX, y + padY + static_cast<long double>(j) * font.heightPx + font.ascentPx});
          note.lines = std::move(wrapped[k]);
          wrapped[k] = note.lines;
          for (const ScreenBox& kc : keepClear)
            if (note.box.Overlaps(kc)) cost += 1e9L;
          cost += onLines.Within(note.box, font.clearOfLinesPx);
          y = note.box.bottom + gap;
          placed.push_back(std::move(note));
        }
        // What falls off the map is worst of all: a note shown in part says what it does not.
        cost += 1e12L * (std::max(0.0L, -top) + std::max(0.0L, top + stackPx - h) + std::max(0.0L, -left));
        if (cost < bestCost) best = std::move(placed), bestCost = cost;
      }
  }
  return best;
}

}  // namespace brenvik
