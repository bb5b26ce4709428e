// Field routines of the configuration forms: validators that read a field
// against its range and report a refused one (error box, then the field is
// brought into view), the list and hex-message parsers, and the settings
// files of a form: one section per tab page (else the form's caption), one
// key per control named after its objectName.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "buslink/Fields.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace vemo {

class IniFile;
class TFloatRangeEdit;
class TFloatRangeInput;
class TRangeEdit;
class TRangeInput;

// A control whose dynamic property "Tag" holds this value is neither saved
// nor loaded.
inline constexpr const char* kTagProperty = "Tag";
inline constexpr int kNotStoredTag = -1000;

// --- validators: true when the value is acceptable; otherwise the field is
// reported and the result is false.

// `value` is set only when accepted.
bool CheckRangeEdit(TRangeEdit* edit, const std::string& name, int32_t& value);
// `value` (IntValue, scaled by 10^Decimals) is set also when refused.
bool CheckFloatRangeEdit(TFloatRangeEdit* edit, const std::string& name, int32_t& value);
bool CheckFloatRangeEditReal(TFloatRangeEdit* edit, const std::string& name, double& value);
// The input's caption names the field.
bool CheckRangeInput(TRangeInput* input, int32_t& value);
bool CheckFloatRangeInput(TFloatRangeInput* input, int32_t& value);
// A selected item gives its index; otherwise the typed text must be an
// integer min..max (`value` gets it, 0 when it is no number).
bool CheckComboOrInt(QComboBox* combo, int32_t min, int32_t max, const std::string& name,
                     int32_t& value);
// A selected item gives its code (unchanged `value` for an item without one);
// a typed number must be 0..255.
bool CheckCardTypeCombo(QComboBox* combo, const std::string& name, int32_t& value);
bool CheckMessageTypeCombo(QComboBox* combo, const std::string& name, int32_t& value);

// Plain edits read by their text; a refusal says "Chyba - " + label + the
// range. An integer (decimal, "$" hexadecimal) within min..max:
bool ReadIntField(QLineEdit* edit, const std::string& label, int32_t min, int32_t max,
                  int32_t& value);
// A decimal with "." (a "," is refused) times 10^places, rounded halves to
// even, within min..max; the message shows the bounds divided back.
bool ReadDecimalField(QLineEdit* edit, const std::string& label, int32_t places, int32_t min,
                      int32_t max, int32_t& value);

// --- parsers (see buslink/Fields.h for the rules)

// Count is buf.size().
bool ParseSignedList(QLineEdit* edit, const std::string& name, std::span<uint8_t> buf);
bool ParseUnsignedList(QLineEdit* edit, const std::string& name, std::span<uint8_t> buf);
// Size is buf.size().
bool ParseHexMessage(QLineEdit* edit, const std::string& name, std::span<uint8_t> buf);
bool ParseHexMessageList(QLineEdit* edit, const std::string& name, std::span<uint8_t> buf);
// 0 all digits, 1 wrong length (reported), 2 some character is no digit.
// The focus stays where it is.
int CheckTextLength(QLineEdit* edit, const std::string& name, std::span<uint8_t> buf);
// A text the device keeps in `maxBytes` bytes of `coding`: one the device
// would keep cut (the entry and the project holding more than the device) is
// refused (reported, focused); a password is sent at login whole, so it too
// must fit.
bool CheckTextBytes(QLineEdit* edit, const std::string& name, size_t maxBytes,
                    const TextCoding& coding = {});
// Marks a device text field kept in the device's own letters rather than as
// the bytes it was read as (ShowDeviceText marks those).
void MarkDeviceText(QLineEdit* edit);

// --- device texts

// Shows a device's text field (its bytes, see DeviceBytesToText) and keeps
// the bytes with the edit, so an untouched field goes back byte for byte.
void ShowDeviceText(QLineEdit* edit, const std::string& bytes);
// The bytes for the device: those shown while the text is unchanged, else
// the text as typed.
std::string DeviceText(const QLineEdit* edit);

// --- combos

// Makes `combo` an editable list (or a fixed one): a typed text is only ever
// shown, never completed into an item nor added as one, so Enter cannot shift
// the item indexes the forms store. Returns `combo`.
QComboBox* EditableList(QComboBox* combo, bool editable = true);
// The selected item: -1 when none is, or when an editable combo shows a text
// other than its current item's.
int ComboItemIndex(const QComboBox* combo);
// Shows `text`: selects the item of that text (case ignored) or, in an
// editable combo, shows the text with no item selected.
void SetComboText(QComboBox* combo, const std::string& text);
// Item `value` when the combo has that many items, else the number as text.
void SetComboIndexOrText(QComboBox* combo, int32_t value);

// Brings a refused field into view: on a tab page the page is made current
// and the field focused; directly on the form it is focused; inside any other
// container nothing changes.
void FocusControlOnPage(QWidget* control);

// --- settings files

// A TRadioGroup is stored as its item index (-1 none), a TCheckGroup as the
// mask of its checked items (CheckGroupMask); their item buttons are not
// controls of their own. Loading a radio group does not raise its OnClick.
void SaveControlToIni(QWidget* control, IniFile& ini, const std::string& section);
// A missing key leaves the control as it is.
void LoadControlFromIni(QWidget* control, IniFile& ini, const std::string& section);
// Every control of the form in tree order; a class it does not know is
// reported ("Chyba programátora") and skipped.
void SaveFormToIni(QWidget* form, IniFile& ini);
void LoadFormFromIni(QWidget* form, IniFile& ini);

}  // namespace vemo
