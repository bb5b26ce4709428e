/*
 * Converts the parameters of a GXL bridge between four shapes: the TGXL record, the byte image of
 * the device's memory, the texts shown on the form, and the keys of settings and project files.
 * The record is the hub: images and project files convert straight to and from it, while settings
 * files store the form's texts. Those texts become a record only through ValidateGXLFields, which
 * applies the ranges. Per-interface values sit in arrays indexed 0 to 2, and the same index picks
 * the image offset and the letter in a key.
 */
#include "devices/other/GXL.h"

#include <cstring>

#include "devices/common/DeviceFormCommands.h"
#include "devices/common/ModuleAccess.h"
#include "mainwindow/BusMessages.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ProjectTexts.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

constexpr const char* kGxlSection = "GXL";
// Offsets of the first interface's value in the image. Rates, modes and UART parameters take two
// bytes per interface and the others one, so the fields adjoin: rates fill 2-7, kinds 8-10, modes
// 11-16. The description fills 27-42, which ends the 43 bytes.
constexpr int32_t kRychlostAt = 2, kTypAt = 8, kModAt = 11, kTimeoutAt = 17, kUARTAt = 20,
                  kCasZakmituAt = 26, kGxlPopisAt = 27;
constexpr int32_t kMinRychlost = 122, kMaxRychlost = 4000000;

// Low byte first; bits above the sixteenth are dropped. 40968 (0xA008) is stored as 08 A0.
void Put16(uint8_t* b, int32_t at, int32_t v) {
  b[at] = uint8_t(v & 0xFF);
  b[at + 1] = uint8_t((v >> 8) & 0xFF);
}

// The bytes are unsigned, so the result is 0 to 65535 and never negative.
int32_t Get16(const uint8_t* b, int32_t at) {
  return b[at] | b[at + 1] << 8;
}

// "Rychlost A" and the like.
std::string Key(const char* name, size_t iface) {
  // These texts are file keys, so changing the space or the letter would make existing files
  // unreadable to the loaders.
  return std::string(name) + ' ' + GXLInterfaceLetter(iface);
}

}  // namespace

char GXLInterfaceLetter(size_t iface) {
  return char('A' + iface);
}

std::string GXLTimerCaption(int32_t typ) {
  return typ == kGXLModbus ? "Počet bytů do konce" : "Časovač konce dat [ms]";
}

TGXL GXLDefaults() {
  TGXL r;
  r.Oznamovat = 1;
  r.CasZakmitu = 50;
  r.Popis = "GXL";
  r.Rychlost.fill(19200);
  r.Mod.fill(40968);
  r.Timeout.fill(5);
  r.UARTParams.fill(1);
  return r;
}

void EncodeGXLInto(const TGXL& r, uint8_t* b) {
  b[1] = uint8_t(r.Oznamovat & 0xFF);
  for (size_t i = 0; i < kGXLInterfaces; ++i) {
    const int32_t n = int32_t(i);
    // The image holds the rate in hundreds so that it fits 16 bits: 4000000 becomes 40000. The
    // division drops the rest, so 19250 is stored as 192 and read back as 19200.
    Put16(b, kRychlostAt + 2 * n, r.Rychlost[i] / 100);
    b[kTypAt + n] = uint8_t(r.Typ[i] & 0xFF);
    Put16(b, kModAt + 2 * n, r.Mod[i]);
    b[kTimeoutAt + n] = uint8_t(r.Timeout[i] & 0xFF);
    Put16(b, kUARTAt + 2 * n, r.UARTParams[i]);
  }
  b[kCasZakmituAt] = uint8_t(r.CasZakmitu & 0xFF);
  PutImageText(b + kGxlPopisAt, kGXLPopisBytes, r.Popis);
}

// Accepts whatever the bytes hold without range checks; a kind the form doesn't know is dealt with
// when it is shown.
TGXL DecodeGXL(const uint8_t* b) {
  TGXL r;
  r.Oznamovat = b[1];
  for (size_t i = 0; i < kGXLInterfaces; ++i) {
    const int32_t n = int32_t(i);
    r.Rychlost[i] = Get16(b, kRychlostAt + 2 * n) * 100;
    r.Typ[i] = b[kTypAt + n];
    r.Mod[i] = Get16(b, kModAt + 2 * n);
    r.Timeout[i] = b[kTimeoutAt + n];
    r.UARTParams[i] = Get16(b, kUARTAt + 2 * n);
  }
  r.CasZakmitu = b[kCasZakmituAt];
  r.Popis = GetImageText(b + kGxlPopisAt, kGXLPopisBytes);
  return r;
}

