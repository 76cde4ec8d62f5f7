#include "app/U_Brenvik3.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QScreen>

#include <exception>
#include <string>

#include "angles/angle_text.hpp"
#include "angles/deg_min_sec.hpp"
#include "angles/fixed_text.hpp"
#include "angles/radians.hpp"
#include "app/cp1252.hpp"
#include "app/fp_guard.hpp"
#include "app/shell.hpp"
#include "geodesy/bearing.hpp"
#include "geodesy/constants.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/int_power.hpp"
#include "geodesy/rhumb.hpp"
#include "geodesy/sphere.hpp"
#include "geodesy/vincenty.hpp"

namespace brenvik {
namespace {

// The design's resolution, in pixels per inch.
constexpr qreal DesignDpi = 120.0;

// Scales the places and sizes of the designed controls (those placed by
// hand, not by a layout) by `factor`, and gives their fonts the point sizes
// of their design pixel heights, which Qt scales to the screen itself.
void ScaleDesign(QWidget* form, qreal factor) {
  const auto scaled = [factor](int design) { return qRound(design * factor); };
  QList<QWidget*> widgets = form->findChildren<QWidget*>();
  for (QWidget* widget : widgets) {
    if (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_"))) continue;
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
  // Labels size themselves to their text, as the design's did.
  for (QWidget* widget : widgets) {
    auto* label = qobject_cast<QLabel*>(widget);
    if (label == nullptr || label->wordWrap() || label->parentWidget()->layout() != nullptr) continue;
    label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
  }
  const QSize size = form->size();
  form->resize(scaled(size.width()), scaled(size.height()));
  form->setMinimumSize(0, 0);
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

// Returns the factor of the unit at `unitIndex` of the unit radio groups,
// among the three given; 1 for any other index.
long double UnitFactor(std::int32_t unitIndex, long double miles, long double km, long double nauticalMiles) {
  switch (unitIndex) {
    case 0: return miles;
    case 1: return km;
    case 2: return nauticalMiles;
    default: return 1.0L;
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

TForm1::TForm1(Shell& shell, QWidget* parent) : QWidget(parent), shell_(shell) {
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
  if (screen != nullptr) move(screen->availableGeometry().center() - rect().center());

  TakeLocale();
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
  onSelection(vdUnits_, &TForm1::VDInputChange);
  connect(ui_.SphereBtn, &QPushButton::clicked, this, [this] { Run(&TForm1::SphereBtnClick); });
  connect(ui_.EllispeBtn, &QPushButton::clicked, this, [this] { Run(&TForm1::EllispeBtnClick); });
  connect(ui_.VInverseBtn, &QPushButton::clicked, this, [this] { Run(&TForm1::VInverseBtnClick); });
  connect(ui_.RhumbDistBtn, &QPushButton::clicked, this, [this] { Run(&TForm1::RhumbDistBtnClick); });
  connect(ui_.VDirectBtn, &QPushButton::clicked, this, [this] { Run(&TForm1::VDirectBtnClick); });
  connect(ui_.StaticText1, &LinkLabel::clicked, this, [this] { Run(&TForm1::StaticText1Click); });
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
}

void TForm1::StaticText1Click() { shell_.OpenUrl(QUrl(QString::fromLatin1(MakerAddress))); }

std::optional<long double> TForm1::ReadAngle(const QLineEdit* edit, const char* failure) {
  const AngleParse parsed = ParseAngleText(ToCp1252(edit->text()), decimalSeparator_);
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
  ui_.VIDist->setText(Fixed3(distance) + QLatin1Char(' ') + name);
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
  ShowDistance(Compute([&] { return line.distanceM * UnitFactor(unit, 0.0006212L, 0.001L, 0.0005398L); }));
  ui_.B12I->setText(Fixed3(Compute([&] { return ToDegrees(line.initialBearing); })));
  ui_.B12F->setText(Fixed3(Compute([&] { return ToDegrees(line.finalBearing); })));
  ui_.B21I->setText(Fixed3(Compute([&] { return ToDegrees(line.reverseBearing); })));
}

void TForm1::RhumbDistBtnClick() {
  const auto p = ReadLocationPair();
  if (!p) return;
  ui_.Panel1->setVisible(true);
  const std::int32_t unit = unitsGrp_.checkedId();
  const RhumbLine line = Compute([&] { return RhumbDistance(unit, p->lat1, p->lon1, p->lat2, p->lon2); });
  ShowDistance(line.distance);
  const QString bearing = Fixed3(Compute([&] { return ToDegrees(line.bearing); }));
  ui_.B12I->setText(bearing);
  ui_.B12F->setText(bearing);  // constant on a rhumb line; not brought into 0..360
  ui_.B21I->setText(Fixed3(Compute([&] { return ToDegrees(RaiseToPositiveTurn(line.bearing - Pi)); })));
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
  const long double metres = Compute([&] { return distance * UnitFactor(unit, 1609.344L, 1000.0L, 1852.0L); });
  struct Start {
    long double lat, lon, bearing;
  };
  const Start start = Compute([&] { return Start{ToRadians(*lat1Deg), ToRadians(*lon1Deg), ToRadians(*bearingDeg)}; });

  ui_.StepGrp->lower();
  const auto n = static_cast<std::int32_t>(IntPower(10, stepsGrp_.checkedId()));
  const long double stepLength = Compute([&] { return metres / static_cast<long double>(n); });
  const bool greatCircle = navModeGrp_.checkedId() == 0;
  if (n > 1) {
    ui_.StepGrp->raise();
    ui_.Memo3->clear();
    ui_.Label21->setText(greatCircle ? QStringLiteral("Great Circle Route steps: Dist, Lat, Long, Bearing")
                                     : QStringLiteral("Rhumb Line Route: Dist, Lat, Long, Bearing"));
  }

  // A first step that does not converge leaves the end point at 0, 0.
  struct Step {
    long double lat2 = 0.0L, lon2 = 0.0L, backAzimuth = 0.0L, finalBearing = 0.0L;
  } step;
  step.backAzimuth = start.bearing;
  struct StepOutcome {
    Step step;
    bool converged = true;
    std::string line;  // the step list's line, for n > 1
  };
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
    for (std::int32_t i = 1; i <= n; ++i) {
      const StepOutcome outcome = Compute([&] {
        StepOutcome o;
        o.step = step;
        const long double stepDistance = static_cast<long double>(i) * stepLength;
        if (greatCircle) {
          // Where the iteration does not settle, the step before's end point and back azimuth stay.
          if (const auto end = VincentyDirect(start.lat, start.lon, start.bearing, stepDistance)) {
            o.step.lat2 = end->lat2;
            o.step.lon2 = end->lon2;
            o.step.backAzimuth = end->backAzimuth;
          } else {
            o.converged = false;
          }
          o.step.finalBearing = RaiseToPositiveTurn(o.step.backAzimuth - Pi);
          o.step.backAzimuth = RaiseToPositiveTurn(o.step.backAzimuth);
        } else {
          const GeoPoint end = RhumbDestination(start.lat, start.lon, start.bearing, stepDistance);
          o.step.lat2 = end.lat;
          o.step.lon2 = end.lon;
          o.step.backAzimuth = RaiseToPositiveTurn(start.bearing - Pi);
          o.step.finalBearing = RaiseToPositiveTurn(start.bearing);
        }
        if (n > 1) {
          const long double shownDistance = unit == 1 ? stepDistance / 1000.0L
                                                      : stepDistance * UnitFactor(unit, 0.00062137L, 1.0L, 0.00053996L);
          const char sep = decimalSeparator_;
          o.line = FormatFixed(shownDistance, 3, sep) + ", " + FormatFixed(ToDegrees(o.step.lat2), 3, sep) + ", " +
                   FormatFixed(ToDegrees(o.step.lon2), 3, sep) + ", " +
                   FormatFixed(ToDegrees(o.step.finalBearing), 3, sep);
        }
        return o;
      });
      if (!outcome.converged) {
        writeLines();
        shell_.ShowMessage(QStringLiteral("No convergence"));
      }
      step = outcome.step;
      if (n > 1) pendingLines << QString::fromLatin1(outcome.line);
    }
  } catch (...) {
    writeLines();
    throw;
  }
  writeLines();

  ui_.VDLat2->setText(FromCp1252(Compute([&] { return FormatDegMinSec(0, ToDegrees(step.lat2), decimalSeparator_); })));
  ui_.VDLon2->setText(FromCp1252(Compute([&] { return FormatDegMinSec(0, ToDegrees(step.lon2), decimalSeparator_); })));
  ui_.VDAZFinal->setText(Fixed3(Compute([&] { return ToDegrees(step.finalBearing); })));
  ui_.VDAZBack->setText(Fixed3(Compute([&] { return ToDegrees(step.backAzimuth); })));
}

}  // namespace brenvik
