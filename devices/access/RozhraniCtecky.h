// The reader interface (type 55): a bus module between an external card
// reader or keypad and the bus. Its parameter record, the plain memory image
// (96 bytes of EEPROM, the 256-byte code table in FLASH), the defaults, the
// form's value lists, the project-file keys and the service window's result
// texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "buslink/CodeTable.h"
#include "buslink/Hardware.h"
#include "mainwindow/ConfigModeEntry.h"

namespace vemo {

class IniFile;
struct TZarizeni;

constexpr int32_t kRozhraniCteckyType = 55;
constexpr int32_t kRozhraniEepromSize = 96;
constexpr int32_t kRozhraniFlashSize = 256;
constexpr int32_t kRozhraniEepromBlock = 8;
constexpr int32_t kRozhraniFlashBlock = 16;
constexpr int32_t kRozhraniTextSize = 16;
constexpr int32_t kUsporadaniSize = 32;

struct TRozhraniCtecky {
  int32_t TargetID = 0, TypCtecky = 0, Config = 0, AutoOpenTime = 0, CasRele = 0, sndAutoOpen = 0,
          sndOpen = 0, sndDenied = 0, DefaultLED = 0, InputConfig = 0, PConfig = 0,
          CasLimitCtecky = 0, WiegandNextBit = 0, Nahrada = 0, ZmenaDelky = 0, Sifrovani = 0,
          PristupZamku = 0, ZpravaZJednotky = 0, Bitrate = 0, DelkaKlavesnice = 0,
          CasKlavesnice = 0, CasLED = 0;
  // Signed bytes: the output position of each of the reader's data bytes.
  std::array<uint8_t, kUsporadaniSize> Usporadani{};
  std::string Heslo, Popis;
  TCodeTable DeviceCodeTable{};
  bool operator==(const TRozhraniCtecky&) const = default;
};

// The password of project sections without one: setting
// VychoziHesloRozhrani of section Konfigurace, the shipped one when missing.
constexpr const char* kShippedDefaultInterfacePassword = "sandrum";
std::string& DefaultInterfacePassword();
void LoadDefaultInterfacePassword(const std::string& iniPath);

// A new entry: no password, the built-in code table.
TRozhraniCtecky RozhraniCteckyDefaults();
// What a project section without a key gives; the password is the
// VychoziHesloRozhrani setting.
TRozhraniCtecky RozhraniCteckyProjectDefaults();

// EEPROM byte 0 is `id`; the texts are cut at 16 bytes. Never enciphered.
TDevMemory EncodeRozhraniCtecky(const TRozhraniCtecky& r, int32_t id);
// Fills every field from an image of at least the plain sizes (shorter parts
// leave their fields as they were); `popis` is cleared, then gets the
// reader's name. A password starting with an erased byte (255) is empty.
void DecodeRozhraniCtecky(TRozhraniCtecky& r, const TDevMemory& image, std::string& popis);

void SaveRozhraniCteckyProject(const TZarizeni& entry, IniFile& ini, const std::string& section);
void LoadRozhraniCteckyProject(TZarizeni& entry, const IniFile& ini, const std::string& section);

// --- bus work (configuration mode is open)

// The login: accepted or refused, nothing of it kept. With showErrors a
// failure, also a refusal, enables `window`, hides the progress window and
// says so; without it the result is silent.
bool AuthenticateRozhrani(int32_t id, const std::string& password, bool showErrors,
                          const WindowEnabler& window);
// EEPROM 96 bytes in blocks of 8 and FLASH 256 in blocks of 16; false when a
// part came short. Silent.
bool ReadRozhraniMemory(int32_t id, TDevMemory& image, std::string& failure);
// EEPROM to `id` (the device answers under `newId` from the block at 0 on),
// FLASH to `newId` with its commit; the message of a short part. Empty when
// all went out.
std::string WriteRozhraniMemory(int32_t id, int32_t newId, const TDevMemory& image);

constexpr const char* kRozhraniEepromReadText = "Chyba při načítání dat z EEPROM";
constexpr const char* kRozhraniFlashReadText = "Chyba při načítání dat z FLASH";

// --- the form's lists: item index -> stored value

inline constexpr const char* kTypCteckyItems[] = {
    "Zakázáno",  "Wiegand26", "Wiegand34", "WiegandAuto", "Serial", "AXA", "Klávesnice Wiegand26",
    "WiegandRaw"};
inline constexpr const char* kRozhraniLedItems[] = {"Žádná", "Červená", "Zelená", "Modrá",
                                                    "+5V na svorce LED"};
inline constexpr int32_t kRozhraniLedCodes[] = {0, 1, 2, 4, 8};
inline constexpr const char* kPConfigItems[] = {"Piezo", "Signál", "Odchodové tlačítko",
                                                "Invertovaný signál"};
inline constexpr const char* kRozhraniNahradaItems[] = {
    "Nenahrazovat",   "MiFare 1k",      "MiFare Pro",  "MiFare UL",
    "MiFare 4k",      "MiFare Pro X",   "DesFire",     "MiFare 1k 7bit",
    "MiFare 4k 7bit", "MiFare Ostatní", "RFID 125kHz", "Bluetooth",
    "Wiegand26",      "Wiegand34",      "iButton",     "Neznámý"};
// "Neznámý" names no card type; it stores a code that is none.
constexpr int kNahradaUnknownItem = 15;
constexpr int32_t kNahradaUnknownCode = 255;
inline constexpr const char* kSifrovaniItems[] = {"Žádné", "Jednoduché QWT", "Dvojité QWT"};
inline constexpr const char* kPristupZamkuItems[] = {"Úplný", "Šifrování QWT"};
inline constexpr const char* kZpravaItems[] = {"Karta", "Globální karta", "Data pro potvrzení"};

// The stored value of a NahradaCB item, -1 for none.
int32_t NahradaCode(int item);
// The item of a stored value, -1 when it has none.
int NahradaItem(int32_t code);
int LedItem(int32_t code);

// --- settings file *.RozhraniCtecky: one section, the controls' texts under
// these keys, then the check boxes, then the code table.
constexpr const char* kRozhraniSettingsSection = "RozhraniCtecky";

// --- service window

constexpr uint8_t kServisHardwareTest = 3;
constexpr uint8_t kServisSerial5V = 4;
constexpr uint8_t kServisSerialRS232 = 5;
constexpr uint8_t kServisPiezo = 6;
constexpr uint8_t kRelayMessage = 128;
constexpr int32_t kServisWaitMs = 200;
constexpr const char* kServisNoAnswerText = "Nepodařilo se odeslat požadavek";

// The hardware test's verdict for result code `code` and its two pins; empty
// for a code without a text (the caption stays).
std::string HardwareTestText(int code, int pin1, int pin2);
// The service window's help pages: the window's, and the one of a result.
constexpr const char* kServisHelpPage = "RozhraniCtecky/Servis.html";
std::string ServisResultHelpPage(const std::string& caption);

}  // namespace vemo
