// Where the windows appear when they are shown, with their window manager's
// frame (title bar included) on the screen. The main window binds its
// placement routine (left edge from the designed one) and itself; until it
// does, forms centre themselves on the screen.
#pragma once

#include <functional>

class QWidget;

namespace vemo {

// Maps a form's designed left edge to the left edge it is shown at.
using PlacementRoutine = std::function<int(int designedLeft)>;

// An empty routine restores centring.
void SetPlacementRoutine(PlacementRoutine routine);

// The main window and its device list: forms open beside the list where the
// screen has room, dialogs that belong to no other window open over it.
// Null for none.
void SetPlacementAnchor(QWidget* mainWindow, QWidget* deviceList);

// The main window bound, or null.
QWidget* PlacementMainWindow();

// Called from a form's show handler: the left edge from the routine, or
// beside the device list; the top the window has, within the screen.
void PlaceForm(QWidget& form, int designedLeft);

// Called from a dialog's show handler: over the window it belongs to (the
// modal or active one, else the main window), within that window's screen.
void PlaceDialog(QWidget& dialog);

// Has a box placed by Qt (a message box, prompt or file dialog) move off
// the dialogs still open, which would hide it, each time it shows.
void KeepClearOfDialogs(QWidget& box);

// Centres the frame of `w` on its screen's available area.
void CentreOnScreen(QWidget& w);

}  // namespace vemo
