// The project file (*.rediredi): the whole device list with every entry's
// type, description, ID and the family's keys. Section "Rediredi" holds
// "Pocet", the number of devices; section "Device<i>" holds entry i, first
// "Typ", "M_Popis" and "ID", then the family's keys through the registry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "buslink/Ports.h"
#include "mainwindow/Devices.h"

namespace vemo {

class IniFile;

constexpr const char* kProjectSection = "Rediredi";
constexpr const char* kProjectCountKey = "Pocet";
constexpr const char* kSavingProjectText = "Ukládám seznam";
// More entries than any bus can hold; a damaged count beyond it is cut.
constexpr int32_t kMaxProjectDevices = 4096;
// A project of 254 devices with long access lists and tunes stays far below.
constexpr size_t kProjectFileLimit = 16 * 1024 * 1024;

// "Device" followed by the entry's position in decimal.
std::string ProjectDeviceSection(int32_t index);

// Writes the entry's section: "Typ", "M_Popis", "ID", then the family's keys,
// then the keys it keeps from its file that are not written yet.
void WriteProjectEntry(IniFile& ini, const std::string& section, const TZarizeni& entry);
// Reads an entry from its section: the type's zeroed record filled by the
// family's keys, unchanged, without device password, with its type's
// ID-conflict hook. An ID outside 1..254 leaves the entry marked changed.
// The keys of its section, and of the sections its type shares, that no
// read looked up are kept in the entry as they stand, to be written back.
TZarizeni ReadProjectEntry(IniFile& ini, const std::string& section);

// Writes the whole list into `ini` (which should be empty). `beforeDevice`
// runs before entry i is written; false stops the save there (false result).
bool WriteProject(IniFile& ini, const std::vector<TZarizeni>& list,
                  const std::function<bool(int32_t index)>& beforeDevice = {});
// The entries of a project; `count` gets the file's "Pocet" (0 when missing
// or negative), of which at most kMaxProjectDevices are read.
std::vector<TZarizeni> ReadProject(IniFile& ini, int32_t* count = nullptr);

// --- the two commands, after their dialogs

// True when the list differs from the project last opened or saved (from the
// empty list when there was none): entries added, removed, changed or read.
bool ProjectChanged();
constexpr const char* kUnsavedListText =
    "Seznam zařízení obsahuje změny, které nejsou uloženy v projektu.\r\nChcete je před "
    "ukončením uložit?";

enum class SaveResult { Saved, Stopped, Failed };
// Saves the device list to `path` under the progress window ("Ukládám
// seznam", one step per device), whose Stop ends the save. The file is
// written whole to a temporary file and renamed over `path`, owner-only: a
// stopped or failed save leaves the old file as it was. Failures are reported.
SaveResult SaveProjectFile(const std::string& path);
// Replaces the device list by the project in `path`, in the file's order;
// `closeDeviceForms` runs first (empty: HideDeviceForms). False, after a
// message and with the list unchanged, when the file cannot be read, is
// larger than kProjectFileLimit or is not a project (no section
// "Rediredi"). Entries with an ID outside 1..254 are named in a warning.
bool OpenProjectFile(const std::string& path, const std::function<void()>& closeDeviceForms = {});

// The commands with their dialogs; cancelling a dialog does nothing.
// False when the dialog was cancelled or the save stopped or failed.
bool SaveProject(const FileDialogRequest& dialog);
void OpenProject(const FileDialogRequest& dialog,
                 const std::function<void()>& closeDeviceForms = {});

// --- bus IDs of entries

constexpr int32_t kMinBusID = 1;
constexpr int32_t kMaxBusID = 254;
inline bool IsBusID(int32_t id) {
  return id >= kMinBusID && id <= kMaxBusID;
}
std::string InvalidBusIDText(int32_t id);
// True for an ID a device can have; otherwise shows why nothing is sent
// (an ID of 0 would address every device) and returns false.
bool CheckBusID(int32_t id);

// --- value forms the families' key lists use

// A numbered key: the name (with its trailing blank, if any) and the number.
std::string NumberedKey(std::string_view name, int32_t number);
// Reads a list of numbered groups from `first` on: the lead key of each
// element is read with `endValue` as its default, and the list ends at the
// first lead value for which `ends` holds; `element` reads the rest of the
// group. Returns the number of elements read.
int32_t ReadProjectList(const IniFile& ini, const std::string& section, std::string_view leadKey,
                        int32_t first, int32_t endValue, const std::function<bool(int32_t)>& ends,
                        const std::function<void(int32_t number, int32_t lead)>& element);
// The same for keys that carry the number inside: lead keys
// NumberedKey(leadKey, number) + leadSuffix ("Pristup0TypKodu").
int32_t ReadProjectList(const IniFile& ini, const std::string& section, std::string_view leadKey,
                        std::string_view leadSuffix, int32_t first, int32_t endValue,
                        const std::function<bool(int32_t)>& ends,
                        const std::function<void(int32_t number, int32_t lead)>& element);

}  // namespace vemo
