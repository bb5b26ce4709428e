/*
 * Converts the parameters of one switch between four shapes: the TRU5 record, the bytes of its
 * EEPROM image, the texts of its form, and the keys of settings and project files. The record is
 * the centre: an image is decoded into it, RU5ToFields turns it into texts, and ValidateRU5Fields
 * turns texts back into a record once its checks have passed. Settings files hold the form's texts
 * as they stand, project files the record's numbers. The functions keep no state of their own, so
 * each pair of opposite functions has to agree on offsets, key names and scaling.
 */
#include "devices/other/RU5.h"

#include "buslink/IniHex.h"
#include "devices/common/DeviceFormCommands.h"
#include "devices/common/TuneColumns.h"
#include "devices/other/RecordBytes.h"
#include "mainwindow/BusMessages.h"
#include "mainwindow/Devices.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

// The spelling is part of the file format: settings files and the shared project section are found
// by it, so changing it would cut off existing files.
constexpr const char* kRu5Section = "Spianc5QM";
// In seconds. The limit is 60000 in the record's tenths, which still fits the two bytes the image
// has for it.
constexpr double kRu5MaxCasRele = 6000.0;
// The blocks follow one another without a gap: tunes of 32 bytes at 24 and 56, ID lists of 8 bytes
// at 88 and 96, then the extra IDs at 104, their relay masks at 108 and their virtual numbers, two
// bytes each, at 112 to 119. Lengthening one block moves those after it.
constexpr int32_t kMelodieStdAt = 24, kMelodieIDAt = 56, kPovoleneIDAt = 88, kPovoleneIDCallAt = 96,
                  kDIDAt = 104, kDReleAt = 108, kDVirtAt = 112;

// Places count from 0 in the code and from 1 in the files: "DID" with place 0 gives "DID1".
std::string Numbered(const char* key, size_t place) {
  return key + std::to_string(place + 1);
}

// A relay mask as the form shows and reads it: two hexadecimal digits.
bool ReadMask(const std::string& text, const char* what, int32_t& value) {
  // The "$" prefix makes the conversion read the text as hexadecimal, so "1F" gives 31. On a
  // refusal the user gets the message and `value` keeps what it had.
  int32_t v = 0;
  if (!TryStrToInt("$" + text, v) || v < 0 || v > 255) {
    ErrorOk(std::string("Chybně zadaná konfigurace relé - ") + what + " (00-FF)");
    return false;
  }
  value = v;
  return true;
}

// Reads one decimal grid cell from 0 to `max`. `message` is shown whole, so it must name the same
// limit as `max`.
bool ReadCell(const std::string& text, int32_t max, const char* message, int32_t& value) {
  int32_t v = 0;
  if (!TryStrToInt(text, v) || v < 0 || v > max) {
    ErrorOk(message);
    return false;
  }
  value = v;
  return true;
}

// Ties a key's stem to the record member it stores, so the form texts, the settings keys and the
// project keys of the extra IDs run over one table.
struct DIDKey {
  const char* key;
  int32_t TRU5DoplnkoveID::*field;
};
// The order is also the column order of RU5Fields::DID and of the grid. ValidateRU5Fields
// addresses those columns by the fixed numbers 0, 1 and 2, so a reordering has to be made there
// too.
constexpr DIDKey kDIDKeys[] = {{"DID", &TRU5DoplnkoveID::ID},
                               {"DVirt", &TRU5DoplnkoveID::Virtualni},
                               {"DRele", &TRU5DoplnkoveID::Rele}};

}  // namespace

// Writes four bytes a round. The tune's length of 32 is a multiple of four, so `i + 3` ends at 31
// and stays inside the array.
RU5Tune RU5DefaultTune() {
  RU5Tune t{};
  for (size_t i = 0; i < t.size(); i += 4) {
    t[i] = 30;
    t[i + 1] = 2;
    t[i + 2] = 35;
    t[i + 3] = 2;
  }
  return t;
}

TRU5 RU5Defaults() {
  TRU5 r;
  // Tenths of a second, so half a second.
  r.CasRele = 5;
  r.DobaVyzvaneni = 30;
  // Only the six digits are drawn; the two bytes behind them stay zero from the record's
  // initialisation.
  RandomGateCode(std::span<uint8_t>(r.Heslo.data(), kGateCodeDigits));
  r.ReleTelefonu = 3;
  r.ReleOpen = 1;
  r.ReleOpenCall = 1;
  r.ReleHeslo = 3;
  r.MelodieStd = RU5DefaultTune();
  r.MelodieID = RU5DefaultTune();
  return r;
}

