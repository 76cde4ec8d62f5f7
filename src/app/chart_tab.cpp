#include "app/chart_tab.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QShortcut>
#include <QStaticText>
#include <QSvgGenerator>
#include <QWheelEvent>

#include <cmath>

#include "app/save_file.hpp"
#include "app/shell.hpp"
#include "chart/labels.hpp"
#include "formats/chart_geojson.hpp"

namespace brenvik {
namespace {

const QColor OffMap(0xc8, 0xc8, 0xc8);
const QColor Sea(0xdc, 0xe9, 0xf2), LandFill(0xef, 0xe8, 0xd4), Coast(0x8c, 0x7f, 0x62), Grid(0xa6, 0xb4, 0xc2);
// The lines in Okabe and Ito's colours for readers with colour blindness:
// vermillion, blue and reddish purple, which red-green colour blindness
// still tells apart (its bluish green would go grey over the great circle).
// The passage in their black, apart from all three.
constexpr std::array<QColor, ChartLayerCount> LayerColours = {QColor(0xc8, 0xb9, 0x8e), QColor(0xa6, 0xb4, 0xc2),
                                                              QColor(0xd5, 0x5e, 0x00), QColor(0x00, 0x72, 0xb2),
                                                              QColor(0xcc, 0x79, 0xa7), QColor(0x20, 0x20, 0x20)};
constexpr std::array<const char*, ChartLayerCount> LayerNames = {"Land and coastline", "Graticule", "Great circle",
                                                                 "Rhumb line",         "Route",     "Passage"};
constexpr std::array<ProjectionKind, 6> Kinds = {
    ProjectionKind::Mercator,   ProjectionKind::Gnomonic,   ProjectionKind::AzimuthalEquidistant,
    ProjectionKind::PolarNorth, ProjectionKind::PolarSouth, ProjectionKind::PlateCarree};
// The detailed land from this much of the map across the view and less.
constexpr long double DetailedBelowM = 8.0e6L;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// Each line's pen, also in the legend's swatches: the rhumb line dashed,
// the route dotted over the wider great circle that it often follows.
QPen LayerPen(ChartLayer layer, double px = 1.0) {
  const QColor colour = LayerColours[static_cast<std::size_t>(layer)];
  switch (layer) {
    case ChartLayer::GreatCircle: return QPen(colour, 3.5 * px);
    case ChartLayer::Rhumb: return QPen(colour, 3.0 * px, Qt::DashLine);
    case ChartLayer::Route: return QPen(colour, 2.0 * px, Qt::DashDotLine, Qt::FlatCap);
    case ChartLayer::Passage: return QPen(colour, 2.0 * px);
    default: return QPen(colour, px);
  }
}

std::vector<Ring> LoadLand(const QString& resource) {
  QFile file(resource);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return ReadLandBytes(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())))
      .value_or(std::vector<Ring>{});
}

// The SVG's font families with the generic family after them: Qt's names
// for its default families ("Sans Serif") are no CSS generic, and a browser
// without the screen's font would draw a serif one.
std::string SvgWithGenericFamily(const QByteArray& svg) {
  QString text = QString::fromUtf8(svg);
  static const QRegularExpression family(QStringLiteral("font-family=\"([^\"]*)\""));
  QString out;
  qsizetype at = 0;
  for (auto match = family.globalMatch(text); match.hasNext();) {
    const QRegularExpressionMatch m = match.next();
    const QString name = m.captured(1);
    const bool generic = name.compare(QStringLiteral("Sans Serif"), Qt::CaseInsensitive) == 0 || name.isEmpty();
    out += text.mid(at, m.capturedStart() - at);
    out += generic ? QStringLiteral("font-family=\"sans-serif\"")
                   : QStringLiteral("font-family=\"'%1', sans-serif\"").arg(name);
    at = m.capturedEnd();
  }
  out += text.mid(at);
  return out.toStdString();
}

// The chart in a window of its own: hands the chart back when closed.
class OwnWindow final : public QWidget {
 public:
  explicit OwnWindow(std::function<void()> closed) : closed_(std::move(closed)) {
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Brenvik chart"));
    setLayout(new QVBoxLayout);
    // Its minimum size is its layout's, at which the map and the whole side panel fit.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
      auto* shortcut = new QShortcut(key, this);
      connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
  }

 protected:
  // Without a window manager to hold the least size (bare X), the window
  // grows back to it: smaller, the side panel lies over the map.
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    const QSize least = minimumSize().expandedTo(minimumSizeHint());
    if (width() < least.width() || height() < least.height()) {
      QMetaObject::invokeMethod(
          this, [this, least] { resize(size().expandedTo(least)); }, Qt::QueuedConnection);
    }
  }

  void closeEvent(QCloseEvent* event) override {
    QSettings().setValue(QStringLiteral("chartWindow"), saveGeometry());
    closed_();
    event->accept();
  }

 private:
  std::function<void()> closed_;
};

// Calls `closed` when its watched window closes.
class CloseWatch final : public QObject {
 public:
  CloseWatch(QWidget* watched, std::function<void()> closed) : QObject(watched), closed_(std::move(closed)) {
    watched->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && watched == parent()) closed_();
    return false;
  }

 private:
  std::function<void()> closed_;
};

}  // namespace

QPointF ChartFrame::Screen(const MapXY& m, long double offset) const {
  const ScreenXY s = canvas.View().ToScreen({m.x + offset, m.y});
  return {static_cast<double>(s.x), static_cast<double>(s.y)};
}

