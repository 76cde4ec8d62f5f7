/*
 * Carries out the window's desktop requests through Qt's dialogs, browser call and clipboard, and
 * gives Shell the fallbacks for reading requests that a subclass may leave out.
 */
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
  // Runs a nested event loop: the caller waits here, yet timers and other events still fire.
  box.exec();
}

void DesktopShell::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text, QMessageBox::Ok, owner_);
  box.exec();
}

void DesktopShell::OpenUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

QString DesktopShell::AskSaveFileName(const QString& caption, const QString& proposedPath, const QString& filter) {
  // The dialog itself confirms replacing an existing file, so SaveWhole doesn't ask again.
  return QFileDialog::getSaveFileName(owner_, caption, proposedPath, filter);
}

void DesktopShell::CopyText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

// Not pure virtual, so a Shell that opens no files need not override it.
QString Shell::AskOpenFileName(const QString&, const QString&, const QString&) { return {}; }

QString Shell::ClipboardText() { return {}; }

QString DesktopShell::AskOpenFileName(const QString& caption, const QString& folder, const QString& filter) {
  return QFileDialog::getOpenFileName(owner_, caption, folder, filter);
}

QString DesktopShell::ClipboardText() { return QGuiApplication::clipboard()->text(); }

}  // namespace brenvik
