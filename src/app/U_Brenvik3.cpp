#include "app/U_Brenvik3.hpp"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>

#include <ctime>
#include <exception>
#include <memory>
#include <string>

#include "angles/angle_text.hpp"
#include "angles/deg_min_sec.hpp"
#include "angles/fixed_text.hpp"
#include "angles/radians.hpp"
#include "app/compare_tab.hpp"
#include "app/cp1252.hpp"
#include "app/fp_guard.hpp"
#include "app/shell.hpp"
#include "geodesy/bearing.hpp"
#include "geodesy/constants.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/int_power.hpp"
#include "geodesy/rhumb.hpp"
#include "geodesy/route.hpp"
#include "geodesy/route_export.hpp"
#include "geodesy/sphere.hpp"
#include "geodesy/units.hpp"
#include "geodesy/vincenty.hpp"

namespace brenvik {
namespace {

// The design's resolution, in pixels per inch.
constexpr qreal DesignDpi = 120.0;

// Whether a widget is a control of the design, not one that Qt made inside it.
bool IsDesigned(const QWidget* widget) {
  return !widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_"));
}

// Scales the places and sizes of the designed controls (those placed by
// hand, not by a layout) by `factor`, and gives their fonts the point sizes
// of their design pixel heights, which Qt scales to the screen itself.
void ScaleDesign(QWidget* form, qreal factor) {
  const auto scaled = [factor](int design) { return qRound(design * factor); };
  QList<QWidget*> widgets = form->findChildren<QWidget*>();
  for (QWidget* widget : widgets) {
    if (!IsDesigned(widget)) continue;
    const QWidget* parent = widget->parentWidget();
    if (parent != nullptr && parent->layout() == nullptr && !widget->isWindow()) {
      const QRect g = widget->geometry();
      widget->setGeometry(scaled(g.x()), scaled(g.y()), scaled(g.width()), scaled(g.height()));
    }
  }
  // A design pixel is 1/120 inch: as a point size, Qt scales it to the screen.
  widgets << form;
  for (QWidget* widget : widgets) {
    const QVariant px = widget->property("designFontPx");
    if (!px.isValid()) continue;
    QFont font = widget->font();
    font.setPointSizeF(px.toDouble() * 72.0 / DesignDpi);
    widget->setFont(font);
  }
  const QSize size = form->size();
  form->resize(scaled(size.width()), scaled(size.height()));
  form->setMinimumSize(0, 0);
}

// Gives each label the room its text needs in Qt's metrics, which are a
// little wider and taller than the design's, without covering a neighbour:
// a label that would run into the control to its right ends where that
// control starts (its text then aligned to that end), and one that would
// run into the control below it ends above it.
void FitLabels(QWidget* form) {
  for (QLabel* label : form->findChildren<QLabel*>()) {
    QWidget* parent = label->parentWidget();
    if (!IsDesigned(label) || label->wordWrap() || parent == nullptr || parent->layout() != nullptr) continue;
    const QFontMetrics metrics(label->font());
    const QMargins margins = label->contentsMargins();
    QRect box = label->geometry();
    box.setWidth(std::max(box.width(), metrics.horizontalAdvance(label->text()) + margins.left() + margins.right() + 1));
    box.setHeight(std::max(box.height(), metrics.height() + margins.top() + margins.bottom()));
    for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == label || !IsDesigned(other) || !other->geometry().intersects(box)) continue;
      const QRect o = other->geometry();
      if (o.left() > box.left() && o.top() < box.bottom() && o.bottom() > box.top() &&
          o.left() - box.left() > o.top() - box.top()) {
        box.moveRight(o.left() - 1);  // the neighbour to the right
        label->setAlignment((label->alignment() & ~Qt::AlignHorizontal_Mask) | Qt::AlignRight);
      } else if (o.top() > box.top()) {
        box.moveBottom(o.top() - 1);  // the neighbour below
      }
    }
    if (box.left() < 0) box.moveLeft(0);
    if (box.top() < 0) box.moveTop(0);
    label->setGeometry(box);
  }
}

