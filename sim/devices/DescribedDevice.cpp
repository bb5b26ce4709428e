// The generic device's memory requests, plain or enciphered.
#include "sim/devices/DescribedDevice.h"

#include "sim/BusCodes.h"

namespace vemo::sim {

DescribedDevice::DescribedDevice(int id, uint16_t type, size_t eepromSize, size_t flashSize)
    : ReaderDevice(id, type) {
  eeprom.assign(eepromSize, 0xFF);
  if (!eeprom.empty()) eeprom[0] = uint8_t(id);
  flash.assign(flashSize, 0xFF);
  flash32.clear();
}

void DescribedDevice::TakeFlashId() {
  if (idInFlashAt < 0 || size_t(idInFlashAt) >= flash.size()) return;
  const uint8_t v = flash[size_t(idInFlashAt)];
  // 0 and 255 are no IDs, so a FLASH byte still at its 0xFF fill leaves the present ID.
  if (v >= 1 && v <= 254) id = v;
}

// Works in place. A tail shorter than a block stays as it is: of 20 bytes in blocks of 8, the last
// 4 are untouched.
void DescribedDevice::CipherBlocks(uint8_t* data, size_t n, size_t block, bool encipher) const {
  if (block == 0 || block > 256) return;
  for (size_t at = 0; at + block <= n; at += block) {
    if (encipher)
      CodeTableEncrypt(codeTable, challenge.data(), data + at, kKeyLen, int32_t(block),
                       int32_t(3 * block));
    else
      CodeTableDecrypt(codeTable, challenge.data(), data + at, kKeyLen, int32_t(block),
                       int32_t(3 * block));
  }
}

void DescribedDevice::Read(SimBus& bus, const Bytes& f, const Bytes& mem, size_t addressBytes,
                           size_t block) {
  uint64_t a = 0;
  // The address comes low byte first: 0, 1 gives 256. The byte count follows it.
  for (size_t i = 0; i < addressBytes; ++i) a |= uint64_t(f[6 + i]) << (8 * i);
  const size_t n = f[6 + addressBytes];
  Bytes data(n, 0xFF);
  // Bytes past the end of the memory read as 0xFF; they are enciphered with the rest.
  for (size_t i = 0; i < n; ++i)
    if (a + i < mem.size()) data[i] = mem[a + i];
  if (level == 2) CipherBlocks(data.data(), n, block, true);
  Bytes r{kConfigAnswer, AnswerTo(), uint8_t(id), 0, 0, f[5]};
  // Repeats the address and count from the request. Reading 8 bytes by a 16-bit address makes 6 +
  // 3 + 8 + 1 = 18 bytes, put into r[3] once the size is known.
  r.insert(r.end(), f.begin() + 6, f.begin() + 7 + long(addressBytes));
  r.insert(r.end(), data.begin(), data.end());
  r.push_back(0);
  r[3] = uint8_t(r.size());
  bus.DeviceSend(std::move(r), bus.deviceAnswerUs);
}

void DescribedDevice::OnFrame(SimBus& bus, const Bytes& f) {
  if (f.size() < 7 || f[0] != kConfig || f[1] == 0) {
    ReaderDevice::OnFrame(bus, f);
    return;
  }
  const uint8_t cmd = f[5];
  const bool flash16Cmd = cmd == kEraseFlash || cmd == kWriteFlash || cmd == kReadFlash;
  const bool flash32Cmd = cmd == kWrite32 || cmd == kRead32;
  // EEPROM commands pass in either addressing mode; a FLASH command of the other width is dropped.
  if (flash16Cmd ? addressing32 : flash32Cmd ? !addressing32 : false) return;
  const bool enciphered = level == 2;
  switch (cmd) {
    case kReadEE:
    case kReadFlash:
      if (f.size() != 10) return;
      // Plain transfers leave the switch and go to ReaderDevice below.
      if (!enciphered) break;
      Read(bus, f, cmd == kReadEE ? eeprom : flash, 2, cmd == kReadEE ? eepromBlock : flashBlock);
      return;
    case kRead32:
      if (f.size() != 12) return;
      Read(bus, f, flash, 4, flashBlock);
      return;
    case kWriteEE:
    case kWriteFlash: {
      // Nine bytes before the data and the sum after it: 16 data bytes need at least 26.
      if (f.size() < 10 || f.size() < size_t(f[8]) + 10) return;
      // An empty write is the commit. The ID is taken first, before the base class handles the
      // frame.
      if (cmd == kWriteFlash && f[8] == 0) {
        TakeFlashId();
        break;
      }
      if (!enciphered) break;
      Bytes plain = f;
      // Deciphering keeps the length, so the copied header still fits; the plain copy goes
      // straight to MemoryDevice.
      CipherBlocks(&plain[9], f[8], cmd == kWriteEE ? eepromBlock : flashBlock, false);
      MemoryDevice::OnFrame(bus, plain);
      return;
    }
    case kWrite32: {
      if (f.size() < 12 || f.size() != size_t(f[10]) + 12) return;
      const size_t n = f[10];
      if (n == 0) {
        ++flash32Commits;
        TakeFlashId();
        // Sent after TakeFlashId; a commit gets flashDoneCode, a data write kDone.
        Answer(bus, flashDoneCode);
        return;
      }
      Bytes data(f.begin() + 11, f.begin() + 11 + long(n));
      if (enciphered) CipherBlocks(data.data(), n, flashBlock, false);
      // Widened before shifting, since a high byte of 128 or more shifted by 24 would not fit an
      // int.
      const uint64_t a =
          uint64_t(f[6]) | uint64_t(f[7]) << 8 | uint64_t(f[8]) << 16 | uint64_t(f[9]) << 24;
      // Bytes past the end are dropped, yet the write is still answered as done.
      for (size_t i = 0; i < n; ++i)
        if (a + i < flash.size()) flash[a + i] = data[i];
      Answer(bus, kDone);
      return;
    }
    default:
      break;
  }
  ReaderDevice::OnFrame(bus, f);
}

}  // namespace vemo::sim
