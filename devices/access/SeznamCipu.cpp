/*
 * Formats chip identifiers, builds and saves the CSV list, and runs the two exchanges with a
 * reader: arming the name read and fetching the last chip. Both exchanges log in first, working on
 * AccessPassword and SessionKey of the shared Cipher() state, and stop there when the login is
 * refused. The formatting functions touch no device and keep no state.
 */
#include "devices/access/SeznamCipu.h"

#include <algorithm>

#include "buslink/Hardware.h"
#include "mainwindow/ReaderLogin.h"
#include "platform/Rtl.h"
#include "platform/SafeFile.h"

namespace vemo {

namespace {

// Hex digits as a number; anything that is not hex gives 0.
uint64_t HexValue(const std::string& digits) {
  uint64_t v = 0;
  if (digits.empty()) return 0;
  for (char c : digits) {
    // One bad digit voids the whole value, not just that digit. The callers pass at most 8 digits,
    // so the shift cannot run out of 64 bits.
    const int32_t d = HexDigitValue(c);
    if (d < 0) return 0;
    v = v << 4 | uint64_t(d);
  }
  return v;
}

std::string LastDigits(const std::string& s, size_t n) {
  return s.size() > n ? s.substr(s.size() - n) : s;
}

// Eight hex digits give at most 4294967295, which has ten digits, so the padding lines every value
// up and none is cut.
std::string TenDigits(uint64_t v) {
  std::string s = std::to_string(v);
  return s.size() < 10 ? std::string(10 - s.size(), '0') + s : s;
}

}  // namespace

std::string FormatChipForDisplay(ChipIdDisplay mode, const std::string& identifier) {
  switch (mode) {
    case ChipIdDisplay::HardwareId:
      return identifier;
    case ChipIdDisplay::TwoNumbers: {
      // "0A1B2C3D4E" leaves "2C3D4E", split into "2C" = 44 and "3D4E" = 15694, shown as
      // "44,15694".
      const std::string s = LastDigits(identifier, 6);
      const std::string first = s.substr(0, 2);
      // substr throws when its start lies past the end, so an identifier shorter than two
      // characters must not get there; its second number is 0.
      const std::string rest = s.size() > 2 ? s.substr(2, 4) : std::string();
      return std::to_string(HexValue(first)) + "," + std::to_string(HexValue(rest));
    }
    case ChipIdDisplay::Decimal4:
      // "0A1B2C3D4E" gives 0x1B2C3D4E, shown as "0455884110"; the next mode takes 0x0A1B2C3D and
      // shows "0169552957".
      return TenDigits(HexValue(LastDigits(identifier, 8)));
    case ChipIdDisplay::Decimal4First:
      return TenDigits(HexValue(identifier.substr(0, 8)));
  }
  return identifier;
}

std::string ChipListFileText(const std::vector<ChipListRow>& rows) {
  std::string text = "\xEF\xBB\xBF";
  text += kChipListTitle;
  text += "\r\n";
  text += kChipListHeader;
  text += "\r\n";
  for (const ChipListRow& r : rows) text += r.type + ";" + r.id + ";" + r.name + "\r\n";
  return text;
}

bool SaveChipList(const std::string& path, const std::vector<ChipListRow>& rows) {
  return SaveFileSafely(path, ChipListFileText(rows), true);
}

bool ArmHolderNameRead(int32_t id, const std::string& password, const WindowEnabler& window,
                       const CardParameterBlock& params) {
  CipherState& c = Cipher();
  const uint8_t level =
      AuthenticateDevice(id, password, true, window, c.AccessPassword, c.SessionKey);
  if (level == alRefused) return false;
  // Lets the upload repeat the login with the same password, this time with the message argument
  // off.
  const auto relogin = [&] {
    return int32_t(AuthenticateDevice(id, password, false, window, c.AccessPassword, c.SessionKey));
  };
  // The parameters must be in the reader before the command that uses them, so a failed upload
  // sends no command.
  if (!UploadCardBuffer(level, id, cbParameters, 0, params.bytes.data(), params.bytes.size(),
                        relogin))
    return false;
  return SendByteMessage(id, kCardCommandCode, coReadName);
}

bool ReadLastChipOf(int32_t id, const std::string& password, const WindowEnabler& window,
                    uint8_t& type, std::string& identifier) {
  CipherState& c = Cipher();
  if (AuthenticateDevice(id, password, true, window, c.AccessPassword, c.SessionKey) == alRefused)
    return false;
  ChipReport r;
  // Any other outcome leaves `type` and `identifier` as the caller had them.
  if (WaitLastChip(id, r) != LastChipOutcome::Chip) return false;
  type = r.type;
  identifier = ChipReportId(r, true);
  return true;
}

}  // namespace vemo