// Gives the items of a radio group the height of their text: Qt's radio
// buttons and group titles ask for a little more than the design's did, and
// the layout would otherwise squeeze the items onto one another and the
// frame. The group keeps its place and grows down into the free space below
// it, never onto the control there; a group that the design lets run into
// the control below (StepsGrp over VDirectBtn) ends above it when its items
// fit.
void FitRadioGroups(QWidget* form) {
  for (QGroupBox* group : form->findChildren<QGroupBox*>()) {
    auto* grid = qobject_cast<QGridLayout*>(group->layout());
    QWidget* parent = group->parentWidget();
    if (grid == nullptr || parent == nullptr || parent->layout() != nullptr) continue;
    grid->setContentsMargins(grid->contentsMargins().left(), 0, grid->contentsMargins().right(), 0);
    grid->setVerticalSpacing(0);
    int itemHeight = 0;
    for (QRadioButton* item : group->findChildren<QRadioButton*>()) {
      itemHeight = std::max(itemHeight, QFontMetrics(item->font()).height());
      item->setMinimumHeight(0);
    }
    group->ensurePolished();
    const QMargins frame = group->contentsMargins();
    const int needed = frame.top() + frame.bottom() + grid->rowCount() * itemHeight;

    QRect box = group->geometry();
    int floor = parent->height();  // the top of the nearest control below
    for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const QRect o = other->geometry();
      if (other == group || !IsDesigned(other) || o.left() > box.right() || o.right() < box.left()) continue;
      if (o.top() > box.top()) floor = std::min(floor, o.top());
    }
    if (box.height() < needed) box.setHeight(needed);
    if (box.bottom() >= floor) box.setBottom(std::max(floor - 1, box.top() + needed - 1));
    group->setGeometry(box);
  }
}

// Puts the radio buttons named <box>Item0, <box>Item1, ... into `group` with
// their item numbers as ids.
void CollectItems(QWidget* box, QButtonGroup& group) {
  for (int i = 0;; ++i) {
    auto* item = box->findChild<QRadioButton*>(box->objectName() + QStringLiteral("Item") + QString::number(i));
    if (item == nullptr) break;
    group.addButton(item, i);
  }
}

// Converts the distance box's text, in the locale's notation: blanks around
// the number are allowed, grouping is not. Returns -1 when it does not convert.
long double LocaleNumberOr(const QString& text, char decimalSeparator, long double fallback) {
  std::string bytes = ToCp1252(text.trimmed());
  if (decimalSeparator != '.') {
    if (bytes.find('.') != std::string::npos) return fallback;
    for (char& c : bytes) {
      if (c == decimalSeparator) c = '.';
    }
  }
  return ParseDecimalNumber(bytes).value_or(fallback);
}

}  // namespace

TForm1::TForm1(Shell& shell, QWidget* parent)
    : QWidget(parent),
      shell_(shell),
      copyRouteCsv_(QStringLiteral("Copy Route as CSV")),
      saveRouteGpx_(QStringLiteral("Save Route as GPX...")),
      saveRouteCsv_(QStringLiteral("Save Route as CSV...")) {
  // The help texts' font, where the desktop lacks it: a sans serif of about its size.
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  ui_.setupUi(this);
  ui_.Panel1->setVisible(false);
  CollectItems(ui_.UnitsGrp, unitsGrp_);
  CollectItems(ui_.VDUnits, vdUnits_);
  CollectItems(ui_.NavModeGrp, navModeGrp_);
  CollectItems(ui_.StepsGrp, stepsGrp_);

  const QScreen* screen = QGuiApplication::primaryScreen();
  ScaleDesign(this, (screen != nullptr ? screen->logicalDotsPerInch() : DesignDpi) / DesignDpi);
  FitLabels(this);
  FitRadioGroups(this);
  if (screen != nullptr) move(screen->availableGeometry().center() - rect().center());

  // The comparison tab comes after the designed ones and is laid out by Qt.
  compareTab_ = new CompareTab(shell_);
  ui_.PageControl1->addTab(compareTab_, QStringLiteral("Compare methods"));

  copyRouteCsv_.setObjectName(QStringLiteral("CopyRouteCsvAction"));
  saveRouteGpx_.setObjectName(QStringLiteral("SaveRouteGpxAction"));
  saveRouteCsv_.setObjectName(QStringLiteral("SaveRouteCsvAction"));
  for (QAction* action : {&copyRouteCsv_, &saveRouteGpx_, &saveRouteCsv_}) action->setParent(this);
  SetRoute(std::nullopt);
  ui_.Memo3->setContextMenuPolicy(Qt::CustomContextMenu);
  ui_.GroupBox1->setContextMenuPolicy(Qt::CustomContextMenu);

  TakeLocale();
  // The initial distance in the locale's own notation, which its conversion reads.
  if (decimalSeparator_ != '.') ui_.Distedt->setText(ui_.Distedt->text().replace(QLatin1Char('.'), QLatin1Char(decimalSeparator_)));

  // The keyboard: typing goes into the first box from the start, Enter on a
  // focused push button runs its command as Space does.
  ui_.Loc1Lat->setFocus();
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(true);
  WireEvents();  // last: no handler runs during creation
}

