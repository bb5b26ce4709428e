/*
 * Exports a panel's configuration: the dialog supplies the path, the caller's `text` the content,
 * and the file is saved last. Cancelling the dialog ends it silently before `text` is called.
 */
#include "devices/common/PanelCfgExportUnit.h"

#include <QCheckBox>

#include "devices/common/DeviceFormCommands.h"
#include "devices/common/PanelClockUnit.h"
#include "platform/SafeFile.h"
#include "platform/Volumes.h"

namespace vemo {

FileDialogRequest PanelCfgDialog() {
  FileDialogRequest req;
  req.title = "Exportovat nastavení jako soubor";
  req.defaultExt = "CFG";
  req.filter = "Konfigurační soubory pro GENSARD (GENSARD.CFG)";
  return req;
}

void ExportPanelCfg(
    FileDialogRequest dialog, const std::string& name, const PanelExportTime& time,
    const std::function<std::optional<std::string>(const std::optional<PanelDateTime>&)>& text) {
  dialog.fileName = InLastRemovableRoot(name, RemovableVolumes()());
  std::string path;
  if (!Ui().SaveFileDialog(dialog, path)) return;
  // Stays empty when the box is not ticked, which tells `text` that no time was chosen.
  std::optional<PanelDateTime> clock;
  if (time.SetTimeCB->isChecked()) clock = time.Chosen();
  const std::optional<std::string> file = text(clock);
  // Checked before saving, so a lost selection leaves the chosen path untouched.
  if (!file) {
    Ui().MessageBox(MsgKind::Error, kLostSelectionText, mbAbort);
    return;
  }
  if (!SaveFileSafely(path, *file, true))
    Ui().MessageBox(MsgKind::Error, SaveFailedText(path), mbAbort);
}

}  // namespace vemo
