// A shell that shows, asks and copies nothing, for benchmarks that drive
// the window's tabs without a user.
#pragma once

#include <QString>
#include <QUrl>

#include "app/shell.hpp"

class SilentShell final : public brenvik::Shell {
 public:
  void ShowMessage(const QString&) override {}
  void ShowError(const QString&) override {}
  void OpenUrl(const QUrl&) override {}
  QString AskSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
  void CopyText(const QString&) override {}
};
