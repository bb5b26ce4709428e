// What the KX panel's form does on the bus and the texts it builds: the
// configuration read and write, the access-log lines every
// configurator action appends, the gate command names and the ID-conflict
// hook of type-65 entries.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "devices/common/PanelClock.h"
#include "devices/kxpanel/GensaLorvinKX.h"
#include "mainwindow/ConfigModeEntry.h"

namespace vemo {

constexpr const char* kKXAccessLogFile = "/LOGS/Access.log";
constexpr const char* kKXWriteAction = "Zápis konfigurace";
constexpr const char* kKXSetTimeAction = "Nastavit čas";
constexpr const char* kKXReadFailText = "Chyba při načítání konfigurace";
constexpr const char* kKXCommitFailText = "Chyba při dokončení zápisu dat na adrese ";
constexpr int32_t kKXBlock = 64;
constexpr int32_t kKXFlashAnswer = 14;  // each FLASH block

// One line of the panel's "/LOGS/Access.log" (without the line end): date,
// time, two blank fields, "PC" and `action`, TAB-separated. Control
// characters in `action` become blanks, so a name cannot forge fields or lines.
std::string AccessLogLine(const PanelDateTime& t, const std::string& action);
// Appends that line with the PC's time now; false when the card refused it.
bool AppendAccessLog(int32_t id, const std::string& action);

// A gate command as typed or picked: the four names exactly, else the text
// with every run of blanks made one, read as hexadecimal; -1 when it is none.
int32_t GateCommandFromText(const std::string& text);
// The name of a known gate command, else its code in two hex digits.
std::string GateCommandText(int32_t code);
// The typed "Příkaz pro vnější": runs of spaces made one, then a decimal (or
// "$" hex) number; -1 when it is none.
int32_t ExternalCommandFromText(const std::string& text);

// The 768-byte image in blocks of 64. On failure with `interactive` the
// window is re-enabled and the progress hidden; the error box is shown always.
bool ReadKXConfiguration(int32_t id, bool interactive, const WindowEnabler& window,
                         KXImage& image);
// The clock, one access-log line, the image (byte 0 = newId) to busId in
// blocks answered 14, and the commit answered 7 from newId. False, with the
// error box shown, when the data or the commit failed.
bool WriteKXMemory(int32_t busId, int32_t newId, bool interactive, const WindowEnabler& window,
                   const TGensaLorvinKX& r);

// The ID-conflict hook of type-65 entries: "ID", the MonitorID or the gate
// ID label caption when entry `index` uses `id` so; else empty.
void KXFindItemUsingID(std::string& text, int32_t id, int32_t index);
constexpr const char* kKXMonitorIDCaption = "MonitorID";
constexpr const char* kKXBranaIDCaption = "ID brány";

}  // namespace vemo
