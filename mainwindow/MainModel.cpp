/*
 * Holds the main window's logic that works without a window: date parsing and comparison, the
 * optional ini file, device-icon loading, placement, version text and the closing of the
 * interface. Icon loading runs from ListIconFiles through IconTypeCode into the caller's
 * DeviceIconList. MainState is one shared object that ResetMainState overwrites in place, so
 * references to it stay valid.
 */
#include "mainwindow/MainModel.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "buslink/Hardware.h"
#include "platform/IniFile.h"
#include "platform/Rtl.h"
#include "platform/usb/UsbDriver.h"

#ifndef VEMO_VERSION
#define VEMO_VERSION "0.0.0.0"
#endif

namespace vemo {
namespace {

int ReadPart(std::string_view text) {
  return StrToIntDef(std::string(text), 0);
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character that IsHexDigit accepted; anything else gives a meaningless number.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(s[i]) != Lower(prefix[i])) return false;
  return true;
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  return StartsWithNoCase(s.substr(s.size() - suffix.size()), suffix);
}

constexpr int kIconCodeLimit = 256;

}  // namespace

TReferenceDate ParseReferenceDate(std::string_view text) {
  int parts[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const size_t slash = text.find('/');
    // Without a slash the rest of the text is the part, so "2024" gives year 2024 with month and
    // day 0. Text after a third slash is ignored.
    parts[i] = ReadPart(text.substr(0, slash));
    if (slash == std::string_view::npos) break;
    text.remove_prefix(slash + 1);
  }
  return {parts[0], parts[1], parts[2]};
}

int64_t DateKey(int year, int month, int day) {
  // Keeps calendar order across a year's end too: 31.12.2023 gives 777247 and 1.1.2024 gives
  // 777249. The keys are for comparing, not for counting days.
  return int64_t(day) + 32 * int64_t(month) + 384 * int64_t(year);
}

void ReadDorevozodivo(const std::string& path, TReferenceDate& date, bool& varovaniUkladani) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;
  const IniFile ini(path);
  // A missing entry falls back to the current date's part: with 2024/7/16 set, a file holding only
  // Rok=2025 reads as 2025/7/16.
  const TReferenceDate file{ini.ReadInteger("Datum", "Rok", date.Year),
                            ini.ReadInteger("Datum", "Mesic", date.Month),
                            ini.ReadInteger("Datum", "Den", date.Day)};
  // Taken from the file even when its date is not later. A missing entry sets true rather than
  // keeping the caller's value.
  varovaniUkladani = ini.ReadBool("Konfigurace", "VarovaniUkladani", true);
  // The reference date is never lowered.
  if (DateKey(date) < DateKey(file)) date = file;
}

MainWindowState& MainState() {
  static MainWindowState state;
  return state;
}

void ResetMainState() {
  MainState() = MainWindowState();
}

int IconTypeCode(std::string_view fileName) {
  if (fileName.size() < 6) return -1;
  int code = 0;
  // Reads positions 2 to 5 without checking the "dt" before them, which ListIconFiles has done.
  // "dt001F.png" gives 31.
  for (size_t i = 2; i < 6; ++i) {
    if (!IsHexDigit(fileName[i])) return -1;
    code = code * 16 + HexValue(fileName[i]);
  }
  return code == 0 ? -1 : code;
}

std::vector<std::string> ListIconFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // The error-code forms do not throw: a missing folder or a failed step ends the loop with the
  // names found so far.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    // Six characters keep prefix and suffix from overlapping. "dt.png" passes here, but
    // IconTypeCode rejects it because ".png" is no hexadecimal number.
    if (name.size() >= 6 && StartsWithNoCase(name, "dt") && EndsWithNoCase(name, ".png"))
      names.push_back(name);
  }
  // Directory order is not fixed. Sorting makes the result repeatable when two names carry the
  // same code, as the later one replaces the earlier.
  std::sort(names.begin(), names.end());
  return names;
}

void LoadDeviceIcons(const std::string& folder, DeviceIconList& list) {
  for (const std::string& name : ListIconFiles(folder)) {
    const int code = IconTypeCode(name);
    if (code <= 0 || code >= kIconCodeLimit) continue;
    const std::string path = folder + "/" + name;
    if (code < list.Count() - 1) {
      list.Replace(code, path);
      continue;
    }
    // Keep at least one image after the highest loaded code.
    while (list.Count() - 1 <= code) list.AppendCopyOfFirst();
    list.Replace(code, path);
  }
}

int MonitorLeftFor(int x, int monitorLeft) {
  // With the monitor's left edge at 1920, x = 2000 becomes 80 and is shown at 2000; x = 100 is
  // shown at 2020.
  if (x >= 1920) x -= 1920;
  return x + monitorLeft;
}

std::string FileVersionText(std::string_view buildVersion) {
  std::string out;
  int parts = 0;
  while (parts < 4) {
    const size_t dot = buildVersion.find('.');
    std::string_view part = buildVersion.substr(0, dot);
    if (!out.empty()) out += '.';
    out += part.empty() ? std::string_view("0") : part;
    ++parts;
    if (dot == std::string_view::npos) {
      buildVersion = {};
    } else {
      buildVersion.remove_prefix(dot + 1);
    }
  }
  return out;
}

std::string ProgramFileVersion() {
  return FileVersionText(VEMO_VERSION);
}

void EndConfigurationAndClose() {
  // The broadcast needs the open link, so it goes out before the close below. An RFID reader is
  // closed without it.
  if ((Hw().HardwareKind & hkConfigurator) && IsUsbConnected()) {
    TBuf frame{};
    std::copy(kExitBroadcast.begin(), kExitBroadcast.end(), frame.begin());
    SendConfiguratorFrame(frame.data());
  }
  if (IsUsbOpen()) CloseUsb();
}

}  // namespace vemo
