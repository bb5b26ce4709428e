// Drives a dialog's modal loop from a form test.
#pragma once

#include <QTimer>

namespace vemo::testing {

// What RunModal returns for a dialog that `act` left open.
inline constexpr int kStillOpen = -1;

// Runs `act` once the dialog's modal loop is up; a dialog that `act` did not
// close is closed with kStillOpen so a failing test cannot hang.
template <typename Dialog, typename Act>
int RunModal(Dialog& dialog, Act act) {
  QTimer::singleShot(0, &dialog, [&] {
    act();
    if (dialog.isVisible()) dialog.done(kStillOpen);
  });
  return dialog.ShowModal();
}

}  // namespace vemo::testing