void TForm1::WireEvents() {
  for (QLineEdit* edit : {ui_.Loc1Lat, ui_.Loc1Lon, ui_.Loc2lat, ui_.Loc2Lon})
    connect(edit, &QLineEdit::textChanged, this, [this] { Run(&TForm1::VIInputChange); });
  for (QLineEdit* edit : {ui_.VDLat1, ui_.VDLon1, ui_.Az12edt, ui_.Distedt})
    connect(edit, &QLineEdit::textChanged, this, [this] { Run(&TForm1::VDInputChange); });
  const auto onSelection = [this](QButtonGroup& group, void (TForm1::*handler)()) {
    connect(&group, &QButtonGroup::idToggled, this, [this, handler](int, bool checked) {
      if (checked) Run(handler);
    });
  };
  onSelection(unitsGrp_, &TForm1::VIInputChange);
  for (QLineEdit* edit : {ui_.Loc1Lat, ui_.Loc1Lon, ui_.Loc2lat, ui_.Loc2Lon})
    connect(edit, &QLineEdit::textChanged, this, [this] { Run(&TForm1::CompareTabRefresh); });
  onSelection(unitsGrp_, &TForm1::CompareTabRefresh);
  connect(ui_.PageControl1, &QTabWidget::currentChanged, this, [this] { Run(&TForm1::CompareTabRefresh); });
  // After the tab control has placed the focus itself (on the page, when it has none of its own).
  connect(ui_.PageControl1, &QTabWidget::currentChanged, this, &TForm1::FocusFirstControlOfTab, Qt::QueuedConnection);
  onSelection(vdUnits_, &TForm1::VDInputChange);
  connect(ui_.SphereBtn, &QPushButton::clicked, this, [this] { Run(&TForm1::SphereBtnClick); });
  connect(ui_.EllispeBtn, &QPushButton::clicked, this, [this] { Run(&TForm1::EllispeBtnClick); });
  connect(ui_.VInverseBtn, &QPushButton::clicked, this, [this] { Run(&TForm1::VInverseBtnClick); });
  connect(ui_.RhumbDistBtn, &QPushButton::clicked, this, [this] { Run(&TForm1::RhumbDistBtnClick); });
  connect(ui_.VDirectBtn, &QPushButton::clicked, this, [this] { Run(&TForm1::VDirectBtnClick); });
  connect(ui_.StaticText1, &LinkLabel::clicked, this, [this] { Run(&TForm1::StaticText1Click); });

  for (QWidget* control : {static_cast<QWidget*>(ui_.Memo3), static_cast<QWidget*>(ui_.GroupBox1)})
    connect(control, &QWidget::customContextMenuRequested, this,
            [this, control](const QPoint& pos) { ShowRouteMenu(control, pos); });
  connect(&copyRouteCsv_, &QAction::triggered, this, [this] { Run(&TForm1::CopyRouteCsv); });
  connect(&saveRouteGpx_, &QAction::triggered, this, [this] { Run(&TForm1::SaveRouteAsGpx); });
  connect(&saveRouteCsv_, &QAction::triggered, this, [this] { Run(&TForm1::SaveRouteAsCsv); });
}

void TForm1::Run(void (TForm1::*handler)()) {
  try {
    (this->*handler)();
  } catch (const FloatingPointFault& fault) {
    shell_.ShowError(QString::fromStdString(fault.what()) + QLatin1Char('.'));
  } catch (const std::exception& error) {
    QString text = QString::fromLocal8Bit(error.what());
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    shell_.ShowError(text);
  } catch (...) {
    shell_.ShowError(QStringLiteral("Unknown error."));
  }
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) TakeLocale();
  QWidget::changeEvent(event);
}

