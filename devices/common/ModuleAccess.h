// What the password-protected reader and module forms share: the logins,
// the reading and writing of their configuration (enciphered at access level
// 2 in 32-byte blocks with the session key), the code table in their
// settings files and the access recovery. Each form keeps its own
// ModuleAccess.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "buslink/CodeTable.h"
#include "buslink/Hardware.h"
#include "mainwindow/ConfigModeEntry.h"

namespace vemo {

class IniFile;

struct ModuleAccess {
  // The level of the last login of this form, 0 until one happened.
  int32_t AccessLevel = 0;
  // The password the device last accepted or the one decoded from its memory.
  std::string LoginPassword;
  // The challenge of the last answered exchange of this form.
  TSessionKey LoginKey{};
};

// The permission dialog: true when closed with OK (it has then replaced
// AccessPassword and maybe the code table). The forms unit binds it to
// OpravneniForm; tests bind their own.
using PermissionDialog = std::function<bool()>;
PermissionDialog& ModulePermissionDialog();

// The chip list: FLASH 256 up to 2304, 8-byte records, a record starting
// with 255 ends it.
constexpr int32_t kChipListStart = 256;
constexpr int32_t kChipListMax = 2048;
constexpr int32_t kChipRecord = 8;

// What the kinds differ in: the plain configuration size, whether FLASH
// holds a chip list after the table (the tank-level monitor), whether the
// whole EEPROM goes out in one pass without the login after block 0 (the
// newer 125 kHz reader), and the message of a failed table read.
struct ModuleMemoryKind {
  int32_t eepromSize = 0;
  bool chipList = false;
  bool onePass = false;
  const char* tableReadText = "Chyba při načítání šifrovací tabulky";
  // A list in FLASH after the table (records of listRecord bytes, at most
  // listMax bytes, a record starting with 255 ends it), read under
  // listTitle; a failed read shows listText.
  int32_t listRecord = 0;
  int32_t listMax = 0;
  const char* listTitle = nullptr;
  const char* listText = nullptr;
  // The whole FLASH image goes out in one write, committed at its last byte
  // unless the low byte of its length is 0xE0 (the device then takes it at
  // once); a failed commit counts as the length - 1.
  bool wholeFlash = false;
};
inline constexpr ModuleMemoryKind kRU6Memory{.eepromSize = 168};
inline constexpr ModuleMemoryKind kDornMemory{.eepromSize = 296,
                                              .chipList = true,
                                              .listRecord = kChipRecord,
                                              .listMax = kChipListMax,
                                              .listTitle = "Čtu seznam čipů",
                                              .listText = "Chyba při načítání dat z FLASH"};
inline constexpr ModuleMemoryKind kCteckaRFIDMemory{.eepromSize = 115};
inline constexpr ModuleMemoryKind kCteckaRFIDKXMemory{
    .eepromSize = 116, .onePass = true, .tableReadText = "Chyba při načítání dat z FLASH"};

constexpr int32_t kModuleBlock = 32;
constexpr int32_t kModuleRounds = 96;
constexpr int32_t kModuleTableAnswer = 14;
constexpr int32_t kModuleTableCommit = 255;

constexpr const char* kEepromReadText = "Chyba při načítání dat z EEPROM";
constexpr const char* kEepromDecipherText = "Chyba při dešifrování dat z EEPROM";
constexpr const char* kFlashDecipherText = "Chyba při dešifrování dat z FLASH";
constexpr const char* kEepromWriteText = "Chyba při zápisu do EEPROM na adrese ";
constexpr const char* kFlashWriteText = "Chyba při zápisu do FLASH na adrese ";
constexpr const char* kAccessText = "Chyba přístupu";
constexpr const char* kDefaultConfigText = "Chyba při nastavení výchozí konfigurace";
constexpr const char* kFlashReadText = "Chyba při načítání dat z FLASH";
constexpr const char* kTableLoginText = "Chyba při autorizaci po zápisu šifrovací tabulky";

// One login; AccessLevel takes its result, LoginPassword the password and
// LoginKey the challenge on success. Messages as AuthenticateDevice shows them.
int32_t ModuleAuthenticate(ModuleAccess& access, int32_t id, const std::string& password,
                           bool showErrors, const WindowEnabler& window);

// The persistent login: the accepted password, the access password, then the
// permission dialog until the device lets us in. False when the dialog was
// not closed with OK, or at once when the configurator is gone.
bool ModuleLogin(ModuleAccess& access, int32_t id);

// Zapsat's login: the accepted password quietly, then `typed` with messages.
bool ModuleWriteLogin(ModuleAccess& access, int32_t id, const std::string& typed,
                      const WindowEnabler& window);

// The monitor's Přečíst login: `typed` quietly, then the persistent login;
// when that gives up the form is re-enabled and the progress window hidden.
bool MonitorReadLogin(ModuleAccess& access, int32_t id, const std::string& typed,
                      const WindowEnabler& window);
// The monitor's Zapsat login: the accepted password, again with the table
// last written into a monitor when the user has loaded another one since,
// then `typed` with messages.
bool MonitorWriteLogin(ModuleAccess& access, int32_t id, const std::string& typed,
                       const WindowEnabler& window);

// Texts in the readers' and modules' images: the text's UTF-8 bytes,
// zero-filled, cut to `size` at a character boundary; read as the device's
// own bytes up to the first 0 or the end of the area (the forms show them
// with ShowDeviceText, so an untouched text goes back unchanged).
void PutImageText(uint8_t* at, size_t size, const std::string& text);
std::string GetImageText(const uint8_t* at, size_t size);

// N rounded up to whole 32-byte blocks.
int32_t ModuleBlockSize(int32_t n);

// Reads the module's configuration (the kind's plain size; at level 2 whole
// blocks, deciphered and checked by byte 0 = id), its code table and, on the
// monitor, the chip list after it. On failure the image is empty, the
// message shown (fromForm: the form re-enabled and the progress window
// hidden first) and the result false. The reads run under the progress
// window, whose Stop ends them: without it they end at once, showing nothing.
bool ReadModuleMemory(const ModuleAccess& access, const ModuleMemoryKind& kind, int32_t id,
                      bool fromForm, const WindowEnabler& window, TDevMemory& image);

// Writes `image` (EEPROM of the kind's size; FLASH the 256-byte table, on the
// monitor followed by the 2048 chip-list bytes): block 0 under id, a login at
// newId with `reLogin` (the module's accepted password, the monitor's
// password field), the rest with the level and key of that login. A one-pass
// kind sends the whole EEPROM from address 0 at the level it holds. The
// module's table then goes out with its commit; the monitor's table at level
// 2 becomes LastCodeTable and CodeTable, and a further login with the
// accepted password keys the chip list. False after the message.
bool WriteModuleMemory(ModuleAccess& access, const ModuleMemoryKind& kind, int32_t id,
                       int32_t newId, bool fromForm, const WindowEnabler& window, TDevMemory image,
                       const std::string& reLogin);

// The readers keeping their whole configuration in FLASH: `size` bytes from
// address 0 (the code table first), at level 2 deciphered and the table
// checked against CodeTable. On failure the image is empty, the message shown
// (fromForm: the form re-enabled and the progress window hidden first) and
// the result false.
bool ReadModuleFlashImage(const ModuleAccess& access, int32_t id, int32_t size, bool fromForm,
                          const WindowEnabler& window, std::vector<uint8_t>& image);
// Writes such an image (enciphered at level 2), then commits it at address
// 0; a failed commit counts as `commitFailed` bytes in the message.
bool WriteModuleFlashImage(const ModuleAccess& access, int32_t id, std::vector<uint8_t> image,
                           int32_t commitFailed, bool fromForm, const WindowEnabler& window);

// The code table in a settings file: key "CodeTable" in `section`, 512
// upper-case hexadecimal digits. Loading an empty or missing key keeps the
// table; a short one is completed with zeros.
void SaveCodeTableKey(IniFile& ini, std::string_view section);
void LoadCodeTableKey(const IniFile& ini, std::string_view section);

// The code-table buttons of the forms: "Šifrovací tabulka" loads CodeTable
// from a chosen file, "Uložit š. tabulku" saves it ("Chyba při ukládání").
void LoadCodeTableFromDialog();
void SaveCodeTableToDialog();

// The question of "Přístup"; `connector` names the jumper's connector.
std::string PristupQuestion(const char* connector);

// Access recovery from configuration mode (entered by `enter`): command 46,
// then the end of the session. False after "Chyba při nastavení výchozí
// konfigurace".
bool RestoreModuleAccess(int32_t id, const std::function<bool()>& enter,
                         const WindowEnabler& window);

}  // namespace vemo
