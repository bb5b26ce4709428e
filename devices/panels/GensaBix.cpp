/*
 * Carries a panel record between its defaults, its memory image, the form's texts and the bus. A
 * read fills an image that DecodeGensaBix turns into a record; a write runs EncodeGensaBix first
 * and WriteGensaBixMemory after it. Both directions use one table of field offsets, so they agree
 * on the layout. Form input passes through ValidateGensaBixFields, which changes the record only
 * once its checks have passed. MakeGensaBixFamily ties the reads, writes and project keys to the
 * main window's slots, and the type code selects the Diru extras.
 */
#include "devices/panels/GensaBix.h"

#include <algorithm>

#include "buslink/Codecs.h"
#include "buslink/Ports.h"
#include "devices/common/DeviceFormCommands.h"
#include "devices/panels/PanelCommon.h"
#include "devices/panels/PanelShared.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/DeviceRegistry.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

// The settings bytes 1-17 of the EEPROM image.
constexpr EepromByteField<TGensaBix> kBixEepromFields[] = {
    {&TGensaBix::Zamek, 1},
    {&TGensaBix::DelkaHovoru, 2},
    {&TGensaBix::DobaVarovani, 3},
    {&TGensaBix::CasDoVolby, 4},
    {&TGensaBix::CasHesla, 5},
    {&TGensaBix::DobaVyzvaneni, 6},
    {&TGensaBix::DobaPodsvetleni, 7},
    {&TGensaBix::PocetI2CTlacitek, 8},
    {&TGensaBix::AdresaI2CTlacitek, 9},
    {&TGensaBix::HlasitostReproduktoru, 10},
    {&TGensaBix::PriblizeniOn, 11},
    {&TGensaBix::PriblizeniOff, 12},
    {&TGensaBix::ZruseniVolani, 13},
    {&TGensaBix::ZvukZamku, 14},
    {&TGensaBix::HlasitostInfo, 15},
    {&TGensaBix::JasPodsvetleni, 16},
    {&TGensaBix::Volby, 17},
};
// The password takes bytes 18-22, directly before Oznamovat at 23; only type 51 uses these bytes.
constexpr size_t kHesloAt = 18;
constexpr size_t kOznamovatAt = 23;

void ErrorOk(const std::string& text) {
  Ui().MessageBox(MsgKind::Error, text, mbOK);
}

}  // namespace

bool IsGensaBixType(int32_t typ) {
  return typ == kGensaBixType || typ == kGensaBixDiruType;
}

TGensaBix GensaBixDefaults(int32_t typ) {
  TGensaBix r;
  r.Zamek = 30;
  r.CasDoVolby = 30;
  r.DelkaHovoru = 120;
  r.DobaVarovani = 3;
  r.DobaVyzvaneni = 30;
  r.CasHesla = 10;
  r.ZruseniVolani = 30;
  r.ZvukZamku = 0;
  r.PriblizeniOn = 15;
  r.PriblizeniOff = 5;
  r.DobaPodsvetleni = 60;
  r.JasPodsvetleni = 128;
  r.PocetI2CTlacitek = 0;
  r.AdresaI2CTlacitek = 0x20;
  r.Volby = kBixZrusitHovor;
  const bool diru = typ == kGensaBixDiruType;
  // Both pairs stay within GensaBixMaxVolume: 27 and 22 of 31 for Diru, 4 and 2 of 8 otherwise.
  r.HlasitostReproduktoru = diru ? 27 : 4;
  r.HlasitostInfo = diru ? 22 : 2;
  // A new Diru has no nameplate password: the bytes of erased memory.
  r.HesloEINK.fill(0xFF);
  // Index 0 keeps its zero in both tables. Each other button maps to itself, and its ringing value
  // cycles through 0-7, so entry 9 gets 1.
  for (int i = 1; i < 256; ++i) {
    r.Tlacitka[size_t(i)] = uint8_t(i);
    r.VyzvaneniBytu[size_t(i)] = uint8_t(i % 8);
  }
  return r;
}