void TForm1::TakeLocale() {
  const QString point = locale().decimalPoint();
  decimalSeparator_ = '.';
  if (point.size() == 1 && point[0].unicode() > 32 && point[0].unicode() < 0x7F)
    decimalSeparator_ = static_cast<char>(point[0].unicode());
}

void TForm1::ShowResult(QLineEdit* field, const QString& text) {
  field->setText(text);
  field->setCursorPosition(0);  // the start of the text in view, where the number begins
}

QString TForm1::Fixed3(long double value) const {
  return QString::fromLatin1(FormatFixed(value, 3, decimalSeparator_));
}

void TForm1::VIInputChange() {
  ui_.VIDist->setText(QString());
  ui_.B12I->setText(QString());
  ui_.B12F->setText(QString());
  ui_.B21I->setText(QString());
}

void TForm1::VDInputChange() {
  ui_.VDLat2->setText(QString());
  ui_.VDLon2->setText(QString());
  ui_.VDAZBack->setText(QString());
  ui_.VDAZFinal->setText(QString());
  SetRoute(std::nullopt);
}

void TForm1::FocusFirstControlOfTab() {
  QWidget* page = ui_.PageControl1->currentWidget();
  const QWidget* focus = QApplication::focusWidget();
  if (page == nullptr || (focus != nullptr && focus != page && page->isAncestorOf(focus))) return;
  // The first control of the page's tab order.
  for (QWidget* w = page->nextInFocusChain(); w != page && w != nullptr; w = w->nextInFocusChain()) {
    if (page->isAncestorOf(w) && w->isVisibleTo(page) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

void TForm1::CompareTabRefresh() {
  if (ui_.PageControl1->currentWidget() != compareTab_) return;
  compareTab_->Show({ui_.Loc1Lat->text(), ui_.Loc1Lon->text(), ui_.Loc2lat->text(), ui_.Loc2Lon->text()},
                    unitsGrp_.checkedId(), decimalSeparator_);
}

void TForm1::StaticText1Click() { shell_.OpenUrl(QUrl(QString::fromLatin1(MakerAddress))); }

std::optional<long double> TForm1::ReadAngle(const QLineEdit* edit, const char* failure) {
  // Fields that are numbers each can still add up beyond the range
  // ("1.18e4932:1e4932"): that overflow ends the command like any fault.
  const std::string text = ToCp1252(edit->text());
  const AngleParse parsed = Compute([&] { return ParseAngleText(text, decimalSeparator_); });
  if (parsed.ok) return parsed.degrees;
  shell_.ShowMessage(FromCp1252(parsed.message));
  shell_.ShowMessage(QString::fromLatin1(failure));
  return std::nullopt;
}

std::optional<LocationPair> TForm1::ReadLocationPair() {
  const auto lat1 = ReadAngle(ui_.Loc1Lat, "Format error in Latitude #1");
  if (!lat1) return std::nullopt;
  const auto lon1 = ReadAngle(ui_.Loc1Lon, "Format error in Longitude #1");
  if (!lon1) return std::nullopt;
  const auto lat2 = ReadAngle(ui_.Loc2lat, "Format error in Latitude #2");
  if (!lat2) return std::nullopt;
  const auto lon2 = ReadAngle(ui_.Loc2Lon, "Format error in Longitude #2");
  if (!lon2) return std::nullopt;
  return LocationPair{*lat1, *lon1, *lat2, *lon2};
}

void TForm1::ShowDistance(long double distance) {
  const int unit = unitsGrp_.checkedId();
  const QString name = unit >= 0 && unit < static_cast<int>(UnitNames.size())
                           ? QString::fromLatin1(UnitNames[static_cast<std::size_t>(unit)])
                           : QString();
  ShowResult(ui_.VIDist, Fixed3(distance) + QLatin1Char(' ') + name);
}

void TForm1::ShowDistanceWithoutBearings(DistanceRoutine routine) {
  const auto p = ReadLocationPair();
  if (!p) return;
  ui_.Panel1->setVisible(false);
  const std::int32_t unit = unitsGrp_.checkedId();
  ShowDistance(Compute([&] { return routine(unit, p->lat1, p->lon1, p->lat2, p->lon2); }));
}

void TForm1::SphereBtnClick() { ShowDistanceWithoutBearings(&SphereDistance); }

void TForm1::EllispeBtnClick() { ShowDistanceWithoutBearings(&EllipsoidDistance); }

void TForm1::VInverseBtnClick() {
  const auto p = ReadLocationPair();
  if (!p) return;
  ui_.Panel1->setVisible(true);
  const std::int32_t unit = unitsGrp_.checkedId();
  const InverseSolution line = Compute([&] {
    return VincentyInverse(ToRadians(p->lat1), ToRadians(p->lon1), ToRadians(p->lat2), ToRadians(p->lon2));
  });
  if (!line.converged) {
    shell_.ShowMessage(QStringLiteral("No convergence"));
    return;
  }
  ShowDistance(Compute([&] { return line.distanceM * VincentyUnitFactor(unit); }));
  ShowResult(ui_.B12I, Fixed3(Compute([&] { return ToDegrees(line.initialBearing); })));
  ShowResult(ui_.B12F, Fixed3(Compute([&] { return ToDegrees(line.finalBearing); })));
  ShowResult(ui_.B21I, Fixed3(Compute([&] { return ToDegrees(line.reverseBearing); })));
}

void TForm1::RhumbDistBtnClick() {
  const auto p = ReadLocationPair();
  if (!p) return;
  ui_.Panel1->setVisible(true);
  const std::int32_t unit = unitsGrp_.checkedId();
  const RhumbLine line = Compute([&] { return RhumbDistance(unit, p->lat1, p->lon1, p->lat2, p->lon2); });
  ShowDistance(line.distance);
  const QString bearing = Fixed3(Compute([&] { return ToDegrees(line.bearing); }));
  ShowResult(ui_.B12I, bearing);
  ShowResult(ui_.B12F, bearing);  // constant on a rhumb line; not brought into 0..360
  ShowResult(ui_.B21I, Fixed3(Compute([&] { return ToDegrees(RaiseToPositiveTurn(line.bearing - Pi)); })));
}

void TForm1::VDirectBtnClick() {
  const long double distance = LocaleNumberOr(ui_.Distedt->text(), decimalSeparator_, -1.0L);
  const auto lat1Deg = ReadAngle(ui_.VDLat1, "Format error in Latitude #1");
  if (!lat1Deg) return;
  const auto lon1Deg = ReadAngle(ui_.VDLon1, "Format error in Longitude #1");
  if (!lon1Deg) return;
  const auto bearingDeg = ReadAngle(ui_.Az12edt, "Format error in Bearing");
  if (!bearingDeg) return;
  if (!(distance > 0.0L)) {
    shell_.ShowMessage(QStringLiteral("Distance must be a valid number greater than 0"));
    return;
  }
  const std::int32_t unit = vdUnits_.checkedId();
  const long double metres = Compute([&] { return EndPointMetres(distance, unit); });
  const RouteStart start =
      Compute([&] { return RouteStart{ToRadians(*lat1Deg), ToRadians(*lon1Deg), ToRadians(*bearingDeg)}; });

  ui_.StepGrp->lower();
  const auto n = static_cast<std::int32_t>(IntPower(10, stepsGrp_.checkedId()));
  const NavMode mode = navModeGrp_.checkedId() == 0 ? NavMode::GreatCircle : NavMode::RhumbLine;
  if (n > 1) {
    ui_.StepGrp->raise();
    ui_.Memo3->clear();
    ui_.Label21->setText(mode == NavMode::GreatCircle ? QStringLiteral("Great Circle Route steps: Dist, Lat, Long, Bearing")
                                                      : QStringLiteral("Rhumb Line Route: Dist, Lat, Long, Bearing"));
  }
  SetRoute(std::nullopt);

  RouteStepper stepper = Compute([&] { return RouteStepper(start, metres, n, mode); });
  RouteRecord route{mode, unit, distance, *lat1Deg, *lon1Deg, *bearingDeg, {stepper.StartPoint()}};
  WalkSteps(stepper, unit, n > 1, route.points);

  const RouteStep& end = route.points.back();
  ShowResult(ui_.VDLat2, FromCp1252(Compute([&] { return FormatDegMinSec(0, ToDegrees(end.lat), decimalSeparator_); })));
  ShowResult(ui_.VDLon2, FromCp1252(Compute([&] { return FormatDegMinSec(0, ToDegrees(end.lon), decimalSeparator_); })));
  ShowResult(ui_.VDAZFinal, Fixed3(Compute([&] { return ToDegrees(end.finalBearing); })));
  ShowResult(ui_.VDAZBack, Fixed3(Compute([&] { return ToDegrees(end.backAzimuth); })));
  SetRoute(std::move(route));
}

void TForm1::WalkSteps(RouteStepper& stepper, std::int32_t unit, bool listSteps, std::vector<RouteStep>& points) {
  // The step list is written in one go, which lays the memo out once rather
  // than once a line; it is also written before a message box and when a
  // fault ends the command, so the user sees every line computed so far.
  QStringList pendingLines;
  const auto writeLines = [&] {
    if (pendingLines.isEmpty()) return;
    ui_.Memo3->appendPlainText(pendingLines.join(QLatin1Char('\n')));
    pendingLines.clear();
  };
  try {
    while (!stepper.Done()) {
      std::string line;
      const RouteStep step = Compute([&] {
        const RouteStep next = stepper.Next();
        if (listSteps) line = StepListLine(next, unit, decimalSeparator_);
        return next;
      });
      if (!step.converged) {
        writeLines();
        shell_.ShowMessage(QStringLiteral("No convergence"));
      }
      if (listSteps) pendingLines << QString::fromLatin1(line);
      points.push_back(step);
    }
  } catch (...) {
    writeLines();
    throw;
  }
  writeLines();
}

void TForm1::SetRoute(std::optional<RouteRecord> route) {
  route_ = std::move(route);
  for (QAction* action : {&copyRouteCsv_, &saveRouteGpx_, &saveRouteCsv_}) action->setEnabled(route_.has_value());
}

void TForm1::ShowRouteMenu(QWidget* control, const QPoint& pos) {
  auto* memo = qobject_cast<QPlainTextEdit*>(control);
  std::unique_ptr<QMenu> menu(memo != nullptr ? memo->createStandardContextMenu() : new QMenu(control));
  if (!menu->isEmpty()) menu->addSeparator();
  menu->addActions({&copyRouteCsv_, &saveRouteGpx_, &saveRouteCsv_});
  menu->exec(control->mapToGlobal(pos));
}

void TForm1::CopyRouteCsv() {
  if (route_) shell_.CopyText(QString::fromStdString(RouteCsv(*route_)));
}

void TForm1::SaveRouteAsGpx() { SaveRoute(true); }

void TForm1::SaveRouteAsCsv() { SaveRoute(false); }

void TForm1::SaveRoute(bool gpx) {
  if (!route_) return;
  QSettings settings(QStringLiteral("Brenvik"), QStringLiteral("Brenvik"));
  const QString folder = settings.value(QStringLiteral("routeFolder"), QDir::homePath()).toString();
  const QString proposed = QDir(folder).filePath(QString::fromStdString(RouteFileName(*route_, gpx ? "gpx" : "csv")));
  const QString path = shell_.AskSaveFileName(
      gpx ? QStringLiteral("Save Route as GPX") : QStringLiteral("Save Route as CSV"), proposed,
      gpx ? QStringLiteral("GPX files (*.gpx);;All files (*)") : QStringLiteral("CSV files (*.csv);;All files (*)"));
  if (path.isEmpty()) return;
  settings.setValue(QStringLiteral("routeFolder"), QFileInfo(path).absolutePath());

  const std::string bytes = gpx ? RouteGpx(*route_, "Brenvik", std::time(nullptr)) : RouteCsv(*route_);
  // Written whole or not at all: the old file stays until the new one is
  // complete. Unbuffered, so that a short write (a full disk) shows in what
  // write returns; a buffered one can be cut short at commit unnoticed, and
  // the size of what landed is checked before the new file takes the name.
  QSaveFile file(path);
  const auto size = static_cast<qint64>(bytes.size());
  const bool saved = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                     file.write(bytes.data(), size) == size && file.size() == size && file.commit();
  if (!saved)
    shell_.ShowMessage(QStringLiteral("The route could not be saved to %1: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
}

}  // namespace brenvik
