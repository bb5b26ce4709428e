// Feeds any bytes to the program as what the configurator sends, and runs one
// bus operation over them: the reply reader and every decoder of a reply
// payload (type, firmware date, memory blocks, service items, status items,
// the configurator's own answers, the device list and the fast search).
//
// Input: byte 0 picks the operation; the rest is a run of chunks, each a
// length byte and that many bytes. A chunk arrives when the program writes
// (a request or a poll) or waits on an empty queue, on the virtual clock, so
// an operation that got what it waited for meets the next chunk as the
// following reply. Checks what the operations promise about their results.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "bench/BenchPorts.h"
#include "buslink/Hardware.h"
#include "buslink/PanelData.h"
#include "devices/other/ZdrojStav.h"
#include "mainwindow/Devices.h"
#include "mainwindow/ReaderLogin.h"
#include "mainwindow/Scans.h"
#include "platform/tests/fuzz/FuzzSupport.h"
#include "sim/QuietDevice.h"
#include "sim/SimClock.h"

namespace {

using vemo::kBufSize;

using vemo::fuzz::Check;

// A configurator that sends the input's chunks, one per write or empty wait.
class ScriptedDevice : public vemo::sim::QuietDevice {
 public:
  ScriptedDevice(vemo::sim::VirtualClock& clock, std::deque<std::vector<uint8_t>> chunks)
      : clock_(clock), chunks_(std::move(chunks)) {}
  vemo::UsbStatus Read(uint8_t* buf, int count, int& got) override {
    got = std::min<int>(count, int(rx_.size()));
    std::copy_n(rx_.begin(), got, buf);
    rx_.erase(rx_.begin(), rx_.begin() + got);
    return vemo::UsbStatus::Ok();
  }
  vemo::UsbStatus Write(const uint8_t*, int count, int& written) override {
    written = count;
    Next();
    return vemo::UsbStatus::Ok();
  }
  vemo::UsbStatus Purge(bool rx, bool) override {
    if (rx) rx_.clear();
    return vemo::UsbStatus::Ok();
  }
  vemo::UsbStatus GetQueueStatus(uint32_t& rx, uint32_t& tx) override {
    rx = uint32_t(rx_.size());
    tx = 0;
    return vemo::UsbStatus::Ok();
  }
  void WaitRx(int maxMs) override {
    if (!rx_.empty()) return;
    if (!chunks_.empty()) return Next();
    clock_.SleepMs(std::max(1, maxMs));
  }

 private:
  void Next() {
    if (chunks_.empty()) return;
    rx_.insert(rx_.end(), chunks_.front().begin(), chunks_.front().end());
    chunks_.pop_front();
  }
  vemo::sim::VirtualClock& clock_;
  std::deque<std::vector<uint8_t>> chunks_;
  std::deque<uint8_t> rx_;
};

// Ends every question the quickest way: Cancel, No, Abort, Ignore, then OK.
class EndingUi : public vemo::bench::NullUi {
 public:
  explicit EndingUi(vemo::sim::VirtualClock& clock) : clock_(clock) {}
  vemo::MsgButton MessageBox(vemo::MsgKind, const std::string&, unsigned buttons) override {
    for (vemo::MsgButton b : {vemo::mbCancel, vemo::mbNo, vemo::mbAbort, vemo::mbIgnore})
      if (buttons & b) return b;
    return vemo::mbOK;
  }
  void ProcessMessages() override { clock_.RunDueTimers(); }

