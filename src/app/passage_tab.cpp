/*
 * Plans a passage from a table of waypoints and a few options as the user types, and shows its
 * legs, its totals and a line saying how the input was read. Refresh is the centre: it reads the
 * waypoint table and the options, plans into passage_, then fills the reading line, the legs model
 * and the totals, and starts the timer that saves the settings. Edits of rows change the table
 * quietly and call Refresh once at the end; filling_ holds back the table's own signals meanwhile.
 * The widgets are made by Build on first need, so code that touches them must run after it, and
 * the settings are restored before the signals are connected.
 */
#include "app/passage_tab.hpp"

#include <QAbstractTableModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "angles/deg_min_sec.hpp"
#include "angles/field_reading.hpp"
#include "angles/fixed_text.hpp"
#include "app/cp1252.hpp"
#include "app/elided_label.hpp"
#include "app/figures.hpp"
#include "app/save_file.hpp"
#include "app/shell.hpp"
#include "formats/waypoints.hpp"
#include "geodesy/passage.hpp"
#include "geodesy/route.hpp"
#include "geodesy/units.hpp"

namespace brenvik {
namespace {

std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// The object name is given a second time as the accessible description, so that a program reading
// the window through the accessibility interface finds the same identifier as code that looks a
// widget up by name.
void Name(QWidget* widget, const QString& objectName, const QString& accessibleName) {
  widget->setObjectName(objectName);
  widget->setAccessibleName(accessibleName);
  widget->setAccessibleDescription(objectName);
}

// The legs table's columns; "{unit}" stands for the first tab's unit.
enum LegColumn {
  // The order matters: LegHeaders, ShownHeaders and each row of cells are indexed by these values,
  // IsFigure counts from ToLat onward, and LegsText copies the columns in this order. LegColumns
  // stays last because it serves as the number of columns.
  From,
  To,
  ToLat,
  ToLon,
  TrackCol,
  Distance,
  Initial,
  Final,
  VertexCol,
  Hours,
  HoursMinutes,
  Arrival,
  Status,
  LegColumns
};
// Each column's quantity, as the legs are copied.
const char* const LegHeaders[LegColumns] = {"From",
                                            "To",
                                            "End latitude",
                                            "End longitude",
                                            "Track",
                                            "Distance ({unit})",
                                            "Initial course (\u00B0 true)",
                                            "Final course (\u00B0 true)",
                                            "Vertex on the leg",
                                            "Time (h)",
                                            "Time (h:mm)",
                                            "Arrival (UTC)",
                                            "Status"};
// The table as shown: two lines a leg, so that its columns fit the window's
// first size (a line a quantity, they were twice as wide as the table). The
// end's latitude over its longitude, the initial course over the final, the
// hours over h:mm, each pair in the first one's column (the second's hidden),
// the vertex on two lines; each header with its unit or its second word
// under its name.
const char* const ShownHeaders[LegColumns] = {"From",
                                              "To",
                                              "End latitude\nEnd longitude",
                                              "",
                                              "Track",
                                              "Distance\n({unit})",
                                              "Initial course\nFinal course\n(\u00B0 true)",
                                              "",
                                              "Vertex\non the leg",
                                              "Time (h)\nTime (h:mm)",
                                              "",
                                              "Arrival\n(UTC)",
                                              "Status"};
// Returns the column shown under `column`'s (in its cells' second line), or -1.
int Partner(int column) {
  return column == ToLat ? ToLon : column == Initial ? Final : column == Hours ? HoursMinutes : -1;
}
// Must name exactly the columns that Partner can return. ShowLegs hides these, and Shown prints
// them under their partners; a column listed in one function and not in the other would be shown
// twice or not at all.
bool IsPartner(int column) { return column == ToLon || column == Final || column == HoursMinutes; }
// The columns aligned to the right: both coordinates, the distance, both courses, both times and
// the arrival. Names, track, vertex and status stay on the left. A column added after ToLat counts
// as a figure unless it is excluded here.
bool IsFigure(int column) { return column >= ToLat && column != TrackCol && column != VertexCol && column != Status; }

// The totals table: a row for the passage as planned, and for every course
// sailed as one great circle and as one rhumb line (what the split or the
// limit costs); a column a figure, after the row's name.
enum TotalColumn { TotalDistance, TotalHours, TotalHoursMinutes, TotalArrival, TotalColumns };
// Indexed by TotalColumn, without the row's name: in the widget a figure's column is one more than
// its value here, since column 0 holds the name.
const char* const TotalHeaders[TotalColumns] = {"Distance ({unit})", "Time (h)", "Time (h:mm)", "Arrival (UTC)"};
// ShowTotals chooses the figures by row number (0 the passage, 1 the great circles, 2 the rhumb
// lines), so the names below must keep that order.
constexpr int TotalRows = 3;
const char* const TotalRowNames[TotalRows] = {"The passage", "Every course one great circle",
                                              "Every course one rhumb line"};

// The track choices, in PassageMethod's order of the combo box.
constexpr PassageMethod MethodItems[] = {PassageMethod::Geodesic, PassageMethod::Rhumb, PassageMethod::Sphere};
// In step with MethodItems: ReadOptions takes the combo box's index straight into that array. The
// index is also what the settings keep, so a new choice belongs at the end; put elsewhere, it
// would change the meaning of a stored one.
const char* const MethodTexts[] = {"Geodesic (ellipsoid)", "Rhumb line (ellipsoid)", "Great circle (sphere)"};
const char* const SplitTexts[] = {"None", "At meridians (\u00B0)", "By distance ({unit})"};
// In step with SplitTexts, by the same rule as the track choices: the combo box's index selects
// the kind here and is what the settings store.
constexpr SplitKind SplitItems[] = {SplitKind::None, SplitKind::Meridians, SplitKind::Distance};

// Headers are read as UTF-8 because some hold a degree sign. A header without the mark comes back
// unchanged, so callers can pass every header through here.
QString WithUnit(const char* header, Unit unit) {
  return QString::fromUtf8(header).replace(QStringLiteral("{unit}"), Utf8(InfoOf(unit).name));
}

// A coordinate as the table holds a waypoint that was read from a file:
// decimal degrees, as many decimals as it needs up to nine, with "." (which
// the window's parser reads in every locale).
QString DegreesText(long double deg) {
  // Nine decimals are written first, so there is a point to stop at: 40.5 gives 40.500000000 and
  // is cut to 40.5, while 40 gives 40.000000000, is cut to "40." by the loop and then loses the
  // point. Without the point the loop would cut 40 down to 4.
  QString text = QString::fromStdString(FormatFixedNoMinusZero(deg, 9, '.'));
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text;
}

}  // namespace

// The legs as the table shows them: every text made once when the passage
// is planned, so that a thousand legs scroll without formatting again. The
// display role gives a cell as shown (a pair of quantities on two lines),
// UserRole the column's own quantity as copied; so do the headers.
class PassageLegsModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Rows and both header lists change together between the reset calls, so the view never pairs
  // new rows with old headers. A reset also makes the view drop its indexes into the old rows,
  // which may be more than the new ones. The reference from Rows shows the new rows afterwards.
  void Set(std::vector<std::array<QString, LegColumns>> rows, QStringList headers, QStringList shownHeaders) {
    beginResetModel();
    rows_ = std::move(rows);
    headers_ = std::move(headers);
    shownHeaders_ = std::move(shownHeaders);
    endResetModel();
  }
  const std::vector<std::array<QString, LegColumns>>& Rows() const { return rows_; }
  const QStringList& Headers() const { return headers_; }

