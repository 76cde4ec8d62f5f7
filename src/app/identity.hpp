// The program's name and icon for the desktop, and its name for its settings.
#pragma once

namespace brenvik {

// Sets the application's and organisation's names ("Brenvik"), its version
// and its desktop entry, so that a default QSettings is the program's own.
// Call once, after the QApplication is made.
void SetApplicationIdentity();

// Gives every window of the application the program's icon, 48 and 256
// pixels square, from the resources. The images are read when a window
// system first asks for them, not here (decoding both took a tenth of the
// start-up's work where none asks, as on Qt's offscreen platform). Call
// once, after the QApplication is made.
void SetApplicationIcon();

}  // namespace brenvik
