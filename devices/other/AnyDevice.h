// The generic device: every type without a form of its own is described by an
// XML file in the working folder (its short name + ".xml"). This unit reads
// that file (memories, parameters, scripts, service panel layout) and turns
// parameter values into image bytes and back. Every operation opens the file
// anew, so an edited description takes effect at the next operation.
#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "mainwindow/ConfigModeEntry.h"

namespace vemo {

class IniFile;

// The bus ID the PC speaks from in the device scripts and transfers.
constexpr int32_t kAnyDevicePcId = 255;

// A memory image (EEPROM or FLASH) of a generic device.
using TPamet = std::vector<uint8_t>;

// ---------------------------------------------------------------- file

// File name of the type's description, relative to the working folder.
std::string DeviceDescriptionXml(int32_t type);

// One opened description. Status Missing: no file for the type (operations do
// without it); Invalid: the file is no well-formed XML, Error holds the text to
// show. The document is released with the object.
struct DeviceDescription {
  enum Status { Ok, Missing, Invalid };
  pugi::xml_document Doc;
  pugi::xml_node Root;
  Status State = Missing;
  std::string Error;

  // The root's first child element with exactly this name.
  pugi::xml_node Child(const char* name) const;
};

// Opens and parses the type's description.
DeviceDescription::Status LoadDeviceDescription(int32_t type, DeviceDescription& d);
// A description takes a few kB; a larger file is Invalid, not parsed.
constexpr size_t kDescriptionFileLimit = 4 * 1024 * 1024;
// The same for a file path or a text (tests, fuzzing).
DeviceDescription::Status LoadDeviceDescriptionFile(const std::string& path, DeviceDescription& d);
DeviceDescription::Status LoadDeviceDescriptionText(const std::string& text, DeviceDescription& d);

// First child element of `parent` with exactly this name.
pugi::xml_node FirstChildElement(const pugi::xml_node& parent, const char* name);

// ---------------------------------------------------------------- memories

enum class MemoryKind { EEPROM, FLASH };

struct TMemoryInfo {
  bool Present = false;  // element found with a usable, positive "size"
  int32_t Size = 0;
  uint8_t WriteResult = 7;  // answer command awaited after each write frame
  int32_t BlockSize = 8;    // bytes per bus frame (EEPROM 8, FLASH 16 by default)
  int32_t Addressing = 16;  // FLASH only: 32 selects the 32-bit-address commands
  bool Addressing32() const { return Addressing == 32; }
};

// `memory` may be null (a missing element): the memory is absent.
TMemoryInfo ReadMemoryInfo(const pugi::xml_node& memory, MemoryKind kind);

// ---------------------------------------------------------------- parameters

// True when the text, in upper case, is "1", "ON", "YES" or "Y".
bool IsXmlFlag(const char* text);

enum class ValueType { Byte, Int, Long, Double, Char, Text, Hex, Number, Bit, Unknown };

struct TParameter {
  pugi::xml_node Node;
  std::string TypeName;  // the element name
  ValueType Type = ValueType::Unknown;
  std::string Name;
  std::string Default;  // the element's text
  int32_t Address = 0;
  int32_t Length = 1;
  bool Signed = false;
  bool BigEndian = false;
  bool DevId = false;
  int32_t Bit = 0;  // "b" of a "bit"

