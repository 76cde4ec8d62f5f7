// The main window: the distance commands of the first tab and the end-point
// command of the second, with the comparison, navigation, chart and passage
// tabs beside them.
#pragma once

#include <QAction>
#include <QButtonGroup>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "ui_U_Brenvik3.h"

namespace brenvik {

class ChartTab;
class CompareTab;
class NavigationTab;
class PassageLineCache;
class PassageTab;
class RouteStepper;
class Shell;
enum class InputField;
enum class InverseMethod;
enum class Unit;
struct RouteRecord;
struct RouteStep;

// The four angles of the first tab, in decimal degrees.
struct LocationPair {
  long double lat1, lon1, lat2, lon2;
};

// The web address that the footer opens.
inline constexpr char MakerAddress[] = "https://brenvik.example.org/";

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Builds the window from its design, scaled from 120 pixels per inch to
  // the screen's, with every control at its initial value. `shell` shows the
  // message boxes and opens the browser; it must outlive the window.
  explicit TForm1(Shell& shell, QWidget* parent = nullptr);
  ~TForm1() override;

  // The decimal separator that numbers are shown with (the locale's).
  char DecimalSeparator() const { return decimalSeparator_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void WireEvents();
  void TakeLocale();
  // Runs a handler: a floating-point fault or any other error ends it with
  // the error report, and the window goes on.
  void Run(void (TForm1::*handler)());

  void VIInputChange();
  void VDInputChange();
  void StaticText1Click();
  void SphereBtnClick();
  void EllispeBtnClick();
  void VInverseBtnClick();
  void RhumbDistBtnClick();
  void VDirectBtnClick();
  // Gives the focus to the first control of the tab just chosen, unless it
  // has it already.
  void FocusFirstControlOfTab();
  // Fills the comparison tab from the first tab's inputs, while it is shown.
  void CompareTabRefresh();
  void NavigationTabRefresh();
  void PassageTabRefresh();
  // Makes the chart when its tab is first shown, then keeps it on the texts.
  void ChartTabRefresh();
  // Fills a location's or the start's boxes from a point picked on the chart.
  void TakeChartPosition(int which, const QString& lat, const QString& lon);

  // Reads and parses the four location boxes; on failure both message boxes
  // have been shown.
  std::optional<LocationPair> ReadLocationPair();
  // Reads one angle box; on failure shows the parser's box, then "Format
  // error in" the field's name. A text whose fields add up beyond the range
  // ends the command with the fault's report.
  std::optional<long double> ReadAngle(const QLineEdit* edit, InputField field);
  void ShowDistance(long double distance);
  // The four distance commands: read the pair, show or hide Panel1, solve,
  // then show the failure or the figures.
  void DistanceCommand(InverseMethod method, bool bearings);
  // The unit of the first tab's unit group.
  Unit FirstTabUnit() const;
  QString Fixed3(long double value) const;
  // Writes a result field, with the beginning of its text in view.
  static void ShowResult(QLineEdit* field, const QString& text);

  // Computes the route's steps into `points`, each line of the step list
  // shown when `listSteps`; a step that does not converge shows "No
  // convergence", a fault ends the command with the lines so far shown.
  void WalkSteps(RouteStepper& stepper, Unit unit, bool listSteps, std::vector<RouteStep>& points);

  // The route of the last completed end-point command, for the export
  // entries of the second tab's context menus; none after its inputs changed.
  void SetRoute(std::unique_ptr<RouteRecord> route);
  // Opens the route menu of `control` at `pos` (its own coordinates); the
  // mouse, the Menu key and Shift+F10 open it.
  void ShowRouteMenu(QWidget* control, const QPoint& pos);
  void CopyRouteCsv();
  void SaveRouteAsGpx();
  void SaveRouteAsCsv();
  // Asks for a file name and writes the route whole, or reports why not.
  void SaveRoute(bool gpx);

  Ui::TForm1 ui_;
  Shell& shell_;
  char decimalSeparator_ = '.';
  QButtonGroup unitsGrp_, vdUnits_, navModeGrp_, stepsGrp_;
  CompareTab* compareTab_;
  NavigationTab* navigationTab_;
  QWidget* chartPage_;
  ChartTab* chartTab_ = nullptr;
  PassageTab* passageTab_;
  std::unique_ptr<PassageLineCache> passageLines_;  // the passage's legs as the chart last drew them
  std::unique_ptr<RouteRecord> route_;
  QAction copyRouteCsv_, saveRouteGpx_, saveRouteCsv_;
};

}  // namespace brenvik
