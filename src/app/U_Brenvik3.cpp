/*
 * Turns what is typed and picked in the window's boxes into distances, bearings and routes, and
 * keeps the other tabs in step with it. An edit of an input first clears the results computed from
 * it, and a button press then reads the boxes, solves and fills them again. Handlers run through
 * Run, which turns a thrown fault into a message box. A route computed step by step is kept in
 * route_, which feeds the export actions and the chart until an input changes. TakeLocale has to
 * run before a number is read or written, since both use decimalSeparator_.
 */
#include "app/U_Brenvik3.hpp"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>
#include <QProxyStyle>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include <ctime>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "angles/deg_min_sec.hpp"
#include "angles/field_reading.hpp"
#include "angles/fixed_text.hpp"
#include "angles/input_field.hpp"
#include "angles/radians.hpp"
#include "app/chart_tab.hpp"
#include "app/compare_tab.hpp"
#include "app/cp1252.hpp"
#include "app/design_fit.hpp"
#include "app/fp_guard.hpp"
#include "app/navigation_tab.hpp"
#include "app/passage_tab.hpp"
#include "app/save_file.hpp"
#include "app/shell.hpp"
#include "formats/route_export.hpp"
#include "geodesy/int_power.hpp"
#include "geodesy/inverse.hpp"
#include "geodesy/route.hpp"
#include "geodesy/units.hpp"

namespace brenvik {
namespace {

// Puts the radio buttons named <box>Item0, <box>Item1, ... into `group` with
// their item numbers as ids.
void CollectItems(QWidget* box, QButtonGroup& group) {
  // Counts up from 0 and stops at the first number without a button, so a gap in the names would
  // leave the later items out of the group. The ids matter: the handlers pass checkedId() on as
  // the item number.
  for (int i = 0;; ++i) {
    auto* item = box->findChild<QRadioButton*>(box->objectName() + QStringLiteral("Item") + QString::number(i));
    if (item == nullptr) break;
    group.addButton(item, i);
  }
}

// The tab row with less room around each caption than the desktop's style
// gives: six captions, the first two as long as the design has them, then
// fit in the designed width without scrolling.
class TabRowStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  // Halves this one metric, rounding down (25 becomes 12), and passes the others through
  // unchanged.
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    return metric == PM_TabBarTabHSpace ? value / 2 : value;
  }
};

}  // namespace

// Defaulted here, where the includes give the complete types that the unique_ptr members need to
// delete what they own.
TForm1::~TForm1() = default;

