// The password commands of the main window over the device list: random
// passwords for every phone, one typed password for all of them, the list of
// phone passwords and panel access codes as a CSV file, and the template copy
// from the selected entry onto the entries of its kind. Nothing is sent to a
// device: every entry changed is marked, and configuring writes it.
// Which entries take part comes from their families' slots (DeviceRegistry.h).
#pragma once

#include <cstdint>
#include <string>

#include "buslink/Ports.h"

namespace vemo {

constexpr const char* kPhonePasswordCsvHeader = "Telefon;Heslo";
constexpr const char* kPasswordTooShortText = "Heslo musí mít 6 čísel nebo pomlčky";
constexpr const char* kClearPasswordsQuestion =
    "Opravdu chcete zrušit hesla?\r\nZadali jste neplatné heslo";
constexpr const char* kNoRandomText = "Nepodařilo se získat náhodná čísla ze systému";

// Every phone with a record gets six random digits (a two-wire handset: the
// first two are its ID modulo 100, then two bytes 255; a text password six
// digit characters). False, after an error box and with nothing changed,
// when the system's random source fails.
bool RandomPhonePasswords();

// The typed password for every phone: fewer than 6 characters are refused
// with a message; a non-digit among the first six gives no digit there and
// asks first whether to clear the passwords. A text password takes the whole
// text. True when the phones took it; an empty text does nothing.
bool SetCommonPhonePassword(const std::string& text);

// The list: the header line, then per phone its ID, ";" and the six digit
// bytes as decimal numbers (or its password text), per panel one line
// "Gensa <ID>;<code>" for each access code it exports; CR LF line ends.
std::string PhonePasswordCsv();
// Writes the list to `path`, owner-only; a failed write keeps an earlier file
// and says so.
bool ExportPhonePasswords(const std::string& path);
// The same after the export dialog; cancelling does nothing.
void ExportPhonePasswordList(const FileDialogRequest& dialog);

// Vzor/Nastavit: the entry at `index` copied onto every other entry its
// family names, each marked changed. True when any entry took it.
bool CopyTemplate(int32_t index);

}  // namespace vemo
