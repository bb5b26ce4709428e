// The live side of the Lorvin Farel service window: the poll of its pages on
// the clock port's timer, the live commands and the raw DSP, I2C and LCD
// requests. The window binds a view; everything runs on the window thread.
//
// The poll and the commands share the link: a tick that finds the link held
// is skipped, a command clicked while the poll waits for its answer runs when
// that exchange has returned (never inside the poll's wait), and a command
// holds the link from its first request to its end.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "buslink/Ports.h"
#include "devices/common/ServisPoll.h"

namespace vemo {

struct TZarizeni;

// The microphone tester the sensitivity calibration plays its tone with.
constexpr int32_t kMicrophoneTesterId = 253;

enum LorvinFarelPage {
  lfpVstupy,
  lfpNapeti,
  lfpReproduktor,
  lfpSpektrum,
  lfpTest,
  lfpDSP,
  lfpMikrofon,
  lfpPreslechy,
  lfpLCD,
  lfpOnLine
};
inline constexpr const char* kLorvinFarelServisPages[] = {
    "Vstupy", "Napětí",   "Reproduktor", "Spektrum", "Test",
    "DSP",    "Mikrofon", "Přeslechy",   "LCD",      "OnLine"};

// The voltage channels of page 1 in the order they are asked.
constexpr int kVoltageChannels = 11;
struct VoltageChannel {
  uint8_t sub, channel, index;
  const char* prefix;
};
extern const std::array<VoltageChannel, kVoltageChannels> kLorvinFarelVoltages;
// "Linka D = 23.41 V"
std::string VoltageText(const char* prefix, float volts);

// "Tlačítko = " and the numbers of the pressed buttons (bits 4..7 of byte 9).
std::string ButtonsText(uint8_t inputs9);

// Help pages: a page caption, a result line.
std::string LorvinFarelPageHelp(const std::string& caption);
std::string LorvinFarelResultHelp(const std::string& line);

constexpr int kSpectrumPoints = 256;
using SpectrumValues = std::array<int32_t, kSpectrumPoints>;

struct LorvinFarelServisView {
  std::function<int()> page;  // the active page
  std::function<bool()> visible;
  std::function<void(uint8_t b7, uint8_t b8, uint8_t b9)> showInputs;
  std::function<void(int voltage, const std::string& text)> setVoltage;
  std::function<int()> sliderPosition;
  std::function<void(int volume)> setSpeakerVolume;
  std::function<void(bool ok)> setStatus;
  std::function<void(const SpectrumValues& maxima)> drawMicrophone;
  std::function<void(int level)> setMicGauge;
  std::function<void(bool enabled)> enableWindow;
};

class LorvinFarelServis : public ServisPoll {
 public:
  static constexpr int kShowIntervalMs = 200;

  explicit LorvinFarelServis(LorvinFarelServisView view)
      : ServisPoll(false), view_(std::move(view)) {}

  void SetView(LorvinFarelServisView view) { view_ = std::move(view); }

  int32_t ID = 0;
  // The live microphone of page 6 (set by the microphone commands) and the
  // maxima per frequency point it raises: the window's measured microphone
  // response, which the window binds to its spectra.
  bool LiveMicrophone = false;
  SpectrumValues& MicMaxima() { return *micResponse_; }
  void BindMicResponse(SpectrumValues& response) { micResponse_ = &response; }

  // Show: checks, configuration mode without a password, the poll at 200 ms.
  void Show();
  void Hide() { StopTimer(); }
  void SetLastVolume(int v) { lastVolume_ = v; }

  // One tick; skipped while the link is held.
  void OnTimer() override;

  // The live commands (run through Command by the window).
  void Nastav(uint8_t outputsA, uint8_t outputsB);
  void Pip();
  void Reset();
  void Init();
  // Reads a live spectrum (DSP command 34 the speaker, 35 the line); nothing
  // when it failed or was stopped.
  std::optional<SpectrumValues> OnLine(uint8_t dspCommand);
  void ObnovitHovor();

  // The live microphone: "Start" clears the response and, once the phone
  // took the command, polls it; "Stop" ends it.
  void StartMicrophone();
  void StopMicrophone();
  // The microphone sensitivity measured with the tester at ID 253: shown
  // through `showSensitivity`, put in `selected` (a Lorvin Farel entry; its
  // changed mark stays) and written to EEPROM byte 50.
  void CalibrateMicrophone(TZarizeni* selected, const std::function<void(int)>& showSensitivity);

  // Raw requests.
  void OdeslatDSP(const std::string& commandText);
  void OdeslatI2C(const std::string& bytesText);
  // The text for the I2C memo; nothing when the read did not get that far.
  std::optional<std::string> ZiskatI2C(const std::string& bytesText);
  void OdeslatLCD(const std::string& addressText, const std::string& dataText);

 private:
  void Tick();
  bool PollPage(int page);
  void Enable(bool on) {
    if (view_.enableWindow) view_.enableWindow(on);
  }

  LorvinFarelServisView view_;
  int lastVolume_ = 0;
  SpectrumValues ownResponse_{};
  SpectrumValues* micResponse_ = &ownResponse_;
};

}  // namespace vemo
