// Where the forms appear when they are shown. The main window binds its
// placement routine (left edge from the designed one); until it does, forms
// centre themselves on the screen.
#pragma once

#include <functional>

class QWidget;

namespace vemo {

// Maps a form's designed left edge to the left edge it is shown at.
using PlacementRoutine = std::function<int(int designedLeft)>;

// An empty routine restores centring.
void SetPlacementRoutine(PlacementRoutine routine);

// Called from a form's show handler.
void PlaceForm(QWidget& form, int designedLeft);

}  // namespace vemo
