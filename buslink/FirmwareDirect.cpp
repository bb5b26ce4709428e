// The two firmware updates that do not go through bus frames: the USB
// configurator's own bootloader, spoken byte by byte over the link, and the
// packet protocol of a device's serial bootloader, which the configurator
// passes through once it runs at 230400 Bd.
#include <algorithm>
#include <array>
#include <cstring>

#include "buslink/Firmware.h"
#include "buslink/Hardware.h"
#include "buslink/HardwareInternal.h"
#include "buslink/LittleEndian.h"
#include "buslink/Ports.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

// --- configurator bootloader
constexpr uint8_t kBootType = 0x03;
constexpr uint8_t kBootErase = 0x07;
constexpr uint8_t kBootAddress = 0x04;
constexpr uint8_t kBootBlock = 0x05;
constexpr uint8_t kBootRun = 0xFF;
constexpr uint8_t kBootReady = 1;
constexpr uint8_t kBootAbsent = 255;
constexpr int32_t kBootBlockSize = 64;
constexpr int32_t kBootAnswerMs = 200;
constexpr int32_t kBootEraseMs = 1500;
constexpr int32_t kBootBlockMs = 100;
constexpr int64_t kBootEntryGap = 200000;  // 2 ms in units of 10 ns

// Stop before the erase: the configurator runs its own program again.
constexpr const char* kStoppedBeforeEraseText = "Firmware update přerušen";
constexpr int32_t kBootStopped = -2;

// --- serial bootloader packets
constexpr uint16_t kSerialWrite = 1;
constexpr uint16_t kSerialErase = 2;
constexpr uint16_t kSerialStart = 4;
constexpr int32_t kSerialPageSize = 512;
constexpr int32_t kSerialHeader = 12;
constexpr int32_t kSerialFirstPage = kApplicationOffset / kSerialPageSize;  // 48
constexpr int32_t kSerialTries = 20;
constexpr int32_t kSerialReadMs = 10;
constexpr int32_t kSerialWriteAttempts = 3;

void SendByte(uint8_t b) {
  WriteUsb(&b, 1);
}

