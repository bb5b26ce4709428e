// The live side of the Gensa Lorvin service window: configuration mode
// while shown, the poll of the I/O, keypad and balance pages, the outputs,
// beep, backlight, balance, reset and short-circuit commands, and the guided
// production test that writes coloured result lines. The window binds a view.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "devices/common/ServisPoll.h"
#include "devices/common/ServisResults.h"
#include "devices/panels/GensaServis.h"

namespace vemo {

struct TGensaLorvin;

enum LorvinServisPage { lpIO, lpKlavesnice, lpReproduktor, lpPodsvetleni, lpTest, lpVyvazeni };
inline constexpr const char* kLorvinServisPages[] = {"I/O a napájení", "Klávesnice", "Reproduktor",
                                                     "Podsvětlení",    "Test",       "Vyvážení"};
constexpr const char* kLorvinHelpFolder = "GensaLorvin";

// What page 0 shows of one sub-2 answer.
struct LorvinIO {
  uint8_t outputsA = 0, outputsB = 0;  // bits 0..5: the twelve output lamps
  bool doorButton = false, proximity = false;
  uint8_t dip = 0;
  bool i2cKnown = false;  // the answer was long enough for the I2C byte
  uint8_t i2c = 0;        // bits 0..3: SDA, SCL, I2CIntr, Chyba I2C
};
LorvinIO LorvinIOFromAnswer(const uint8_t* answer);
// Line, 12 V supply and analog-stage output of a sub-6 answer's byte.
double LorvinLineVolts(uint8_t raw);
double LorvinSupplyVolts(uint8_t raw);
double LorvinAnalogVolts(uint8_t raw);
// The meter's crosstalk of a sub-17 answer: half percent, at most 100.
int LorvinCrosstalk(uint8_t low, uint8_t high, bool capped = true);
// The help page a result line names ("" for a line that names none).
std::string LorvinResultHelp(const std::string& line);
// True for firmware dated on or after 31 January 2014.
bool LorvinShortTestSupported(int32_t day, int32_t month, int32_t year);

struct LorvinServisView {
  std::function<int()> page;
  std::function<bool()> visible;
  std::function<bool()> enabled;
  std::function<void(bool)> enableWindow;
  std::function<void(bool ok)> status;  // the status lamp: "OK" or "Error"
  std::function<void(uint8_t& a, uint8_t& b)> outputMasks;
  std::function<int()> frequency;  // TrackBar4
  std::function<void(const LorvinIO&)> showIO;
  std::function<void(const std::string& line, const std::string& supply,
                     const std::string& analog)>
      showVoltages;  // "19.80 V"
  std::function<void(const std::string&)> showKey;
  std::function<void(int)> showMeter;
  // The result log.
  std::function<void()> clearResults;
  std::function<void(const std::string&, GensaFormat)> append;
  std::function<void(const std::string&)> appendText;  // no format: the dots
  std::function<void()> newLine;
};

class GensaLorvinServis : public ServisPoll {
 public:
  static constexpr int kPollMs = 200;

  explicit GensaLorvinServis(LorvinServisView view = {})
      : ServisPoll(true), view_(std::move(view)) {}
  void SetView(LorvinServisView view) { view_ = std::move(view); }

  int32_t DeviceID = 0;
  const TGensaLorvin* DeviceRecord = nullptr;
  std::string DevicePassword;
  bool FrequencyChanged = false;
  // True while no exchange of this window is in progress.
  bool BusFree = true;
  bool Testing() const { return testing_; }

  void Show();
  void Hide();
  void OnTimer() override;

  // The handlers.
  void PageChanged();
  void Nastav();
  void Pip(int pitch, int length);
  void Backlight(int level);
  void FrequencyMoved() { FrequencyChanged = true; }
  void StartBalance();
  void StopBalance();
  void Reset();
  void ShortTest();
  void RunTest();
  // The I2C dialog runs with the poll stopped.
  void Pause() { StopTimer(); }
  void Resume() { StartTimer(kPollMs); }

 private:
  bool Tick();
  bool Login();
  void Status(bool ok);
  // A service request: answer 7 (`echo` false) or the echo of its sub;
  // `answer` takes the answer frame.
  bool Request(uint8_t sub, std::vector<uint8_t> params, bool echo, int waitMs,
               uint8_t* answer = nullptr);
  bool HandBuilt(uint8_t sub, std::vector<uint8_t> params);
  void Write(const std::string& text, GensaFormat f);
  void Dots(int count, int waitMs);
  void NewLine();
  void Failed(const char* text = kRequestFailedLine) { Write(text, GensaFormat::Chyba); }
  void Verdict(bool ok, const std::string& failed = kVerdictSelhalo);
  void Ask(const char* question);
  // The test's steps.
  void Supplies();
  void I2CChecks();
  void Modules();
  void Card();
  void Relays();
  void Speaker();
  void Backlights();
  void Proximity();
  void Balance();
  void End();
  bool Outputs(uint8_t a, uint8_t b);
  int Page() const { return view_.page ? view_.page() : lpIO; }

  LorvinServisView view_;
  bool testing_ = false;
};

}  // namespace vemo