  // Zero under a valid parent, as Qt asks of a table: its cells have no children.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : LegColumns; }
  // The tooltip repeats the cell as shown, which helps where the user has narrowed a column. Roles
  // not handled here return an empty QVariant, which leaves the view to its defaults.
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const auto& row = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return Shown(row, index.column());
    if (role == Qt::UserRole) return Copied(row[static_cast<std::size_t>(index.column())]);
    if (role == Qt::TextAlignmentRole)
      return QVariant::fromValue(IsFigure(index.column()) ? Qt::AlignRight | Qt::AlignVCenter
                                                          : Qt::AlignLeft | Qt::AlignVCenter);
    return {};
  }
  // The side header counts the legs from 1. Column headers are fetched with value(), which gives
  // an empty string past the end of the list: columnCount is LegColumns from the start, but the
  // lists are empty until the first Set.
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (role == Qt::DisplayRole) return shownHeaders_.value(section);
    if (role == Qt::ToolTipRole)
      return QString(shownHeaders_.value(section)).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (role == Qt::UserRole) return headers_.value(section);
    return {};
  }
  // Returns the cell of `column` as shown: with its partner's under it.
  static QString Shown(const std::array<QString, LegColumns>& row, int column) {
    const QString& own = row[static_cast<std::size_t>(column)];
    const int partner = Partner(column);
    if (partner < 0) return own;
    const QString& under = row[static_cast<std::size_t>(partner)];
    // A failed leg has neither quantity and gets a truly empty cell, not a lone line break. If one
    // of the two is missing the break stays, so that the other keeps its own line, the upper or
    // the lower.
    return own.isEmpty() && under.isEmpty() ? QString() : own + QLatin1Char('\n') + under;
  }
  // Returns a cell as copied: on one line (a vertex "latitude, longitude").
  static QString Copied(QString cell) { return cell.replace(QLatin1Char('\n'), QStringLiteral(", ")); }

 private:
  std::vector<std::array<QString, LegColumns>> rows_;
  QStringList headers_, shownHeaders_;
};

// Makes no widgets, only an empty passage, so that Planned and Method have an answer before the
// tab is first shown. The widgets wait for Build.
PassageTab::PassageTab(Shell& shell, QWidget* parent)
    : QWidget(parent),
      shell_(shell),
      passage_(std::make_unique<Passage>()),
      courses_(std::make_unique<PassageCourses>()),
      method_(PassageMethod::Geodesic) {
  Name(this, QStringLiteral("TabSheet6"), QStringLiteral("Passage"));
}

// An edit of the last second may still be waiting for the timer, so the settings are written here
// once more. The child widgets are still alive at this point, as QWidget deletes them after this
// body. A tab that was never built has no widgets to read and leaves the stored settings alone.
PassageTab::~PassageTab() {
  if (built_) StoreSettings();
}

// Refresh assigns into the same object, so the reference stays good while the tab lives, but what
// it refers to changes with each plan. PassageChanged tells when.
const Passage& PassageTab::Planned() const { return *passage_; }

// The track as last read by ReadOptions, and geodesic until the first plan.
PassageMethod PassageTab::Method() const { return method_; }

namespace {

// Returns a command button under the waypoints, as narrow as its caption.
QPushButton* CommandButton(QWidget* parent, const char* objectName, const QString& text, const QString& accessible) {
  auto* b = new QPushButton(text, parent);
  Name(b, QString::fromLatin1(objectName), accessible);
  b->setAutoDefault(true);
  // The ampersand marks the access key and is not drawn as a character, so it is taken out before
  // the caption is measured; 20 pixels are left for the button's edges.
  b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&'))) + 20);
  b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  return b;
}

}  // namespace

// Runs once; later calls return at the first line, so callers may use it freely before they touch
// a widget. It does not plan: Show and SetWaypointsText call Refresh afterwards.
void PassageTab::Build() {
  if (built_) return;
  built_ = true;
  auto* outer = new QVBoxLayout(this);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setObjectName(QStringLiteral("PassageSplitter"));
  splitter->setChildrenCollapsible(false);
  outer->addWidget(splitter);

  auto* top = new QWidget(splitter);
  auto* topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->addWidget(BuildWaypoints(top), 1);
  topLayout->addWidget(BuildOptions(top));
  BuildResults(splitter);
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 3);

  store_.setSingleShot(true);
  // Starting a single-shot timer that is already running begins its second anew, so the settings
  // are written one second after the last edit of a burst.
  store_.setInterval(1000);
  connect(&store_, &QTimer::timeout, this, &PassageTab::StoreSettings);
  // Before Wire, on purpose: restoring sets nearly every field, and with the signals connected
  // each change would plan a half-restored passage and start the timer to store it.
  RestoreSettings();
  Wire();
}

QGroupBox* PassageTab::BuildWaypoints(QWidget* parent) {
  auto* points = new QGroupBox(QStringLiteral("Waypoints"), parent);
  Name(points, QStringLiteral("PassageWaypointsBox"), QStringLiteral("Waypoints"));
  auto* pointsLayout = new QVBoxLayout(points);
  waypoints_ = new QTableWidget(0, 3, points);
  Name(waypoints_, QStringLiteral("PassageWaypoints"), QStringLiteral("Waypoints"));
  waypoints_->setHorizontalHeaderLabels(
      {QStringLiteral("Name"), QStringLiteral("Latitude"), QStringLiteral("Longitude")});
  waypoints_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // After the call for all sections, which would otherwise undo it. The name column takes the
  // width that FitCoordinates leaves over from the two coordinate columns.
  waypoints_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  waypoints_->setTabKeyNavigation(false);  // Tab leaves the table; the arrows move between cells
  waypoints_->setWordWrap(false);
  waypoints_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  waypoints_->verticalHeader()->setDefaultSectionSize(waypoints_->fontMetrics().height() + 8);  // a row more in view
  // With the horizontal scroll bar off, the stretched name column is the one that gives way in a
  // narrow window; this keeps it wide enough for a short name.
  waypoints_->horizontalHeader()->setMinimumSectionSize(
      waypoints_->fontMetrics().horizontalAdvance(QStringLiteral("Ambrose")));
  waypoints_->setToolTip(QStringLiteral(
      "Positions in the window's forms (40:40:11N, -73.9, ...). Ins inserts a row, Del deletes, Alt+Up and "
      "Alt+Down move it; Ctrl+V pastes CSV or TSV lines, Ctrl+C copies the waypoints as TSV."));
  pointsLayout->addWidget(waypoints_, 1);
  AddCommands(points, pointsLayout);
  AddTableCommands();
  return points;
}

void PassageTab::AddCommands(QGroupBox* points, QVBoxLayout* pointsLayout) {
  // The commands in two rows under the table, each button as narrow as its caption.
  auto* buttons = new QGridLayout;
  buttons->setHorizontalSpacing(4);
  buttons->setVerticalSpacing(2);
  pointsLayout->addLayout(buttons);
  QPushButton* add =
      CommandButton(points, "PassageAdd", QStringLiteral("&Add"), QStringLiteral("Add a waypoint at the end"));
  QPushButton* insert = CommandButton(points, "PassageInsert", QStringLiteral("&Insert"),
                                      QStringLiteral("Insert a waypoint above the current"));
  QPushButton* remove =
      CommandButton(points, "PassageDelete", QStringLiteral("&Delete"), QStringLiteral("Delete the chosen waypoints"));
  QPushButton* up = CommandButton(points, "PassageUp", QStringLiteral("&Up"), QStringLiteral("Move the waypoint up"));
  QPushButton* down =
      CommandButton(points, "PassageDown", QStringLiteral("Do&wn"), QStringLiteral("Move the waypoint down"));
  QPushButton* paste = CommandButton(points, "PastePassage", QStringLiteral("&Paste"),
                                     QStringLiteral("Paste CSV or TSV lines as waypoints"));
  QPushButton* import = CommandButton(points, "PassageImport", QStringLiteral("I&mport..."),
                                      QStringLiteral("Import waypoints from GPX, CSV or TSV"));
  QPushButton* exportButton =
      CommandButton(points, "PassageExport", QStringLiteral("&Export"), QStringLiteral("Export the passage"));
  // The order of this list is the order on screen, four to a row: add, insert, delete and paste
  // above, then up, down, import and export. The count before adding is the button's position, so
  // the fifth, with n = 4, goes to row 1, column 0.
  for (QPushButton* b : {add, insert, remove, paste, up, down, import, exportButton}) {
    const int n = buttons->count();
    buttons->addWidget(b, n / 4, n % 4);
  }
  exportButton->setMinimumWidth(exportButton->minimumWidth() + 16);  // and its menu's arrow
  exportMenu_ = new QMenu(exportButton);
  exportMenu_->setObjectName(QStringLiteral("PassageExportMenu"));
  const char* const exports[] = {"GPX route...", "Waypoints as CSV...", "Legs as GeoJSON..."};
  // The index is the contract between three places: Export takes it as the kind of file (0 GPX, 1
  // CSV, 2 GeoJSON), and Refresh enables the menu's entries by the same positions.
  for (int i = 0; i < 3; ++i) {
    QAction* action = exportMenu_->addAction(QString::fromLatin1(exports[i]));
    connect(action, &QAction::triggered, this, [this, i] { Export(i); });
  }
  exportButton->setMenu(exportMenu_);
  connect(add, &QPushButton::clicked, this, &PassageTab::AddRow);
  connect(insert, &QPushButton::clicked, this, &PassageTab::InsertRow);
  connect(remove, &QPushButton::clicked, this, &PassageTab::DeleteRows);
  connect(up, &QPushButton::clicked, this, [this] { MoveRows(-1); });
  connect(down, &QPushButton::clicked, this, [this] { MoveRows(1); });
  connect(paste, &QPushButton::clicked, this, &PassageTab::Paste);
  connect(import, &QPushButton::clicked, this, &PassageTab::Import);
}

