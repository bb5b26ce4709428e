// The newer-generation door panel Gensa Lorvin KX (type 65): its parameter
// record, the access entries it keeps in its own memory, the defaults of a
// new entry and the 768-byte parameter image at FLASH address 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "buslink/PanelData.h"

namespace vemo {

constexpr int32_t kGensaLorvinKXType = 65;
constexpr int32_t kKXImageSize = 768;
constexpr int32_t kKXMaxPristupy = 16;  // access entries the image holds
constexpr int32_t kKXCodeBytes = 8;
constexpr int32_t kKXPasswordType = 37;  // a typed code, stored as characters
constexpr int32_t kKXNameplateRole = 6;

using KXImage = std::array<uint8_t, kKXImageSize>;
using KXCode = std::array<uint8_t, kKXCodeBytes>;

// One entry of the panel's access list.
struct TPristupKX {
  int32_t TypKodu = 0;      // code technology; 37 a typed code
  std::string Kod;          // type 37 its characters, else upper-case hex of the stored bytes
  int32_t TypPristupu = 0;  // 1 user, 3 master, 4 delete, 6 nameplate
  int32_t Info = 0;
  int32_t Brana = 0;
  int32_t Param = 0;
  int32_t Skupina = 0;
  bool operator==(const TPristupKX&) const = default;
};

struct TDefinovanaBrana {
  int32_t ID = 0;
  int32_t Prikaz = 0;
  int32_t Parametr = 0;
  int32_t Tlacitko = 0;
  int32_t Sepnout = 0;
  bool operator==(const TDefinovanaBrana&) const = default;
};

// Times in tenths of a second unless the field says otherwise; the names are
// also the entry's keys in the project file.
struct TGensaLorvinKX {
  int32_t Jazyk = 0;
  int32_t CasZamku = 0;
  int32_t CasBrany = 0;
  int32_t CasDispleje = 0;
  int32_t VyberZamku = 0;
  int32_t MaxDelkaHovoru = 0;  // s
  int32_t CasVarovani = 0;     // s
  int32_t MonitorID = 0;
  int32_t Kamera = 0;
  int32_t PrioritaUkonceniHovoru = 0;
  int32_t MinimalniCislo = 0;
  int32_t MaximalniCislo = 0;
  int32_t MaxPodsvetleni = 0;
  int32_t CasPodsvetleni = 0;  // s
  int32_t InfoDevice = 0;
  int32_t MinCallAs = 0;
  int32_t MaxCallAs = 0;
  int32_t CallAsDevice = 0;
  int32_t Skupina = 0;
  int32_t Priorita = 0;
  int32_t CasVolani = 0;  // s
  int32_t CasZruseniVolani = 0;
  int32_t ZmenaOtevirani = 0;
  int32_t ZmenaOdchozihoTlacitka = 0;
  int32_t DvereHavarie = 0;
  int32_t CasHesla = 0;
  int32_t CasDoVolby = 0;
  int32_t VirtualCallMin = 0;
  int32_t VirtualCallMax = 0;
  int32_t VemoMin = 0;
  int32_t VemoMax = 0;
  int32_t BranaID = 0;
  int32_t MaxPocetPresmerovani = 0;
  int32_t VysilaciVykonIR = 0;
  int32_t RizeniHlasitosti = 0;
  int32_t CasRizeniHlasitosti = 0;  // units of 32 ms
  int32_t TlacitkoZamku = 0;
  int32_t TlacitkoBrany = 0;
  int32_t TlacitkoVnejsi = 0;
  int32_t PrikazVnejsi = 0;
  int32_t CteckaGensa = 0;
  int32_t CasAutoOpen = 0;
  int32_t PrikazNeplatneKarty = 0;
  int32_t SkupinaHavarie = 0;
  int32_t VyvazeniLinky = 0;
  int32_t HlasitostLinky = 0;
  int32_t CitlivostLinky = 0;
  int32_t HlasitostMelodie = 0;
  double MinSvetloPrisvitu = 0;  // stored as an IEEE single
  int32_t OpenAkce = 0;
  int32_t HlasitostMelodieLinky = 0;
  int32_t BitConfig1 = 0;
  int32_t BitConfig2 = 0;
  std::string HesloCfg;
  std::string Popis;
  std::string TextHavarie;
  std::array<TDefinovanaBrana, 4> DefinovanaBrana{};
  TActionTable Akce{};
  TKeyMap Tlacitka{};
  std::vector<TPristupKX> Pristupy;
  bool operator==(const TGensaLorvinKX&) const = default;
};

// Where a numeric field lives in the image (1, 2 or 4 bytes, little-endian)
// and its default.
struct KXImageField {
  const char* name;
  int32_t TGensaLorvinKX::*field;
  uint16_t offset;
  uint8_t size;
  int32_t factory;  // a new panel's value
};
// Every numeric field but MinSvetloPrisvitu, in record order; the decoder
// and the encoder both walk it.
extern const std::array<KXImageField, 52> kKXImageFields;
constexpr int32_t kKXSvetloAt = 53;
constexpr int32_t kKXHesloAt = 97, kKXHesloBytes = 16;
constexpr int32_t kKXPopisAt = 113, kKXPopisBytes = 32;
constexpr int32_t kKXHavarieAt = 145, kKXHavarieBytes = 24;
constexpr int32_t kKXBranyAt = 169;
constexpr int32_t kKXAkceAt = 189;
constexpr int32_t kKXTlacitkaAt = 253;
constexpr int32_t kKXPristupyAt = 509;
constexpr int32_t kKXPristupBytes = 16;

// A new entry's record: every field set, `password` the configuration
// password, the access list empty.
void SetDefaults(TGensaLorvinKX& r, const std::string& password);

// Image -> record (byte 0 and the reserved bytes are not read); `popis` gets
// the decoded description too.
void DecodeMemory(TGensaLorvinKX& r, const KXImage& image, std::string& popis);
// Record -> bytes 1 to 764 of `image`; byte 0 (the writer's ID) and the
// reserved bytes 59-88 and 765-767 are left as they are.
void EncodeMemory(const TGensaLorvinKX& r, KXImage& image);

// The image a write sends: byte 0 the panel's `id`, the reserved bytes 0,
// the rest EncodeMemory's.
KXImage WriteImage(const TGensaLorvinKX& r, int32_t id);

// Stored code bytes -> the entry's code text.
std::string KXCodeToText(int32_t typKodu, int32_t typPristupu, const uint8_t* bytes);
// Code text -> the 8 stored bytes (unused ones zero).
KXCode KXTextToCode(int32_t typKodu, int32_t typPristupu, const std::string& text);

}  // namespace vemo
