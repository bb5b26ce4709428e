// The cipher test bench: bytes typed in hex run through the program's
// code-table cipher with a typed key, which becomes the session key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

constexpr const char* kKeyLengthText = "Klíč musí být 8 hexadecimálních čísel";
constexpr const char* kDataLengthText = "Chybná délka dat (není sudý počet znaků)";
// Data longer than this (blanks removed) are cut.
constexpr size_t kCryptMaxDataChars = 255;

struct CryptResult {
  std::string error;  // the error box's text; empty on success
  std::vector<uint8_t> output;
};

// Reads the key into Cipher().SessionKey pair by pair (the pairs before a bad
// one stay there), reads the data and runs n × passes rounds of the cipher
// over its n bytes with the session key.
CryptResult RunCipherBench(const std::string& keyText, const std::string& dataText, int32_t passes,
                           bool encrypt);

}  // namespace vemo