// Each value is cut to its low byte, so the record must already be in the ranges ValidateRU5Fields
// enforces. Bytes not assigned here keep what the caller's buffer holds, which means the buffer
// must be filled beforehand.
void EncodeRU5Into(const TRU5& r, uint8_t* b) {
  b[1] = Lo(r.CasRele);
  b[2] = Lo(r.Group);
  b[3] = Lo(r.PevneDvere);
  b[4] = Lo(r.DobaVyzvaneni);
  b[5] = Lo(r.IDMelodie);
  b[6] = Lo(r.Presmerovani);
  b[7] = Lo(r.PocetPresmerovani);
  for (size_t i = 0; i < kRU5HesloBytes; ++i) b[8 + i] = r.Heslo[i];
  b[16] = Lo(r.SoucasneVolani);
  b[17] = Lo(r.ReleTelefonu);
  b[18] = Lo(r.ReleOpen);
  b[19] = Lo(r.ReleOpenCall);
  b[20] = Lo(r.ReleHeslo);
  // The high byte of the relay time lies apart from the low one in b[1]. For 70.0 s the record
  // holds 700: b[1] gets 188 and b[21] gets 2, and DecodeRU5 returns 2 * 256 + 188 = 700.
  b[21] = Lo(r.CasRele / 256);
  b[22] = Lo(r.Konfigurace);
  for (size_t i = 0; i < kRU5TuneBytes; ++i) {
    b[kMelodieStdAt + i] = r.MelodieStd[i];
    b[kMelodieIDAt + i] = r.MelodieID[i];
  }
  for (size_t i = 0; i < kAllowedIdPlaces; ++i) {
    b[kPovoleneIDAt + i] = r.PovoleneID[i];
    b[kPovoleneIDCallAt + i] = r.PovoleneIDCall[i];
  }
  for (size_t i = 0; i < kRU5ExtraIds; ++i) {
    const TRU5DoplnkoveID& d = r.DoplnkovaID[i];
    b[kDIDAt + i] = Lo(d.ID);
    b[kDReleAt + i] = Lo(d.Rele);
    // High byte first: virtual number 1000 in the first row is stored as 3 at 112 and 232 at 113.
    b[kDVirtAt + 2 * i] = Lo(d.Virtualni >> 8);
    b[kDVirtAt + 2 * i + 1] = Lo(d.Virtualni);
  }
}

// The mirror of EncodeRU5Into; a change to one needs the same change in the other. Nothing is
// range-checked, so a relay time read from a device can reach 65535, above the 60000 the form
// accepts, and is then refused only by ValidateRU5Fields.
TRU5 DecodeRU5(const uint8_t* b) {
  TRU5 r;
  r.CasRele = b[21] * 256 + b[1];
  r.Group = b[2];
  r.PevneDvere = b[3];
  r.DobaVyzvaneni = b[4];
  r.IDMelodie = b[5];
  r.Presmerovani = b[6];
  r.PocetPresmerovani = b[7];
  for (size_t i = 0; i < kRU5HesloBytes; ++i) r.Heslo[i] = b[8 + i];
  r.SoucasneVolani = b[16];
  r.ReleTelefonu = b[17];
  r.ReleOpen = b[18];
  r.ReleOpenCall = b[19];
  r.ReleHeslo = b[20];
  r.Konfigurace = b[22];
  for (size_t i = 0; i < kRU5TuneBytes; ++i) {
    r.MelodieStd[i] = b[kMelodieStdAt + i];
    r.MelodieID[i] = b[kMelodieIDAt + i];
  }
  for (size_t i = 0; i < kAllowedIdPlaces; ++i) {
    r.PovoleneID[i] = b[kPovoleneIDAt + i];
    r.PovoleneIDCall[i] = b[kPovoleneIDCallAt + i];
  }
  for (size_t i = 0; i < kRU5ExtraIds; ++i) {
    TRU5DoplnkoveID& d = r.DoplnkovaID[i];
    d.ID = b[kDIDAt + i];
    d.Rele = b[kDReleAt + i];
    d.Virtualni = b[kDVirtAt + 2 * i] * 256 + b[kDVirtAt + 2 * i + 1];
  }
  return r;
}

