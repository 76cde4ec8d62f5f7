// The calculator as it starts for a user (main.cpp's steps, in its order),
// quitting as soon as its window has been painted for the first time.
#include <QApplication>
#include <QEvent>

#include "app/U_Brenvik3.hpp"
#include "app/identity.hpp"
#include "app/shell.hpp"
#include "quit_on_first_paint.hpp"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  brenvik::SetApplicationIdentity();
  brenvik::DesktopShell shell;
  brenvik::TForm1 Form1(shell);
  shell.SetOwner(&Form1);
  brenvik::SetApplicationIconAfterFirstPaint(Form1);
  QuitOnFirstPaint quit;
  Form1.installEventFilter(&quit);
  Form1.show();
  return QApplication::exec();
}
