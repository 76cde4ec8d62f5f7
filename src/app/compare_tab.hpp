// The third tab: every distance method beside the exact answers, for the
// points of the first tab, and how their texts were read.
#pragma once

#include <QAction>
#include <QLabel>
#include <QTableWidget>
#include <QWidget>

#include <array>

namespace brenvik {

class ElidedLabel;
class Shell;
enum class Unit;

class CompareTab : public QWidget {
  Q_OBJECT

 public:
  // `shell` takes the copied text to the clipboard; it must outlive the tab.
  explicit CompareTab(Shell& shell, QWidget* parent = nullptr);

  // Fills the tab from the first tab's four location texts (latitude 1,
  // longitude 1, latitude 2, longitude 2) and its unit. A text that does
  // not parse is named in the tab's error line, and the table is emptied;
  // nothing is ever shown in a message box.
  void Show(const std::array<QString, 4>& locationTexts, Unit unit, char decimalSeparator);

  // Returns the selected rows (all rows when none is selected) as
  // tab-separated text with a header line.
  QString TableText() const;

 private:
  void Build();
  void CopyTable();

  Shell& shell_;
  std::array<ElidedLabel*, 4> readings_{};
  ElidedLabel* error_ = nullptr;
  QTableWidget* table_ = nullptr;
  QLabel* factors_ = nullptr;
  QAction copy_;
};

}  // namespace brenvik
