/*
 * Changes and exports the phone passwords held in the device list, and copies one entry's settings
 * onto others. What an entry can do comes from its family: a slot that returns pointers into the
 * record, so writing through them changes the entry directly. A password is either a text or an
 * array of digit bytes, and both forms are handled throughout. Changed entries get Zmena set to 1.
 * Input and random digits are settled before the first entry is touched, so a refusal or failure
 * changes nothing.
 */
#include "mainwindow/PhonePasswords.h"

#include <algorithm>
#include <array>
#include <vector>

#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "platform/Random.h"
#include "platform/SafeFile.h"
#include "platform/Utf8.h"

namespace vemo {

namespace {

// Digits every phone password has; two-wire handsets store two more bytes after them.
constexpr size_t kDigits = 6;
constexpr uint8_t kNoDigit = 255;

// Points into the vector of Devices() and into the entry's record, so it is valid only until the
// list is changed.
struct PhoneEntry {
  TZarizeni* entry;
  PhonePassword password;
};

// The entries with a record whose family keeps a phone password, in list order.
std::vector<PhoneEntry> Phones() {
  std::vector<PhoneEntry> out;
  for (TZarizeni& e : Devices()) {
    if (!e.Parametry) continue;
    const DeviceFamily* f = FamilyFor(e.Typ);
    if (!f || !f->phonePassword) continue;
    const PhonePassword p = f->phonePassword(*e.Parametry);
    // A family may have the slot and still give neither form for this record; such an entry is
    // left out.
    if (p.digits || p.text) out.push_back({&e, p});
  }
  return out;
}

void SetDigits(const PhonePassword& p, const std::array<uint8_t, kDigits>& digits) {
  std::copy(digits.begin(), digits.end(), p.digits);
  // Writes indexes 6 and 7, so a two-wire record needs room for eight bytes.
  if (p.twoWire) p.digits[kDigits] = p.digits[kDigits + 1] = kNoDigit;
}

}  // namespace

bool RandomPhonePasswords() {
  const std::vector<PhoneEntry> phones = Phones();
  // All digits are drawn first, so a failing source leaves every phone as it was.
  std::string drawn;
  if (!RandomDecimalDigits(kDigits * phones.size(), drawn)) {
    Ui().MessageBox(MsgKind::Error, kNoRandomText, mbOK);
    return false;
  }
  for (size_t k = 0; k < phones.size(); ++k) {
    // Phone k owns the characters from 6k to 6k + 5: the third phone (k = 2) takes 12 to 17.
    const std::string six = drawn.substr(k * kDigits, kDigits);
    TZarizeni& e = *phones[k].entry;
    const PhonePassword& p = phones[k].password;
    e.Zmena = 1;
    if (p.text) {
      *p.text = six;
      continue;
    }
    std::array<uint8_t, kDigits> digits{};
    for (size_t i = 0; i < kDigits; ++i) digits[i] = uint8_t(six[i] - '0');
    if (p.twoWire) {
      // A two-wire handset's password starts with its ID.
      const int32_t m = ((e.ID % 100) + 100) % 100;
      // ID 137 leaves m = 37 and gives the digits 3 and 7; ID 5 gives 0 and 5. Adding 100 before
      // the second modulo keeps m from going negative. The other four digits stay random.
      digits[0] = uint8_t(m / 10);
      digits[1] = uint8_t(m % 10);
    }
    SetDigits(p, digits);
  }
  return true;
}

bool SetCommonPhonePassword(const std::string& text) {
  if (text.empty()) return false;
  // Counts characters and not bytes, so an accented letter counts as one towards the six.
  const std::vector<std::string> chars = Utf8Chars(text);
  if (chars.size() < kDigits) {
    Ui().MessageBox(MsgKind::Error, kPasswordTooShortText, mbAbort);
    return false;
  }
  std::array<uint8_t, kDigits> digits{};
  bool valid = true;
  for (size_t i = 0; i < kDigits; ++i) {
    const std::string& c = chars[i];
    const bool digit = c.size() == 1 && c[0] >= '0' && c[0] <= '9';
    // "12-456" becomes 1, 2, 255, 4, 5, 6. The loop goes on after a bad character so that all six
    // places are filled.
    digits[i] = digit ? uint8_t(c[0] - '0') : kNoDigit;
    valid = valid && digit;
  }
  // Asked before any entry is written, so answering no leaves every password as it was.
  if (!valid &&
      Ui().MessageBox(MsgKind::Confirmation, kClearPasswordsQuestion, mbYes | mbNo) != mbYes)
    return false;
  // A text password keeps everything typed, the digit form only the first six: "1234567" is stored
  // as the whole text or as 1 to 6.
  for (const PhoneEntry& phone : Phones()) {
    phone.entry->Zmena = 1;
    if (phone.password.text)
      *phone.password.text = text;
    else
      SetDigits(phone.password, digits);
  }
  return true;
}

std::string PhonePasswordCsv() {
  const std::string eol = "\r\n";
  std::string csv = std::string(kPhonePasswordCsvHeader) + eol;
  for (TZarizeni& e : Devices()) {
    if (!e.Parametry) continue;
    const DeviceFamily* f = FamilyFor(e.Typ);
    if (!f) continue;
    const std::string id = std::to_string(e.ID);
    if (f->phonePassword) {
      const PhonePassword p = f->phonePassword(*e.Parametry);
      if (p.text) {
        csv += id + ";" + *p.text + eol;
      } else if (p.digits) {
        csv += id + ";";
        // Bytes are written as numbers, so a place without a digit appears as 255.
        for (size_t i = 0; i < kDigits; ++i) csv += std::to_string(p.digits[i]);
        csv += eol;
      }
    }
    // Independent of the password branch: a family with both slots gets both kinds of line.
    if (f->exportedCodes)
      for (const std::string& code : f->exportedCodes(*e.Parametry))
        csv += "Gensa " + id + ";" + code + eol;
  }
  return csv;
}

bool ExportPhonePasswords(const std::string& path) {
  // The list holds every phone's password: owner-only.
  if (SaveFileSafely(path, PhonePasswordCsv(), true)) return true;
  Ui().MessageBox(MsgKind::Error, SaveFailedText(path), mbOK);
  return false;
}

void ExportPhonePasswordList(const FileDialogRequest& dialog) {
  std::string path;
  if (!Ui().SaveFileDialog(dialog, path)) return;
  ExportPhonePasswords(path);
}

bool CopyTemplate(int32_t index) {
  std::vector<TZarizeni>& list = Devices();
  if (index < 0 || index >= int32_t(list.size())) return false;
  const TZarizeni& source = list[size_t(index)];
  // Without a record there is nothing to copy from.
  if (!source.Parametry) return false;
  const DeviceFamily* f = FamilyFor(source.Typ);
  if (!f || !f->copyTemplate) return false;
  bool copied = false;
  for (size_t i = 0; i < list.size(); ++i) {
    TZarizeni& target = list[i];
    if (int32_t(i) == index || !target.Parametry) continue;
    const auto& codes = f->templateTargets;
    // The source's family lists the type codes that may receive its settings; other types are
    // passed over.
    if (std::find(codes.begin(), codes.end(), target.Typ) == codes.end()) continue;
    // An entry that refuses the copy is not marked and does not count towards the result.
    if (!f->copyTemplate(*source.Parametry, *target.Parametry)) continue;
    target.Zmena = 1;
    copied = true;
  }
  return copied;
}

}  // namespace vemo
