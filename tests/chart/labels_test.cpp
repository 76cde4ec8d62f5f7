// Where the chart's labels go: none over another, none over a mark, none
// where the meridians converge.
#include "chart/labels.hpp"
#include "support/chart_texts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace brenvik {
namespace {

using test::WindowDefaults;

// The passage tab's crossing to New York: its last point, Ambrose, lies 25 km from point 1.
ChartPassage ToNewYork() {
  ChartPassage passage;
  passage.points = {{"Bishop Rock", 49.872778L, -6.445556L},
                    {"WP001", 46.658333L, -53.066667L},
                    {"Ambrose", 40.458333L, -73.831667L}};
  return passage;
}

// A font of the window's at 96 and at 144 dpi: advances by the character.
struct Font {
  const char* name;
  long double charPx, ascentPx, heightPx, px;
  LabelFont Of() const {
    const long double c = charPx;
    return {[c](const std::string& text) { return c * static_cast<long double>(text.size()); }, ascentPx, heightPx};
  }
};
constexpr Font Fonts[] = {{"96 dpi", 7, 10, 13, 1}, {"144 dpi", 10.5L, 15, 20, 1.5L}};

// Every two labels apart, every label on the screen and off every other mark's dot.
void ExpectApart(const ChartLabels& labels, const std::vector<ChartMark>& marks, const ChartView& view) {
  std::vector<PlacedLabel> all = labels.marks;
  all.insert(all.end(), labels.graticule.begin(), labels.graticule.end());
  for (std::size_t i = 0; i < all.size(); ++i) {
    const ScreenBox& a = all[i].box;
    EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= view.WidthPx() && a.bottom <= view.HeightPx()) << all[i].text;
    for (std::size_t j = i + 1; j < all.size(); ++j)
      EXPECT_FALSE(a.Overlaps(all[j].box)) << all[i].text << " over " << all[j].text;
  }
  for (const PlacedLabel& label : labels.marks)
    for (const ChartMark& m : marks) {
      const long double half = 0.7L * m.radiusPx;  // the dot's inside, on its own spot or another's
      EXPECT_FALSE(label.box.Overlaps({m.at.x - half, m.at.y - half, m.at.x + half, m.at.y + half}))
          << label.text << " over the mark of " << m.text;
    }
}

std::size_t Count(const std::vector<PlacedLabel>& labels, const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(labels.begin(), labels.end(), [&](const PlacedLabel& l) { return l.text == text; }));
}

TEST(ChartLabels, NewYorkWithAmbroseAndTheStartOnPointOne) {
  ChartTexts texts = WindowDefaults();
  texts.passage = ToNewYork();
  const ChartContent content = ReadChart(texts);
  for (const ProjectionKind kind : {ProjectionKind::Mercator, ProjectionKind::PolarNorth}) {
    for (const Font& font : Fonts) {
      SCOPED_TRACE(ProjectionName(kind) + ", " + font.name);
      const Projection projection = ProjectionFor(kind, content);
      ChartView view;
      view.Resize(1280, 800);
      view.Show(FitBox(projection, content), 0.08L);
      const auto offsets = SheetOffsets(projection, view.Visible());
      const auto marks = ChartMarks(projection, view, offsets, content, {}, font.px);
      // Regression: each label at its mark's upper right, as before, put Ambrose over 1.
      const auto upperRight = [&](const std::string& text) {
        for (const ChartMark& m : marks)
          if (m.text == text)
            return ScreenBox{m.at.x + m.radiusPx + 3, m.at.y - m.radiusPx - 2 - font.ascentPx,
                             m.at.x + m.radiusPx + 3 + font.Of().widthPx(text),
                             m.at.y - m.radiusPx - 2 - font.ascentPx + font.heightPx};
        return ScreenBox{};
      };
      ASSERT_TRUE(upperRight("1").Overlaps(upperRight("Ambrose")));
      const auto graticule = ProjectGraticule(projection, GraticuleStepFor(view), view.ToleranceM(), view.Visible());
      const ChartLabels labels = PlaceChartLabels(projection, view, offsets, graticule, marks, font.Of());
      ExpectApart(labels, marks, view);
      for (const char* text : {"1", "2", "Start", "End", "Ambrose", "Bishop Rock"})
        EXPECT_EQ(Count(labels.marks, text), 1u) << text;
      EXPECT_GE(labels.graticule.size(), 4u);
    }
  }
}