namespace {

// Strokes lines at each copy of the map that reaches the view: only the
// runs of segments near the view, for a dashed pen walks every segment it is
// given, seen or not.
void StrokeLines(QPainter& painter, const ChartFrame& frame, const std::vector<MapLine>& lines, const QPen& pen) {
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  QPolygonF run;
  const long double margin = 8.0L / frame.canvas.View().PixelsPerMetre();
  for (const long double offset : frame.offsets) {
    const MapBox near{frame.seen.west - offset - margin, frame.seen.south - margin, frame.seen.east - offset + margin,
                      frame.seen.north + margin};
    for (const MapLine& line : lines) {
      if (!BoxOf(line).Overlaps(near)) continue;
      run.clear();
      for (std::size_t i = 1; i < line.size(); ++i) {
        const MapXY& a = line[i - 1];
        const MapXY& b = line[i];
        const MapBox segment{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        if (!segment.Overlaps(near)) {
          if (run.size() >= 2) painter.drawPolyline(run);
          run.clear();
          continue;
        }
        if (run.isEmpty()) run.append(frame.Screen(a, offset));
        run.append(frame.Screen(b, offset));
      }
      if (run.size() >= 2) painter.drawPolyline(run);
    }
  }
}

}  // namespace

// The land and its coastline. Read when first needed, projected once for
// each projection and centre (Mercator and plate carrée on the prime
// meridian, whatever their central meridian: moved there, and repeated,
// the land cut at ±180° in the files lies whole across any seam), and
// kept on the screen at a scale: a pan only moves it.
class LandPainter final : public ChartLayerPainter {
 public:
  void Paint(QPainter& painter, const ChartFrame& frame) override {
    const ChartCanvas& canvas = frame.canvas;
    segments_ = 0;
    if (!canvas.LayerShown(ChartLayer::Land)) return;
    const MapBox seen = frame.seen;
    const Projection& shown = canvas.CurrentProjection();
    const Projection projection = shown.Cylindrical() ? Projection(shown.Kind(), {0, 0}) : shown;
    const long double originX = shown.Cylindrical() ? -shown.SeamX() * shown.Centre().lonDeg / 180.0L : 0.0L;
    const ProjectedLand& land =
        For(projection, std::max(seen.east - seen.west, seen.north - seen.south) < DetailedBelowM);
    const long double scale = canvas.View().PixelsPerMetre();
    if (cache_.land != &land || cache_.scale != scale) Cache(land, scale, canvas.View().ToMap({0, 0}));
    for (const long double offset : SheetOffsets(shown, seen, originX)) {
      const MapBox local{seen.west - offset, seen.south, seen.east - offset, seen.north};
      painter.save();
      painter.translate(frame.Screen(cache_.origin, offset));
      painter.setPen(Qt::NoPen);
      painter.setBrush(LandFill);
      for (std::size_t i = 0; i < land.fills.size(); ++i)
        if (land.fillBoxes[i].Overlaps(local)) painter.drawPolygon(cache_.fills[i]);
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(Coast, 0.8 * frame.px));
      for (std::size_t i = 0; i < land.coasts.size(); ++i)
        if (land.coastBoxes[i].Overlaps(local)) {
          painter.drawPolyline(cache_.coasts[i]);
          segments_ += land.coasts[i].size() - 1;
        }
      painter.restore();
    }
  }
  std::size_t Segments() const { return segments_; }

 private:
  const ProjectedLand& For(const Projection& projection, bool detailed) {
    std::optional<std::vector<Ring>>& rings = detailed ? detailed_ : world_;
    if (!rings)
      rings = LoadLand(detailed ? QStringLiteral(":/chart/land-10m.bin") : QStringLiteral(":/chart/land-110m.bin"));
    const auto key = std::tuple{static_cast<int>(projection.Kind()), projection.Centre().latDeg,
                                projection.Centre().lonDeg, detailed};
    auto at = projected_.find(key);
    if (at == projected_.end()) {
      if (projected_.size() > 8) {  // centres come and go with point 1
        projected_.clear();
        cache_ = {};
      }
      at = projected_.emplace(key, ProjectLand(projection, *rings)).first;
    }
    return at->second;
  }
  // The land on the screen at `scale`, relative to the map point `origin`.
  void Cache(const ProjectedLand& land, long double scale, MapXY origin) {
    cache_ = {&land, scale, origin, {}, {}};
    const auto relative = [&](const MapLine& line) {
      QPolygonF shape(static_cast<qsizetype>(line.size()));
      for (std::size_t i = 0; i < line.size(); ++i)
        shape[static_cast<qsizetype>(i)] = QPointF(static_cast<double>((line[i].x - origin.x) * scale),
                                                   static_cast<double>((origin.y - line[i].y) * scale));
      return shape;
    };
    for (const MapLine& line : land.fills) cache_.fills.push_back(relative(line));
    for (const MapLine& line : land.coasts) cache_.coasts.push_back(relative(line));
  }

  std::optional<std::vector<Ring>> world_, detailed_;
  std::map<std::tuple<int, long double, long double, bool>, ProjectedLand> projected_;
  struct OnScreen {
    const ProjectedLand* land = nullptr;
    long double scale = 0.0L;
    MapXY origin;
    std::vector<QPolygonF> fills, coasts;
  } cache_;
  std::size_t segments_ = 0;
};

namespace {

// The meridians and parallels (their labels with the marks').
class GraticulePainter final : public ChartLayerPainter {
 public:
  void Paint(QPainter& painter, const ChartFrame& frame) override {
    if (!frame.canvas.LayerShown(ChartLayer::Graticule)) return;
    for (const GraticuleLine& line : frame.canvas.Graticule())
      StrokeLines(painter, frame, line.parts, QPen(Grid, 0.7 * frame.px));
  }
};

// The great circle, the rhumb line and the route: colours told apart also
// under red-green colour blindness (Okabe and Ito's), and the route, often
// over the great circle, thinner and dashed so that both show.
class LinesPainter final : public ChartLayerPainter {
 public:
  void Paint(QPainter& painter, const ChartFrame& frame) override {
    for (const ChartLayer layer :
         {ChartLayer::Rhumb, ChartLayer::GreatCircle, ChartLayer::Route, ChartLayer::Passage}) {
      if (!frame.canvas.LayerShown(layer)) continue;
      StrokeLines(painter, frame, frame.canvas.Lines(layer), LayerPen(layer, frame.px));
    }
  }
};

// The marks: points 1 and 2, the route's start, end and steps, the
// passage's turning points (their labels apart, over every line).
class MarksPainter final : public ChartLayerPainter {
 public:
  void Paint(QPainter& painter, const ChartFrame& frame) override {
    const ChartCanvas& canvas = frame.canvas;
    const ChartContent& content = canvas.Content();
    const QColor route = LayerColours[static_cast<std::size_t>(ChartLayer::Route)];
    const double px = frame.px;
    if (canvas.LayerShown(ChartLayer::Route)) {
      for (std::size_t i = 1; i + 1 < content.steps.size(); ++i)
        Mark(painter, frame, content.steps[i], route, 2.5 * px);
      Mark(painter, frame, content.start, route, 4.5 * px);
      Mark(painter, frame, content.end, route, 4.5 * px);
    }
    if (canvas.LayerShown(ChartLayer::Passage) && content.passage) PassageMarks(painter, frame, *content.passage);
    if (canvas.LayerShown(ChartLayer::GreatCircle) || canvas.LayerShown(ChartLayer::Rhumb)) {
      Mark(painter, frame, content.point1, Qt::black, 4.5 * px);
      Mark(painter, frame, content.point2, Qt::black, 4.5 * px);
    }
  }