void PassageTab::AddTableCommands() {
  // The same commands on the table's keys (eventFilter) and in its context menu.
  const auto entry = [this](const QString& text, const QKeySequence& keys, auto handler) {
    // The keys are only text here: after a tab character the menu shows them in its shortcut
    // column. No shortcut is set on the action, since eventFilter handles the keys; a real
    // shortcut would compete with it and would also reach for keys meant for a cell's editor.
    auto* action = new QAction(text + QLatin1Char('\t') + keys.toString(QKeySequence::NativeText), waypoints_);
    connect(action, &QAction::triggered, this, handler);
    waypoints_->addAction(action);
  };
  entry(QStringLiteral("Insert a waypoint"), QKeySequence(Qt::Key_Insert), [this] { InsertRow(); });
  entry(QStringLiteral("Delete the waypoints"), QKeySequence(Qt::Key_Delete), [this] { DeleteRows(); });
  entry(QStringLiteral("Move up"), QKeySequence(Qt::ALT | Qt::Key_Up), [this] { MoveRows(-1); });
  entry(QStringLiteral("Move down"), QKeySequence(Qt::ALT | Qt::Key_Down), [this] { MoveRows(1); });
  entry(QStringLiteral("Paste waypoints"), QKeySequence::Paste, [this] { Paste(); });
  entry(QStringLiteral("Copy the waypoints as TSV"), QKeySequence::Copy, [this] { CopyWaypoints(); });
  waypoints_->installEventFilter(this);
  waypoints_->setContextMenuPolicy(Qt::ActionsContextMenu);
}

QGroupBox* PassageTab::BuildOptions(QWidget* parent) {
  auto* options = new QGroupBox(QStringLiteral("Passage"), parent);
  Name(options, QStringLiteral("PassageOptions"), QStringLiteral("Passage options"));
  auto* form = new QFormLayout(options);
  methodBox_ = new QComboBox(options);
  Name(methodBox_, QStringLiteral("PassageMethod"), QStringLiteral("Track"));
  for (const char* text : MethodTexts) methodBox_->addItem(QString::fromLatin1(text));
  form->addRow(QStringLiteral("&Track"), methodBox_);

  limitOn_ = new QCheckBox(QStringLiteral("&Limiting latitude"), options);
  Name(limitOn_, QStringLiteral("PassageLimitOn"), QStringLiteral("Limit to a latitude"));
  // This text, like those of the other option fields, is also the default: RestoreSettings falls
  // back on what the field holds when the settings have no value for it.
  limit_ = new QLineEdit(QStringLiteral("60N"), options);
  Name(limit_, QStringLiteral("PassageLimit"), QStringLiteral("Limiting latitude"));
  form->addRow(limitOn_, limit_);

  splitKind_ = new QComboBox(options);
  Name(splitKind_, QStringLiteral("PassageSplit"), QStringLiteral("Split great circles into rhumb legs"));
  // Written with the unit of the moment; Show writes the items again when it is called with
  // another.
  for (const char* text : SplitTexts) splitKind_->addItem(WithUnit(text, unit_));
  splitSize_ = new QLineEdit(QStringLiteral("10"), options);
  Name(splitSize_, QStringLiteral("PassageSplitSize"), QStringLiteral("Split size"));
  auto* splitLabel = new QLabel(QStringLiteral("&Rhumb legs"), options);
  splitLabel->setBuddy(splitKind_);
  form->addRow(splitLabel, splitKind_);
  auto* sizeLabel = new QLabel(QStringLiteral("E&very"), options);
  sizeLabel->setBuddy(splitSize_);
  form->addRow(sizeLabel, splitSize_);

  // Has to come before the loops below, which use speed_ and depart_ and name the labels it adds.
  AddSpeedAndDeparture(options, form);
  // Gives each label with a buddy the accessible name of its field, including the label that the
  // form layout made itself for the track. A label added after this loop would be left out.
  for (QLabel* label : options->findChildren<QLabel*>())
    if (label->buddy() != nullptr) label->setAccessibleName(label->buddy()->accessibleName());
  options->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  for (QLineEdit* edit : {limit_, splitSize_, speed_})
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("88:88:88.8N")) + 16);
  depart_->setMinimumWidth(depart_->fontMetrics().horizontalAdvance(depart_->placeholderText()) + 16);
  return options;
}

void PassageTab::AddSpeedAndDeparture(QGroupBox* options, QFormLayout* form) {
  auto* speedRow = new QHBoxLayout;
  // An empty speed is allowed and means a passage without times, as the placeholder says;
  // ReadOptions then leaves the speed unset and the time columns are hidden.
  speed_ = new QLineEdit(QStringLiteral("12"), options);
  Name(speed_, QStringLiteral("PassageSpeed"), QStringLiteral("Speed"));
  speed_->setPlaceholderText(QStringLiteral("none"));
  speedUnit_ = new QComboBox(options);
  Name(speedUnit_, QStringLiteral("PassageSpeedUnit"), QStringLiteral("Speed unit"));
  for (const SpeedUnitInfo& info : SpeedUnits) speedUnit_->addItem(Utf8(info.name));
  speedRow->addWidget(speed_, 1);
  speedRow->addWidget(speedUnit_);
  auto* speedLabel = new QLabel(QStringLiteral("&Speed"), options);
  speedLabel->setBuddy(speed_);
  form->addRow(speedLabel, speedRow);

  auto* departRow = new QHBoxLayout;
  depart_ = new QLineEdit(options);
  Name(depart_, QStringLiteral("PassageDepart"), QStringLiteral("Departure (UTC)"));
  depart_->setPlaceholderText(QStringLiteral("2026-12-26T08:00:00Z"));
  depart_->setToolTip(Utf8(UtcTimeError));
  auto* now = new QPushButton(QStringLiteral("&Now"), options);
  Name(now, QStringLiteral("PassageDepartNow"), QStringLiteral("Depart now"));
  now->setAutoDefault(true);
  now->setMaximumWidth(now->fontMetrics().horizontalAdvance(QStringLiteral("Now")) * 2 + 16);
  departRow->addWidget(depart_, 1);
  departRow->addWidget(now);
  auto* departLabel = new QLabel(QStringLiteral("Departure (UT&C)"), options);
  departLabel->setBuddy(depart_);
  form->addRow(departLabel, departRow);
  connect(now, &QPushButton::clicked, this, [this] {
    // Cut down to whole seconds before it is formatted. Setting the text plans again through
    // textChanged, as typing it would. If the time cannot be formatted the field is emptied, which
    // reads as no departure.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    depart_->setText(Utf8(FormatUtcTime(seconds).value_or(std::string())));
  });
}

