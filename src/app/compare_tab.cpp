/*
 * Turns four location texts into a table of distances, one row a method, with a line for each text
 * on how it was read. Show drives it: it has Build make the controls on the first call, reads the
 * texts, then either names the first fault and empties the table or writes the rows that
 * CompareMethods returns. Copying starts from the cells as they stand, through TableText to the
 * shell, so the clipboard gets the rounded figures on view.
 */
#include "app/compare_tab.hpp"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QVBoxLayout>

#include "angles/field_reading.hpp"
#include "angles/fixed_text.hpp"
#include "angles/input_field.hpp"
#include "app/cp1252.hpp"
#include "app/elided_label.hpp"
#include "app/shell.hpp"
#include "geodesy/compare.hpp"
#include "geodesy/units.hpp"

namespace brenvik {
namespace {

struct Field {
  InputField field;
  const char* objectName;
};
// One index serves this table, readings_, Show's location texts and the degrees passed to
// CompareMethods, so the order here must stay theirs.
constexpr std::array<Field, 4> Fields = {{
    {InputField::Latitude1, "Reading1Lat"},
    {InputField::Longitude1, "Reading1Lon"},
    {InputField::Latitude2, "Reading2Lat"},
    {InputField::Longitude2, "Reading2Lon"},
}};

QString Latin1(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

// A factor as the note shows it: "0.0006212".
QString Factor(long double value) {
  // Nine decimals are always written, so the zeros stripped are decimals only: 0.000621200 becomes
  // "0.0006212", and 1852.000000000 stops at its point and ends as "1852".
  std::string text = FormatFixed(value, 9, '.');
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return QString::fromStdString(text);
}

// The note under the table, from the units' table: the first tab's own
// factors against the exact ones that the table uses.
QString FactorsNote() {
  const UnitInfo& mi = InfoOf(Unit::Miles);
  const UnitInfo& km = InfoOf(Unit::Kilometres);
  const UnitInfo& nm = InfoOf(Unit::NauticalMiles);
  // The first arg call fills the nine lowest places in one pass and leaves %10 to the second. The
  // arguments follow the numbers in the text, so a change of wording must keep both in step.
  return QStringLiteral(
             "The first tab converts with factors of each command's own: Vincenty %1 mi/m and %2 nm/m; rhumb line %3 "
             "mi/m and %4 nm/m; the sphere works in miles (%5 km and %6 nm to the mile), the flattening-corrected "
             "great circle in kilometres (%7 km and %8 nm to the mile). This table converts exactly: %9 m to the "
             "mile, %10 m to the nautical mile.")
      .arg(Factor(mi.vincentyFromMetres.value), Factor(nm.vincentyFromMetres.value), Factor(mi.rhumbFromMetres.value),
           Factor(nm.rhumbFromMetres.value), Factor(km.sphereFromMiles.value), Factor(nm.sphereFromMiles.value),
           Factor(km.flattenedFromMiles.value), Factor(nm.flattenedFromMiles.value), Factor(mi.metres))
      .arg(Factor(nm.metres));
}

// The values are the table's column indexes: they must match the order of the headings in Show and
// the column count of 7 in Build.
enum Column { MethodColumn, DistanceColumn, MetresColumn, DifferenceColumn, PercentColumn, InitialColumn, FinalColumn };

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The description is read back from the object name, so that name has to be set first.
void Name(QWidget* widget, const char* objectName, const QString& accessibleName) {
  widget->setObjectName(QString::fromLatin1(objectName));
  widget->setAccessibleName(accessibleName);
  widget->setAccessibleDescription(widget->objectName());
}

}  // namespace

CompareTab::CompareTab(Shell& shell, QWidget* parent) : QWidget(parent), shell_(shell), copy_(QStringLiteral("Copy")) {
  Name(this, "TabSheet3", QStringLiteral("Compare methods"));
}

// The tab's controls are made when it is first shown, not at start-up.
void CompareTab::Build() {
  // A table that exists marks the controls as made, so Show can call this each time.
  if (table_ != nullptr) return;
  auto* layout = new QVBoxLayout(this);

  auto* input = new QGroupBox(QStringLiteral("How the input was read"), this);
  Name(input, "InputReading", QStringLiteral("How the input was read"));
  auto* inputLayout = new QVBoxLayout(input);
  auto* source =
      new QLabel(QStringLiteral("The points are those of the first tab, \"Distance between points\"."), input);
  Name(source, "CompareSource", source->text());
  source->setWordWrap(true);
  inputLayout->addWidget(source);
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    readings_[i] = new ElidedLabel(input);
    Name(readings_[i], Fields[i].objectName, Latin1(FieldName(Fields[i].field)));
    inputLayout->addWidget(readings_[i]);
  }
  layout->addWidget(input);

