// Results of the shared modal dialogs; the numbers are stored in settings and
// compared by callers, so they are fixed.
#pragma once

namespace vemo {

enum ModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
};

}  // namespace vemo
