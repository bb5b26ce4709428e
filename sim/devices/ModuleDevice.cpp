// The module's side of the login, the enciphered memory and the access
// recovery.
#include "sim/devices/ModuleDevice.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "sim/BusCodes.h"
#include "sim/devices/BTReader.h"
#include "sim/devices/CardReader.h"
#include "sim/devices/RfidKXReader.h"

namespace vemo::sim {

namespace {

// Demands exactly 10 bytes and a count of one whole block; a read of another length isn't matched
// and is answered in the clear.
bool IsRead32(const Bytes& f, uint8_t cmd) {
  return f.size() == 10 && f[0] == kConfig && f[5] == cmd && f[8] == kMemBlock;
}
// The size test comes first so that f[5] and f[8] exist and a full block follows the 9 header
// bytes: with 32-byte blocks that is 42 bytes or more, sum included.
bool IsWrite32(const Bytes& f, uint8_t cmd) {
  return f.size() >= 10 + size_t(kMemBlock) && f[0] == kConfig && f[5] == cmd && f[8] == kMemBlock;
}
}  // namespace

// Encryption mode 0 makes StoredLevel() give 1, and the erased password bytes read as no password.
// FLASH starts with the built-in table, so the first LoadTable() leaves codeTable as it was.
ModuleDevice::ModuleDevice(int id, uint16_t type) : ReaderDevice(id, type) {
  flashDoneCode = 14;
  std::fill(eeprom.begin(), eeprom.end(), 0xFF);
  eeprom[0] = uint8_t(id);
  eeprom[kEncryptionAt] = 0;
  std::copy(codeTable.begin(), codeTable.end(), flash.begin());
}

void ModuleDevice::LoadTable() {
  std::copy(flash.begin(), flash.begin() + 256, codeTable.begin());
  tableLoaded_ = true;
}

// The cap of 16 matters when the field is full, as no 0 byte then ends it.
std::string ModuleDevice::StoredPassword() const {
  const Bytes& memory = passwordInFlash ? flash : eeprom;
  if (memory[passwordAt] == 0xFF) return {};
  const auto* p = reinterpret_cast<const char*>(&memory[passwordAt]);
  return std::string(p, strnlen(p, 16));
}

uint8_t ModuleDevice::StoredLevel() const {
  if (grantedLevel != 0) return grantedLevel;
  return eeprom[encryptionAt] != 0 ? 2 : 1;
}

void ModuleDevice::OnFrame(SimBus& bus, const Bytes& f) {
  if (f.size() > 1 && f[1] == 0) {
    ReaderDevice::OnFrame(bus, f);
    return;
  }
  if (IsLoginResponse(f)) {
    // The password and level are what the EEPROM holds now; the table is
    // the one loaded from FLASH at start or by the last commit.
    if (!tableLoaded_) LoadTable();
    // Rebuilt at each login before the base class handles it, so a password just written counts at
    // once. While refusing_ is set the map stays empty.
    levels.clear();
    if (!refusing_) levels[StoredPassword()] = StoredLevel();
    ReaderDevice::OnFrame(bus, f);
    return;
  }
  if (f.size() == 7 && f[0] == kConfig && f[5] == kDefaults) {
    // Without the jumper the module does not take the command at all.
    if (!jumper) return;
    ++defaultsRestored;
    std::copy(kDefaultCodeTable.begin(), kDefaultCodeTable.end(), flash.begin());
    LoadTable();
    // The factory password is the default device password, which the
    // program's login tries by itself, so access is open again.
    Bytes& memory = passwordInFlash ? flash : eeprom;
    // All 16 bytes are zeroed first, or the tail of a longer old password would follow the shorter
    // one; the copy leaves out the literal's closing 0.
    std::fill_n(memory.begin() + long(passwordAt), 16, 0);
    std::copy(std::begin(kFactoryPassword), std::end(kFactoryPassword) - 1,
              memory.begin() + long(passwordAt));
    eeprom[encryptionAt] = 0;
    Answer(bus, 7);
    return;
  }
  // Answered here without reaching MemoryDevice, so these reads neither advance memoryRequests nor
  // use up a fault set by FailRequest().
  if (level == 2 && IsRead32(f, kReadEE)) {
    const uint32_t a = uint32_t(f[6]) | uint32_t(f[7]) << 8;
    std::array<uint8_t, kMemBlock> data;
    for (int i = 0; i < kMemBlock; ++i)
      data[size_t(i)] = a + uint32_t(i) < eeprom.size() ? eeprom[a + uint32_t(i)] : 0xFF;
    CodeTableEncrypt(codeTable, challenge.data(), data.data(), kKeyLen, kMemBlock, kMemRounds);
    Bytes r{kConfigAnswer, AnswerTo(), uint8_t(id), 0, 0, kReadEE, f[6], f[7], kMemBlock};
    r.insert(r.end(), data.begin(), data.end());
    r.push_back(0);
    // The length is known only once data and sum byte are in: 9 + 32 + 1 = 42.
    r[3] = uint8_t(r.size());
    bus.DeviceSend(std::move(r), bus.deviceAnswerUs);
    return;
  }
  const bool eepromWrite = IsWrite32(f, kWriteEE);
  if (level == 2 && (eepromWrite || IsWrite32(f, kWriteFlash))) {
    // Deciphered in a copy, since f is const; the tests further down need only the header, which
    // travels in the clear.
    Bytes plain = f;
    CodeTableDecrypt(codeTable, challenge.data(), &plain[9], kKeyLen, kMemBlock, kMemRounds);
    MemoryDevice::OnFrame(bus, plain);
  } else {
    ReaderDevice::OnFrame(bus, f);
  }
  // A commit (a FLASH write of no bytes) puts the new table to work.
  if (f.size() == 10 && f[0] == kConfig && f[5] == kWriteFlash && f[8] == 0) {
    // Runs after the base class has answered, so the commit's answer still carries the old ID. A
    // stored 0 or 255 leaves the ID alone.
    LoadTable();
    if (idInFlashAt >= 0) {
      const uint8_t newId = flash[size_t(idInFlashAt)];
      if (newId >= 1 && newId <= 254) id = newId;
    }
  }
  // With 32-byte blocks this is the one at 224, which fills table bytes 224 to 255.
  if (tableWithoutCommit && IsWrite32(f, kWriteFlash) && f[6] == 256 - kMemBlock && f[7] == 0)
    LoadTable();
  // The high address byte isn't tested: a block at 0x00C0 or 0x01C0 matches alike, as 0xC0 + 32 =
  // 0xE0.
  if (tableAtE0 && IsWrite32(f, kWriteFlash) && ((f[6] + kMemBlock) & 0xFF) == 0xE0) LoadTable();
  // Nothing resets refusing_, so every later login meets an empty map.
  if (eepromWrite && f[6] == 0 && f[7] == 0 && refuseAfterBlock0) refusing_ = true;
}

// Wraps the factory already set, so several can be chained; the one added last is asked first and
// passes on types it doesn't know.
void AddModuleFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == ModuleDevice::kType) return std::make_unique<ModuleDevice>(id, type);
    return before ? before(id, type) : nullptr;
  };
}

std::unique_ptr<ModuleDevice> MakeMifareReader(int id, uint16_t type) {
  std::unique_ptr<ModuleDevice> reader = std::make_unique<CardReader>(id, type);
  reader->grantedLevel = 1;
  reader->passwordInFlash = true;
  reader->passwordAt = type == 69 ? 393 : 392;
  reader->idInFlashAt = 256;
  reader->idInEeprom = false;
  // Without this, the first commit would read an erased 0xFF there and keep the ID only because
  // 255 is out of range.
  reader->flash[256] = uint8_t(id);
  return reader;
}

std::unique_ptr<ModuleDevice> MakeBTReader(int id) {
  return MakeBTReaderDevice(id);
}

void AddRfidReaderFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == 57 || type == 69) return MakeMifareReader(id, type);
    if (type == 58) return MakeBTReader(id);
    if (type == 68) return std::make_unique<RfidKXReader>(id);
    if (type != 60 && type != 68) return before ? before(id, type) : nullptr;
    auto reader = std::make_unique<ModuleDevice>(id, type);
    reader->passwordAt = ModuleDevice::kReaderPasswordAt;
    reader->grantedLevel = 1;
    return reader;
  };
}

}  // namespace vemo::sim
