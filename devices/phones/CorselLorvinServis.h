// The live side of the Corsel Lorvin service window (type 56): the poll of
// its outputs, inputs and measurement channels, the commands (outputs, tone,
// configuration mode, reset) and its two tests, the display and video test
// and the self-test, which write into the window's results memo. The window
// binds a view; everything runs on the window thread and shares the link
// through ServisPoll.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "devices/common/ServisPoll.h"
#include "devices/common/ServisResults.h"

namespace vemo {

enum CorselLorvinPage { cpIO, cpNapeti, cpReproduktor, cpTest };
inline constexpr const char* kCorselLorvinServisPages[] = {"I/O a napájení", "Napětí",
                                                           "Reproduktor", "Test"};

// Service sub-codes of the phone.
enum CorselLorvinSub : uint8_t {
  csIO = 1,
  csOutputs = 2,
  csTone = 3,
  csMeasure = 4,
  csI2CProbe = 5,
  csShorts = 10,
  csVideoChip = 12,
  csLcdWrite = 13,
  csLcdRead = 14,
  csFirmware = 15
};

// Output bits (sub 2, byte 7 of sub 1's answer) and input bits (byte 8).
enum CorselLorvinOutput : uint8_t {
  coZesil = 1,
  coAudio = 2,
  coVystup = 4,
  coVideo = 8,
  coLED1 = 16,
  coLED2 = 32,
  coInfo = 64,
  coVideoBit7 = 128
};
enum CorselLorvinInput : uint8_t {
  ciVidlicak = 1,
  ciZvonek = 2,
  ciTlacitko = 4,
  ciI2CInt = 8,
  ciSCL = 16,
  ciSDA = 32
};

// I2C addresses the phone probes (sub 5).
constexpr uint8_t kCorselAmplifierChip = 146, kCorselVideoChip = 18;
constexpr uint8_t kCorselTemperatureChannel = 128;

// The nine measurements of the "Napětí" page in the order they are asked.
struct CorselChannel {
  uint8_t index, channel;
  const char* prefix;  // the label's text without its "?"
};
constexpr int kCorselChannels = 9;
extern const std::array<CorselChannel, kCorselChannels> kCorselLorvinChannels;
// "LineOut = 3.30 V"; the temperature "Teplota = 24.50 °C".
std::string CorselValueText(const CorselChannel& c, double value);
constexpr const char* kCorselNoSensorText = "Teplota: čidlo chybí";

// Help pages: a page caption, a result line.
std::string CorselLorvinPageHelp(const std::string& caption);
std::string CorselLorvinResultHelp(const std::string& line);

// --- the replies the tests judge (answer bytes from bus byte 0)
// An auxiliary-controller reply's fault: "" when it answered with
// `lengthByte` (at least that many when `atLeast`) and `code`.
std::string AuxReplyFault(const uint8_t* a, uint8_t lengthByte, bool atLeast, uint8_t code);
// "[7.3.2019]" from a firmware reply.
std::string CorselFirmwareText(const uint8_t* a);
// The short-circuit report: "[OK]" for none, else the fault and " [Zkrat]".
std::string CorselShortText(const uint8_t* a);
// The video chip's signal status, its input and its standard.
Verdict CorselVideoSignal(uint8_t status);
std::string CorselVideoInput(uint8_t status);
std::string CorselVideoStandard(uint8_t status);
// "[Zkrat INT,Zkrat SDA]" from the input bits, "[OK]" without a short.
Verdict CorselI2CShorts(uint8_t inputs);

// --- the self-test's verdicts
enum CorselMeasure {
  cmVypnutyZesilovac,
  cmVypnutaLinka,
  cmVypnutyLineStab,
  cmLineStab,
  cmLineOut,
  cmAnalogInt,
  cmAnalogInt2,
  cmZesilovac,
  cmHlasitostHovoru,
  cmHlasitostVyzvaneni
};
Verdict CorselMeasureVerdict(CorselMeasure m, double u);
// The configurator's line voltages: supply (V3), line D (V1), line A (V2)
// at rest against the supply, and line A with the output on.
Verdict CorselSupplyVerdict(double v3);
Verdict CorselLineDVerdict(double v1);
Verdict CorselLineAVerdict(double v2, double v3);
Verdict CorselLineA2Verdict(double v2);
constexpr double kCorselDangerVolts = 24;
constexpr const char* kCorselDangerTitle = kDangerTitle;
constexpr const char* kCorselDangerText =
    "Napájením nad 24V můžete systém poškodit!!!\r\nOkamžitě vypnout!!!";

struct CorselLorvinServisView {
  std::function<int()> page;
  std::function<bool()> visible;
  std::function<void(bool ok)> setStatus;
  std::function<void(uint8_t outputs, uint8_t inputs)> showIO;
  // A label of the "Napětí" page, by its place in kCorselLorvinChannels.
  std::function<void(int label, const std::string& text)> setValue;
  // The controls the commands read.
  std::function<uint8_t()> outputs;
  std::function<int()> tone, length, volume;
  // The results memo and the window the tests disable while they run.
  ResultFormats formats;
  std::function<void(const std::string& text, LogKind format)> addResult;
  std::function<void()> newLine;
  std::function<void()> clearResults;
  std::function<bool()> enabled;
  std::function<void(bool on)> enable;
};

class CorselLorvinServis : public ServisPoll {
 public:
  static constexpr int kShowIntervalMs = 200, kIOIntervalMs = 250, kNapetiIntervalMs = 1000;
  static constexpr int kIOMs = 150, kMeasureMs = 100, kCommandMs = 100, kAuxMs = 250;

