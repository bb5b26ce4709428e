// The firmware image every update sends: one program-wide byte image read
// from an Intel HEX file, its bus layout (pages, chunks, CRCs, header page)
// and what the updates need of the window they report in.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace vemo {

constexpr const char* kHexFormatErrorText = "Chyba formátu HEX souboru";
constexpr const char* kHexNoRecordText = "Žádný záznam v HEX souboru";
// The reasons shown under those texts where the first line alone would mislead.
constexpr const char* kHexNoEndReason = "Soubor nekončí záznamem konce souboru, je zřejmě zkrácený";
constexpr const char* kHexOverlapReason = "Dva záznamy zapisují různá data na stejnou adresu";
constexpr const char* kHexOutsideReason = "Všechna data souboru leží mimo paměť zařízení";

// Sizes and bases the callers load with.
constexpr int32_t kConfiguratorV1ImageLimit = 0x8000;
constexpr int32_t kConfiguratorV2ImageLimit = 0x10000;
constexpr int32_t kDeviceImageLimit = 0x80000;
constexpr int32_t kDeviceImageBase = 0x1D000000;

// The one image. Lowest and Highest are absolute addresses after a load; the
// updates reuse them as page numbers while they run.
struct TFirmwareImage {
  int32_t ImageLimit = 0;  // set by the caller before each load
  std::vector<uint8_t> Bytes;
  int32_t Lowest = 0x7FFFFFFF;  // where the lowest data record started
  int32_t Highest = 0;          // the address after the highest stored byte
  bool FormatError = false;
  bool EndOfFile = false;
};
TFirmwareImage& FirmwareImage();
// A fresh image for tests.
void ResetFirmwareImage();

// Reads `fileName` into the image, byte i holding address baseAddress + i.
// `errorText` is empty on success, else the Czech text to show. The image
// keeps what the records before a fault wrote; callers clear it.
void LoadHexFile(std::string& errorText, const std::string& fileName, int32_t baseAddress);
// The same from an opened text; the reader of the file and of the fuzzer.
void LoadHexStream(std::string& errorText, std::istream& in, int32_t baseAddress);
// Frees the bytes; Lowest and Highest keep their values.
void ClearFirmwareImage();

// --- the image on the bus: pages of 256 bytes, each sent as four chunks of
// 64. The application starts at image offset 0x6000 (page 96); device
// addresses 0 to 255 belong to the header page.
constexpr int32_t kFirmwarePageSize = 256;
constexpr int32_t kFirmwareChunkSize = 64;
constexpr int32_t kFirmwareChunks = kFirmwarePageSize / kFirmwareChunkSize;
constexpr int32_t kApplicationOffset = 0x6000;
constexpr int32_t kFirstFirmwarePage = kApplicationOffset / kFirmwarePageSize;  // 96

using TFirmwarePage = std::array<uint8_t, kFirmwarePageSize>;

// The last page sent: the page holding Highest relative to `baseAddress`.
int32_t LastFirmwarePage(const TFirmwareImage& image, int32_t baseAddress);
// Page `page` of the image (0xFF where the image is shorter).
TFirmwarePage FirmwarePage(const TFirmwareImage& image, int32_t page);
// Device address of chunk `chunk` of image page `page`.
uint32_t FirmwareChunkAddress(int32_t page, int32_t chunk);
// The CRC sent with a chunk: chunks 0 to 2 their own 64 bytes, chunk 3 the
// whole page.
uint32_t FirmwareChunkCrc(const TFirmwarePage& page, int32_t chunk);
// The CRC-32 of zlib, continued from `crc` (0 to start).
uint32_t FirmwareCrc(uint32_t crc, const uint8_t* data, size_t count);
// The image CRC: pages 96 to `lastPage` as one stream.
uint32_t FirmwareImageCrc(const TFirmwareImage& image, int32_t lastPage);
// "Bootloader", the length of pages 96 to lastPage, the image CRC and the
// application's start offset; zero elsewhere.
TFirmwarePage FirmwareHeaderPage(int32_t lastPage, uint32_t imageCrc);

