// Memory requests of a simulated device, parsed and answered with the
// simulator's own code.
#include "sim/devices/MemoryDevice.h"

#include <algorithm>

#include "sim/BusCodes.h"

namespace vemo::sim {

namespace {

constexpr uint8_t kWaitFrame = 10;
constexpr uint8_t kReadExt = 23, kEraseExt = 25;
constexpr uint8_t kWrongCode = 99;

bool IsMemoryRequest(uint8_t cmd) {
  switch (cmd) {
    case kWriteEE:
    case kReadEE:
    case kEraseFlash:
    case kWriteFlash:
    case kReadFlash:
    case kReadExt:
    case kEraseExt:
    case kWrite32:
    case kRead32:
      return true;
    default:
      return false;
  }
}

uint32_t Address16(const Bytes& f) {
  return uint32_t(f[6]) | uint32_t(f[7]) << 8;
}
uint32_t Address32(const Bytes& f) {
  return uint32_t(f[6]) | uint32_t(f[7]) << 8 | uint32_t(f[8]) << 16 | uint32_t(f[9]) << 24;
}

// `n` bytes from `mem` at `a`; erased (0xFF) beyond its end.
Bytes ReadMem(const Bytes& mem, uint64_t a, size_t n) {
  Bytes out(n, 0xFF);
  for (size_t i = 0; i < n; ++i)
    if (a + i < mem.size()) out[i] = mem[a + i];
  return out;
}

// Bytes beyond the end of `mem` are lost, as on a chip without them.
void WriteMem(Bytes& mem, uint64_t a, const uint8_t* data, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (a + i < mem.size()) mem[a + i] = data[i];
}

}  // namespace

MemoryDevice::MemoryDevice(int id, uint16_t type, size_t eepromSize, size_t flashSize,
                           size_t flash32Size)
    : SimDevice(id, type),
      eeprom(eepromSize, 0xFF),
      flash(flashSize, 0xFF),
      flash32(flash32Size, 0xFF) {
  if (!eeprom.empty()) eeprom[0] = uint8_t(id);
}

void MemoryDevice::FailRequest(int n, Fault fault) {
  faults_.insert({memoryRequests + n, fault});
}

void MemoryDevice::FailWriteAt(Memory memory, uint32_t address) {
  failWrites_.insert({memory, address});
}

void MemoryDevice::Send(SimBus& bus, uint8_t code, Bytes params, int busyMs, Fault* fault) {
  if (fault && *fault == Fault::WrongCode) code = kWrongCode;
  Bytes f{kConfigAnswer, AnswerTo(), uint8_t(id), uint8_t(params.size() + 7), 0, code};
  f.insert(f.end(), params.begin(), params.end());
  f.push_back(0);  // the bus fills in the sum
  if (fault && *fault == Fault::Silent) return;
  const int64_t start = bus.deviceAnswerUs;
  if (waitFrames)
    for (int t = kWaitEveryMs; t < busyMs; t += kWaitEveryMs)
      bus.DeviceSend({kWaitFrame, AnswerTo(), uint8_t(id), 7, 0, kWaitMs, 0},
                     start + int64_t(t) * 1000);
  bus.DeviceSend(std::move(f), start + int64_t(busyMs) * 1000);
}

void MemoryDevice::OnFrame(SimBus& bus, const Bytes& f) {
  if (f.size() < 7 || f[0] != kConfig || f[1] == 0 || !IsMemoryRequest(f[5])) {
    SimDevice::OnFrame(bus, f);
    return;
  }
  ++memoryRequests;
  Fault faultValue{};
  Fault* fault = nullptr;
  if (auto it = faults_.find(memoryRequests); it != faults_.end()) {
    faultValue = it->second;
    fault = &faultValue;
    faults_.erase(it);
  }
  const auto is = [fault](Fault x) { return fault && *fault == x; };
  // The count of data bytes a read answers with.
  const auto answered = [&](size_t n) -> size_t {
    if (is(Fault::ZeroCount)) return 0;
    if (is(Fault::Short) && n > 0) return n - 1;
    return n;
  };

  switch (f[5]) {
    case kReadEE:
    case kReadFlash: {
      // [1, id, src, 10, sub, cmd, A lo, A hi, n, sum]
      if (f.size() != 10) return;
      const uint32_t a = Address16(f);
      const size_t n = answered(f[8]);
      const Bytes& mem = f[5] == kReadEE ? eeprom : flash;
      uint32_t echo = a;
      if (is(Fault::WrongAddress)) echo = (a + f[8]) & 0xFFFF;
      Bytes p{uint8_t(echo), uint8_t(echo >> 8), uint8_t(n)};
      const Bytes data = ReadMem(mem, a, n);
      p.insert(p.end(), data.begin(), data.end());
      Send(bus, f[5], std::move(p), 0, fault);
      return;
    }
    case kWriteEE: {
      // [1, id, src, L, 0, 3, A lo, A hi, n, data (n or more), sum]
      if (f.size() < 10 || f.size() < size_t(f[8]) + 10) return;
      const uint32_t a = Address16(f);
      const size_t n = f[8];
      if (WriteFails(Memory::Eeprom, a)) return;
      WriteMem(eeprom, a, &f[9], n);
      Send(bus, eepromDoneCode, {}, writeMs, fault);
      // The answer above still carries the old ID.
      if (idInEeprom && a == 0 && n > 0 && !eeprom.empty() && eeprom[0] >= 1 && eeprom[0] <= 254)
        id = eeprom[0];
      return;
    }
    case kEraseFlash: {
      // [1, id, src, 11, 0, 13, start (2), end (2), sum]; an end at or below
      // the start is the top of the 16-bit range (0x10000 sent as 0).
      if (f.size() != 11) return;
      const uint32_t start = Address16(f);
      uint32_t end = uint32_t(f[8]) | uint32_t(f[9]) << 8;
      if (end <= start) end = 0x10000;
      for (uint32_t i = start; i < end && i < flash.size(); ++i) flash[i] = 0xFF;
      Send(bus, kDone, {}, eraseMs, fault);
      return;
    }
    case kWriteFlash: {
      // [1, id, src, n+10, sub, 14, A lo, A hi, n, data, sum]; n = 0 commits.
      if (f.size() < 10 || f.size() != size_t(f[8]) + 10) return;
      const size_t n = f[8];
      if (n == 0) {
        ++flashCommits;
        commitTries.push_back(f[4]);
        Send(bus, flashCommitCode ? flashCommitCode : flashDoneCode, {}, 0, fault);
        return;
      }
      if (WriteFails(Memory::Flash, Address16(f))) return;
      WriteMem(flash, Address16(f), &f[9], n);
      Send(bus, flashDoneCode, {}, writeMs, fault);
      return;
    }
    case kReadExt:
    case kRead32: {
      // [1, id, src, 12, 0, cmd, A (4), n, sum]
      if (f.size() != 12) return;
      const uint32_t a = Address32(f);
      size_t n = f[10];
      Bytes data;
      if (f[5] == kReadExt) {
        // Only the records held: the count says how many bytes there were.
        n = a < records.size() ? std::min<size_t>(n, records.size() - a) : 0;
        n = answered(n);
        if (n > 0) data.assign(records.begin() + a, records.begin() + a + n);
      } else {
        n = answered(n);
        data = ReadMem(flash32, a, n);
      }
      Bytes p(f.begin() + 6, f.begin() + 10);
      p.push_back(uint8_t(n));
      p.insert(p.end(), data.begin(), data.end());
      Send(bus, f[5], std::move(p), 0, fault);
      return;
    }
    case kWrite32: {
      // [1, id, src, n+12, 0, 26, A (4), n, data, sum]; n = 0 commits.
      if (f.size() < 12 || f.size() != size_t(f[10]) + 12) return;
      const size_t n = f[10];
      if (n == 0) {
        ++flash32Commits;
        Send(bus, kDone, {}, 0, fault);
        return;
      }
      WriteMem(flash32, Address32(f), &f[11], n);
      Send(bus, kDone, {}, writeMs, fault);
      return;
    }
    case kEraseExt:
      // The configurator's reply 2 for the sent frame is all the PC gets.
      if (f.size() != 7) return;
      records.clear();
      ++recordErases;
      return;
    default:
      return;
  }
}

}  // namespace vemo::sim
