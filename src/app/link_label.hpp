// A text label that acts as a link: clicked with the mouse, or with Space or
// Enter when it has the focus.
#pragma once

#include <QLabel>

namespace brenvik {

class LinkLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The text as QLabel draws it, with a focus mark when it has the focus.
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace brenvik