TEST(ChartLabels, NoMeridianLabelWhereTheMeridiansConverge) {
  const ChartContent content = ReadChart(WindowDefaults());
  for (const ProjectionKind kind :
       {ProjectionKind::PolarNorth, ProjectionKind::PolarSouth, ProjectionKind::AzimuthalEquidistant}) {
    const Projection projection = ProjectionFor(kind, content);
    const MapXY pole = *projection.Forward({kind == ProjectionKind::PolarSouth ? -90.0L : 90.0L, 0});
    ChartView view;
    view.Resize(1280, 800);
    struct Row {
      const char* name;
      MapBox box;
    };
    // The world, and a view with the pole near its top, where every meridian first meets the screen.
    const Row rows[] = {{"world", projection.WorldBox()},
                        {"pole at the top", {pole.x - 3e6L, pole.y - 3.6e6L, pole.x + 3e6L, pole.y + 0.2e6L}}};
    for (const Row& row : rows) {
      for (const Font& font : Fonts) {
        SCOPED_TRACE(ProjectionName(kind) + ", " + row.name + ", " + font.name);
        view.Show(row.box, 0.02L);
        const auto graticule = ProjectGraticule(projection, GraticuleStepFor(view), view.ToleranceM());
        const auto offsets = SheetOffsets(projection, view.Visible());
        const ScreenXY p = view.ToScreen(pole);
        const auto nearPole = [&](const std::vector<PlacedLabel>& labels) {
          return std::count_if(labels.begin(), labels.end(), [&](const PlacedLabel& l) {
            const bool meridian = l.text.back() == 'E' || l.text.back() == 'W' || l.text == "180\u00B0";
            return meridian && std::hypot(l.box.left - p.x, l.box.top - p.y) < 40.0L;
          });
        };
        // Without the projection the meridians are labelled at the pole, as before.
        if (std::string(row.name) == "pole at the top") {
          const LabelFont f = font.Of();
          EXPECT_GE(nearPole(PlaceGraticuleLabels(graticule, view, offsets, f.widthPx, f.ascentPx, f.heightPx)), 1);
        }
        const auto marks = ChartMarks(projection, view, offsets, content, {}, font.px);
        const ChartLabels labels = PlaceChartLabels(projection, view, offsets, graticule, marks, font.Of());
        EXPECT_EQ(nearPole(labels.graticule), 0);
        EXPECT_GE(labels.graticule.size(), 3u);
        ExpectApart(labels, marks, view);
      }
    }
  }
}

// Seeded random crowds of named points, some on one spot, near the scale
// bar's box: every label placed is apart from every other and from every
// mark, and a needed one is always placed.
TEST(ChartLabels, RandomCrowdsStayApart) {
  std::mt19937_64 random(20261226);
  std::uniform_real_distribution<long double> lat(40.0L, 42.0L), lon(-75.0L, -72.0L);
  const Projection projection(ProjectionKind::Mercator, {0, -73});
  ChartView view;
  view.Resize(800, 600);
  view.Show({projection.Forward({40, -75})->x, projection.Forward({40, -75})->y, projection.Forward({42, -72})->x,
             projection.Forward({42, -72})->y});
  const std::vector<ScreenBox> keepClear = {{6, 560, 160, 596}};
  for (int round = 0; round < 50; ++round) {
    ChartContent content;
    content.point1 = Spot{lat(random), lon(random)};
    content.point2 = round % 3 == 0 ? content.point1 : Spot{lat(random), lon(random)};
    content.start = round % 2 == 0 ? content.point1 : Spot{lat(random), lon(random)};
    content.end = content.point2;
    ChartPassage passage;
    for (int i = 0; i < 60; ++i) passage.points.push_back({"WP" + std::to_string(i), lat(random), lon(random)});
    content.passage = passage;
    const auto offsets = SheetOffsets(projection, view.Visible());
    const auto marks = ChartMarks(projection, view, offsets, content, {}, 1.0L);
    const auto graticule = ProjectGraticule(projection, GraticuleStepFor(view), view.ToleranceM(), view.Visible());
    const ChartLabels labels = PlaceChartLabels(projection, view, offsets, graticule, marks, Fonts[0].Of(), keepClear);
    SCOPED_TRACE(round);
    ExpectApart(labels, marks, view);
    for (const PlacedLabel& label : labels.marks) EXPECT_FALSE(label.box.Overlaps(keepClear[0]));
    for (const PlacedLabel& label : labels.graticule) EXPECT_FALSE(label.box.Overlaps(keepClear[0]));
    for (const ChartMark& m : marks) {
      if (m.needed && m.at.x > 60 && m.at.x < 740 && m.at.y > 60 && m.at.y < 540) {
        EXPECT_GE(Count(labels.marks, m.text), 1u) << m.text;
      }
    }
  }
}

}  // namespace
}  // namespace brenvik

