// The chart tab: the great circle, the rhumb line and the route on a world
// map, in the projections navigators use, with a legend of layers, pan and
// zoom by mouse and keyboard, the pointer's position and distance from
// point 1 in a status line, points set from the map, and exports. Made when
// first shown; it follows the window's texts as they change.
#pragma once

#include <QPointF>
#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <optional>

#include "chart/scene.hpp"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPainter;
class QPushButton;

namespace brenvik {

class Shell;

enum class ChartLayer { Land, Graticule, GreatCircle, Rhumb, Route, Passage };
inline constexpr std::size_t ChartLayerCount = 6;

class ChartCanvas;

// What every layer paints from, for one frame: the chart's state, the part
// of the map in view and the map's copies east and west that reach it.
struct ChartFrame {
  const ChartCanvas& canvas;
  MapBox seen;
  std::vector<long double> offsets;
  double px = 1.0;  // pen widths and marks grow with the screen's logical dpi (96: 1)
  QPointF Screen(const MapXY& m, long double offset = 0.0L) const;
};

// One layer of the chart (land, graticule, lines, marks, scale bar and
// credit, messages): paints itself; the canvas asks each in turn.
class ChartLayerPainter {
 public:
  virtual ~ChartLayerPainter() = default;
  virtual void Paint(QPainter& painter, const ChartFrame& frame) = 0;
};

// The map itself: paints what the chart's core hands it in screen coordinates.
class ChartCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit ChartCanvas(QWidget* parent = nullptr);
  ~ChartCanvas() override;

  void SetContent(ChartContent content, Unit unit, char decimalSeparator);
  void SetProjection(ProjectionKind kind);
  ProjectionKind Kind() const { return kind_; }
  void ShowLayer(ChartLayer layer, bool shown);
  bool LayerShown(ChartLayer layer) const { return shown_[static_cast<std::size_t>(layer)]; }
  ChartLayers LinesShown() const;
  // Frames what is shown; the whole world when nothing is.
  void Fit();
  void World();
  // Whether the view was panned or zoomed by hand since the last Fit or World.
  bool MovedByHand() const { return movedByHand_; }
  // Whether the shown lines and points lie wholly outside the view.
  bool ShownOffScreen() const;
  const ChartContent& Content() const { return content_; }
  const Projection& CurrentProjection() const { return projection_; }
  const ChartView& View() const { return view_; }
  Unit LengthUnit() const { return unit_; }
  // The lines at the current scale, and the graticule.
  const std::vector<MapLine>& Lines(ChartLayer layer) const;
  const std::vector<GraticuleLine>& Graticule() const { return graticule_; }
  // What the chart cannot show of what is shown, for the status line and the description.
  const std::vector<std::string>& Unshown() const { return unshown_; }
  // Paints the chart as shown onto any device of the canvas's size (the screen, PNG, SVG).
  void PaintChart(QPainter& painter);
  // What the status line says of a point of the canvas, and of the chart.
  QString PointerStatus(QPointF at) const;
  QString Description() const;
  // The segments that the last paint stroked for the coast (for the benchmark).
  std::size_t CoastSegmentsPainted() const;

 signals:
  void PointerMoved(const QString& status);
  void MenuRequested(QPointF at);
  void ViewChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Changed();  // lines again for a new scale, projection or content
  void Zoom(long double factor, QPointF about);
  void Bound();
  void ByHand();  // after a pan or zoom by the user

  ChartContent content_;
  Unit unit_ = Unit::Miles;
  char decimalSeparator_ = '.';
  ProjectionKind kind_ = ProjectionKind::Mercator;
  Projection projection_{ProjectionKind::Mercator, {0, 0}};
  ChartView view_;
  std::array<bool, ChartLayerCount> shown_{true, true, true, true, true, true};
  // The lines at the current scale; the graticule for the part of the map around the view.
  std::vector<MapLine> greatCircle_, rhumb_, route_, passage_;
  // Each passage leg as last projected, by its points, at one scale and
  // projection: an edit of a passage changes a leg or two of a thousand.
  struct ProjectedLeg {
    std::shared_ptr<const std::vector<Spot>> points;
    std::vector<MapLine> parts;
  };
  std::map<const void*, ProjectedLeg> passageLegs_;
  long double passageLegsScale_ = 0.0L;
  Projection passageLegsProjection_{ProjectionKind::Mercator, {0, 0}};
  std::vector<GraticuleLine> graticule_;
  MapBox graticuleArea_;
  long double graticuleScale_ = 0.0L;  // and projection: what the graticule was projected for
  Projection graticuleProjection_{ProjectionKind::Mercator, {0, 0}};
  long double linesScale_ = 0.0L;
  std::vector<std::string> unshown_;
  bool movedByHand_ = false;
  class LandPainter* land_ = nullptr;  // among painters_
  std::vector<std::unique_ptr<ChartLayerPainter>> painters_;
  std::optional<QPointF> dragFrom_;
};

class ChartTab : public QWidget {
  Q_OBJECT

 public:
  explicit ChartTab(Shell& shell, QWidget* parent = nullptr);
  ~ChartTab() override;

  // Draws what the window's texts say.
  void Show(const ChartTexts& texts);
  ChartCanvas* Canvas() const { return canvas_; }
  // Moves the chart into a resizable window of its own, or back into the tab.
  void OpenOwnWindow();

 signals:
  // "Set Location #1 here" (1), "Set Location #2 here" (2), "Set start here" (0).
  void PositionPicked(int which, const QString& lat, const QString& lon);

 private:
  void Build();
  void Refresh();
  // The status line's text, its accessible name with it, announced when it changes.
  void SetStatus(const QString& text);
  QString Messages() const;
  void ShowMenu(QPointF at);
  // The three exports, in the Save button's menu and the map's.
  void AddSaveEntries(QMenu& menu);
  void SaveImage(bool svg);
  void SaveGeoJson();

  Shell& shell_;
  ChartTexts texts_;
  bool fitted_ = false;
  QWidget* pane_ = nullptr;  // the canvas with its legend and status line
  ChartCanvas* canvas_ = nullptr;
  QComboBox* projections_ = nullptr;
  std::array<QCheckBox*, ChartLayerCount> layers_{};
  QLabel* status_ = nullptr;
  QLabel* lengthsNote_ = nullptr;  // what the legend's lengths are
  QLabel* ownWindowNote_ = nullptr;
  QPushButton* ownWindowButton_ = nullptr;
  std::unique_ptr<QWidget> ownWindow_;
  QObject* mainWindowWatch_ = nullptr;
};

}  // namespace brenvik
