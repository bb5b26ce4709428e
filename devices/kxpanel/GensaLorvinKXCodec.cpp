/*
 * Moves the codec's EEPROM image and register values over the service link, and turns the image
 * into pixels, a checksum or a file. The whole-EEPROM operations loop over the block functions,
 * which report their own errors, so a failed block just returns false. After each block the loops
 * update the gauge and let the window handle messages; a hidden progress window means the user
 * stopped. KXServis holds one image for the whole run, while the transfer functions work on the
 * image passed to them.
 */
#include "devices/kxpanel/GensaLorvinKXCodec.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "devices/common/ServisPoll.h"
#include "devices/common/ServisStopped.h"
#include "devices/kxpanel/GensaLorvinKXServis.h"
#include "platform/Rtl.h"
#include "platform/SafeFile.h"

namespace vemo {
namespace {

// How long each kind of request waits for its answer; a block write gets by far the most time.
constexpr int kBlockReadMs = 300, kBlockWriteMs = 4700, kRegisterReadMs = 300,
              kRegisterWriteMs = 100;
// Start of the last block, 16384 - 64 = 16320; the loops include it.
constexpr int kLastBlock = kCodecBytes - kCodecBlock;

std::vector<uint8_t> Address4(uint32_t a) {
  return {uint8_t(a), uint8_t(a >> 8), uint8_t(a >> 16), uint8_t(a >> 24)};
}

// Hides the progress window before the error box opens, so callers only need to return false.
void Fail(const std::string& text) {
  Progress().Hide();
  Ui().MessageBox(MsgKind::Error, text, mbAbort);
}

// What Stop left in the codec's EEPROM: block 0 goes last, so an image
// stopped on the way is not one the codec takes.
constexpr const char* kCodecIncompleteText = "CX EEPROM není úplná, zapište ji znovu";
constexpr const char* kCodecUnverifiedText = "CX EEPROM je zapsaná, ale neověřená";
constexpr const char* kCodecEraseStoppedText = "Mazání bylo přerušeno, CX EEPROM není celá smazaná";

// Returns false so that a stopped operation can show its text and leave in one statement.
bool Said(const char* text) {
  Ui().MessageBox(MsgKind::Warning, text, mbOK);
  return false;
}

void StartProgress(const std::string& title, int max) {
  Progress().SetGauge(0, max, 0);
  Progress().SetGauge2(false);
  Progress().Show(title);
  Ui().ProcessMessages();
}

// After a block: the gauge at `next`, messages, and whether the user stopped.
bool Stopped(int max, int next) {
  // The gauge ends at one less than the byte count, so the position after the last block, 16384
  // against 16383, has to be clamped.
  Progress().SetGauge(0, max, std::min(next, max));
  // Messages must run before the visibility test, or a click on Stop would not be seen until the
  // next block.
  Ui().ProcessMessages();
  return !Progress().Visible();
}

}  // namespace

KXServisState& KXServis() {
  static KXServisState state;
  return state;
}

void ResetKXServis() {
  KXServis() = KXServisState{};
}

bool ReadCodecEepromBlock(int32_t id, uint32_t address, uint8_t* data) {
  std::vector<uint8_t> params = Address4(address);
  params.push_back(kCodecBlock);
  TBuf f = DspRequest(kKXSubEepromRead, params);
  // The request index is just the low address byte, which repeats every four blocks: 0 and 256
  // both give 0. The full address echoed in the answer is therefore compared below.
  if (!SendServiceRequestIndexed(f.data(), id, kKXSubEepromRead, address & 0xFF, kBlockReadMs)) {
    Fail("Chyba (odpověď) při čtení na adrese " + std::to_string(address));
    return false;
  }
  const uint32_t echoed =
      uint32_t(f[7]) | uint32_t(f[8]) << 8 | uint32_t(f[9]) << 16 | uint32_t(f[10]) << 24;
  if (echoed != address || f[11] != kCodecBlock) {
    Fail("Chyba (dat) při čtení na adrese " + std::to_string(address));
    return false;
  }
  std::copy_n(f.begin() + 12, kCodecBlock, data);
  return true;
}

// Two failures have separate texts: no valid answer to the request, and an answer whose status
// byte is not 1.
bool WriteCodecEepromBlock(int32_t id, uint32_t address, const uint8_t* data) {
  std::vector<uint8_t> params = Address4(address);
  params.push_back(kCodecBlock);
  params.insert(params.end(), data, data + kCodecBlock);
  TBuf f = DspRequest(kKXSubEepromWrite, params);
  if (!SendServiceRequestIndexed(f.data(), id, kKXSubEepromWrite, address & 0xFF, kBlockWriteMs)) {
    Fail("MCU chyba při zápisu na adrese " + std::to_string(address));
    return false;
  }
  if (f[7] != 1) {
    Fail("CX chyba při zápisu na adrese " + std::to_string(address));
    return false;
  }
  return true;
}

// Unlike the block functions it shows no error box, so the caller has to report a failure; `value`
// is then unchanged. Any count other than 2 takes a single byte from the answer.
bool ReadCodecRegister(int32_t id, uint16_t address, int count, uint16_t& value) {
  TBuf f = DspRequest(kKXSubCodecRead, {uint8_t(address), uint8_t(address >> 8), uint8_t(count)});
  if (!SendServiceRequestIndexed(f.data(), id, kKXSubCodecRead, address & 0xFF, kRegisterReadMs))
    return false;
  value = count == 2 ? uint16_t(f[9] | f[10] << 8) : f[9];
  return true;
}

bool WriteCodecRegister(int32_t id, uint16_t address, int count, uint16_t value) {
  std::vector<uint8_t> params{uint8_t(address), uint8_t(address >> 8), uint8_t(value)};
  if (count == 2) params.push_back(uint8_t(value >> 8));
  TBuf f = DspRequest(kKXSubCodecWrite, params);
  return SendServiceRequest(f.data(), id, kKXAcknowledge, kRegisterWriteMs);
}

bool ReadCodecEeprom(int32_t id, CodecImageBytes& image) {
  const LinkHold hold;
  constexpr int kMax = kCodecBytes - 1;
  StartProgress("Čtu CX EEPROM", kMax);
  // The held image stays until the whole one is in: Zapsat would write it.
  CodecImageBytes read{};
  for (int a = 0; a <= kLastBlock; a += kCodecBlock) {
    if (!ReadCodecEepromBlock(id, uint32_t(a), read.data() + a)) return false;
    // Checked after the last block too, so closing the window at that point still discards the
    // read.
    if (Stopped(kMax, a + kCodecBlock)) {
      SayServisStopped(ServisStop::Read);
      return false;
    }
  }
  image = read;
  Progress().Hide();
  return true;
}

bool WriteCodecEeprom(int32_t id, const CodecImageBytes& image) {
  const LinkHold hold;
  // The write gauge has room for one block more than the EEPROM, because block 0 is sent twice:
  // 257 writes in all.
  constexpr int kWriteMax = kCodecBytes + kCodecBlock - 1, kVerifyMax = kCodecBytes - 1;
  StartProgress("Zapisuji CX EEPROM", kWriteMax);
  std::array<uint8_t, kCodecBlock> erased;
  erased.fill(0xFF);
  // Blanks block 0 before anything else changes; from here until the real block 0 is sent, a stop
  // or failure leaves the image without its start.
  if (!WriteCodecEepromBlock(id, 0, erased.data())) return false;
  if (Stopped(kWriteMax, kCodecBlock)) return Said(kCodecIncompleteText);
  for (int a = kCodecBlock; a <= kLastBlock; a += kCodecBlock) {
    if (!WriteCodecEepromBlock(id, uint32_t(a), image.data() + a)) return false;
    if (Stopped(kWriteMax, a + kCodecBlock)) return Said(kCodecIncompleteText);
  }
  // Sent once all other blocks are in. A stop from here on is reported as unverified, no longer as
  // incomplete.
  if (!WriteCodecEepromBlock(id, 0, image.data())) return false;
  if (Stopped(kWriteMax, kWriteMax)) return Said(kCodecUnverifiedText);
  StartProgress("Ověřuji CX EEPROM", kVerifyMax);
  for (int a = 0; a <= kLastBlock; a += kCodecBlock) {
    std::array<uint8_t, kCodecBlock> read{};
    if (!ReadCodecEepromBlock(id, uint32_t(a), read.data())) return false;
    // The position inside the block plus `a` gives the exact EEPROM address for the message.
    const int at = CodecDifference(read.data(), image.data() + a, kCodecBlock);
    if (at >= 0) {
      Fail("Chyba ověření dat na adrese " + std::to_string(a + at));
      return false;
    }
    if (Stopped(kVerifyMax, a + kCodecBlock)) return Said(kCodecUnverifiedText);
  }
  Progress().Hide();
  return true;
}

// Fills the EEPROM with 0xFF from block 0 upwards. Nothing is read back, so true means that each
// write was acknowledged.
bool EraseCodecEeprom(int32_t id) {
  const LinkHold hold;
  constexpr int kMax = kCodecBytes - 1;
  StartProgress("Smazávám CX EEPROM", kMax);
  std::array<uint8_t, kCodecBlock> erased;
  erased.fill(0xFF);
  for (int a = 0; a <= kLastBlock; a += kCodecBlock) {
    if (!WriteCodecEepromBlock(id, uint32_t(a), erased.data())) return false;
    if (Stopped(kMax, a + kCodecBlock)) return Said(kCodecEraseStoppedText);
  }
  Progress().Hide();
  return true;
}

// Both buffers must hold `count` bytes; with a count of 0 the result is -1.
int CodecDifference(const uint8_t* read, const uint8_t* expected, int count) {
  const auto [r, e] = std::mismatch(read, read + count, expected);
  return r == read + count ? -1 : int(r - read);
}

// Bits 0-2 are red, 3-5 green and 6-7 blue. Red and green are scaled by 36 to reach 252, while
// blue stays in place as 0, 64, 128 or 192: 0xFF gives 0xFCFCC0.
uint32_t CodecPixelColor(uint8_t b) {
  const uint32_t red = (b & 7u) * 36u, green = ((b >> 3) & 7u) * 36u, blue = b & 0xC0u;
  return red << 16 | green << 8 | blue;
}

std::vector<uint32_t> CodecImagePixels(const CodecImageBytes& image, int width, int height) {
  // Negative sizes count as 0, and pixels beyond the image's bytes stay white.
  std::vector<uint32_t> pixels(size_t(std::max(0, width) * std::max(0, height)), 0xFFFFFF);
  const size_t n = std::min(pixels.size(), image.size());
  for (size_t i = 0; i < n; ++i) pixels[i] = CodecPixelColor(image[i]);
  return pixels;
}

// The sum cannot overflow: 16384 bytes of 0xFF add up to 0x3FC000, shown as "C000".
std::string CodecImageSum(const CodecImageBytes& image) {
  uint32_t sum = 0;
  for (uint8_t b : image) sum += b;
  return IntToHex(int32_t(sum & 0xFFFF), 4);
}

bool LoadCodecImage(const std::string& path, CodecImageBytes& image) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Starting from the current image keeps the bytes a shorter file does not reach.
  CodecImageBytes read = image;
  in.read(reinterpret_cast<char*>(read.data()), std::streamsize(read.size()));
  // A short file sets the end and fail flags but not bad(), so it is accepted; a real read error
  // leaves `image` as it was.
  if (in.bad()) return false;
  image = read;
  return true;
}

bool SaveCodecImage(const std::string& path, const CodecImageBytes& image) {
  // The explicit length matters, as the image may contain zero bytes.
  return SaveFileSafely(
      path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()), false);
}

}  // namespace vemo
