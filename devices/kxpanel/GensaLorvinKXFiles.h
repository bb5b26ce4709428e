// The KX panel's files on the PC: the tables of its settings file "*.gensa"
// (the form's controls go through the field routines), its keys in the
// project file and the configuration file its memory card carries to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/common/PanelClock.h"
#include "devices/kxpanel/GensaLorvinKX.h"

namespace vemo {

class IniFile;

constexpr const char* kKXCfgName = "Gensa.cfg";

// What the settings file holds of the dialogs: the actions ("Akce1" ...),
// the button map ("Tlacitka" of "Klavesnice") and the access list
// ("Pristupy", "TypKodu 1" ... from 1).
struct KXSettingsTables {
  TActionTable Akce{};
  TKeyMap Tlacitka{};
  std::vector<TPristupKX> Pristupy;
};
// The access section is written afresh, so a shorter list leaves no old
// entries behind.
void SaveKXSettingsTables(IniFile& ini, const KXSettingsTables& t);
// Missing action keys read as 0; a map pair that is not hex ends the map;
// access entries in the file replace the list, none leave it as it was.
void LoadKXSettingsTables(const IniFile& ini, KXSettingsTables& t);

// The entry's keys in its project section: "ID", the record's fields, the
// texts, the gates, "Akce", "Tlacitka" and every access entry.
void SaveToProjectIni(int32_t id, const TGensaLorvinKX& r, IniFile& ini,
                      const std::string& section);
// Missing keys give a new entry's values; "Kamera" the ID just read, the
// password the program's default one.
void LoadFromProjectIni(int32_t& id, TGensaLorvinKX& r, const IniFile& ini,
                        const std::string& section);

// The configuration file for panel `id` from `r`; the clock lines only with
// `clock`. A line break in a text is written as a space.
std::string GensardCfgText(const TGensaLorvinKX& r, int32_t id,
                           const std::optional<PanelDateTime>& clock);

}  // namespace vemo
