#include "mainwindow/FirmwareUpdate.h"

#include "buslink/CodeTable.h"
#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "mainwindow/BusMessages.h"
#include "mainwindow/ConfigModeEntry.h"
#include "mainwindow/Devices.h"
#include "platform/Rtl.h"

namespace vemo {

namespace {

constexpr int32_t kFailuresBeforeAsking = 8;
constexpr int32_t kQueryPauseMs = 5;
constexpr int32_t kEraseQueryWindowMs = 30;
constexpr int32_t kPageQueryWindowMs = 10;
// Mode bytes of the error query: after the erase, and after a page or the header.
constexpr int32_t kEraseQueryA = 2, kEraseQueryB = 2;
constexpr int32_t kPageQueryA = 8, kPageQueryB = 6;
constexpr uint32_t kHeaderAddress = 0;

constexpr const char* kRetryWriteText = "Chyba při zápisu, opakovat";

bool Hex(const HexViewQuery& hexView) {
  return hexView && hexView();
}

std::string IdText(uint8_t id, bool hex) {
  return hex ? IntToHex(id, 2) : std::to_string(id);
}

// After too many failures of one chunk or page: true to try again.
bool RetryWrite() {
  return Ui().MessageBox(MsgKind::Error, kRetryWriteText, mbRetry | mbAbort) == mbRetry;
}

// The steps both updates begin with: the window, the image, the
// configurator. False when the update ends here (its status shown).
bool BeginUpdate(FirmwareWindow& w, int32_t type) {
  w.Show();
  w.ClearLog();
  TFirmwareImage& img = FirmwareImage();
  img.ImageLimit = kDeviceImageLimit;
  w.SetGaugeMin(0);
  w.SetGaugeProgress(0);
  w.SetStopCaption("Stop");

  std::string error;
  LoadHexFile(error, DeviceFirmwareFile(type), kDeviceImageBase);
  // Nothing above the bootloader's part: the device would be erased and
  // given a header without pages.
  if (error.empty() && LastFirmwarePage(img, kDeviceImageBase) < kFirstFirmwarePage)
    error = kHexNoRecordText;
  if (!error.empty()) {
    w.ShowStatus(error);
    return false;
  }

  w.ShowStatus("Inicializuji");
  PurgeUsb();
  if (PingConfigurator() != stOk) {
    w.ShowStatus(kConfiguratorSilentText);
    return false;
  }
  if (!FirmwareSleep(50, [&w] { return !w.Visible(); })) return false;
  if (SetConfiguratorAddress(255) != stOk) {
    w.ShowStatus(kConfiguratorSilentText);
    return false;
  }
  return true;
}

// The erase wait in 100 steps, Stop served after each; false when stopped.
bool EraseWait(FirmwareWindow& w, int32_t timeoutMs) {
  return FirmwareEraseWait(w, timeoutMs) != EraseWaitEnd::Stopped;
}

// Pages 96 to the last on the gauge, with Lowest and Highest as page numbers.
int32_t StartWritingPages(FirmwareWindow& w) {
  TFirmwareImage& img = FirmwareImage();
  const int32_t last = LastFirmwarePage(img, kDeviceImageBase);
  w.ShowStatus("Zápis firmwaru");
  img.Lowest = kFirstFirmwarePage;
  img.Highest = last;
  w.SetGaugeMin(kFirstFirmwarePage);
  w.SetGaugeProgress(kFirstFirmwarePage);
  w.SetGaugeMax(last);
  return last;
}

// After a failure: with the configurator gone no attempt can reach a
// device, so the update ends with the link's text instead of asking again.
bool LinkGone(FirmwareWindow& w) {
  if (IsUsbConnected()) return false;
  w.ShowStatus(kLinkLostText);
  return true;
}

// One device: sends a chunk until it is accepted, logging in again after
// each failure. False when the update ends (Stop, the link gone, or Abort
// after asking).
bool SendChunk(FirmwareWindow& w, int32_t id, int32_t type, const std::string& password,
               const TFirmwarePage& page, int32_t chunk, uint32_t address,
               const std::string& failureText) {
  const uint32_t crc = FirmwareChunkCrc(page, chunk);
  const uint8_t* data = page.data() + chunk * kFirmwareChunkSize;
  int32_t count = 0;
  for (;;) {
    if (!w.Visible()) return false;
    const bool accepted = WriteFirmwareBlock(id, type, address, kFirmwareChunkSize, data, crc);
    if (accepted) return true;
    if (LinkGone(w)) return false;
    if (count == 0) {
      w.ShowStatus(failureText);
      Ui().ProcessMessages();
    }
    OpenConfigSessionPassword(id, password);
    if (++count > kFailuresBeforeAsking) {
      if (!RetryWrite()) {
        w.Hide();
        return false;
      }
      count = 0;
    }
  }
}

// Broadcast: the four chunks of a page at `page`'s device addresses, or of
// the header at 0 to 192. False when the window was closed.
bool BroadcastPage(FirmwareWindow& w, int32_t type, const TFirmwarePage& page, uint32_t base) {
  for (int32_t c = 0; c < kFirmwareChunks; ++c) {
    if (!w.Visible()) return false;
    WriteFirmwareBlock(0, type, base + uint32_t(c * kFirmwareChunkSize), kFirmwareChunkSize,
                       page.data() + c * kFirmwareChunkSize, FirmwareChunkCrc(page, c));
  }
  return true;
}

// Broadcast: the first report of devices after a page or the header.
void ReportDevices(FirmwareWindow& w, const std::vector<uint8_t>& ids, const std::string& what,
                   const HexViewQuery& hexView) {
  std::string list;
  FormatIdList(list, ids, Hex(hexView));
  w.ShowStatus("Chyba zařízení " + list + what);
  Ui().ProcessMessages();
}

// Broadcast: a failure reported after a page or the header is counted;
// false when the user then gives up.
bool CountBroadcastFailure(FirmwareWindow& w, int32_t& count) {
  if (++count <= kFailuresBeforeAsking) return true;
  if (!RetryWrite()) {
    w.Hide();
    return false;
  }
  count = 0;
  return true;
}

// Broadcast erase, repeated while the user asks to; false when it ends the
// update.
bool BroadcastErase(FirmwareWindow& w, int32_t type, int32_t timeoutMs, const HexViewQuery& hexView,
                    ErasedDeviceNotice& notice) {
  for (;;) {
    if (!FirmwareLogin(type)) return false;
    w.ShowStatus("Smazání paměti");
    EraseFirmware(0, type);
    notice.Erased();
    if (!EraseWait(w, timeoutMs) || LinkGone(w)) return false;
    uint32_t address = 0;
    std::vector<uint8_t> ids;
    if (!QueryFirmwareErrors(kEraseQueryA, kEraseQueryB, address, 0, type, kEraseQueryWindowMs,
                             ids))
      return true;
    std::string list;
    FormatIdList(list, ids, Hex(hexView));
    w.ShowStatus("Zařízení " + list + " nesmazala firmware");
    const MsgButton b = Ui().MessageBox(MsgKind::Error,
                                        "Některá zařízení nesmazala firmware.\r\nNepůjde u nich "
                                        "aktualizovat FW.\r\nOpakovat?",
                                        mbAbort | mbRetry | mbIgnore);
    if (b == mbIgnore) return true;
    if (b != mbRetry) return false;
  }
}

}  // namespace

void FormatIdList(std::string& text, const std::vector<uint8_t>& ids, bool hex) {
  text.clear();
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) text += ',';
    text += IdText(ids[i], hex);
  }
}

