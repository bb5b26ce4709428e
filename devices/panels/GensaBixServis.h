// The live side of the Gensa Bix (type 6), Gensa Bix Diru (type 51) and
// Gensa ZR (type 29) service windows: the page change that opens
// configuration mode, the poll of the I/O, Klávesnice and Sériová linka
// pages, the outputs, beep, backlight, serial send and reset. One
// implementation; the ZR's differences (its password, eight lamps, no
// voltages, no serial send, shorter waits) and the Diru's (its lamps, volume
// byte and third voltage) follow the kind. The window binds a view.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devices/common/ServisPoll.h"

namespace vemo {

// The panel a window serves.
enum class BixKind { Bix, Diru, ZR };

enum GensaBixServisPage {
  bpIOBix,
  bpKlavesniceBix,
  bpReproduktorBix,
  bpPodsvetleniBix,
  bpSeriovaBix,
  bpTestBix
};
inline constexpr const char* kGensaBixServisPages[] = {
    "I/O a napájení", "Klávesnice", "Reproduktor", "Podsvětlení", "Sériová linka", "Test"};

// Sub-commands of the two panels' service requests.
enum GensaBixSub : uint8_t {
  bsOutputsBix = 1,
  bsStateBix = 2,
  bsKeyBix = 3,
  bsBeepBix = 4,
  bsBacklightBix = 5,
  bsVoltagesBix = 6,
  bsSerialInBix = 20,
  bsSerialOutBix = 21,
};

// The most serial bytes one request carries: bus length kMaxBusFrame.
constexpr size_t kMaxSerialBytes = 243;

// The text typed into "Výstup": hex bytes separated by blanks (one digit
// alone is a byte too), or, when any other character is in it, the text
// itself followed by CR LF. Cut to kMaxSerialBytes.
std::vector<uint8_t> SerialTextBytes(const std::string& text);
// The received serial bytes of a sub-20 answer (`a` the answer from byte 0):
// bytes 7 to L - 2 when L is 9 or more; none otherwise.
std::vector<uint8_t> SerialAnswerBytes(const uint8_t* a);
// Two upper-case hex digits a byte, no separators.
std::string HexLine(const std::vector<uint8_t>& bytes);
// "Klávesnice" label of a key answer; the Bix puts a blank after
// "I2C klávesnice", the ZR does not.
std::string BixKeyText(uint8_t kind, uint8_t value, bool blankAfterKeyboard);

// The lamps of the I/O page from the state answer: the Bix's from byte 7
// bits 0-6 and byte 8 bits 0-2, the ZR's from byte 7 bits 0-7, the Diru's
// from byte 7 (bit 6 lights SLN and proximity both) and byte 8 bits 0-2.
struct LampState {
  const char* lamp;
  bool lit;
};
std::vector<LampState> StateLamps(BixKind kind, uint8_t b7, uint8_t b8);
// The volume of a state answer: the Bix's byte 8 bits 4-7, the Diru's byte 9.
inline int BixVolume(uint8_t b8) {
  return b8 >> 4;
}
int StateVolume(BixKind kind, const uint8_t* answer);

// Byte 8 of the Bix's sub 1: volume in bits 4-7, LED1-LED3 in bits 0-2.
uint8_t BixVolumeByte(int volume, bool led1, bool led2, bool led3);

struct GensaBixServisView {
  std::function<int()> page;
  std::function<bool()> visible;
  std::function<bool()> enabled;
  std::function<void(bool ok)> setStatus;
  std::function<std::vector<uint8_t>()> outputs;         // the parameters of sub 1
  std::function<void(const uint8_t* answer)> showState;  // sub 2, from byte 0
  std::function<void(double line, double supply, double third)> showVoltages;
  std::function<void(const std::string&)> showKey;
  std::function<void(const std::string&)> addSerialLine;
};

class GensaBixServis : public ServisPoll {
 public:
  static constexpr int kInitialMs = 1000;

  GensaBixServis(BixKind kind, GensaBixServisView view)
      : ServisPoll(true),
        BusFree(kind != BixKind::ZR),
        kind_(kind),
        zr_(kind == BixKind::ZR),
        view_(std::move(view)) {
    interval_ = kInitialMs;
  }
  void SetView(GensaBixServisView view) { view_ = std::move(view); }
  bool IsZR() const { return zr_; }
  BixKind Kind() const { return kind_; }

  int32_t ID = 0;
  std::string Heslo;  // the ZR's configuration password
  // True while no exchange of the window runs.
  bool BusFree;

  // The page change: configuration mode, the timer on pages 0, 1 and 4.
  void PageChanged();
  void OnTimer() override;
  // The ZR's FormHide: the poll stops and the panel is reset.
  void Hide();

  void Nastav();
  void Pip(int pitch, int length);
  void Backlight(int level);
  void SendSerial(const std::string& text);
  void Reset();
  // The I2C dialog and the production test run with the poll stopped.
  void Pause() { StopTimer(); }
  void Resume() { StartTimer(interval_ > 0 ? interval_ : kInitialMs); }

 private:
  void Tick();
  bool Login();
  bool Set(uint8_t sub, const std::vector<uint8_t>& params);
  void StartOnPolledPage();
  void WaitBusFree(int times, int sliceMs);
  int Page() const { return view_.page ? view_.page() : bpIOBix; }
  void Status(bool ok) {
    if (view_.setStatus) view_.setStatus(ok);
  }

  BixKind kind_;
  bool zr_;
  GensaBixServisView view_;
};

}  // namespace vemo