  error_ = new ElidedLabel(this);
  Name(error_, "CompareError", QStringLiteral("Input error"));
  error_->setStyleSheet(QStringLiteral("color: #b00020;"));
  error_->setVisible(false);
  layout->addWidget(error_);

  table_ = new QTableWidget(0, 7, this);
  Name(table_, "CompareTable", QStringLiteral("Distances by every method"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab and Shift+Tab leave the table for the next control (no keyboard trap); arrows move between cells.
  table_->setTabKeyNavigation(false);
  // Whole rows are selected because TableText asks the selection model for rows, and it counts a
  // row only when all its cells are selected.
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->verticalHeader()->setVisible(false);
  table_->setCornerButtonEnabled(false);
  // The table has no accessor for its corner button, so it is looked up among the children.
  for (QAbstractButton* corner : table_->findChildren<QAbstractButton*>())
    Name(corner, "CompareTableCorner", QStringLiteral("Select the whole table"));
  table_->setWordWrap(false);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table_, 1);

  factors_ = new QLabel(this);
  Name(factors_, "FactorsNote", QStringLiteral("Unit factors"));
  factors_->setWordWrap(true);
  factors_->setText(QStringLiteral("Each difference is from the method's own exact reference: the great circles' "
                                   "from the exact geodesic, the rhumb line's from the exact rhumb line on the "
                                   "ellipsoid. ") +
                    FactorsNote());
  layout->addWidget(factors_);

  copy_.setObjectName(QStringLiteral("CopyTableAction"));
  // A member with the tab as its parent is not deleted twice: members are destroyed before QWidget
  // deletes its children, and the action then leaves the child list by itself.
  copy_.setParent(this);
  copy_.setShortcut(QKeySequence::Copy);
  // The shortcut acts only while the table or a widget inside it has the focus, since the action
  // is added to the table below.
  copy_.setShortcutContext(Qt::WidgetWithChildrenShortcut);
  table_->addAction(&copy_);
  table_->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(&copy_, &QAction::triggered, this, &CompareTab::CopyTable);
  // Made while the tab may be on view already: shown now, not at the next turn of the event loop.
  for (QWidget* child : {static_cast<QWidget*>(input), static_cast<QWidget*>(table_), static_cast<QWidget*>(factors_)})
    child->show();
}

// Each call starts afresh: the reading lines, the error line, the headings and the rows are all
// set again from the arguments.
void CompareTab::Show(const std::array<QString, 4>& locationTexts, Unit unit, char decimalSeparator) {
  Build();
  // One format a column: a fixed number of decimals, and no "-0.000".
  const auto fixed = [decimalSeparator](long double x, int decimals) {
    return QString::fromLatin1(FormatFixedNoMinusZero(x, decimals, decimalSeparator));
  };
  const auto f3 = [&](long double x) { return fixed(x, 3); };
  std::array<long double, 4> degrees{};
  QString error;
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    // The loop goes on after a fault, so each text gets its reading line, while the error line
    // keeps the first fault alone.
    const FieldRead read = ReadBox(locationTexts[i], KindOf(Fields[i].field), decimalSeparator);
    const QString name = Latin1(FieldName(Fields[i].field));
    if (!read.ok) {
      // A text whose fields add up beyond the range reads as a fault's report does.
      const QString why = Utf8(read.message) + (read.outcome != Outcome::Ok ? QStringLiteral(".") : QString());
      readings_[i]->SetWholeText(name + QStringLiteral(": ") + locationTexts[i] + QStringLiteral(" does not read"));
      if (error.isEmpty()) error = name + QStringLiteral(": ") + why;
      continue;
    }
    // A text that failed leaves its zero in the array; the return on an error below keeps that
    // zero out of the calculation.
    degrees[i] = *read.value;
    const AngleReading reading = DescribeField(read);
    QString line = name + QStringLiteral(": ") + locationTexts[i] + QStringLiteral(" \u2192 ") + Utf8(reading.degrees);
    for (const std::string& warning : reading.warnings) line += QStringLiteral("  (warning: ") + Utf8(warning) + ')';
    readings_[i]->SetWholeText(line);
  }
  // SetWholeText also sets the accessible name, so without a fault the hidden label goes back to
  // the name from Build instead of an empty one.
  error_->SetWholeText(error.isEmpty() ? QStringLiteral("Input error") : error);
  error_->setVisible(!error.isEmpty());

