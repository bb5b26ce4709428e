/*
 * Adds distance reports and chip answers to the module device, which receives the frames not
 * handled here. A start request sets a deadline and schedules Report, which sends one distance and
 * schedules itself again until the deadline, a stop or a newer request ends the chain. AnswerChip
 * replies from lastChip and, for the enciphered kinds, uses the base class's code table, login
 * level and challenge.
 */
#include "sim/devices/DornMonitor.h"

#include <algorithm>

#include "sim/BusCodes.h"

namespace vemo::sim {

namespace {
constexpr uint8_t kLong = 13;
constexpr uint8_t kMeasure = 9, kStart = 100;
// The chip list takes 2304 - 256 = 2048 bytes behind the table; the fills need a flash of at least
// 2304 bytes.
constexpr size_t kChipsAt = 256, kFlashSize = 2304;
}  // namespace

DornMonitor::DornMonitor(int id) : ModuleDevice(id, kType) {
  passwordAt = 8;
  encryptionAt = 6;
  tableWithoutCommit = true;
  std::fill(flash.begin() + long(kChipsAt), flash.begin() + long(kFlashSize), 0xFF);
}

void DornMonitor::OnFrame(SimBus& bus, const Bytes& f) {
  if (f.size() >= 8 && f[0] == kByte && f[1] == uint8_t(id) && f[4] == kMeasure) {
    measureRequests.push_back(f[6]);
    // A Report still scheduled from an earlier request now finds a stale generation and returns,
    // so repeated starts don't run two chains.
    ++gen_;
    measuring = f[6] == kStart;
    if (measuring) {
      measureUntilUs_ = bus.NowUs() + int64_t(kMeasureForMs) * 1000;
      const uint64_t gen = gen_;
      // The callback may outlive the monitor; the weak pointer then no longer locks and `this`
      // stays untouched.
      bus.RunAt(bus.NowUs() + int64_t(kReportEveryMs) * 1000,
                [this, &bus, gen, alive = std::weak_ptr<bool>(alive_)] {
                  if (alive.lock()) Report(bus, gen);
                });
    }
    return;
  }
  if (f.size() >= 8 && f[0] == kByte && f[1] == uint8_t(id) && f[4] == kLastChip) {
    AnswerChip(bus);
    return;
  }
  // The return to defaults also empties the chip list.
  const bool defaults = jumper && f.size() == 7 && f[0] == kConfig && f[5] == kDefaults;
  ModuleDevice::OnFrame(bus, f);
  if (defaults) std::fill(flash.begin() + long(kChipsAt), flash.begin() + long(kFlashSize), 0xFF);
}

void DornMonitor::Report(SimBus& bus, uint64_t gen) {
  if (gen != gen_ || !measuring) return;
  // With callbacks on time, reports go out from 0.5 s to 9.5 s, 19 in all; the call at 10 s sends
  // nothing.
  if (bus.NowUs() >= measureUntilUs_) {
    measuring = false;
    return;
  }
  ++reports;
  bus.DeviceSend({kLong, 255, uint8_t(id), 11, 0, kMeasure, uint8_t(distance),
                  uint8_t(distance >> 8), uint8_t(distance >> 16), uint8_t(distance >> 24), 0},
                 bus.deviceAnswerUs);
  if (sweepMm != 0) {
    // Signed, so a step below zero doesn't wrap. From 1020 with step 20, 1040 passes sweepTo, the
    // step turns to -20 and the next report carries 1000.
    int64_t next = int64_t(distance) + sweepMm;
    if (next > int64_t(sweepTo) || next < int64_t(sweepFrom)) {
      sweepMm = -sweepMm;
      next = int64_t(distance) + sweepMm;
    }
    distance = uint32_t(std::max<int64_t>(next, 0));
  }
  bus.RunAt(bus.NowUs() + int64_t(kReportEveryMs) * 1000,
            [this, &bus, gen, alive = std::weak_ptr<bool>(alive_)] {
              if (alive.lock()) Report(bus, gen);
            });
}

void DornMonitor::AnswerChip(SimBus& bus) {
  ++chipQueries;
  // Tested before lastChip, so an expired key is reported once even with no chip.
  if (keyExpired) {
    keyExpired = false;
    bus.DeviceSend({kByte, 255, uint8_t(id), 8, 8, 8, 3, 0}, bus.deviceAnswerUs);
    return;
  }
  if (!lastChip) return;
  const std::array<uint8_t, 8>& c = *lastChip;
  const uint8_t kind = reportKind ? reportKind : (level == 2 ? 152 : 151);
  Bytes p;
  if (kind == 153) {
    // [153, count, type, ID bytes]
    p = {153, 8};
    p.insert(p.end(), c.begin(), c.end());
  } else if (kind == 136) {
    p = {136, 0};
  } else {
    // [kind, 16, 0, 16 enciphered bytes from the type on, 8 key bytes]
    std::array<uint8_t, kCipherLen> block{};
    std::copy(c.begin(), c.end(), block.begin());
    std::array<uint8_t, kKeyLen> key;
    ++keys_;
    // Depends on the query counter alone, so runs repeat: the first key starts with 0x5B * 3 + 11
    // = 284, cut to 28.
    for (size_t i = 0; i < key.size(); ++i) key[i] = uint8_t(0x5B * (i + 3) + 11 * keys_);
    // The challenge goes on first, so deciphering has to undo the key's layer before it.
    if (kind == 152)
      CodeTableEncrypt(codeTable, challenge.data(), block.data(), kKeyLen, kCipherLen, kRounds);
    CodeTableEncrypt(codeTable, key.data(), block.data(), kKeyLen, kCipherLen, kRounds);
    p = {kind, 16, 0};
    p.insert(p.end(), block.begin(), block.end());
    p.insert(p.end(), key.begin(), key.end());
  }
  // [4, 255, id, L, first byte, count, payload..., sum]
  Bytes frame{kArray, 255, uint8_t(id), uint8_t(p.size() + 7), p[0], uint8_t(p.size())};
  frame.insert(frame.end(), p.begin(), p.end());
  frame.push_back(0);
  bus.DeviceSend(std::move(frame), bus.deviceAnswerUs);
}

void AddDornFactory(SimBus& bus) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before](int id, uint16_t type) -> std::unique_ptr<SimDevice> {
    if (type != DornMonitor::kType) return before ? before(id, type) : nullptr;
    auto monitor = std::make_unique<DornMonitor>(id);
    monitor->sweepMm = 20;
    monitor->lastChip = std::array<uint8_t, 8>{1, 0x04, 0xA7, 0x3C, 0x19, 0xFF, 0xFF, 0xFF};
    return monitor;
  };
}

}  // namespace vemo::sim
