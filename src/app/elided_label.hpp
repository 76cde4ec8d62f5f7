// A one-line label that never asks for more room than a few characters: a
// text longer than its width is cut with an ellipsis, and shown whole in
// its tooltip. text() is always the whole text.
#pragma once

#include <QLabel>

namespace brenvik {

class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  // Sets the whole text, its tooltip and its accessible name (so that a
  // screen reader reads what the label says).
  void SetWholeText(const QString& text);

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace brenvik
