/*
 * Holds the data side of the NB4 ringer, without any user interface. A TNB4 record starts from the
 * defaults, from an EEPROM image or from a project section, and goes back out to the image or the
 * section. The encode and decode functions have to agree on every offset, and the save and load
 * functions on every key. The remaining functions turn stored messages into text and LED bits into
 * a byte or into preview colours; they depend on their arguments alone.
 */
#include "devices/phones/NB4.h"

#include "buslink/IniHex.h"
#include "devices/phones/LorvinPhones.h"
#include "devices/phones/Telefon.h"
#include "mainwindow/ProjectTexts.h"
#include "platform/IniFile.h"

namespace vemo {

namespace {

// The three fields fill the end of the image without a gap: 40 + 16 = 56, 56 + 32 = 88 and 88 + 32
// = 120, the EEPROM size.
constexpr size_t kNb4PopisAt = 40, kZprava1At = 56, kZprava2At = 88;
// Red is in the lowest byte and blue in the highest, the reverse of the usual RGB notation.
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

}  // namespace

void NB4SetDefaults(TNB4& r) {
  // Resets the whole record first, so the fields not named below are 0 or empty even when the
  // record was in use.
  r = TNB4{};
  r.DobaVyzvaneni = 30;
  r.PocetPresmer = 5;
  r.MelodieZvonku = 4;
  r.Priorita = 1;
  r.HlasVyzvaneni = 250;
  r.LED = 64;
  r.LEDZvonek = 2;
  r.PeriodaBlikani = 20;
  // One bit for each row, in the order of the LED check boxes: R, G, B, W.
  r.LEDs = {1, 2, 4, 8};
  r.Melodie = {1, 2, 3, 5};
  r.Popis = "NB4";
  for (uint8_t& d : r.Heslo) d = RandomPhoneDigit();
}

void EncodeNB4(const TNB4& r, uint8_t* b) {
  // The casts keep the low 8 bits, so a value above 255 would be stored changed; the form's range
  // checks prevent that for typed values.
  b[1] = uint8_t(r.DobaVyzvaneni);
  b[2] = uint8_t(r.Presmerovani);
  b[3] = uint8_t(r.Skupina);
  for (size_t i = 0; i < 4; ++i) {
    b[4 + i] = uint8_t(r.ID[i]);
    b[8 + i] = uint8_t(r.LEDs[i]);
    b[18 + i] = uint8_t(r.Melodie[i]);
  }
  b[12] = uint8_t(r.PocetPresmer);
  b[13] = uint8_t(r.SoucasneVolani);
  // Low byte first: 999 becomes 231 and 3, and DecodeNB4 gets it back as 231 + 256 * 3.
  b[14] = uint8_t(r.VirtualniCislo);
  b[15] = uint8_t(r.VirtualniCislo >> 8);
  b[16] = uint8_t(r.MelodieOstatni);
  b[17] = uint8_t(r.MelodieZvonku);
  b[22] = uint8_t(r.BitConfig);
  b[23] = uint8_t(r.Priorita);
  for (size_t i = 0; i < 6; ++i) b[24 + i] = r.Heslo[i];
  b[30] = uint8_t(r.HlasVyzvaneni);
  b[31] = uint8_t(r.LED);
  b[32] = uint8_t(r.LEDZvonek);
  b[33] = uint8_t(r.PeriodaBlikani);
  for (size_t i = 34; i < kNb4PopisAt; ++i) b[i] = 0;
  PutPhoneText(b + kNb4PopisAt, r.Popis);
  std::copy(r.Zprava1.begin(), r.Zprava1.end(), b + kZprava1At);
  std::copy(r.Zprava2.begin(), r.Zprava2.end(), b + kZprava2At);
}

std::string DecodeNB4(const uint8_t* b, TNB4& r) {
  r.DobaVyzvaneni = b[1];
  r.Presmerovani = b[2];
  r.Skupina = b[3];
  for (size_t i = 0; i < 4; ++i) {
    r.ID[i] = b[4 + i];
    r.LEDs[i] = b[8 + i];
    r.Melodie[i] = b[18 + i];
  }
  r.PocetPresmer = b[12];
  r.SoucasneVolani = b[13];
  r.VirtualniCislo = b[14] + 256 * b[15];
  r.MelodieOstatni = b[16];
  r.MelodieZvonku = b[17];
  r.BitConfig = b[22];
  r.Priorita = b[23];
  for (size_t i = 0; i < 6; ++i) r.Heslo[i] = b[24 + i];
  r.HlasVyzvaneni = b[30];
  r.LED = b[31];
  r.LEDZvonek = b[32];
  r.PeriodaBlikani = b[33];
  r.Popis = GetPhoneText(b + kNb4PopisAt);
  std::copy(b + kZprava1At, b + kZprava1At + kNB4MessageBytes, r.Zprava1.begin());
  std::copy(b + kZprava2At, b + kZprava2At + kNB4MessageBytes, r.Zprava2.begin());
  return r.Popis;
}

void SaveNB4Project(const TNB4& r, IniFile& ini, const std::string& s) {
  auto w = [&](const std::string& key, int32_t v) { ini.WriteInteger(s, key, v); };
  w("DobaVyzvaneni", r.DobaVyzvaneni);
  w("Presmerovani", r.Presmerovani);
  w("Skupina", r.Skupina);
  w("PocetPresmer", r.PocetPresmer);
  w("SoucasneVolani", r.SoucasneVolani);
  w("VirtualniCislo", r.VirtualniCislo);
  w("MelodieOstatni", r.MelodieOstatni);
  w("MelodieZvonku", r.MelodieZvonku);
  w("BitConfig", r.BitConfig);
  w("Priorita", r.Priorita);
  w("HlasVyzvaneni", r.HlasVyzvaneni);
  w("LED", r.LED);
  w("LEDZvonek", r.LEDZvonek);
  for (size_t i = 0; i < 4; ++i) w("ID" + std::to_string(i), r.ID[i]);
  // LED0 to LED3 belong to the four device rows, while the plain LED key above holds the pattern
  // for other callers.
  for (size_t i = 0; i < 4; ++i) w("LED" + std::to_string(i), r.LEDs[i]);
  for (size_t i = 0; i < 4; ++i) w("Melodie" + std::to_string(i), r.Melodie[i]);
  ini.WriteString(s, "Popis", r.Popis);
  // Two characters for a byte that is no digit too, so the digits after it
  // read back in place.
  ini.WriteString(s, "Heslo", PhoneHesloProjectText(r.Heslo));
  WriteIniHexBytes(ini, s, "Zprava1", r.Zprava1.data(), int32_t(kNB4MessageBytes));
  WriteIniHexBytes(ini, s, "Zprava2", r.Zprava2.data(), int32_t(kNB4MessageBytes));
}

void LoadNB4Project(TNB4& r, const IniFile& ini, const std::string& s) {
  // The second argument is the value for a key that the section does not have.
  auto rd = [&](const std::string& key, int32_t def) { return ini.ReadInteger(s, key, def); };
  r.DobaVyzvaneni = rd("DobaVyzvaneni", 30);
  r.Presmerovani = rd("Presmerovani", 0);
  r.Skupina = rd("Skupina", 0);
  r.PocetPresmer = rd("PocetPresmer", 5);
  r.SoucasneVolani = rd("SoucasneVolani", 0);
  r.VirtualniCislo = rd("VirtualniCislo", 0);
  r.MelodieOstatni = rd("MelodieOstatni", 0);
  r.MelodieZvonku = rd("MelodieZvonku", 4);
  r.BitConfig = rd("BitConfig", 0);
  r.Priorita = rd("Priorita", 1);
  r.HlasVyzvaneni = rd("HlasVyzvaneni", 250);
  r.LED = rd("LED", 64);
  r.LEDZvonek = rd("LEDZvonek", 32);
  static constexpr int32_t kLedDefaults[4] = {1, 2, 4, 8}, kTuneDefaults[4] = {1, 2, 3, 4};
  for (size_t i = 0; i < 4; ++i) r.ID[i] = rd("ID" + std::to_string(i), 0);
  for (size_t i = 0; i < 4; ++i) r.LEDs[i] = rd("LED" + std::to_string(i), kLedDefaults[i]);
  for (size_t i = 0; i < 4; ++i) r.Melodie[i] = rd("Melodie" + std::to_string(i), kTuneDefaults[i]);
  r.Popis = ReadProjectText(ini, s, "Popis", "NB4", "Popis", size_t(kPhoneTextBytes));
  ReadPhoneHesloProject(ini.ReadString(s, "Heslo", ""), r.Heslo);
  // Cleared before reading, so any byte the keys do not supply is 0 and not left from the former
  // record.
  r.Zprava1.fill(0);
  r.Zprava2.fill(0);
  ReadIniHexBytes(ini, s, "Zprava1", r.Zprava1.data(), int32_t(kNB4MessageBytes), "");
  ReadIniHexBytes(ini, s, "Zprava2", r.Zprava2.data(), int32_t(kNB4MessageBytes), "");
  // Set here because no key supplies it; a fresh record would otherwise keep 0.
  r.PeriodaBlikani = kNB4LoadedPeriodaBlikani;
}

std::string MessagesToHexText(const uint8_t* b, size_t size) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  size_t pos = 0;
  // The fourth byte of a message is its length, so at least four bytes have to remain before it
  // can be read.
  while (pos < size && b[pos] != 0 && b[pos] != 255 && pos + 3 < size) {
    const size_t length = b[pos + 3];
    // The length counts from the first byte of the message, header included: 05 01 02 05 AA has
    // length 5 and gives "05010205AA". A zero length has to stop the walk, or pos would never
    // advance. A message that ends exactly at the end of the field is still accepted.
    if (length == 0 || pos + length > size) break;
    if (!text.empty()) text += ' ';
    for (size_t i = pos; i < pos + length; ++i) {
      text += kHex[b[i] >> 4];
      text += kHex[b[i] & 15];
    }
    pos += length;
  }
  return text;
}

