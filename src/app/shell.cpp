#include "app/shell.hpp"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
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

QString DesktopShell::AskSaveFileName(const QString& caption, const QString& proposedPath, const QString& filter) {
  return QFileDialog::getSaveFileName(owner_, caption, proposedPath, filter);
}

void DesktopShell::CopyText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

}  // namespace brenvik
