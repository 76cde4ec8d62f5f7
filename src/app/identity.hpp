// The program's name and icon for the desktop, and its name for its settings.
#pragma once

class QWidget;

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

// Calls SetApplicationIcon once `window` has been painted for the first time
// (or a second after this call, for a window that starts minimized and is
// not painted). An X server takes every size of the icon when it is set,
// and decoding them took about 8 % of the start-up's work on the way to the
// first picture. Call once, before the window is shown.
void SetApplicationIconAfterFirstPaint(QWidget& window);

}  // namespace brenvik