void PassageTab::BuildResults(QWidget* parent) {
  auto* bottom = new QWidget(parent);
  auto* bottomLayout = new QVBoxLayout(bottom);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  reading_ = new ElidedLabel(bottom);
  Name(reading_, QStringLiteral("PassageReading"), QStringLiteral("How the passage was read"));
  bottomLayout->addWidget(reading_);
  // Belongs to the tab rather than the view, since LegsText and ShowLegs read their texts from it
  // as well.
  legsModel_ = new PassageLegsModel(this);
  legs_ = new QTableView(bottom);
  Name(legs_, QStringLiteral("PassageLegs"), QStringLiteral("Legs"));
  legs_->setModel(legsModel_);
  legs_->setTabKeyNavigation(false);
  legs_->setWordWrap(false);
  legs_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Fixed rows take the default height that ShowLegs sets, so the view need not measure the
  // contents of a thousand rows.
  legs_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  legs_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  auto* copyLegs = new QAction(QStringLiteral("Copy the legs"), legs_);
  copyLegs->setShortcut(QKeySequence::Copy);
  // Active only while the legs table itself has the focus. Copy in the waypoint table is taken by
  // eventFilter, and in a text field by the field.
  copyLegs->setShortcutContext(Qt::WidgetShortcut);
  connect(copyLegs, &QAction::triggered, this, [this] { shell_.CopyText(LegsText()); });
  legs_->addAction(copyLegs);
  legs_->setContextMenuPolicy(Qt::ActionsContextMenu);
  bottomLayout->addWidget(legs_, 1);
  // One column more than there are figures, for the row's name at the left.
  totals_ = new QTableWidget(TotalRows, 1 + TotalColumns, bottom);
  Name(totals_, QStringLiteral("PassageTotals"), QStringLiteral("Totals"));
  totals_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  totals_->setTabKeyNavigation(false);
  totals_->verticalHeader()->setVisible(false);
  totals_->setWordWrap(false);
  totals_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // As wide as its figures where the window has room, narrower (each column
  // cut short in proportion, its text whole in the tooltip) where it has
  // not: the figures of the least speed once widened the window past the screen.
  totals_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  totals_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Lets the layout make the table narrower than its contents. The Resize event that follows
  // reaches eventFilter, through the filter installed below, and FitTotals shares out the smaller
  // width.
  totals_->setMinimumWidth(0);
  totals_->installEventFilter(this);
  auto* totalsRow = new QHBoxLayout;
  totalsRow->addWidget(totals_, 1);
  totalsRow->addStretch(0);
  bottomLayout->addLayout(totalsRow);
}

// Each change of a field ends in Refresh. A move of the current cell does too, although it changes
// no plan, because the reading line explains the coordinates of the current row. filling_ covers
// the edits that change many rows and call Refresh themselves.
void PassageTab::Wire() {
  connect(waypoints_, &QTableWidget::itemChanged, this, [this] {
    if (!filling_) Refresh();
  });
  connect(waypoints_, &QTableWidget::currentCellChanged, this, [this] {
    if (!filling_) Refresh();
  });
  for (QLineEdit* edit : {limit_, splitSize_, speed_, depart_})
    connect(edit, &QLineEdit::textChanged, this, &PassageTab::Refresh);
  for (QComboBox* box : {methodBox_, splitKind_, speedUnit_})
    connect(box, &QComboBox::currentIndexChanged, this, &PassageTab::Refresh);
  connect(limitOn_, &QCheckBox::toggled, this, &PassageTab::Refresh);
}

void PassageTab::Show(Unit unit, char decimalSeparator) {
  // Figures typed in the old notation are written in the new one.
  if (built_ && decimalSeparator != decimalSeparator_) {
    for (QLineEdit* edit : {splitSize_, speed_}) {
      // decimalSeparator_ is still the old one here, so a plan started by this change would read
      // the new text by the wrong notation. With the signals blocked, 7.5 becomes 7,5 quietly and
      // the Refresh at the end reads it.
      const QSignalBlocker quiet(edit);
      edit->setText(edit->text().replace(QLatin1Char(decimalSeparator_), QLatin1Char(decimalSeparator)));
    }
  }
  unit_ = unit;
  decimalSeparator_ = decimalSeparator;
  // After the two members are set: on the first call Build writes the split choices with unit_ and
  // restores the numbers with decimalSeparator_.
  Build();
  // Changing an item's text leaves the chosen index as it is, so this starts no plan of its own.
  for (int i = 0; i < splitKind_->count(); ++i) splitKind_->setItemText(i, WithUnit(SplitTexts[i], unit_));
  Refresh();
}

// For a caller that needs the passage before the tab has been opened. Once the tab is built this
// does nothing, and the arguments are ignored: the plan is then already kept up to date, and a
// change of unit comes through Show.
void PassageTab::Plan(Unit unit, char decimalSeparator) {
  if (!built_) Show(unit, decimalSeparator);
}

namespace {

// Returns the legs' cells, a row a leg: the figures of a leg that was
// planned, the status alone of one that failed (the reason of its end that
// does not read, from `unreadable` by waypoint, where it has one).
std::vector<std::array<QString, LegColumns>> LegCells(const Passage& passage, const std::vector<QString>& unreadable,
                                                      const PassageOptions& options, const Figures& f) {
  // Cells start as empty strings, so whatever is not filled in below is simply blank: courses
  // where the leg has none, times without a speed, the arrival without a departure.
  std::vector<std::array<QString, LegColumns>> cells(passage.legs.size());
  for (std::size_t i = 0; i < passage.legs.size(); ++i) {
    const PassageLeg& leg = passage.legs[i];
    auto& row = cells[i];
    row[From] = Utf8(leg.fromName);
    row[To] = Utf8(leg.toName);
    row[Status] = Utf8(LegStatusText(leg));
    if (leg.failure != Outcome::Ok) {
      // The waypoint that does not read, rather than the no number it was planned as.
      for (const std::size_t end : {leg.course, leg.course + 1})
        if (end < unreadable.size() && !unreadable[end].isEmpty()) {
          row[Status] = unreadable[end];
          break;
        }
      continue;
    }
    row[ToLat] = Figures::Latitude(leg.to.latDeg);
    row[ToLon] = Figures::Longitude(leg.to.lonDeg);
    row[TrackCol] = Utf8(LegTrackName(leg.track));
    row[Distance] = f.Length(leg.distanceM);
    if (leg.hasCourse) {
      row[Initial] = f.Bearing(leg.initialCourseDeg);
      row[Final] = f.Bearing(leg.finalCourseDeg);
    }
    // The two lines of the vertex live in one cell, unlike the pairs, which have a column each.
    // Copied joins them with a comma, and ShowLegs splits them to measure the width.
    if (leg.vertex)
      row[VertexCol] =
          Figures::Latitude(leg.vertex->latDeg) + QLatin1Char('\n') + Figures::Longitude(leg.vertex->lonDeg);
    if (leg.durationS) {
      row[Hours] = f.Hours(*leg.durationS);
      row[HoursMinutes] = Figures::HoursMinutes(*leg.durationS);
      if (options.departUtc)
        row[Arrival] =
            leg.arrivalS ? Utf8(FormatUtcTime(*options.departUtc, *leg.arrivalS).value_or(std::string())) : QString();
    }
  }
  return cells;
}

}  // namespace

// The waypoint table as read for one plan.
struct PassageTab::TableReading {
  std::vector<Waypoint> points;     // blank rows passed over; one that does not read has no numbers
  std::vector<QString> unreadable;  // by waypoint: why its text does not read, or empty
  QString firstUnreadable;          // the first of them, as the reading line says it
  QStringList rowNames;             // a row header a row (empty for a blank row)
  QString currentReading;           // how the current row's coordinates were read, or empty
};

// The options as read for one plan, and the first reason they cannot be
// planned with (empty: they can).
struct PassageTab::OptionsReading {
  PassageOptions options;
  QString problem;
};