GXLFields GXLToFields(const TGXL& r, int32_t id) {
  GXLFields f;
  f.ID = std::to_string(id);
  f.Oznamovat = std::to_string(r.Oznamovat);
  f.CasZakmitu = std::to_string(r.CasZakmitu);
  f.Popis = r.Popis;
  for (size_t i = 0; i < kGXLInterfaces; ++i) {
    GXLInterfaceFields& g = f.Rozhrani[i];
    g.Rychlost = std::to_string(r.Rychlost[i]);
    g.Typ = r.Typ[i];
    std::string bits;
    // Highest bit first and always 16 digits, zeros included: 40968 gives 1010000000001000.
    // ValidateGXLFields reads the same notation back.
    for (int b = 15; b >= 0; --b) bits += (r.Mod[i] >> b) & 1 ? '1' : '0';
    g.Mod = bits;
    g.Timeout = std::to_string(r.Timeout[i]);
    // Interface C has no line options on the form.
    if (i == 2) continue;
    g.LoopCheck = (r.UARTParams[i] & 1) != 0;
    g.AutoDE = (r.UARTParams[i] & 2) != 0;
  }
  return f;
}

bool ValidateGXLFields(const GXLFields& f, int32_t index, TGXL& out, int32_t& newId,
                       const std::function<void(size_t)>& showInterface, GXLField* failed,
                       size_t* failedInterface) {
  // Both result pointers are optional, so they are tested before use. The interface number is set
  // only by refuse below, and has no meaning when ID, Oznamovat or CasZakmitu fails.
  auto stop = [&](GXLField field) {
    if (failed) *failed = field;
    return false;
  };
  if (failed) *failed = GXLField::None;
  // Works on a copy so that a refusal leaves the caller's record untouched. Starting from the old
  // record also preserves what the form doesn't show, such as Reserved.
  TGXL r = out;
  int32_t id = 0;
  if (!ReadFormId(f.ID, index, id)) return stop(GXLField::ID);
  if (!ReadFormInteger(f.Oznamovat, 1, 255, "Chybně zadané oznamování (1-255)", r.Oznamovat))
    return stop(GXLField::Oznamovat);
  if (!ReadFormInteger(f.CasZakmitu, 0, 255, "Chybně zadaný čas zákmitů (0-255 ms)", r.CasZakmitu))
    return stop(GXLField::CasZakmitu);
  // Taken without a length check; EncodeGXLInto gives it only kGXLPopisBytes bytes in the image.
  r.Popis = f.Popis;
  for (size_t i = 0; i < kGXLInterfaces; ++i) {
    const GXLInterfaceFields& g = f.Rozhrani[i];
    const std::string letter(1, GXLInterfaceLetter(i));
    // The page is brought up before the message, so the user sees the field the text is about.
    auto refuse = [&](GXLField field, const std::string& text) {
      if (failedInterface) *failedInterface = i;
      if (showInterface) showInterface(i);
      ErrorOk(text);
      return stop(field);
    };
    int32_t v = 0;
    if (!TryStrToInt(g.Rychlost, v) || v < kMinRychlost || v > kMaxRychlost)
      return refuse(GXLField::Rychlost,
                    "Chybně zadaná rychlost rozhraní " + letter + " (122-4000000 bit/s)");
    r.Rychlost[i] = v;
    // No selection (-1) counts as kind 0, serial.
    r.Typ[i] = g.Typ < 0 ? 0 : g.Typ;
    // An empty text is no number: "%" alone does not read.
    if (!TryStrToInt("%" + g.Mod, v))
      return refuse(GXLField::Mod, "Chybně zadaný mód registru " + letter);
    r.Mod[i] = v;
    if (!TryStrToInt(g.Timeout, v) || v < 0 || v > 255)
      return refuse(GXLField::Timeout,
                    "Chybně zadaný " + GXLTimerCaption(r.Typ[i]) + " " + letter + " (0-255)");
    r.Timeout[i] = v;
    // Interface C has no line options on the form: its value stays.
    if (i < 2) r.UARTParams[i] = (g.LoopCheck ? 1 : 0) + (g.AutoDE ? 2 : 0);
  }
  out = r;
  newId = id;
  return true;
}

