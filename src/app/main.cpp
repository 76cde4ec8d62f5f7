/*
 * Makes the application, joins the shell and the form to each other, shows the form and runs the
 * event loop.
 */
#include <QApplication>

#include "app/U_Brenvik3.hpp"
#include "app/identity.hpp"
#include "app/shell.hpp"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  brenvik::SetApplicationIdentity();

  brenvik::DesktopShell shell;
  brenvik::TForm1 Form1(shell);
  shell.SetOwner(&Form1);
  brenvik::SetApplicationIconAfterFirstPaint(Form1);
  Form1.show();
  return QApplication::exec();
}
