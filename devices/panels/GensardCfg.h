// "GENSARD.CFG": the settings file the Gensa Lorvin panel applies from its
// memory card. One "key=value" line per setting in a fixed order, CR LF
// after every line; the values are the entry's record as stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/common/PanelClock.h"
#include "devices/panels/GensaLorvin.h"

namespace vemo {

constexpr const char* kGensardCfgName = "GENSARD.CFG";

// The file for the panel `id` with record `r`; the clock lines (second 0)
// only with `clock`. A line break inside a text becomes a space, so a text
// never adds a line of its own.
std::string GensardCfgText(const TGensaLorvin& r, int32_t id,
                           const std::optional<PanelDateTime>& clock);

// The name the export proposes: in the root of the last removable volume
// of `removableRoots` (sorted), else without a folder.
std::string GensardCfgProposedName(const std::vector<std::string>& removableRoots);

// `text` saved owner-only at `path` (it holds the password and the codes);
// false, with no partial file, when it cannot be.
bool SaveGensardCfg(const std::string& path, const std::string& text);

}  // namespace vemo
