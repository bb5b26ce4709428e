// The live side of the Nerda RK14 service window: the poll of its first
// three pages, the live commands (outputs and LEDs, key backlight, volume and
// microphone sensitivity, beep), reset, and the texts and colours of its
// displays. The window binds a view; everything runs on the window thread.
//
// A live command clicked while an exchange is in progress (the poll's or
// another command's) becomes the one pending command, which runs right after
// that exchange and reads its controls then, so a dragged track bar sends
// its last position once.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "controls/Graphics.h"
#include "devices/common/ServisPoll.h"

namespace vemo {

enum NerdaRK14Page { npIO, npTlacitka, npHlasitosti, npSpektrum, npPreslechy, npZiskat, npTest };
inline constexpr const char* kNerdaRK14ServisPages[] = {
    "IO a napětí", "Tlačítka", "Hlasitosti", "Spektrum", "Přeslechy", "Získat", "Test"};
constexpr int kNerdaPolledPages = 3;

// Page 0's displays.
constexpr int kNerdaVoltages = 10;
struct LabelShow {
  std::string text;
  TColor color = clDefault;  // clDefault: the parent's
};
// The ten values of the voltage answer (bus bytes 7..46), with their limits.
std::array<LabelShow, kNerdaVoltages> NerdaVoltages(const uint8_t* answer);
std::string NerdaTemperatureText(double celsius);
// The RGBW lamp's colour for bits 1 red, 2 green, 4 blue, 8 white.
TColor RgbwColor(uint8_t bits);
// An LED byte: its lamp (lit, colour) and the radio-group index Kopíruj
// takes; false for a value that leaves the lamp as it was.
struct LedShow {
  bool lit;
  TColor color;
  int groupIndex;
};
bool NerdaLedShow(uint8_t state, LedShow& show);
// What Nastav sends for a radio-group index (Vyp, PWM, Zap).
uint8_t NerdaLedByte(int groupIndex);

// Help pages: a page caption, a result line (nothing without "[" and "]").
std::string NerdaRK14PageHelp(const std::string& caption);
std::string NerdaRK14ResultHelp(const std::string& line, int32_t hwVersion);

struct NerdaRK14ServisView {
  std::function<int()> page;
  std::function<bool()> visible;
  std::function<void(bool ok)> setStatus;
  std::function<void(const uint8_t* answer)> showIO;        // sub 2, bus bytes 7..18
  std::function<void(const uint8_t* answer)> showVoltages;  // sub 6
  std::function<void(uint8_t keys)> showKeys;
  std::function<void(uint8_t volume)> showVolume;
  std::function<bool()> resetOnHide;
  // The controls the live commands read when they run.
  std::function<std::array<uint8_t, 7>()> nastavBytes;
  std::function<int()> keyBacklight, volume, sensitivity, sound;
};

class NerdaRK14Servis : public ServisPoll {
 public:
  static constexpr int kShowIntervalMs = 200;

  explicit NerdaRK14Servis(NerdaRK14ServisView view) : ServisPoll(true), view_(std::move(view)) {}
  void SetView(NerdaRK14ServisView view) { view_ = std::move(view); }

  int32_t ID = 0;
  std::string Password;
  int32_t HwVersion = 0;  // set by the self-test

  void Show();
  void Hide();
  void PageChanged();
  void OnTimer() override;

  // The handlers: each stops the poll, runs its command now or leaves it
  // pending, and starts the poll again.
  void Nastav();
  void KeyBacklight();
  void Volume();
  void Pip();
  void Reset();

 private:
  void Live(uint8_t sub, std::function<std::vector<uint8_t>()> data, bool warn);
  void Tick();
  bool PollPage(int page);
  void RunTimerOnPage();
  int Page() const { return view_.page ? view_.page() : npIO; }
  void Status(bool ok) {
    if (view_.setStatus) view_.setStatus(ok);
  }

  NerdaRK14ServisView view_;
};

}  // namespace vemo