// One full pass from the texts to the screen, always from the beginning. A problem with the
// options empties the passage, while an unreadable waypoint fails just its own legs. Before Build
// there are no widgets to read, so it returns at once.
void PassageTab::Refresh() {
  if (!built_) return;
  TableReading table = ReadWaypoints();
  if (table.rowNames != rowNames_) {  // a header item a row: made again only when the rows change
    waypoints_->setVerticalHeaderLabels(table.rowNames);
    rowNames_ = table.rowNames;
  }
  FitCoordinates();
  const OptionsReading read = ReadOptions();
  QString problem = read.problem;

  // Moved out, so table.points must not be used after this. The messages and the current reading
  // in the table are still needed below.
  points_ = std::move(table.points);
  options_ = read.options;
  *passage_ = problem.isEmpty() ? PlanPassage(points_, options_, courses_.get()) : Passage{};
  if (problem.isEmpty() && passage_->failure != Outcome::Ok)
    problem = Utf8(OutcomeText(passage_->failure)) + QLatin1Char('.');
  // Too few waypoints is said as brenvik-cli says it, in place of the totals' figures.
  const bool tooFew = problem.isEmpty() && points_.size() < 2;
  SayReading(problem, table, tooFew);
  // With a problem the time columns are hidden even if a speed was read, since the legs and totals
  // then have no times to put there.
  const bool timed = options_.speedMps.has_value() && problem.isEmpty();
  ShowLegs(table.unreadable, timed);
  ShowTotals(problem.isEmpty() && !tooFew, timed);

  const bool planned = !passage_->legs.empty();
  const QList<QAction*> entries = exportMenu_->actions();
  // Positions as AddCommands made them. The CSV of waypoints needs no leg, so a single waypoint is
  // enough for it; the two others need a planned passage.
  entries[0]->setEnabled(planned);
  entries[1]->setEnabled(!points_.empty());
  entries[2]->setEnabled(planned);
  // Kept a moment later, once for a burst of edits: a QSettings written
  // whole and synced to the disk at every key would cost more than the plan.
  store_.start();
  // Last, when the members and the widgets agree, so that a listener may call Planned or Method at
  // once. It is also sent when the options could not be read and the passage is empty.
  emit PassageChanged();
}

PassageTab::TableReading PassageTab::ReadWaypoints() const {
  // Each row's header is the name the legs give a waypoint without a name
  // of its own. A waypoint whose text does not read goes into the plan as
  // no number, so that only its own legs fail (as brenvik-cli and Python
  // fail a waypoint's legs), with the parser's message as their status.
  TableReading table;
  const int rows = waypoints_->rowCount();
  table.points.reserve(static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    // A cell may have no item at all; it reads as empty.
    const auto text = [&](int c) {
      const QTableWidgetItem* item = waypoints_->item(r, c);
      return item != nullptr ? item->text() : QString();
    };
    const QString name = text(0).trimmed(), lat = text(1), lon = text(2);
    // Blank rows, including one just added, are no waypoints and get an empty header.
    if (name.isEmpty() && lat.trimmed().isEmpty() && lon.trimmed().isEmpty()) {
      table.rowNames << QString();
      continue;
    }
    // The waypoint's number, not the row's: with a blank row between two filled ones, the second
    // is waypoint 1 although it stands in row 2. Messages and names are kept by this number, as
    // the legs refer to waypoints by it.
    const std::size_t index = table.points.size();
    const QString shown = Utf8(PointName(ToUtf8(name), index));
    table.rowNames << Utf8(PointName("", index));
    Waypoint w;
    w.name = ToUtf8(name);
    QStringList readAs;
    bool read = true;
    for (int c = 1; c <= 2 && read; ++c) {
      const FieldRead field =
          ReadBox(c == 1 ? lat : lon, c == 1 ? FieldKind::Latitude : FieldKind::Longitude, decimalSeparator_);
      const QString what = shown + (c == 1 ? QStringLiteral(" latitude") : QStringLiteral(" longitude"));
      if (!field.ok) {
        // Grows the list just far enough; waypoints before this one that were read get empty
        // strings, which LegCells takes as no message.
        table.unreadable.resize(index + 1);
        table.unreadable[index] = what + QStringLiteral(": ") + Utf8(field.message);
        if (table.firstUnreadable.isEmpty()) table.firstUnreadable = table.unreadable[index] + QLatin1Char('.');
        // Both coordinates are voided even if the latitude was read, so no leg can be worked out
        // from half a position. The loop stops here, so a bad latitude is reported and the
        // longitude beside it is not looked at.
        w.latDeg = w.lonDeg = std::numeric_limits<long double>::quiet_NaN();
        read = false;
        break;
      }
      (c == 1 ? w.latDeg : w.lonDeg) = *field.value;
      // Only the current row is described in full; the reading line has room for one position.
      if (r == waypoints_->currentRow()) {
        const AngleReading reading = DescribeField(field);
        QString line = Utf8(reading.degrees);
        for (const std::string& warning : reading.warnings) line += QStringLiteral(" (warning: ") + Utf8(warning) + ')';
        readAs << line;
      }
    }
    if (read && !readAs.isEmpty())
      table.currentReading = shown + QStringLiteral(" ") + readAs.join(QStringLiteral(", "));
    table.points.push_back(std::move(w));
  }
  return table;
}

void PassageTab::FitCoordinates() {
  // The coordinates whole, however they were typed.
  const QFontMetrics fm = waypoints_->fontMetrics();
  for (int c = 1; c <= 2; ++c) {
    // Never narrower than the header or a longitude of full length, so the columns do not jump
    // while the first digits are typed.
    int widest = std::max(waypoints_->horizontalHeader()->sectionSizeHint(c),
                          fm.horizontalAdvance(QStringLiteral("188:88:88W")));
    QStringList texts;
    for (int r = 0; r < waypoints_->rowCount(); ++r)
      if (const QTableWidgetItem* item = waypoints_->item(r, c); item != nullptr) texts << item->text();
    widest = std::max(widest, WidestText(fm, texts));
    waypoints_->setColumnWidth(c, widest + 12);
  }
}

// Reads the options and also acts on the tab: it sets method_ and enables the split size only
// where a split is chosen. Reading goes on after a failure, but fail keeps only the first problem,
// so the line names the topmost faulty field.
PassageTab::OptionsReading PassageTab::ReadOptions() {
  OptionsReading read;
  PassageOptions& options = read.options;
  const auto fail = [&](const QString& what, const QString& why) {
    if (read.problem.isEmpty()) read.problem = what + QStringLiteral(": ") + why + QLatin1Char('.');
  };
  // A combo box without a choice has the index -1, which must not reach the array; the first item
  // stands in for it.
  method_ = MethodItems[std::max(0, methodBox_->currentIndex())];
  options.method = method_;
  // An unticked limit is not read at all, so a faulty text left in its field does not stop the
  // plan.
  if (limitOn_->isChecked()) {
    const FieldRead limit = ReadBox(limit_->text(), FieldKind::Latitude, decimalSeparator_);
    if (limit.ok)
      options.limitLatDeg = *limit.value;
    else
      fail(QStringLiteral("Limiting latitude"), Utf8(limit.message));
  }
  options.split.kind = SplitItems[std::max(0, splitKind_->currentIndex())];
  splitSize_->setEnabled(options.split.kind != SplitKind::None);
  if (options.split.kind != SplitKind::None) {
    // The size is in degrees for a split at meridians and in the first tab's unit for one by
    // distance, which is turned into metres: with a unit of 1852 m, 10 becomes 18520. Changing the
    // unit therefore changes the split, not the number in the field.
    const FieldRead size = ReadBox(splitSize_->text(), FieldKind::Number, decimalSeparator_);
    if (!size.ok)
      fail(QStringLiteral("Rhumb legs"), Utf8(size.message));
    else if (options.split.kind == SplitKind::Meridians)
      options.split.everyDeg = *size.value;
    else
      options.split.everyM = *size.value * MetresPerUnit(unit_);
  }
  if (!speed_->text().trimmed().isEmpty()) {
    // A negative speed reads, and the options' check says what a speed must be.
    const FieldRead speed = ReadBox(speed_->text(), FieldKind::Number, decimalSeparator_);
    if (speed.ok)
      options.speedMps = *speed.value * MetresPerSecond(SpeedUnits[std::max(0, speedUnit_->currentIndex())].unit);
    else
      fail(QStringLiteral("Speed"), Utf8(speed.message));
  }
  // An empty departure means that no arrivals are worked out. A text that does not parse is a
  // problem, and is not treated as empty.
  if (!depart_->text().trimmed().isEmpty()) {
    options.departUtc = ParseUtcTime(ToUtf8(depart_->text().trimmed()));
    if (!options.departUtc) fail(QStringLiteral("Departure"), Utf8(UtcTimeError));
  }
  // Only when each field was read: an option whose text failed is still unset, and a check of such
  // a set would judge something the user did not enter.
  if (read.problem.isEmpty()) {
    const Outcome why = CheckPassageOptions(options);
    if (why != Outcome::Ok) read.problem = Utf8(OutcomeText(why)) + QLatin1Char('.');
  }
  return read;
}