// The record does not hold the device's own ID, so the caller passes it. Relay masks become two
// hexadecimal digits, 3 giving "03", which is the form ReadMask takes back.
RU5Fields RU5ToFields(const TRU5& r, int32_t id) {
  RU5Fields f;
  f.ID = std::to_string(id);
  f.CasRele = ScaledText(r.CasRele, 10);
  f.Group = std::to_string(r.Group);
  f.PevneDvere = std::to_string(r.PevneDvere);
  f.DobaVyzvaneni = std::to_string(r.DobaVyzvaneni);
  f.IDMelodie = std::to_string(r.IDMelodie);
  f.Presmerovani = std::to_string(r.Presmerovani);
  f.PocetPresmerovani = std::to_string(r.PocetPresmerovani);
  f.SoucasneVolani = std::to_string(r.SoucasneVolani);
  f.Heslo = GateCodeText(std::span<const uint8_t>(r.Heslo.data(), kGateCodeDigits));
  f.ReleTelefonu = IntToHex(r.ReleTelefonu, 2);
  f.ReleOpen = IntToHex(r.ReleOpen, 2);
  f.ReleOpenCall = IntToHex(r.ReleOpenCall, 2);
  f.ReleHeslo = IntToHex(r.ReleHeslo, 2);
  f.PovolenaID = AllowedIdsText(r.PovoleneID);
  f.PovolenaIDCall = AllowedIdsText(r.PovoleneIDCall);
  for (size_t i = 0; i < kRU5ExtraIds; ++i)
    for (size_t c = 0; c < 3; ++c)
      f.DID[i][c] = std::to_string(r.DoplnkovaID[i].*kDIDKeys[c].field);
  // Bit 0 alone decides the box.
  f.PovolitVolaniVsem = (r.Konfigurace & 1) != 0;
  f.MelodieStd = r.MelodieStd;
  f.MelodieID = r.MelodieID;
  return f;
}