bool FirmwareLogin(int32_t type) {
  for (size_t i = 0; i < Devices().size(); ++i) {
    if (Devices()[i].Typ != type) continue;
    bool cancelled = false;
    OpenConfigModeWithPrompt(Devices()[i].ID, Cipher().DefaultPassword, cancelled);
    if (cancelled) return false;
  }
  return true;
}

void ResetUpdatedDevices(FirmwareWindow& w, int32_t type, const HexViewQuery& hexView) {
  std::string failed;
  for (size_t i = 0; i < Devices().size(); ++i) {
    const TZarizeni& entry = Devices()[i];
    if (entry.Typ != type) continue;
    const int32_t id = entry.ID;
    if (!ResetDevice(id)) failed += IdText(uint8_t(id), Hex(hexView)) + ",";
  }
  if (failed.empty()) {
    w.SetStopCaption("Zavřít");
    return;
  }
  failed.pop_back();
  w.ShowStatus("Zařízení " + failed + " se na konci neresetovala");
}

void UpdateDeviceFirmware(FirmwareWindow& w, int32_t index, int32_t timeoutMs) {
  if (index < 0 || index >= int32_t(Devices().size())) return;
  FirmwareImageRelease release;
  const int32_t id = Devices()[size_t(index)].ID;
  const int32_t type = Devices()[size_t(index)].Typ;
  if (!BeginUpdate(w, type)) return;

  if (ReadDeviceType(id) <= 0) {
    if (!LinkGone(w)) w.ShowStatus(SilentDeviceText(id));
    return;
  }
  // The entry's password; a typed one goes into the entry and serves every
  // later login of this update. The list may change while messages run.
  std::string password = Devices()[size_t(index)].HesloCfg;
  bool cancelled = false;
  OpenConfigModeWithPrompt(id, password, cancelled);
  if (index < int32_t(Devices().size()) && Devices()[size_t(index)].ID == id)
    Devices()[size_t(index)].HesloCfg = password;
  if (cancelled) return;

  w.ShowStatus("Smazání paměti");
  ErasedDeviceNotice notice(w);
  // Once the erase is sent the program counts as gone, also when the
  // device's answer got lost.
  notice.Erased();
  if (!EraseFirmware(id, type)) {
    if (!LinkGone(w)) w.ShowStatus(SilentDeviceText(id));
    return;
  }
  if (!EraseWait(w, timeoutMs) || LinkGone(w)) return;

  const int32_t last = StartWritingPages(w);
  const TFirmwareImage& img = FirmwareImage();
  const uint32_t imageCrc = FirmwareImageCrc(img, last);
  for (int32_t p = kFirstFirmwarePage; p <= last; ++p) {
    const TFirmwarePage page = FirmwarePage(img, p);
    for (int32_t c = 0; c < kFirmwareChunks; ++c) {
      const uint32_t address = FirmwareChunkAddress(p, c);
      if (!SendChunk(w, id, type, password, page, c, address,
                     "Chyba zápisu na adrese 0x" + IntToHex(int32_t(address), 2)))
        return;
    }
    w.SetGaugeProgress(p);
    Ui().ProcessMessages();
  }

  // The header needs only the length and the image CRC.
  ClearFirmwareImage();
  w.ShowStatus("Zapisuji hlavičku");
  Ui().ProcessMessages();
  const TFirmwarePage header = FirmwareHeaderPage(last, imageCrc);
  for (int32_t c = 0; c < kFirmwareChunks; ++c) {
    if (!SendChunk(w, id, type, password, header, c,
                   kHeaderAddress + uint32_t(c * kFirmwareChunkSize), "Chyba zápisu hlavičky"))
      return;
  }
  notice.Programmed();

  if (ResetDevice(id)) {
    w.ShowStatus("Hotovo");
    w.SetStopCaption("Zavřít");
  } else {
    w.ShowStatus("Zařízení se na konci neresetovalo");
  }
}

