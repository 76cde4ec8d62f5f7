// The calculator as it starts for a user, quitting as soon as its window has
// been painted for the first time.
#include <QApplication>
#include <QEvent>

#include "app/U_Brenvik3.hpp"
#include "app/shell.hpp"

namespace {
class QuitOnFirstPaint : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    return false;
  }
};
}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brenvik"));
  brenvik::DesktopShell shell;
  brenvik::TForm1 Form1(shell);
  shell.SetOwner(&Form1);
  QuitOnFirstPaint quit;
  Form1.installEventFilter(&quit);
  Form1.show();
  return QApplication::exec();
}
