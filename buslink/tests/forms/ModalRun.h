// Drives a dialog's modal loop from a form test.
#pragma once

#include <QTimer>

#include "buslink/ModalResult.h"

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

// Runs `act` inside the next modal loop of `dialog` and closes it with
// `result` if `act` left it open.
template <typename Dialog, typename Act>
void OnModal(Dialog& dialog, Act act, int result = mrCancel) {
  QTimer::singleShot(0, &dialog, [&dialog, act, result] {
    act();
    if (dialog.isVisible()) dialog.done(result);
  });
}

}  // namespace vemo::testing
