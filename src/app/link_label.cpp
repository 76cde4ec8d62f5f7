/*
 * Turns left-button releases and key presses on a QLabel into the clicked signal, and adds the
 * style's focus frame to its painting.
 */
#include "app/link_label.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace brenvik {

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  // A press that is dragged off the label before the release does not click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
  QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: emit clicked(); return;
    default: QLabel::keyPressEvent(event);
  }
}

void LinkLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  QStylePainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  const QRect text = fontMetrics().boundingRect(contentsRect(), static_cast<int>(alignment()), this->text());
  // Two pixels of air beside the text, cut at the label's edge so nothing is drawn outside it.
  option.rect = text.adjusted(-2, 0, 2, 0).intersected(rect());
  option.backgroundColor = palette().color(backgroundRole());
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

}  // namespace brenvik
