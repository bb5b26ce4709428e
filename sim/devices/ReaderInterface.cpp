// The reader interface's side of the login, its memory and service requests.
#include "sim/devices/ReaderInterface.h"

#include <algorithm>
#include <cstring>

#include "sim/BusCodes.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kHwTest = 3, kSerial5V = 4, kSerialRS232 = 5, kPiezo = 6;
constexpr uint8_t kRelay = 128;

}  // namespace

ReaderInterface::ReaderInterface(int id) : ReaderDevice(id, kType) {
  eeprom.assign(kEepromSize, 0xFF);
  flash.assign(kFlashSize, 0xFF);
  eeprom[0] = uint8_t(id);
  std::copy(codeTable.begin(), codeTable.end(), flash.begin());
  flashDoneCode = 7;
}

void ReaderInterface::LoadTable() {
  std::copy(flash.begin(), flash.begin() + long(codeTable.size()), codeTable.begin());
  tableLoaded_ = true;
}

std::string ReaderInterface::StoredPassword() const {
  if (eeprom[kPasswordAt] == 0xFF) return {};
  const auto* p = reinterpret_cast<const char*>(&eeprom[kPasswordAt]);
  return std::string(p, strnlen(p, 16));
}

void ReaderInterface::OnFrame(SimBus& bus, const Bytes& f) {
  const bool own = f.size() > 1 && f[1] != 0;
  if (own && IsLoginResponse(f)) {
    // The password is what the EEPROM holds now, the table the one taken
    // from FLASH at the first login or the last commit; a granted login is
    // always plain.
    if (!tableLoaded_) LoadTable();
    levels.clear();
    std::string password = StoredPassword();
    if (password.empty()) {
      // Without a password of its own it lets any login in.
      std::array<uint8_t, 16> block;
      std::memcpy(block.data(), &f[7], block.size());
      CodeTableDecrypt(codeTable, challenge.data(), block.data(), 8, 16, 160);
      const auto* p = reinterpret_cast<const char*>(block.data());
      password.assign(p, strnlen(p, block.size()));
    }
    levels[password] = 1;
    ReaderDevice::OnFrame(bus, f);
    return;
  }
  if (own && f.size() == 7 && f[0] == kConfig && f[5] == kDefaults) {
    if (!jumper) return;
    ++defaultsRestored;
    std::copy(kDefaultCodeTable.begin(), kDefaultCodeTable.end(), flash.begin());
    LoadTable();
    std::fill(eeprom.begin() + long(kPasswordAt), eeprom.begin() + long(kPasswordAt) + 16, 0xFF);
    Answer(bus, 7);
    return;
  }
  if (own && f.size() == 8 && f[0] == kConfig && f[5] == kService && f[6] >= kHwTest &&
      f[6] <= kPiezo) {
    serviceRequests.push_back(f);
    const uint8_t sub = f[6];
    if (sub == kPiezo) ++piezoTests;
    if (silentService) return;
    if (sub == kHwTest) Answer(bus, kService, {sub, hwPin1, hwResult, hwPin2});
    if (sub == kSerial5V) Answer(bus, kService, {sub, serial5VResult});
    if (sub == kSerialRS232) Answer(bus, kService, {sub, serialRS232Result});
    if (sub == kPiezo) Answer(bus, kService, {sub});
    return;
  }
  if (own && f.size() == 8 && f[0] == kByte && f[4] == kRelay && f[5] == kRelay) {
    if (f[6] == 1) ++relayPulses;
    return;
  }
  ReaderDevice::OnFrame(bus, f);
  // A commit (a FLASH write of no bytes) puts the new table to work.
  if (own && f.size() == 10 && f[0] == kConfig && f[5] == kWriteFlash && f[8] == 0) LoadTable();
}

void AddReaderInterfaceFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type == ReaderInterface::kType) return std::make_unique<ReaderInterface>(id);
    return before ? before(id, type) : nullptr;
  };
}

}  // namespace vemo::sim