 private:
  vemo::sim::VirtualClock& clock_;
};

std::deque<std::vector<uint8_t>> Chunks(const uint8_t* data, size_t size) {
  std::deque<std::vector<uint8_t>> out;
  size_t i = 0;
  while (i < size) {
    const size_t n = std::min<size_t>(data[i], size - i - 1);
    out.emplace_back(data + i + 1, data + i + 1 + n);
    i += n + 1;
  }
  return out;
}

bool IsStatus(int32_t r) {
  return r == vemo::stOk || r == vemo::stNotConnected || r == vemo::stNoAnswer ||
         r == vemo::stNotSupported || r == vemo::stLineShort || r == vemo::stPassword;
}

constexpr int kId = 5;
constexpr int kOperations = 22;

void RunOperation(int op, vemo::bench::NullProgress& progress) {
  std::vector<uint8_t> buf(kBufSize);
  const vemo::ReadAllView view;
  progress.Show("");
  switch (op) {
    case 0: {  // the reply reader alone, until the queue is empty
      for (int i = 0; i < 4096; ++i) {
        const int32_t r = vemo::PrectiPrikaz(buf.data());
        if (r == -1) break;
        Check(r >= 0 && r <= 255);
      }
      break;
    }
    case 1: {
      const int32_t r = vemo::ReadDeviceType(kId);
      Check((r >= 0 && r <= 0xFFFF) || r == vemo::stNoAnswer || r == vemo::stLineShort);
      break;
    }
    case 2: {
      int32_t d = -1, m = -1, y = -1;
      Check(IsStatus(vemo::ReadFirmwareDate(kId, d, m, y)));
      vemo::CheckFirmwareDate(kId, 31);
      break;
    }
    case 3: {
      std::vector<uint8_t> mem(300);
      const int32_t r = vemo::ReadDeviceEeprom(kId, 0, int32_t(mem.size()), 64, mem.data());
      Check(r >= 0 && r <= int32_t(mem.size()));
      break;
    }
    case 4: {
      std::vector<uint8_t> mem(300);
      vemo::ReadDeviceFlash(0, kId, int32_t(mem.size()), 0x100, 100, mem.data());
      break;
    }
    case 5: {
      std::vector<uint8_t> mem(500);
      const int32_t r = vemo::ReadDeviceMemory32(kId, 0, int32_t(mem.size()), 243, mem.data());
      Check(r >= 0 && r <= int32_t(mem.size()));
      break;
    }
    case 6: {
      std::vector<uint8_t> mem(500);
      const int32_t r = vemo::ReadDeviceRecords32(kId, 0, int32_t(mem.size()), 243, 2, mem.data());
      Check(r >= 0 && r <= int32_t(mem.size()));
      break;
    }
    case 7:
      vemo::ReadStatusItem(kId, 3, 2, 100, buf.data());
      break;
    case 8:
      buf[7] = 8;
      buf[6] = 3;
      vemo::SendServiceRequestSub(buf.data(), kId, 3, 100);
      break;
    case 9:
      buf[7] = 9;
      vemo::SendServiceRequestIndexed(buf.data(), kId, 2, 4, 100);
      break;
    case 10:
      vemo::ReadConfiguratorMemory(0, 32, buf.data());
      break;
    case 11: {
      double d = 0, a = 0, s = 0;
      vemo::ReadLineVoltages(d, a, s);
      vemo::MeasureLineWithDevice(kId, a, true);
      break;
    }
    case 12:
      vemo::ReadSamples();
      break;
    case 13:
      vemo::ReadHardwareVersion(kId);
      vemo::CheckDuplicateID(kId, true);
      break;
    case 14:
      vemo::ReadCodeList(0, kId, 0);
      break;
    case 15:
      vemo::ReadActions(0, kId, 64, 0);
      break;
    case 16: {
      uint32_t address = 0;
      std::vector<uint8_t> ids;
      vemo::QueryFirmwareErrors(0, 1, address, 0, 31, 200, ids);
      for (uint8_t id : ids) (void)id;
      break;
    }
    case 17:
      vemo::RequestDeviceList(0, view);
      break;
    case 18:
      vemo::FastSearch(1, 40, view);
      break;
    case 19:
      Check(IsStatus(vemo::OpenConfigSessionPassword(kId, "heslo")));
      Check(IsStatus(vemo::PingConfigurator()));
      break;
    case 20: {  // the power supply's status window: live items and statistics
      vemo::ZdrojStavView v;
      v.setLabel = [](vemo::ZdrojStavLabel, const std::string&) {};
      v.setLed = [](vemo::ZdrojStavLed, bool) {};
      v.showWarning = [](bool) {};
      v.visible = [] { return true; };
      v.close = [] {};
      vemo::ZdrojStavPoller poller(v);
      for (int i = 0; i < 10; ++i) poller.Tick();
      poller.Stop();
      break;
    }
    default: {  // the reader login: the challenge and the granted level
      std::string used;
      vemo::TSessionKey key{};
      vemo::AuthenticateDevice(
          kId, "heslo", true, [](bool) {}, used, key);
      break;
    }
  }
  for (const vemo::TZarizeni& e : vemo::Devices()) Check(e.ID >= 0 && e.ID <= 255);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  vemo::sim::VirtualClock clock;
  EndingUi ui(clock);
  vemo::bench::NullProgress progress;
  vemo::ResetHardware();
  vemo::ResetDoorPanels();
  vemo::ResetDeviceChecks();
  vemo::ClearDevices();
  vemo::SetPorts({&ui, &progress, &clock});
  vemo::Hw().usb.Attach(std::make_unique<ScriptedDevice>(clock, Chunks(data + 1, size - 1)));
  vemo::Hw().HardwareKind = vemo::hkConfigurator;

  const int64_t start = clock.NowMs();
  RunOperation(data[0] % kOperations, progress);
  // However the replies go, no operation waits without end: 24 h of virtual
  // time is far beyond any of them.
  Check(clock.NowMs() - start < 24 * 3600 * 1000);

  vemo::ClearDevices();
  vemo::CloseUsb();
  vemo::ResetHardware();
  vemo::SetPorts({});
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder: every
// operation with no answer, and with a few well-formed and broken replies.
const std::vector<std::string>& FuzzSeeds() {
  using namespace std::string_literals;
  static const std::vector<std::string> seeds = [] {
    std::vector<std::string> s;
    // Reply 2 (sent), then a carried Answer frame, then short and odd replies.
    const std::string replies =
        "\x01\x02"s
        "\x0C\x05\x07\x00\x05\x0C\x09\x01\x1F\x10\x07\x18\x00"s
        "\x03\x05\x07\x00"s
        "\x02\x11\x05"s
        "\x04\x17\xF0\x01\x02"s
        "\x02\x1A\x10"s
        "\x05\x0F\x03\x01\x02\x03"s
        "\x02\x0D\x01"s
        "\x01\xEE"s;
    for (int op = 0; op < kOperations; ++op) {
      s.push_back(std::string(1, char(op)));
      s.push_back(std::string(1, char(op)) + replies);
    }
    return s;
  }();
  return seeds;
}
