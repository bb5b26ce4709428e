/*
 * Keeps the Bix handsets' record in step with the project file, the device's bytes, the form's
 * fields and a settings file, and supplies the built-in bell tunes. The plain type and the two
 * Bix+ types share one record and the first 16 bytes; the Bix+ functions add two texts behind
 * them. Form input reaches the record only through ValidateTelefonBixFields, whereas settings
 * files are exchanged with the form's fields directly.
 */
#include "devices/phones/TelefonBix.h"

#include "buslink/Hardware.h"
#include "devices/phones/LorvinPhones.h"
#include "devices/phones/SeznamVolani.h"
#include "devices/phones/Telefon.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ProjectTexts.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"
#include "platform/Utf8.h"

namespace vemo {

namespace {

constexpr const char* kSection = "BastraBix";
// The position is the bit number in Konfigurace: the first key is bit 0, the last bit 4.
// Reordering them would give saved files another meaning.
constexpr const char* kBitKeys[5] = {"InfoHeslo", "Nezvonit", "Nevolat", "Neotvirat",
                                     "ZakazatOstatni"};

constexpr std::array<uint8_t, kBellTunesSize> kBellTunes = {
    // 0
    32, 10, 35, 10, 43, 10, 32, 10, 35, 10, 43, 10, 30, 10, 35, 10, 43, 10, 32, 10, 35, 10, 43, 10,
    32, 10, 35, 10, 43, 10, 0, 50,
    // 1
    64, 20, 47, 20, 40, 20, 47, 20, 64, 20, 47, 20, 0, 20, 64, 20, 47, 20, 40, 20, 47, 20, 64, 20,
    47, 20, 0, 20, 0, 20, 0, 20,
    // 2
    108, 30, 64, 20, 72, 20, 81, 20, 86, 20, 81, 30, 0, 20, 108, 20, 0, 20, 108, 20, 64, 20, 72, 20,
    81, 20, 86, 20, 81, 30, 0, 50,
    // 3
    86, 10, 54, 10, 86, 10, 54, 10, 86, 10, 54, 10, 86, 10, 0, 50, 86, 10, 54, 10, 86, 10, 54, 10,
    86, 10, 54, 10, 86, 10, 0, 50,
    // 4
    30, 2, 35, 2, 30, 2, 35, 2, 30, 2, 35, 2, 30, 2, 35, 2, 30, 2, 35, 2, 30, 2, 35, 2, 30, 2, 35,
    2, 30, 2, 35, 2,
    // 5
    217, 3, 193, 3, 174, 3, 144, 3, 115, 3, 108, 3, 96, 3, 86, 3, 86, 3, 96, 3, 108, 3, 115, 3, 144,
    3, 174, 3, 193, 3, 217, 3,
    // 6
    26, 8, 0, 10, 26, 8, 0, 10, 75, 8, 0, 10, 75, 8, 0, 10, 0, 10, 0, 10, 0, 10, 0, 10, 0, 10, 0,
    10, 0, 20, 0, 100,
    // 7
    30, 10, 0, 10, 35, 10, 0, 10, 30, 10, 0, 10, 35, 10, 0, 10, 60, 10, 0, 10, 70, 10, 0, 10, 60,
    10, 0, 10, 70, 10, 0, 100};

}  // namespace

TTelefonBix TelefonBixDefaults(int32_t typ) {
  TTelefonBix r;
  for (size_t i = 0; i < 6; ++i) r.Heslo[i] = RandomPhoneDigit();
  // The password has room for eight digits but starts with six; 255 marks an unused place and
  // shows as "-".
  r.Heslo[6] = r.Heslo[7] = 255;
  r.Konfigurace = 1;
  // The volumes of the plain type are on a much smaller scale than those of the Bix+ types, so
  // they must be set by type. Popis is given only to the latter.
  if (typ == kTelefonBixType) {
    r.HlasitostVyzvaneni = 8;
    r.HlasitostHovoru = 4;
  } else {
    r.HlasitostVyzvaneni = 250;
    r.HlasitostHovoru = 110;
    r.Popis = typ == kTelefonBix23CorselType ? "Corsel Bix+" : "Bastra Bix+";
  }
  return r;
}

std::string TelefonBixHesloText(const std::array<uint8_t, 8>& heslo) {
  return PhoneHesloText(heslo);
}

std::array<uint8_t, 8> TelefonBixHesloFromText(const std::string& text) {
  // Short texts are padded to eight characters and anything beyond the eighth is ignored, so
  // "1234" gives 1, 2, 3, 4 and four times 255. Nothing is refused here; the length check belongs
  // to the form.
  std::vector<std::string> chars = Utf8Chars(text);
  while (chars.size() < 8) chars.emplace_back("-");
  std::array<uint8_t, 8> heslo{};
  for (size_t i = 0; i < heslo.size(); ++i) {
    const std::string& c = chars[i];
    heslo[i] = c.size() == 1 && c[0] >= '0' && c[0] <= '9' ? uint8_t(c[0] - '0') : 255;
  }
  return heslo;
}

void SaveTelefonBixProject(const TTelefonBix& r, IniFile& ini, const std::string& s) {
  ini.WriteInteger(s, "HlasitostVyzvaneni", r.HlasitostVyzvaneni);
  ini.WriteInteger(s, "HlasitostHovoru", r.HlasitostHovoru);
  ini.WriteInteger(s, "MelodieZvonku", r.MelodieZvonku);
  ini.WriteInteger(s, "Konfigurace", r.Konfigurace);
  ini.WriteInteger(s, "NextCall", r.NextCall);
  ini.WriteString(s, "Popis", r.Popis);
  ini.WriteString(s, "HesloCfg", r.HesloCfg);
  ini.WriteString(s, "Heslo", TelefonBixHesloText(r.Heslo));
}

// The volume fallbacks 8 and 4 are the plain type's defaults and apply to whichever type is
// loaded, as the function is not told the type.
void LoadTelefonBixProject(TTelefonBix& r, const IniFile& ini, const std::string& s) {
  r.HlasitostVyzvaneni = ini.ReadInteger(s, "HlasitostVyzvaneni", 8);
  r.HlasitostHovoru = ini.ReadInteger(s, "HlasitostHovoru", 4);
  r.MelodieZvonku = ini.ReadInteger(s, "MelodieZvonku", 0);
  r.Konfigurace = ini.ReadInteger(s, "Konfigurace", 1);
  r.NextCall = ini.ReadInteger(s, "NextCall", 0);
  r.Heslo = TelefonBixHesloFromText(ini.ReadString(s, "Heslo", ""));
  r.Popis = ReadProjectText(ini, s, "Popis", "", "Popis", size_t(kPhoneTextBytes));
  // The handset keeps only what fits its field, and that is what opens it.
  r.HesloCfg = ReadProjectText(ini, s, "HesloCfg", DeviceList().DefaultPassword,
                               "Konfigurační heslo", size_t(kPhoneTextBytes));
}

// Fills bytes 1 to 15 and leaves byte 0 to the caller. The call volume comes before the ringing
// volume. Bytes 6 and 7 have no field and are cleared, so the result does not depend on the
// buffer's old content.
void EncodeTelefonBix(const TTelefonBix& r, uint8_t* b) {
  b[1] = uint8_t(r.HlasitostHovoru);
  b[2] = uint8_t(r.HlasitostVyzvaneni);
  b[3] = uint8_t(r.MelodieZvonku);
  b[4] = uint8_t(r.Konfigurace);
  b[5] = uint8_t(r.NextCall);
  b[6] = b[7] = 0;
  for (size_t i = 0; i < 8; ++i) b[8 + i] = r.Heslo[i];
}

void DecodeTelefonBix(const uint8_t* b, TTelefonBix& r) {
  r.HlasitostHovoru = b[1];
  r.HlasitostVyzvaneni = b[2];
  r.MelodieZvonku = b[3];
  r.Konfigurace = b[4];
  r.NextCall = b[5];
  for (size_t i = 0; i < 8; ++i) r.Heslo[i] = b[8 + i];
}

// The shared bytes end at 15, so Popis follows at 16. It has 16 bytes before HesloCfg begins at
// 32.
void EncodeTelefonBix23(const TTelefonBix& r, uint8_t* b) {
  EncodeTelefonBix(r, b);
  PutPhoneText(b + 16, r.Popis);
  PutPhoneText(b + 32, r.HesloCfg);
}

// Popis is both stored in the record and returned.
std::string DecodeTelefonBix23(const uint8_t* b, TTelefonBix& r) {
  DecodeTelefonBix(b, r);
  r.Popis = GetPhoneText(b + 16);
  r.HesloCfg = GetPhoneHesloCfg(b + 32);
  return r.Popis;
}

const std::array<uint8_t, kBellTunesSize>& BuiltInBellTunes() {
  return kBellTunes;
}

TMelodie BellTune(int32_t n) {
  TMelodie notes;
  // A number outside the table gives a melody without notes, which also keeps the pointer below
  // inside the table.
  if (n < 0 || n >= kBellTuneCount) return notes;
  // A note is two bytes, so tune n starts after n times 2 * kTuneNotes bytes. With the table's 32
  // bytes a tune, tune 2 starts at byte 64.
  const uint8_t* t = kBellTunes.data() + size_t(n) * 2 * kTuneNotes;
  for (int i = 0; i < kTuneNotes; ++i) notes.push_back({t[2 * i], t[2 * i + 1]});
  return notes;
}

TelefonBixFields TelefonBixToFields(const TTelefonBix& r) {
  TelefonBixFields f;
  f.Heslo = TelefonBixHesloText(r.Heslo);
  f.MelodieZvonku = r.MelodieZvonku;
  f.HlasitostVyzvaneni = r.HlasitostVyzvaneni;
  f.HlasitostHovoru = r.HlasitostHovoru;
  f.NextCall = std::to_string(r.NextCall);
  // Flag i shows bit i: a value of 5 sets flags 0 and 2.
  for (size_t i = 0; i < f.Konfigurace.size(); ++i) f.Konfigurace[i] = (r.Konfigurace >> i) & 1;
  return f;
}

// Builds a fresh record and hands it over only when accepted. The old one is then replaced as a
// whole, so the caller must restore what the form does not carry, such as Popis and HesloCfg.
BixCheck ValidateTelefonBixFields(const TelefonBixFields& f, TTelefonBix& r) {
  TTelefonBix n;
  if (!ReadFormInteger(f.NextCall, 0, 255, kBixNextCallText, n.NextCall)) return BixCheck::Refused;
  n.MelodieZvonku = f.MelodieZvonku;
  n.HlasitostVyzvaneni = f.HlasitostVyzvaneni;
  n.HlasitostHovoru = f.HlasitostHovoru;
  for (size_t i = 0; i < f.Konfigurace.size(); ++i)
    if (f.Konfigurace[i]) n.Konfigurace |= 1 << i;
  const std::vector<std::string> chars = Utf8Chars(f.Heslo);
  // Characters are counted, not bytes. A wrong length has its own result, so the caller can tell
  // it from the other refusals.
  if (chars.size() < 4 || chars.size() > 8) {
    Ui().MessageBox(MsgKind::Error, kBixHesloLengthText, mbOK);
    return BixCheck::WrongLength;
  }
  bool valid = true;
  // Places behind a short password stay 255: "1234" leaves the last four unused.
  n.Heslo.fill(255);
  for (size_t i = 0; i < chars.size(); ++i) {
    const std::string& c = chars[i];
    const bool digit = c.size() == 1 && c[0] >= '0' && c[0] <= '9';
    n.Heslo[i] = digit ? uint8_t(c[0] - '0') : 255;
    valid = valid && digit;
  }
  if (!valid && !AskYesNo(MsgKind::Confirmation, kInvalidPhonePasswordText))
    return BixCheck::Refused;
  r = n;
  return BixCheck::Accepted;
}

// Writes the ID as well, though loading does not take it back, so a form keeps its own ID.
void SaveTelefonBixSettings(IniFile& ini, const TelefonBixFields& f) {
  ini.WriteString(kSection, "ID", f.ID);
  ini.WriteString(kSection, "Heslo", f.Heslo);
  ini.WriteInteger(kSection, "MelodieZvonku", f.MelodieZvonku);
  ini.WriteInteger(kSection, "HlasitostVyzvaneni", f.HlasitostVyzvaneni);
  ini.WriteInteger(kSection, "HlasitostHovoru", f.HlasitostHovoru);
  // The range edit's value: 0 for a text that is no number.
  ini.WriteInteger(kSection, "NextCall", StrToIntDef(f.NextCall, 0));
  for (size_t i = 0; i < f.Konfigurace.size(); ++i)
    ini.WriteBool(kSection, kBitKeys[i], f.Konfigurace[i]);
}

void LoadTelefonBixSettings(const IniFile& ini, TelefonBixFields& f) {
  f.Heslo = ini.ReadString(kSection, "Heslo", f.Heslo);
  f.MelodieZvonku = ini.ReadInteger(kSection, "MelodieZvonku", f.MelodieZvonku);
  f.HlasitostVyzvaneni = ini.ReadInteger(kSection, "HlasitostVyzvaneni", f.HlasitostVyzvaneni);
  f.HlasitostHovoru = ini.ReadInteger(kSection, "HlasitostHovoru", f.HlasitostHovoru);
  // The text passes through a number in both directions, so a current text that is no number
  // becomes "0" when the key is missing.
  f.NextCall = std::to_string(ini.ReadInteger(kSection, "NextCall", StrToIntDef(f.NextCall, 0)));
  for (size_t i = 0; i < f.Konfigurace.size(); ++i)
    f.Konfigurace[i] = ini.ReadBool(kSection, kBitKeys[i], f.Konfigurace[i]);
}

std::string TelefonBix23TypeText(int32_t typ) {
  return "Zařízení není typ " + DeviceTypeName(kTelefonBix23Type, true) + " ani " +
         DeviceTypeName(kTelefonBix23CorselType, true) + ". DType=" + DeviceTypeName(typ, true);
}

}  // namespace vemo