// Stops at the first refused field, so the user gets one message at a time. Everything is parsed
// into a local record, and `out` and `newId` are left untouched on any refusal.
bool ValidateRU5Fields(const RU5Fields& f, int32_t index, TRU5& out, int32_t& newId,
                       RU5Field* failed, int* failedRow) {
  using F = RU5Field;
  // Lets each check refuse in one statement; both result pointers may be null.
  auto stop = [&](F field) {
    if (failed) *failed = field;
    return false;
  };
  if (failed) *failed = F::None;
  TRU5 r;
  int32_t id = 0;
  if (!ReadFormId(f.ID, index, id)) return stop(F::ID);
  // The typed value is checked, not the rounded one.
  double rele = 0;
  if (!TryStrToFloat(f.CasRele, rele) || rele < 0 || rele > kRu5MaxCasRele) {
    ErrorOk("Chybně zadaný čas relé (0-6000.0)");
    return stop(F::CasRele);
  }
  // One decimal place is kept, so 1.5 seconds is stored as 15.
  TryStrToScaled32(f.CasRele, 1, r.CasRele);
  // Each row refers to a text in `f` and to its target in the local record, so the loop below
  // parses straight into place. The row order decides which message comes first. Ringing time is
  // the one number here that may not be 0.
  const struct {
    const std::string& text;
    int32_t min;
    const char* message;
    int32_t& value;
    F field;
  } numbers[] = {
      {f.Group, 0, "Chybně zadaná skupina (0-255)", r.Group, F::Group},
      {f.PevneDvere, 0, "Chybně zadané pevné dveře (0-255)", r.PevneDvere, F::PevneDvere},
      {f.DobaVyzvaneni, 1, "Chybně zadaná doba vyzvánění (1-255)", r.DobaVyzvaneni,
       F::DobaVyzvaneni},
      {f.IDMelodie, 0, "Chybně zadané číslo ID Melodie (0-255)", r.IDMelodie, F::IDMelodie},
      {f.Presmerovani, 0, "Chybně zadané přesměrování (0-255)", r.Presmerovani, F::Presmerovani},
      {f.PocetPresmerovani, 0, "Chybně zadaný počet přesměrování (0-255)", r.PocetPresmerovani,
       F::PocetPresmerovani},
      {f.SoucasneVolani, 0, "Chybně zadané současné volání (0-255)", r.SoucasneVolani,
       F::SoucasneVolani},
  };
  for (const auto& n : numbers)
    if (!ReadFormInteger(n.text, n.min, 255, n.message, n.value)) return stop(n.field);
  if (!ReadMask(f.ReleTelefonu, "telefon", r.ReleTelefonu)) return stop(F::ReleTelefonu);
  if (!ReadMask(f.ReleOpen, "otevření", r.ReleOpen)) return stop(F::ReleOpen);
  if (!ReadMask(f.ReleOpenCall, "otevření, volání", r.ReleOpenCall)) return stop(F::ReleOpenCall);
  if (!ReadMask(f.ReleHeslo, "heslo", r.ReleHeslo)) return stop(F::ReleHeslo);
  if (!ParseAllowedIds(f.PovolenaID, r.PovoleneID)) {
    ErrorOk("Chybně zadaný seznam povolených ID pro volání");
    return stop(F::PovolenaID);
  }
  if (!ParseAllowedIds(f.PovolenaIDCall, r.PovoleneIDCall)) {
    ErrorOk("Chybně zadaný seznam povolených ID pro volání a vyzvánění");
    return stop(F::PovolenaIDCall);
  }
  // `failedRow` is set before the row's checks, so on a refusal it names the row at fault. It
  // stays at the last row after the loop and means something only when `failed` is DID.
  for (size_t row = 0; row < kRU5ExtraIds; ++row) {
    if (failedRow) *failedRow = int(row);
    TRU5DoplnkoveID& d = r.DoplnkovaID[row];
    if (!ReadCell(f.DID[row][0], 255, "Doplňková ID: ID musí být 0 až 255", d.ID))
      return stop(F::DID);
    // An unused row (ID 0) names no device.
    if (d.ID != 0 &&
        CheckIDConflict("[Doplňkové ID " + std::to_string(row + 1) + "] ", index, d.ID))
      return stop(F::DID);
    // The virtual number has two bytes in the image, hence the larger limit.
    if (!ReadCell(f.DID[row][1], 65535, "Doplňková ID: Virtuální musí být 0 až 65535", d.Virtualni))
      return stop(F::DID);
    if (!ReadCell(f.DID[row][2], 255, "Doplňková ID: Relé musí být 0 až 255", d.Rele))
      return stop(F::DID);
  }
  // Six characters as the user sees them, whatever their UTF-8 length.
  const std::string heslo = Utf8ToCp1250(f.Heslo);
  if (heslo.size() != kGateCodeDigits) {
    ErrorOk("Heslo musí mít 6 znaků");
    return stop(F::Heslo);
  }
  // A code that does not parse is not refused outright: the user is asked, and only a refusal
  // stops the check. The question stands behind all other checks, so it comes up only when nothing
  // else is wrong.
  if (!ParseGateCode(heslo, std::span<uint8_t>(r.Heslo.data(), kGateCodeDigits)) &&
      !AskYesNo(MsgKind::Confirmation, "Chcete povolit neplatné heslo?"))
    return stop(F::Heslo);
  r.Konfigurace = f.PovolitVolaniVsem ? 1 : 0;
  r.MelodieStd = f.MelodieStd;
  r.MelodieID = f.MelodieID;
  // The only place where the caller's record is written.
  out = r;
  newId = id;
  return true;
}

// BeginKontrola handles the entry's own ID and returns the entry if the search is to go on. An
// entry without a TRU5 record leaves the text as it was. The first matching row wins: an ID held
// by the second row gives "Doplňkové ID 2".
void RU5FindItemUsingID(std::string& text, int32_t id, int32_t index) {
  const TZarizeni* e = BeginKontrola(text, id, index);
  const TRU5* r = e ? e->Record<TRU5>() : nullptr;
  if (!r) return;
  for (size_t n = 0; n < kRU5ExtraIds; ++n)
    if (r->DoplnkovaID[n].ID != 0 && r->DoplnkovaID[n].ID == id) {
      text = "Doplňkové ID " + std::to_string(n + 1);
      return;
    }
}

