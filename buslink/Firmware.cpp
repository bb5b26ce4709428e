#include "buslink/Firmware.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "platform/SafeFile.h"

namespace vemo {

namespace {

// A device's whole FLASH in HEX records stays far below this.
constexpr size_t kHexFileLimit = 16 * 1024 * 1024;

// Count, two address bytes, type, up to 196 data bytes, checksum.
constexpr size_t kRecordBuffer = 201;
constexpr int kMaxDataBytes = 196;

enum RecordType : uint8_t { rtData = 0, rtEnd = 1, rtSegment = 2, rtLinear = 4 };

struct HexParser {
  // Not cleared between lines: a short extended-address record reads what
  // the line before left in it.
  std::array<uint8_t, kRecordBuffer> buf{};
  int64_t segment = 0;
  int64_t linear = 0;
  std::vector<bool> written;  // image bytes a data record stored
  bool overlap = false;       // a record rewrote a stored byte with another value
  bool outside = false;       // a data record lay past the image
};

// No record fills more of a line than this; the rest of a longer line is
// skipped, so a huge file without line ends costs no memory.
constexpr size_t kMaxHexLine = 2 * kRecordBuffer + 1;

// A line ends at LF, CR or CR LF. False at the end of the text.
bool ReadLine(std::istream& in, std::string& line) {
  line.clear();
  int c = in.get();
  if (c == EOF) return false;
  while (c != EOF && c != '\n' && c != '\r') {
    if (line.size() < kMaxHexLine) line.push_back(char(c));
    c = in.get();
  }
  if (c == '\r' && in.peek() == '\n') in.get();
  return true;
}

// '0' to 'f': digits their low four bits, every other character of the range
// its low four bits plus 9 (so both cases of A to F read alike).
bool HexDigit(char c, uint8_t& v) {
  const auto u = uint8_t(c);
  if (u < 0x30 || u > 0x66) return false;
  v = uint8_t(u <= '9' ? (u & 0x0F) : (u & 0x0F) + 9);
  return true;
}

// Converts the characters after the first into buffer bytes, high nibble
// first, up to the first character outside the range; the bytes completed.
size_t HexLineToBytes(const std::string& line, HexParser& p) {
  size_t n = 0;
  for (size_t i = 1; i + 1 < line.size() && n < p.buf.size(); i += 2) {
    uint8_t hi, lo;
    if (!HexDigit(line[i], hi) || !HexDigit(line[i + 1], lo)) break;
    p.buf[n++] = uint8_t(hi << 4 | lo);
  }
  return n;
}

void ProcessHexRecord(TFirmwareImage& img, HexParser& p, size_t have, int32_t base) {
  const uint8_t* b = p.buf.data();
  const int count = b[0];
  // A record that the line does not hold in full, or that overflows the
  // buffer, is malformed.
  if (have == 0 || count > kMaxDataBytes || have < size_t(count) + 5) {
    img.FormatError = true;
    return;
  }
  unsigned sum = 0;
  for (int i = 0; i < count + 5; ++i) sum += b[i];
  if (sum % 256 != 0) {
    img.FormatError = true;
    return;
  }
  const uint8_t* data = b + 4;
  switch (b[3]) {
    case rtData: {
      const int64_t address = (int64_t(b[1]) << 8 | b[2]) + p.linear + p.segment;
      if (address < img.Lowest) img.Lowest = int32_t(address);
      const int64_t offset = address - base;
      const int64_t limit = img.ImageLimit;
      if (offset + count > limit - 1) {
        // Data beyond the image is skipped; data reaching past its end is not.
        if (offset < limit) img.FormatError = true;
        p.outside = true;
        return;
      }
      if (offset < 0) {
        img.FormatError = true;
        return;
      }
      // The later of two records for one address would win unseen: a file
      // that says two things about a byte is not flashed. The same bytes
      // twice change nothing and pass.
      for (int i = 0; i < count; ++i) {
        const size_t k = size_t(offset + i);
        if (p.written[k] && img.Bytes[k] != data[i]) {
          p.overlap = img.FormatError = true;
          return;
        }
        p.written[k] = true;
      }
      std::memcpy(img.Bytes.data() + offset, data, size_t(count));
      const int64_t end = address + count;
      if (end > img.Highest) img.Highest = int32_t(end);
      return;
    }
    case rtEnd:
      p.segment = p.linear = 0;
      img.EndOfFile = true;
      return;
    case rtSegment:
      p.segment = (int64_t(data[0]) << 8 | data[1]) * 16;
      p.linear = 0;
      return;
    case rtLinear:
      p.linear = (int64_t(data[0]) << 8 | data[1]) * 65536;
      p.segment = 0;
      return;
    default:
      p.segment = p.linear = 0;
      return;
  }
}

std::string ReadFailedText(const std::string& fileName) {
  return "Soubor firmwaru " + fileName + " se nepodařilo přečíst";
}

}  // namespace

TFirmwareImage& FirmwareImage() {
  static TFirmwareImage image;
  return image;
}

void ResetFirmwareImage() {
  FirmwareImage() = TFirmwareImage{};
}

void LoadHexStream(std::string& errorText, std::istream& in, int32_t baseAddress) {
  TFirmwareImage& img = FirmwareImage();
  img.Bytes.assign(size_t(std::max(img.ImageLimit, 0)), 0xFF);
  img.FormatError = img.EndOfFile = false;
  img.Lowest = 0x7FFFFFFF;
  img.Highest = 0;
  HexParser parser;
  parser.written.assign(img.Bytes.size(), false);
  std::string line;
  while (!img.EndOfFile && !img.FormatError && ReadLine(in, line)) {
    // An empty line would repeat the record before it, which changes nothing.
    if (line.empty()) continue;
    const size_t have = HexLineToBytes(line, parser);
    ProcessHexRecord(img, parser, have, baseAddress);
  }
  const std::string eol = "\r\n";
  if (img.FormatError)
    errorText =
        parser.overlap ? kHexFormatErrorText + eol + kHexOverlapReason : kHexFormatErrorText;
  else if (img.Lowest > img.Highest)
    errorText = parser.outside ? kHexNoRecordText + eol + kHexOutsideReason : kHexNoRecordText;
  else if (!img.EndOfFile)
    // A file cut at a line boundary reads as whole records: only the
    // missing end record tells, and half a firmware must never be flashed.
    errorText = kHexFormatErrorText + eol + kHexNoEndReason;
  else
    errorText.clear();
}

void LoadHexFile(std::string& errorText, const std::string& fileName, int32_t baseAddress) {
  std::error_code ec;
  const std::filesystem::path path(fileName);
  if (!std::filesystem::exists(path, ec) || std::filesystem::is_directory(path, ec)) {
    errorText = "Soubor firmwaru " + fileName + " neexistuje";
    return;
  }
  // A regular file only: a pipe or a device would keep the reader for ever.
  std::string text;
  const std::string why =
      ReadWholeFileOrWhy(fileName, text, kHexFileLimit, ReadFailedText(fileName));
  if (!why.empty()) {
    errorText = why;
    return;
  }
  std::istringstream in(text);
  LoadHexStream(errorText, in, baseAddress);
}

bool FirmwareSleep(int32_t ms, const std::function<bool()>& stopped) {
  for (int32_t left = ms; left > 0;) {
    if (stopped()) return false;
    const int32_t slice = std::min(left, kFirmwareWaitSliceMs);
    Clock().SleepMs(slice);
    left -= slice;
    Ui().ProcessMessages();
  }
  return !stopped();
}

ErasedDeviceNotice::~ErasedDeviceNotice() {
  if (erased_ && !window_.Visible()) Ui().MessageBox(MsgKind::Warning, kFirmwareStoppedText, mbOK);
}

EraseWaitEnd FirmwareEraseWait(FirmwareWindow& w, int32_t timeoutMs,
                               const std::function<bool()>& answered) {
  constexpr int32_t kSteps = 100;
  w.SetGaugeMin(0);
  w.SetGaugeProgress(0);
  w.SetGaugeMax(kSteps);
  const int32_t step = timeoutMs / kSteps > 0 ? timeoutMs / kSteps : 1;
  for (int32_t i = 1; i <= kSteps; ++i) {
    if (!FirmwareSleep(step, [&w] { return !w.Visible(); })) return EraseWaitEnd::Stopped;
    w.SetGaugeProgress(i);
    Ui().ProcessMessages();
    if (!w.Visible()) return EraseWaitEnd::Stopped;
    if (answered && answered()) return EraseWaitEnd::Answered;
  }
  return EraseWaitEnd::Elapsed;
}

std::string DeviceFirmwareFile(int32_t type) {
  return FirmwareFile(DeviceTypeName(type, true) + ".hex");
}

std::string FirmwareFile(const std::string& name) {
  const std::string own = "Firmware/" + name;
  std::error_code ec;
  if (std::filesystem::exists(own, ec)) return own;
  const UsbDevice* device = Hw().usb.Device();
  const std::string demo = device ? device->DemoFirmwareFolder() : std::string();
  if (demo.empty()) return own;
  const std::string file = (std::filesystem::path(demo) / name).string();
  return std::filesystem::exists(file, ec) ? file : own;
}

void ClearFirmwareImage() {
  std::vector<uint8_t>().swap(FirmwareImage().Bytes);
}

// --- bus layout

int32_t LastFirmwarePage(const TFirmwareImage& image, int32_t baseAddress) {
  return int32_t((int64_t(image.Highest) - baseAddress) / kFirmwarePageSize);
}

TFirmwarePage FirmwarePage(const TFirmwareImage& image, int32_t page) {
  TFirmwarePage out;
  out.fill(0xFF);
  const int64_t start = int64_t(page) * kFirmwarePageSize;
  for (int i = 0; i < kFirmwarePageSize; ++i) {
    const int64_t k = start + i;
    if (k >= 0 && k < int64_t(image.Bytes.size())) out[size_t(i)] = image.Bytes[size_t(k)];
  }
  return out;
}

uint32_t FirmwareChunkAddress(int32_t page, int32_t chunk) {
  return uint32_t((page - kFirstFirmwarePage) * kFirmwarePageSize + kFirmwarePageSize +
                  chunk * kFirmwareChunkSize);
}

uint32_t FirmwareCrc(uint32_t crc, const uint8_t* data, size_t count) {
  return uint32_t(crc32(crc, data, uInt(count)));
}

uint32_t FirmwareImageCrc(const TFirmwareImage& image, int32_t lastPage) {
  uint32_t crc = 0;
  for (int32_t p = kFirstFirmwarePage; p <= lastPage; ++p) {
    const TFirmwarePage page = FirmwarePage(image, p);
    crc = FirmwareCrc(crc, page.data(), page.size());
  }
  return crc;
}

uint32_t FirmwareChunkCrc(const TFirmwarePage& page, int32_t chunk) {
  if (chunk == kFirmwareChunks - 1) return FirmwareCrc(0, page.data(), page.size());
  return FirmwareCrc(0, page.data() + chunk * kFirmwareChunkSize, kFirmwareChunkSize);
}

TFirmwarePage FirmwareHeaderPage(int32_t lastPage, uint32_t imageCrc) {
  TFirmwarePage h{};
  std::memcpy(h.data(), "Bootloader", 10);
  auto put = [&h](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) h[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  put(16, uint32_t((lastPage - kFirstFirmwarePage + 1) * kFirmwarePageSize));
  put(20, imageCrc);
  put(24, uint32_t(kApplicationOffset));
  return h;
}

}  // namespace vemo
