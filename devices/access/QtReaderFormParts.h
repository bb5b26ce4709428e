// What the card readers' record forms build alike: the card replacement
// items, the LED codes and the controls of a page.
#pragma once

#include <QComboBox>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <string>

#include "buslink/FieldsUnit.h"
#include "buslink/Ports.h"
#include "controls/EditsUnit.h"
#include "devices/access/QtCteckaPN512FormText.h"
#include "devices/common/FormPageUnit.h"

namespace vemo::readerform {

inline constexpr const char* kCardItems[] = {
    "Nenahrazovat", "MiFare 1k", "MiFare Pro",     "MiFare UL",      "MiFare 4k",
    "MiFare Pro X", "DesFire",   "MiFare 1k 7bit", "MiFare 4k 7bit", "MiFare Ostatní",
    "RFID 125kHz",  "Bluetooth", "Wiegand26",      "Wiegand34",      "iButton",
    "Data",         "Neznámý"};
// "Neznámý" has no card type code: it stores one that is none.
inline constexpr int kUnknownCardItem = 16;
inline constexpr int32_t kUnknownCardCode = 255;

// DefaultLED by item.
inline constexpr int32_t kLedCodes[] = {0, 1, 4, 16, 256};

// The reader interface's form and service window.
inline constexpr const char* kRozhraniInitFailedText = "Chyba při inicializaci";
inline constexpr const char* kRozhraniResetFailedText = "Chyba při resetu";

// The bytes as comma-separated numbers.
inline std::string Joined(const uint8_t* v, size_t n, bool isSigned) {
  std::string s;
  for (size_t i = 0; i < n; ++i)
    s += (i ? "," : "") + std::to_string(isSigned ? int(int8_t(v[i])) : int(v[i]));
  return s;
}

// A field failure: the field is focused on its page.
inline bool Refuse(QWidget* field, const std::string& text) {
  Ui().MessageBox(MsgKind::Error, text, mbOK);
  FocusControlOnPage(field);
  return false;
}

inline TRangeEdit* Range(FormPage& page, const char* caption, const char* name, int32_t lo,
                         int32_t hi, int hexDigits = 0) {
  auto* e = page.Add(caption, name, new TRangeEdit(page.Widget()));
  e->SetMinRange(lo);
  e->SetMaxRange(hi);
  if (hexDigits > 0) {
    e->SetIsHex(true);
    e->SetHexDigits(hexDigits);
  }
  return e;
}

// An editable combo of the first `count` items.
template <size_t N>
QComboBox* Combo(FormPage& page, const char* caption, const char* name,
                 const char* const (&items)[N], size_t count = N) {
  auto* c = page.Add(caption, name, EditableList(new QComboBox(page.Widget())));
  for (size_t i = 0; i < count; ++i) c->addItem(pn512text::U(items[i]));
  return c;
}

}  // namespace vemo::readerform