// Says one thing, the most pressing first: a problem that stops the plan, then the first
// unreadable waypoint, then too few waypoints, and otherwise the counts. The current reading is
// added after the numbers are filled in, so a percent sign in a waypoint's name is never taken for
// a placeholder.
void PassageTab::SayReading(const QString& problem, const TableReading& table, bool tooFew) {
  if (!problem.isEmpty())
    reading_->SetWholeText(problem);
  else if (!table.firstUnreadable.isEmpty())
    reading_->SetWholeText(table.firstUnreadable);
  else if (tooFew)
    reading_->SetWholeText(Utf8(TooFewWaypoints) + QLatin1Char('.'));
  else
    reading_->SetWholeText(QStringLiteral("Read as: %1 waypoints, %2 legs (%3 failed)")
                               .arg(points_.size())
                               .arg(passage_->legs.size())
                               .arg(passage_->totals.failedLegs) +
                           (table.currentReading.isEmpty() ? QString() : QStringLiteral("; ") + table.currentReading));
}

void PassageTab::ShowLegs(const std::vector<QString>& unreadable, bool timed) {
  QStringList headers, shownHeaders;
  for (int c = 0; c < LegColumns; ++c) {
    headers << WithUnit(LegHeaders[c], unit_);
    shownHeaders << WithUnit(ShownHeaders[c], unit_);
  }
  legsModel_->Set(LegCells(*passage_, unreadable, options_, Figures{unit_, decimalSeparator_}), headers, shownHeaders);
  for (int c = 0; c < LegColumns; ++c) legs_->setColumnHidden(c, IsPartner(c));
  // The column of h:mm needs no line here; as a partner it is hidden already and appears under the
  // hours.
  legs_->setColumnHidden(Hours, !timed);
  legs_->setColumnHidden(Arrival, !timed || !options_.departUtc);
  // Every text whole: each column as wide as its widest text or its header.
  // Measured here, once, rather than by the view asking every cell.
  const QFontMetrics fm = legs_->fontMetrics();
  // The margin the style leaves at both sides of a cell's text, with two pixels to spare; without
  // it a text that just fits would be cut short.
  const int pad = 2 * (legs_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, legs_) + 1) + 2;
  for (int c = 0; c < LegColumns; ++c) {
    if (IsPartner(c)) continue;
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(legsModel_->Rows().size()));
    for (const auto& row : legsModel_->Rows()) {
      texts << row[static_cast<std::size_t>(c)];
      // The partner is drawn in this column, so its text counts towards this column's width.
      if (Partner(c) >= 0) texts << row[static_cast<std::size_t>(Partner(c))];
      // The vertex column has no partner, so the last text added is the vertex itself. It is
      // replaced by its two lines, since measured as one it would ask for about twice the width.
      if (c == VertexCol && texts.back().contains(QLatin1Char('\n')))
        texts << texts.takeLast().split(QLatin1Char('\n'));
    }
    legs_->setColumnWidth(c, std::max(legs_->horizontalHeader()->sectionSizeHint(c), WidestText(fm, texts) + pad));
  }
  // Room for two lines of text and a small gap, the same for every leg, even one with single-line
  // cells.
  legs_->verticalHeader()->setDefaultSectionSize(fm.lineSpacing() + fm.height() + 6);
}

void PassageTab::ShowTotals(bool withFigures, bool timed) {
  // The passage, and every course as one great circle and as one rhumb line.
  const Figures f{unit_, decimalSeparator_};
  const PassageTotals& t = passage_->totals;
  QStringList totalHeaders{QStringLiteral("Totals")};
  for (const char* header : TotalHeaders) totalHeaders << WithUnit(header, unit_);
  totals_->setHorizontalHeaderLabels(totalHeaders);
  // With failed legs the figures are of the legs answered, and say so; with
  // none answered there are none (a 0 would read as a passage of no length).
  withFigures = withFigures && t.failedLegs < t.legs;
  // With two legs, one failed gives figures with a note in the row names, and two failed give none
  // at all.
  const bool someFailed = withFigures && t.failedLegs > 0;
  for (int r = 0; r < TotalRows; ++r) {
    QStringList figures(TotalColumns);
    if (withFigures) {
      figures[TotalDistance] = f.Length(r == 0 ? t.distanceM : r == 1 ? t.greatCircleM : t.rhumbM);
      // Times belong to the passage as planned. The two comparison rows show distances alone.
      if (r == 0 && t.durationS) {
        figures[TotalHours] = f.Hours(*t.durationS);
        figures[TotalHoursMinutes] = Figures::HoursMinutes(*t.durationS);
        if (options_.departUtc)
          figures[TotalArrival] = Utf8(FormatUtcTime(*options_.departUtc, *t.durationS).value_or(std::string()));
      }
    }
    QString rowName = QString::fromLatin1(TotalRowNames[r]);
    if (someFailed) rowName += QStringLiteral(" (") + QString::fromLatin1(LegsAnswered) + QLatin1Char(')');
    auto* name = new QTableWidgetItem(rowName);
    name->setToolTip(name->text());
    totals_->setItem(r, 0, name);
    for (int c = 0; c < TotalColumns; ++c) {
      auto* item = new QTableWidgetItem(figures[c]);
      item->setToolTip(figures[c]);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The table takes the new item over and deletes the one it replaces, so making fresh items
      // at each plan leaves nothing behind.
      totals_->setItem(r, c + 1, item);
    }
  }
  totals_->setColumnHidden(1 + TotalHours, !timed);
  totals_->setColumnHidden(1 + TotalHoursMinutes, !timed);
  totals_->setColumnHidden(1 + TotalArrival, !timed || !options_.departUtc);
  // After the columns are hidden or shown, since hidden ones must not count towards the width.
  SizeTotals();
}

void PassageTab::SizeTotals() {
  totals_->resizeColumnsToContents();
  totals_->resizeRowsToContents();
  int height = totals_->horizontalHeader()->sizeHint().height() + 2 * totals_->frameWidth();
  for (int r = 0; r < TotalRows; ++r) height += totals_->rowHeight(r);
  // The table has no scroll bars, so its height is exactly the header, its rows and the frame;
  // anything less would put the last row out of reach.
  totals_->setFixedHeight(height);
  // The widths the texts ask for are remembered here, with 0 for a hidden column. FitTotals always
  // starts from them and not from the current widths, so a table that was squeezed gets its full
  // widths back when the window grows.
  totalWidths_.assign(static_cast<std::size_t>(totals_->columnCount()), 0);
  int width = 2 * totals_->frameWidth();
  for (int c = 0; c < totals_->columnCount(); ++c)
    if (!totals_->isColumnHidden(c)) {
      totalWidths_[static_cast<std::size_t>(c)] = totals_->columnWidth(c);
      width += totals_->columnWidth(c);
    }
  totals_->setMaximumWidth(width);
  // Needed even if the table's size stays the same: the columns were just set to their full
  // widths, and without a change of size no Resize event comes to fit them.
  FitTotals(totals_->width());
}

void PassageTab::FitTotals(int width) {
  int natural = 0;
  for (const int w : totalWidths_) natural += w;
  const int room = width - 2 * totals_->frameWidth();
  if (natural <= 0 || room <= 0) return;
  // At most 1, so columns shrink but never stretch. With 600 pixels wanted and 450 available the
  // share is 0.75, and a column of 200 becomes 150. Rounding down keeps the sum within the room.
  const double share = std::min(1.0, double(room) / natural);
  for (int c = 0; c < totals_->columnCount(); ++c)
    if (!totals_->isColumnHidden(c))
      totals_->setColumnWidth(c, static_cast<int>(totalWidths_[static_cast<std::size_t>(c)] * share));
}

// Handles two tables: the totals, whose Resize event fits the columns and is then passed on, and
// the waypoints, whose command keys are used up here. Returning true keeps a handled key from the
// table; everything else goes on its usual way.
bool PassageTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == totals_ && event->type() == QEvent::Resize) {
    FitTotals(static_cast<QResizeEvent*>(event)->size().width());  // the viewport is fitted after this
    return QWidget::eventFilter(watched, event);
  }
  // The table's own keys (a cell's editor has its own), taken before the
  // item view reads them as typing or copies a cell's text.
  if (watched != waypoints_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // Keys on the number pad carry a modifier of their own; dropping it lets Ins, Del and the arrows
  // there work like the others.
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  if (key->matches(QKeySequence::Paste)) {
    Paste();
  } else if (key->matches(QKeySequence::Copy)) {
    CopyWaypoints();
  } else if (key->key() == Qt::Key_Insert && modifiers == Qt::NoModifier) {
    InsertRow();
  } else if (key->key() == Qt::Key_Delete && modifiers == Qt::NoModifier) {
    DeleteRows();
  } else if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && modifiers == Qt::AltModifier) {
    MoveRows(key->key() == Qt::Key_Up ? -1 : 1);
  } else {
    return QWidget::eventFilter(watched, event);
  }
  return true;
}

