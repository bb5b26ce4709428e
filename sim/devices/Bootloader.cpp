/*
 * Plays the device's part in a firmware update over the bus. Bootloader::OnFrame sorts the
 * commands: an erase empties pages_ and starts a timer, writes fill pages_ chunk by chunk once the
 * timer has run out, and queries report the first gap. A reset then checks page 0 against the
 * pages behind it and, if they agree, copies them into `application`. The order therefore matters:
 * erase, wait, write the first three chunks of a page before its fourth, and reset last.
 * BootloaderDevice lets this code see a frame first and passes on what it declines.
 */
#include "sim/devices/Bootloader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "sim/BusCodes.h"

namespace vemo::sim {

namespace {

constexpr uint8_t kBootAnswer = 64, kBootErase = 65, kBootWrite = 67, kBootQuery = 69,
                  kBootAddress = 70;
constexpr uint8_t kBootAck = 6, kBootNak = 21;
// Mode bytes (A, B) of the queries: after the erase, after a page or the header.
constexpr uint8_t kEraseModeA = 2, kEraseModeB = 2;
constexpr uint8_t kPageModeA = 8, kPageModeB = 6;
// HeaderMatches refuses a header whose offset field holds another value.
constexpr uint32_t kApplicationOffset = 0x6000;

// Reads four bytes, low byte first, without a bounds check: callers test the frame size before
// they call.
uint32_t Le32(const Bytes& f, size_t at) {
  return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 |
         uint32_t(f[at + 3]) << 24;
}

// zlib's crc32 goes on from the value passed in: 0 starts a new sum, and passing the last result
// back chains pages into one sum, as HeaderMatches does.
uint32_t Crc(uint32_t crc, const uint8_t* data, size_t n) {
  return uint32_t(crc32(crc, data, uInt(n)));
}

}  // namespace

// A second call for the same address replaces the count; 0 lets the chunk through to the normal
// checks.
void Bootloader::FailChunk(uint32_t address, int times) {
  chunkFaults_[address] = times;
}

// eraseDoneUs_ is a time in the future when the erase is accepted, so the memory becomes empty
// simply by the clock passing it. With eraseMs 5000, an erase at 1,000,000 us is done at 6,000,000
// us.
bool Bootloader::Erased(SimBus& bus) const {
  return eraseDoneUs_ >= 0 && bus.Clock().NowUs() >= eraseDoneUs_;
}

// Stored pages start out as zeros, so the chunk bits decide what is copied; without them a missing
// chunk would read as 0 instead of 0xFF.
std::array<uint8_t, Bootloader::kPageSize> Bootloader::HeaderPage() const {
  std::array<uint8_t, kPageSize> h;
  h.fill(0xFF);
  auto it = pages_.find(0);
  if (it == pages_.end()) return h;
  for (int c = 0; c < 4; ++c)
    if (it->second.chunks & (1 << c))
      std::copy_n(it->second.bytes.begin() + c * kChunkSize, kChunkSize,
                  h.begin() + c * kChunkSize);
  return h;
}

void Bootloader::Answer(SimDevice& device, SimBus& bus, const Bytes& frame, uint32_t address,
                        uint8_t status, int64_t delayUs) {
  // ConfigAnswer [7, src, ID, 18, 0, 64, 0, 0, address (4), 0, 0, 0, 0, status, sum]
  Bytes a(18, 0);
  a[0] = 7;
  a[1] = frame[2];
  a[2] = uint8_t(device.id);
  a[3] = 18;
  a[5] = kBootAnswer;
  // Low byte first: address 0x6040 goes out as 40 60 00 00.
  for (int i = 0; i < 4; ++i) a[size_t(8 + i)] = uint8_t(address >> (8 * i));
  a[16] = status;
  bus.DeviceSend(std::move(a), delayUs);
}

// Nothing is stored until the CRC agrees, so a refused chunk leaves the page as it was and can be
// sent again. Address 448 is page 1, offset 192, hence chunk 3.
bool Bootloader::TakeChunk(uint32_t address, const uint8_t* data, uint32_t crc) {
  if (address % kChunkSize != 0) return false;
  auto fault = chunkFaults_.find(address);
  if (fault != chunkFaults_.end() && fault->second != 0) {
    // Only a positive count runs down; -1 stays as it is and refuses the chunk for good.
    if (fault->second > 0) --fault->second;
    return false;
  }
  // This creates the page even if the chunk is refused below, so a page being in the map says
  // nothing about its content; Complete() has to be asked.
  Page& page = pages_[address / kPageSize];
  const int c = int(address % kPageSize) / kChunkSize;
  if (c < 3) {
    if (Crc(0, data, kChunkSize) != crc) return false;
  } else {
    // The last chunk carries the CRC of the whole page.
    std::array<uint8_t, kPageSize> whole = page.bytes;
    std::memcpy(whole.data() + 3 * kChunkSize, data, kChunkSize);
    // The page sum can only be formed once chunks 0 to 2 are there (bits 0x07), so a last chunk
    // that comes early is refused whatever its CRC.
    if ((page.chunks & 0x07) != 0x07 || Crc(0, whole.data(), kPageSize) != crc) return false;
  }
  std::memcpy(page.bytes.data() + c * kChunkSize, data, kChunkSize);
  page.chunks |= uint8_t(1 << c);
  return true;
}

// Looks for the first gap from page 1 up to the queried page. Example: a query for address 768
// (page 3) with page 2 incomplete stops at n = 2 and returns 1 + 256 + 192 = 449, so address 448
// is reported.
int64_t Bootloader::QueryReport(uint32_t address, uint32_t crc) const {
  auto complete = [this](uint32_t n, uint32_t crcWanted, bool checkCrc) {
    auto it = pages_.find(n);
    if (it == pages_.end() || !it->second.Complete()) return false;
    return !checkCrc || Crc(0, it->second.bytes.data(), kPageSize) == crcWanted;
  };
  // The header page is judged alone; if it is incomplete or its CRC differs, address 0 is
  // reported, coded as 1.
  if (address < uint32_t(kPageSize)) return complete(0, crc, true) ? 0 : 1;
  const uint32_t queried = address / kPageSize;
  for (uint32_t n = 1; n <= queried; ++n) {
    // The CRC in the query belongs to the queried page, so the pages before it are checked for
    // completeness only.
    if (complete(n, crc, n == queried)) continue;
    // The last chunk of the last complete page before the gap; 0 if none.
    return n == 1 ? 1 : 1 + int64_t((n - 1) * kPageSize + 3 * kChunkSize);
  }
  return 0;
}

// The header holds the image length at 16, the CRC at 20 and the offset at 24. The length must be
// a whole number of pages: 512 means pages 1 and 2, whose bytes are summed in order as one run.
bool Bootloader::HeaderMatches() const {
  auto it = pages_.find(0);
  if (it == pages_.end() || !it->second.Complete()) return false;
  const auto& h = it->second.bytes;
  if (std::memcmp(h.data(), "Bootloader", 10) != 0) return false;
  auto le = [&h](size_t at) {
    return uint32_t(h[at]) | uint32_t(h[at + 1]) << 8 | uint32_t(h[at + 2]) << 16 |
           uint32_t(h[at + 3]) << 24;
  };
  const uint32_t length = le(16);
  if (length == 0 || length % kPageSize != 0 || le(24) != kApplicationOffset) return false;
  uint32_t crc = 0;
  for (uint32_t n = 1; n <= length / kPageSize; ++n) {
    auto p = pages_.find(n);
    if (p == pages_.end() || !p->second.Complete()) return false;
    crc = Crc(crc, p->second.bytes.data(), kPageSize);
  }
  return crc == le(20);
}

// Setting eraseDoneUs_ back to -1 makes writes fail until another erase; `application` is kept.
void Bootloader::Restart() {
  pages_.clear();
  eraseDoneUs_ = -1;
}

// False hands the frame to the ordinary device code. True also covers frames dropped without an
// answer, such as a command for another device type.
bool Bootloader::OnFrame(SimDevice& device, SimBus& bus, const Bytes& f) {
  if (f.size() < 7 || f[0] != kConfig) return false;
  const bool broadcast = f[1] == 0;
  if (f[5] == kReset && f.size() == 7 && !broadcast) {
    // The reset is swallowed here, so the pages received so far stay.
    if (ignoresReset) return true;
    // A match proves that page 0 and the image pages exist, so the pages_[...] lookups below add
    // no empty entries.
    if (HeaderMatches()) {
      const auto& h = pages_[0].bytes;
      const uint32_t length = Le32(Bytes(h.begin(), h.end()), 16);
      application.clear();
      for (uint32_t n = 1; n <= length / kPageSize; ++n)
        application.insert(application.end(), pages_[n].bytes.begin(), pages_[n].bytes.end());
      device.fwDay = newFwDay;
      device.fwMonth = newFwMonth;
      device.fwYear = newFwYear;
      ++applicationsStarted;
    }
    // Done even when the header did not match: the pages are lost and the update has to begin
    // again with an erase.
    Restart();
    return false;  // the device answers and leaves configuration mode
  }
  const uint8_t cmd = f[5];
  if (cmd != kBootErase && cmd != kBootWrite && cmd != kBootQuery && cmd != kBootAddress)
    return false;
  if (f.size() < 9 || (f[6] | f[7] << 8) != device.type) return true;
  const int64_t now = bus.Clock().NowUs();
  switch (cmd) {
    case kBootErase:
      // [1, ID, src, 9, 0, 65, type (2), sum]
      if (f.size() != 9 || !device.configMode || ignoresErase) return true;
      ++erases;
      pages_.clear();
      application.clear();
      // A repeated erase starts the wait afresh.
      eraseDoneUs_ = now + int64_t(eraseMs) * 1000;
      if (!broadcast) {
        Bytes a{7, f[2], uint8_t(device.id), 7, 0, kBootErase, 0};
        bus.DeviceSend(std::move(a), bus.deviceAnswerUs);
      }
      return true;
    case kBootWrite: {
      // [1, ID, src, n + 18, 0, 67, type (2), address (4), crc (4), n, data, sum]
      if (f.size() < 18 || f.size() != size_t(f[16]) + 18 || !device.configMode) return true;
      const uint32_t address = Le32(f, 8);
      // TakeChunk is reached only after the erase is over and with a full 64-byte chunk, so a
      // chunk refused earlier does not use up a count set by FailChunk.
      const bool taken =
          Erased(bus) && f[16] == kChunkSize && TakeChunk(address, &f[17], Le32(f, 12));
      taken ? ++chunksAccepted : ++chunksRefused;
      if (!broadcast)
        Answer(device, bus, f, address, taken ? kBootAck : kBootNak, bus.deviceAnswerUs);
      return true;
    }
    case kBootAddress:
      // [1, ID, src, 13, 0, 70, type (2), address (4), sum]
      if (f.size() != 13 || !device.configMode) return true;
      // Only recorded and echoed: a write carries its own address and does not depend on this one.
      setAddress = Le32(f, 8);
      ++addressesSet;
      if (!broadcast) Answer(device, bus, f, setAddress, kBootAck, bus.deviceAnswerUs);
      return true;
    case kBootQuery: {
      // [1, 0, src, 21, 0, 69, type (2), address (4), crc (4), mode B, mode A, window (2), sum]
      if (f.size() != 21) return true;
      const uint8_t modeB = f[16], modeA = f[17];
      const int64_t windowUs = int64_t(f[18] | f[19] << 8) * 1000;
      int64_t report = 0;
      // While the erase is unfinished the answer names address 0; afterwards the device keeps
      // silent.
      if (modeA == kEraseModeA && modeB == kEraseModeB) {
        report = Erased(bus) ? 0 : 1;
      } else if (modeA == kPageModeA && modeB == kPageModeB && Erased(bus)) {
        report = QueryReport(Le32(f, 8), Le32(f, 12));
        // The made-up answer names the queried address itself.
        if (report == 0 && spuriousQueryAnswers > 0) {
          --spuriousQueryAnswers;
          report = 1 + Le32(f, 8);
        }
      }
      // Silence is the good result: it means nothing is missing, or that the modes or the erase
      // state allow no page check.
      if (report == 0) return true;
      ++queriesAnswered;
      Answer(device, bus, f, uint32_t(report - 1), kBootAck,
             device.DrawAnswerDelayUs(bus, windowUs, ++queries_));
      return true;
    }
  }
  return true;
}

void BootloaderDevice::OnFrame(SimBus& bus, const Bytes& frame) {
  if (boot.OnFrame(*this, bus, frame)) return;
  MemoryDevice::OnFrame(bus, frame);
}

bool BootloaderDevice::OnSerialByte(SimBus& bus, uint8_t b) {
  // Muted, it is gone from the line: the byte reaches it not.
  if (bus.IsMuted(id)) return true;
  serial.OnByte(*this, bus, b, boot.newFwDay, boot.newFwMonth, boot.newFwYear);
  return true;
}

// The previous factory is copied into the new one, so calls for several types form a chain in
// which the one added last is asked first.
void AddBootloaderFactory(SimBus& bus, uint16_t type) {
  auto before = bus.makeDevice;
  bus.makeDevice = [before, type](int id, uint16_t t) -> std::unique_ptr<SimDevice> {
    if (t == type) return std::make_unique<BootloaderDevice>(id, t);
    return before ? before(id, t) : nullptr;
  };
}

}  // namespace vemo::sim