 private:
  static void PassageMarks(QPainter& painter, const ChartFrame& frame, const ChartPassage& passage) {
    const Projection& projection = frame.canvas.CurrentProjection();
    const QColor colour = LayerColours[static_cast<std::size_t>(ChartLayer::Passage)];
    const double radius = 3.0 * frame.px;
    const QRectF screen = QRectF(frame.canvas.rect()).adjusted(-20, -20, 20, 20);
    // Small dots without antialiasing: a thousand smoothed ones cost more than the legs.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (const Waypoint& w : passage.points) {
      const Spot p{w.latDeg, w.lonDeg};
      if (!projection.Draws(p)) continue;
      const auto xy = projection.Forward(p);
      if (!xy) continue;
      for (const long double offset : frame.offsets) {
        const QPointF at = frame.Screen(*xy, offset);
        if (screen.contains(at)) painter.drawEllipse(at, radius, radius);
      }
    }
    painter.restore();
  }

  static void Mark(QPainter& painter, const ChartFrame& frame, const std::optional<Spot>& p, const QColor& colour,
                   double radius) {
    const Projection& projection = frame.canvas.CurrentProjection();
    if (!p || !projection.Draws(*p)) return;
    const auto xy = projection.Forward(*p);
    if (!xy) return;
    painter.setPen(QPen(Qt::white, 1.2 * frame.px));
    painter.setBrush(colour);
    for (const long double offset : frame.offsets) painter.drawEllipse(frame.Screen(*xy, offset), radius, radius);
    painter.setBrush(Qt::NoBrush);
  }
};

// Where the scale bar and the credit are drawn, at the bottom left and right.
struct ScaleBoxes {
  std::optional<ScaleBar> bar;
  QRectF barBox, creditBox;
};
const QString Credit = QStringLiteral("Made with Natural Earth");

ScaleBoxes ScaleBoxesOf(const ChartCanvas& canvas, const QFontMetricsF& metrics) {
  ScaleBoxes boxes;
  const double w = canvas.width(), h = canvas.height();
  boxes.bar = ChooseScaleBar(canvas.CurrentProjection(), canvas.View(), canvas.LengthUnit());
  if (boxes.bar) {
    const double length = static_cast<double>(boxes.bar->lengthPx), y = h - 8.0, x = 10.0;
    boxes.barBox =
        QRectF(x - 4, y - metrics.height() - 6, std::max(length, metrics.horizontalAdvance(Utf8(boxes.bar->text))) + 8,
               metrics.height() + 10);
  }
  boxes.creditBox = QRectF(w - metrics.horizontalAdvance(Credit) - 10, h - metrics.height() - 6,
                           metrics.horizontalAdvance(Credit) + 8, metrics.height() + 4);
  return boxes;
}

// The scale bar at the bottom left, the credit at the bottom right, each
// on a box only as large as its text and bar.
class ScalePainter final : public ChartLayerPainter {
 public:
  void Paint(QPainter& painter, const ChartFrame& frame) override {
    const QFontMetricsF metrics(painter.font());
    const ScaleBoxes boxes = ScaleBoxesOf(frame.canvas, metrics);
    if (boxes.bar) {
      const double length = static_cast<double>(boxes.bar->lengthPx), y = frame.canvas.height() - 8.0, x = 10.0;
      painter.fillRect(boxes.barBox, QColor(255, 255, 255, 150));
      painter.setPen(QPen(Qt::black, 1.5 * frame.px));
      painter.drawLine(QPointF(x, y), QPointF(x + length, y));
      painter.drawLine(QPointF(x, y - 4), QPointF(x, y + 1));
      painter.drawLine(QPointF(x + length, y - 4), QPointF(x + length, y + 1));
      painter.drawText(QPointF(x, y - 5), Utf8(boxes.bar->text));
    }
    painter.fillRect(boxes.creditBox, QColor(255, 255, 255, 190));
    painter.setPen(QColor(0x44, 0x44, 0x44));
    static const QStaticText creditText(Credit);
    painter.drawStaticText(boxes.creditBox.topLeft() + QPointF(4, 2), creditText);
  }
};

// The drawn lines that the labels and the notes keep off.
std::vector<const std::vector<MapLine>*> DrawnLines(const ChartCanvas& canvas) {
  std::vector<const std::vector<MapLine>*> drawn;
  for (const ChartLayer layer : {ChartLayer::GreatCircle, ChartLayer::Rhumb, ChartLayer::Route, ChartLayer::Passage})
    if (canvas.LayerShown(layer)) drawn.push_back(&canvas.Lines(layer));
  return drawn;
}

// What could not be read or drawn, and what the chart cannot show: each
// note whole, wrapped within the map, in the corner where it covers the
// least of the lines (at 0° 0° to 0° 180° on the azimuthal chart the notes
// ran off its right edge and over the great circle's end at the rim).
std::vector<PlacedNote> ChartNotes(const ChartFrame& frame, const QFontMetricsF& metrics) {
  const ChartCanvas& canvas = frame.canvas;
  std::vector<std::string> notes = canvas.Content().messages;
  for (const std::string& more : canvas.Unshown()) notes.push_back(more);
  if (notes.empty()) return {};
  const LabelFont font{[&](const std::string& text) { return metrics.horizontalAdvance(Utf8(text)); }, metrics.ascent(),
                       metrics.height(), 3.5 * frame.px};
  const ScaleBoxes scale = ScaleBoxesOf(canvas, metrics);
  std::vector<ScreenBox> keepClear;
  for (const QRectF& r : {scale.barBox, scale.creditBox})
    if (!r.isEmpty()) keepClear.push_back({r.left(), r.top(), r.right(), r.bottom()});
  return PlaceChartNotes(notes, canvas.View(), frame.offsets, font, DrawnLines(canvas), keepClear);
}

