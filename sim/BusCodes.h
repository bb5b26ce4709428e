// The bus codes the simulated configurator and devices share, so that each
// protocol byte has one value in one place.
#pragma once

#include <cstdint>

namespace vemo::sim {

// Frame types (byte 0 of a bus frame).
constexpr uint8_t kConfig = 1, kByte = 3, kArray = 4, kQuestion = 5, kAnswer = 6;
constexpr uint8_t kConfigAnswer = 7, kExtended = 15;

// Config commands (byte 5 of a Config frame).
constexpr uint8_t kWriteEE = 3, kReadEE = 4, kModuleWrite = 5, kModuleRead = 6;
constexpr uint8_t kReset = 11, kService = 12, kEraseFlash = 13, kWriteFlash = 14, kReadFlash = 15;
constexpr uint8_t kWrite32 = 26, kRead32 = 27, kDefaults = 46;

// The readers' question for the last chip (byte 4 of a Byte frame).
constexpr uint8_t kLastChip = 14;

// The answer code of a finished Config command.
constexpr uint8_t kDone = 7;

// The readers' cipher: key and block lengths and rounds of the login and of
// the memory transfers.
constexpr int kKeyLen = 8, kCipherLen = 16, kRounds = 48;
constexpr int kMemBlock = 32, kMemRounds = 96;

// The configurator's fast line speed.
constexpr int kHighBaud = 230400;

}  // namespace vemo::sim