void DecodeGensaBix(int32_t typ, const TDevMemory& image, TGensaBix& r) {
  const std::vector<uint8_t>& e = image.Eeprom;
  // A short EEPROM image is skipped whole: the settings and the ringing table keep their values,
  // while the FLASH part below is still decoded.
  if (e.size() >= size_t(kBixEepromSize)) {
    for (const auto& f : kBixEepromFields) r.*f.field = e[f.at];
    if (typ == kGensaBixDiruType) {
      std::copy_n(e.begin() + kHesloAt, r.HesloEINK.size(), r.HesloEINK.begin());
      r.Oznamovat = e[kOznamovatAt];
    }
    std::copy_n(e.begin() + kBixRingAt, r.VyzvaneniBytu.size(), r.VyzvaneniBytu.begin());
  }
  const std::vector<uint8_t>& fl = image.Flash;
  // The smaller size bounds the copy, so a short image leaves the remaining buttons as they were.
  // The access list is replaced in either case.
  std::copy_n(fl.begin(), std::min(fl.size(), r.Tlacitka.size()), r.Tlacitka.begin());
  r.Pristupy = DecodeCodeRecords(fl, kBixButtonsSize);
}

TDevMemory EncodeGensaBix(int32_t typ, const TGensaBix& r) {
  TDevMemory m;
  // Starting from zeros fixes the bytes that no field covers: 24-47 for Diru, 18-47 for type 6.
  m.Eeprom.assign(size_t(kBixEepromSize), 0);
  // The cast keeps the low 8 bits, so a value of 300 would be stored as 44; the form's range
  // checks keep the timings within a byte.
  for (const auto& f : kBixEepromFields) m.Eeprom[f.at] = uint8_t(r.*f.field);
  if (typ == kGensaBixDiruType) {
    std::copy(r.HesloEINK.begin(), r.HesloEINK.end(), m.Eeprom.begin() + kHesloAt);
    m.Eeprom[kOznamovatAt] = uint8_t(r.Oznamovat);
  }
  std::copy(r.VyzvaneniBytu.begin(), r.VyzvaneniBytu.end(), m.Eeprom.begin() + kBixRingAt);
  // The buttons must go first: the code records are appended behind them, which puts the first at
  // offset 256, where DecodeGensaBix starts looking.
  m.Flash.assign(r.Tlacitka.begin(), r.Tlacitka.end());
  AppendCodeRecords(m.Flash, r.Pristupy);
  return m;
}

GensaBixFields GensaBixToFields(const TGensaBix& r) {
  GensaBixFields f;
  f.Vyzvaneni = std::to_string(r.DobaVyzvaneni);
  f.Hovor = std::to_string(r.DelkaHovoru);
  f.Varovani = std::to_string(r.DobaVarovani);
  f.PriblizeniOn = std::to_string(r.PriblizeniOn);
  f.PriblizeniOff = std::to_string(r.PriblizeniOff);
  f.DobaPodsvetleni = std::to_string(r.DobaPodsvetleni);
  f.JasPodsvetleni = std::to_string(r.JasPodsvetleni);
  f.PocetTlacitek = std::to_string(r.PocetI2CTlacitek);
  // The board address is shown in hexadecimal, so the default 0x20 appears as "20".
  f.AdresaTlacitek = IntToHex(r.AdresaI2CTlacitek, 2);
  // These four times are stored in tenths: a stored 30 stands for 3 in the form.
  // ValidateGensaBixFields scales them back by the same 10.
  f.CasDoVolby = ScaledText(r.CasDoVolby, 10);
  f.Zamek = ScaledText(r.Zamek, 10);
  f.ZruseniVolani = ScaledText(r.ZruseniVolani, 10);
  f.CasHesla = ScaledText(r.CasHesla, 10);
  f.ZvukZamku = r.ZvukZamku;
  f.HlasitostReproduktoru = r.HlasitostReproduktoru;
  f.HlasitostInfo = r.HlasitostInfo;
  f.ZrusitHovor = (r.Volby & kBixZrusitHovor) != 0;
  f.ZvoneniTlacitkem = (r.Volby & kBixZvoneniTlacitkem) != 0;
  f.PrepocitatKlavesnici = (r.Volby & kBixPrepocitatKlavesnici) != 0;
  f.HesloEINK = HesloEINKText(r.HesloEINK);
  f.Oznamovat = std::to_string(r.Oznamovat);
  return f;
}

int32_t GensaBixMaxVolume(int32_t typ) {
  return typ == kGensaBixDiruType ? 31 : 8;
}

