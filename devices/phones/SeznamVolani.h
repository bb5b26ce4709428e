// What the two hands-free phones (types 26 and 72) share: the contact and
// camera entries, the display character set of their texts and the alarm
// password pattern with its program-wide default.
#pragma once

#include <cstdint>
#include <string>

namespace vemo {

// One entry of a contact or camera list; ID 0 is an empty entry.
struct TSeznamVolani {
  int32_t ID = 0;
  std::string Popis;
  bool operator==(const TSeznamVolani&) const = default;
};

// The displays put the 16 lower-case accented letters á č ď é ě í ľ ň ó ř š ť
// ú ů ý ž on the bytes 0x7B..0x8A; every other character keeps its UTF-8
// bytes. At most `maxBytes` bytes are produced, and a character that does not
// fit whole is left out with everything after it.
std::string TextToDisplayBytes(const std::string& text, size_t maxBytes = std::string::npos);
// Bytes 0x7B..0x8A become their letters, every other byte stays as it is.
std::string DisplayBytesToText(const std::string& bytes);

// An alarm password as the forms show it: eight "0"/"1", most significant
// bit first.
std::string AlarmPatternText(int32_t value);
// True with the value for exactly eight characters, each "0" or "1".
bool ParseAlarmPattern(const std::string& text, int32_t& value);

// The default alarm password of new entries and of project sections without
// the key (setting VychoziHesloAlarmu, see DeviceListState).
int32_t DefaultAlarmPassword();

}  // namespace vemo
