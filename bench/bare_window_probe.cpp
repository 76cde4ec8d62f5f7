// A bare Qt window with as many widgets of each kind as the calculator's
// (tab control, edits, labels, buttons, radio buttons, group boxes, memos),
// holding texts of about the calculator's lengths, in Qt's default font,
// without a design file, scaling or logic: the yardstick for start-up.
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <type_traits>

#include "quit_on_first_paint.hpp"

namespace {

template <typename W>
void Add(QWidget* page, int count, int column, const QString& text) {
  for (int i = 0; i < count; ++i) {
    auto* w = new W(page);
    w->setGeometry(10 + column * 110, 10 + i * 30, 100, 25);
    if constexpr (std::is_same_v<W, QPlainTextEdit>) {
      w->setGeometry(10 + column * 110, 10, 400, 300);
      w->setPlainText(text);
    } else if constexpr (std::is_same_v<W, QGroupBox>) {
      w->setTitle(text);
    } else if constexpr (!std::is_same_v<W, QFrame>) {
      w->setText(text);
    }
  }
}
}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  auto* layout = new QVBoxLayout(&window);
  auto* tabs = new QTabWidget;
  layout->addWidget(tabs);
  layout->addWidget(new QLabel(QStringLiteral("footer")));
  QWidget* pages[2] = {new QWidget, new QWidget};
  tabs->addTab(pages[0], QStringLiteral("one"));
  tabs->addTab(pages[1], QStringLiteral("two"));
  // The calculator's counts: 16 edits, 22 labels with the footer, 11 radio
  // buttons, 7 group boxes, 5 push buttons, 3 memos and a panel.
  for (int i = 0; i < 2; ++i) {
    Add<QLineEdit>(pages[i], 8, 0, QStringLiteral("40:40:11N"));
    Add<QLabel>(pages[i], 11 - i, 1, QStringLiteral("Longitude"));
    Add<QRadioButton>(pages[i], 6 - i, 2, QStringLiteral("Kilometers"));
    Add<QGroupBox>(pages[i], 4 - i, 3, QStringLiteral("Units for result"));
    Add<QPushButton>(pages[i], 3 - i, 4, QStringLiteral("Rhumb Line distance"));
  }
  // Two help memos of about 1,700 characters, and a step list.
  const QString sentence = QStringLiteral("Enter latitude and longitude for each location in these formats. ");
  Add<QPlainTextEdit>(pages[0], 1, 5, sentence.repeated(26));
  Add<QPlainTextEdit>(pages[1], 1, 5, sentence.repeated(17));
  Add<QPlainTextEdit>(pages[1], 1, 5, QString());
  Add<QFrame>(pages[0], 1, 6, QString());
  window.resize(830, 542);
  QuitOnFirstPaint quit;
  window.installEventFilter(&quit);
  window.show();
  return QApplication::exec();
}
