/*
 * Keeps the whole text in the label and cuts it only while painting, to the width of that moment,
 * so a resize needs no new text.
 */
#include "app/elided_label.hpp"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace brenvik {

// Ignored lets a layout make the label narrower or wider than its hint; the height stays at the
// hint's.
ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) { setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed); }

void ElidedLabel::SetWholeText(const QString& text) {
  setText(text);
  setToolTip(text);
  setAccessibleName(text);
}

QSize ElidedLabel::minimumSizeHint() const {
  const QMargins m = contentsMargins();
  return {fontMetrics().averageCharWidth() * 8 + m.left() + m.right(), fontMetrics().height() + m.top() + m.bottom()};
}

QSize ElidedLabel::sizeHint() const {
  const QMargins m = contentsMargins();
  const int whole = fontMetrics().horizontalAdvance(text()) + m.left() + m.right();
  // The wish is capped at 60 average characters: at 7 pixels each, a text of 900 pixels asks for
  // 420.
  return {std::min(whole, fontMetrics().averageCharWidth() * 60), minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect room = contentsRect();
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
  style()->drawItemText(&painter, room, static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter), palette(), isEnabled(),
                        shown, foregroundRole());
}

}  // namespace brenvik
