// What the window asks of the desktop: modal message boxes, the browser, the
// file dialog and the clipboard.
// Tests put a recorder in its place.
#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

namespace brenvik {

class Shell {
 public:
  virtual ~Shell() = default;
  // Shows `text` in a modal box with one OK button and waits for the user.
  virtual void ShowMessage(const QString& text) = 0;
  // Shows the error report `text` in a modal error box captioned with the
  // application's title, and waits for the user.
  virtual void ShowError(const QString& text) = 0;
  // Hands `url` to the system's browser; failures are not reported.
  virtual void OpenUrl(const QUrl& url) = 0;
  // Asks for the name of a file to save, proposing `proposedPath`; `filter`
  // as QFileDialog takes it. Returns the empty text when the user cancels.
  virtual QString AskSaveFileName(const QString& caption, const QString& proposedPath, const QString& filter) = 0;
  // Puts `text` on the system's clipboard.
  virtual void CopyText(const QString& text) = 0;
  // Asks for the name of a file to open in `folder`; `filter` as QFileDialog
  // takes it. Returns the empty text when the user cancels (as this one does).
  virtual QString AskOpenFileName(const QString& caption, const QString& folder, const QString& filter);
  // Returns the text on the system's clipboard (this one: none).
  virtual QString ClipboardText();
};

// The real desktop: QMessageBox and QDesktopServices.
class DesktopShell final : public Shell {
 public:
  // Sets the window that owns the message boxes.
  void SetOwner(QWidget* owner) { owner_ = owner; }
  void ShowMessage(const QString& text) override;
  void ShowError(const QString& text) override;
  void OpenUrl(const QUrl& url) override;
  QString AskSaveFileName(const QString& caption, const QString& proposedPath, const QString& filter) override;
  void CopyText(const QString& text) override;
  QString AskOpenFileName(const QString& caption, const QString& folder, const QString& filter) override;
  QString ClipboardText() override;

 private:
  QPointer<QWidget> owner_;
};

}  // namespace brenvik