// The labels of the marks and of the graticule, placed together by the
// chart's core so that none lies over another or over a mark, clear of the
// scale bar, the credit and the messages; each on a halo of the sea's
// colour, so that it reads over lines and land.
class LabelsPainter final : public ChartLayerPainter {
 public:
  void Paint(QPainter& painter, const ChartFrame& frame) override {
    const ChartCanvas& canvas = frame.canvas;
    const QFontMetricsF metrics(painter.font());
    const LabelFont font{[&](const std::string& text) { return metrics.horizontalAdvance(Utf8(text)); },
                         metrics.ascent(), metrics.height(), 3.5 * frame.px};
    std::vector<ScreenBox> keepClear;
    const auto clear = [&](const QRectF& r) {
      if (!r.isEmpty()) keepClear.push_back({r.left(), r.top(), r.right(), r.bottom()});
    };
    const ScaleBoxes scale = ScaleBoxesOf(canvas, metrics);
    clear(scale.barBox);
    clear(scale.creditBox);
    for (const PlacedNote& note : ChartNotes(frame, metrics)) keepClear.push_back(note.box);
    static const std::vector<GraticuleLine> none;
    const std::vector<const std::vector<MapLine>*> drawn = DrawnLines(canvas);
    const ChartLabels labels = PlaceChartLabels(canvas.CurrentProjection(), canvas.View(), frame.offsets,
                                                canvas.LayerShown(ChartLayer::Graticule) ? canvas.Graticule() : none,
                                                ChartMarks(canvas.CurrentProjection(), canvas.View(), frame.offsets,
                                                           canvas.Content(), canvas.LinesShown(), frame.px),
                                                font, keepClear, drawn);
    const auto draw = [&](const PlacedLabel& label, const QColor& colour) {
      // Laid out and outlined once: the labels are drawn at every frame of
      // a pan, and stroking the halo each time cost a tenth of the frame.
      const QString text = Utf8(label.text);
      auto at = labels_.find(text);
      if (at == labels_.end() || at->px != frame.px || at->font != painter.font()) {
        QPainterPath glyphs;
        glyphs.addText(0, 0, painter.font(), text);
        // 1.5 pixels beyond the glyphs at 96 dpi: with the widest line's
        // half width the 3.5 pixels kept from a line.
        QPainterPathStroker stroker;
        stroker.setWidth(3.0 * frame.px);
        stroker.setJoinStyle(Qt::RoundJoin);
        stroker.setCapStyle(Qt::RoundCap);
        at = labels_.insert(text,
                            {QStaticText(text), stroker.createStroke(glyphs).united(glyphs), frame.px, painter.font()});
      }
      const QPointF baseline(static_cast<double>(label.at.x), static_cast<double>(label.at.y));
      painter.fillPath(at->halo.translated(baseline), Sea);
      painter.setPen(colour);
      painter.drawStaticText(baseline - QPointF(0, metrics.ascent()), at->text);
    };
    for (const PlacedLabel& label : labels.graticule) draw(label, QColor(0x4a, 0x5a, 0x6a));
    for (const PlacedLabel& label : labels.marks) draw(label, Qt::black);
  }

 private:
  struct Laid {
    QStaticText text;
    QPainterPath halo;  // the glyphs and their outline, filled in the sea's colour under the text
    double px;
    QFont font;
  };
  QHash<QString, Laid> labels_;
};

// What could not be read or drawn, and what the chart cannot show, where ChartNotes puts it.
class MessagesPainter final : public ChartLayerPainter {
 public:
  void Paint(QPainter& painter, const ChartFrame& frame) override {
    const QFontMetricsF metrics(painter.font());
    for (const PlacedNote& note : ChartNotes(frame, metrics)) {
      const ScreenBox& b = note.box;
      painter.fillRect(QRectF(QPointF(static_cast<double>(b.left), static_cast<double>(b.top)),
                              QPointF(static_cast<double>(b.right), static_cast<double>(b.bottom))),
                       QColor(255, 255, 255, 220));
      painter.setPen(QColor(0x9a, 0x1b, 0x1b));
      for (std::size_t i = 0; i < note.lines.size(); ++i)
        painter.drawText(QPointF(static_cast<double>(note.at[i].x), static_cast<double>(note.at[i].y)),
                         Utf8(note.lines[i]));
    }
  }
};

}  // namespace

namespace {

// The map to a screen reader: a picture (its description says what it shows), no filler.
QAccessibleInterface* CanvasAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("brenvik::ChartCanvas") && object->isWidgetType())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
  return nullptr;
}

}  // namespace

ChartCanvas::ChartCanvas(QWidget* parent) : QWidget(parent) {
  static const bool installed = (QAccessible::installFactory(&CanvasAccessible), true);
  (void)installed;
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setMinimumSize(320, 240);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(QStringLiteral("Chart"));
  auto land = std::make_unique<LandPainter>();
  land_ = land.get();
  painters_.push_back(std::move(land));
  painters_.push_back(std::make_unique<GraticulePainter>());
  painters_.push_back(std::make_unique<LinesPainter>());
  // The scale bar under the marks: it never hides a point or its label.
  painters_.push_back(std::make_unique<ScalePainter>());
  painters_.push_back(std::make_unique<MarksPainter>());
  painters_.push_back(std::make_unique<LabelsPainter>());
  painters_.push_back(std::make_unique<MessagesPainter>());
  view_.Resize(width(), height());
  World();
}

ChartCanvas::~ChartCanvas() = default;

std::size_t ChartCanvas::CoastSegmentsPainted() const { return land_->Segments(); }