int PassageTab::WidestText(const QFontMetrics& fm, const QStringList& texts) {
  // Each text measured once while the tab lives: a thousand names shaped
  // again at every edit took longer than planning the passage.
  const int font = fm.height() * 10000 + fm.horizontalAdvance(QStringLiteral("Wi8\u00B0"));
  if (font != measuredFont_ || widths_.size() > 200000) {
    widths_.clear();
    measuredFont_ = font;
  }
  int widest = 0;
  for (const QString& text : texts) {
    auto known = widths_.constFind(text);
    if (known == widths_.constEnd()) known = widths_.insert(text, fm.horizontalAdvance(text));
    widest = std::max(widest, *known);
  }
  return widest;
}

// Copies what the table hides as well: each column by itself in LegColumn order, with partners
// apart and the time columns present even when blank. The layout of a pasted table thus does not
// depend on the options.
QString PassageTab::LegsText() const {
  QStringList lines{legsModel_->Headers().join(QLatin1Char('\t'))};
  for (const auto& row : legsModel_->Rows()) {
    QStringList cells;
    for (const QString& cell : row) cells << PassageLegsModel::Copied(cell);
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n'));
}

namespace {

// The settings that keep the passage: the texts as typed, a line a waypoint.
const QString WaypointsKey = QStringLiteral("passage/waypoints");
// For the three combo boxes the settings hold the index of the choice, not its text.
const QString MethodKey = QStringLiteral("passage/method");
const QString LimitOnKey = QStringLiteral("passage/limitOn");
const QString LimitKey = QStringLiteral("passage/limit");
const QString SplitKey = QStringLiteral("passage/split");
const QString SplitSizeKey = QStringLiteral("passage/splitSize");
const QString SpeedKey = QStringLiteral("passage/speed");
const QString SpeedUnitKey = QStringLiteral("passage/speedUnit");
const QString DepartKey = QStringLiteral("passage/depart");

// The passage of a first start: out of the English Channel to New York.
const char* const FirstPassage[][3] = {{"Bishop Rock", "49:52:22N", "6:26:44W"},
                                       {"Cape Race", "46:39:30N", "53:04:00W"},
                                       {"Ambrose", "40:27:30N", "73:49:54W"}};

}  // namespace

// Fills widgets that Build has already made, with their items and default texts in place. It
// neither plans nor stores.
void PassageTab::RestoreSettings() {
  const QSettings settings;
  std::vector<std::array<QString, 3>> rows;
  // Asks whether the key exists, not whether it holds anything: a user who emptied the table finds
  // it empty again and not the first passage. A blank row between others survives as a line of two
  // tabs, which is not an empty part.
  if (settings.contains(WaypointsKey)) {
    for (const QString& line : settings.value(WaypointsKey).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      const QStringList fields = line.split(QLatin1Char('\t'));
      // value() gives an empty string for a missing field, so a short line still makes a full row.
      rows.push_back({fields.value(0), fields.value(1), fields.value(2)});
    }
  } else {
    for (const auto& row : FirstPassage)
      rows.push_back({QString::fromLatin1(row[0]), QString::fromLatin1(row[1]), QString::fromLatin1(row[2])});
  }
  PutRows(0, rows);
  const auto index = [&](const QString& key, const QComboBox* box) {
    // Clamped because the stored number may not fit the list: with three items a 7 becomes 2, and
    // a text that is no number becomes 0.
    return std::clamp(settings.value(key, 0).toInt(), 0, box->count() - 1);
  };
  // Numbers are kept with "." and shown with the window's separator.
  const auto number = [&](const QString& key, const QString& otherwise) {
    return settings.value(key, otherwise).toString().replace(QLatin1Char('.'), QLatin1Char(decimalSeparator_));
  };
  methodBox_->setCurrentIndex(index(MethodKey, methodBox_));
  limitOn_->setChecked(settings.value(LimitOnKey, false).toBool());
  limit_->setText(settings.value(LimitKey, limit_->text()).toString());
  splitKind_->setCurrentIndex(index(SplitKey, splitKind_));
  splitSize_->setText(number(SplitSizeKey, splitSize_->text()));
  speed_->setText(number(SpeedKey, speed_->text()));
  speedUnit_->setCurrentIndex(index(SpeedUnitKey, speedUnit_));
  depart_->setText(settings.value(DepartKey, depart_->text()).toString());
}

// The reverse of RestoreSettings, run by the timer and by the destructor. It keeps the texts as
// typed, readable or not, so unfinished input comes back too.
void PassageTab::StoreSettings() const {
  QStringList lines;
  for (int r = 0; r < waypoints_->rowCount(); ++r) {
    QStringList fields;
    for (int c = 0; c < 3; ++c) {
      const QTableWidgetItem* item = waypoints_->item(r, c);
      // Tabs and line breaks separate the fields and rows in the stored text, so inside a cell
      // they become spaces; otherwise one row would come back as two or its fields would shift.
      fields << (item != nullptr ? item->text() : QString())
                    .replace(QLatin1Char('\t'), QLatin1Char(' '))
                    .replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    lines << fields.join(QLatin1Char('\t'));
  }
  QSettings settings;
  settings.setValue(WaypointsKey, lines.join(QLatin1Char('\n')));
  settings.setValue(MethodKey, methodBox_->currentIndex());
  settings.setValue(LimitOnKey, limitOn_->isChecked());
  settings.setValue(LimitKey, limit_->text());
  settings.setValue(SplitKey, splitKind_->currentIndex());
  // Stored with a point whatever the window uses, so that the number still reads if the separator
  // differs next time: 7,5 is kept as 7.5.
  const auto number = [this](const QLineEdit* edit) {
    return QString(edit->text()).replace(QLatin1Char(decimalSeparator_), QLatin1Char('.'));
  };
  settings.setValue(SplitSizeKey, number(splitSize_));
  settings.setValue(SpeedKey, number(speed_));
  settings.setValue(SpeedUnitKey, speedUnit_->currentIndex());
  settings.setValue(DepartKey, depart_->text());
}

// Inserts the rows in order, the first at `at`, and pushes the existing ones down. It is silent:
// callers choose the current cell and call Refresh. It leaves filling_ false, so a caller that
// needs it set after this must set it again.
void PassageTab::PutRows(int at, const std::vector<std::array<QString, 3>>& rows) {
  filling_ = true;
  const QSignalBlocker quiet(waypoints_);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = at + static_cast<int>(i);
    waypoints_->insertRow(r);
    for (int c = 0; c < 3; ++c) waypoints_->setItem(r, c, new QTableWidgetItem(rows[i][static_cast<std::size_t>(c)]));
  }
  filling_ = false;
}

void PassageTab::AddRow() {
  // One row of three empty texts. Being blank it is not yet a waypoint; the cursor goes to its
  // latitude.
  PutRows(waypoints_->rowCount(), {{}});
  waypoints_->setFocus();
  waypoints_->setCurrentCell(waypoints_->rowCount() - 1, 1);
  Refresh();
}

void PassageTab::InsertRow() {
  // Without a current row this is -1, and the new row goes to the top.
  const int at = std::max(0, waypoints_->currentRow());
  PutRows(at, {{}});
  waypoints_->setFocus();
  waypoints_->setCurrentCell(at, 1);
  Refresh();
}

void PassageTab::DeleteRows() {
  std::vector<int> rows;
  // The selection lists cells, so a row chosen whole comes up three times; the sort and the
  // removal of repeats below leave each row once. With nothing selected, the current row is taken.
  for (const QModelIndex& index : waypoints_->selectionModel()->selectedIndexes()) rows.push_back(index.row());
  if (rows.empty() && waypoints_->currentRow() >= 0) rows.push_back(waypoints_->currentRow());
  if (rows.empty()) return;
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  const int column = std::max(0, waypoints_->currentColumn());
  filling_ = true;
  // From the bottom up, so that the numbers still to come stay right: of rows 1 and 3, removing 1
  // first would turn 3 into 2.
  for (auto r = rows.rbegin(); r != rows.rend(); ++r) waypoints_->removeRow(*r);
  filling_ = false;
  if (waypoints_->rowCount() > 0)
    waypoints_->setCurrentCell(std::min(rows.front(), waypoints_->rowCount() - 1), column);
  Refresh();
}

// Swaps the current row with its neighbour; `by` is -1 or 1. At either end of the table, or
// without a current row, nothing happens.
void PassageTab::MoveRows(int by) {
  const int from = waypoints_->currentRow(), to = from + by;
  if (from < 0 || to < 0 || to >= waypoints_->rowCount()) return;
  const int column = waypoints_->currentColumn();
  filling_ = true;
  {
    const QSignalBlocker quiet(waypoints_);
    for (int c = 0; c < 3; ++c) {
      // Taken out rather than read: takeItem hands the item over, so the setItem calls below find
      // empty cells and delete nothing.
      QTableWidgetItem* a = waypoints_->takeItem(from, c);
      QTableWidgetItem* b = waypoints_->takeItem(to, c);
      waypoints_->setItem(from, c, b);
      waypoints_->setItem(to, c, a);
    }
  }
  // The current cell goes with the moved row, so that the command can be repeated. filling_ is
  // still set, which leaves the planning to the one Refresh below.
  waypoints_->setCurrentCell(to, column);
  filling_ = false;
  Refresh();
}

// Adds the waypoints in `text` to `rows` and returns false, after a message, if it cannot be read.
// Warnings are shown, ten at most, but the rows still count. A single tab anywhere makes the text
// tab-separated; otherwise commas part the fields.
bool PassageTab::RowsOfText(const QString& text, std::vector<std::array<QString, 3>>& rows) {
  const char delimiter = text.contains(QLatin1Char('\t')) ? '\t' : ',';
  // A comma between fields cannot also be the decimal separator.
  const WaypointsRead read =
      ReadDelimitedWaypoints(ToUtf8(text), delimiter, HeaderRule::Guess, delimiter == ',' ? '.' : decimalSeparator_);
  if (!read.error.empty()) {
    shell_.ShowMessage(QStringLiteral("The waypoints could not be read: %1.").arg(Utf8(read.error)));
    return false;
  }
  for (const Waypoint& w : read.waypoints) rows.push_back({Utf8(w.name), DegreesText(w.latDeg), DegreesText(w.lonDeg)});
  if (!read.warnings.empty()) {
    QStringList warnings;
    for (const std::string& warning : read.warnings) warnings << Utf8(warning);
    shell_.ShowMessage(QStringLiteral("Read, with warnings:\n") + warnings.mid(0, 10).join(QLatin1Char('\n')));
  }
  return true;
}

bool PassageTab::SetWaypointsText(const QString& text) {
  Build();
  std::vector<std::array<QString, 3>> rows;
  // Read before the table is emptied, so a text that fails leaves the waypoints as they were.
  if (!RowsOfText(text, rows)) return false;
  filling_ = true;
  waypoints_->setRowCount(0);
  filling_ = false;
  PutRows(0, rows);
  Refresh();
  return true;
}

void PassageTab::Paste() {
  const QString text = shell_.ClipboardText();
  if (text.trimmed().isEmpty()) return;
  std::vector<std::array<QString, 3>> rows;
  if (!RowsOfText(text, rows) || rows.empty()) return;
  // After the current row, as a spreadsheet pastes; into an empty table from its top.
  const int at = waypoints_->currentRow() < 0 ? waypoints_->rowCount() : waypoints_->currentRow() + 1;
  PutRows(at, rows);
  waypoints_->setCurrentCell(at + static_cast<int>(rows.size()) - 1, std::max(0, waypoints_->currentColumn()));
  Refresh();
}

// Takes the waypoints as last read, not the cells: blank rows are left out.
void PassageTab::CopyWaypoints() { shell_.CopyText(Utf8(WaypointsCsv(points_, '\t'))); }

void PassageTab::Import() {
  QSettings settings;
  const QString folder = settings.value(QStringLiteral("passageFolder"), QDir::homePath()).toString();
  const QString path = shell_.AskOpenFileName(
      QStringLiteral("Import Waypoints"), folder,
      QStringLiteral("Waypoints (*.gpx *.csv *.tsv *.txt);;GPX files (*.gpx);;CSV files (*.csv);;All files (*)"));
  if (path.isEmpty()) return;
  // Remembered before the file is read, so the next dialog opens in this folder even if the
  // reading fails. Export hands the same key to its save request.
  settings.setValue(QStringLiteral("passageFolder"), QFileInfo(path).absolutePath());
  const QString failure = QStringLiteral("The waypoints could not be read from %1: %2.");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    shell_.ShowMessage(failure.arg(QDir::toNativeSeparators(path), file.errorString()));
    return;
  }
  const QByteArray bytes = file.readAll();
  // The file's name decides first, and then the content: a first character of "<" means GPX,
  // anything else is taken as delimited text. CSV and TSV need no distinction here, because
  // RowsOfText finds the delimiter itself.
  std::optional<WaypointFormat> format = WaypointFormatOfFileName(ToUtf8(QFileInfo(path).fileName()));
  if (!format) format = bytes.trimmed().startsWith('<') ? WaypointFormat::Gpx : WaypointFormat::Csv;
  std::vector<std::array<QString, 3>> rows;
  if (*format == WaypointFormat::Gpx) {
    const WaypointsRead read =
        ReadGpxWaypoints(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!read.error.empty()) {
      shell_.ShowMessage(failure.arg(QDir::toNativeSeparators(path), Utf8(read.error)));
      return;
    }
    for (const Waypoint& w : read.waypoints)
      rows.push_back({Utf8(w.name), DegreesText(w.latDeg), DegreesText(w.lonDeg)});
  } else if (!RowsOfText(QString::fromUtf8(bytes), rows)) {
    return;
  }
  // Reached only with a file that was read; each failure above returns with the old waypoints
  // still in the table.
  filling_ = true;
  waypoints_->setRowCount(0);
  filling_ = false;
  PutRows(0, rows);
  if (!rows.empty()) waypoints_->setCurrentCell(0, 0);
  Refresh();
}