uint32_t GetLe(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// A packet's header; a write carries its 512 bytes after it.
struct SerialPacket {
  std::array<uint8_t, kSerialHeader + kSerialPageSize> bytes{};
  int32_t size = kSerialHeader;
  uint16_t Command() const { return uint16_t(GetLe(bytes.data(), 2)); }
  uint32_t Crc() const { return GetLe(bytes.data() + 4, 4); }
  uint32_t Address() const { return GetLe(bytes.data() + 8, 4); }
};

SerialPacket CommandPacket(uint16_t command) {
  SerialPacket p;
  PutLe(p.bytes.data(), command, 2);
  return p;
}

SerialPacket WritePacket(const TFirmwareImage& img, int32_t page) {
  SerialPacket p;
  p.size = kSerialHeader + kSerialPageSize;
  PutLe(p.bytes.data(), kSerialWrite, 2);
  PutLe(p.bytes.data() + 2, kSerialPageSize, 2);
  PutLe(p.bytes.data() + 8, uint32_t((page - kSerialFirstPage) * kSerialPageSize), 4);
  uint8_t* data = p.bytes.data() + kSerialHeader;
  const size_t start = size_t(page) * kSerialPageSize;
  for (int32_t i = 0; i < kSerialPageSize; ++i) {
    const size_t k = start + size_t(i);
    data[i] = k < img.Bytes.size() ? img.Bytes[k] : 0xFF;
  }
  PutLe(p.bytes.data() + 4, FirmwareCrc(0, p.bytes.data() + 8, 4 + kSerialPageSize), 4);
  return p;
}

void Send(const SerialPacket& p) {
  WriteUsb(p.bytes.data(), p.size);
}

// One try at an answer header: a byte within 10 ms, then the other 11 within
// 10 ms. The bytes that came overwrite `answer` from its start; true when
// all 12 did.
bool ReadAnswer(SerialPacket& answer) {
  uint8_t* b = answer.bytes.data();
  if (ReadUsbWithin(b, 1, kSerialReadMs) != 1) return false;
  return ReadUsbWithin(b + 1, kSerialHeader - 1, kSerialReadMs) == kSerialHeader - 1;
}

// Sends "BOOTLOADER" and a zero byte until the ready text comes back; false
// when the window was hidden first or the link was lost (shown).
bool SerialHandshake(FirmwareWindow& w, const std::string& readyText) {
  static const uint8_t kCall[] = {'B', 'O', 'O', 'T', 'L', 'O', 'A', 'D', 'E', 'R', 0};
  const int32_t n = int32_t(readyText.size());
  std::vector<uint8_t> got(size_t(n) + 1);
  while (w.Visible()) {
    if (!IsUsbConnected()) {
      w.ShowStatus(kLinkLostText);
      return false;
    }
    // Whatever waits in the queue (a key report of the configurator, the
    // rest of an earlier answer) would stand in front of the ready text.
    PurgeUsb();
    WriteUsb(kCall, int32_t(sizeof kCall));
    for (int32_t t = 0; t < kSerialTries; ++t) {
      bool done = false;
      if (ReadUsbWithin(got.data(), 1, kSerialReadMs) == 1 &&
          ReadUsbWithin(got.data() + 1, n, kSerialReadMs) == n)
        done = std::equal(readyText.begin(), readyText.end(), got.begin());
      Ui().ProcessMessages();
      if (done) return true;
      if (!w.Visible()) return false;
    }
  }
  return false;
}

// The erase packet, then up to 100 waits of timeoutMs / 100 for its answer.
// False when the update ends (status shown or window hidden).
bool SerialErase(FirmwareWindow& w, int32_t timeoutMs, ErasedDeviceNotice& notice) {
  w.ShowStatus("Smazání paměti");
  Send(CommandPacket(kSerialErase));
  notice.Erased();
  const EraseWaitEnd end = FirmwareEraseWait(w, timeoutMs, [] {
    SerialPacket answer;
    return ReadAnswer(answer) && answer.Command() == kSerialErase;
  });
  if (end == EraseWaitEnd::Answered) return true;
  if (end == EraseWaitEnd::Stopped) return false;
  w.ShowStatus("Selhání smazávání paměti");
  return false;
}

// One page, up to three sends; true when an answer echoed it.
bool SerialWritePage(FirmwareWindow& w, const TFirmwareImage& img, int32_t page) {
  const SerialPacket packet = WritePacket(img, page);
  for (int32_t attempt = 0; attempt < kSerialWriteAttempts; ++attempt) {
    Send(packet);
    SerialPacket answer;
    PutLe(answer.bytes.data(), 0xFFFF, 2);
    for (int32_t t = 0; t < kSerialTries; ++t) {
      if (ReadAnswer(answer)) {
        if (answer.Command() == packet.Command() && answer.Address() == packet.Address() &&
            answer.Crc() == packet.Crc())
          return true;
        Clock().SleepMs(kSerialReadMs);
      }
      Ui().ProcessMessages();
      // The caller sees the window gone and ends the update.
      if (!w.Visible()) return false;
    }
    w.AppendLog("Chyba 0x" + IntToHex(answer.Command(), 2) + " na adrese 0x" +
                IntToHex(page * kSerialPageSize, 16));
  }
  return false;
}

}  // namespace

int32_t ReadBootloaderByte(int32_t timeoutMs) {
  uint8_t b = 0;
  return ReadUsbWithin(&b, 1, timeoutMs) == 1 ? b : -1;
}

void BusyWait(int64_t duration) {
  const int64_t ms = duration / 100000;
  if (ms > 0) Clock().SleepMs(int(ms));
}

