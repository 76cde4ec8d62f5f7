#include "app/chart_tab.hpp"

#include <QAccessible>
#include <QBoxLayout>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSettings>
#include <QStaticText>
#include <QSvgGenerator>
#include <QWheelEvent>

#include <cmath>

#include "app/save_file.hpp"
#include "app/shell.hpp"
#include "formats/chart_geojson.hpp"

namespace brenvik {
namespace {

const QColor Sea(0xdc, 0xe9, 0xf2), LandFill(0xef, 0xe8, 0xd4), Coast(0x8c, 0x7f, 0x62), Grid(0xa6, 0xb4, 0xc2);
constexpr std::array<QColor, ChartLayerCount> LayerColours = {QColor(0xc8, 0xb9, 0x8e), QColor(0xa6, 0xb4, 0xc2),
                                                              QColor(0xc6, 0x28, 0x28), QColor(0x15, 0x65, 0xc0),
                                                              QColor(0x2e, 0x7d, 0x32)};
constexpr std::array<const char*, ChartLayerCount> LayerNames = {"Land and coastline", "Graticule", "Great circle",
                                                                 "Rhumb line", "Route"};
constexpr std::array<ProjectionKind, 6> Kinds = {
    ProjectionKind::Mercator,   ProjectionKind::Gnomonic,   ProjectionKind::AzimuthalEquidistant,
    ProjectionKind::PolarNorth, ProjectionKind::PolarSouth, ProjectionKind::PlateCarree};
// The detailed land from this much of the map across the view and less.
constexpr long double DetailedBelowM = 8.0e6L;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

std::vector<Ring> LoadLand(const QString& resource) {
  QFile file(resource);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return ReadLandBytes(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())))
      .value_or(std::vector<Ring>{});
}

// The chart in a window of its own: hands the chart back when closed.
class OwnWindow final : public QWidget {
 public:
  explicit OwnWindow(std::function<void()> closed) : closed_(std::move(closed)) {
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Brenvik chart"));
    setLayout(new QVBoxLayout);
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    QSettings().setValue(QStringLiteral("chartWindow"), saveGeometry());
    closed_();
    event->accept();
  }

 private:
  std::function<void()> closed_;
};

}  // namespace

// The land files, read when first needed, and projected once for each projection and centre.
struct ChartCanvas::Land {
  std::optional<std::vector<Ring>> world, detailed;
  std::map<std::tuple<int, long double, long double, bool>, ProjectedLand> projected;
};

ChartCanvas::ChartCanvas(QWidget* parent)
    : QWidget(parent), land_(std::make_unique<Land>()), landOnScreen_(std::make_unique<LandOnScreen>()) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setMinimumSize(320, 240);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(QStringLiteral("Chart"));
  view_.Resize(width(), height());
  World();
}

ChartCanvas::~ChartCanvas() = default;

const ProjectedLand& ChartCanvas::LandFor(bool detailed) {
  std::optional<std::vector<Ring>>& rings = detailed ? land_->detailed : land_->world;
  if (!rings)
    rings = LoadLand(detailed ? QStringLiteral(":/chart/land-10m.bin") : QStringLiteral(":/chart/land-110m.bin"));
  const auto key =
      std::tuple{static_cast<int>(kind_), projection_.Centre().latDeg, projection_.Centre().lonDeg, detailed};
  auto at = land_->projected.find(key);
  if (at == land_->projected.end()) {
    if (land_->projected.size() > 8) {  // centres come and go with point 1
      land_->projected.clear();
      *landOnScreen_ = {};
    }
    at = land_->projected.emplace(key, ProjectLand(projection_, *rings)).first;
  }
  return at->second;
}

void ChartCanvas::SetContent(ChartContent content, Unit unit, char decimalSeparator) {
  content_ = std::move(content);
  unit_ = unit;
  decimalSeparator_ = decimalSeparator;
  const Projection next = ProjectionFor(kind_, content_);
  const bool moved =
      next.Centre().latDeg != projection_.Centre().latDeg || next.Centre().lonDeg != projection_.Centre().lonDeg;
  projection_ = next;
  if (moved) World();
  linesScale_ = 0;
  Changed();
}

void ChartCanvas::SetProjection(ProjectionKind kind) {
  kind_ = kind;
  projection_ = ProjectionFor(kind_, content_);
  linesScale_ = 0;  // the lines again, whatever the new scale
  Fit();
}

void ChartCanvas::ShowLayer(ChartLayer layer, bool shown) {
  shown_[static_cast<std::size_t>(layer)] = shown;
  update();
}

void ChartCanvas::Fit() {
  const MapBox box = FitBox(projection_, content_);
  if (box.Empty()) {
    World();
    return;
  }
  view_.Show(box, 0.08L);
  view_.Bound(projection_.WorldBox());
  Changed();
}

