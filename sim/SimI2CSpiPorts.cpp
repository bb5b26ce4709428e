// The configurator's I2C port (command 11) over the simulated I2C devices,
// and its SPI port (command 29) with a simulated slave and a simulated master.
#include <algorithm>

#include "sim/SimBus.h"

namespace vemo::sim {

namespace {
// Command 29 is answered under 28, while I2C answers reuse their command number 11.
constexpr uint8_t kReplyAck = 2, kReplyNak = 3, kReplyI2C = 11, kReplySpi = 28;
constexpr uint8_t kI2CMaster = 0, kI2CStartAddress = 1, kI2CStop = 2, kI2CWrite = 3, kI2CRead = 4,
                  kI2CProbe = 9, kI2CStart = 11, kI2CDelay = 12, kI2CPullUp = 13, kI2CLines = 14;
// The memory sub-commands: one-byte word addresses (5, 6) and two-byte ones (7, 8).
constexpr uint8_t kI2CWriteShort = 5, kI2CReadShort = 6, kI2CWriteLong = 7, kI2CReadLong = 8;
constexpr uint8_t kSpiSetUp = 0, kSpiSelect = 1, kSpiExchange = 2, kSpiExchangeAutoSS = 3,
                  kSpiReceive = 4;
constexpr int kSpiMaxBytes = 125;
// The SPI clock: 9.216 MHz over (divider + 1).
constexpr int64_t kSpiBaseHz = 9'216'000;
}  // namespace

// Returns false only for a frame too short for its sub-command; an unknown or muted one still
// returns true. The selected device, the direction and addressNext live in i2c, so START, write,
// read and STOP work together across separate commands.
bool SimBus::ExecuteI2C(const Bytes& c) {
  if (c.size() < 3) return false;
  const uint8_t sub = c[2];
  i2c.subs.push_back(sub);
  // Muting drops only the answer: the sub-command still changes the port and the devices.
  const bool mute = sub == i2c.muteSub;
  auto reply = [&](Bytes r) {
    if (!mute) ConfiguratorReply(std::move(r));
  };
  // Bit 0 is the read/write direction, so 0xA0 and 0xA1 find the same device.
  auto find = [&](uint8_t address) {
    for (size_t i = 0; i < i2c.devices.size(); ++i)
      if (i2c.devices[i].address == (address & 0xFE)) return int(i);
    return -1;
  };
  auto start = [&](uint8_t address) {
    i2c.selected = find(address);
    i2c.reading = (address & 1) != 0;
    i2c.addressNext = false;
    // Each addressing rewinds the device's answer, so a read after it begins at readData[0].
    if (i2c.selected >= 0) i2c.devices[size_t(i2c.selected)].readPos = 0;
    return i2c.selected >= 0;
  };
  auto stop = [&] {
    i2c.selected = -1;
    i2c.addressNext = false;
  };
  switch (sub) {
    case kI2CMaster:
      i2c.master = true;
      reply({kReplyAck});
      return true;
    case kI2CStartAddress:
      if (c.size() < 4) return false;
      reply({start(c[3]) ? kReplyAck : kReplyNak});
      return true;
    case kI2CStart:
      // The first byte written next is the address.
      i2c.selected = -1;
      // Stays set until a write carries at least one byte; an empty write does not use it up.
      i2c.addressNext = true;
      reply({kReplyAck});
      return true;
    case kI2CStop:
      stop();
      reply({kReplyAck});
      return true;
    case kI2CWrite: {
      if (c.size() < 4) return false;
      const size_t n = c.size() - 4;
      Bytes data(c.begin() + 4, c.end());
      // After a plain START the first byte is the address.
      const bool withAddress = i2c.addressNext && n > 0;
      if (withAddress) start(data[0]);
      int acked = 0;
      if (i2c.selected >= 0) {
        I2CDevice& d = i2c.devices[size_t(i2c.selected)];
        // The limit counts the address byte too. With ackBytes 2 and four bytes after a plain
        // START, acked is 2 and the device records one data byte. A negative ackBytes acknowledges
        // everything.
        const size_t limit = d.ackBytes < 0 ? n : std::min<size_t>(n, size_t(d.ackBytes));
        acked = int(limit);
        const size_t from = withAddress ? 1 : 0;
        // With ackBytes 0 the limit lies before the first data byte; the min keeps the range from
        // running backwards and records an empty write.
        d.writes.emplace_back(data.begin() + long(std::min(from, limit)),
                              data.begin() + long(limit));
        if (limit < n) stop();  // the master gives up at the first NO ACK
      }
      // The byte count comes from the frame's length; a count byte that
      // differs from it asks for STOP.
      if (c[3] != uint8_t(n)) stop();
      reply({kReplyI2C, 2, kI2CWrite, uint8_t(acked)});
      return true;
    }
    case kI2CRead: {
      if (c.size() < 4) return false;
      const int count = c[3] & 0x7F;
      // The length byte counts the echoed sub-command as well as the data.
      Bytes r{kReplyI2C, uint8_t(count + 1), kI2CRead};
      for (int i = 0; i < count; ++i) {
        uint8_t b = 0xFF;  // nobody drives SDA
        if (i2c.selected >= 0 && i2c.reading) {
          I2CDevice& d = i2c.devices[size_t(i2c.selected)];
          // The answer repeats, and readPos carries on between reads without a new START: with
          // three bytes of readData, a read of five gives 0, 1, 2, 0, 1 and the next one goes on
          // at 2.
          if (!d.readData.empty()) b = d.readData[d.readPos++ % d.readData.size()];
        }
        r.push_back(b);
      }
      // STOP must come after the loop, as it deselects the device and the bytes would all read
      // 0xFF.
      if (c[3] & 0x80) stop();
      reply(std::move(r));
      return true;
    }
    case kI2CProbe:
      if (c.size() < 4) return false;
      // A probe leaves the selected device and its read position alone.
      reply({find(c[3]) >= 0 ? kReplyAck : kReplyNak});
      return true;
    case kI2CDelay:
      if (c.size() < 4) return false;
      i2c.delay = c[3];
      reply({kReplyAck});
      return true;
    case kI2CPullUp:
      if (c.size() < 4) return false;
      i2c.pullUp = c[3];
      reply({kReplyAck});
      return true;
    case kI2CLines: {
      // Without the pull-up SDA and SCL read low, but the interrupt line does not depend on it:
      // all three high give 7 with the pull-up and 4 without.
      const bool up = i2c.pullUp != 0;
      const uint16_t v =
          uint16_t((up && i2c.sda ? 1 : 0) | (up && i2c.scl ? 2 : 0) | (i2c.intLine ? 4 : 0));
      reply({kReplyI2C, 3, kI2CLines, uint8_t(v & 0xFF), uint8_t(v >> 8)});
      return true;
    }
    case kI2CWriteShort:
    case kI2CReadShort:
    case kI2CWriteLong:
    case kI2CReadLong:
      // A memory command that is too short gets no answer, yet still counts as executed.
      ExecuteEeprom(c, mute);
      return true;
    default:
      return true;  // not answered
  }
}

void SimBus::ExecuteEeprom(const Bytes& c, bool mute) {
  const uint8_t sub = c[2];
  const bool longAddress = sub == kI2CWriteLong || sub == kI2CReadLong;
  const size_t head = longAddress ? 7 : 6;  // up to the count byte
  if (c.size() < head) return;
  const uint8_t device = c[3] & 0xFE;
  I2CDevice* memory = nullptr;
  size_t word = 0;
  for (I2CDevice& d : i2c.devices) {
    if (d.memorySize <= 0) continue;
    if (longAddress && d.memorySize > 2048 && d.address == device) {
      memory = &d;
      word = size_t(c[4] << 8 | c[5]);
    } else if (!longAddress && d.memorySize <= 2048 && device >= d.address) {
      // Address bits 8 to 10 of the word address ride in the device address.
      const int block = (device - d.address) / 2;
      // A 2048-byte memory at 0xA0 answers at 0xA0 to 0xAE: device 0xA6 with word 0x10 is block 3,
      // address 784. The max keeps one block for memories below 256 bytes.
      if (block >= std::max(1, d.memorySize / 256)) continue;
      memory = &d;
      word = size_t(block) * 256 + c[4];
    }
    if (memory) break;
  }
  const bool write = sub == kI2CWriteShort || sub == kI2CWriteLong;
  const size_t addressBytes = longAddress ? 2 : 1;
  // A memory still storing its last write answers like an absent one, so a caller can poll until
  // it acknowledges again.
  if (!memory || NowUs() < memory->busyUntilUs) {
    // Nobody acknowledges the device address.
    if (!mute) RunAt(NowUs() + kI2CByteUs, [this] { ConfiguratorReply({kReplyNak}); });
    return;
  }
  I2CDevice& m = *memory;
  // Sized on first use; contents already set are kept and the rest reads as erased, 0xFF.
  if (m.memory.size() != size_t(m.memorySize)) m.memory.resize(size_t(m.memorySize), 0xFF);
  word %= m.memory.size();
  // A write takes no more bytes than the frame holds; the cap of 250 keeps a read's length byte
  // within 8 bits.
  const size_t n = std::min<size_t>(c[head - 1], write ? c.size() - head : 250);
  if (write) {
    for (size_t i = 0; i < n; ++i) m.memory[(word + i) % m.memory.size()] = c[head + i];
    const int64_t doneUs = NowUs() + int64_t(1 + addressBytes + n) * kI2CByteUs;
    // The ACK goes out when the bus transfer ends, before the memory is ready. Sixteen bytes with
    // a one-byte address take 18 byte times, and only then does the write time begin.
    m.busyUntilUs = doneUs + kEepromWriteUs;
    if (!mute) RunAt(doneUs, [this] { ConfiguratorReply({kReplyAck}); });
    return;
  }
  // A shortened read also lowers its length byte, so the frame stays consistent and only the count
  // differs from the request.
  const size_t count = i2c.shortMemoryReads && n > 0 ? n - 1 : n;
  Bytes r{kReplyI2C, uint8_t(count + 1), sub};
  for (size_t i = 0; i < count; ++i) r.push_back(m.memory[(word + i) % m.memory.size()]);
  // The word address is written, then a repeated START reads.
  const int64_t doneUs = NowUs() + int64_t(2 + addressBytes + n) * kI2CByteUs;
  // The device address goes out twice, hence the 2: sixteen bytes with a two-byte address take 20
  // byte times.
  if (!mute) RunAt(doneUs, [this, r] { ConfiguratorReply(r); });
}

bool SimBus::ExecuteSpi(const Bytes& c) {
  if (c.size() < 3) return false;
  const uint8_t sub = c[2];
  const bool mute = sub == spi.muteSub;
  switch (sub) {
    case kSpiSetUp:
      if (c.size() < 5) return false;
      ++spiReceiveGen_;  // a slave receive ends
      spi.mode = c[3];
      spi.divider = c[4];
      spi.setUp = true;
      spi.ss = 1;
      if (!mute) ConfiguratorReply({kReplyAck});
      return true;
    case kSpiSelect:
      if (c.size() < 4) return false;
      spi.ss = c[3] ? 1 : 0;
      if (!mute) ConfiguratorReply({kReplyAck});
      return true;
    case kSpiExchange:
    case kSpiExchangeAutoSS: {
      if (c.size() < 4) return false;
      const size_t n = std::min<size_t>({c[3], c.size() - 4, size_t(kSpiMaxBytes)});
      if (!spi.setUp || !(spi.mode & 1)) return true;  // only a master clocks
      Bytes sent(c.begin() + 4, c.begin() + 4 + long(n));
      spi.exchanges.push_back(sent);
      // Flipping bit 0 swaps the two exchange sub-commands, 2 and 3, so a wrong echo is still a
      // valid code.
      Bytes r{kReplySpi, uint8_t(n + 1), uint8_t(spi.wrongEcho ? sub ^ 1 : sub)};
      for (size_t i = 0; i < n; ++i)
        r.push_back(spi.answer.empty() ? sent[i] : spi.answer[i % spi.answer.size()]);
      if (sub == kSpiExchangeAutoSS) spi.ss = 1;
      // Eight clocks per byte.
      const int64_t us = int64_t(n) * 8 * 1'000'000 * (spi.divider + 1) / kSpiBaseHz;
      // Four bytes at divider 8 are 32 clocks of 9 base periods, 31 us after rounding down.
      if (!mute) RunAt(NowUs() + us, [this, r] { ConfiguratorReply(r); });
      return true;
    }
    case kSpiReceive: {
      if (c.size() < 6) return false;
      const size_t n = std::min<size_t>(c[5], c.size() - 6);
      spi.fill = c[4];
      spi.prepared.assign(c.begin() + 6, c.begin() + 6 + long(n));
      // A new receive or set-up raises the generation, which ends the transfers scheduled under
      // the old one.
      const uint64_t gen = ++spiReceiveGen_;
      if (mute) return true;
      ConfiguratorReply({kReplyAck});
      // Only a slave is clocked by the master. A period of 0 must not get through: the transfer
      // would reschedule itself at the same instant without end.
      if (spi.setUp && !(spi.mode & 1) && !spi.masterBytes.empty() && spi.masterPeriodMs > 0)
        RunAt(NowUs() + int64_t(spi.masterPeriodMs) * 1000,
              [this, gen] { SpiMasterTransfer(gen); });
      return true;
    }
    default:
      return true;
  }
}

// Repeats every masterPeriodMs under the same generation. The prepared bytes are not used up: with
// six prepared and four from the master, every transfer reports 4 taken.
void SimBus::SpiMasterTransfer(uint64_t gen) {
  if (gen != spiReceiveGen_) return;
  const size_t n = std::min<size_t>(spi.masterBytes.size(), kSpiMaxBytes);
  // The byte after the echo: how many of the prepared bytes the master took.
  const uint8_t taken = uint8_t(std::min(n, spi.prepared.size()));
  Bytes r{kReplySpi, uint8_t(n + 2), kSpiReceive, taken};
  r.insert(r.end(), spi.masterBytes.begin(), spi.masterBytes.begin() + long(n));
  ConfiguratorReply(std::move(r));
  RunAt(NowUs() + int64_t(spi.masterPeriodMs) * 1000, [this, gen] { SpiMasterTransfer(gen); });
}

}  // namespace vemo::sim
