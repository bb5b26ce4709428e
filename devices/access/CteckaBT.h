// The Bluetooth reader (type 58): the record, the 136-byte EEPROM image, the
// FLASH image (code table, then the list of authorised devices in 16-byte
// records up to a 0xFF end record), the defaults and the project-file keys.
// Login and enciphered transfers are those of devices/common/ModuleAccess.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "buslink/CodeTable.h"
#include "buslink/Hardware.h"
#include "devices/common/ModuleAccess.h"

namespace vemo {

class IniFile;
struct TZarizeni;

constexpr int32_t kCteckaBTType = 58;
constexpr int32_t kCteckaBTEepromSize = 136;
// The bytes of the password and description fields.
constexpr size_t kBtHesloSize = 16, kBtPopisSize = 24;
constexpr int32_t kCteckaBTListAt = 256;
constexpr int32_t kCteckaBTRecord = 16;
constexpr int32_t kCteckaBTMaxDevices = 256;
constexpr int32_t kCteckaBTListMax = kCteckaBTRecord * kCteckaBTMaxDevices;
constexpr int32_t kCteckaBTProjectMax = 1000;
// The card type code of a Bluetooth credential.
constexpr uint8_t kCteckaBTCardType = 33;
// "Vstup" 255 ends the device's list.
constexpr uint8_t kCteckaBTListEnd = 255;

// Konfigurace1 bits.
enum : uint8_t {
  btPotvrzeni = 1,
  btZmenaRele = 2,
  btKonfiguraceBT = 4,
  btChybyBT = 8,
  btChybyVemo = 16,
  btPreposilatVemo = 32
};

struct TKartaCteckyBT {
  uint8_t EnterDevice = 0, IDDevices = 0, OpenDevices = 0, Typ = kCteckaBTCardType, Config = 0;
  // 12 hexadecimal digits.
  std::string ID;
  bool operator==(const TKartaCteckyBT&) const = default;
};

// Field names are the project keys. Times in tenths of a second but CasBT
// (seconds).
struct TCteckaBT {
  int32_t TargetID = 0, AutoOpen = 0, ZpravaZJednotky = 0, CasRele = 0, PristupZamku = 0,
          Nahrada = 0, Sifrovani = 0, SifrovaneOtevreni = 0, DefaultLED = 0, Preposilat = 0,
          SifrovaniSeznamu = 0, OpenCommand = 0, OpenParam = 0, ZmenaDelky = 0, CasBT = 0;
  uint8_t Konfigurace1 = 0, Konfigurace2 = 0;
  std::array<uint8_t, 16> ZpravaOtevreni{}, ZpravaZavreni{}, DefinovanaZprava{};
  std::string Heslo, Popis, PIN;
  std::array<uint8_t, 8> IDDevice{}, OpenDevice{};
  std::array<std::string, 8> IDDeviceName{}, OpenDeviceName{};
  int32_t BTAuthentication = 0, BTFeatures = 0, BTServices = 0, BTPower = 0;
  TCodeTable CodeTable{};
  std::vector<TKartaCteckyBT> Karty;
  bool operator==(const TCteckaBT&) const = default;
};

// A new entry: the default device password and access code, the built-in table.
TCteckaBT CteckaBTDefaults();
// A project entry before its keys are read.
TCteckaBT CteckaBTFileDefaults();

// The reader's login state, shared by its form and the main window.
ModuleAccess& CteckaBTAccess();
// EEPROM of 136 bytes, the table, then the list read up to its end record.
extern const ModuleMemoryKind kCteckaBTMemory;

// The FLASH length of a list of n devices: the table, the records and 0xFF
// up to the next 32 bytes after the end record; 4352 with 256 devices.
int32_t CteckaBTFlashSize(int32_t devices);
// The image with byte 0 = 0; lists longer than 256 devices are cut.
TDevMemory EncodeCteckaBT(const TCteckaBT& r);
// Never fails: a short EEPROM keeps the fields, a short FLASH the table.
void DecodeCteckaBT(TCteckaBT& r, const TDevMemory& image, std::string& popis);

void SaveCteckaBTProject(const TZarizeni& entry, IniFile& ini, const std::string& section);
void LoadCteckaBTProject(TZarizeni& entry, const IniFile& ini, const std::string& section);

// The reader's memory: three steps with their titles; writing two phases
// with the re-login at newId and the FLASH committed at its last byte unless
// the length's low byte is 0xE0.
bool ReadCteckaBTMemory(int32_t id, bool fromForm, const WindowEnabler& window, TDevMemory& image);
bool WriteCteckaBTMemory(int32_t id, int32_t newId, bool fromForm, const WindowEnabler& window,
                         const TCteckaBT& record);

// The registry entry of type 58 without its form: new entries, the main
// window's read (login, memory, the table into the entry and CodeTable),
// configure-all and the project keys. The forms unit adds the form and
// registers it (RegisterCteckaBTFamily in CteckaBTUnit.h).
struct DeviceFamily;
DeviceFamily CteckaBTFamily();

// --- the device list and the pairing page (CteckaBTLink.cpp)

// "Odeslání ID" and "Příkaz otevření": up to eight numbers 1-8 separated by
// commas (repeated commas count as one, words after the eighth are ignored,
// an empty text is 0); number n sets bit n-1. False for a word that is no
// such number.
bool ParseBTTargets(const std::string& text, uint8_t& mask);
// The set bits' numbers in ascending order, "," between them.
std::string BTTargetsText(uint8_t mask);
// Exactly 12 hexadecimal digits of either case.
bool IsBTAddress(const std::string& text);

// The address a reader's answer to the last-device query (a data message,
// `frame` the whole bus frame) names by its kind in byte 6: 136 and 150
// plain from byte 7, 151 and 152 enciphered from byte 9 (152 also with the
// session key), 153 plain from byte 9. Empty for another kind, an empty
// address or counts the frame does not hold.
std::string BTAddressFromReport(const uint8_t* frame, const TSessionKey& sessionKey);

constexpr uint8_t kBTShowCode = 45;  // the reader shows a code the phone asks for
constexpr uint8_t kBTTypeCode = 46;  // the reader wants the code the phone shows
constexpr int32_t kBTCodeRounds = 48;
// The input box asks again for answers this long or longer.
constexpr size_t kBTCodeMaxLength = 14;

// A pairing message of the reader: its kind (byte 6), mode (byte 7) and,
// for kind 45, the code (deciphered in modes 1 and 2). False when the frame
// is too short for what it announces.
struct BTPairingMessage {
  uint8_t kind = 0, mode = 0;
  std::string code;
};
bool ParseBTPairingMessage(const uint8_t* frame, const TSessionKey& sessionKey,
                           BTPairingMessage& message);
// The PC's answer with the typed code to reader `id`: mode 0 plain (length
// code + 9), modes 1 and 2 in 24 bytes with the sum at byte 23, enciphered
// with random key bytes 24-31 (mode 2 first with the session key), length
// 33. False when the random source failed or the code is too long.
bool BuildBTPairingReply(int32_t id, uint8_t mode, const std::string& code,
                         const TSessionKey& sessionKey, std::vector<uint8_t>& frame);

constexpr const char* kBTNoAnswerText = "Došlo k chybě, zařízení nebylo přidáno";
constexpr const char* kBTNoDeviceText = "Žádné zařízení nebylo ještě připojeno";
// Asks the reader for the last device it saw, after the persistent login:
// its address, or empty after the error box (none when the login failed).
std::string ReadBTLastDeviceId(int32_t id);

}  // namespace vemo
