/*
 * Moves and sizes widgets by writing their geometry directly, measured against their siblings as
 * they stand at that moment. ScaleDesign comes first, and once: it multiplies what it finds, and
 * it sets the fonts that the other functions measure. The fitting functions then enlarge a box to
 * what its text needs and check it against the designed controls beside or below it.
 */
#include "app/design_fit.hpp"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

#include <algorithm>

namespace brenvik {

// Qt's inner widgets have no object name or one that starts with "qt_", such as a scroll area's
// viewport.
bool IsDesigned(const QWidget* widget) {
  return !widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_"));
}

void ScaleDesign(QWidget* form, qreal factor) {
  const auto scaled = [factor](int design) { return qRound(design * factor); };
  QList<QWidget*> widgets = form->findChildren<QWidget*>();
  for (QWidget* widget : widgets) {
    if (!IsDesigned(widget)) continue;
    const QWidget* parent = widget->parentWidget();
    // Geometry is relative to the parent, so scaling each widget once also keeps nested ones in
    // proportion. Those in a layout are skipped, as the layout would place them again.
    if (parent != nullptr && parent->layout() == nullptr && !widget->isWindow()) {
      const QRect g = widget->geometry();
      widget->setGeometry(scaled(g.x()), scaled(g.y()), scaled(g.width()), scaled(g.height()));
    }
  }
  // A design pixel is 1/120 inch: as a point size, Qt scales it to the screen.
  // A family of the design's other than the form's (the help memos') comes
  // with its size here, not from setupUi: set there alone, it laid the empty
  // memo out at the default size, which opened a font that nothing shows
  // (one font engine more at start, about 2 % of the start-up's work).
  widgets << form;
  for (QWidget* widget : widgets) {
    const QVariant px = widget->property("designFontPx");
    if (!px.isValid()) continue;
    QFont font = widget->font();
    if (const QVariant family = widget->property("designFontFamily"); family.isValid())
      font.setFamilies({family.toString()});
    // Pixels at 120 to the inch become points at 72 to the inch: 20 pixels give 12 points.
    font.setPointSizeF(px.toDouble() * 72.0 / DesignDpi);
    widget->setFont(font);
  }
  const QSize size = form->size();
  form->resize(scaled(size.width()), scaled(size.height()));
  form->setMinimumSize(0, 0);
}

void FitLabels(QWidget* form) {
  for (QLabel* label : form->findChildren<QLabel*>()) {
    QWidget* parent = label->parentWidget();
    if (!IsDesigned(label) || label->wordWrap() || parent == nullptr || parent->layout() != nullptr) continue;
    const QFontMetrics metrics(label->font());
    const QMargins margins = label->contentsMargins();
    QRect box = label->geometry();
    // The box only grows, to the right and down from its corner; a label with room to spare keeps
    // its size.
    box.setWidth(
        std::max(box.width(), metrics.horizontalAdvance(label->text()) + margins.left() + margins.right() + 1));
    box.setHeight(std::max(box.height(), metrics.height() + margins.top() + margins.bottom()));
    for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == label || !IsDesigned(other) || !other->geometry().intersects(box)) continue;
      const QRect o = other->geometry();
      // The larger offset decides which side the neighbour is on. For a label at (10, 50), a field
      // at (80, 47) is 70 across and -3 down, so it counts as right and the label ends at 79; one
      // at (12, 60) is 2 across and 10 down, so it counts as below and the label ends at 59.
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
    // Polishing applies the style first, so the margins read next are those the group is drawn
    // with.
    group->ensurePolished();
    const QMargins frame = group->contentsMargins();
    // Each row is given the height of the tallest item: margins of 20 and 4 with three rows of 16
    // need 72.
    const int needed = frame.top() + frame.bottom() + grid->rowCount() * itemHeight;

    QRect box = group->geometry();
    int floor = parent->height();  // the top of the nearest control below
    for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const QRect o = other->geometry();
      if (other == group || !IsDesigned(other) || o.left() > box.right() || o.right() < box.left()) continue;
      if (o.top() > box.top()) floor = std::min(floor, o.top());
    }
    if (box.height() < needed) box.setHeight(needed);
    // QRect's bottom is the last row inside, hence the -1. A group with its top at 100 that needs
    // 72 and has a control at 180 below ends at 179; the second term keeps it from being cut below
    // its needed height.
    if (box.bottom() >= floor) box.setBottom(std::max(floor - 1, box.top() + needed - 1));
    group->setGeometry(box);
  }
}

void WidenIntoFreeRoom(QLineEdit* field, const QString& longestText) {
  QWidget* parent = field->parentWidget();
  if (parent == nullptr) return;
  QStyleOptionFrame option;
  option.initFrom(field);
  const QMargins text = field->textMargins();
  const int textWidth = field->fontMetrics().horizontalAdvance(longestText) + text.left() + text.right();
  // What the field's frame and its inner margin take (QLineEdit's 2 pixels a side).
  const int wanted = field->style()
                         ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(textWidth + 4, field->height()), field)
                         .width();
  QRect box = field->geometry();
  if (box.width() >= wanted) return;
  int limit = parent->contentsRect().right();
  for (const QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QRect o = other->geometry();
    // Visibility is not asked, so a hidden sibling holds its room.
    if (other == field || !IsDesigned(other) || o.left() <= box.left()) continue;
    if (o.top() <= box.bottom() && o.bottom() >= box.top()) limit = std::min(limit, o.left() - 1);
  }
  // Both edges are inclusive: from 100 with a neighbour at 221, the limit is 220 and the width at
  // most 121.
  box.setWidth(std::min(wanted, limit - box.left() + 1));
  field->setGeometry(box);
}

}  // namespace brenvik