namespace {

bool ConfiguratorStopped() {
  return !Progress().Visible();
}

// ReadBootloaderByte with window events and Stop served every slice of the
// wait (the erase alone may take 1.5 s); kBootStopped on Stop.
int32_t ReadBootByteServed(int64_t deadlineMs) {
  for (;;) {
    const int64_t left = deadlineMs - Clock().NowMs();
    const int32_t b =
        ReadBootloaderByte(int32_t(std::clamp<int64_t>(left, 0, kFirmwareWaitSliceMs)));
    if (b >= 0) return b;
    Ui().ProcessMessages();
    if (ConfiguratorStopped()) return kBootStopped;
    if (Clock().NowMs() >= deadlineMs) return -1;
  }
}

int32_t ReadBootByteServedWithin(int32_t timeoutMs) {
  return ReadBootByteServed(Clock().NowMs() + timeoutMs);
}

// Until the bootloader takes over, a busy bus keeps the configurator
// announcing frames (4 stored, 7 store full). Neither can answer "BOOTLDR",
// so they are passed over within the same 200 ms.
int32_t ReadEntryAnswer() {
  const int64_t deadline = Clock().NowMs() + kBootAnswerMs;
  for (;;) {
    const int32_t b = ReadBootByteServed(deadline);
    if (b != kReplyStored && b != kReplyStoreFull) return b;
  }
}

}  // namespace

void UpdateConfiguratorFirmware(std::string& errorText, const std::string& typeText) {
  errorText.clear();
  if (!IsUsbConnected()) {
    errorText = "Konfigurátor nebyl nalezen (FT232)";
    return;
  }
  const TFirmwareImage& img = FirmwareImage();
  const int32_t lowest = img.Lowest / kBootBlockSize;
  const int32_t highest = img.Highest / kBootBlockSize;
  const int32_t blocks = highest - lowest + 1;
  ProgressPort& progress = Progress();
  progress.SetGauge2(false);
  progress.SetGauge(0, blocks, 0);
  progress.Show("Provádím update firmwaru");
  Ui().ProcessMessages();

  PurgeUsb();
  if (!FirmwareSleep(100, ConfiguratorStopped)) {
    errorText = kStoppedBeforeEraseText;
    return;
  }
  PurgeUsb();
  uint8_t frame[kBufSize] = {0x00, 0x02};
  SendConfiguratorFrame(frame);
  BusyWait(kBootEntryGap);
  WriteUsb(reinterpret_cast<const uint8_t*>("BOOTLDR"), 7);

  // Stopped in the bootloader before the erase: back to the program it has.
  const auto stoppedBeforeErase = [&errorText] {
    SendByte(kBootRun);
    errorText = kStoppedBeforeEraseText;
  };
  const int32_t entry = ReadEntryAnswer();
  if (entry == kBootStopped) {
    // It may not have entered the bootloader: a run byte is harmless then.
    stoppedBeforeErase();
    return;
  }
  if (entry < 0) {
    errorText = "Bootloader neodpovídá";
    return;
  }
  if (entry == kBootAbsent) {
    errorText = "Bootloader není přítomen, proveďte update firmwaru pomocí ICD";
    return;
  }
  if (entry != kBootReady) {
    errorText = "Bootloader odpověděl chybně";
    return;
  }

  SendByte(kBootType);
  if (ReadBootByteServedWithin(kBootAnswerMs) == kBootStopped) {
    stoppedBeforeErase();
    return;
  }
  Clock().SleepMs(5);
  uint8_t text[1023];
  const int32_t queued = int32_t(std::min<uint32_t>(Hw().usb.RxQueue(), sizeof text));
  const int32_t n = queued > 0 ? ReadUsb(text, queued) : 0;
  if (n <= 0) {
    errorText = "Bootloader nehlásí typ";
    return;
  }
  const std::string reported(reinterpret_cast<const char*>(text),
                             size_t(std::find(text, text + n, 0) - text));
  if (reported != typeText) {
    SendByte(kBootRun);
    errorText = "Zařízení není " + typeText + ", odpověď:" + reported;
    return;
  }

  SendByte(kBootErase);
  const int32_t erased = ReadBootByteServedWithin(kBootEraseMs);
  if (erased == kBootStopped) {
    errorText = kFirmwareStoppedText;
    return;
  }
  if (erased < 0) {
    errorText = "Konfigurátor neodpovídá - smazání paměti selhalo";
    return;
  }
  if (erased != kBootErase) {
    errorText = "Chybná odpověď při smazání paměti:" + std::to_string(erased);
    return;
  }

  const uint32_t start = uint32_t(lowest) * kBootBlockSize;
  const uint8_t address[] = {kBootAddress, uint8_t(start >> 24), uint8_t(start >> 16),
                             uint8_t(start >> 8), uint8_t(start)};
  WriteUsb(address, int32_t(sizeof address));

  for (int32_t b = lowest; b <= highest; ++b) {
    uint8_t block[1 + kBootBlockSize];
    block[0] = kBootBlock;
    for (int32_t i = 0; i < kBootBlockSize; ++i) {
      const size_t k = size_t(b) * kBootBlockSize + size_t(i);
      block[1 + i] = k < img.Bytes.size() ? img.Bytes[k] : 0xFF;
    }
    WriteUsb(block, int32_t(sizeof block));
    const int32_t answer = ReadBootByteServedWithin(kBootBlockMs);
    if (answer == kBootStopped) {
      errorText = kFirmwareStoppedText;
      return;
    }
    if (answer < 0) {
      errorText =
          "Konfigurátor neodpovídá při programování na adrese 0x" + IntToHex(b * kBootBlockSize, 6);
      return;
    }
    if (answer != kBootBlock) {
      errorText = "Chybná odpověď při zápisu do paměti:" + std::to_string(answer);
      return;
    }
    progress.SetGauge(0, blocks, b - lowest + 1);
    Ui().ProcessMessages();
    if (!progress.Visible()) {
      errorText = kFirmwareStoppedText;
      return;
    }
  }
  SendByte(kBootRun);
}