// Stores the texts as typed, unchecked, and the kind as an item index that may be -1.
void SaveGXLSettings(IniFile& ini, const GXLFields& f) {
  ini.WriteString(kGxlSection, "ID", f.ID);
  ini.WriteString(kGxlSection, "Oznamovat", f.Oznamovat);
  ini.WriteString(kGxlSection, "Cas zakmitu", f.CasZakmitu);
  ini.WriteString(kGxlSection, "Popis", f.Popis);
  for (size_t i = 0; i < kGXLInterfaces; ++i) {
    const GXLInterfaceFields& g = f.Rozhrani[i];
    ini.WriteString(kGxlSection, Key("Rychlost", i), g.Rychlost);
    ini.WriteInteger(kGxlSection, Key("Typ", i), g.Typ);
    ini.WriteString(kGxlSection, Key("Mod", i), g.Mod);
    ini.WriteString(kGxlSection, Key("Timeout", i), g.Timeout);
    if (i == 2) continue;
    ini.WriteBool(kGxlSection, Key("LoopCheck", i), g.LoopCheck);
    ini.WriteBool(kGxlSection, Key("AutoDE", i), g.AutoDE);
  }
}

// Each read passes the field's present value as its default, so the caller should fill f
// beforehand.
void LoadGXLSettings(const IniFile& ini, GXLFields& f) {
  f.ID = ini.ReadString(kGxlSection, "ID", f.ID);
  f.Oznamovat = ini.ReadString(kGxlSection, "Oznamovat", f.Oznamovat);
  f.CasZakmitu = ini.ReadString(kGxlSection, "Cas zakmitu", f.CasZakmitu);
  f.Popis = ini.ReadString(kGxlSection, "Popis", f.Popis);
  for (size_t i = 0; i < kGXLInterfaces; ++i) {
    GXLInterfaceFields& g = f.Rozhrani[i];
    g.Rychlost = ini.ReadString(kGxlSection, Key("Rychlost", i), g.Rychlost);
    g.Typ = ini.ReadInteger(kGxlSection, Key("Typ", i), g.Typ);
    g.Mod = ini.ReadString(kGxlSection, Key("Mod", i), g.Mod);
    g.Timeout = ini.ReadString(kGxlSection, Key("Timeout", i), g.Timeout);
    if (i == 2) continue;
    g.LoopCheck = ini.ReadBool(kGxlSection, Key("LoopCheck", i), g.LoopCheck);
    g.AutoDE = ini.ReadBool(kGxlSection, Key("AutoDE", i), g.AutoDE);
  }
}

// Writes the record's numbers, so a mode that a settings file keeps as 16 binary digits appears
// here as 40968. Interface C's UARTParams is included, as the form can't restore it. An entry
// without a TGXL record writes nothing.
void SaveGXLProject(const TZarizeni& entry, IniFile& ini, const std::string& s) {
  const TGXL* r = entry.Record<TGXL>();
  if (!r) return;
  ini.WriteInteger(s, "Oznamovat", r->Oznamovat);
  ini.WriteInteger(s, "Cas zakmitu", r->CasZakmitu);
  ini.WriteString(s, "Popis", r->Popis);
  for (size_t i = 0; i < kGXLInterfaces; ++i) {
    ini.WriteInteger(s, Key("Rychlost", i), r->Rychlost[i]);
    ini.WriteInteger(s, Key("Typ", i), r->Typ[i]);
    ini.WriteInteger(s, Key("Mod", i), r->Mod[i]);
    ini.WriteInteger(s, Key("Timeout", i), r->Timeout[i]);
    ini.WriteInteger(s, Key("UARTParams", i), r->UARTParams[i]);
  }
}

// A missing key gets the fixed default given here, not the value already in the record, unlike
// LoadGXLSettings.
void LoadGXLProject(TZarizeni& entry, const IniFile& ini, const std::string& s) {
  TGXL* r = entry.Record<TGXL>();
  if (!r) return;
  r->Oznamovat = ini.ReadInteger(s, "Oznamovat", 1);
  r->CasZakmitu = ini.ReadInteger(s, "Cas zakmitu", 50);
  r->Popis = ReadProjectText(ini, s, "Popis", "GXL", "Popis", kGXLPopisBytes);
  for (size_t i = 0; i < kGXLInterfaces; ++i) {
    r->Rychlost[i] = ini.ReadInteger(s, Key("Rychlost", i), 19200);
    r->Typ[i] = ini.ReadInteger(s, Key("Typ", i), 0);
    r->Mod[i] = ini.ReadInteger(s, Key("Mod", i), 40968);
    r->Timeout[i] = ini.ReadInteger(s, Key("Timeout", i), 5);
    r->UARTParams[i] = ini.ReadInteger(s, Key("UARTParams", i), 0);
  }
}

}  // namespace vemo