namespace brenvik {
namespace {

// A label beside a line goes where the line is not, and over it (on its
// halo) only where every other place is taken.
TEST(ChartLabels, KeptOffTheLinesWhereThereIsRoom) {
  const Projection projection(ProjectionKind::Mercator, {0, 0});
  ChartView view;
  view.Resize(800, 600);
  view.Show({-4e6L, -3e6L, 4e6L, 3e6L});
  const MapXY from = view.ToMap({400, 300});
  const MapXY east = view.ToMap({700, 280}), west = view.ToMap({100, 320});
  const std::vector<MapLine> lines = {{from, east}};
  const std::vector<ChartMark> marks = {{{400, 300}, 4.5L, "1", true}};
  const LabelFont font = Fonts[0].Of();
  const ChartLabels clear = PlaceChartLabels(projection, view, {0}, {}, marks, font, {}, {&lines});
  ASSERT_EQ(clear.marks.size(), 1u);
  // Not at the upper right, the first choice, nor anywhere within reach of the line's pen and the halo.
  const ScreenBox b = clear.marks[0].box;
  for (int x = 400; x <= 700; ++x) {
    const long double y = 300.0L - (x - 400) * 20.0L / 300.0L;
    EXPECT_FALSE(x > b.left - 3 && x < b.right + 3 && y > b.top - 3 && y < b.bottom + 3) << x;
  }
  const std::vector<MapLine> everywhere = {{from, east}, {from, west}, {view.ToMap({400, 0}), view.ToMap({400, 600})}};
  const ChartLabels over = PlaceChartLabels(projection, view, {0}, {}, marks, font, {}, {&everywhere});
  ASSERT_EQ(over.marks.size(), 1u);
}

// Whether any drawn line passes within `clearPx` of the box, by points every
// half pixel along its segments on the screen.
bool OverLines(const ScreenBox& box, const std::vector<const std::vector<MapLine>*>& drawn, const ChartView& view,
               const std::vector<long double>& offsets, long double clearPx) {
  for (const std::vector<MapLine>* parts : drawn)
    for (const long double offset : offsets)
      for (const MapLine& part : *parts)
        for (std::size_t k = 1; k < part.size(); ++k) {
          const ScreenXY a = view.ToScreen({part[k - 1].x + offset, part[k - 1].y});
          const ScreenXY b = view.ToScreen({part[k].x + offset, part[k].y});
          const long double length = std::hypot(b.x - a.x, b.y - a.y);
          if (length > 1e5L) continue;
          const int n = static_cast<int>(std::ceil(length * 2.0L)) + 1;
          for (int j = 0; j <= n; ++j) {
            const long double t = static_cast<long double>(j) / n;
            const ScreenXY p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
            if (p.x > box.left - clearPx && p.x < box.right + clearPx && p.y > box.top - clearPx &&
                p.y < box.bottom + clearPx)
              return true;
          }
        }
  return false;
}

// Each note whole: within the map, its lines within its box, its words all there.
void ExpectWhole(const std::vector<PlacedNote>& placed, const std::vector<std::string>& notes, const ChartView& view,
                 const LabelFont& font) {
  ASSERT_EQ(placed.size(), notes.size());
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const PlacedNote& n = placed[i];
    SCOPED_TRACE(notes[i]);
    EXPECT_TRUE(n.box.left >= 0 && n.box.top >= 0 && n.box.right <= view.WidthPx() && n.box.bottom <= view.HeightPx())
        << n.box.left << " " << n.box.top << " " << n.box.right << " " << n.box.bottom;
    std::string joined;
    ASSERT_EQ(n.lines.size(), n.at.size());
    for (std::size_t j = 0; j < n.lines.size(); ++j) {
      EXPECT_GE(n.at[j].x, n.box.left);
      EXPECT_LE(n.at[j].x + font.widthPx(n.lines[j]), n.box.right) << n.lines[j];
      EXPECT_GE(n.at[j].y - font.ascentPx, n.box.top);
      EXPECT_LE(n.at[j].y - font.ascentPx + font.heightPx, n.box.bottom + 1e-9L);
      joined += (joined.empty() ? "" : " ") + n.lines[j];
    }
    EXPECT_EQ(joined, notes[i]);
    for (std::size_t j = i + 1; j < placed.size(); ++j) EXPECT_FALSE(n.box.Overlaps(placed[j].box));
  }
}

// Regression: at 0° 0° to 0° 180° on the azimuthal chart the notes ran off
// the map's right edge ("not ma", "which the az") and over the top of the
// rim, where the great circle ends.
TEST(ChartNotes, WholeWithinTheMapAndOffTheGreatCircle) {
  ChartTexts t = WindowDefaults();
  t.lat1 = "0", t.lon1 = "0", t.lat2 = "0", t.lon2 = "180";
  const ChartContent content = ReadChart(t);
  const Projection azimuthal = ProjectionFor(ProjectionKind::AzimuthalEquidistant, content);
  const std::vector<std::string> notes = UnshownMessages(azimuthal, content);
  ASSERT_GE(notes.size(), 3u);
  struct Size {
    const char* name;
    int w, h;
  };
  const Size sizes[] = {{"the tab's map", 640, 560}, {"a narrow map", 320, 400}, {"a wide map", 1200, 700}};
  for (const Size& size : sizes)
    for (const Font& font : Fonts) {
      SCOPED_TRACE(std::string(size.name) + ", " + font.name);
      ChartView view;
      view.Resize(size.w, size.h);
      view.Show(FitBox(azimuthal, content), 0.08L);
      const auto offsets = SheetOffsets(azimuthal, view.Visible());
      const std::vector<MapLine> circle = ProjectLine(azimuthal, *content.greatCircle, view.ToleranceM());
      const std::vector<MapLine> rhumb = ProjectLine(azimuthal, *content.rhumb, view.ToleranceM());
      const std::vector<const std::vector<MapLine>*> drawn = {&circle, &rhumb};
      const std::vector<ScreenBox> keepClear = {{6, size.h - 30.0L, 160, size.h - 2.0L}};
      const LabelFont f = font.Of();
      const std::vector<PlacedNote> placed = PlaceChartNotes(notes, view, offsets, f, drawn, keepClear);
      ExpectWhole(placed, notes, view, f);
      for (const PlacedNote& n : placed) EXPECT_FALSE(n.box.Overlaps(keepClear[0]));
      // The great circle runs from the middle up to the rim: on a map of
      // room enough the notes keep off it.
      if (size.w >= 640) {
        for (const PlacedNote& n : placed) EXPECT_FALSE(OverLines(n.box, {&circle}, view, offsets, 0)) << n.lines[0];
      }
    }
}

// How a note breaks: at blanks, and within a word only where it alone is
// wider than the map, never within a character's UTF-8 bytes.
TEST(ChartNotes, WrappedAtBlanksAndWithinLongWords) {
  const LabelFont font = Fonts[0].Of();  // 7 pixels a byte
  struct Row {
    const char* name;
    std::string note;
    int widthPx;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"fits", "Point 2 lies", 400, {"Point 2 lies"}},
      {"at blanks", "aaaa bbbb cccc dddd", 8 + 10 + 10 * 7, {"aaaa bbbb", "cccc dddd"}},
      {"a long word",
       std::string(60, 'x'),
       8 + 10 + 25 * 7,
       {std::string(25, 'x'), std::string(25, 'x'), "xxxxxxxxxx"}},
      {"degrees kept whole",
       "40\u00B040\u00B411\u00B4\u00B4 N",
       8 + 10 + 4 * 7,
       {"40\u00B0", "40\u00B4", "11\u00B4", "\u00B4 N"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ChartView view;
    view.Resize(row.widthPx, 600);
    view.Show({-1e6L, -1e6L, 1e6L, 1e6L});
    const std::vector<PlacedNote> placed = PlaceChartNotes({row.note}, view, {0}, font);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].lines, row.lines);
    std::string joined;
    for (const std::string& line : placed[0].lines) {
      EXPECT_LE(font.widthPx(line), row.widthPx - 18) << line;
      EXPECT_FALSE(!line.empty() && (static_cast<unsigned char>(line.front()) & 0xC0) == 0x80) << line;
      joined += line;
    }
    joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
    std::string spaceless = row.note;
    spaceless.erase(std::remove(spaceless.begin(), spaceless.end(), ' '), spaceless.end());
    EXPECT_EQ(joined, spaceless);
  }
}