std::string HesloEINKText(const std::array<uint8_t, 5>& heslo) {
  std::string text;
  // Erased bytes give "-----", which HesloEINKBytes turns back into five 0xFF. Any other non-digit
  // byte also shows as "-" and so comes back as 0xFF, not as its old value.
  for (uint8_t b : heslo) text += b >= '0' && b <= '9' ? char(b) : '-';
  return text;
}

std::array<uint8_t, 5> HesloEINKBytes(const std::string& text) {
  std::array<uint8_t, 5> heslo;
  for (size_t i = 0; i < heslo.size(); ++i) {
    const char c = i < text.size() ? text[i] : '\0';
    heslo[i] = c >= '0' && c <= '9' ? uint8_t(c) : 0xFF;
  }
  return heslo;
}

bool ValidateGensaBixFields(const GensaBixFields& f, TGensaBix& out) {
  // Type 6 skips the Diru checks, so Oznamovat and the nameplate password keep the values they had
  // in `out`.
  return ValidateGensaBixFields(kGensaBixType, f, out);
}

bool ValidateGensaBixFields(int32_t typ, const GensaBixFields& f, TGensaBix& out) {
  const bool diru = typ == kGensaBixDiruType;
  // Work on a copy: a failed check can return at any point without leaving `out` half changed, and
  // the tables and access list carry over.
  TGensaBix r = out;
  if (!ReadFormInteger(f.Vyzvaneni, 1, 255, "Chybně zadaná doba vyzvánění (1-255)",
                       r.DobaVyzvaneni) ||
      !ReadFormInteger(f.Hovor, 1, 255, "Chybně zadaná maximální délka hovoru (1-255)",
                       r.DelkaHovoru) ||
      !ReadFormInteger(f.Varovani, 1, 255, "Chybně zadaná doba varování (1-255)", r.DobaVarovani) ||
      !ReadFormScaled(f.ZruseniVolani, 10, 1, 250, "Chybně zadaný čas zrušení volání (0.1-25)",
                      r.ZruseniVolani))
    return false;
  // The cancel time is in tenths and the ringing time in whole units, hence the factor 10. With a
  // ringing time of 3 the limit is 30: 29 (2.9) passes, 30 is refused.
  if (r.ZruseniVolani >= r.DobaVyzvaneni * 10) {
    ErrorOk(kBixCancelBelowRingText);
    return false;
  }
  if (!ReadFormScaled(f.CasDoVolby, 10, 1, 250, "Chybně zadaný čas do volby (0.1-25)",
                      r.CasDoVolby) ||
      !ReadFormScaled(f.Zamek, 10, 1, 250, "Chybně zadaná doba otevření zámku (1-25)", r.Zamek) ||
      !ReadFormScaled(f.CasHesla, 10, 0, 255, "Chybně zadaný čas hesla (0-25.5)", r.CasHesla))
    return false;
  if (diru && !ReadFormInteger(f.Oznamovat, 0, 255, "Chybně zadáno oznamovat (0-255)", r.Oznamovat))
    return false;
  if (!ReadFormInteger(f.PriblizeniOn, 1, 255, "Chybně zadaný čas zapnutí přiblížení (1-255)",
                       r.PriblizeniOn) ||
      !ReadFormInteger(f.PriblizeniOff, 0, 255, "Chybně zadaný čas vypnutí přiblížení (0-255)",
                       r.PriblizeniOff))
    return false;
  // Needs both proximity times already parsed into `r`, so it has to follow the two reads above.
  if (!CheckProximityOrder(r.PriblizeniOn, r.PriblizeniOff)) return false;
  if (!ReadFormInteger(f.DobaPodsvetleni, 1, 255, "Chybně zadaná doba podsvětlení (1-255)",
                       r.DobaPodsvetleni) ||
      !ReadFormInteger(f.JasPodsvetleni, 1, 128, "Chybně zadaný jas podsvětlení (1-128)",
                       r.JasPodsvetleni))
    return false;
  if (!ReadI2CBoards(f.AdresaTlacitek, f.PocetTlacitek, r.AdresaI2CTlacitek, r.PocetI2CTlacitek))
    return false;
  if (diru) {
    r.HesloEINK = HesloEINKBytes(f.HesloEINK);
    // HesloEINKBytes yields only digits or 0xFF, so a single 0xFF is enough to show that the
    // password is not five digits: "12a45" has one in third place.
    const bool invalid =
        std::find(r.HesloEINK.begin(), r.HesloEINK.end(), 0xFF) != r.HesloEINK.end();
    if (invalid && !AskYesNo(MsgKind::Confirmation, kBixInvalidHesloQuestion)) return false;
  }
  r.ZvukZamku = f.ZvukZamku;
  r.HlasitostReproduktoru = f.HlasitostReproduktoru;
  r.HlasitostInfo = f.HlasitostInfo;
  // Volby is rebuilt from the boxes instead of being merged with the old value, so a cleared box
  // also clears its bit.
  r.Volby = (f.ZrusitHovor ? kBixZrusitHovor : 0) | (f.ZvoneniTlacitkem ? kBixZvoneniTlacitkem : 0);
  if (diru && f.PrepocitatKlavesnici) r.Volby |= kBixPrepocitatKlavesnici;
  out = r;
  return true;
}

