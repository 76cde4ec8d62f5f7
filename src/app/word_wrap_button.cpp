/*
 * Lets the style paint the button in its current state, then draws the caption over it inside the
 * contents rectangle that the same style reports.
 */
#include "app/word_wrap_button.hpp"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace brenvik {

void WordWrapButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();  // the bevel alone; the caption follows, wrapped
  painter.drawControl(QStyle::CE_PushButton, option);
  const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  // Only the option's copy of the text was cleared, so text() still holds the caption; without the
  // mnemonic flag its ampersand would be printed.
  painter.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, palette(), isEnabled(), text(),
                       QPalette::ButtonText);
}

}  // namespace brenvik