// Seeded random notes on maps of random sizes: every note whole within
// the map when all of them fit at the map's whole width.
TEST(ChartNotes, RandomNotesStayWithinTheMap) {
  std::mt19937_64 random(20261227);
  std::uniform_int_distribution<int> words(1, 40), letters(1, 14), width(320, 1400), height(240, 900), count(1, 4);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> notes;
    for (int n = count(random); n > 0; --n) {
      std::string note;
      for (int k = words(random); k > 0; --k) note += (note.empty() ? "" : " ") + std::string(letters(random), 'n');
      notes.push_back(note);
    }
    const Font& font = Fonts[round % 2];
    ChartView view;
    view.Resize(width(random), height(random));
    view.Show({-1e6L, -1e6L, 1e6L, 1e6L});
    SCOPED_TRACE(round);
    const std::vector<PlacedNote> placed = PlaceChartNotes(notes, view, {0}, font.Of());
    long double stackPx = 8;
    for (const PlacedNote& n : placed) stackPx += n.box.bottom - n.box.top + 2;
    if (stackPx <= view.HeightPx()) {
      ExpectWhole(placed, notes, view, font.Of());
    } else {  // too many to fit: from the top down, none beside the map
      ASSERT_FALSE(placed.empty());
      EXPECT_GE(placed.front().box.top, 0);
      for (const PlacedNote& n : placed) EXPECT_TRUE(n.box.left >= 0 && n.box.right <= view.WidthPx());
    }
  }
}

