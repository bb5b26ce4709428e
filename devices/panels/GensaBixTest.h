// The production test of the Gensa Bix and Gensa Bix Diru service windows'
// "Test" page: it puts the panel into defined states, reads back voltages
// and self-test results, asks the operator what only he can see, and writes
// a coloured report. One implementation; the Diru's outputs, limits, volume
// diagnosis and texts come from its plan.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "devices/common/ServisResults.h"
#include "devices/panels/GensaBixServis.h"
#include "devices/panels/GensaServis.h"

namespace vemo {

struct TGensaBix;

// The sub-commands the test adds to the window's.
enum GensaBixTestSub : uint8_t {
  bsDipBix = 22,
  bsVolumeTestBix = 23,
  bsSwingBix = 24,
};

// A measured value: its label, which single of the answer it is (0 from
// byte 7, 1 from byte 11, 2 from byte 15) and its limits, compared strictly.
struct BixLimit {
  const char* label;
  int index;
  double low;
  const char* lowVerdict;
  double high;
  const char* highVerdict;
};
Verdict JudgeLimit(const BixLimit& limit, double value);

// One state of the ringing step: the outputs and LEDs of sub 1 and the
// values read in it.
struct BixRingState {
  uint8_t outputs, leds;
  std::vector<BixLimit> values;
};

// What the test does differently on each panel.
struct BixTestPlan {
  const char* helpFolder;
  uint8_t idleOutputs;
  std::vector<BixLimit> idle;
  std::vector<BixRingState> ringing;
  int ringingWaitMs;
  std::vector<BixLimit> swing;
  BixLimit microphone;
  int microphoneWaitMs;
  bool purgeAfterVolume;
  const char* boardIndent;  // before "[0x"
  uint8_t lockOn, lockOff;
  const char* lockFailed;
  int proximityWaitMs;
};
const BixTestPlan& BixPlan(BixKind kind);

// The DIP step's texts after its title, by the result kind and the bits of
// the switches; `ok` for "all good" (kind 255).
struct DipResult {
  std::vector<std::string> pieces;
  bool ok = false;
};
DipResult BixDipResult(uint8_t kind, uint8_t bits);

// The volume diagnosis: the Bix's from two values, the Diru's from one.
std::string BixVolumeDiagnosis(double a, double b);
std::string DiruVolumeDiagnosis(double a);
// What the volume step writes after its title.
Verdict BixVolumeVerdict(BixKind kind, double a, double b);

// The help page a report line names: folder + "\" + its name + ".html"; ""
// for a line that names nothing.
std::string BixResultHelp(BixKind kind, const std::string& line);

struct GensaBixTestView {
  std::function<bool()> enabled;
  std::function<void(bool)> enableWindow;
  std::function<void()> clearResults;
  std::function<void(const std::string&, GensaFormat)> append;
  std::function<void(const std::string&)> appendText;  // no format: the dots
  std::function<void()> newLine;
};

class GensaBixTest {
 public:
  GensaBixTest(GensaBixServis& servis, GensaBixTestView view)
      : servis_(servis), plan_(BixPlan(servis.Kind())), view_(std::move(view)) {}
  void SetView(GensaBixTestView view) { view_ = std::move(view); }

  // The panel's record: its I2C button boards.
  const TGensaBix* Record = nullptr;
  bool Running() const { return running_; }

  // Spustit: nothing unless the window is enabled and the configurator open.
  void Run();

  // The fixed waits of one run on a panel that answers everything at once.
  static int FixedWaitsMs(BixKind kind, int swingPasses);

 private:
  bool Set(uint8_t sub, const std::vector<uint8_t>& params);
  bool Read(uint8_t sub, int waitMs, TBuf& answer);
  void Write(const std::string& text, GensaFormat f);
  void NewLine();
  void FailureLine();
  void ValueLine(const BixLimit& limit, double value);
  void Verdict(bool ok);
  void Ask(const char* question);
  void Measure(uint8_t outputs, uint8_t leds, int waitMs, const std::vector<BixLimit>& values);
  void Idle();
  void Ringing();
  void Swing();
  void Microphone();
  void Dip();
  void Volume();
  void Boards();
  void Lock();
  void Backlight();
  void Proximity();

  GensaBixServis& servis_;
  const BixTestPlan& plan_;
  GensaBixTestView view_;
  bool running_ = false;
};

}  // namespace vemo
