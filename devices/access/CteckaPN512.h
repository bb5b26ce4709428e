// The MIFARE/DESFire readers (type 57 on the PN512 front end and its newer
// twin, type 69): one parameter record for both, the 480-byte FLASH image
// (code table, ID, configuration), the defaults and the project-file keys.
// Their login and enciphered transfers are those of
// devices/common/ModuleAccess.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "buslink/CodeTable.h"
#include "devices/common/ModuleAccess.h"

namespace vemo {

class IniFile;
struct TZarizeni;

constexpr int32_t kCteckaPN512Type = 57;
constexpr int32_t kCteckaMifareKXType = 69;
constexpr int32_t kCteckaPN512ImageSize = 480;
constexpr int32_t kCteckaPN512IdAt = 256;
constexpr int32_t kCteckaKeySize = 24;
constexpr int32_t kCteckaPermissions = 120;
// A failed commit counts as this many bytes written.
constexpr int32_t kCteckaPN512CommitFailed = 479;
// The bytes of the password and description fields.
constexpr size_t kPnHesloSize = 16, kPnPopisSize = 32;

// Field names are the project keys. Times in tenths of a second, AutoBeep in
// hundredths; AuthenticationKey is the key type plus 1. Type 57 leaves the
// fourth ZmenaLED value and HavarieID at 0.
struct TCteckaPN512 {
  TCodeTable CodeTable{};
  int32_t Oznamovat = 0, TypOznameni = 0, ZpravaZJednotky = 0, CasRele = 0, PristupZamku = 0,
          Hlasitost = 0, AutoBeep = 0, ZmenaDelky = 0, Nahrada = 0, Sifrovani = 0,
          SifrovaneOtevreni = 0, DefaultLED = 0, sndAutoOpen = 0, sndOpen = 0, sndDenied = 0;
  std::array<uint8_t, 8> Usporadani{};
  std::array<uint8_t, 4> Konfigurace{};
  std::array<uint8_t, 16> ZpravaOtevreni{};
  std::array<uint8_t, 16> ZpravaZavreni{};
  int32_t CardAddress = 0, DesfireAppID = 0, DesfireFileNo = 0, AuthenticationScheme = 0,
          AuthenticationKey = 0, KeyNo = 0, DelkaDat = 0;
  std::array<uint8_t, kCteckaKeySize> CardKey{};
  std::array<uint8_t, kCteckaKeySize> O_PevnaCast{};
  std::array<uint8_t, 15> O_Povoleni{};
  // An image byte the program keeps but does not interpret.
  uint8_t Rezerva = 0;
  int32_t O_Cislo = 0;
  std::string Heslo, Popis;
  std::array<uint8_t, 8> OteviraniZarizeni{};
  std::array<uint8_t, 8> OteviraniPrikazy{};
  int32_t OpenByteID = 0, OpenByteValue = 0;
  std::array<uint8_t, 4> ZmenaLED{};
  int32_t AutoOpen = 0;
  int32_t HavarieID = 0;
  bool operator==(const TCteckaPN512&) const = default;
};
// The newer reader's record: the same layout, HavarieID in use.
using TCteckaMifareKX = TCteckaPN512;

// 3 on type 57, 4 on type 69.
int32_t CteckaPN512ZmenaLEDCount(int32_t type);

// Permission n (1..120) of a 15-byte mask.
bool PermissionBit(const std::array<uint8_t, 15>& mask, int32_t n);
void SetPermissionBit(std::array<uint8_t, 15>& mask, int32_t n, bool on);

// The fixed part of new entries: the setting VychoziPevnaCast of section
// Konfigurace, "Zaruduvare" without it. Loaded once at start-up.
constexpr const char* kShippedDefaultFixedPart = "Zaruduvare";
std::string& CteckaDefaultFixedPart();
void LoadCteckaDefaultFixedPart(const std::string& iniPath);

// A newly added reader: the default device password and fixed part.
TCteckaPN512 CteckaPN512Defaults(int32_t type);

// Each form's login state; the main window's read and configure-all write
// share it with the form of that type.
ModuleAccess& CteckaPN512Access(int32_t type);

// Image bytes 0-255 and 257 up to the last field; byte 256 and the bytes
// after the last field stay as they are. Texts are cut at 16 / 32 bytes.
void EncodeCteckaPN512(int32_t type, const TCteckaPN512& r, uint8_t* image);
// Every field from a 480-byte image but the fourth ZmenaLED value; the
// description is Popis.
void DecodeCteckaPN512(int32_t type, TCteckaPN512& r, const uint8_t* image, std::string& popis);

// The whole image as it goes to a reader of `id`.
std::vector<uint8_t> CteckaPN512Image(int32_t type, const TCteckaPN512& r, int32_t id);

void SaveCteckaPN512Project(int32_t type, const TZarizeni& entry, IniFile& ini,
                            const std::string& section);
void LoadCteckaPN512Project(int32_t type, TZarizeni& entry, const IniFile& ini,
                            const std::string& section);

}  // namespace vemo