  // Bytes the parameter occupies from Address on (0 for unknown types).
  int32_t ByteCount() const;
  int32_t End() const { return Address + ByteCount(); }
};

// Reads a child of a memory element; false when it is no parameter (no usable
// name or address, or a bad length).
bool ReadParameter(const pugi::xml_node& element, TParameter& p);
// The memory's parameters in document order.
std::vector<TParameter> ReadParameters(const pugi::xml_node& memory);

// The ID parameter of one memory: its address and name; -1 and "" when none.
int32_t FindDevIdParameter(const pugi::xml_node& memory, std::string& name);
// Loads the type's description and searches EEPROM, then FLASH. memory is 1
// for EEPROM, 2 for FLASH; -1, "" and 0 when there is none or no file. error
// gets the reader's message when the file is no well-formed XML.
int32_t FindDevIdParameter(int32_t type, std::string& name, int32_t& memory,
                           std::string* error = nullptr);
// The memory's access parameter (a "text" with "access" exactly "1"): the
// password the device is logged in with. Empty name when none.
void FindAccessParameter(const pugi::xml_node& memory, std::string& name, int32_t& address);

// ---------------------------------------------------------------- scripts

struct TScriptCommand {
  std::string Name;  // "Message", "Delay", …
  std::string Argument;
  int32_t Type = 0;  // "Authorize": the "type" attribute
};
using TScript = std::vector<TScriptCommand>;

// The known commands among the element's children, in document order. A
// command's argument is all of its element's text, untrimmed.
TScript ReadScript(const pugi::xml_node& element);
// True when one of the commands is an Authorize.
bool HasAuthorize(const TScript& script);

// ---------------------------------------------------------------- service panel

enum class ServisControlKind { Button, HexCommand, MBit, Bit, DebugWindow };

// One control of the service panel with the cursor rules already applied.
struct TServisControl {
  ServisControlKind Kind = ServisControlKind::Button;
  std::string Text;
  int32_t X = 0, Y = 0, W = 0, H = 0;
  std::string Value;      // HexCommand: initial edit text
  int32_t Length = 1;     // HexCommand: bytes the edit's digits are padded to
  int32_t HexIndex = 0;   // HexCommand: 1, 2, … links the button to its edit
  int32_t Bit = 0;        // MBit, Bit
  int32_t Color = 32768;  // Bit: off colour, red in the low byte
  std::string Group;      // MBit, Bit
  std::string Anchors;    // DebugWindow
  int32_t FontSize = 0;   // DebugWindow: 0 keeps the log's current size
  TScript Commands;       // Button, HexCommand
};

struct TServisCommands {
  std::string Group;
  TScript Commands;
};

struct TServisLayout {
  int32_t W = 200, H = 200;
  std::vector<TServisControl> Controls;
  std::vector<TServisCommands> Groups;  // "Commands" elements
};

TServisLayout ReadServisLayout(const pugi::xml_node& servis);

// ---------------------------------------------------------------- values

// The form's grid as plain rows, header excluded.
struct TGridRow {
  std::string Popis, Typ, Hodnota, Adresa, Memory;
};
using TGrid = std::vector<TGridRow>;

// Index of the first row with this name, address and memory; -1 when none.
int32_t FindGridRow(const TGrid& grid, const std::string& name, int32_t address,
                    const std::string& memory);

// A typed value that failed its check: the row to select and the error text.
struct TValueError {
  int32_t Row = -1;
  std::string Text;
};

// "EEPROM@12:Popis".
std::string ParameterKey(const std::string& memoryName, int32_t address, const std::string& name);

void FillDefaults(const pugi::xml_node& memory, TPamet& image);

// Values from the grid (grid given: every check applies, the first failure
// fills `error` and ends with false) or from the project file's section.
bool EncodeParameters(const pugi::xml_node& memory, const TGrid* grid, TPamet& image,
                      const std::string& memoryName, const std::string& section, const IniFile* ini,
                      TValueError* error = nullptr);

// Puts `id` into every DevID parameter's byte, then appends a row per
// parameter to the grid and/or writes its key. hexId: the main window's
// hexadecimal display, which shows an "ID" parameter at address 0 as "0x…".
void DecodeParameters(const pugi::xml_node& memory, TGrid* grid, TPamet& image,
                      const std::string& memoryName, const std::string& section, IniFile* ini,
                      int32_t id, bool hexId);

// The device's description text from the "text" parameter "Popis"; size is
// the memory's size in the description.
void ExtractDescriptionText(std::string& text, const pugi::xml_node& memory, const TPamet& image,
                            int32_t size);

// Hex text: every character a space, a digit or A-F in either case.
bool IsHexText(const std::string& s);
// Two digits in a row make a byte; a lone digit before a space or at the end
// is a byte of its own; other characters are skipped.
std::vector<uint8_t> HexDigitsToBytes(const std::string& s);

// ---------------------------------------------------------------- record

// The parameter record of a generic list entry: both images (plain bytes)
// and the transfer settings its description gave.
struct TAnyDevice {
  int32_t EepromSize = 0;
  int32_t FlashSize = 0;
  TPamet Eeprom;
  TPamet Flash;
  uint8_t DevIdInFlash = 0;
  uint8_t EepromWriteResult = 7;
  uint8_t FlashWriteResult = 7;
  int32_t FlashBlockSize = 16;
  int32_t EepromBlockSize = 8;
  int32_t FlashAddressing = 16;
};

// A new entry's record: the description's sizes, default values and
// transfer settings; sizes 0 and empty images without a description.
void SetDefaults(int32_t type, TAnyDevice& record);
// The parameter keys of the entry into the project's section; `id` goes into
// the ID parameter's byte. The record itself is left as it is.
void SaveToProjectIni(int32_t type, IniFile& ini, const TAnyDevice& record,
                      const std::string& section, int32_t id);
// The record from those keys; a missing or unreadable key gives the
// parameter's filler. Sizes 0 and empty images without a description.
void LoadFromProjectIni(int32_t type, const IniFile& ini, TAnyDevice& record,
                        const std::string& section);

// ---------------------------------------------------------------- scripts and transfers

constexpr const char* kScriptArgumentText = "Chyba ve zprávě:";
constexpr const char* kFlashCommitText = "Chyba při dokončení zápisu do FLASH";
constexpr const char* kUnknownDebugText = "Neznámý příkaz DEBUG:";
constexpr const char* kAnyEepromReadText = "Chyba při načítání dat z EEPROM";
constexpr const char* kAnyFlashReadText = "Chyba při načítání dat z FLASH";
constexpr const char* kAnyEepromDecipherText = "Chyba při dešifrování dat z EEPROM";
constexpr const char* kAnyFlashDecipherText = "Chyba při dešifrování dat z FLASH";
constexpr const char* kAnyEepromWriteText = "Chyba při zápisu EEPROM na adrese ";
constexpr const char* kAnyFlashWriteText = "Chyba při zápisu FLASH na adrese ";
constexpr const char* kScriptExit = "Exit";

// The generic form's state, shared by its transfers, the description
// scripts and the service console. Callers set DeviceType and DeviceID to
// the entry they work on first.
struct AnyDeviceState {
  int32_t DeviceType = 0;
  int32_t DeviceID = 0;
  // 0 refused, 1 plain memory, 2 memory enciphered in blocks with the
  // session key of the last login.
  int32_t AccessLevel = 0;
  // The password of the last accepted login; never logged.
  std::string AuthPassword;
  // Commands for the console's log, each followed by ";".
  std::string DebugCommands;
  // The form's parameter grid (Hodnoty), header excluded.
  TGrid Hodnoty;
  // Enables the generic form again when a shown read failure ends its work.
  WindowEnabler Window;

