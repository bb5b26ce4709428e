#include "devices/access/SDCodeFiles.h"

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "devices/access/AccessCardFiles.h"
#include "devices/common/CardFiles.h"

namespace vemo {

bool WriteSDCodeFiles(int32_t id, const SDCodeFileSet& set, const CardFileWriter& write) {
  // A panel that stopped answering (or a pulled configurator) ends the list
  // at once: each of 257 erases would wait seconds for it.
  const auto gone = [&](const std::string& name) {
    if (EraseRemoteFileStatus(id, name).has_value() && IsUsbConnected()) return false;
    Progress().Hide();
    return true;
  };
  if (gone(set.mainName)) return false;
  if (!set.mainText.empty()) write(id, set.mainName, set.mainText);
  for (int n = 0; n < 256; ++n) {
    if (!Progress().Visible()) return false;
    const std::string name = PerByteFileName(n, set.byteExtension);
    if (gone(name)) return false;
    SDGauge().Advance(1);
    if (!set.byteText[size_t(n)].empty()) write(id, name, set.byteText[size_t(n)]);
    Ui().ProcessMessages();
  }
  // A failed last file hides the window as well.
  const bool complete = Progress().Visible();
  Progress().Hide();
  return complete;
}

}  // namespace vemo