// `what` is the entry's position in the export menu and the index into the three arrays below,
// which must keep the same order.
void PassageTab::Export(int what) {
  // A route file holds no failed leg truly: refused, not written short.
  if (what != 1 && passage_->totals.failedLegs > 0) {
    shell_.ShowMessage(QString::fromUtf8(FailedLegsNotExported) + QLatin1Char('.'));
    return;
  }
  // The route is named after its first and last points, as "A to B", with a plain name for a
  // passage that has no points.
  const std::vector<Waypoint> turns = PassagePoints(*passage_);
  const std::string routeName =
      turns.empty() ? std::string("Passage") : turns.front().name + " to " + turns.back().name;
  const char* const extensions[] = {"gpx", "csv", "geojson"};
  const char* const filters[] = {"GPX files (*.gpx);;All files (*)", "CSV files (*.csv);;All files (*)",
                                 "GeoJSON files (*.geojson *.json);;All files (*)"};
  const char* const captions[] = {"Export the Passage as a GPX Route", "Export the Waypoints as CSV",
                                  "Export the Legs as GeoJSON"};
  const SaveRequest request{QString::fromLatin1(captions[what]),
                            QStringLiteral("passage.") + QString::fromLatin1(extensions[what]),
                            QString::fromLatin1(filters[what]), QStringLiteral("passageFolder"),
                            QStringLiteral("The passage could not be saved to %1: %2")};
  // The function makes the text only when SaveWhole asks for it. It refers to the local variables
  // here, so it must be called before Export returns and must not be kept.
  SaveWhole(shell_, request, [&]() -> std::string {
    if (what == 0) return PassageGpx(*passage_, routeName, "Brenvik", std::time(nullptr), RouteReadBackHint(options_));
    if (what == 1) return WaypointsCsv(points_);
    return PassageGeoJson(*passage_, method_);
  });
}

}  // namespace brenvik
