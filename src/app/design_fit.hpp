// Fitting the window's design, made at 120 pixels per inch for another
// toolkit, to the screen and to Qt's metrics. The design's controls are
// placed by hand (not by a layout); these move and size them once, at start.
#pragma once

#include <QtGlobal>

class QLineEdit;
class QString;
class QWidget;

namespace brenvik {

// The design's resolution, in pixels per inch.
inline constexpr qreal DesignDpi = 120.0;

// Whether a widget is a control of the design, not one that Qt made inside it.
bool IsDesigned(const QWidget* widget);

// Scales the places and sizes of the designed controls (those placed by
// hand, not by a layout) by `factor`, and gives their fonts the point sizes
// of their design pixel heights (the dynamic property `designFontPx`), which
// Qt scales to the screen itself, and the family in `designFontFamily` where
// a control has one.
void ScaleDesign(QWidget* form, qreal factor);

// Gives each label the room its text needs in Qt's metrics, which are a
// little wider and taller than the design's, without covering a neighbour:
// a label that would run into the control to its right ends where that
// control starts (its text then aligned to that end), and one that would
// run into the control below it ends above it.
void FitLabels(QWidget* form);

// Gives the items of a radio group the height of their text: Qt's radio
// buttons and group titles ask for a little more than the design's did, and
// the layout would otherwise squeeze the items onto one another and the
// frame. The group keeps its place and grows down into the free space below
// it, never onto the control there; a group that the design lets run into
// the control below (StepsGrp over VDirectBtn) ends above it when its items
// fit.
void FitRadioGroups(QWidget* form);

// Widens `field` to the right, into the free room of its parent, until
// `longestText` shows whole in it; never onto a sibling to its right (a
// hidden one keeps its place) nor past its parent's frame.
void WidenIntoFreeRoom(QLineEdit* field, const QString& longestText);

}  // namespace brenvik
