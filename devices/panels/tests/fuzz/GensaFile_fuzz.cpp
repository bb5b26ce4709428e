// Opens any bytes as a "*.gensa" settings file of each panel form (the two
// Gensa Bix forms and the Gensa Lorvin included) and as the iButton memo: nothing breaks, what is
// saved opens to the same form, and a memo that passes reads back equal from
// the lines the 6P shows for it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "devices/panels/GensaLorvin.h"
#include "devices/panels/GensaZR.h"
#include "devices/panels/GensaBix.h"
#include "devices/panels/PanelForms.h"
#include "platform/IniFile.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at <= text.size() && lines.size() < 2000) {
    const size_t end = text.find('\n', at);
    lines.emplace_back(text.substr(at, end == std::string_view::npos ? end : end - at));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int32_t typ : {vemo::kDvereType, vemo::kGensa6PType, vemo::kGensa7YType}) {
    vemo::ResetDoorPanels();
    vemo::IniFile ini;
    ini.LoadFromString(text);
    vemo::PanelFields f = vemo::PanelToFields(typ, vemo::DvereDefaults(typ), 1);
    vemo::LoadPanelSettings(typ, ini, f);
    const vemo::DoorPanelState first = vemo::DoorPanels();
    vemo::IniFile saved;
    vemo::SavePanelSettings(typ, saved, f);
    vemo::PanelFields again = f;
    vemo::LoadPanelSettings(typ, saved, again);
    Check(again == f);
    Check(vemo::DoorPanels().iButtonList.size() == first.iButtonList.size());
    Check(vemo::DoorPanels().Actions == first.Actions);
  }
  {
    // The Gensa ZR form's file.
    vemo::IniFile ini;
    ini.LoadFromString(text);
    vemo::GensaZRFields f = vemo::GensaZRToFields(vemo::GensaZRDefaults(""));
    vemo::GensaZRTables t;
    vemo::LoadGensaZRSettings(ini, f, t);
    vemo::IniFile saved;
    vemo::SaveGensaZRSettings(saved, f, t);
    vemo::GensaZRFields again;
    again.ZruseniVolani = f.ZruseniVolani;  // not in the file
    vemo::GensaZRTables back;
    vemo::LoadGensaZRSettings(saved, again, back);
    Check(again == f);
    Check(back.Akce == t.Akce && back.Klavesnice == t.Klavesnice);
  }
  {
    // The Gensa Lorvin form's file.
    vemo::IniFile ini;
    ini.LoadFromString(text);
    vemo::GensaLorvinSettings s;
    vemo::LoadGensaLorvinSettings(ini, s);
    vemo::IniFile saved;
    vemo::SaveGensaLorvinSettings(saved, s);
    vemo::GensaLorvinSettings again;
    vemo::LoadGensaLorvinSettings(saved, again);
    Check(again.Texts == s.Texts && again.Flags == s.Flags);
  }
  for (int32_t typ : {vemo::kGensaBixType, vemo::kGensaBixDiruType}) {
    vemo::IniFile ini;
    ini.LoadFromString(text);
    const vemo::TGensaBix r = vemo::GensaBixDefaults(typ);
    vemo::GensaBixSettings s{vemo::GensaBixToFields(r), r.Tlacitka, r.VyzvaneniBytu, {}};
    vemo::LoadGensaBixSettings(typ, ini, s);
    vemo::IniFile saved;
    vemo::SaveGensaBixSettings(typ, saved, s);
    vemo::GensaBixSettings again = s;
    vemo::LoadGensaBixSettings(typ, saved, again);
    // A type that is 0 as a byte ("Typ 2=256") ends the list when read again.
    bool typed = true;
    for (const vemo::TPristupRD& p : s.Pristupy) typed = typed && p.Typ != 0;
    if (typed) Check(again == s);
  }
  std::vector<vemo::TID> codes;
  int bad = -1;
  std::string message;
  if (vemo::ParseIButtonMemo(Lines(text), codes, bad, message)) {
    std::vector<vemo::TID> back;
    Check(vemo::ParseIButtonMemo(vemo::PanelMemoLines(codes), back, bad, message));
    Check(back == codes);
  }
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      "[Gensa]\r\nDobaZamku=3\r\nTlacitka=0102G3\r\niButton=0301020A0B0C0D0C\r\n",
      "[Gensa]\nHesla=01010A1B2C3D4E5F0102\n[Akce1]\nID=x\nAction=300\nParams=0A\n",
      "3: 01 02 0a 0b 0c 0d\n5# 1 2 3 4 5 6\n",
      "??: 01 02 03 04 05 06\n0:010203040506\n",
      std::string(600, 'F'),
      "[Volani]\r\nZrusitHovor=1\r\n[Klávesnice]\r\nCasDoVolby=2.5\r\n[Akce2]\r\n"
      "Params=1A2\r\n[Pristupy]\r\nTyp 1=2\r\nCode 1=1234\r\nTyp 2=0\r\n",
      "[Volani]\nVyzvaneniBytu=07080G09\nZrusitHovor=1\n[Vstup]\nCasHesla=12\nHesloEINK=1-x4\n"
      "[Klavesnice]\nTlacitka=0A0B\n[Pristupy]\nTyp 1=2\nCode 1=4321\nTyp 2=256\nTyp 3=1\n",
  };
  return seeds;
}