void ChartCanvas::World() {
  view_.Show(projection_.WorldBox(), 0.02L);
  Changed();
}

void ChartCanvas::Changed() {
  if (linesScale_ != view_.PixelsPerMetre()) {
    linesScale_ = view_.PixelsPerMetre();
    const long double tolerance = view_.ToleranceM();
    const auto lines = [&](const std::optional<PathLine>& line) {
      return line ? ProjectLine(projection_, *line, tolerance) : std::vector<MapLine>{};
    };
    greatCircle_ = lines(content_.greatCircle);
    rhumb_ = lines(content_.rhumb);
    route_ = lines(content_.route);
    graticule_ = ProjectGraticule(projection_, GraticuleStepFor(view_), tolerance);
  }
  update();
  emit ViewChanged();
}

void ChartCanvas::Zoom(long double factor, QPointF about) {
  view_.Zoom(factor, {about.x(), about.y()});
  view_.Bound(projection_.WorldBox());
  Changed();
}

void ChartCanvas::PaintChart(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(QRectF(0, 0, width(), height()), Sea);
  const MapBox seen = view_.Visible();
  const auto screen = [&](const MapXY& m) {
    const ScreenXY s = view_.ToScreen(m);
    return QPointF(static_cast<double>(s.x), static_cast<double>(s.y));
  };
  QPolygonF polygon;
  const auto onScreen = [&](const MapLine& line) -> const QPolygonF& {
    polygon.resize(static_cast<qsizetype>(line.size()));
    for (std::size_t i = 0; i < line.size(); ++i) polygon[static_cast<qsizetype>(i)] = screen(line[i]);
    return polygon;
  };
  const auto stroke = [&](const std::vector<MapLine>& lines, const QPen& pen) {
    painter.setPen(pen);
    for (const MapLine& line : lines)
      if (BoxOf(line).Overlaps(seen)) painter.drawPolyline(onScreen(line));
  };

  coastSegmentsPainted_ = 0;
  if (LayerShown(ChartLayer::Land)) {
    const ProjectedLand& land = LandFor(std::max(seen.east - seen.west, seen.north - seen.south) < DetailedBelowM);
    LandOnScreen& cache = *landOnScreen_;
    if (cache.land != &land || cache.scale != view_.PixelsPerMetre()) {
      cache = {&land, view_.PixelsPerMetre(), view_.ToMap({0, 0}), {}, {}};
      const auto relative = [&](const MapLine& line) {
        QPolygonF shape(static_cast<qsizetype>(line.size()));
        for (std::size_t i = 0; i < line.size(); ++i)
          shape[static_cast<qsizetype>(i)] = QPointF(static_cast<double>((line[i].x - cache.origin.x) * cache.scale),
                                                     static_cast<double>((cache.origin.y - line[i].y) * cache.scale));
        return shape;
      };
      for (const MapLine& line : land.fills) cache.fills.push_back(relative(line));
      for (const MapLine& line : land.coasts) cache.coasts.push_back(relative(line));
    }
    painter.save();
    painter.translate(screen(cache.origin));
    painter.setPen(Qt::NoPen);
    painter.setBrush(LandFill);
    for (std::size_t i = 0; i < land.fills.size(); ++i)
      if (land.fillBoxes[i].Overlaps(seen)) painter.drawPolygon(cache.fills[i]);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Coast, 0.8));
    for (std::size_t i = 0; i < land.coasts.size(); ++i)
      if (land.coastBoxes[i].Overlaps(seen)) {
        painter.drawPolyline(cache.coasts[i]);
        coastSegmentsPainted_ += land.coasts[i].size() - 1;
      }
    painter.restore();
  }
  if (LayerShown(ChartLayer::Graticule)) {
    painter.setPen(QPen(Grid, 0.7));
    for (const GraticuleLine& line : graticule_) stroke(line.parts, QPen(Grid, 0.7));
    // Each line's label where it first meets the top (meridians) or the left edge (parallels).
    painter.setPen(QColor(0x4a, 0x5a, 0x6a));
    const QFontMetricsF metrics(painter.font());
    std::vector<QRectF> placed;  // where lines meet closely, the first label only
    for (const GraticuleLine& line : graticule_) {
      for (const MapLine& part : line.parts) {
        std::optional<QPointF> at;
        for (std::size_t k = 1; k < part.size() && !at; ++k) {
          const QPointF a = screen(part[k - 1]), b = screen(part[k]);
          const double edge = 2.0;
          const double u = line.meridian ? a.y() : a.x(), v = line.meridian ? b.y() : b.x();
          if ((u - edge) * (v - edge) > 0 || u == v) continue;
          const double t = (edge - u) / (v - u);
          at = a + t * (b - a);
        }
        if (!at) continue;
        const QString text = Utf8(GraticuleLabel(line));
        const QPointF place = line.meridian ? QPointF(at->x() + 2, metrics.ascent() + 2) : QPointF(3, at->y() - 2);
        if (!QRectF(0, 0, width(), height()).contains(place)) break;
        const QRectF room(place.x() - 2, place.y() - metrics.ascent(), metrics.horizontalAdvance(text) + 4,
                          metrics.height());
        if (std::any_of(placed.begin(), placed.end(), [&](const QRectF& r) { return r.intersects(room); })) break;
        placed.push_back(room);
        // Laid out once: the labels are drawn at every frame of a pan.
        auto label = labels_.find(text);
        if (label == labels_.end()) label = labels_.insert(text, QStaticText(text));
        painter.drawStaticText(place - QPointF(0, metrics.ascent()), *label);
        break;
      }
    }
  }
  const std::array<std::pair<ChartLayer, const std::vector<MapLine>*>, 3> lines = {
      {{ChartLayer::Rhumb, &rhumb_}, {ChartLayer::GreatCircle, &greatCircle_}, {ChartLayer::Route, &route_}}};
  for (const auto& [layer, parts] : lines) {
    if (!LayerShown(layer)) continue;
    // The route over the great circle that it often is: thinner, so that both show.
    QPen pen(LayerColours[static_cast<std::size_t>(layer)], layer == ChartLayer::Route ? 1.6 : 3.0);
    if (layer == ChartLayer::Rhumb) pen.setStyle(Qt::DashLine);
    stroke(*parts, pen);
  }
  // Points 1 and 2 labelled above, the route's below, where they may meet.
  const auto mark = [&](const std::optional<Spot>& p, const QString& label, const QColor& colour, double radius,
                        bool below = false) {
    if (!p || !projection_.Draws(*p)) return;
    const auto xy = projection_.Forward(*p);
    if (!xy) return;
    const QPointF at = screen(*xy);
    painter.setPen(QPen(Qt::white, 1.2));
    painter.setBrush(colour);
    painter.drawEllipse(at, radius, radius);
    painter.setBrush(Qt::NoBrush);
    if (label.isEmpty()) return;
    painter.setPen(Qt::black);
    const QFontMetricsF labelMetrics(painter.font());
    painter.drawText(at + QPointF(radius + 3, below ? radius + labelMetrics.ascent() : -radius - 2), label);
  };
  if (LayerShown(ChartLayer::Route)) {
    for (std::size_t i = 1; i + 1 < content_.steps.size(); ++i) mark(content_.steps[i], {}, LayerColours[4], 2.5);
    mark(content_.start, QStringLiteral("Start"), LayerColours[4], 4.5, true);
    mark(content_.end, QStringLiteral("End"), LayerColours[4], 4.5, true);
  }
  if (LayerShown(ChartLayer::GreatCircle) || LayerShown(ChartLayer::Rhumb)) {
    mark(content_.point1, QStringLiteral("1"), Qt::black, 4.5);
    mark(content_.point2, QStringLiteral("2"), Qt::black, 4.5);
  }

  // The scale bar at the bottom left, the credit at the bottom right.
  const QFontMetricsF metrics(painter.font());
  if (const auto bar = ChooseScaleBar(projection_, view_, unit_)) {
    const double length = static_cast<double>(bar->lengthPx), y = height() - 10.0, x = 12.0;
    painter.fillRect(QRectF(x - 6, y - metrics.height() - 8,
                            std::max(length, metrics.horizontalAdvance(Utf8(bar->text))) + 12, metrics.height() + 14),
                     QColor(255, 255, 255, 190));
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(QPointF(x, y), QPointF(x + length, y));
    painter.drawLine(QPointF(x, y - 4), QPointF(x, y + 1));
    painter.drawLine(QPointF(x + length, y - 4), QPointF(x + length, y + 1));
    painter.drawText(QPointF(x, y - 6), Utf8(bar->text));
  }
  const QString credit = QStringLiteral("Made with Natural Earth");
  const QRectF creditBox(width() - metrics.horizontalAdvance(credit) - 10, height() - metrics.height() - 6,
                         metrics.horizontalAdvance(credit) + 8, metrics.height() + 4);
  painter.fillRect(creditBox, QColor(255, 255, 255, 190));
  painter.setPen(QColor(0x44, 0x44, 0x44));
  static const QStaticText creditText(credit);
  painter.drawStaticText(creditBox.topLeft() + QPointF(4, 2), creditText);
  // What could not be read or drawn, at the top left.
  double y = 4;
  for (const std::string& message : content_.messages) {
    const QString text = Utf8(message);
    const QRectF box(4, y, metrics.horizontalAdvance(text) + 10, metrics.height() + 4);
    painter.fillRect(box, QColor(255, 255, 255, 220));
    painter.setPen(QColor(0x9a, 0x1b, 0x1b));
    painter.drawText(box.adjusted(5, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    y += box.height() + 2;
  }
}

QString ChartCanvas::PointerStatus(QPointF at) const {
  return Utf8(PointerText(projection_, view_, {at.x(), at.y()}, content_, unit_, decimalSeparator_));
}

QString ChartCanvas::Description() const { return Utf8(DescribeChart(kind_, content_, unit_, decimalSeparator_)); }

void ChartCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintChart(painter);
  if (hasFocus()) {
    painter.setPen(QPen(palette().highlight().color(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(1, 1, width() - 2, height() - 2));
  }
}

void ChartCanvas::resizeEvent(QResizeEvent*) {
  const MapBox seen = view_.Visible();
  view_.Resize(width(), height());
  view_.Show(seen);
  view_.Bound(projection_.WorldBox());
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
    view_.Bound(projection_.WorldBox());
    update();
    emit ViewChanged();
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
  view_.Bound(projection_.WorldBox());
  update();
  emit ViewChanged();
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
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  status_->setMinimumWidth(1);
  left->addWidget(status_);
  layout->addLayout(left, 1);

  auto* side = new QVBoxLayout;
  auto* projectionLabel = new QLabel(QStringLiteral("&Projection"));
  projections_ = new QComboBox;
  projections_->setObjectName(QStringLiteral("ChartProjection"));
  projections_->setAccessibleName(QStringLiteral("Projection"));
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
    layers_[i]->setChecked(true);
    QPixmap swatch(14, 14);
    swatch.fill(LayerColours[i]);
    layers_[i]->setIcon(QIcon(swatch));
    side->addWidget(layers_[i]);
    connect(layers_[i], &QCheckBox::toggled, this,
            [this, i](bool on) { canvas_->ShowLayer(static_cast<ChartLayer>(i), on); });
  }
  side->addSpacing(6);
  auto* fit = new QPushButton(QStringLiteral("&Fit"));
  auto* world = new QPushButton(QStringLiteral("&World"));
  ownWindowButton_ = new QPushButton(QStringLiteral("Open in its own &window"));
  auto* save = new QPushButton(QStringLiteral("&Save..."));
  fit->setObjectName(QStringLiteral("ChartFit"));
  world->setObjectName(QStringLiteral("ChartWorld"));
  ownWindowButton_->setObjectName(QStringLiteral("ChartOwnWindow"));
  save->setObjectName(QStringLiteral("ChartSave"));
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
  connect(canvas_, &ChartCanvas::PointerMoved, this, [this](const QString& text) {
    status_->setText(text.isEmpty() ? Utf8(MessagesText(canvas_->Content())) : text);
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
  const QString description = canvas_->Description();
  canvas_->setAccessibleDescription(description);
  status_->setText(Utf8(MessagesText(content)));
  if (QAccessible::isActive()) {
    QAccessibleEvent event(canvas_, QAccessible::DescriptionChanged);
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
      QSvgGenerator generator;
      generator.setOutputDevice(&buffer);
      generator.setSize(canvas_->size());
      generator.setViewBox(QRect(QPoint(0, 0), canvas_->size()));
      generator.setTitle(QStringLiteral("Brenvik chart"));
      generator.setDescription(canvas_->Description());
      QPainter painter(&generator);
      canvas_->PaintChart(painter);
    } else {
      QImage image(canvas_->size(), QImage::Format_RGB32);
      QPainter painter(&image);
      canvas_->PaintChart(painter);
      painter.end();
      image.save(&buffer, "PNG");
    }
    return buffer.data().toStdString();
  });
}

void ChartTab::SaveGeoJson() {
  const SaveRequest request{QStringLiteral("Save Layers as GeoJSON"), QStringLiteral("chart.geojson"),
                            QStringLiteral("GeoJSON files (*.geojson);;All files (*)"), QStringLiteral("chartFolder"),
                            QStringLiteral("The layers could not be saved to %1: %2")};
  const ChartLayers layers{canvas_->LayerShown(ChartLayer::GreatCircle), canvas_->LayerShown(ChartLayer::Rhumb),
                           canvas_->LayerShown(ChartLayer::Route)};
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
  ownWindow_->layout()->addWidget(pane_);
  ownWindowNote_->setVisible(true);
  ownWindowButton_->setEnabled(false);
  const QByteArray geometry = QSettings().value(QStringLiteral("chartWindow")).toByteArray();
  if (geometry.isEmpty() || !ownWindow_->restoreGeometry(geometry)) ownWindow_->resize(1100, 720);
  ownWindow_->show();
  canvas_->setFocus();
}

}  // namespace brenvik
