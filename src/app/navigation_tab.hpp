// The fourth tab: the navigation answers after distance and bearing (a point
// along the way, where two courses cross, how far off a track, the vertex of
// a great circle, the closest approach of two movers, the area inside a
// ring), each on the sphere and the ellipsoid side by side. Answers follow
// the texts as they change; what cannot be read or answered is said in the
// tab, never in a message box.
#pragma once

#include <QWidget>

#include <memory>
#include <vector>

class QGroupBox;

namespace brenvik {

class Shell;
enum class Unit;
struct NavigationSection;
struct SectionDesign;

class NavigationTab : public QWidget {
  Q_OBJECT

 public:
  // `shell` takes the copied text to the clipboard; it must outlive the tab.
  explicit NavigationTab(Shell& shell, QWidget* parent = nullptr);
  ~NavigationTab() override;

  // Answers every question again, with distances in `unit` (the first tab's).
  void Show(Unit unit, char decimalSeparator);

  // The tables' rows as tab-separated text, each table under its title.
  QString TablesText() const;

 private:
  void Build();
  // Adds the widgets of one question to `page` and returns its box.
  QGroupBox* AddSection(const SectionDesign& design, QWidget* page);
  void Refresh();

  Shell& shell_;
  Unit unit_{};
  char decimalSeparator_ = '.';
  std::vector<std::unique_ptr<NavigationSection>> sections_;
};

}  // namespace brenvik
