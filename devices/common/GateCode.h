// What the gate controller and the two-relay switch share: the six-digit
// access code (one digit per byte, 255 where no valid digit stands) and the
// list of IDs allowed to call.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vemo {

constexpr size_t kGateCodeDigits = 6;
constexpr size_t kAllowedIdPlaces = 8;
constexpr uint8_t kNoDigit = 255;

// The words of `text` (split at spaces, commas and semicolons, runs counting
// as one) into `ids`: the first ids.size() words, each an integer stored
// modulo 256, unused places 0. False when a word taken is no integer; `ids`
// is then left as it was.
bool ParseAllowedIds(const std::string& text, std::span<uint8_t> ids);
// Every place in decimal, joined by "," (zeros included).
std::string AllowedIdsText(std::span<const uint8_t> ids);

// The first code.size() characters of `text` as digits; a character that is
// no digit, and a place beyond the end of the text, gives kNoDigit. True when
// every place holds a digit.
bool ParseGateCode(const std::string& text, std::span<uint8_t> code);
// One character per byte: the digit when it is 0-9, else "-".
std::string GateCodeText(std::span<const uint8_t> code);
// A code as project files keep it: the text padded with "-", each place its
// character's code minus that of "0", modulo 256 (so "-" gives 253).
void GateCodeFromProject(const std::string& text, std::span<uint8_t> code);
// Digits drawn from the system's random source.
void RandomGateCode(std::span<uint8_t> code);

}  // namespace vemo