uint8_t LedByte(const std::vector<bool>& checked) {
  uint8_t led = 0;
  // Item i sets bit i, so R with *B gives 1 + 64 = 65. Items after the eighth are ignored, and a
  // shorter list leaves its upper bits 0.
  for (size_t i = 0; i < checked.size() && i < 8; ++i)
    if (checked[i]) led |= uint8_t(1u << i);
  return led;
}

LedColors ShowLedPreview(uint8_t led, bool phase) {
  bool lit[4];
  for (int k = 0; k < 4; ++k) {
    const bool on = (led >> k) & 1;
    // The low four bits say which colours are on and the high four which blink. A blinking colour
    // that is off in the low bits is lit in phase false, and one that is on is lit in phase true.
    // With B, *R and *B (4 + 16 + 64 = 84) the preview is therefore red in phase false and blue in
    // phase true.
    lit[k] = (led >> (k + 4)) & 1 ? (!on) != phase : on;
  }
  LedColors c;
  if (lit[0]) c.fill |= kRed;
  if (lit[1]) c.fill |= kGreen;
  if (lit[2]) c.fill |= kBlue;
  if (lit[3]) {
    // White alone fills the circle white. Together with another colour it only lightens it, so red
    // 0x0000FF becomes 0x7F7FFF and stays recognisable; the white outline shows that the white LED
    // is lit.
    c.fill = c.fill == 0 ? kWhite : c.fill | 0x7F7F7F;
    c.pen = kWhite;
  }
  return c;
}

}  // namespace vemo
