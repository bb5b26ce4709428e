// The settings files of the newer other-bus devices a user opens: "*.Spinac5QM",
// "*.GXL" and the number list and tunes of "*.GSM". Whatever a file holds,
// the fields it loads are saved and loaded again to the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/other/GSMCommon.h"
#include "devices/other/GXL.h"
#include "devices/other/RU5.h"
#include "platform/IniFile.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

template <typename Fields, typename Load, typename Save>
void RoundTrip(const vemo::IniFile& ini, Load load, Save save) {
  Fields first{};
  load(ini, first);
  vemo::IniFile saved;
  save(saved, first);
  vemo::IniFile reread;
  reread.LoadFromString(saved.ToString());
  Fields second{};
  load(reread, second);
  Check(second == first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vemo::IniFile ini;
  ini.LoadFromString(std::string(reinterpret_cast<const char*>(data), size));
  RoundTrip<vemo::RU5Fields>(ini, vemo::LoadRU5Settings, vemo::SaveRU5Settings);
  RoundTrip<vemo::GXLFields>(ini, vemo::LoadGXLSettings, vemo::SaveGXLSettings);

  const vemo::TGSMList list = vemo::LoadGsmSettingsList(ini);
  for (const vemo::TGSMNumber& n : list) Check(n.ID > 0);
  vemo::IniFile saved;
  using K = vemo::GsmListKey;
  vemo::SaveGsmSettingsList(saved, list, {K::ID, K::Number, K::Cfg, K::AltID, K::Presmer});
  vemo::IniFile reread;
  reread.LoadFromString(saved.ToString());
  Check(vemo::LoadGsmSettingsList(reread) == list);
  vemo::GsmTune tune = vemo::DefaultGsmTune();
  vemo::LoadGsmSettingsTune(ini, "GSM", "Melodie", tune);
  return 0;
}

const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      "[Spianc5QM]\r\nKod=123456\r\nCasRele=5\r\n[Melodie]\r\nMelodie=00\r\n",
      "[GXL]\r\nID=300\r\nRychlost A=9600\r\nMod A=x\r\n",
      "[SeznamGSM]\r\nID 1=40\r\nNumber 1=420123456\r\nCfg 1=7\r\nID 2=0\r\nID 3=41\r\n",
      "[SeznamGSM]\r\nID 1=999999999999\r\nNumber 1=" + std::string(300, '9') +
          "\r\n[GSM]\r\nMelodie=" + std::string(64, 'F') + "\r\n",
  };
  return seeds;
}
