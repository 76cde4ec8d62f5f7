#include "app/compare_tab.hpp"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QVBoxLayout>

#include "angles/angle_reading.hpp"
#include "angles/angle_text.hpp"
#include "angles/fixed_text.hpp"
#include "app/cp1252.hpp"
#include "app/shell.hpp"
#include "geodesy/compare.hpp"
#include "geodesy/constants.hpp"
#include "geodesy/units.hpp"

namespace brenvik {
namespace {

struct Field {
  const char* name;
  Axis axis;
  const char* objectName;
};
constexpr std::array<Field, 4> Fields = {{
    {"Latitude #1", Axis::Latitude, "Reading1Lat"},
    {"Longitude #1", Axis::Longitude, "Reading1Lon"},
    {"Latitude #2", Axis::Latitude, "Reading2Lat"},
    {"Longitude #2", Axis::Longitude, "Reading2Lon"},
}};

enum Column { MethodColumn, DistanceColumn, MetresColumn, DifferenceColumn, PercentColumn, InitialColumn, FinalColumn };

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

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
  if (table_ != nullptr) return;
  auto* layout = new QVBoxLayout(this);

  auto* input = new QGroupBox(QStringLiteral("How the input was read"), this);
  Name(input, "InputReading", QStringLiteral("How the input was read"));
  auto* inputLayout = new QVBoxLayout(input);
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    readings_[i] = new QLabel(input);
    Name(readings_[i], Fields[i].objectName, QString::fromLatin1(Fields[i].name));
    readings_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    inputLayout->addWidget(readings_[i]);
  }
  layout->addWidget(input);

  error_ = new QLabel(this);
  Name(error_, "CompareError", QStringLiteral("Input error"));
  error_->setStyleSheet(QStringLiteral("color: #b00020;"));
  error_->setWordWrap(true);
  error_->setVisible(false);
  layout->addWidget(error_);

  table_ = new QTableWidget(0, 7, this);
  Name(table_, "CompareTable", QStringLiteral("Distances by every method"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->verticalHeader()->setVisible(false);
  table_->setCornerButtonEnabled(false);
  for (QAbstractButton* corner : table_->findChildren<QAbstractButton*>())
    Name(corner, "CompareTableCorner", QStringLiteral("Select the whole table"));
  table_->setWordWrap(false);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table_, 1);

  factors_ = new QLabel(this);
  Name(factors_, "FactorsNote", QStringLiteral("Unit factors"));
  factors_->setWordWrap(true);
  factors_->setText(QStringLiteral(
      "The first tab converts with factors of each command's own: Vincenty 0.0006212 mi/m and 0.0005398 nm/m; "
      "rhumb line 0.00062137 mi/m and 0.00053996 nm/m; the sphere works in miles (1.609344 km and 0.86897624 nm "
      "to the mile), the flattening-corrected great circle in kilometres (1.609344 km and 0.8689724 nm to the "
      "mile). This table converts exactly: 1609.344 m to the mile, 1852 m to the nautical mile."));
  layout->addWidget(factors_);

  copy_.setObjectName(QStringLiteral("CopyTableAction"));
  copy_.setParent(this);
  copy_.setShortcut(QKeySequence::Copy);
  copy_.setShortcutContext(Qt::WidgetWithChildrenShortcut);
  table_->addAction(&copy_);
  table_->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(&copy_, &QAction::triggered, this, &CompareTab::CopyTable);
  // Made while the tab may be on view already: shown now, not at the next turn of the event loop.
  for (QWidget* child : {static_cast<QWidget*>(input), static_cast<QWidget*>(table_), static_cast<QWidget*>(factors_)})
    child->show();
}

void CompareTab::Show(const std::array<QString, 4>& locationTexts, std::int32_t unitIndex, char decimalSeparator) {
  Build();
  const auto f3 = [decimalSeparator](long double x) { return QString::fromLatin1(FormatFixed(x, 3, decimalSeparator)); };
  std::array<long double, 4> degrees{};
  QString error;
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    const AngleParse parsed = ParseAngleText(ToCp1252(locationTexts[i]), decimalSeparator);
    const QString name = QString::fromLatin1(Fields[i].name);
    if (!parsed.ok) {
      readings_[i]->setText(name + QStringLiteral(": ") + locationTexts[i] + QStringLiteral(" does not read"));
      if (error.isEmpty()) error = name + QStringLiteral(": ") + FromCp1252(parsed.message);
      continue;
    }
    degrees[i] = parsed.degrees;
    const AngleReading reading = DescribeReading(parsed, Fields[i].axis, decimalSeparator);
    QString line = name + QStringLiteral(": ") + locationTexts[i] + QStringLiteral(" \u2192 ") + Utf8(reading.degrees);
    for (const std::string& warning : reading.warnings) line += QStringLiteral("  (warning: ") + Utf8(warning) + ')';
    readings_[i]->setText(line);
  }
  error_->setText(error);
  error_->setVisible(!error.isEmpty());

  const QString unitName = unitIndex >= 0 && unitIndex < static_cast<std::int32_t>(UnitNames.size())
                               ? QString::fromLatin1(UnitNames[static_cast<std::size_t>(unitIndex)])
                               : QStringLiteral("Metres");
  // Two-line headings keep the columns as narrow as their figures.
  table_->setHorizontalHeaderLabels({QStringLiteral("Method"), QStringLiteral("Distance\n(%1)").arg(unitName),
                                     QStringLiteral("Metres"), QStringLiteral("Difference\n(m)"),
                                     QStringLiteral("Difference\n(%)"), QStringLiteral("Initial\nbearing"),
                                     QStringLiteral("Final\nbearing")});
  table_->clearContents();
  if (!error.isEmpty()) {
    table_->setRowCount(0);
    return;
  }
  const auto rows = CompareMethods(degrees[0], degrees[1], degrees[2], degrees[3]);
  table_->setRowCount(static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const MethodResult& m = rows[r];
    const int row = static_cast<int>(r);
    const auto put = [&](int column, const QString& text) {
      auto* item = new QTableWidgetItem(text);
      if (column != MethodColumn) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(row, column, item);
    };
    put(MethodColumn, QString::fromLatin1(m.method.data(), static_cast<qsizetype>(m.method.size())));
    if (!m.failure.empty()) {
      put(DistanceColumn, Utf8(m.failure));
      continue;
    }
    put(DistanceColumn, f3(m.distanceM / MetresPerUnit(unitIndex)));
    put(MetresColumn, f3(m.distanceM));
    if (rows[4].failure.empty()) {
      put(DifferenceColumn, f3(m.differenceM));
      put(PercentColumn, QString::fromLatin1(FormatSignificant(m.differencePercent, 4, decimalSeparator)));
    }
    if (m.hasBearings) {
      put(InitialColumn, f3(m.initialBearingDeg));
      put(FinalColumn, f3(m.finalBearingDeg));
    }
  }
  table_->resizeColumnsToContents();
  const int padding = fontMetrics().averageCharWidth();
  // The last column takes what is left (it stretches).
  for (int c = 0; c + 1 < table_->columnCount(); ++c) table_->setColumnWidth(c, table_->columnWidth(c) + padding);
}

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
      cells << (item != nullptr ? item->text() : QString());
    }
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void CompareTab::CopyTable() { shell_.CopyText(TableText()); }

}  // namespace brenvik
