#include "app/save_file.hpp"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include "app/shell.hpp"

namespace brenvik {

bool SaveWhole(Shell& shell, const SaveRequest& request, const std::function<std::string()>& bytes) {
  QSettings settings;
  const QString folder = settings.value(request.folderKey, QDir::homePath()).toString();
  const QString path = shell.AskSaveFileName(request.caption, QDir(folder).filePath(request.fileName), request.filter);
  if (path.isEmpty()) return false;
  settings.setValue(request.folderKey, QFileInfo(path).absolutePath());

  const std::string data = bytes();
  // Written whole or not at all: the old file stays until the new one is
  // complete. Unbuffered, so that a short write (a full disk) shows in what
  // write returns; a buffered one can be cut short at commit unnoticed, and
  // the size of what landed is checked before the new file takes the name.
  QSaveFile file(path);
  const auto size = static_cast<qint64>(data.size());
  const bool saved = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(data.data(), size) == size &&
                     file.size() == size && file.commit();
  if (!saved) shell.ShowMessage(request.failure.arg(QDir::toNativeSeparators(path), file.errorString()));
  return saved;
}

}  // namespace brenvik
