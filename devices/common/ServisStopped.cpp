/*
 * Picks the box for a stopped operation: a warning for a partly written spectrum, an error for a
 * read or measurement.
 */
#include "devices/common/ServisStopped.h"

#include "buslink/Hardware.h"
#include "buslink/Ports.h"

namespace vemo {

void SayServisStopped(ServisStop what) {
  if (what == ServisStop::SpectrumWrite) {
    Ui().MessageBox(MsgKind::Warning, kSpectrumIncompleteText, mbOK);
    return;
  }
  Ui().MessageBox(MsgKind::Error,
                  what == ServisStop::Read ? kReadStoppedText : kMeasurementStoppedText, mbAbort);
}

}  // namespace vemo
