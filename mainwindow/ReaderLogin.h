// The login of card readers and modules: the device hands out 8 random
// bytes, the PC answers with the access password enciphered by the code-table
// cipher keyed by them, and the device grants an access level. The 8 bytes
// stay the key (SessionKey) of the enciphered transfers that follow.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "buslink/CodeTable.h"
#include "mainwindow/ConfigModeEntry.h"

namespace vemo {

// Access levels a device grants.
constexpr uint8_t alRefused = 0;
constexpr uint8_t alPlain = 1;
constexpr uint8_t alEnciphered = 2;

constexpr const char* kRandomInitFailedText = "Chyba při inicializaci náhodného čísla";
constexpr const char* kAccessAttemptFailedText = "Chyba při pokusu o přístup";
constexpr const char* kAccessDeniedText = "Přístup zamítnut";

constexpr int32_t kLoginBlockSize = 16;
using TLoginBlock = std::array<uint8_t, kLoginBlockSize>;

// The plain password block: the password's bytes (its first 16 at most), two
// zero bytes (one after 15 bytes, none after 16 or more), then random bytes
// from the operating system up to 16 bytes. False when the random source
// failed.
bool BuildLoginBlock(const std::string& password, TLoginBlock& block);

// Runs one login with device `id` and returns the level granted, 0 when the
// login failed or was refused. On success usedPassword := password and key :=
// the challenge. With showErrors a failure enables `window`, hides the
// progress window and shows its message; level 0 itself is not a failure and
// shows nothing.
uint8_t AuthenticateDevice(int32_t id, const std::string& password, bool showErrors,
                           const WindowEnabler& window, std::string& usedPassword,
                           TSessionKey& key);

// The hex text of an identifier: data[0] is its kind (an access-code type),
// then as many bytes as the kind's code length, two upper-case digits each,
// no separators. Bytes beyond `size` are not read.
void IdentifierToHex(std::string& text, const uint8_t* data, size_t size);

}  // namespace vemo
