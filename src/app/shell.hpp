// What the window asks of the desktop: modal message boxes and the browser.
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
};

// The real desktop: QMessageBox and QDesktopServices.
class DesktopShell final : public Shell {
 public:
  // Sets the window that owns the message boxes.
  void SetOwner(QWidget* owner) { owner_ = owner; }
  void ShowMessage(const QString& text) override;
  void ShowError(const QString& text) override;
  void OpenUrl(const QUrl& url) override;

 private:
  QPointer<QWidget> owner_;
};

}  // namespace brenvik
