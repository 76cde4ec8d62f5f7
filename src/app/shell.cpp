#include "app/shell.hpp"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>

namespace brenvik {

void DesktopShell::ShowMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok, owner_);
  box.exec();
}

void DesktopShell::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text, QMessageBox::Ok, owner_);
  box.exec();
}

void DesktopShell::OpenUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

}  // namespace brenvik
