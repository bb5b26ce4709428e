// Ports for benchmarks: the real monotonic clock, no window system.
#pragma once

#include <chrono>
#include <thread>

#include "buslink/Firmware.h"
#include "buslink/Ports.h"

namespace vemo::bench {

class SteadyClock : public ClockPort {
 public:
  // The epoch is unspecified, so just differences between two readings mean anything; fractions
  // are cut, 1999 µs giving 1.
  int64_t NowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void SleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  // The callback is discarded and never runs; a benchmark that needs ticks must override this, as
  // TimerClock does.
  TimerId StartTimer(int, std::function<void()>) override { return 0; }
  void StopTimer(TimerId) override {}
};

class NullUi : public UiPort {
 public:
  MsgButton MessageBox(MsgKind, const std::string&, unsigned) override { return mbOK; }
  // False comes back with the output string left as the caller passed it.
  bool PromptText(const std::string&, const std::string&, std::string&) override { return false; }
  bool PromptPassword(const std::string&, const std::string&, std::string&) override {
    return false;
  }
  bool OpenFileDialog(const FileDialogRequest&, std::string&) override { return false; }
  bool SaveFileDialog(const FileDialogRequest&, std::string&) override { return false; }
  // Pumps no events; the count is the sole effect.
  void ProcessMessages() override { ++processed; }
  int64_t processed = 0;
};

class NullProgress : public ProgressPort {
 public:
  void Show(const std::string&) override { v = true; }
  void Hide() override { v = false; }
  bool Visible() const override { return v; }
  void SetTitle(const std::string&) override {}
  void SetGauge(int, int, int) override {}
  void SetGauge2(bool, int, int, int) override {}
  // Stays false even after SetGauge2 is called with true.
  bool Gauge2Visible() const override { return false; }
  void SetColor(TColor) override {}
  bool v = false;
};

// The firmware window: its last status, and the visibility its Stop clears.
class NullFirmwareWindow : public FirmwareWindow {
 public:
  void Show() override { visible = true; }
  void Hide() override { visible = false; }
  bool Visible() const override { return visible; }
  void ClearLog() override {}
  void ShowStatus(const std::string& text) override { last = text; }
  void AppendLog(const std::string&) override {}
  void SetGaugeMin(int32_t) override {}
  void SetGaugeMax(int32_t) override {}
  void SetGaugeProgress(int32_t) override {}
  void SetStopCaption(const std::string&) override {}
  bool visible = false;
  std::string last;
};

}  // namespace vemo::bench
