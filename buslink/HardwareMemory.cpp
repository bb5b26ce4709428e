// Block transfers of device memory: EEPROM, FLASH with 16-bit addresses,
// FLASH with 32-bit addresses and the external record memory, and the two
// readers that fill the door panels' shared tables.
#include <algorithm>
#include <cstring>
#include <vector>

#include "buslink/Hardware.h"
#include "buslink/MemoryRequest.h"
#include "buslink/PanelData.h"
#include "buslink/Ports.h"
#include "buslink/ProgressModel.h"

namespace vemo {
namespace {

constexpr int32_t kCodeListRecords = kMaxCodeListRecords;
constexpr int32_t kActionBytes = 64;
constexpr int32_t kChunk32 = 32;

uint8_t Lo(int32_t a) {
  return uint8_t(a % 256);
}
uint8_t Hi(int32_t a) {
  return uint8_t((a / 256) % 256);
}

// Write parameters: 16-bit address, count, then the data, zero-padded to
// `wireSize` bytes.
std::vector<uint8_t> AddressedData(int32_t address, const uint8_t* data, int32_t count,
                                   int32_t wireSize) {
  std::vector<uint8_t> p(size_t(wireSize) + 3, 0);
  p[0] = Lo(address);
  p[1] = Hi(address);
  p[2] = uint8_t(count);
  std::memcpy(p.data() + 3, data, size_t(count));
  return p;
}

void PutAddress32(uint8_t* p, int32_t address) {
  const uint32_t a = uint32_t(address);
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(a >> (8 * i));
}

bool BlockFits(int32_t block, int32_t most) {
  return block > 0 && block <= most;
}

// The 32-bit and record reads: one send per pass, `retries` failed passes in
// a row end it. An answer with no data or more data than asked counts as a
// failed pass, so neither can stall the loop or overrun the buffer.
int32_t Read32Loop(int32_t id, int32_t address, int32_t len, int32_t chunk, int32_t retries,
                   uint8_t cmd, bool gauge, uint8_t* buf) {
  TBuf frame{}, answer{};
  int32_t pos = 0;
  int32_t failures = 0;
  while (pos < len) {
    const int32_t n = std::min(chunk, len - pos);
    uint8_t p[5];
    PutAddress32(p, address + pos);
    p[4] = uint8_t(n);
    BuildConfigRequest(frame, id, kPcId, 0, cmd, p, sizeof p, kUsbFlagRead);
    const bool ok = RequestWithTries(frame, cmd, id, kMemReadMs, 1, answer, [n](const uint8_t* f) {
      return f[10] > 0 && f[10] <= n && HasCount(f, 10, f[10]);
    });
    if (ok) {
      failures = 0;
      std::memcpy(buf + pos, answer.data() + 11, answer[10]);
      pos += answer[10];
      if (gauge) SetMemoryGauge(len, pos);
    } else if (!IsUsbConnected() || ++failures >= retries) {
      break;
    }
    if (!Progress().Visible()) break;
  }
  return pos;
}

}  // namespace

int32_t BuildConfigRequest(TBuf& frame, int32_t dest, int32_t source, int32_t sub, uint8_t cmd,
                           const uint8_t* params, int32_t count, uint8_t usbFlag) {
  const int32_t len = count + 7;
  if (count < 0 || len > kMaxBusFrame) return 0;
  frame = {};
  uint8_t* bus = frame.data() + 4;
  bus[0] = ftConfig;
  bus[1] = uint8_t(dest);
  bus[2] = uint8_t(source);
  bus[4] = uint8_t(sub);
  bus[5] = cmd;
  if (count > 0) std::memcpy(bus + 6, params, size_t(count));
  return BuildBusFrame(frame.data(), usbFlag, len);
}

bool RequestWithTries(TBuf& frame, int32_t answerCmd, int32_t answerId, int32_t timeoutMs,
                      int32_t tries, TBuf& answer, const AnswerCheck& check,
                      const std::function<void(int32_t send)>& beforeSend) {
  // Stop during a try ends the request: the other tries would hold the
  // stopped operation on a device that may never answer.
  const bool stoppable = CurrentPorts().progress && Progress().Visible();
  for (int32_t i = 0; i < tries; ++i) {
    if (i > 0 && stoppable && !Progress().Visible()) return false;
    if (beforeSend) {
      beforeSend(i);
      BusChecksum(frame.data());
    }
    SendConfiguratorFrame(frame.data());
    // A lost link cannot answer: do not wait out the other tries.
    if (!IsUsbConnected()) return false;
    answer = {};
    if (!WaitBusAnswer(answerCmd, answerId, timeoutMs, true, answer.data())) continue;
    if (!check || check(answer.data())) return true;
  }
  return false;
}

bool HasCount(const uint8_t* answer, int32_t countAt, int32_t count) {
  return answer[countAt] == count && answer[3] == countAt + count + 2;
}

void SetMemoryGauge(int32_t max, int32_t pos) {
  SetTransferGauge(Progress(), Progress().Gauge2Visible(), max, pos);
}

int32_t ReadDeviceEeprom(int32_t id, int32_t address, int32_t len, int32_t block, uint8_t* buf) {
  ClearUsbError();
  SetMemoryGauge(len, 0);
  if (!BlockFits(block, kMaxMemBlock)) return 0;
  if (OpenConfigSession(id) != stOk) return 0;
  TBuf frame{}, answer{};
  return RunBlockLoop(len, block, [&](const TransferBlock& b) {
    const int32_t a = address + b.offset;
    const uint8_t p[] = {Lo(a), Hi(a), uint8_t(b.size)};
    BuildConfigRequest(frame, id, kPcId, 0, ccReadEE, p, sizeof p, kUsbFlagRead);
    const int32_t n = b.size;
    // A second answer to a block that took two tries is still stored when the
    // next block is asked for; its echoed address tells it apart.
    if (!RequestWithTries(frame, ccReadEE, id, kMemReadMs, kMemTries, answer,
                          [&p, n](const uint8_t* f) {
                            return f[6] == p[0] && f[7] == p[1] && HasCount(f, 8, n);
                          }))
      return false;
    std::memcpy(buf + b.offset, answer.data() + 9, size_t(n));
    SetMemoryGauge(len, b.offset + n);
    return true;
  });
}

int32_t WriteDeviceEeprom(int32_t id, int32_t newId, int32_t address, int32_t len, int32_t block,
                          const uint8_t* buf) {
  return WriteDeviceEepromEx(id, newId, address, len, block, caDone, buf);
}

int32_t WriteDeviceEepromEx(int32_t id, int32_t newId, int32_t address, int32_t len, int32_t block,
                            int32_t answerCmd, const uint8_t* buf) {
  ClearUsbError();
  SetMemoryGauge(len, 0);
  if (!BlockFits(block, kMaxMemBlock)) return 0;
  if (OpenConfigSession(id) != stOk) return 0;
  TBuf frame{}, answer{};
  int32_t current = id;
  return RunBlockLoop(len, block, [&](const TransferBlock& b) {
    const int32_t a = address + b.offset;
    // Always a whole block on the wire; the count byte says how much of it counts.
    const std::vector<uint8_t> p = AddressedData(a, buf + b.offset, b.size, block);
    BuildConfigRequest(frame, current, kPcId, 0, ccWriteEE, p.data(), int32_t(p.size()),
                       kUsbFlagWrite);
    if (!RequestWithTries(frame, answerCmd, current, kMemWriteMs, kMemTries, answer)) return false;
    // Byte 0 may hold the device's ID: from here on it answers under the new one.
    if (a == 0) current = newId;
    SetMemoryGauge(len, b.offset + b.size);
    return true;
  });
}

bool ReadCodeList(int32_t source, int32_t id, int32_t address, int32_t recordSize) {
  ClearUsbError();
  SetMemoryGauge(kCodeListRecords - 1, 0);
  // The list takes what was read only once it ended: a failed or stopped
  // read leaves it as it was.
  std::vector<TID> list;
  if (recordSize != kCodeRecordDoorUnit) recordSize = kCodeRecordPanel;
  const uint8_t n = uint8_t(recordSize);
  TBuf frame{}, answer{};
  for (int32_t i = 0; i < kCodeListRecords; ++i) {
    const int32_t a = address + recordSize * i;
    const uint8_t p[] = {Lo(a), Hi(a), n};
    BuildConfigRequest(frame, id, source, 0, ccReadFlash, p, sizeof p, kUsbFlagRead);
    // A late answer to an earlier request carries another address.
    if (!RequestWithTries(frame, ccReadFlash, id, kMemReadMs, kMemTries, answer,
                          [&p, n](const uint8_t* f) {
                            return f[6] == p[0] && f[7] == p[1] && HasCount(f, 8, n);
                          }))
      return false;
    const uint8_t* got = answer.data() + 9;
    const bool erased = std::all_of(got, got + n, [](uint8_t v) { return v == 0xFF; });
    // A door unit's 7-byte record has no kind byte.
    TID rec{};
    if (n == kCodeRecordDoorUnit) {
      rec[0] = got[0];
      std::memcpy(rec.data() + 2, got + 1, 6);
    } else {
      std::memcpy(rec.data(), got, rec.size());
    }
    if (rec[0] == 0 || erased) break;
    list.push_back(rec);
    SetMemoryGauge(kCodeListRecords - 1, i);
    if (!Progress().Visible()) return false;
  }
  DoorPanels().CodeList = std::move(list);
  return true;
}

bool ReadActions(int32_t source, int32_t id, int32_t len, int32_t address) {
  std::vector<uint8_t> local(size_t(std::max(len, kActionBytes)), 0);
  if (!ReadDeviceFlash(source, id, len, address, 8, local.data())) return false;
  auto& table = DoorPanels().Actions;
  for (int r = 0; r < 8; ++r) {
    const uint8_t* row = local.data() + 8 * r;
    table[r][kActionButton] = row[0];
    table[r][kActionCommand] = row[1];
    for (int j = 1; j <= 6; ++j) table[r][kActionParam1 + j - 1] = row[j + 1];
  }
  return true;
}

bool ReadDeviceFlash(int32_t source, int32_t id, int32_t len, int32_t address, int32_t block,
                     uint8_t* buf) {
  ClearUsbError();
  SetMemoryGauge(len, 0);
  if (!BlockFits(block, kMaxMemBlock) || len < 0) return false;
  std::vector<uint8_t> work(size_t((len / block) + 1) * size_t(block), 0);
  TBuf frame{}, answer{};
  bool failed = false;
  const int32_t done = RunBlockLoop(len, block, [&](const TransferBlock& b) {
    const int32_t a = address + b.offset;
    const uint8_t lo = Lo(a), hi = Hi(a);
    // Every request asks for a whole block, also the last one.
    const uint8_t p[] = {lo, hi, uint8_t(block)};
    BuildConfigRequest(frame, id, source, b.index % 256, ccReadFlash, p, sizeof p, kUsbFlagRead);
    // A late answer to an earlier block carries another address.
    const bool ok = RequestWithTries(
        frame, ccReadFlash, id, kMemReadMs, kMemTries, answer,
        [&](const uint8_t* f) { return f[6] == lo && f[7] == hi && HasCount(f, 8, block); });
    if (!ok) {
      failed = true;
      return false;
    }
    std::memcpy(work.data() + b.offset, answer.data() + 9, size_t(block));
    SetMemoryGauge(len, (b.index + 1) * block);
    return true;
  });
  if (failed) return false;
  if (len > 0) std::memcpy(buf, work.data(), size_t(len));
  // A Stop counts also when it came during the last block: the caller asked
  // to end, so the read does not report itself complete.
  return done == len && Progress().Visible();
}

int32_t WriteDeviceFlash(int32_t id, int32_t len, int32_t address, int32_t progressBase,
                         int32_t progressMax, int32_t block, int32_t answerCmd,
                         const uint8_t* data) {
  ClearUsbError();
  SetMemoryGauge(progressMax, progressBase);
  if (!BlockFits(block, kMaxMemBlock)) return 0;
  TBuf frame{}, answer{};
  return RunBlockLoop(len, block, [&](const TransferBlock& b) {
    const int32_t a = address + b.offset;
    const std::vector<uint8_t> p = AddressedData(a, data + b.offset, b.size, b.size);
    BuildConfigRequest(frame, id, kPcId, 0, ccWriteFlash, p.data(), int32_t(p.size()),
                       kUsbFlagWrite);
    if (!RequestWithTries(frame, answerCmd, id, kFlashWriteMs, kMemTries, answer)) return false;
    SetMemoryGauge(progressMax, progressBase + b.offset + b.size);
    return true;
  });
}

bool FinishDeviceFlashWrite(int32_t source, int32_t dest, int32_t answerSource, int32_t answerCmd,
                            int32_t address) {
  ClearUsbError();
  TBuf frame{}, answer{};
  const uint8_t p[] = {Lo(address), Hi(address), 0};
  BuildConfigRequest(frame, dest, source, 0, ccWriteFlash, p, sizeof p, kUsbFlagWrite);
  // Byte 4 carries the send number, so a device can tell a resend.
  return RequestWithTries(frame, answerCmd, answerSource, kFlashWriteMs, kMemTries, answer, {},
                          [&frame](int32_t k) { frame[4 + 4] = uint8_t(k); });
}

bool EraseDeviceFlash(int32_t source, int32_t id, int32_t start, int32_t end, int32_t timeoutMs) {
  ClearUsbError();
  TBuf frame{}, answer{};
  const uint8_t p[] = {Lo(start), Hi(start), Lo(end), Hi(end)};
  BuildConfigRequest(frame, id, source, 0, ccEraseFlash, p, sizeof p, kUsbFlagWrite);
  return RequestWithTries(frame, caDone, id, timeoutMs, kMemTries, answer);
}

int32_t ReadDeviceMemory32(int32_t id, int32_t address, int32_t len, int32_t chunk, uint8_t* buf) {
  ClearUsbError();
  PurgeUsb();
  if (!BlockFits(chunk, kMaxMem32Chunk)) return 0;
  return Read32Loop(id, address, len, chunk, kMemTries, ccReadFlash32, false, buf);
}

int32_t WriteDeviceMemory32(int32_t id, int32_t address, int32_t len, const uint8_t* data) {
  ClearUsbError();
  SetMemoryGauge(len, 0);
  PurgeUsb();
  if (OpenConfigSession(id) != stOk) return 0;
  TBuf frame{}, answer{};
  int32_t written = 0;
  for (int32_t off = 0; off < len; off += kChunk32) {
    const int32_t n = std::min(kChunk32, len - off);
    uint8_t p[5 + kChunk32];
    PutAddress32(p, address + off);
    p[4] = kChunk32;
    // The device takes whole chunks; pad the last one with the erased value
    // rather than reading past the caller's data.
    std::memset(p + 5, 0xFF, kChunk32);
    std::memcpy(p + 5, data + off, size_t(n));
    BuildConfigRequest(frame, id, kPcId, 0, ccWriteFlash32, p, sizeof p, kUsbFlagWrite);
    if (!RequestWithTries(frame, caDone, id, kMemWriteMs, 1, answer)) break;
    written += n;
    SetMemoryGauge(len, written);
  }
  return written;
}

bool FinishDeviceWrite32(int32_t source, int32_t dest, int32_t answerSource, int32_t answerCmd,
                         int32_t address) {
  ClearUsbError();
  PurgeUsb();
  TBuf frame{}, answer{};
  uint8_t p[5];
  PutAddress32(p, address);
  p[4] = 0;
  BuildConfigRequest(frame, dest, source, 0, ccWriteFlash32, p, sizeof p, kUsbFlagWrite);
  return RequestWithTries(frame, answerCmd, answerSource, kFlashWriteMs, 1, answer);
}

int32_t ReadDeviceRecords32(int32_t id, int32_t address, int32_t len, int32_t chunk,
                            int32_t retries, uint8_t* buf) {
  ClearUsbError();
  SetMemoryGauge(len, 0);
  if (!BlockFits(chunk, kMaxMem32Chunk)) return 0;
  if (OpenConfigSession(id) != stOk) return 0;
  PurgeUsb();
  return Read32Loop(id, address, len, chunk, retries, ccReadExtMem, true, buf);
}

bool DeleteDeviceRecords(int32_t id) {
  ClearUsbError();
  if (OpenConfigSession(id) != stOk) return false;
  TBuf frame{}, reply{};
  BuildConfigRequest(frame, id, kPcId, 0, ccEraseExtMem, nullptr, 0, kUsbFlagWrite);
  for (int32_t i = 0; i < kMemTries; ++i) {
    SendConfiguratorFrame(frame.data());
    if (!IsUsbConnected()) return false;
    // The configurator's success reply for the frame is the answer here.
    if (WaitConfiguratorReply(2, kMemReadMs, reply.data())) return true;
  }
  return false;
}

}  // namespace vemo
