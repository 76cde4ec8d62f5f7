// Saving a file the way every export of the window does: the name asked for
// in the folder last saved to (remembered under `folderKey`), the bytes
// written whole or not at all, and a failure said in a message box.
#pragma once

#include <QString>

#include <functional>
#include <string>

namespace brenvik {

class Shell;

struct SaveRequest {
  QString caption;    // "Save Route as GPX"
  QString fileName;   // the name proposed, without a folder
  QString filter;     // "GPX files (*.gpx);;All files (*)"
  QString folderKey;  // the setting that remembers the folder
  QString failure;    // "The route could not be saved to %1: %2"
};

// Returns whether a file was written; `bytes` is called only once a name is chosen.
bool SaveWhole(Shell& shell, const SaveRequest& request, const std::function<std::string()>& bytes);

}  // namespace brenvik
