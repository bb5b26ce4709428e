/*
 * Translates a TTelefon record to and from the EEPROM byte images of two phone types. Each encode
 * and decode pair is a table of fixed offsets, so a field moved in one function has to move in the
 * other as well. Encoding cuts numbers to one or two bytes and pads texts to 16 bytes; decoding
 * reverses this and returns the description. No function here checks a length, so the caller has
 * to supply an image of the type's full size.
 */
#include "devices/phones/LorvinPhones.h"

#include <algorithm>
#include <cstring>

#include "devices/phones/ImageBytes.h"
#include "platform/Utf8.h"

namespace vemo {

namespace {

// Keeps the low 8 bits and drops the rest without an error, so 300 is stored as 44. Ranges have to
// be checked before encoding.
uint8_t Lo(int32_t v) {
  return uint8_t(v & 0xFF);
}

// Low byte first: 999 is 0x03E7 and becomes 231, then 3.
void Put16(uint8_t* b, size_t at, int32_t v) {
  b[at] = Lo(v);
  b[at + 1] = Lo(v >> 8);
}

// Copies the whole array. The type 56 image starts its tunes 32 bytes apart, so a TuneBytes longer
// than that would run into the next tune.
void PutTune(uint8_t* b, size_t at, const TuneBytes& t) {
  std::copy(t.begin(), t.end(), b + at);
}

void GetTune(const uint8_t* b, size_t at, TuneBytes& t) {
  std::copy(b + at, b + at + t.size(), t.begin());
}

}  // namespace

void PutPhoneText(uint8_t* field, const std::string& text) {
  const std::string bytes = Utf8Prefix(text, kPhoneTextBytes);
  // Clearing first removes the tail of a longer earlier text. A text of exactly 16 bytes leaves no
  // zero at the end, which is why GetPhoneText limits its search to the field.
  std::memset(field, 0, kPhoneTextBytes);
  std::memcpy(field, bytes.data(), bytes.size());
}

std::string GetPhoneText(const uint8_t* field) {
  const auto* p = reinterpret_cast<const char*>(field);
  return std::string(p, strnlen(p, kPhoneTextBytes));
}

std::string GetPhoneHesloCfg(const uint8_t* field) {
  // The byte 255 does not occur in UTF-8 text, so this test cannot hide a real password.
  return field[0] == 255 ? std::string() : GetPhoneText(field);
}

// --- type 32

void EncodeBastraLorvin(const TTelefon& r, uint8_t* b) {
  EncodeTelefonHead(r, b);
  b[7] = Lo(r.PocetPresmerovani);
  b[160] = Lo(r.HlasitostVyzvaneni);
  b[161] = Lo(r.HlasitostHovoru);
  b[162] = Lo(r.SelMTelefonu);
  b[163] = Lo(r.SelMDveri);
  b[164] = Lo(r.SelMZvonku);
  b[165] = Lo(r.SelMID);
  b[166] = Lo(r.IDSireny);
  b[167] = Lo(r.AktivaceAlarmu);
  std::copy(r.KodAlarmu.begin(), r.KodAlarmu.end(), b + 168);
  b[176] = Lo(r.CasSireny);
  b[177] = Lo(r.ZapomenoutSirenu);
  b[178] = Lo(r.PocetAlarmu);
  b[179] = Lo(r.TicheVyzvaneni);
  b[180] = Lo(r.Config2);
  b[181] = Lo(r.IDSireny2);
  b[182] = Lo(r.HlasitostOdpoctu);
  b[192] = Lo(r.Priorita);
  b[193] = Lo(r.PrioritaA);
  b[194] = Lo(r.CisloPA);
  // Takes bytes 195 and 196, so the next field starts at 197.
  Put16(b, 195, r.VirtualPA);
  b[197] = Lo(r.PrioritaB);
  b[198] = Lo(r.MinNumPB);
  b[199] = Lo(r.MaxNumPB);
  b[200] = Lo(r.MaxTeplota);
  // The three texts lie end to end at 208, 224 and 240, and the last one ends at byte 255, the end
  // of the image.
  PutPhoneText(b + 208, r.Popis);
  PutPhoneText(b + 224, r.TextPozaru);
  PutPhoneText(b + kBastraLorvinHesloCfgAt, r.HesloCfg);
}

std::string DecodeBastraLorvin(const uint8_t* b, TTelefon& r) {
  DecodeTelefonHead(b, r);
  r.PocetPresmerovani = b[7];
  r.HlasitostVyzvaneni = b[160];
  r.HlasitostHovoru = b[161];
  r.SelMTelefonu = b[162];
  r.SelMDveri = b[163];
  r.SelMZvonku = b[164];
  r.SelMID = b[165];
  r.IDSireny = b[166];
  r.AktivaceAlarmu = b[167];
  // The alarm code is four bytes, 168 to 171.
  std::copy(b + 168, b + 172, r.KodAlarmu.begin());
  r.CasSireny = b[176];
  r.ZapomenoutSirenu = b[177];
  r.PocetAlarmu = b[178];
  r.TicheVyzvaneni = b[179];
  r.Config2 = b[180];
  r.IDSireny2 = b[181];
  r.HlasitostOdpoctu = b[182];
  r.Priorita = b[192];
  r.PrioritaA = b[193];
  r.CisloPA = b[194];
  r.VirtualPA = Get16(b, 195);
  r.PrioritaB = b[197];
  r.MinNumPB = b[198];
  r.MaxNumPB = b[199];
  r.MaxTeplota = b[200];
  r.Popis = GetPhoneText(b + 208);
  r.TextPozaru = GetPhoneText(b + 224);
  r.HesloCfg = GetPhoneHesloCfg(b + kBastraLorvinHesloCfgAt);
  return r.Popis;
}

// --- type 56

void SetCorselLorvinFixed(TTelefon& r) {
  r.CasZakmitu = 50;
  r.CasDoVolby = 30;
  r.PocetCislic = 1;
  r.CisloVsem = 0;
  r.HlasitostVyzvaneni = 250;
  r.HlasitostHovoru = 120;
  r.AktivaceAlarmu = 0;
  r.KodAlarmu = {};
  r.ZapomenoutSirenu = 0;
  r.HlasitostOdpoctu = 200;
  r.MinVirtualniCislo = 256;
  r.MaxVirtualniCislo = 999;
  r.PrioritaA = 9;
  r.CisloPA = 0;
  r.VirtualPA = 0;
  r.PrioritaB = 9;
  r.MinNumPB = 0;
  r.MaxNumPB = 0;
  // Starts at the second element because TL[0] has its own byte, 11, in the image.
  std::fill(r.TL.begin() + 1, r.TL.end(), uint8_t(0));
}

void EncodeCorselLorvin(const TTelefon& r, uint8_t* b) {
  b[1] = Lo(r.DobaVyzvaneni);
  b[2] = Lo(r.Presmerovani);
  b[3] = Lo(r.DelkaHovoru);
  b[4] = Lo(r.DobaVarovani);
  b[5] = Lo(r.Config);
  b[6] = Lo(r.Config2);
  b[7] = Lo(r.IDMelodie);
  b[8] = Lo(r.Priorita);
  b[9] = Lo(r.TicheVyzvaneni);
  b[10] = Lo(r.PocetPresmerovani);
  b[11] = r.TL[0];
  b[12] = Lo(r.PevneGensa);
  b[13] = Lo(r.Group);
  b[14] = Lo(r.NextCall);
  b[15] = Lo(r.CasSireny);
  // Takes bytes 16 and 17.
  Put16(b, 16, r.VirtualniCislo);
  b[18] = Lo(r.SelMTelefonu);
  b[19] = Lo(r.SelMDveri);
  b[20] = Lo(r.SelMZvonku);
  b[21] = Lo(r.SelMID);
  b[22] = Lo(r.MaxTeplota);
  b[23] = Lo(r.PocetAlarmu);
  std::copy(r.Heslo.begin(), r.Heslo.end(), b + 24);
  PutTune(b, 32, r.MelodieTelefonu);
  PutTune(b, 64, r.MelodieDveri);
  PutTune(b, 96, r.MelodieZvonku);
  PutTune(b, 128, r.MelodieID);
  PutPhoneText(b + 160, r.Popis);
  PutPhoneText(b + 176, r.TextPozaru);
  b[192] = Lo(r.IDSireny);
  b[193] = Lo(r.IDSireny2);
  // Fills bytes 200 to 215, the last of the 216-byte image.
  PutPhoneText(b + kCorselLorvinHesloCfgAt, r.HesloCfg);
}

std::string DecodeCorselLorvin(const uint8_t* b, TTelefon& r) {
  r.DobaVyzvaneni = b[1];
  r.Presmerovani = b[2];
  r.DelkaHovoru = b[3];
  r.DobaVarovani = b[4];
  r.Config = b[5];
  r.Config2 = b[6];
  r.IDMelodie = b[7];
  r.Priorita = b[8];
  r.TicheVyzvaneni = b[9];
  r.PocetPresmerovani = b[10];
  r.TL[0] = b[11];
  r.PevneGensa = b[12];
  r.Group = b[13];
  r.NextCall = b[14];
  r.CasSireny = b[15];
  r.VirtualniCislo = Get16(b, 16);
  r.SelMTelefonu = b[18];
  r.SelMDveri = b[19];
  r.SelMZvonku = b[20];
  r.SelMID = b[21];
  r.MaxTeplota = b[22];
  r.PocetAlarmu = b[23];
  std::copy(b + 24, b + 30, r.Heslo.begin());
  GetTune(b, 32, r.MelodieTelefonu);
  GetTune(b, 64, r.MelodieDveri);
  GetTune(b, 96, r.MelodieZvonku);
  GetTune(b, 128, r.MelodieID);
  r.Popis = GetPhoneText(b + 160);
  r.TextPozaru = GetPhoneText(b + 176);
  r.IDSireny = b[192];
  r.IDSireny2 = b[193];
  r.HesloCfg = GetPhoneHesloCfg(b + kCorselLorvinHesloCfgAt);
  // Without this call a reused record would keep the former values of the fields that have no byte
  // in the image. It touches none of the fields read above.
  SetCorselLorvinFixed(r);
  return r.Popis;
}

}  // namespace vemo