// Builds the window in a fixed order: font substitutions before the widgets that use them, the
// designed widgets before anything that reaches into ui_, scaling before fitting, and the signals
// last. Setting the text of Distedt below would otherwise already run VDInputChange and the
// chart's refresh.
TForm1::TForm1(Shell& shell, QWidget* parent)
    : QWidget(parent),
      shell_(shell),
      copyRouteCsv_(QStringLiteral("Copy Route as CSV")),
      saveRouteGpx_(QStringLiteral("Save Route as GPX...")),
      saveRouteCsv_(QStringLiteral("Save Route as CSV...")) {
  // The help texts' font, where the desktop lacks it: a sans serif of about its size.
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
  // Arial, where the desktop lacks it, is the same Liberation Sans (fontconfig
  // offers it too, as Arial's metric alias). Named the same way for both, the
  // help texts and the labels of their size share one font engine and its
  // glyphs: at start that font is opened and the first tab's letters in it
  // rasterised once, not twice (about 4 % of the start-up's work).
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
  ui_.setupUi(this);
  // Holds the bearings; DistanceCommand shows it for the methods that give them and hides it for
  // the others.
  ui_.Panel1->setVisible(false);
  CollectItems(ui_.UnitsGrp, unitsGrp_);
  CollectItems(ui_.VDUnits, vdUnits_);
  CollectItems(ui_.NavModeGrp, navModeGrp_);
  CollectItems(ui_.StepsGrp, stepsGrp_);

  // Without a screen the factor is DesignDpi / DesignDpi, that is 1, and the design keeps its
  // size.
  const QScreen* screen = QGuiApplication::primaryScreen();
  ScaleDesign(this, (screen != nullptr ? screen->logicalDotsPerInch() : DesignDpi) / DesignDpi);
  FitLabels(this);
  FitRadioGroups(this);
  // The longest distance the first tab shows, pole to pole in nautical miles.
  WidenIntoFreeRoom(ui_.VIDist, QStringLiteral("10798.122 Nautical miles"));
  // rect().center() is half the window's own size, so the difference is the top left corner that
  // puts the window's middle on the screen's.
  if (screen != nullptr) move(screen->availableGeometry().center() - rect().center());

  // Made from the style's name, the proxy gets a base style of its own; given the application's
  // style object, it would take ownership of it. setStyle does not take ownership either, so the
  // tab bar is made the parent and deletes the proxy.
  auto* tabRowStyle = new TabRowStyle(QApplication::style()->name());
  tabRowStyle->setParent(ui_.PageControl1->tabBar());
  ui_.PageControl1->tabBar()->setStyle(tabRowStyle);
  // The comparison tab comes after the designed ones and is laid out by Qt.
  compareTab_ = new CompareTab(shell_);
  // addTab makes the tab control the page's owner. The pointer is kept because the refresh
  // handlers compare it with currentWidget().
  ui_.PageControl1->addTab(compareTab_, QStringLiteral("Compare methods"));
  navigationTab_ = new NavigationTab(shell_);
  ui_.PageControl1->addTab(navigationTab_, QStringLiteral("Navigation"));
  // The chart and its land are made when the tab is first shown.
  chartPage_ = new QWidget;
  // Empty for now; ChartTabRefresh puts the chart into this layout, and without margins it fills
  // the page.
  chartPage_->setLayout(new QVBoxLayout);
  chartPage_->layout()->setContentsMargins(0, 0, 0, 0);
  ui_.PageControl1->addTab(chartPage_, QStringLiteral("Chart"));
  passageTab_ = new PassageTab(shell_);
  passageLines_ = std::make_unique<PassageLineCache>();
  ui_.PageControl1->addTab(passageTab_, QStringLiteral("Passage"));

  copyRouteCsv_.setObjectName(QStringLiteral("CopyRouteCsvAction"));
  saveRouteGpx_.setObjectName(QStringLiteral("SaveRouteGpxAction"));
  saveRouteCsv_.setObjectName(QStringLiteral("SaveRouteCsvAction"));
  // The actions are members and also children of the window. That does not delete them twice:
  // members are destroyed before the QObject base deletes its children, and a destroyed child
  // leaves its parent's list.
  for (QAction* action : {&copyRouteCsv_, &saveRouteGpx_, &saveRouteCsv_}) action->setParent(this);
  // No route yet, so the three actions start disabled.
  SetRoute(nullptr);
  // With this policy a right click emits customContextMenuRequested, which WireEvents connects to
  // ShowRouteMenu, instead of opening the memo's own menu.
  ui_.Memo3->setContextMenuPolicy(Qt::CustomContextMenu);
  ui_.GroupBox1->setContextMenuPolicy(Qt::CustomContextMenu);

  TakeLocale();
  // The initial distance in the locale's own notation, which its conversion reads.
  if (decimalSeparator_ != '.')
    ui_.Distedt->setText(ui_.Distedt->text().replace(QLatin1Char('.'), QLatin1Char(decimalSeparator_)));

  // The keyboard: typing goes into the first box from the start, Enter on a
  // focused push button runs its command as Space does.
  ui_.Loc1Lat->setFocus();
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(true);
  WireEvents();  // last: no handler runs during creation
}

