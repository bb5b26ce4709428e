// The code-table cipher: the byte cipher that card readers, the alarm module,
// the tank-level monitor and some generic devices use for their logins, memory
// blocks and card data, keyed by the 8-byte session key of the last login and
// driven by a 256-entry code table the installer may replace per installation.
//
// Also the program-wide passwords: DefaultPassword (reading devices, firmware
// login) and AccessPassword (reader and module logins). Both start as the
// default device password, a setting of Dorevozodivo.ini. Neither may ever be
// written to a log or trace.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "buslink/DefaultCodeTable.h"

namespace vemo {

using TCodeTable = std::array<uint8_t, 256>;
using TSessionKey = std::array<uint8_t, 8>;

constexpr int32_t kCodeTableSize = 256;

// Program-wide cipher state; tests start from a fresh one with ResetCipher().
struct CipherState {
  TCodeTable CodeTable = kDefaultCodeTable;
  // The table as last written to the tank-level monitor; kept by its form.
  TCodeTable LastCodeTable{};
  // The 8 challenge bytes of the last login.
  TSessionKey SessionKey{};
  std::string AccessPassword;
  std::string DefaultPassword;
  // The code of a new password row in the access lists.
  std::string DefaultAccessCode;
};

CipherState& Cipher();
// Built-in table, zero session key, both passwords the settings' default.
void ResetCipher();

// --- default device password (setting VychoziHeslo in section Konfigurace)

// The value used when the key or the settings file is missing.
std::string ShippedDefaultPassword();
// Reads the default device password from the settings file and makes it both
// DefaultPassword and AccessPassword. Returns it. Called once at start-up.
std::string LoadDefaultPassword(const std::string& iniPath);

// --- default access code (setting VychoziKodPristupu in section Konfigurace)
std::string ShippedDefaultAccessCode();
// Reads it into DefaultAccessCode and returns it. Called once at start-up.
std::string LoadDefaultAccessCode(const std::string& iniPath);

// --- cipher
// Positions are bytes: keyLen and bufLen must lie in 1..256. Decryption
// restores the buffer for even lengths from 4 up; the devices' algorithm is
// not invertible for lengths 1, 2 or odd lengths, where the middle byte can
// be overwritten (the card readers' 15-byte parameter block: the card upload
// checks it before sending).

// Enciphers buf[0 .. bufLen-1] in place with `table`.
void CodeTableEncrypt(const TCodeTable& table, const uint8_t* key, uint8_t* buf, int32_t keyLen,
                      int32_t bufLen, int32_t rounds);
void CodeTableDecrypt(const TCodeTable& table, const uint8_t* key, uint8_t* buf, int32_t keyLen,
                      int32_t bufLen, int32_t rounds);

// The same with the program's CodeTable.
void CodeTableEncrypt(const uint8_t* key, uint8_t* buf, int32_t keyLen, int32_t bufLen,
                      int32_t rounds);
void CodeTableDecrypt(const uint8_t* key, uint8_t* buf, int32_t keyLen, int32_t bufLen,
                      int32_t rounds);

// True when CodeTable equals LastCodeTable entry for entry.
bool IsCodeTableUnchanged();

// --- *.CodeTable files: exactly the 256 entries, entry 0 first, no header.

// Reads a code-table file into `table`. A file that cannot be read or does not
// hold exactly 256 bytes gives false with `error` set to the Czech message
// naming the file; `table` is then untouched.
bool ReadCodeTableFile(const std::string& path, TCodeTable& table, std::string& error);
// Replaces CodeTable with the file's table; on failure shows the error box and
// keeps the table in use.
bool LoadCodeTable(const std::string& path);
// Writes `table` through a temporary file renamed over the target, owner-only
// (code tables are secrets). False when the save failed or the file is
// read-only; the old file stays.
bool SaveCodeTable(const std::string& path, const TCodeTable& table);

}  // namespace vemo
