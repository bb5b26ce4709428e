// The export of a memory-card panel's configuration file: the save dialog
// proposing the file in the root of the last removable volume, the text made
// from the selected entry's record, and the owner-only save (the file holds
// the panel's password in the clear, as the panel needs it).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "buslink/Ports.h"
#include "devices/common/PanelClock.h"

namespace vemo {

struct PanelExportTime;

// Title, default extension and filter of the export's dialog.
FileDialogRequest PanelCfgDialog();

// Runs `dialog` proposing `name`; on a chosen path, `text` (given the
// export page's clock when "Nastavit čas" is ticked) makes the file, or
// returns nothing when the selected entry is lost (reported). A failed save
// keeps an older file and says so.
void ExportPanelCfg(
    FileDialogRequest dialog, const std::string& name, const PanelExportTime& time,
    const std::function<std::optional<std::string>(const std::optional<PanelDateTime>&)>& text);

}  // namespace vemo
