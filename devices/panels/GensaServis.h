// The live side of the Gensa 7Y and Gensa 6P service windows: configuration
// mode while shown, the poll of the Klávesnice, Přiblížení and (6P) I/O
// pages, the outputs, beep, backlight and LED commands, and the scripted
// test that writes coloured result lines. One implementation; the 6P's
// differences follow its type. The window binds a view.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "devices/common/ServisPoll.h"

namespace vemo {

enum GensaServisPage { gpIO, gpKlavesnice, gpReproduktor, gpPodsvetleni, gpPriblizeni, gpTest };
inline constexpr const char* kGensaServisPages[] = {"I/O a napájení", "Klávesnice", "Reproduktor",
                                                    "Podsvětlení",    "Přiblížení", "Test"};

// The five formats of the result memo; Keep continues in the last one.
enum class GensaFormat { Keep, Nazev, Chyba, Info, Selhalo, OK };

constexpr const char* kRequestFailedLine = "<Nepodařilo se odeslat požadavek>";
constexpr const char* kGensa6PFirmwareWarning =
    "Stará verze firmwaru v gensa.\r\nNutný upgrade firmwaru pro správnou funkci I2C "
    "tlačítkových modulů.\r\nPokud fungují tlačítka správně a provedete upgrade firmwaru "
    "gensa\r\nna verzi vyšší než z data 24.1.2012, musíte také provést upgrade firmwaru "
    "tlačítkových modulů.\r\nNová verze FW Gensa6p si rozumí s novou verzí I2C tlačítkových "
    "modulů.\r\nPokud máte starou verzi obou FW, v ovládacím SW nebude správně fungovat servis - "
    "Klávesnice.";

// "9.00" for byte × full / 255.
std::string GensaVolts(uint8_t raw, double full);
// The Reproduktor page's labels: "Výška tónu 33", "Délka tónu 0.50 s" (the
// length counts hundredths of a second).
std::string ToneHeightText(int pitch);
std::string ToneLengthText(int length);
// The 6P Klávesnice label for a button-source answer.
std::string ButtonSourceText(uint8_t kind, uint8_t value);
// The help page of a result line ("" when there is none): "Gensa7Y\" or
// "Gensa6P\" + the name the line starts with + ".htm".
std::string GensaResultHelp(int32_t typ, const std::string& line);

// What the 6P's I/O page shows.
struct GensaReadings {
  std::string amplifier, tea1062, line;  // "12.00 V"
  bool iButton = false;
};

struct GensaServisView {
  std::function<int()> page;
  std::function<bool()> visible;
  std::function<bool()> enabled;
  std::function<void(bool)> enableWindow;
  std::function<uint8_t()> outputMask;                     // the I/O page's check boxes
  std::function<int()> measuringTime;                      // "Doba měření", ms
  std::function<void(uint8_t code)> showButton;            // 7Y Klávesnice
  std::function<void(const std::string&)> showButtonText;  // 6P Klávesnice
  std::function<void(int level)> showProximity;            // the gauge, 0-255
  std::function<void(const GensaReadings&)> showReadings;  // 6P I/O
  // The result memo.
  std::function<void()> clearResults;
  std::function<void(const std::string&, GensaFormat)> append;
  std::function<void()> newLine;
};

class GensaServis : public ServisPoll {
 public:
  static constexpr int kPollMs = 200;

  GensaServis(int32_t typ, GensaServisView view)
      : ServisPoll(true), typ_(typ), view_(std::move(view)) {}
  void SetView(GensaServisView view) { view_ = std::move(view); }
  int32_t Typ() const { return typ_; }
  bool Is6P() const;

  int32_t ID = 0;
  // True while no poll uses the bus; false until configuration mode opened.
  bool BusFree = false;

  void Show();
  void Hide();
  void OnTimer() override;

  // The handlers. Nastav stops the poll for its command and starts it again.
  void Nastav();
  void Pip(int pitch, int length);
  void Backlight(int level);
  void Leds(uint8_t mask);
  void RunTest();
  // The I2C modules dialog runs with the poll stopped.
  void Pause() { StopTimer(); }
  void Resume() { StartTimer(kPollMs); }

 private:
  void Tick();
  bool Send(uint8_t sub, std::vector<uint8_t> params, uint8_t* answer = nullptr, int waitMs = 100,
            bool data = false);
  void Warned(uint8_t sub, std::vector<uint8_t> params);
  bool Ask(const char* question);
  void Verdict(bool ok, const char* failed = "[Selhalo]");
  void Write(const std::string& text, GensaFormat f);
  void NewLine();
  void Failed() { Write(kRequestFailedLine, GensaFormat::Chyba); }
  bool Outputs(uint8_t mask);
  void PowerPart(int& stateBits, double& lineOff);
  void CommonPart(int stateBits, bool stateKnown);
  int Page() const { return view_.page ? view_.page() : gpIO; }

  int32_t typ_;
  GensaServisView view_;
};

}  // namespace vemo