// Regression: "Ambrose" lay over the start of the rhumb line on Mercator
// and "Cape Race" on the great circle on the gnomonic chart, while places
// clear of every line were free: the pieces of a line were tested by
// their bounding boxes, which cover every place beside a diagonal.
TEST(ChartLabels, OffEveryDrawnLineWhereAPlaceIsClear) {
  ChartTexts texts = WindowDefaults();
  ChartPassage passage = ToNewYork();
  passage.points.insert(passage.points.begin() + 2, {"Cape Race", 46.65L, -53.07L});
  texts.passage = passage;
  const ChartContent content = ReadChart(texts);
  for (const ProjectionKind kind : {ProjectionKind::Mercator, ProjectionKind::Gnomonic}) {
    for (const Font& font : Fonts) {
      SCOPED_TRACE(ProjectionName(kind) + ", " + font.name);
      const Projection projection = ProjectionFor(kind, content);
      ChartView view;
      view.Resize(static_cast<int>(800 * font.px), static_cast<int>(560 * font.px));
      view.Show(FitBox(projection, content), 0.08L);
      const auto offsets = SheetOffsets(projection, view.Visible());
      const std::vector<MapLine> circle = ProjectLine(projection, *content.greatCircle, view.ToleranceM());
      const std::vector<MapLine> rhumb = ProjectLine(projection, *content.rhumb, view.ToleranceM());
      const std::vector<MapLine> route = ProjectLine(projection, *content.route, view.ToleranceM());
      const std::vector<const std::vector<MapLine>*> drawn = {&circle, &rhumb, &route};
      const auto marks = ChartMarks(projection, view, offsets, content, {}, font.px);
      LabelFont f = font.Of();
      f.clearOfLinesPx = 3.5L * font.px;
      const ChartLabels labels = PlaceChartLabels(projection, view, offsets, {}, marks, f, {}, drawn);
      ExpectApart(labels, marks, view);
      // Where one of the eight places next to a mark is free (on the
      // screen, off every other label and mark) and clear of the lines,
      // its label is clear of them too.
      for (const PlacedLabel& label : labels.marks) {
        const ChartMark* mark = nullptr;
        for (const ChartMark& m : marks)
          if (!m.text.empty() && label.text.rfind(m.text, 0) == 0) {
            mark = &m;
            break;
          }
        ASSERT_NE(mark, nullptr) << label.text;
        const long double w = f.widthPx(label.text), h = f.heightPx, r = mark->radiusPx, gap = 2.0L;
        bool clearPlace = false;
        for (const int sx : {-1, 0, 1})
          for (const int sy : {-1, 0, 1}) {
            if (sx == 0 && sy == 0) continue;
            const long double left = sx > 0   ? mark->at.x + (sy != 0 ? r * 0.5L + gap : r + gap)
                                     : sx < 0 ? mark->at.x - (sy != 0 ? r * 0.5L + gap : r + gap) - w
                                              : mark->at.x - w / 2;
            const long double top = sy < 0   ? mark->at.y - (sx != 0 ? gap : r + gap) - h
                                    : sy > 0 ? mark->at.y + (sx != 0 ? gap : r + gap)
                                             : mark->at.y - h / 2;
            const ScreenBox box{left, top, left + w, top + h};
            bool free = box.left >= 0 && box.top >= 0 && box.right <= view.WidthPx() && box.bottom <= view.HeightPx();
            for (const PlacedLabel& other : labels.marks) free = free && (&other == &label || !other.box.Overlaps(box));
            for (const ChartMark& m : marks) {
              const long double half = 0.75L * m.radiusPx;
              free = free && (&m == mark || (m.at.x == mark->at.x && m.at.y == mark->at.y) ||
                              !box.Overlaps({m.at.x - half, m.at.y - half, m.at.x + half, m.at.y + half}));
            }
            clearPlace = clearPlace || (free && !OverLines(box, drawn, view, offsets, f.clearOfLinesPx + 0.5L));
          }
        if (clearPlace) {
          EXPECT_FALSE(OverLines(label.box, drawn, view, offsets, f.clearOfLinesPx - 0.5L)) << label.text;
        }
      }
    }
  }
}

