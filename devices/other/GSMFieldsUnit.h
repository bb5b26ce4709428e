// The field readers of both GSM gateway forms' Změnit: each refused field
// shows its message (error, OK) and is brought into view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class QLineEdit;
class QPushButton;
class QWidget;

namespace vemo {

// Shows `message` and brings `control` into view; false.
bool GsmRefuse(QWidget* control, const std::string& message);
// An integer min..max.
bool GsmIntField(QLineEdit* e, int32_t min, int32_t max, const char* message, int32_t& value);
// Seconds with one decimal, 0.1..25.5, as tenths.
bool GsmTenthsField(QLineEdit* e, const char* message, int32_t& value);
// A phone number (GsmPhoneNumber) with its two messages.
bool GsmPhoneField(QLineEdit* e, const char* tooLong, const char* bad, std::string& number);
// A text of at most `limit` bytes in the gateway's code page.
bool GsmTextField(QLineEdit* e, size_t limit, const char* message, std::string& text);
// A button named `name` with the UTF-8 `caption`.
QPushButton* GsmButton(QWidget* parent, const char* caption, const char* name);

}  // namespace vemo