std::vector<TPristupRD> BixAccessList(const std::vector<TPristupRD>& list) {
  std::vector<TPristupRD> out;
  out.reserve(list.size());
  // Order and duplicates are kept: one entry comes out for each one given.
  for (const TPristupRD& p : list) out.push_back(TPristupRD{p.Kod, p.Typ, p.Info, 0, 0});
  return out;
}

BixReadStep ReadGensaBixMemory(int32_t id, TDevMemory& image) {
  // The shared reader names its steps by memory area. Its FLASH step covers the button table here,
  // so a failure there is reported as Buttons.
  switch (ReadPanelMemory(id, kBixEepromSize, kBixButtonsSize, image)) {
    case PanelReadStep::Eeprom:
      return BixReadStep::Eeprom;
    case PanelReadStep::Flash:
      return BixReadStep::Buttons;
    case PanelReadStep::Codes:
      return BixReadStep::Codes;
    case PanelReadStep::Done:
      break;
  }
  return BixReadStep::Done;
}

const char* BixReadFailedText(BixReadStep step) {
  switch (step) {
    case BixReadStep::Eeprom:
      return kBixReadEepromText;
    case BixReadStep::Buttons:
      return kBixReadButtonsText;
    case BixReadStep::Codes:
      return kBixReadCodesText;
    case BixReadStep::Done:
      break;
  }
  // Reached for Done, where there is no failure to describe.
  return "";
}

std::string WriteGensaBixMemory(int32_t id, const TDevMemory& image) {
  return WritePanelMemory(id, id, image);
}

DeviceFamily MakeGensaBixFamily(int32_t typ) {
  DeviceFamily f;
  f.name = "TGensaBix";
  f.typeCodes = {typ};
  // The lambdas capture nothing; the type comes from the caller on each call, and this parameter
  // hides the outer `typ`.
  f.newRecord = [](int32_t typ) { return MakeRecord(GensaBixDefaults(typ)); };
  f.emptyRecord = [](int32_t) { return MakeRecord<TGensaBix>(); };
  // The image stays in `data` for the decode slot below, so the record is not touched while the
  // bus is being read.
  f.read = [](int32_t, int32_t id, int32_t, DeviceReadData& data) {
    return ReadGensaBixMemory(id, data.Image) == BixReadStep::Done;
  };
  f.decode = [](TZarizeni& e, int32_t typ, const DeviceReadData& data, std::string&) {
    if (TGensaBix* r = e.Record<TGensaBix>()) DecodeGensaBix(typ, data.Image, *r);
  };
  f.write = [](int32_t index) {
    // A stale index or an entry holding another kind of record ends here, before anything is sent
    // to the panel.
    if (index < 0 || index >= int32_t(Devices().size())) return false;
    const TZarizeni& e = Devices()[size_t(index)];
    const TGensaBix* r = e.Record<TGensaBix>();
    if (!r) return false;
    const std::string failed = WriteGensaBixMemory(e.ID, EncodeGensaBix(e.Typ, *r));
    // An empty text means success, so WriterFailed is called only when there is a message to pass
    // on.
    return failed.empty() || WriterFailed(failed, false);
  };
  f.saveProject = [](const TZarizeni& e, IniFile& ini, const std::string& s) {
    SaveGensaBixProject(e, ini, s);
  };
  f.loadProject = [](TZarizeni& e, IniFile& ini, const std::string& s) {
    LoadGensaBixProject(e, ini, s);
  };
  f.exportedCodes = &PanelPasswordCodes<TGensaBix>;
  return f;
}

}  // namespace vemo