void UpdateFirmwareSerial(FirmwareWindow& w, int32_t timeoutMs, int32_t type,
                          const std::string& readyText) {
  FirmwareImageRelease release;
  w.Show();
  w.ClearLog();
  TFirmwareImage& img = FirmwareImage();
  img.ImageLimit = kDeviceImageLimit;
  w.SetGaugeProgress(0);
  w.SetStopCaption("Stop");
  std::string error;
  LoadHexFile(error, DeviceFirmwareFile(type), kDeviceImageBase);
  const int32_t last = int32_t((int64_t(img.Highest) - kDeviceImageBase) / kSerialPageSize);
  // Nothing above the bootloader's part: the device would be erased and
  // started without an application.
  if (error.empty() && last < kSerialFirstPage) error = kHexNoRecordText;
  if (!error.empty()) {
    w.ShowStatus(error);
    return;
  }

  w.ShowStatus("Inicializuji");
  w.SetGaugeProgress(0);
  w.SetGaugeMin(0);
  if (!SerialHandshake(w, readyText)) return;
  ErasedDeviceNotice notice(w);
  if (!SerialErase(w, timeoutMs, notice)) return;

  w.ShowStatus("Zápis firmwaru");
  w.SetGaugeMin(kSerialFirstPage);
  w.SetGaugeProgress(kSerialFirstPage);
  w.SetGaugeMax(last);
  for (int32_t page = last; page >= kSerialFirstPage; --page) {
    const bool accepted = SerialWritePage(w, img, page);
    if (!w.Visible()) return;
    if (!accepted) {
      w.ShowStatus("Chyba při zápisu do paměti na adresa 0x" + IntToHex(page * kSerialPageSize, 8));
      return;
    }
    w.SetGaugeProgress(last - page + kSerialFirstPage);
    Ui().ProcessMessages();
  }
  notice.Programmed();

  w.ShowStatus("Spuštění aplikace");
  Send(CommandPacket(kSerialStart));
  bool started = false;
  for (int32_t t = 0; t < kSerialTries && !started; ++t) {
    Clock().SleepMs(kSerialReadMs);
    Ui().ProcessMessages();
    if (!w.Visible()) return;
    SerialPacket answer;
    started = ReadAnswer(answer) && answer.Command() == kSerialStart;
  }
  if (!started) {
    w.ShowStatus("Start neproveden");
    return;
  }
  w.ShowStatus("Hotovo");
  // A one-page image leaves the gauge's range empty: the bar still ends full.
  if (last == kSerialFirstPage) {
    w.SetGaugeMax(last + 1);
    w.SetGaugeProgress(last + 1);
  }
  ClearFirmwareImage();
  w.SetStopCaption("Zavřít");
}

}  // namespace vemo