ChartLayers ChartCanvas::LinesShown() const {
  return {LayerShown(ChartLayer::GreatCircle), LayerShown(ChartLayer::Rhumb), LayerShown(ChartLayer::Route),
          LayerShown(ChartLayer::Passage)};
}

const std::vector<MapLine>& ChartCanvas::Lines(ChartLayer layer) const {
  static const std::vector<MapLine> none;
  switch (layer) {
    case ChartLayer::GreatCircle: return greatCircle_;
    case ChartLayer::Rhumb: return rhumb_;
    case ChartLayer::Route: return route_;
    case ChartLayer::Passage: return passage_;
    default: return none;
  }
}

void ChartCanvas::SetContent(ChartContent content, Unit unit, char decimalSeparator) {
  content_ = std::move(content);
  unit_ = unit;
  decimalSeparator_ = decimalSeparator;
  const Projection next = ProjectionFor(kind_, content_, LinesShown());
  const Projection before = projection_;
  projection_ = next;
  linesScale_ = 0;
  if (next.Centre().latDeg != before.Centre().latDeg || next.Centre().lonDeg != before.Centre().lonDeg) {
    if (next.Cylindrical() && before.Cylindrical()) {
      // The same part of the earth in view, on the new central meridian.
      view_.Pan(next.SeamX() * (next.Centre().lonDeg - before.Centre().lonDeg) / 180.0L * view_.PixelsPerMetre(), 0);
      Bound();
    } else if (!movedByHand_) {
      World();
    }
  }
  Changed();
  // Lines that went off screen are framed again, unless the view is the user's own.
  if (!movedByHand_ && ShownOffScreen()) Fit();
}

void ChartCanvas::SetProjection(ProjectionKind kind) {
  kind_ = kind;
  projection_ = ProjectionFor(kind_, content_, LinesShown());
  linesScale_ = 0;  // the lines again, whatever the new scale
  Fit();
}

void ChartCanvas::ShowLayer(ChartLayer layer, bool shown) {
  shown_[static_cast<std::size_t>(layer)] = shown;
  unshown_ = UnshownMessages(projection_, content_, LinesShown());
  update();
}

bool ChartCanvas::ShownOffScreen() const {
  const MapBox box = FitBox(projection_, content_, LinesShown());
  if (box.Empty()) return false;
  const MapBox seen = view_.Visible();
  for (const long double offset : SheetOffsets(projection_, seen))
    if (MapBox{box.west + offset, box.south, box.east + offset, box.north}.Overlaps(seen)) return false;
  return true;
}

void ChartCanvas::Fit() {
  movedByHand_ = false;
  const Projection centred = ProjectionFor(kind_, content_, LinesShown());
  if (centred.Centre().lonDeg != projection_.Centre().lonDeg ||
      centred.Centre().latDeg != projection_.Centre().latDeg) {
    projection_ = centred;
    linesScale_ = 0;
  }
  const MapBox box = FitBox(projection_, content_, LinesShown());
  if (box.Empty()) {
    World();
    return;
  }
  view_.Show(box, 0.08L);
  Bound();
  Changed();
}

void ChartCanvas::World() {
  movedByHand_ = false;
  view_.Show(projection_.WorldBox(), 0.02L);
  Changed();
}

void ChartCanvas::Bound() { view_.Bound(projection_.WorldBox(), projection_.Cylindrical()); }

void ChartCanvas::ByHand() {
  movedByHand_ = true;
  Bound();
}

void ChartCanvas::Changed() {
  const MapBox seen = view_.Visible();
  const bool graticuleGone = !(seen.west >= graticuleArea_.west && seen.east <= graticuleArea_.east &&
                               seen.south >= graticuleArea_.south && seen.north <= graticuleArea_.north);
  if (linesScale_ != view_.PixelsPerMetre() || graticuleGone) {
    const long double tolerance = view_.ToleranceM();
    if (linesScale_ != view_.PixelsPerMetre()) {
      const auto lines = [&](const std::optional<PathLine>& line) {
        return line ? ProjectLine(projection_, *line, tolerance) : std::vector<MapLine>{};
      };
      greatCircle_ = lines(content_.greatCircle);
      rhumb_ = lines(content_.rhumb);
      route_ = lines(content_.route);
      passage_.clear();
      const Projection& p = projection_;
      if (passageLegsScale_ != view_.PixelsPerMetre() || passageLegsProjection_.Kind() != p.Kind() ||
          passageLegsProjection_.Centre().latDeg != p.Centre().latDeg ||
          passageLegsProjection_.Centre().lonDeg != p.Centre().lonDeg)
        passageLegs_.clear();
      passageLegsScale_ = view_.PixelsPerMetre();
      passageLegsProjection_ = p;
      std::map<const void*, ProjectedLeg> kept;
      if (content_.passage) {
        const ChartPassage& passage = *content_.passage;
        for (std::size_t i = 0; i < passage.legs.size(); ++i) {
          const std::shared_ptr<const std::vector<Spot>>& points = passage.legPoints[i];
          auto known = passageLegs_.find(points.get());
          ProjectedLeg leg =
              known != passageLegs_.end()
                  ? std::move(known->second)
                  : ProjectedLeg{points, ProjectLine(p, passage.legs[i], tolerance, std::size_t{1} << 12, 2)};
          for (const MapLine& part : leg.parts) {
            // A leg that begins where the last ended goes on the same line,
            // a dozen points a stroke: the whole passage in one stroke, a
            // thousand legs crossing each other, took 150 ms to fill.
            if (!passage_.empty() && passage_.back().size() < 12 && passage_.back().back().x == part.front().x &&
                passage_.back().back().y == part.front().y)
              passage_.back().insert(passage_.back().end(), part.begin() + 1, part.end());
            else
              passage_.push_back(part);
          }
          kept.emplace(points.get(), std::move(leg));
        }
      }
      passageLegs_ = std::move(kept);
      unshown_ = UnshownMessages(projection_, content_, LinesShown());
    }
    linesScale_ = view_.PixelsPerMetre();
  }
  // The graticule for the view and as much again on each side: a pan redraws
  // it only beyond, and new content (a passage's edit) not at all.
  const bool sameMap = graticuleScale_ == view_.PixelsPerMetre() && graticuleProjection_.Kind() == projection_.Kind() &&
                       graticuleProjection_.Centre().latDeg == projection_.Centre().latDeg &&
                       graticuleProjection_.Centre().lonDeg == projection_.Centre().lonDeg;
  if (graticuleGone || !sameMap) {
    const long double tolerance = view_.ToleranceM();
    graticuleScale_ = view_.PixelsPerMetre();
    graticuleProjection_ = projection_;
    const long double w = seen.east - seen.west, h = seen.north - seen.south;
    graticuleArea_ = {seen.west - w, seen.south - h, seen.east + w, seen.north + h};
    MapBox within = graticuleArea_;
    if (projection_.Cylindrical()) {  // the copy of the map that the view's middle is on
      const long double middle = (seen.west + seen.east) / 2.0L, period = 2.0L * projection_.SeamX();
      const long double shift = period * std::floor((middle + projection_.SeamX()) / period);
      within.west -= shift, within.east -= shift;
    }
    graticule_ = ProjectGraticule(projection_, GraticuleStepFor(view_), tolerance, within);
  }
  update();
  emit ViewChanged();
}

