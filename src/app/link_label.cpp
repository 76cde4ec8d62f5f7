#include "app/link_label.hpp"

#include <QKeyEvent>
#include <QMouseEvent>

namespace brenvik {

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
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

}  // namespace brenvik
