// The sixth tab: a passage planned leg by leg. A table of waypoints typed,
// pasted (CSV or TSV lines) or imported (GPX, CSV, TSV), the options of the
// passage (track, limiting latitude, split into rhumb legs, speed and
// departure), the legs and the totals; exports as a GPX route, CSV and
// GeoJSON. The legs follow the texts as they change; what cannot be read
// is said in the tab's reading line, never in a message box. The passage
// is kept in the settings, so that the plan outlives the window.
#pragma once

#include <QFontMetrics>
#include <QHash>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

#include "geodesy/passage.hpp"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QMenu;
class QTableView;
class QTableWidget;
class QVBoxLayout;

namespace brenvik {

class ElidedLabel;
class PassageLegsModel;
class Shell;
enum class Unit;

class PassageTab : public QWidget {
  Q_OBJECT

 public:
  // `shell` asks for file names, shows the failures of imports and exports
  // and holds the clipboard; it must outlive the tab.
  explicit PassageTab(Shell& shell, QWidget* parent = nullptr);
  ~PassageTab() override;

  // Builds the tab (on the first call) and plans the passage again, with
  // distances in `unit` (the first tab's).
  void Show(Unit unit, char decimalSeparator);
  // Builds the tab and plans the passage once, unless it has been already.
  void Plan(Unit unit, char decimalSeparator);

  // The passage as last planned (no legs before the first Show), and its method.
  const Passage& Planned() const;
  PassageMethod Method() const;

  // Replaces the waypoints by the lines of `text` (CSV, or TSV where it
  // holds a tab), as pasting into an empty table does; returns whether it read.
  bool SetWaypointsText(const QString& text);

  // The legs' table as tab-separated text, its header line first.
  QString LegsText() const;

 signals:
  // The passage was planned again.
  void PassageChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  // Builds the waypoints' group in `parent`: the table, its commands under
  // it and on its keys; returns the group.
  QGroupBox* BuildWaypoints(QWidget* parent);
  // Adds the waypoint commands' buttons, and the export menu, to `points`
  // in `pointsLayout`, under the table.
  void AddCommands(QGroupBox* points, QVBoxLayout* pointsLayout);
  // Puts the waypoint commands on the table's keys and in its context menu.
  void AddTableCommands();
  // Builds the passage options' group in `parent`; returns the group.
  QGroupBox* BuildOptions(QWidget* parent);
  // Adds the speed and the departure, with its Now button, to `form` in `options`.
  void AddSpeedAndDeparture(QGroupBox* options, QFormLayout* form);
  // Builds the results in `parent`: the reading line, the legs and the totals.
  void BuildResults(QWidget* parent);
  void Wire();
  // Reads the table and the options, plans the passage and shows it.
  void Refresh();

  struct TableReading;
  struct OptionsReading;
  // Reads every waypoint of the table, and the current row's coordinates as read.
  TableReading ReadWaypoints() const;
  // Widens the coordinates' columns to their widest texts.
  void FitCoordinates();
  // Reads the options, with the first reason they cannot be planned with;
  // dims the split size where there is no split.
  OptionsReading ReadOptions();
  // Says in the reading line the first problem, the first waypoint that does
  // not read, too few waypoints or (none of those) what was read.
  void SayReading(const QString& problem, const TableReading& table, bool tooFew);
  // Fills the legs' table from the passage as planned, its times where
  // `timed`; `unreadable` (by waypoint) gives a failed leg's status.
  void ShowLegs(const std::vector<QString>& unreadable, bool timed);
  // Fills the totals' table, with its figures where `withFigures` and its
  // times where `timed`, and sizes it.
  void ShowTotals(bool withFigures, bool timed);
  // Sets the totals' height to its rows and its greatest width to its shown
  // columns' texts, then fits its columns into the width it has.
  void SizeTotals();
  void RestoreSettings();
  void StoreSettings() const;

  // The waypoint table's commands.
  void AddRow();
  void InsertRow();
  void DeleteRows();
  void MoveRows(int by);
  void Paste();
  void Import();
  void Export(int what);
  void CopyWaypoints();
  // Puts `rows` (name, latitude, longitude texts) into the table at `at`.
  void PutRows(int at, const std::vector<std::array<QString, 3>>& rows);
  // Reads CSV or TSV text into rows, or says why not in a message box.
  bool RowsOfText(const QString& text, std::vector<std::array<QString, 3>>& rows);

  // Sets the totals' columns to their figures' widths, or narrower in
  // proportion where the table, `width` pixels wide, has less room than that.
  void FitTotals(int width);
  // Returns the width of the widest of `texts` in `fm`'s font.
  int WidestText(const QFontMetrics& fm, const QStringList& texts);

  Shell& shell_;
  Unit unit_{};
  char decimalSeparator_ = '.';
  bool built_ = false;
  bool filling_ = false;          // the table is being written by the tab, not by the user
  QStringList rowNames_;          // the waypoint table's row headers
  std::vector<Waypoint> points_;  // as last read from the table
  std::unique_ptr<Passage> passage_;
  std::unique_ptr<PassageCourses> courses_;  // of the last plan: an edit plans again only what it changed
  PassageOptions options_;                   // as last planned with
  PassageMethod method_{};
  QTableWidget* waypoints_ = nullptr;
  ElidedLabel* reading_ = nullptr;
  QComboBox* methodBox_ = nullptr;
  QCheckBox* limitOn_ = nullptr;
  QLineEdit* limit_ = nullptr;
  QComboBox* splitKind_ = nullptr;
  QLineEdit* splitSize_ = nullptr;
  QLineEdit* speed_ = nullptr;
  QComboBox* speedUnit_ = nullptr;
  QLineEdit* depart_ = nullptr;
  PassageLegsModel* legsModel_ = nullptr;
  QTableView* legs_ = nullptr;
  QTableWidget* totals_ = nullptr;
  std::vector<int> totalWidths_;  // each column's width with its texts whole (0: hidden)
  QMenu* exportMenu_ = nullptr;
  QHash<QString, int> widths_;  // of the texts measured, in pixels
  int measuredFont_ = 0;        // what the widths were measured in
  QTimer store_;                // keeps the passage in the settings after a change
};

}  // namespace brenvik
