// A push button whose caption wraps at blanks to fit its width.
#pragma once

#include <QPushButton>

namespace brenvik {

class WordWrapButton : public QPushButton {
  Q_OBJECT
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace brenvik