// Connects inputs to handlers. Slots of one signal run in the order they were connected, so an
// edited box clears the old results before the tabs refresh. Commands and refreshes go through Run
// because an exception must not leave a slot into Qt's event loop.
void TForm1::WireEvents() {
  for (QLineEdit* edit : {ui_.Loc1Lat, ui_.Loc1Lon, ui_.Loc2lat, ui_.Loc2Lon})
    connect(edit, &QLineEdit::textChanged, this, [this] { Run(&TForm1::VIInputChange); });
  for (QLineEdit* edit : {ui_.VDLat1, ui_.VDLon1, ui_.Az12edt, ui_.Distedt})
    connect(edit, &QLineEdit::textChanged, this, [this] { Run(&TForm1::VDInputChange); });
  // A new choice in an exclusive group toggles two buttons, the old one off and the new one on;
  // testing `checked` runs the handler once. The handler is captured by value, as this function's
  // parameters are gone when the signal comes.
  const auto onSelection = [this](QButtonGroup& group, void (TForm1::*handler)()) {
    connect(&group, &QButtonGroup::idToggled, this, [this, handler](int, bool checked) {
      if (checked) Run(handler);
    });
  };
  onSelection(unitsGrp_, &TForm1::VIInputChange);
  for (QLineEdit* edit : {ui_.Loc1Lat, ui_.Loc1Lon, ui_.Loc2lat, ui_.Loc2Lon})
    connect(edit, &QLineEdit::textChanged, this, [this] { Run(&TForm1::CompareTabRefresh); });
  onSelection(unitsGrp_, &TForm1::CompareTabRefresh);
  onSelection(unitsGrp_, &TForm1::NavigationTabRefresh);
  onSelection(unitsGrp_, &TForm1::PassageTabRefresh);
  // The three handlers connected first return at once unless their own tab is the current one, so
  // a change of tab brings just the shown one up to date, including edits made while it was
  // hidden.
  connect(ui_.PageControl1, &QTabWidget::currentChanged, this, [this] { Run(&TForm1::CompareTabRefresh); });
  connect(ui_.PageControl1, &QTabWidget::currentChanged, this, [this] { Run(&TForm1::NavigationTabRefresh); });
  connect(ui_.PageControl1, &QTabWidget::currentChanged, this, [this] { Run(&TForm1::PassageTabRefresh); });
  connect(ui_.PageControl1, &QTabWidget::currentChanged, this, [this] { Run(&TForm1::ChartTabRefresh); });
  for (QLineEdit* edit :
       {ui_.Loc1Lat, ui_.Loc1Lon, ui_.Loc2lat, ui_.Loc2Lon, ui_.VDLat1, ui_.VDLon1, ui_.Az12edt, ui_.Distedt})
    connect(edit, &QLineEdit::textChanged, this, [this] { Run(&TForm1::ChartTabRefresh); });
  onSelection(unitsGrp_, &TForm1::ChartTabRefresh);
  onSelection(vdUnits_, &TForm1::ChartTabRefresh);
  onSelection(navModeGrp_, &TForm1::ChartTabRefresh);
  // After the tab control has placed the focus itself (on the page, when it has none of its own).
  connect(ui_.PageControl1, &QTabWidget::currentChanged, this, &TForm1::FocusFirstControlOfTab, Qt::QueuedConnection);
  // Connected after the chart's refresh, so a new unit first redraws the chart with the old route;
  // VDInputChange then drops the route, and SetRoute refreshes the chart again.
  onSelection(vdUnits_, &TForm1::VDInputChange);
  connect(ui_.SphereBtn, &QPushButton::clicked, this, [this] { Run(&TForm1::SphereBtnClick); });
  connect(ui_.EllispeBtn, &QPushButton::clicked, this, [this] { Run(&TForm1::EllispeBtnClick); });
  connect(ui_.VInverseBtn, &QPushButton::clicked, this, [this] { Run(&TForm1::VInverseBtnClick); });
  connect(ui_.RhumbDistBtn, &QPushButton::clicked, this, [this] { Run(&TForm1::RhumbDistBtnClick); });
  connect(ui_.VDirectBtn, &QPushButton::clicked, this, [this] { Run(&TForm1::VDirectBtnClick); });
  connect(ui_.StaticText1, &LinkLabel::clicked, this, [this] { Run(&TForm1::StaticText1Click); });
  // Before the chart exists there is nothing to redraw: its first refresh plans the passage
  // itself.
  connect(passageTab_, &PassageTab::PassageChanged, this, [this] {
    if (chartTab_ != nullptr) Run(&TForm1::ChartTabRefresh);
  });

  for (QWidget* control : {static_cast<QWidget*>(ui_.Memo3), static_cast<QWidget*>(ui_.GroupBox1)}) {
    connect(control, &QWidget::customContextMenuRequested, this,
            [this, control](const QPoint& pos) { ShowRouteMenu(control, pos); });
    // Many keyboards have no Menu key: Shift+F10 opens the menu too, where
    // the text cursor is in the step list and at the group's corner.
    auto* shortcut = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), control);
    // Focus in the group sits on one of its children, so the shortcut has to cover those too. The
    // default window-wide context would make both shortcuts answer to the same keys.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, control] {
      // cursorRect() is in the viewport's coordinates, while ShowRouteMenu maps from the control's
      // to the screen, hence the mapTo for the memo.
      const QPoint at = control == ui_.Memo3 ? ui_.Memo3->cursorRect().bottomLeft() : QPoint(8, 8);
      ShowRouteMenu(control, control == ui_.Memo3 ? ui_.Memo3->viewport()->mapTo(ui_.Memo3, at) : at);
    });
  }
  connect(&copyRouteCsv_, &QAction::triggered, this, [this] { Run(&TForm1::CopyRouteCsv); });
  connect(&saveRouteGpx_, &QAction::triggered, this, [this] { Run(&TForm1::SaveRouteAsGpx); });
  connect(&saveRouteCsv_, &QAction::triggered, this, [this] { Run(&TForm1::SaveRouteAsCsv); });
}