  // Runs the commands in order until the last, Exit, a refused login or an
  // error; "Exit" for the first two, else empty. Frames go to `id`; a FLASH
  // commit awaits its answer from `newId`. A non-empty `parameterText`
  // fills the "-" of Message texts and replaces the argument of Delay, the
  // waits, WaitKey and FlashComplete. `record` may be null.
  std::string RunDescriptionScript(const TScript& script, int32_t id, int32_t newId,
                                   const std::string& parameterText, const std::string& password,
                                   const TAnyDevice* record);

  // The access parameter's grid value, when the grid has a non-empty one,
  // replaces `password`.
  void GetAccessPassword(std::string& password) const;

  // Reads device DeviceID into the record's images as its description says.
  // With showErrors a failure re-enables the form, hides the progress window
  // and shows its message.
  bool ReadMemory(TAnyDevice& record, bool showErrors, const std::string& password);
  // Writes the record's images into device DeviceID, which is to answer to
  // newId afterwards. errorText is empty on success and when nothing was
  // written.
  void WriteMemory(std::string& errorText, TAnyDevice& record, int32_t newId,
                   const std::string& password);
};

// ---------------------------------------------------------------- form rules

// The new bus ID typed into the grid: the first row named like the ID
// parameter ("ID" when the description has none) whose value is an integer
// 1..254; 0 when there is none. 255, the PC's own address, would leave the
// device unreachable.
int32_t GetGridDeviceId(const TGrid& grid, int32_t type);

// The lit colour of a bit lamp from its off colour (red in the low byte):
// every channel scaled so the strongest reaches 255; one already at 255 is
// brightened by half; black gives white.
int32_t LampOnColor(int32_t offColor);

// The device's description text: the EEPROM's "Popis", else the FLASH's.
std::string DecodeDescription(int32_t type, const TAnyDevice& record);

// The program-wide state of the generic form.
AnyDeviceState& AnyDevices();
void ResetAnyDevices();

}  // namespace vemo
