/*
 * Carries a phone's settings between the TTelefon record, the project file, the EEPROM image and
 * the texts of a form. The record is the centre: it starts from defaults or a project section, is
 * encoded to and decoded from the image, and is turned into TelefonFields for editing. Edited
 * fields come back through ValidateTelefonFields, which checks them and then replaces the record
 * in one step. Settings files hold the form's fields and bypass the record, so texts loaded from
 * them still have to pass that check before they reach a phone.
 */
#include "devices/phones/Telefon.h"

#include <cctype>
#include <vector>

#include "buslink/IniHex.h"
#include "devices/common/DeviceFormCommands.h"
#include "devices/common/TuneColumns.h"
#include "devices/phones/ImageBytes.h"
#include "devices/phones/LorvinPhones.h"
#include "mainwindow/BusMessages.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ProjectTexts.h"
#include "platform/IniFile.h"
#include "platform/Random.h"
#include "platform/Rtl.h"
#include "platform/Utf8.h"

namespace vemo {

namespace {

// Where old project files kept the virtual numbers of every phone.
constexpr const char* kSharedPhoneSection = "Telefon";

// Fills the whole tune by cycling through the pattern: with N = 8, byte 8 takes pattern[0] again
// and the 32 bytes hold four rounds. The patterns used here have 4, 8 or 16 bytes, so the last
// round is complete too.
template <size_t N>
void RepeatNotes(TuneBytes& tune, const std::array<uint8_t, N>& pattern) {
  for (size_t i = 0; i < tune.size(); ++i) tune[i] = pattern[i % N];
}

// A hexadecimal pair; -1 when it is not one.
int HexPair(const std::string& s, size_t at) {
  // Keeps the loop inside the string: a text that ends before or within the pair gives -1, so a
  // lone last digit does not count as a value.
  if (at + 2 > s.size()) return -1;
  int v = 0;
  for (size_t i = at; i < at + 2; ++i) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      return -1;
    // The first digit is the high one: "1F" gives 1, then 1 * 16 + 15 = 31.
    v = v * 16 + d;
  }
  return v;
}

// 0 and 255 are shown as letters, so a button entry has one text for each byte value.
// ValidateTelefonFields turns the letters back.
std::string TLText(uint8_t v) {
  if (v == 0) return "V";
  if (v == 255) return "Z";
  return std::to_string(v);
}

// Both limits are allowed values. It serves the spin edits' numbers, which are pulled to the
// nearest limit without a message, while the text fields are refused instead.
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
  return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

// Fields not set here keep the zero or empty value of the record. The numbers are those of a new
// phone and differ from the fallbacks for missing project keys: DobaVyzvaneni is 30 here but 20 in
// LoadTelefonProject. The type changes nothing but Popis.
TTelefon TelefonDefaults(int32_t typ) {
  TTelefon r;
  r.DobaVyzvaneni = 30;
  r.Presmerovani = 255;
  r.PocetPresmerovani = 5;
  r.CasZakmitu = 50;
  r.DelkaHovoru = 30;
  r.DobaVarovani = 3;
  r.CasDoVolby = 20;
  // Bare values go in, not characters; EncodeTelefonHead copies them to the image as they are.
  for (uint8_t& d : r.Heslo) d = RandomPhoneDigit();
  RepeatNotes(r.MelodieDveri, std::array<uint8_t, 8>{200, 10, 100, 10, 50, 10, 0, 50});
  RepeatNotes(r.MelodieTelefonu, std::array<uint8_t, 16>{150, 10, 100, 10, 80, 10, 0, 50, 80, 10,
                                                         100, 10, 150, 10, 0, 50});
  RepeatNotes(r.MelodieZvonku, std::array<uint8_t, 4>{30, 2, 35, 2});
  RepeatNotes(r.MelodieID, std::array<uint8_t, 4>{30, 2, 35, 2});
  // The first six entries are the buttons edited as text, so the 255 shows as "Z". The last two
  // belong to the form's Vyzvednout and Zamek spin edits.
  r.TL = {1, 2, 3, 4, 5, 255, 250, 250};
  r.PocetCislic = 1;
  r.CisloVsem = 456;
  r.HlasitostHovoru = 40;
  r.HlasitostVyzvaneni = 250;
  r.AktivaceAlarmu = 60;
  // Unlike Heslo, this code is kept as characters: a drawn 3 is stored as '3', not as the value 3.
  for (uint8_t& c : r.KodAlarmu) c = uint8_t('0' + RandomBelow(6));
  r.CasSireny = 30;
  r.ZapomenoutSirenu = 60;
  r.PocetAlarmu = 20;
  r.HlasitostOdpoctu = 180;
  r.Priorita = 9;
  r.MinNumPB = 255;
  r.MaxTeplota = 60;
  // Any type other than the two Lorvin ones gets the plain name.
  r.Popis = typ == kBastraLorvinType   ? "Bastra Lorvin"
            : typ == kCorselLorvinType ? "Corsel Lorvin"
                                       : "Telefon";
  r.TextPozaru = "Požár";
  r.HesloCfg = DeviceList().DefaultPassword;
  return r;
}

// Writes the same keys for the three phone types, whether or not a type uses them. Key names must
// match those in LoadTelefonProject; a key renamed on one side would silently load as its
// fallback. An entry without this kind of record writes nothing.
void SaveTelefonProject(const TZarizeni& entry, IniFile& ini, const std::string& s) {
  const TTelefon* r = entry.Record<TTelefon>();
  if (!r) return;
  ini.WriteString(s, "Heslo", PhoneHesloProjectText(r->Heslo));
  auto w = [&](const char* key, int32_t v) { ini.WriteInteger(s, key, v); };
  w("DobaVyzvaneni", r->DobaVyzvaneni);
  w("DelkaHovoru", r->DelkaHovoru);
  w("Config", r->Config);
  w("Config2", r->Config2);
  w("Group", r->Group);
  w("PevneGensa", r->PevneGensa);
  w("NextCall", r->NextCall);
  w("CisloVsem", r->CisloVsem);
  w("Presmerovani", r->Presmerovani);
  w("PocetPresmerovani", r->PocetPresmerovani);
  w("CasZakmitu", r->CasZakmitu);
  w("DobaVarovani", r->DobaVarovani);
  w("CasDoVolby", r->CasDoVolby);
  w("HlasitostVyzvaneni", r->HlasitostVyzvaneni);
  w("HlasitostHovoru", r->HlasitostHovoru);
  w("VirtualniCislo", r->VirtualniCislo);
  w("MinVirtualniCislo", r->MinVirtualniCislo);
  w("MaxVirtualniCislo", r->MaxVirtualniCislo);
  WriteIniHexBytes(ini, s, "MelodieDveri", r->MelodieDveri.data(), kTuneBytes);
  WriteIniHexBytes(ini, s, "MelodieTelefonu", r->MelodieTelefonu.data(), kTuneBytes);
  WriteIniHexBytes(ini, s, "MelodieZvonku", r->MelodieZvonku.data(), kTuneBytes);
  WriteIniHexBytes(ini, s, "MelodieID", r->MelodieID.data(), kTuneBytes);
  w("IDMelodie", r->IDMelodie);
  w("SelMTelefonu", r->SelMTelefonu);
  w("SelMDveri", r->SelMDveri);
  w("SelMZvonku", r->SelMZvonku);
  w("SelMID", r->SelMID);
  // Keys count from 1 and the array from 0, so TL[0] is "TL1". The temporary string lives until
  // the call ends, which keeps the c_str() pointer valid.
  for (int i = 0; i < 8; ++i) w(("TL" + std::to_string(i + 1)).c_str(), r->TL[size_t(i)]);
  w("PocetCislic", r->PocetCislic);
  w("AktivaceAlarmu", r->AktivaceAlarmu);
  WriteIniHexBytes(ini, s, "KodAlarmu", r->KodAlarmu.data(), int32_t(r->KodAlarmu.size()));
  w("IDSireny", r->IDSireny);
  w("IDSireny2", r->IDSireny2);
  w("CasSireny", r->CasSireny);
  w("ZapomenoutSirenu", r->ZapomenoutSirenu);
  w("PocetAlarmu", r->PocetAlarmu);
  w("TicheVyzvaneni", r->TicheVyzvaneni);
  w("HlasitostOdpoctu", r->HlasitostOdpoctu);
  w("Priorita", r->Priorita);
  w("PrioritaA", r->PrioritaA);
  w("CisloPA", r->CisloPA);
  w("VirtualPA", r->VirtualPA);
  w("PrioritaB", r->PrioritaB);
  w("MinNumPB", r->MinNumPB);
  w("MaxNumPB", r->MaxNumPB);
  w("MaxTeplota", r->MaxTeplota);
  ini.WriteString(s, "Popis", r->Popis);
  ini.WriteString(s, "TextPozaru", r->TextPozaru);
  ini.WriteString(s, "HesloCfg", r->HesloCfg);
}

// Fills the record key by key, each with its own fallback, so a project that lacks some keys still
// loads. Numbers are taken as they stand in the file; the range checks come later, when the form's
// fields are validated.
void LoadTelefonProject(TZarizeni& entry, const IniFile& ini, const std::string& s) {
  TTelefon* r = entry.Record<TTelefon>();
  if (!r) return;
  // A piece that cannot be read becomes 255, "no digit", so a damaged password does not stop the
  // load.
  ReadPhoneHesloProject(ini.ReadString(s, "Heslo", ""), r->Heslo);
  auto rd = [&](const char* key, int32_t def) { return ini.ReadInteger(s, key, def); };
  // Old files kept the virtual numbers in one section for every phone.
  auto virtualNumber = [&](const char* key, int32_t def) {
    // The phone's own value wins. The shared section is asked only when the key is absent here,
    // and the fallback applies when neither has it. This is decided for each key separately.
    if (ini.ValueExists(s, key)) return ini.ReadInteger(s, key, def);
    return ini.ReadInteger(kSharedPhoneSection, key, def);
  };
  r->DobaVyzvaneni = rd("DobaVyzvaneni", 20);
  r->DelkaHovoru = rd("DelkaHovoru", 30);
  r->Config = rd("Config", 0);
  r->Config2 = rd("Config2", 0);
  r->Group = rd("Group", 0);
  r->PevneGensa = rd("PevneGensa", 0);
  r->NextCall = rd("NextCall", 0);
  r->CisloVsem = rd("CisloVsem", 0);
  r->Presmerovani = rd("Presmerovani", 0);
  r->PocetPresmerovani = rd("PocetPresmerovani", 5);
  r->CasZakmitu = rd("CasZakmitu", 50);
  r->DobaVarovani = rd("DobaVarovani", 3);
  r->CasDoVolby = rd("CasDoVolby", 0);
  r->HlasitostVyzvaneni = rd("HlasitostVyzvaneni", 250);
  r->HlasitostHovoru = rd("HlasitostHovoru", 30);
  r->VirtualniCislo = virtualNumber("VirtualniCislo", 0);
  // With both limits missing, the minimum 999 lies above the maximum 998, so no number falls
  // between them.
  r->MinVirtualniCislo = virtualNumber("MinVirtualniCislo", 999);
  r->MaxVirtualniCislo = virtualNumber("MaxVirtualniCislo", 998);
  ReadIniHexBytes(ini, s, "MelodieDveri", r->MelodieDveri.data(), kTuneBytes, "");
  ReadIniHexBytes(ini, s, "MelodieTelefonu", r->MelodieTelefonu.data(), kTuneBytes, "");
  ReadIniHexBytes(ini, s, "MelodieZvonku", r->MelodieZvonku.data(), kTuneBytes, "");
  ReadIniHexBytes(ini, s, "MelodieID", r->MelodieID.data(), kTuneBytes, "");
  r->IDMelodie = rd("IDMelodie", 0);
  r->SelMTelefonu = rd("SelMTelefonu", 0);
  r->SelMDveri = rd("SelMDveri", 0);
  r->SelMZvonku = rd("SelMZvonku", 0);
  r->SelMID = rd("SelMID", 0);
  // A missing button key falls back to the button's own number, "TL3" to 3. The cast keeps the low
  // eight bits, as the record stores a byte.
  for (int i = 0; i < 8; ++i)
    r->TL[size_t(i)] = uint8_t(rd(("TL" + std::to_string(i + 1)).c_str(), i + 1));
  r->PocetCislic = rd("PocetCislic", 0);
  r->AktivaceAlarmu = rd("AktivaceAlarmu", 0);
  ReadIniHexBytes(ini, s, "KodAlarmu", r->KodAlarmu.data(), int32_t(r->KodAlarmu.size()), "");
  r->IDSireny = rd("IDSireny", 0);
  r->IDSireny2 = rd("IDSireny2", 0);
  r->CasSireny = rd("CasSireny", 0);
  r->ZapomenoutSirenu = rd("ZapomenoutSirenu", 0);
  r->PocetAlarmu = rd("PocetAlarmu", 0);
  r->TicheVyzvaneni = rd("TicheVyzvaneni", 0);
  r->HlasitostOdpoctu = rd("HlasitostOdpoctu", 180);
  r->Priorita = rd("Priorita", 9);
  r->PrioritaA = rd("PrioritaA", 0);
  r->CisloPA = rd("CisloPA", 0);
  r->VirtualPA = rd("VirtualPA", 0);
  r->PrioritaB = rd("PrioritaB", 0);
  r->MinNumPB = rd("MinNumPB", 255);
  r->MaxNumPB = rd("MaxNumPB", 0);
  r->MaxTeplota = rd("MaxTeplota", 60);
  r->Popis = ReadProjectText(ini, s, "Popis", "", "Popis", size_t(kPhoneTextBytes));
  r->TextPozaru = ReadProjectText(ini, s, "TextPozaru", "", "Text požáru", size_t(kPhoneTextBytes));
  // The phone keeps only what fits its field, and that is what opens it.
  r->HesloCfg = ReadProjectText(ini, s, "HesloCfg", DeviceList().DefaultPassword,
                                "Konfigurační heslo", size_t(kPhoneTextBytes));
  // The entry holds a second copy of this password. It is set after the record's text has been
  // read, so that both agree; the project writer takes only the record's copy.
  entry.HesloCfg = r->HesloCfg;
}

// The bytes types 9 and 32 lay out alike.
void EncodeTelefonHead(const TTelefon& r, uint8_t* b) {
  // Keeps the low eight bits, so a one-byte field must be within 0..255 to survive the round trip;
  // 256 would be stored as 0.
  auto lo = [](int32_t v) { return uint8_t(v & 0xFF); };
  // Low byte first: 456 is 0x01C8, so 200 goes to `at` and 1 to the byte after it.
  // DecodeTelefonHead relies on this order.
  auto put16 = [&](size_t at, int32_t v) {
    b[at] = lo(v);
    b[at + 1] = lo(v >> 8);
  };
  // Byte 0 and the gaps between the fields are not touched, so the caller has to clear the buffer
  // beforehand and put the ID in itself.
  b[1] = lo(r.CasZakmitu);
  b[2] = lo(r.DobaVyzvaneni);
  b[3] = lo(r.Presmerovani);
  b[4] = lo(r.DelkaHovoru);
  b[5] = lo(r.DobaVarovani);
  b[6] = lo(r.Config);
  for (size_t i = 0; i < 6; ++i) b[8 + i] = r.Heslo[i];
  // Four blocks of 32 bytes follow one another, starting at 16, 48, 80 and 112. The last ends at
  // 143, directly before the buttons at 144, so a longer tune would overwrite its neighbour.
  for (size_t i = 0; i < size_t(kTuneBytes); ++i) {
    b[16 + i] = r.MelodieTelefonu[i];
    b[48 + i] = r.MelodieDveri[i];
    b[80 + i] = r.MelodieZvonku[i];
    b[112 + i] = r.MelodieID[i];
  }
  for (size_t i = 0; i < 8; ++i) b[144 + i] = r.TL[i];
  b[152] = lo(r.IDMelodie);
  b[153] = lo(r.CasDoVolby);
  b[154] = lo(r.PocetCislic);
  put16(155, r.CisloVsem);
  b[157] = lo(r.PevneGensa);
  b[158] = lo(r.Group);
  b[159] = lo(r.NextCall);
  // The last of these pairs ends at byte 189, so the buffer needs at least 190 bytes.
  put16(184, r.VirtualniCislo);
  put16(186, r.MinVirtualniCislo);
  put16(188, r.MaxVirtualniCislo);
}

// The mirror of EncodeTelefonHead: an offset changed in one must be changed in the other. Bytes
// are taken without range checks, so an image may bring values the form would refuse. Record
// fields that have no byte here, such as the volumes and Popis, keep what they held.
void DecodeTelefonHead(const uint8_t* b, TTelefon& r) {
  r.CasZakmitu = b[1];
  r.DobaVyzvaneni = b[2];
  r.Presmerovani = b[3];
  r.DelkaHovoru = b[4];
  r.DobaVarovani = b[5];
  r.Config = b[6];
  for (size_t i = 0; i < 6; ++i) r.Heslo[i] = b[8 + i];
  for (size_t i = 0; i < size_t(kTuneBytes); ++i) {
    r.MelodieTelefonu[i] = b[16 + i];
    r.MelodieDveri[i] = b[48 + i];
    r.MelodieZvonku[i] = b[80 + i];
    r.MelodieID[i] = b[112 + i];
  }
  for (size_t i = 0; i < 8; ++i) r.TL[i] = b[144 + i];
  r.IDMelodie = b[152];
  r.CasDoVolby = b[153];
  r.PocetCislic = b[154];
  // Bytes 200 and 1 give 456 again. Two bytes are needed because the form allows numbers up to
  // 999.
  r.CisloVsem = Get16(b, 155);
  r.PevneGensa = b[157];
  r.Group = b[158];
  r.NextCall = b[159];
  r.VirtualniCislo = Get16(b, 184);
  r.MinVirtualniCislo = Get16(b, 186);
  r.MaxVirtualniCislo = Get16(b, 188);
}

// The braces zero the whole image first, which gives the bytes without a field a defined value.
// The form accepts IDs 1..254, so the mask does not alter an ID that passed its check.
TelefonImage EncodeTelefon(const TTelefon& r, int32_t id) {
  TelefonImage b{};
  b[0] = uint8_t(id & 0xFF);
  EncodeTelefonHead(r, b.data());
  return b;
}

// The highest byte read is 189, so the shorter block of 192 bytes moved by the form is enough.
void DecodeTelefon(const uint8_t* b, TTelefon& r) {
  DecodeTelefonHead(b, r);
}

// The way back is ValidateTelefonFields. What has no field here, such as Config2 or the alarm
// settings, must stay in the record, since the form cannot return it.
TelefonFields TelefonToFields(const TTelefon& r, int32_t id) {
  TelefonFields f;
  f.ID = std::to_string(id);
  f.Heslo = PhoneHesloText(r.Heslo);
  f.Vyzvaneni = std::to_string(r.DobaVyzvaneni);
  f.Hovor = std::to_string(r.DelkaHovoru);
  for (size_t i = 0; i < 6; ++i) f.TLNum[i] = TLText(r.TL[i]);
  f.Vyzvednout = r.TL[6];
  f.Zamek = r.TL[7];
  // A record may hold 0, the fallback of the project file, which the spin edit cannot show; it
  // appears as 1.
  f.PocetCislic = Clamp(r.PocetCislic, kPocetCislicMin, kPocetCislicMax);
  // One bit for each check box, from 1 up to 16. A Config of 5 ticks InfoOHesle and
  // SpojeniTlacitkem.
  f.InfoOHesle = r.Config & 1;
  f.PovolitGlobalni = r.Config & 2;
  f.SpojeniTlacitkem = r.Config & 4;
  f.SystemVemo = r.Config & 8;
  f.SystemOrla = r.Config & 16;
  f.Group = std::to_string(r.Group);
  f.PevneGensa = std::to_string(r.PevneGensa);
  f.NextCall = std::to_string(r.NextCall);
  f.CisloVsem = std::to_string(r.CisloVsem);
  f.Presmerovani = std::to_string(r.Presmerovani);
  f.IDMelodie = std::to_string(r.IDMelodie);
  f.Zakmit = std::to_string(r.CasZakmitu);
  f.Varovani = std::to_string(r.DobaVarovani);
  // The record counts in tenths of a second, hence the 10: a stored 20 stands for 2 seconds.
  f.CasDoVolby = ScaledText(r.CasDoVolby, 10);
  f.VirtualNumber = std::to_string(r.VirtualniCislo);
  f.VirtualMin = std::to_string(r.MinVirtualniCislo);
  f.VirtualMax = std::to_string(r.MaxVirtualniCislo);
  f.MelodieTelefonu = r.MelodieTelefonu;
  f.MelodieDveri = r.MelodieDveri;
  f.MelodieZvonku = r.MelodieZvonku;
  f.MelodieID = r.MelodieID;
  return f;
}

bool ValidateTelefonFields(const TelefonFields& f, int32_t index, TTelefon& out, int32_t& newId,
                           TelefonField* failed) {
  using F = TelefonField;
  // Notes the field for the form and gives false, so a check can leave with one return statement.
  // The pointer is optional, therefore the test.
  auto stop = [&](F field) {
    if (failed) *failed = field;
    return false;
  };
  if (failed) *failed = F::None;
  // The checks write to this copy. A refusal halfway leaves the caller's record as it was, and
  // fields the form does not show are carried over.
  TTelefon r = out;
  int32_t id = 0;
  if (!ReadFormInteger(f.ID, 1, 254, kBadFormIdText, id)) return stop(F::ID);
  if (!ReadFormInteger(f.Presmerovani, 0, 255, "Chybně zadané přesměrování (0-255)",
                       r.Presmerovani))
    return stop(F::Presmerovani);
  if (!ReadFormInteger(f.Zakmit, 1, 255, "Chybně zadaný čas zákmitů (1-255)", r.CasZakmitu))
    return stop(F::Zakmit);
  if (!ReadFormInteger(f.Hovor, 1, 255, "Chybně zadaná maximální délka hovoru (1-255)",
                       r.DelkaHovoru))
    return stop(F::Hovor);
  if (!ReadFormInteger(f.Varovani, 1, 255, "Chybně zadaná doba varování (1-255)", r.DobaVarovani))
    return stop(F::Varovani);
  if (!ReadFormInteger(f.Vyzvaneni, 1, 255, "Chybně zadaná doba vyzvánění (1-255)",
                       r.DobaVyzvaneni))
    return stop(F::Vyzvaneni);
  // Characters, not bytes: an accented letter is one (and no digit).
  bool allDigits = true;
  // Only a wrong length is refused here. Characters that are no digits are already stored as 255
  // and remembered in allDigits; the question about them waits until the other fields have passed.
  if (!ReadPhoneHeslo(f.Heslo, r.Heslo, allDigits)) {
    ErrorOk("Heslo musí mít přesně 6 znaků");
    return stop(F::Heslo);
  }
  // The phone tests the IDs itself: the other families' hooks do not count.
  const std::vector<TZarizeni>& list = Devices();
  // The entry being edited is skipped, so keeping its own ID is no conflict. An index outside the
  // list would compare the ID with every entry.
  for (size_t i = 0; i < list.size(); ++i) {
    if (int32_t(i) != index && list[i].ID == id) {
      ErrorOk("Zařízení s tímto číslem již existuje");
      return stop(F::ID);
    }
  }
  // The letters must be capitals. "Z" and "255" give the same byte, as do "V" and "0". The
  // conversion runs before the range tests because it sets v. A failure reports TL for whichever
  // of the six it was.
  for (size_t i = 0; i < 6; ++i) {
    const std::string& t = f.TLNum[i];
    int32_t v = 0;
    if (t == "Z")
      v = 255;
    else if (t == "V")
      v = 0;
    else if (!TryStrToInt(t, v) || v < 0 || v > 255) {
      ErrorOk("Neplatné číslo tlačítka (0-255,V,Z)");
      return stop(F::TL);
    }
    r.TL[i] = uint8_t(v);
  }
  if (!ReadFormInteger(f.IDMelodie, 0, 255, "Chybně zadané číslo ID Melodie (0-255)", r.IDMelodie))
    return stop(F::IDMelodie);
  // The limits are in stored tenths, while the text is in seconds: 2.5 becomes 25, and 1 to 250
  // covers 0.1 to 25 seconds.
  if (!ReadFormScaled(f.CasDoVolby, 10, 1, 250, "Chybně zadaný čas do volby (0.1-25)",
                      r.CasDoVolby))
    return stop(F::CasDoVolby);
  if (!ReadFormInteger(f.CisloVsem, 0, 999, "Chybně zadané číslo pro volání všem (0-999)",
                       r.CisloVsem))
    return stop(F::CisloVsem);
  if (!ReadFormInteger(f.PevneGensa, 0, 255, "Chybně zadané přidělené gensa (0-255)", r.PevneGensa))
    return stop(F::PevneGensa);
  if (!ReadFormInteger(f.Group, 0, 255, "Chybně zadaná skupina (0-255)", r.Group))
    return stop(F::Group);
  if (!ReadFormInteger(f.NextCall, 0, 255, "Chybně zadané současné volání (0-255)", r.NextCall))
    return stop(F::NextCall);
  if (!ReadFormInteger(f.VirtualNumber, 0, 65535, "Chybně zadané virtuální číslo (0-65535)",
                       r.VirtualniCislo))
    return stop(F::VirtualNumber);
  if (!ReadFormInteger(f.VirtualMin, 0, 65535, "Chybně zadané minimální virtuální číslo (0-65535)",
                       r.MinVirtualniCislo))
    return stop(F::VirtualMin);
  if (!ReadFormInteger(f.VirtualMax, 0, 65535, "Chybně zadané maximální virtuální číslo (0-65535)",
                       r.MaxVirtualniCislo))
    return stop(F::VirtualMax);
  // Limited before the cast; otherwise 256 would wrap round to 0.
  r.TL[6] = uint8_t(Clamp(f.Vyzvednout, 0, 255));
  r.TL[7] = uint8_t(Clamp(f.Zamek, 0, 255));
  r.PocetCislic = Clamp(f.PocetCislic, kPocetCislicMin, kPocetCislicMax);
  // Asked last, so the user does not confirm the password and then fail on another field. A No
  // counts as a refusal and leads back to the password.
  if (!allDigits && !AskYesNo(MsgKind::Confirmation, "Chcete povolit neplatné heslo?"))
    return stop(F::Heslo);
  // Config is rebuilt from the five boxes alone, not merged with its former value: the first and
  // third box ticked give 1 | 4 = 5.
  r.Config = (f.InfoOHesle ? 1 : 0) | (f.PovolitGlobalni ? 2 : 0) | (f.SpojeniTlacitkem ? 4 : 0) |
             (f.SystemVemo ? 8 : 0) | (f.SystemOrla ? 16 : 0);
  r.MelodieTelefonu = f.MelodieTelefonu;
  r.MelodieDveri = f.MelodieDveri;
  r.MelodieZvonku = f.MelodieZvonku;
  r.MelodieID = f.MelodieID;
  // The only place where the results are handed over, after nothing can fail any more.
  out = r;
  newId = id;
  return true;
}

namespace {

// Section names of the settings file. Both directions use them, and changing one would make
// existing files load as if the section were missing.
constexpr const char* kSetTelefon = "Telefon";
constexpr const char* kSetTlacitka = "Tlacitka";

void WriteTune(IniFile& ini, const char* key, const TuneBytes& tune) {
  WritePhoneTune(ini, key, tune);
}

void ReadTune(const IniFile& ini, const char* key, TuneBytes& tune) {
  ReadPhoneTune(ini, key, tune);
}

}  // namespace

// Only a pointer is passed on, so the length is fixed by the TuneBytes type; a shorter buffer must
// not be used here.
void WritePhoneTune(IniFile& ini, const char* key, const TuneBytes& tune) {
  WriteTuneSetting(ini, key, tune.data());
}

void ReadPhoneTune(const IniFile& ini, const char* key, TuneBytes& tune) {
  ReadTuneSetting(ini, key, tune.data());
}

bool ReadPhoneHeslo(const std::string& text, std::array<uint8_t, 6>& heslo, bool& allDigits) {
  // Counted in characters: five digits and an accented letter are seven bytes but pass as six
  // characters. With another count, heslo and allDigits are left untouched.
  const std::vector<std::string> chars = Utf8Chars(text);
  if (chars.size() != heslo.size()) return false;
  allDigits = true;
  for (size_t i = 0; i < heslo.size(); ++i) {
    const std::string& c = chars[i];
    // The size test comes first, so a letter of several bytes is not judged by its first byte.
    const bool digit = c.size() == 1 && c[0] >= '0' && c[0] <= '9';
    heslo[i] = digit ? uint8_t(c[0] - '0') : 255;
    allDigits = allDigits && digit;
  }
  return true;
}

std::string PhoneHesloText(std::span<const uint8_t> heslo) {
  std::string t;
  // The cast makes both branches char, so a character is appended and not a number: 1, 2, 255
  // gives "12-".
  for (uint8_t d : heslo) t += d <= 9 ? char('0' + d) : '-';
  return t;
}

uint8_t RandomPhoneDigit() {
  return RandomBelow(10);
}

// The fixed width of two characters lets the reader find digit i at position 2 * i: 1, 2, 255
// gives "0102--".
std::string PhoneHesloProjectText(std::span<const uint8_t> heslo) {
  std::string t;
  for (uint8_t d : heslo) {
    if (d >= 10) {
      t += "--";
    } else {
      t += '0';
      t += char('0' + d);
    }
  }
  return t;
}

// The span's size decides how many pieces are read; surplus text is ignored. A valid pair above 9
// is kept as its value, "1F" as 31, and then shows as "-" like any byte that is no digit.
void ReadPhoneHesloProject(const std::string& text, std::span<uint8_t> heslo) {
  for (size_t i = 0; i < heslo.size(); ++i) {
    const int v = HexPair(text, 2 * i);
    heslo[i] = v < 0 ? 255 : uint8_t(v);
  }
}

std::string PhoneButtonText(uint8_t v) {
  return TLText(v);
}

// Stores the texts as typed, without checks, so a half-filled form can be saved too. Some keys
// differ from the project's for the same field: Skupina for Group, SoucasneVolani for NextCall.
void SaveTelefonSettings(IniFile& ini, const TelefonFields& f) {
  auto ws = [&](const char* key, const std::string& v) { ini.WriteString(kSetTelefon, key, v); };
  auto wb = [&](const char* key, bool v) { ini.WriteBool(kSetTelefon, key, v); };
  ws("ID", f.ID);
  ws("Heslo", f.Heslo);
  ws("Presmerovani", f.Presmerovani);
  ws("CasZakmitu", f.Zakmit);
  ws("DelkaHovoru", f.Hovor);
  ws("DobaVarovani", f.Varovani);
  ws("DobaVyzvaneni", f.Vyzvaneni);
  wb("InfoHeslo", f.InfoOHesle);
  wb("PovolitGlobalni", f.PovolitGlobalni);
  wb("SpojeniTlacitkem", f.SpojeniTlacitkem);
  wb("SystemVemo", f.SystemVemo);
  wb("SystemOrla", f.SystemOrla);
  ws("Skupina", f.Group);
  ws("SoucasneVolani", f.NextCall);
  ws("PevneGensa", f.PevneGensa);
  ws("CisloVsem", f.CisloVsem);
  ws("IDMelodie", f.IDMelodie);
  ws("VirtualniCislo", f.VirtualNumber);
  ws("MinVirtualniCislo", f.VirtualMin);
  ws("MaxVirtualniCislo", f.VirtualMax);
  // The tunes go to a section of their own, so the tune key "ID" does not collide with the phone's
  // ID above.
  WriteTune(ini, "Dvere", f.MelodieDveri);
  WriteTune(ini, "Telefon", f.MelodieTelefonu);
  WriteTune(ini, "Zvonek", f.MelodieZvonku);
  WriteTune(ini, "ID", f.MelodieID);
  for (int i = 0; i < 6; ++i)
    ini.WriteString(kSetTlacitka, "TL" + std::to_string(i + 1), f.TLNum[size_t(i)]);
  ini.WriteInteger(kSetTlacitka, "Vyzvednout", f.Vyzvednout);
  ini.WriteInteger(kSetTlacitka, "Zamek", f.Zamek);
  ini.WriteInteger(kSetTlacitka, "PocetCislic", f.PocetCislic);
}

// A missing key is handled in two ways: some fields take a fixed fallback, and the flags become
// false, while others, such as Group and the virtual numbers, keep what the form shows. The caller
// should therefore pass in filled fields.
void LoadTelefonSettings(const IniFile& ini, TelefonFields& f) {
  auto rs = [&](const char* key, const std::string& def) {
    return ini.ReadString(kSetTelefon, key, def);
  };
  auto rb = [&](const char* key) { return ini.ReadBool(kSetTelefon, key, false); };
  f.Heslo = rs("Heslo", "");
  f.Presmerovani = rs("Presmerovani", "");
  f.Zakmit = rs("CasZakmitu", "");
  f.Hovor = rs("DelkaHovoru", "");
  f.Varovani = rs("DobaVarovani", "");
  f.Vyzvaneni = rs("DobaVyzvaneni", "");
  f.InfoOHesle = rb("InfoHeslo");
  f.PovolitGlobalni = rb("PovolitGlobalni");
  f.SpojeniTlacitkem = rb("SpojeniTlacitkem");
  f.SystemVemo = rb("SystemVemo");
  f.SystemOrla = rb("SystemOrla");
  f.Group = rs("Skupina", f.Group);
  f.NextCall = rs("SoucasneVolani", f.NextCall);
  f.PevneGensa = rs("PevneGensa", f.PevneGensa);
  f.CisloVsem = rs("CisloVsem", f.CisloVsem);
  f.IDMelodie = rs("IDMelodie", "0");
  f.VirtualNumber = rs("VirtualniCislo", f.VirtualNumber);
  f.VirtualMin = rs("MinVirtualniCislo", f.VirtualMin);
  f.VirtualMax = rs("MaxVirtualniCislo", f.VirtualMax);
  ReadTune(ini, "Dvere", f.MelodieDveri);
  ReadTune(ini, "Telefon", f.MelodieTelefonu);
  ReadTune(ini, "Zvonek", f.MelodieZvonku);
  ReadTune(ini, "ID", f.MelodieID);
  // A missing button takes its own number, "TL3" the text "3".
  for (int i = 0; i < 6; ++i)
    f.TLNum[size_t(i)] =
        ini.ReadString(kSetTlacitka, "TL" + std::to_string(i + 1), std::to_string(i + 1));
  // The spin edits keep their values within their limits.
  f.Vyzvednout = Clamp(ini.ReadInteger(kSetTlacitka, "Vyzvednout", f.Vyzvednout), 0, 255);
  f.Zamek = Clamp(ini.ReadInteger(kSetTlacitka, "Zamek", f.Zamek), 0, 255);
  f.PocetCislic = Clamp(ini.ReadInteger(kSetTlacitka, "PocetCislic", f.PocetCislic),
                        kPocetCislicMin, kPocetCislicMax);
}

}  // namespace vemo