// Calls a handler and shows what it throws. Calls may nest: SetRoute runs the chart's refresh
// through here in the middle of a command, so a fault in the chart is reported by itself and the
// command goes on.
void TForm1::Run(void (TForm1::*handler)()) {
  try {
    (this->*handler)();
  } catch (const FloatingPointFault& fault) {
    shell_.ShowError(QString::fromStdString(fault.what()) + QLatin1Char('.'));
  } catch (const std::exception& error) {
    // The text may come from the system in the locale's encoding. The full stop is added only
    // where it is missing: "Bad value" gets one, "Bad value." stays.
    QString text = QString::fromLocal8Bit(error.what());
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    shell_.ShowError(text);
  } catch (...) {
    shell_.ShowError(QStringLiteral("Unknown error."));
  }
}

// A change of locale while the program runs affects the numbers read and written from then on;
// texts already in the boxes are not rewritten.
void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) TakeLocale();
  QWidget::changeEvent(event);
}

// Accepts a separator only if it is one printable ASCII character, since decimalSeparator_ is a
// single char. A comma (44) is taken; U+066B (1643), a space or a longer text leaves the point.
void TForm1::TakeLocale() {
  const QString point = locale().decimalPoint();
  decimalSeparator_ = '.';
  if (point.size() == 1 && point[0].unicode() > 32 && point[0].unicode() < 0x7F)
    decimalSeparator_ = static_cast<char>(point[0].unicode());
}

// setText leaves the cursor at the end, which would scroll a long text's start out of view, so the
// cursor is moved after it.
void TForm1::ShowResult(QLineEdit* field, const QString& text) {
  field->setText(text);
  field->setCursorPosition(0);  // the start of the text in view, where the number begins
}

// The text is plain ASCII, as TakeLocale admits no other separator, so reading it as Latin-1 loses
// nothing.
QString TForm1::Fixed3(long double value) const {
  return QString::fromLatin1(FormatFixed(value, 3, decimalSeparator_));
}

// Empties the results so that none stands beside inputs it was not computed from. The result boxes
// have no handler on textChanged, so writing to them does not come back here.
void TForm1::VIInputChange() {
  ui_.VIDist->setText(QString());
  ui_.B12I->setText(QString());
  ui_.B12F->setText(QString());
  ui_.B21I->setText(QString());
}