  const QString unitName = Latin1(InfoOf(unit).name);
  // Two-line headings keep the columns as narrow as their figures.
  table_->setHorizontalHeaderLabels({QStringLiteral("Method"), QStringLiteral("Distance\n(%1)").arg(unitName),
                                     QStringLiteral("Metres"), QStringLiteral("From exact\nreference (m)"),
                                     QStringLiteral("From exact\nreference (%)"), QStringLiteral("Initial\nbearing"),
                                     QStringLiteral("Final\nbearing")});
  // Clearing the contents leaves the spans, and a span left from a failed method would cover the
  // figures of whichever method now has that row.
  table_->clearContents();
  table_->clearSpans();
  if (!error.isEmpty()) {
    table_->setRowCount(0);
    return;
  }
  const auto rows = CompareMethods(degrees[0], degrees[1], degrees[2], degrees[3]);
  table_->setRowCount(static_cast<int>(rows.size()));
  // The table takes ownership of each item. With a fixed number of decimals a column, right
  // alignment puts the decimal separators under one another.
  const auto put = [&](int row, int column, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    if (column != MethodColumn) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table_->setItem(row, column, item);
  };
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const MethodResult& m = rows[r];
    const int row = static_cast<int>(r);
    put(row, MethodColumn, Latin1(m.method));
    // A failed method gets only its name here; the reason is written once the columns have been
    // measured.
    if (m.outcome != Outcome::Ok) continue;
    // The distance comes in metres and is divided by the unit's length: at 1852 m to the unit,
    // 18520 m shows as 10.000.
    put(row, DistanceColumn, f3(m.distanceM / MetresPerUnit(unit)));
    put(row, MetresColumn, f3(m.distanceM));
    // A figure that a method lacks leaves its cell without an item, which TableText must allow
    // for.
    if (m.hasDifference) {
      put(row, DifferenceColumn, f3(m.differenceM));
      put(row, PercentColumn, fixed(m.differencePercent, 4));
    }
    if (m.hasBearings) {
      put(row, InitialColumn, f3(m.initialBearingDeg));
      put(row, FinalColumn, f3(m.finalBearingDeg));
    }
  }
  table_->resizeColumnsToContents();
  const int padding = fontMetrics().averageCharWidth();
  // The last column takes what is left (it stretches).
  for (int c = 0; c + 1 < table_->columnCount(); ++c) table_->setColumnWidth(c, table_->columnWidth(c) + padding);
  // A method's failure spans its figures' columns, after the columns have
  // their widths: its text widens none of them.
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].outcome == Outcome::Ok) continue;
    const int row = static_cast<int>(r);
    // With seven columns and the distance in column 1, the span covers 7 - 1 = 6 cells.
    table_->setSpan(row, DistanceColumn, 1, table_->columnCount() - DistanceColumn);
    auto* item = new QTableWidgetItem(Utf8(std::string(OutcomeText(rows[r].outcome))));
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->setItem(row, DistanceColumn, item);
  }
}

// Empty before the first Show, as there is no table yet. Once there is one its headings exist too,
// because Build runs only from Show, which sets them.
QString CompareTab::TableText() const {
  if (table_ == nullptr) return {};
  QStringList lines;
  QStringList header;
  for (int c = 0; c < table_->columnCount(); ++c)
    header << table_->horizontalHeaderItem(c)->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
  lines << header.join(QLatin1Char('\t'));
  const bool all = table_->selectionModel()->selectedRows().isEmpty();
  for (int r = 0; r < table_->rowCount(); ++r) {
    if (!all && !table_->selectionModel()->isRowSelected(r, QModelIndex())) continue;
    QStringList cells;
    for (int c = 0; c < table_->columnCount(); ++c) {
      const QTableWidgetItem* item = table_->item(r, c);
      // A missing item still gives an empty cell, so later figures stay under their headings: a
      // failed method's line has its reason in the second cell and five empty ones after it.
      cells << (item != nullptr ? item->text() : QString());
    }
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void CompareTab::CopyTable() { shell_.CopyText(TableText()); }

}  // namespace brenvik