void ChartCanvas::Zoom(long double factor, QPointF about) {
  view_.Zoom(factor, {about.x(), about.y()});
  ByHand();
  Changed();
}

void ChartCanvas::PaintChart(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(font());  // the screen's on every device: the exports' text as large as shown
  const MapBox seen = view_.Visible();
  const ChartFrame frame{*this, seen, SheetOffsets(projection_, seen), std::max(1.0, logicalDpiX() / 96.0)};
  // Beyond the map's domain (where the pointer reads "Off the map") in grey, not sea.
  const MapLine outline = DomainOutline(projection_);
  // The whole device, a pixel beyond the widget and not antialiased: at a
  // pixel ratio of 1.5 a map of odd height ends half way through a device
  // row, which a smoothed fill covered by half, and a row of the last chart
  // (and of the status line's last text) stayed under the map after a
  // change of projection.
  const auto fillAll = [&](const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(-1, -1, width() + 2, height() + 2), colour);
    painter.restore();
  };
  if (outline.empty()) {
    fillAll(Sea);
  } else {
    fillAll(OffMap);
    QPainterPath domain;
    for (const long double offset : frame.offsets) {
      QPolygonF ring;
      for (const MapXY& p : outline) ring.append(frame.Screen(p, offset));
      domain.addPolygon(ring);
      domain.closeSubpath();
    }
    painter.fillPath(domain, Sea);
  }
  for (const auto& layer : painters_) layer->Paint(painter, frame);
}

QString ChartCanvas::PointerStatus(QPointF at) const {
  return Utf8(PointerText(projection_, view_, {at.x(), at.y()}, content_, unit_, decimalSeparator_));
}

QString ChartCanvas::Description() const {
  return Utf8(DescribeChart(kind_, content_, unit_, decimalSeparator_, unshown_));
}

void ChartCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintChart(painter);
  if (hasFocus()) {
    const QColor focus = palette().highlight().color();
    painter.setPen(QPen(focus, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(1, 1, width() - 2, height() - 2));
    // Where the keyboard's "Set Location here" lands: the middle.
    // On a whole pixel's middle: crisp.
    const QPointF middle(std::floor(width() / 2.0) + 0.5, std::floor(height() / 2.0) + 0.5);
    for (const QPen& pen : {QPen(Qt::white, 3.0), QPen(focus, 1.0)}) {
      painter.setPen(pen);
      painter.drawLine(middle - QPointF(10, 0), middle + QPointF(10, 0));
      painter.drawLine(middle - QPointF(0, 10), middle + QPointF(0, 10));
    }
  }
}

void ChartCanvas::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void ChartCanvas::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void ChartCanvas::resizeEvent(QResizeEvent*) {
  const MapBox seen = view_.Visible();
  view_.Resize(width(), height());
  view_.Show(seen);
  Bound();
  Changed();
}

void ChartCanvas::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::LeftButton) dragFrom_ = event->position();
}

void ChartCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (dragFrom_ && (event->buttons() & Qt::LeftButton)) {
    const QPointF by = event->position() - *dragFrom_;
    dragFrom_ = event->position();
    view_.Pan(by.x(), by.y());
    ByHand();
    Changed();
  }
  emit PointerMoved(PointerStatus(event->position()));
}

void ChartCanvas::mouseReleaseEvent(QMouseEvent*) { dragFrom_.reset(); }

void ChartCanvas::wheelEvent(QWheelEvent* event) {
  Zoom(std::pow(1.2L, event->angleDelta().y() / 120.0L), event->position());
}

void ChartCanvas::keyPressEvent(QKeyEvent* event) {
  const QPointF middle(width() / 2.0, height() / 2.0);
  const double stepX = width() / 8.0, stepY = height() / 8.0;
  switch (event->key()) {
    case Qt::Key_Left: view_.Pan(stepX, 0); break;
    case Qt::Key_Right: view_.Pan(-stepX, 0); break;
    case Qt::Key_Up: view_.Pan(0, stepY); break;
    case Qt::Key_Down: view_.Pan(0, -stepY); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: Zoom(1.5L, middle); return;
    case Qt::Key_Minus: Zoom(1 / 1.5L, middle); return;
    case Qt::Key_Menu: emit MenuRequested(middle); return;
    case Qt::Key_F10:
      if (event->modifiers() & Qt::ShiftModifier) {
        emit MenuRequested(middle);
        return;
      }
      [[fallthrough]];
    default: QWidget::keyPressEvent(event); return;
  }
  ByHand();
  Changed();
  emit PointerMoved(PointerStatus(middle));
}

void ChartCanvas::contextMenuEvent(QContextMenuEvent* event) {
  const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
  emit MenuRequested(keyboard ? QPointF(width() / 2.0, height() / 2.0) : QPointF(event->pos()));
}

void ChartCanvas::leaveEvent(QEvent*) { emit PointerMoved(QString()); }

ChartTab::ChartTab(Shell& shell, QWidget* parent) : QWidget(parent), shell_(shell) { Build(); }