void UpdateAllDevicesFirmware(FirmwareWindow& w, int32_t type, int32_t timeoutMs,
                              const HexViewQuery& hexView) {
  FirmwareImageRelease release;
  if (!BeginUpdate(w, type)) return;
  ErasedDeviceNotice notice(w);
  if (!BroadcastErase(w, type, timeoutMs, hexView, notice)) return;

  const int32_t last = StartWritingPages(w);
  const TFirmwareImage& img = FirmwareImage();
  const uint32_t imageCrc = FirmwareImageCrc(img, last);
  SetFirmwareAddress(0, type, FirmwareChunkAddress(kFirstFirmwarePage, 0));

  int32_t p = kFirstFirmwarePage;
  int32_t failures = 0;
  std::vector<uint8_t> ids;
  while (p <= last) {
    // No device can report a page the configurator could not send.
    if (LinkGone(w)) return;
    const TFirmwarePage page = FirmwarePage(img, p);
    if (!BroadcastPage(w, type, page, FirmwareChunkAddress(p, 0))) return;
    Clock().SleepMs(kQueryPauseMs);
    uint32_t reported = FirmwareChunkAddress(p, kFirmwareChunks - 1);
    if (!QueryFirmwareErrors(kPageQueryA, kPageQueryB, reported,
                             FirmwareChunkCrc(page, kFirmwareChunks - 1), type, kPageQueryWindowMs,
                             ids)) {
      w.SetGaugeProgress(p);
      Ui().ProcessMessages();
      ++p;
      failures = 0;
      continue;
    }
    if (failures == 0)
      ReportDevices(w, ids, " při zápisu na adrese 0x" + IntToHex(int32_t(reported), 2), hexView);
    if (!FirmwareLogin(type)) return;
    // The page after the one that holds the lowest address reported.
    p = int32_t((int64_t(kFirstFirmwarePage) * kFirmwarePageSize + reported - kFirmwarePageSize) /
                    kFirmwarePageSize +
                1);
    SetFirmwareAddress(0, type, FirmwareChunkAddress(p, 0));
    if (!CountBroadcastFailure(w, failures)) return;
  }

  ClearFirmwareImage();
  w.ShowStatus("Zapisuji hlavičku");
  Ui().ProcessMessages();
  SetFirmwareAddress(0, type, kHeaderAddress);
  const TFirmwarePage header = FirmwareHeaderPage(last, imageCrc);
  const uint32_t headerCrc = FirmwareChunkCrc(header, kFirmwareChunks - 1);
  failures = 0;
  for (;;) {
    if (LinkGone(w) || !BroadcastPage(w, type, header, kHeaderAddress)) return;
    Clock().SleepMs(kQueryPauseMs);
    uint32_t reported = kHeaderAddress + uint32_t((kFirmwareChunks - 1) * kFirmwareChunkSize);
    if (!QueryFirmwareErrors(kPageQueryA, kPageQueryB, reported, headerCrc, type,
                             kPageQueryWindowMs, ids))
      break;
    if (failures == 0) ReportDevices(w, ids, " při zápisu hlavičky", hexView);
    if (!FirmwareLogin(type)) return;
    SetFirmwareAddress(0, type, kHeaderAddress);
    if (!CountBroadcastFailure(w, failures)) return;
  }
  notice.Programmed();

  if (LinkGone(w)) return;
  ResetUpdatedDevices(w, type, hexView);
  w.SetStopCaption("Zavřít");
}

}  // namespace vemo
