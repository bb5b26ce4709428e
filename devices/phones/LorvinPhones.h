// The wired Lorvin indoor phones: Bastra Lorvin (type 32, 256-byte EEPROM)
// and Corsel Lorvin (type 56, 216-byte EEPROM). Both keep the TTelefon record;
// here are their memory images and the values type 56 gives the fields it
// does not keep.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "devices/common/DeviceFormCommands.h"
#include "devices/phones/Telefon.h"

namespace vemo {

constexpr int32_t kBastraLorvinEepromSize = 256;
constexpr int32_t kCorselLorvinEepromSize = 216;
// Where each image keeps the configuration password the phone asks for.
constexpr int32_t kBastraLorvinHesloCfgAt = 240;
constexpr int32_t kCorselLorvinHesloCfgAt = 200;
constexpr int32_t kPhoneTextBytes = 16;

inline constexpr DeviceFormKind kBastraLorvinFormKind{
    .typ = kBastraLorvinType,
    .memorySize = kBastraLorvinEepromSize,
    .settingsExt = "telefon",
    .settingsFilter = "Soubory telefonu (*.telefon)",
    .existText = "Bastra Lorvin",
    .helpFolder = "BastraLorvin",
    .writeWithoutSelection = true};
// Zapsat without a selection ends silently.
inline constexpr DeviceFormKind kCorselLorvinFormKind{
    .typ = kCorselLorvinType,
    .memorySize = kCorselLorvinEepromSize,
    .settingsExt = "telefon",
    .settingsFilter = "Soubory telefonu (*.telefon)",
    .existText = "Corsel Lorvin",
    .helpFolder = "CorselLorvin"};

// A 16-byte text field: at most 16 bytes of the text, never cutting a UTF-8
// character, the rest zero.
void PutPhoneText(uint8_t* field, const std::string& text);
// The bytes up to the first zero, at most 16.
std::string GetPhoneText(const uint8_t* field);
// The configuration password: as a text, but an erased first byte (255) is
// the empty password.
std::string GetPhoneHesloCfg(const uint8_t* field);

// Type 32. Encode writes every field and leaves byte 0 (the ID) and the
// bytes without a field as they are; Decode ignores them and returns Popis.
void EncodeBastraLorvin(const TTelefon& r, uint8_t* image);
std::string DecodeBastraLorvin(const uint8_t* image, TTelefon& r);

// Type 56, the same way; Decode also sets the fields the type does not keep.
void EncodeCorselLorvin(const TTelefon& r, uint8_t* image);
std::string DecodeCorselLorvin(const uint8_t* image, TTelefon& r);
// The values of the fields a type-56 phone has no byte for.
void SetCorselLorvinFixed(TTelefon& r);

}  // namespace vemo
