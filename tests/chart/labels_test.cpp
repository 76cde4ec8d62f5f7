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

}  // namespace
}  // namespace brenvik