// Writes the texts without checking them, so a file can hold values that ValidateRU5Fields would
// refuse. The device's ID is not written. The keys must match LoadRU5Settings letter for letter.
void SaveRU5Settings(IniFile& ini, const RU5Fields& f) {
  auto w = [&](const char* key, const std::string& v) { ini.WriteString(kRu5Section, key, v); };
  w("CasRele", f.CasRele);
  w("Heslo", f.Heslo);
  w("Group", f.Group);
  w("PevneDvere", f.PevneDvere);
  w("ReleTelefonu", f.ReleTelefonu);
  w("ReleOpen", f.ReleOpen);
  w("ReleOpenCall", f.ReleOpenCall);
  w("ReleHeslo", f.ReleHeslo);
  w("PololenaID", f.PovolenaID);
  w("PololenaIDCall", f.PovolenaIDCall);
  w("DobaVyzvaneni", f.DobaVyzvaneni);
  w("SoucasneVolani", f.SoucasneVolani);
  w("Presmerovani", f.Presmerovani);
  w("PocetPresmerovani", f.PocetPresmerovani);
  w("IDMelodie", f.IDMelodie);
  // Runs column by column: DID1 to DID4, then DVirt1 to DVirt4, then DRele1 to DRele4.
  for (size_t c = 0; c < 3; ++c)
    for (size_t i = 0; i < kRU5ExtraIds; ++i)
      ini.WriteString(kRu5Section, Numbered(kDIDKeys[c].key, i), f.DID[i][c]);
  ini.WriteBool(kRu5Section, "PovolitVolaniVsem", f.PovolitVolaniVsem);
  WriteTuneSetting(ini, "Std", f.MelodieStd.data());
  WriteTuneSetting(ini, "ID", f.MelodieID.data());
}

void LoadRU5Settings(const IniFile& ini, RU5Fields& f) {
  // The current text serves as the default, which is how a missing key leaves its field alone.
  auto rd = [&](const char* key, std::string& v) { v = ini.ReadString(kRu5Section, key, v); };
  rd("CasRele", f.CasRele);
  rd("Heslo", f.Heslo);
  rd("Group", f.Group);
  rd("PevneDvere", f.PevneDvere);
  rd("ReleTelefonu", f.ReleTelefonu);
  rd("ReleOpen", f.ReleOpen);
  rd("ReleOpenCall", f.ReleOpenCall);
  rd("ReleHeslo", f.ReleHeslo);
  rd("PololenaID", f.PovolenaID);
  rd("PololenaIDCall", f.PovolenaIDCall);
  rd("DobaVyzvaneni", f.DobaVyzvaneni);
  rd("SoucasneVolani", f.SoucasneVolani);
  rd("Presmerovani", f.Presmerovani);
  rd("PocetPresmerovani", f.PocetPresmerovani);
  rd("IDMelodie", f.IDMelodie);
  for (size_t c = 0; c < 3; ++c)
    for (size_t i = 0; i < kRU5ExtraIds; ++i)
      f.DID[i][c] = ini.ReadString(kRu5Section, Numbered(kDIDKeys[c].key, i), f.DID[i][c]);
  f.PovolitVolaniVsem = ini.ReadBool(kRu5Section, "PovolitVolaniVsem", f.PovolitVolaniVsem);
  ReadTuneSetting(ini, "Std", f.MelodieStd.data());
  ReadTuneSetting(ini, "ID", f.MelodieID.data());
}