// --- the window an update reports in; its visibility is the cancel flag.
class FirmwareWindow {
 public:
  virtual ~FirmwareWindow() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;
  // Empties the log and the error list.
  virtual void ClearLog() = 0;
  // The status label shows `text` and the log gets it as a new line.
  virtual void ShowStatus(const std::string& text) = 0;
  // A log line only.
  virtual void AppendLog(const std::string& text) = 0;
  virtual void SetGaugeMin(int32_t value) = 0;
  virtual void SetGaugeMax(int32_t value) = 0;
  virtual void SetGaugeProgress(int32_t value) = 0;
  // "Stop" while an update runs, "Zavřít" after a successful one.
  virtual void SetStopCaption(const std::string& caption) = 0;
};

// Frees the image when it goes out of scope: every way out of an update.
struct FirmwareImageRelease {
  ~FirmwareImageRelease() { ClearFirmwareImage(); }
};

// Said when Stop or Abort ends an update once the device's program is gone.
constexpr const char* kFirmwareStoppedText =
    "Firmware update přerušen\r\nZařízení nebude fungovat dokud se nenahraje firmware.";

// The updates' waits are cut into slices of this length, window events and
// Stop served after each, so the window never stands still for long.
constexpr int32_t kFirmwareWaitSliceMs = 10;
// Sleeps `ms` in such slices; false as soon as `stopped` holds.
bool FirmwareSleep(int32_t ms, const std::function<bool()>& stopped);

// From the erase until the last page the device has no program. An update
// that ends in between with its window gone (Stop, or Abort after an error)
// says so once, when this goes out of scope.
class ErasedDeviceNotice {
 public:
  explicit ErasedDeviceNotice(FirmwareWindow& window) : window_(window) {}
  ~ErasedDeviceNotice();
  ErasedDeviceNotice(const ErasedDeviceNotice&) = delete;
  ErasedDeviceNotice& operator=(const ErasedDeviceNotice&) = delete;
  void Erased() { erased_ = true; }
  void Programmed() { erased_ = false; }

 private:
  FirmwareWindow& window_;
  bool erased_ = false;
};

// The erase wait of the device updates: 100 steps of timeoutMs / 100 (at
// least 1 ms) on the window's gauge, window messages and Stop served at
// least every kFirmwareWaitSliceMs; after each step `answered` (when given)
// may end it early.
enum class EraseWaitEnd { Stopped, Answered, Elapsed };
EraseWaitEnd FirmwareEraseWait(FirmwareWindow& window, int32_t timeoutMs,
                               const std::function<bool()>& answered = {});

// "Firmware/" + the type's name (four hexadecimal digits for a code missing
// from the type table) + ".hex".
std::string DeviceFirmwareFile(int32_t type);
// "Firmware/<name>"; while the simulated configurator is open and that file
// is missing, the demo image of that name beside its bus file.
std::string FirmwareFile(const std::string& name);

// --- updates that do not go through bus frames (FirmwareDirect.cpp)

// The type texts the configurator's bootloader reports.
constexpr const char* kConfiguratorV1TypeText = "Vemo configurator v.1";
constexpr const char* kConfiguratorV2TypeText = "Vemo configurator v.2";
// What the hands-free handset's serial bootloader announces.
constexpr const char* kSerialReadyText = "BL-Ready NerdaRK14";

// Programs the USB configurator from the loaded image (base 0) under the
// progress window, whose Stop cancels it. `errorText` is empty on success;
// the caller clears the image and hides the progress window.
void UpdateConfiguratorFirmware(std::string& errorText, const std::string& typeText);
// Programs a device of `type` through its serial bootloader; the caller has
// switched the link to 230400 Bd and switches it back. Loads the type's file
// itself and reports in `window`, whose visibility is the cancel flag.
void UpdateFirmwareSerial(FirmwareWindow& window, int32_t timeoutMs, int32_t type,
                          const std::string& readyText);
// One byte from the link (0 to 255), or -1 when none came within timeoutMs.
int32_t ReadBootloaderByte(int32_t timeoutMs);
// Waits `duration` units of 10 ns (rounded down to whole milliseconds).
void BusyWait(int64_t duration);

}  // namespace vemo