ChartTab::~ChartTab() = default;

void ChartTab::Build() {
  auto* outer = new QVBoxLayout(this);
  ownWindowNote_ = new QLabel(QStringLiteral("The chart is in its own window."));
  ownWindowNote_->setVisible(false);
  outer->addWidget(ownWindowNote_);
  pane_ = new QWidget;
  outer->addWidget(pane_, 1);
  auto* layout = new QHBoxLayout(pane_);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout;
  canvas_ = new ChartCanvas;
  canvas_->setObjectName(QStringLiteral("ChartCanvas"));
  left->addWidget(canvas_, 1);
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("ChartStatus"));
  status_->setAccessibleName(QStringLiteral("Chart status"));
  status_->setAccessibleDescription(status_->objectName());
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  status_->setMinimumWidth(1);
  // Wrapped, never cut: a figure shown in part is a wrong figure.
  status_->setWordWrap(true);
  left->addWidget(status_);
  layout->addLayout(left, 1);

  auto* side = new QVBoxLayout;
  auto* projectionLabel = new QLabel(QStringLiteral("&Projection"));
  projections_ = new QComboBox;
  projections_->setObjectName(QStringLiteral("ChartProjection"));
  projections_->setAccessibleName(QStringLiteral("Projection"));
  projections_->setAccessibleDescription(projections_->objectName());
  for (const ProjectionKind kind : Kinds) projections_->addItem(Utf8(ProjectionName(kind)));
  projectionLabel->setBuddy(projections_);
  side->addWidget(projectionLabel);
  side->addWidget(projections_);
  auto* legend = new QLabel(QStringLiteral("Layers"));
  side->addSpacing(6);
  side->addWidget(legend);
  for (std::size_t i = 0; i < ChartLayerCount; ++i) {
    layers_[i] = new QCheckBox(QString::fromLatin1(LayerNames[i]));
    layers_[i]->setObjectName(QStringLiteral("ChartLayer%1").arg(i));
    layers_[i]->setAccessibleName(layers_[i]->text());
    layers_[i]->setAccessibleDescription(layers_[i]->objectName());
    layers_[i]->setChecked(true);
    QPixmap swatch(16, 16);
    swatch.fill(Qt::transparent);
    QPainter paint(&swatch);
    const auto layer = static_cast<ChartLayer>(i);
    if (layer == ChartLayer::GreatCircle || layer == ChartLayer::Rhumb || layer == ChartLayer::Route ||
        layer == ChartLayer::Passage) {
      paint.setPen(LayerPen(layer));
      paint.drawLine(QPointF(0, 8), QPointF(16, 8));
    } else {
      paint.fillRect(QRectF(1, 1, 14, 14), LayerColours[i]);
    }
    paint.end();
    layers_[i]->setIcon(QIcon(swatch));
    side->addWidget(layers_[i]);
    connect(layers_[i], &QCheckBox::toggled, this, [this, i](bool on) {
      canvas_->ShowLayer(static_cast<ChartLayer>(i), on);
      Refresh();  // what cannot be shown of what is shown
    });
  }
  lengthsNote_ = new QLabel;
  lengthsNote_->setObjectName(QStringLiteral("ChartLengthsNote"));
  lengthsNote_->setWordWrap(true);
  // As wide as the layers above it: the note wraps, it never widens the panel.
  lengthsNote_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  QFont small = lengthsNote_->font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  lengthsNote_->setFont(small);
  side->addWidget(lengthsNote_);
  side->addSpacing(6);
  auto* fit = new QPushButton(QStringLiteral("&Fit"));
  auto* world = new QPushButton(QStringLiteral("&World"));
  ownWindowButton_ = new QPushButton(QStringLiteral("Open in its own &window"));
  auto* save = new QPushButton(QStringLiteral("&Save..."));
  fit->setObjectName(QStringLiteral("ChartFit"));
  world->setObjectName(QStringLiteral("ChartWorld"));
  ownWindowButton_->setObjectName(QStringLiteral("ChartOwnWindow"));
  save->setObjectName(QStringLiteral("ChartSave"));
  for (QPushButton* button : {fit, world, ownWindowButton_, save}) {
    button->setAccessibleName(button->text().remove(QLatin1Char('&')).remove(QStringLiteral("...")));
    button->setAccessibleDescription(button->objectName());
  }
  auto* saveMenu = new QMenu(save);
  AddSaveEntries(*saveMenu);
  save->setMenu(saveMenu);
  for (QPushButton* button : {fit, world, ownWindowButton_, save}) side->addWidget(button);
  side->addStretch(1);
  layout->addLayout(side);

  connect(projections_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) canvas_->SetProjection(Kinds[static_cast<std::size_t>(index)]);
    Refresh();
  });
  connect(fit, &QPushButton::clicked, canvas_, &ChartCanvas::Fit);
  connect(world, &QPushButton::clicked, canvas_, &ChartCanvas::World);
  connect(ownWindowButton_, &QPushButton::clicked, this, &ChartTab::OpenOwnWindow);
  connect(canvas_, &ChartCanvas::PointerMoved, this,
          [this](const QString& text) { SetStatus(text.isEmpty() ? Messages() : text); });
  connect(canvas_, &ChartCanvas::ViewChanged, this, [this] {
    if (canvas_->Description() != canvas_->accessibleDescription()) Refresh();
  });
  connect(canvas_, &ChartCanvas::MenuRequested, this, &ChartTab::ShowMenu);
  setTabOrder(canvas_, projections_);
}

void ChartTab::Show(const ChartTexts& texts) {
  texts_ = texts;
  canvas_->SetContent(ReadChart(texts_), texts_.unit, texts_.decimalSeparator);
  if (!fitted_) canvas_->Fit();  // the first texts shown whole; later ones in the view the user chose
  fitted_ = true;
  Refresh();
}

