/*
 * Plays the device's end of a firmware download that arrives one byte at a time. OnByte first
 * waits for the call text, then gathers bytes into a packet and hands it to Packet, which erases,
 * stores a page or starts the application. Pages are taken after an erase has run its time, and a
 * start goes back to waiting for the call.
 */
#include "sim/devices/SerialBootloader.h"

#include <zlib.h>

#include <algorithm>

namespace vemo::sim {

namespace {

constexpr char kCall[] = "BOOTLOADER";  // and its zero byte
constexpr size_t kCallLength = sizeof kCall;
constexpr uint16_t kSerialWrite = 1, kSerialErase = 2, kSerialStart = 4;
constexpr size_t kHeader = 12, kPage = 512;
constexpr int64_t kPacketGapUs = 20'000;
constexpr int64_t kAnswerUs = 1000;
constexpr uint8_t kReadyTrailer = 0x0D;

// Reads n bytes as a little-endian number, from the highest byte down: 0x34, 0x12 gives 0x1234.
uint32_t Le(const Bytes& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + size_t(i)];
  return v;
}

}  // namespace

void SerialBootloader::Reply(SimBus& bus, uint16_t command, uint32_t crc, uint32_t address,
                             int64_t delayUs) {
  Bytes h(kHeader, 0);
  auto put = [&h](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) h[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  put(0, command, 2);
  put(4, crc, 4);
  put(8, address, 4);
  bus.PassThroughReply(std::move(h), delayUs);
}

void SerialBootloader::OnByte(SimDevice& device, SimBus& bus, uint8_t b, uint8_t day, uint8_t month,
                              uint8_t year) {
  const int64_t now = bus.NowUs();
  if (!ready_) {
    if (b == uint8_t(kCall[callMatched_]))
      ++callMatched_;
    else
      callMatched_ = b == uint8_t(kCall[0]) ? 1 : 0;
    // The zero byte counts too, so 11 bytes must match in a row; a mismatching B already begins a
    // new attempt.
    if (callMatched_ < kCallLength) return;
    callMatched_ = 0;
    if (neverReady) return;
    ready_ = true;
    ++handshakes;
    Bytes r(readyText.begin(), readyText.end());
    r.push_back(kReadyTrailer);
    bus.PassThroughReply(std::move(r), kAnswerUs);
    return;
  }
  // A pause of more than 20 ms drops a partial packet, which lets a sender get back in step after
  // lost bytes.
  if (!packet_.empty() && now - lastByteUs_ > kPacketGapUs) packet_.clear();
  lastByteUs_ = now;
  packet_.push_back(b);
  if (packet_.size() < kHeader) return;
  // A write is complete at 524 bytes, other commands at the 12-byte header.
  if (Le(packet_, 0, 2) == kSerialWrite && packet_.size() < kHeader + kPage) return;
  Packet(device, bus, day, month, year);
  packet_.clear();
}

void SerialBootloader::Packet(SimDevice& device, SimBus& bus, uint8_t day, uint8_t month,
                              uint8_t year) {
  const uint16_t command = uint16_t(Le(packet_, 0, 2));
  const uint32_t address = Le(packet_, 8, 4);
  switch (command) {
    case kSerialErase: {
      ++erases;
      erased_ = false;
      std::fill(application.begin(), application.end(), 0xFF);
      pagesWritten.clear();
      const uint64_t gen = ++eraseGen_;
      // A second erase during the wait raises eraseGen_, so the first one's callback does nothing
      // and one answer is sent. The callback holds this object and the bus, so both must still
      // exist when it runs.
      bus.RunAt(bus.NowUs() + int64_t(eraseMs) * 1000, [this, gen, &bus] {
        if (gen != eraseGen_) return;
        erased_ = true;
        if (!noEraseAnswer) Reply(bus, kSerialErase, 0, 0, 0);
      });
      return;
    }
    case kSerialWrite: {
      if (!erased_) return;
      // The CRC covers the address and the page, 516 bytes from byte 8, but not the command.
      const uint32_t crc = uint32_t(crc32(0, packet_.data() + 8, uInt(4 + kPage)));
      const uint32_t offset = address + kApplicationOffset;
      if (int64_t(offset) == silentPageOffset) return;
      if (crc == Le(packet_, 4, 4) && address + kPage <= application.size()) {
        std::copy(packet_.begin() + kHeader, packet_.end(), application.begin() + address);
        pagesWritten.push_back(offset);
      }
      // The echo is the CRC computed here, so a damaged page is answered but not stored. A forced
      // wrong echo leaves a good page stored; a negative count is never used up.
      uint32_t echo = crc;
      if (wrongCrcEchoes != 0) {
        echo = ~crc;
        if (wrongCrcEchoes > 0) --wrongCrcEchoes;
      }
      Reply(bus, kSerialWrite, echo, address, kAnswerUs);
      return;
    }
    case kSerialStart:
      ++starts;
      ready_ = false;
      device.fwDay = day;
      device.fwMonth = month;
      device.fwYear = year;
      if (!noStartAnswer) Reply(bus, kSerialStart, 0, 0, kAnswerUs);
      return;
    default:
      return;
  }
}

}  // namespace vemo::sim