// Turning points on one spot: one label, the names joined, each once.
TEST(ChartLabels, TurningPointsOnOneSpotGetOneLabel) {
  const Projection projection(ProjectionKind::Mercator, {0, 0});
  ChartView view;
  view.Resize(800, 600);
  view.Show({-4e6L, -3e6L, 4e6L, 3e6L});
  struct Row {
    const char* name;
    std::vector<std::string> names;
    std::string label;
    std::vector<long double> dx = {};  // each mark's offset across, in pixels (none: on the spot)
    std::size_t others = 1;            // labels beside the spot's
  };
  const Row rows[] = {
      {"two names", {"Ambrose", "Pilot"}, "Ambrose, Pilot"},
      {"one name twice", {"Ambrose", "Ambrose"}, "Ambrose"},
      {"there and back", {"Ambrose", "Pilot", "Ambrose"}, "Ambrose, Pilot"},
      // Within half a pixel, in another order across the screen than typed.
      {"a hair apart", {"Ambrose", "Pilot", "Sandy Hook"}, "Ambrose, Pilot, Sandy Hook", {0.3L, -0.2L, 0.1L}},
      // Beyond half a pixel a mark is elsewhere, with its own label.
      {"just apart", {"Ambrose", "Pilot", "Sandy Hook"}, "Ambrose, Sandy Hook", {0.0L, 0.6L, -0.4L}, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<ChartMark> marks;
    for (std::size_t k = 0; k < row.names.size(); ++k)
      marks.push_back({{400 + (row.dx.empty() ? 0.0L : row.dx[k]), 300}, 3.0L, row.names[k], false});
    marks.push_back({{200, 300}, 3.0L, "Elsewhere", false});
    const ChartLabels labels = PlaceChartLabels(projection, view, {0}, {}, marks, Fonts[0].Of());
    ASSERT_EQ(labels.marks.size(), 1 + row.others);
    EXPECT_EQ(labels.marks[0].text, row.label);
    EXPECT_EQ(labels.marks.back().text, "Elsewhere");
  }
}

}  // namespace
}  // namespace brenvik
