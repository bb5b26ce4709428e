// The command set the device configuration forms share:
// the selection check, the field readers of Změnit, the device read and write
// of Přečíst and Zapsat, and the configure-all write. Each form states only its
// record, image and fields; the Qt side of the commands (dialogs, placement,
// help, the main window's configuration mode) is in DeviceFormCommandsUnit.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "buslink/Ports.h"
#include "mainwindow/Devices.h"

namespace vemo {

constexpr const char* kShortWriteText = "Chyba při zápisu dat na adrese ";

// How one form kind differs from the others.
struct DeviceFormKind {
  int32_t typ = 0;
  // Further codes the form takes (0: none); configuration mode and Existuje
  // then use the entry's own code.
  std::array<int32_t, 2> otherTypes{};
  // Bytes of the memory image, read and written in blocks of kFormBlock; the
  // main window's read and configure-all write move all of them.
  int32_t memorySize = 0;
  // Bytes the form's Přečíst and Zapsat move (0: memorySize; both 0: the
  // image's length, for records of variable size).
  int32_t transferSize = 0;
  bool flashMemory = false;  // the GXL bridge keeps its settings in FLASH
  // Password for configuration mode: the entry's, or the form's own field.
  bool formPassword = false;
  // Settings file: none, the older scheme (one section, one key per field)
  // or the newer one (SaveFormToIni / LoadFormFromIni).
  enum class Settings { None, Older, Newer } settings = Settings::None;
  const char* settingsExt = "";     // default extension, without the dot
  const char* settingsFilter = "";  // dialog filter
  const char* settingsSection = "";
  const char* existText = "";  // empty: the type's name from the device-type table
  const char* helpPage = "";   // relative to the working folder; empty: none
  // Set: the help page is this folder, "\\", the active tab's caption and
  // ".html" (helpPage unused).
  const char* helpFolder = "";
  // Zapsat without a selected entry runs Změnit, which reports it.
  bool writeWithoutSelection = false;
  const char* readCaption = "Čtu zařízení";
  const char* writeCaption = "Zapisuji zařízení";
  // The open dialog's filter when it lists more than the save dialog.
  const char* settingsOpenFilter = "";
  // Zapsat's message for a short write, followed by the bytes written.
  const char* shortWriteText = kShortWriteText;
  // A short write in a configure-all run says so with Zapsat's message and
  // count instead of the plain "Chyba při zápisu dat".
  bool configureAllCount = false;
  // Titles of the settings file dialogs (empty: the dialogs' own).
  const char* saveTitle = "";
  const char* openTitle = "";
};

constexpr int32_t kFormBlock = 8;
// A FLASH image is written in blocks of 16, each answered with code 7, then
// committed; the commit is answered under the new ID.
constexpr int32_t kFormFlashWriteBlock = 16;
constexpr int32_t kFormFlashAnswer = 7;
constexpr const char* kFlashCommitFailedText = "Chyba při dokončení zápisu dat";

// True when the form of `kind` takes entries of type `typ`.
bool FormTakesType(const DeviceFormKind& kind, int32_t typ);
// The bytes the form's Přečíst and Zapsat move.
int32_t FormTransferSize(const DeviceFormKind& kind);
// The help page of a form with a help folder for the tab captioned
// `caption`: "!", "*", "/", "?" and "\\" in it become blanks.
std::string TabHelpPage(const DeviceFormKind& kind, const std::string& caption);

class IniFile;
// Whether `file` is a settings file of the layout `own` (what the form's save
// writes now) shows: it holds some key of the form's and no section or key the
// form does not write; keys it lacks keep the fields as they are. Lists match
// whatever their length: a number in a name stands for every number, and the
// entries of a list the form holds none of now (keys ending in a number) are
// taken unseen.
bool IsSettingsFileOf(const IniFile& file, const IniFile& own);

// The forms of the power supply, camera switch, gate controller, time source,
// two-relay switch and GXL bridge.
inline constexpr DeviceFormKind kZdrojFormKind{.typ = 31,
                                               .memorySize = 17,
                                               .settings = DeviceFormKind::Settings::Older,
                                               .settingsExt = "zdroj",
                                               .settingsFilter = "Soubory zdroje (*.zdroj)",
                                               .settingsSection = "Zdroj",
                                               .existText = "Zdroj",
                                               .helpPage = "Zdroj\\Zdroj.html"};
inline constexpr DeviceFormKind kKameraFormKind{
    .typ = 33,
    .memorySize = 48,
    .formPassword = true,
    .settings = DeviceFormKind::Settings::Newer,
    .settingsExt = "kamera",
    .settingsFilter = "Soubory nastavení kamery (*.kamera)",
    .settingsSection = "Kamera",
    .existText = "Kamera",
    .helpPage = "Kamera\\Kamera.html"};
inline constexpr DeviceFormKind kBranaFormKind{.typ = 19,
                                               .memorySize = 24,
                                               .settings = DeviceFormKind::Settings::Older,
                                               .settingsExt = "brana",
                                               .settingsFilter = "Soubory brány (*.brana)",
                                               .settingsSection = "Brana",
                                               .existText = "Brána",
                                               .configureAllCount = true,
                                               .saveTitle = "Uložit jako",
                                               .openTitle = "Otevřít soubor"};
inline constexpr DeviceFormKind kZdrojCasuFormKind{
    .typ = 28, .memorySize = 8, .existText = "Zdroj času"};
inline constexpr DeviceFormKind kRU5FormKind{.typ = 45,
                                             .memorySize = 128,
                                             .settings = DeviceFormKind::Settings::Older,
                                             .settingsExt = "Spinac5QM",
                                             .settingsFilter = "Soubory Spínače 5QM (*.Spinac5QM)",
                                             .settingsSection = "Spianc5QM",
                                             .existText = "Spínač 5QM",
                                             .helpPage = "RU5\\RU5.html",
                                             .readCaption = "Čtu data",
                                             .writeCaption = "Zapisuji data"};
// The GXL form's help page is "GXL\" + the active tab page's caption + ".html".
inline constexpr DeviceFormKind kGXLFormKind{.typ = 52,
                                             .memorySize = 43,
                                             .flashMemory = true,
                                             .settings = DeviceFormKind::Settings::Older,
                                             .settingsExt = "GXL",
                                             .settingsFilter = "Soubory GXL (*.GXL)",
                                             .settingsSection = "GXL",
                                             .existText = "Rozhraní třetích stran - GXL",
                                             .helpFolder = "GXL"};

// The alarm module RU6: login and enciphered transfers of its own
// (devices/common/ModuleAccess.h); the help page is "RU6\\" + the active tab.
inline constexpr DeviceFormKind kRU6FormKind{.typ = 61,
                                             .memorySize = 168,
                                             .settings = DeviceFormKind::Settings::Newer,
                                             .settingsExt = "RU6",
                                             .settingsFilter = "Soubory RU6 (*.RU6)",
                                             .settingsSection = "RU6",
                                             .existText = "RU6",
                                             .helpFolder = "RU6"};

// The 125 kHz readers: login and enciphered transfers of
// devices/common/ModuleAccess.h; the help page is the type's folder + the
// active tab. The open dialog also lists the files of the reader's older
// default extension.
inline constexpr DeviceFormKind kCteckaRFIDFormKind{
    .typ = 60,
    .memorySize = 115,
    .settings = DeviceFormKind::Settings::Newer,
    .settingsExt = "Ctecka",
    .settingsFilter = "Soubory čtečky (*.Ctecka)",
    .settingsSection = "Ctecka",
    .helpFolder = "CteckaRFID",
    .settingsOpenFilter = "Soubory čtečky (*.Ctecka *.CteckaBT)"};
inline constexpr DeviceFormKind kCteckaRFIDKXFormKind{
    .typ = 68,
    .memorySize = 116,
    .settings = DeviceFormKind::Settings::Newer,
    .settingsExt = "Ctecka",
    .settingsFilter = "Soubory čtečky (*.Ctecka)",
    .settingsSection = "Ctecka",
    .helpFolder = "CteckaRFIDKX",
    .settingsOpenFilter = "Soubory čtečky (*.Ctecka *.CteckaBT)"};

// The OpenTherm gateway: a command list of variable length, read in two
// steps of its own.
inline constexpr DeviceFormKind kOpenThermFormKind{
    .typ = 54,
    .settings = DeviceFormKind::Settings::Older,
    .settingsExt = "OpenTherm",
    .settingsFilter = "Soubory OpenTherm (*.OpenTherm)",
    .readCaption = "Čtu data",
    .writeCaption = "Zapisuji data",
    .shortWriteText = "Chyba při zápisu do EEPROM na adrese "};

constexpr const char* kLostSelectionText =
    "Došlo k neočekávané chybě:MainListBox ztratil vybranou položku";
constexpr const char* kLostRecordText =
    "Došlo k neočekávané chybě:Ztráta pointeru nebo neplatný typ";
constexpr const char* kBadFormIdText = "Chybně zadané ID (1-254)";
constexpr const char* kShortReadText = "Chyba při načítání dat";
constexpr const char* kConfigureAllWriteText = "Chyba při zápisu dat";

// The entry at `index` when it exists, is of type `typ` and has a record;
// otherwise null after the error box of the selection check (the caller
// closes its form).
TZarizeni* CheckFormSelection(int32_t index, int32_t typ);
// The same for every code the form takes.
TZarizeni* CheckFormSelection(const DeviceFormKind& kind, int32_t index);

// --- field readers of Změnit; each shows `message` (error, OK) on failure.

// The ID field: an integer 1..254 that no other entry uses (the conflict
// check reports itself).
bool ReadFormId(const std::string& text, int32_t index, int32_t& id);
// The whole text an integer within min..max.
bool ReadFormInteger(const std::string& text, int32_t min, int32_t max, const std::string& message,
                     int32_t& value);
// A decimal with "." read, multiplied by `scale` (a power of ten) and
// rounded on its decimal digits (halves to even); the range holds for the
// scaled value.
bool ReadFormScaled(const std::string& text, int32_t scale, int32_t min, int32_t max,
                    const std::string& message, int32_t& value);
// The same, but the range holds for the typed value before rounding:
// min / scale .. max / scale.
bool ReadFormTypedScaled(const std::string& text, int32_t scale, int32_t min, int32_t max,
                         const std::string& message, int32_t& value);
// A scaled value as the form shows it: value / scale with one decimal.
std::string ScaledText(int32_t value, int32_t scale);
// A stored bus message as its field shows it: nothing unless byte 3 (the
// frame's length) is above 5, else that many bytes (at most the buffer) as
// upper-case hexadecimal pairs without separators.
std::string StoredMessageText(const uint8_t* message, size_t size);
// A question with Yes and No; true for Yes.
bool AskYesNo(MsgKind kind, const std::string& text);
// The end of a successful Změnit: the entry's new ID, the changed mark and
// the repainted list. The caller has stored the record.
void AcceptFormChange(TZarizeni& entry, int32_t newId);

// --- bus commands. Configuration mode is entered through the main window:
// `enter` disables the form, shows the progress window and, on true, leaves
// both so; `enable` re-enables the form.
using ConfigModeEnterer = std::function<bool(int32_t id, int32_t typ, std::string& password)>;

// Přečíst from step 3 on (the hardware check done): the form's transfer size
// of the device's memory into `image`; false when nothing was read (messages shown). The entry does
// not change; a password typed at the prompt is forgotten.
bool ReadFormDevice(const DeviceFormKind& kind, int32_t index, const std::string& password,
                    const ConfigModeEnterer& enter, const std::function<void(bool)>& enable,
                    std::vector<uint8_t>& image);
// Zapsat once Změnit has accepted: the image goes to the device under
// `oldId`, from the block with byte 0 on under the entry's (new) ID (a FLASH
// image all under `oldId`, then committed). True when it was all written
// (and committed); the entry's changed mark is cleared then.
bool WriteFormDevice(const DeviceFormKind& kind, int32_t index, int32_t oldId,
                     const std::string& password, const std::vector<uint8_t>& image,
                     const ConfigModeEnterer& enter, const std::function<void(bool)>& enable);
// A failed bus step of a form's read or write: with `interactive` the form
// is re-enabled and the progress window hidden first; then `text` (error,
// Abort). Always false.
bool FailFormTransfer(bool interactive, const std::function<void(bool)>& enable,
                      const std::string& text);
// The configure-all write of one entry (configuration mode is open): the
// image under the entry's ID; clears the changed mark, or shows "Chyba při
// zápisu dat" (with configureAllCount or a FLASH image Zapsat's message and
// the bytes written; a failed commit its own message). True when all was
// written.
bool WriteConfigureAllEntry(const DeviceFormKind& kind, int32_t index,
                            const std::vector<uint8_t>& image);

}  // namespace vemo