// As VIInputChange for the second calculation, and drops the route as well, so that no export can
// write one that the boxes no longer describe.
void TForm1::VDInputChange() {
  ui_.VDLat2->setText(QString());
  ui_.VDLon2->setText(QString());
  ui_.VDAZBack->setText(QString());
  ui_.VDAZFinal->setText(QString());
  SetRoute(nullptr);
}

// Leaves the focus alone if it is already on a control inside the page; focus on the page itself
// counts as none.
void TForm1::FocusFirstControlOfTab() {
  QWidget* page = ui_.PageControl1->currentWidget();
  const QWidget* focus = QApplication::focusWidget();
  if (page == nullptr || (focus != nullptr && focus != page && page->isAncestorOf(focus))) return;
  // The first control of the page's tab order.
  for (QWidget* w = page->nextInFocusChain(); w != page && w != nullptr; w = w->nextInFocusChain()) {
    // isVisibleTo leaves out controls in a hidden panel. The policy is a set of bits: StrongFocus
    // contains TabFocus and passes, ClickFocus does not.
    if (page->isAncestorOf(w) && w->isVisibleTo(page) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

void TForm1::CompareTabRefresh() {
  if (ui_.PageControl1->currentWidget() != compareTab_) return;
  compareTab_->Show({ui_.Loc1Lat->text(), ui_.Loc1Lon->text(), ui_.Loc2lat->text(), ui_.Loc2Lon->text()},
                    FirstTabUnit(), decimalSeparator_);
}

// Takes nothing from the first tab but its unit, which is why edits of the boxes are not connected
// to it.
void TForm1::NavigationTabRefresh() {
  if (ui_.PageControl1->currentWidget() != navigationTab_) return;
  navigationTab_->Show(FirstTabUnit(), decimalSeparator_);
}

void TForm1::PassageTabRefresh() {
  if (ui_.PageControl1->currentWidget() != passageTab_) return;
  passageTab_->Show(FirstTabUnit(), decimalSeparator_);
}

// Until the chart is made, a call does nothing unless the chart's page is the current one.
// Afterwards each call updates it, shown or not.
void TForm1::ChartTabRefresh() {
  if (chartTab_ == nullptr) {
    if (ui_.PageControl1->currentWidget() != chartPage_) return;
    chartTab_ = new ChartTab(shell_);
    chartPage_->layout()->addWidget(chartTab_);
    // Connected once, together with the creation; a second connection would handle each picked
    // position twice.
    connect(chartTab_, &ChartTab::PositionPicked, this, &TForm1::TakeChartPosition);
  }
  ChartTexts texts;
  texts.lat1 = ToCp1252(ui_.Loc1Lat->text());
  texts.lon1 = ToCp1252(ui_.Loc1Lon->text());
  texts.lat2 = ToCp1252(ui_.Loc2lat->text());
  texts.lon2 = ToCp1252(ui_.Loc2Lon->text());
  texts.startLat = ToCp1252(ui_.VDLat1->text());
  texts.startLon = ToCp1252(ui_.VDLon1->text());
  texts.bearing = ToCp1252(ui_.Az12edt->text());
  texts.distance = ToCp1252(ui_.Distedt->text());
  texts.unit = FirstTabUnit();
  texts.routeUnit = UnitOfItem(vdUnits_.checkedId());
  // Item 0 is the great circle and anything else the rhumb line, the same test as in
  // VDirectBtnClick; the two have to agree.
  texts.routeTrack = navModeGrp_.checkedId() == 0 ? Track::GreatCircle : Track::Rhumb;
  texts.decimalSeparator = decimalSeparator_;
  // The points are the start and one for each step. Two are just start and end, so only from three
  // on are there steps between them to draw. They are kept in radians, and the chart takes
  // degrees.
  if (route_ && route_->points.size() > 2)
    for (const RouteStep& step : route_->points) texts.steps.push_back({ToDegrees(step.lat), ToDegrees(step.lon)});
  // The passage kept from the last session is on the chart before its tab is first shown.
  passageTab_->Plan(FirstTabUnit(), decimalSeparator_);
  if (!passageTab_->Planned().legs.empty())
    texts.passage = PassageOnChart(passageTab_->Planned(), passageTab_->Method(), passageLines_.get());
  chartTab_->Show(texts);
}

// Position 1 or 2 goes to the first tab's boxes, any other to the start of the direct calculation.
// Each setText that changes a box runs its handlers, so results are cleared and the chart
// refreshed as if the user had typed.
void TForm1::TakeChartPosition(int which, const QString& lat, const QString& lon) {
  QLineEdit* latBox = which == 1 ? ui_.Loc1Lat : which == 2 ? ui_.Loc2lat : ui_.VDLat1;
  QLineEdit* lonBox = which == 1 ? ui_.Loc1Lon : which == 2 ? ui_.Loc2Lon : ui_.VDLon1;
  latBox->setText(lat);
  lonBox->setText(lon);
}

void TForm1::StaticText1Click() { shell_.OpenUrl(QUrl(QString::fromLatin1(MakerAddress))); }

// Ends in one of three ways: a floating-point fault is thrown for Run to show, a good value is
// returned in degrees, and a text that does not read gives two messages, the parser's and the
// box's name, then nothing. Callers just return on nothing, as the user has been told.
std::optional<long double> TForm1::ReadAngle(const QLineEdit* edit, InputField field) {
  const FieldRead read = ReadBox(edit->text(), KindOf(field), decimalSeparator_);
  if (const FpFault fault = FpFaultOf(read.outcome); fault != FpFault::None) throw FloatingPointFault(fault);
  if (read.ok) return read.value;
  shell_.ShowMessage(QString::fromStdString(read.message));
  shell_.ShowMessage(QString::fromStdString(FormatErrorText(field)));
  return std::nullopt;
}

// Stops at the first box that does not read, so the user gets the messages for one box at a time.
std::optional<LocationPair> TForm1::ReadLocationPair() {
  const auto lat1 = ReadAngle(ui_.Loc1Lat, InputField::Latitude1);
  if (!lat1) return std::nullopt;
  const auto lon1 = ReadAngle(ui_.Loc1Lon, InputField::Longitude1);
  if (!lon1) return std::nullopt;
  const auto lat2 = ReadAngle(ui_.Loc2lat, InputField::Latitude2);
  if (!lat2) return std::nullopt;
  const auto lon2 = ReadAngle(ui_.Loc2Lon, InputField::Longitude2);
  if (!lon2) return std::nullopt;
  return LocationPair{*lat1, *lon1, *lat2, *lon2};
}

// This unit also serves the comparison, navigation, passage and chart tabs; the direct calculation
// has its own in vdUnits_.
Unit TForm1::FirstTabUnit() const { return UnitOfItem(unitsGrp_.checkedId()); }

// Expects a distance already in the first tab's unit and only adds the name. UnitNames is indexed
// by the enum's value, so its order has to follow Unit's.
void TForm1::ShowDistance(long double distance) {
  const QString name = QString::fromLatin1(UnitNames[static_cast<std::size_t>(FirstTabUnit())].data());
  ShowResult(ui_.VIDist, Fixed3(distance) + QLatin1Char(' ') + name);
}

// Common path of the four distance buttons: read the boxes, solve in the chosen unit, show.
// Nothing in the window changes until all four boxes have read.
void TForm1::DistanceCommand(InverseMethod method, bool bearings) {
  const auto p = ReadLocationPair();
  if (!p) return;
  ui_.Panel1->setVisible(bearings);
  const InverseAnswer line = SolveInverse(method, p->lat1, p->lon1, p->lat2, p->lon2, FirstTabUnit(), WindowFigures);
  // No convergence is an expected answer and gets a plain message. Any other failure is thrown for
  // Run to report, so only an Ok result reaches the boxes below.
  if (line.outcome == Outcome::NoConvergence) {
    shell_.ShowMessage(QString::fromLatin1(OutcomeText(line.outcome).data()));
    return;
  }
  if (const FpFault fault = FpFaultOf(line.outcome); fault != FpFault::None) throw FloatingPointFault(fault);
  if (line.outcome != Outcome::Ok) throw std::runtime_error(std::string(OutcomeText(line.outcome)));
  ShowDistance(line.distance);
  if (!bearings) return;
  ShowResult(ui_.B12I, Fixed3(line.initialBearingDeg));
  ShowResult(ui_.B12F, Fixed3(line.finalBearingDeg));
  ShowResult(ui_.B21I, Fixed3(line.reverseBearingDeg));
}

// The four buttons differ only in the method and in whether the bearings are shown: the sphere and
// the flattened method give a distance alone.
void TForm1::SphereBtnClick() { DistanceCommand(InverseMethod::Sphere, false); }

void TForm1::EllispeBtnClick() { DistanceCommand(InverseMethod::Flattened, false); }

void TForm1::VInverseBtnClick() { DistanceCommand(InverseMethod::Vincenty, true); }

void TForm1::RhumbDistBtnClick() { DistanceCommand(InverseMethod::Rhumb, true); }

void TForm1::VDirectBtnClick() {
  // Read first but judged only after the three angles: if latitude and distance are both wrong,
  // the message is about the latitude.
  const FieldRead distance = ReadBox(ui_.Distedt->text(), FieldKind::Distance, decimalSeparator_);
  const auto lat1Deg = ReadAngle(ui_.VDLat1, InputField::Latitude1);
  if (!lat1Deg) return;
  const auto lon1Deg = ReadAngle(ui_.VDLon1, InputField::Longitude1);
  if (!lon1Deg) return;
  const auto bearingDeg = ReadAngle(ui_.Az12edt, InputField::Bearing);
  if (!bearingDeg) return;
  // InputField has no entry for the distance, so only the parser's own message is shown.
  if (!distance.ok) {
    shell_.ShowMessage(QString::fromStdString(distance.message));
    return;
  }
  const Unit unit = UnitOfItem(vdUnits_.checkedId());
  const RoutePlan plan = PlanRoute(*lat1Deg, *lon1Deg, *bearingDeg, *distance.value, unit);
  // Checked before the window is touched: a fault here leaves the earlier step list and route in
  // place.
  if (const FpFault fault = FpFaultOf(plan.outcome); fault != FpFault::None) throw FloatingPointFault(fault);

  ui_.StepGrp->lower();
  // The item number is the exponent of ten: item 0 gives 1 step, item 2 gives 100. With a single
  // step there is nothing to list, and StepGrp stays behind the other controls.
  const auto n = static_cast<std::int32_t>(IntPower(10, stepsGrp_.checkedId()));
  const NavMode mode = navModeGrp_.checkedId() == 0 ? NavMode::GreatCircle : NavMode::RhumbLine;
  if (n > 1) {
    ui_.StepGrp->raise();
    ui_.Memo3->clear();
    ui_.Label21->setText(mode == NavMode::GreatCircle
                             ? QStringLiteral("Great Circle Route steps: Dist, Lat, Long, Bearing")
                             : QStringLiteral("Rhumb Line Route: Dist, Lat, Long, Bearing"));
  }
  // The old route goes before the new one is computed: if a step fails, no route is left that an
  // export could take for this calculation's.
  SetRoute(nullptr);

  RouteStepper stepper(plan.start, plan.distanceM, n, mode);
  // The record starts with the start point, so back() below has an element whatever the walk adds.
  // The value of `distance` may be read here because ok was tested above.
  auto route = std::make_unique<RouteRecord>(
      RouteRecord{mode, unit, *distance.value, *lat1Deg, *lon1Deg, *bearingDeg, {stepper.StartPoint()}});
  WalkSteps(stepper, unit, n > 1, route->points);

  const RouteStep& end = route->points.back();
  ShowResult(ui_.VDLat2,
             FromCp1252(Compute([&] { return FormatDegMinSec(0, ToDegrees(end.lat), decimalSeparator_); })));
  ShowResult(ui_.VDLon2,
             FromCp1252(Compute([&] { return FormatDegMinSec(0, ToDegrees(end.lon), decimalSeparator_); })));
  ShowResult(ui_.VDAZFinal, Fixed3(Compute([&] { return ToDegrees(end.finalBearing); })));
  ShowResult(ui_.VDAZBack, Fixed3(Compute([&] { return ToDegrees(end.backAzimuth); })));
  // Handed over last: the actions are enabled and the chart redrawn only once all the results have
  // been formatted without a fault.
  SetRoute(std::move(route));
}

// Takes the stepper to its end and adds each step to `points`, which the caller has already begun
// with the start point.
void TForm1::WalkSteps(RouteStepper& stepper, Unit unit, bool listSteps, std::vector<RouteStep>& points) {
  // The step list is written in one go, which lays the memo out once rather
  // than once a line; it is also written before a message box and when a
  // fault ends the command, so the user sees every line computed so far.
  QStringList pendingLines;
  const auto writeLines = [&] {
    if (pendingLines.isEmpty()) return;
    ui_.Memo3->appendPlainText(pendingLines.join(QLatin1Char('\n')));
    pendingLines.clear();
  };
  while (!stepper.Done()) {
    const RouteStep step = stepper.Next();
    // A step that did not converge only warns: it is still listed and recorded, and the walk goes
    // on. The other failures end it by throwing.
    if (step.outcome == Outcome::NoConvergence) {
      writeLines();
      shell_.ShowMessage(QString::fromLatin1(OutcomeText(step.outcome).data()));
    } else if (step.outcome != Outcome::Ok) {
      writeLines();
      if (const FpFault fault = FpFaultOf(step.outcome); fault != FpFault::None) throw FloatingPointFault(fault);
      throw std::runtime_error(std::string(OutcomeText(step.outcome)));
    }
    if (listSteps) pendingLines << QString::fromLatin1(StepListLine(step, unit, decimalSeparator_));
    points.push_back(step);
  }
  writeLines();
}

// Changes the route and what depends on it together: the actions are enabled exactly while there
// is a route, and a chart already made is refreshed.
void TForm1::SetRoute(std::unique_ptr<RouteRecord> route) {
  route_ = std::move(route);
  for (QAction* action : {&copyRouteCsv_, &saveRouteGpx_, &saveRouteCsv_}) action->setEnabled(route_ != nullptr);
  if (chartTab_ != nullptr) Run(&TForm1::ChartTabRefresh);
}

void TForm1::ShowRouteMenu(QWidget* control, const QPoint& pos) {
  auto* memo = qobject_cast<QPlainTextEdit*>(control);
  // The caller owns the menu from createStandardContextMenu, so both kinds are deleted here, after
  // exec() has returned. The three actions are only listed in the menu, not owned by it, and
  // outlive it.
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

// Serves both formats, which differ in texts, file name and content. The lambda refers to this
// call's `gpx`, so it has to run before the function returns.
void TForm1::SaveRoute(bool gpx) {
  if (!route_) return;
  const SaveRequest request{
      gpx ? QStringLiteral("Save Route as GPX") : QStringLiteral("Save Route as CSV"),
      QString::fromStdString(RouteFileName(*route_, gpx ? "gpx" : "csv")),
      gpx ? QStringLiteral("GPX files (*.gpx);;All files (*)") : QStringLiteral("CSV files (*.csv);;All files (*)"),
      QStringLiteral("routeFolder"), QStringLiteral("The route could not be saved to %1: %2")};
  SaveWhole(shell_, request,
            [&] { return gpx ? RouteGpx(*route_, "Brenvik", std::time(nullptr)) : RouteCsv(*route_); });
}

}  // namespace brenvik