void ChartTab::Refresh() {
  const ChartContent& content = canvas_->Content();
  const auto withLength = [&](std::size_t i, const std::optional<PathLine>& line) {
    QString text = QString::fromLatin1(LayerNames[i]);
    if (line) text += QStringLiteral("  ") + Utf8(LengthText(line->LengthM(), texts_.unit, texts_.decimalSeparator));
    layers_[i]->setText(text);
  };
  withLength(2, content.greatCircle);
  withLength(3, content.rhumb);
  withLength(4, content.route);
  layers_[5]->setText(QString::fromLatin1(LayerNames[5]) +
                      (content.passage ? QStringLiteral("  ") + Utf8(LengthText(content.passage->lengthM, texts_.unit,
                                                                                texts_.decimalSeparator))
                                       : QString()));
  lengthsNote_->setText(Utf8(LengthsNote(texts_.unit, content.route && canvas_->LayerShown(ChartLayer::Route))));
  const QString description = canvas_->Description();
  canvas_->setAccessibleDescription(description);
  SetStatus(Messages());
  if (QAccessible::isActive()) {
    QAccessibleEvent event(canvas_, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
  }
}

QString ChartTab::Messages() const {
  ChartContent said = canvas_->Content();
  for (const std::string& more : canvas_->Unshown()) said.messages.push_back(more);
  return Utf8(MessagesText(said));
}

void ChartTab::SetStatus(const QString& text) {
  if (status_->text() == text) return;
  status_->setText(text);
  // Heard by a screen reader: the line's name is what it says.
  status_->setAccessibleName(text.isEmpty() ? QStringLiteral("Chart status") : text);
  if (QAccessible::isActive()) {
    QAccessibleEvent event(status_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
}

void ChartTab::ShowMenu(QPointF at) {
  const auto spot = PointAt(canvas_->CurrentProjection(), canvas_->View(), {at.x(), at.y()});
  QMenu menu(canvas_);
  const std::array<std::pair<const char*, int>, 3> picks = {
      {{"Set Location #1 here", 1}, {"Set Location #2 here", 2}, {"Set start here", 0}}};
  for (const auto& [text, which] : picks) {
    QAction* action = menu.addAction(QString::fromLatin1(text));
    action->setEnabled(spot.has_value());
    connect(action, &QAction::triggered, this, [this, spot, which = which] {
      const PositionTexts texts = PositionBoxTexts(*spot);
      emit PositionPicked(which, Utf8(texts.lat), Utf8(texts.lon));
    });
  }
  menu.addSeparator();
  AddSaveEntries(menu);
  menu.exec(canvas_->mapToGlobal(at.toPoint()));
}

void ChartTab::AddSaveEntries(QMenu& menu) {
  menu.addAction(QStringLiteral("Save Chart as PNG..."), this, [this] { SaveImage(false); });
  menu.addAction(QStringLiteral("Save Chart as SVG..."), this, [this] { SaveImage(true); });
  menu.addAction(QStringLiteral("Save Layers as GeoJSON..."), this, [this] { SaveGeoJson(); });
}

void ChartTab::SaveImage(bool svg) {
  const SaveRequest request{
      svg ? QStringLiteral("Save Chart as SVG") : QStringLiteral("Save Chart as PNG"),
      svg ? QStringLiteral("chart.svg") : QStringLiteral("chart.png"),
      svg ? QStringLiteral("SVG files (*.svg);;All files (*)") : QStringLiteral("PNG files (*.png);;All files (*)"),
      QStringLiteral("chartFolder"), QStringLiteral("The chart could not be saved to %1: %2")};
  SaveWhole(shell_, request, [&] {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (svg) {
      // At the screen's logical dpi, so that the page and the text are the sizes shown.
      QSvgGenerator generator;
      generator.setOutputDevice(&buffer);
      generator.setResolution(canvas_->logicalDpiX());
      generator.setSize(canvas_->size());
      generator.setViewBox(QRect(QPoint(0, 0), canvas_->size()));
      generator.setTitle(QStringLiteral("Brenvik chart"));
      generator.setDescription(canvas_->Description());
      QPainter painter(&generator);
      canvas_->PaintChart(painter);
      painter.end();
      return SvgWithGenericFamily(buffer.data());
    }
    // In the screen's device pixels, as the chart is shown.
    const qreal ratio = canvas_->devicePixelRatioF();
    QImage image((QSizeF(canvas_->size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    canvas_->PaintChart(painter);
    painter.end();
    image.save(&buffer, "PNG");
    return buffer.data().toStdString();
  });
}

void ChartTab::SaveGeoJson() {
  const SaveRequest request{QStringLiteral("Save Layers as GeoJSON"), QStringLiteral("chart.geojson"),
                            QStringLiteral("GeoJSON files (*.geojson);;All files (*)"), QStringLiteral("chartFolder"),
                            QStringLiteral("The layers could not be saved to %1: %2")};
  const ChartLayers layers = canvas_->LinesShown();
  SaveWhole(shell_, request, [&] { return ChartGeoJson(canvas_->Content(), layers); });
}

void ChartTab::OpenOwnWindow() {
  if (ownWindow_) {
    ownWindow_->raise();
    ownWindow_->activateWindow();
    return;
  }
  ownWindow_ = std::make_unique<OwnWindow>([this] {
    // Back into the tab, once the window has gone.
    QMetaObject::invokeMethod(
        this,
        [this] {
          layout()->addWidget(pane_);
          pane_->show();
          ownWindowNote_->setVisible(false);
          ownWindowButton_->setEnabled(true);
          ownWindow_.reset();
        },
        Qt::QueuedConnection);
  });
  // Closing the main window closes this one too, and the program ends.
  ownWindow_->setAttribute(Qt::WA_QuitOnClose, false);
  if (mainWindowWatch_ == nullptr) {
    mainWindowWatch_ = new CloseWatch(window(), [this] {
      if (ownWindow_) ownWindow_->close();
    });
  }
  ownWindow_->layout()->addWidget(pane_);
  ownWindowNote_->setVisible(true);
  ownWindowButton_->setEnabled(false);
  const QByteArray geometry = QSettings().value(QStringLiteral("chartWindow")).toByteArray();
  if (geometry.isEmpty() || !ownWindow_->restoreGeometry(geometry)) ownWindow_->resize(1100, 720);
  ownWindow_->show();
  canvas_->setFocus();
}

}  // namespace brenvik
