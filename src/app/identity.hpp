// The program's name for the desktop and for its settings.
#pragma once

namespace brenvik {

// Sets the application's and organisation's names ("Brenvik"), its version
// and its desktop entry, so that a default QSettings is the program's own.
// Call once, after the QApplication is made.
void SetApplicationIdentity();

}  // namespace brenvik