// Writes the record's numbers, unlike the settings file: the relay time goes out in tenths and a
// mask as a plain integer, 255 rather than "FF". When several switches are saved in turn, the
// shared section ends up with the extra IDs of the last one.
void SaveRU5Project(const TZarizeni& entry, IniFile& ini, const std::string& s) {
  const TRU5* r = entry.Record<TRU5>();
  if (!r) return;
  auto w = [&](const char* key, int32_t v) { ini.WriteInteger(s, key, v); };
  w("CasRele", r->CasRele);
  ini.WriteString(s, "Heslo",
                  GateCodeText(std::span<const uint8_t>(r->Heslo.data(), kGateCodeDigits)));
  w("Group", r->Group);
  w("PevneDvere", r->PevneDvere);
  w("ReleTelefonu", r->ReleTelefonu);
  w("ReleOpen", r->ReleOpen);
  w("ReleOpenCall", r->ReleOpenCall);
  w("ReleHeslo", r->ReleHeslo);
  for (size_t i = 0; i < kAllowedIdPlaces; ++i)
    ini.WriteInteger(s, Numbered("PovoleneID", i), r->PovoleneID[i]);
  for (size_t i = 0; i < kAllowedIdPlaces; ++i)
    ini.WriteInteger(s, Numbered("PovoleneIDCall", i), r->PovoleneIDCall[i]);
  w("DobaVyzvaneni", r->DobaVyzvaneni);
  w("SoucasneVolani", r->SoucasneVolani);
  w("Presmerovani", r->Presmerovani);
  w("PocetPresmerovani", r->PocetPresmerovani);
  WriteIniHexBytes(ini, s, "MelodieStd", r->MelodieStd.data(), int32_t(kRU5TuneBytes));
  WriteIniHexBytes(ini, s, "MelodieID", r->MelodieID.data(), int32_t(kRU5TuneBytes));
  w("IDMelodie", r->IDMelodie);
  w("Konfigurace", r->Konfigurace);
  // Each switch keeps its own; the shared section stays for older programs.
  for (const std::string& section : {s, std::string(kRu5Section)})
    for (const DIDKey& k : kDIDKeys)
      for (size_t i = 0; i < kRU5ExtraIds; ++i)
        ini.WriteInteger(section, Numbered(k.key, i), r->DoplnkovaID[i].*k.field);
}

// The defaults for missing keys are separate from RU5Defaults: a missing "ReleTelefonu" gives 1,
// while a new switch starts with 3.
void LoadRU5Project(TZarizeni& entry, const IniFile& ini, const std::string& s) {
  TRU5* r = entry.Record<TRU5>();
  if (!r) return;
  auto rd = [&](const char* key, int32_t def) { return ini.ReadInteger(s, key, def); };
  r->CasRele = rd("CasRele", 5);
  GateCodeFromProject(ini.ReadString(s, "Heslo", ""),
                      std::span<uint8_t>(r->Heslo.data(), kGateCodeDigits));
  // GateCodeFromProject is given only the six digits. The last two bytes are cleared here because
  // EncodeRU5Into copies all eight and record comparison includes them.
  r->Heslo[6] = r->Heslo[7] = 0;
  r->Group = rd("Group", 0);
  r->PevneDvere = rd("PevneDvere", 0);
  r->ReleTelefonu = rd("ReleTelefonu", 1);
  r->ReleOpen = rd("ReleOpen", 1);
  r->ReleOpenCall = rd("ReleOpenCall", 1);
  r->ReleHeslo = rd("ReleHeslo", 3);
  for (size_t i = 0; i < kAllowedIdPlaces; ++i)
    r->PovoleneID[i] = Lo(ini.ReadInteger(s, Numbered("PovoleneID", i), 0));
  for (size_t i = 0; i < kAllowedIdPlaces; ++i)
    r->PovoleneIDCall[i] = Lo(ini.ReadInteger(s, Numbered("PovoleneIDCall", i), 0));
  r->DobaVyzvaneni = rd("DobaVyzvaneni", 30);
  r->SoucasneVolani = rd("SoucasneVolani", 0);
  r->Presmerovani = rd("Presmerovani", 0);
  r->PocetPresmerovani = rd("PocetPresmerovani", 0);
  ReadIniHexBytes(ini, s, "MelodieStd", r->MelodieStd.data(), int32_t(kRU5TuneBytes), "");
  ReadIniHexBytes(ini, s, "MelodieID", r->MelodieID.data(), int32_t(kRU5TuneBytes), "");
  r->IDMelodie = rd("IDMelodie", 0);
  r->Konfigurace = rd("Konfigurace", 0);
  for (const DIDKey& k : kDIDKeys)
    for (size_t i = 0; i < kRU5ExtraIds; ++i) {
      const std::string key = Numbered(k.key, i);
      // Decided key by key, so an entry with its own "DID1" but no "DRele1" takes the relay mask
      // from the shared section. A key found in neither gives 0, which for an ID means an unused
      // row.
      const bool own = ini.ValueExists(s, key);
      r->DoplnkovaID[i].*k.field = ini.ReadInteger(own ? s : std::string(kRu5Section), key, 0);
    }
}

}  // namespace vemo