  explicit CorselLorvinServis(CorselLorvinServisView view)
      : ServisPoll(false), view_(std::move(view)) {}
  void SetView(CorselLorvinServisView view) { view_ = std::move(view); }

  int32_t ID = 0;
  std::string Password;

  void Show();
  void Hide() { StopTimer(); }
  void OnTimer() override;

  void Nastav();
  void Pip();
  void Init();
  void Reset();

  // The tests of the "Test" page (CorselLorvinServisTests.cpp).
  void DisplayTest();
  void SelfTest();

 private:
  void Tick();
  bool PollNapeti();
  void RestartTimer() { StartTimer(interval_ > 0 ? interval_ : kShowIntervalMs); }
  int Page() const { return view_.page ? view_.page() : cpTest; }
  void Status(bool ok) {
    if (view_.setStatus) view_.setStatus(ok);
  }

  // The tests' pieces.
  void Add(const std::string& text, LogKind format);
  void NewLine();
  void Enable(bool on);
  bool Enabled() const { return !view_.enabled || view_.enabled(); }
  const ResultFormats& F() const { return view_.formats; }
  // A service request of the tests: the answer in `a` (bus bytes from 0).
  bool Indexed(uint8_t sub, const std::vector<uint8_t>& params, int index, int timeoutMs, TBuf& a);
  bool Exact(uint8_t sub, const std::vector<uint8_t>& params, int index, int timeoutMs);
  bool Open();
  void Dots(int count);
  void SwitchStep(const char* text, const std::vector<uint8_t>& params, int index, bool newLine);
  void MeasureStep(const char* text, uint8_t channel, int index, CorselMeasure m);
  void Question(const char* text);
  void RequestFailed();
  // Display test: an auxiliary-controller step; false when it has ended.
  bool AuxStep(uint8_t sub, const std::vector<uint8_t>& params, int index, uint8_t lengthByte,
               bool atLeast, uint8_t code, TBuf& a);
  void LcdStep(uint8_t value);
  void RunDisplayTest();
  void RunSelfTest();
  bool SelfTestStart();
  bool LineSteps();
  bool ButtonLoop(bool untilPressed);
  void ToneStep(const char* text, const std::vector<uint8_t>& tone, const char* question);

  CorselLorvinServisView view_;
};

}  // namespace vemo
