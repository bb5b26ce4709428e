// The signal processor of the hands-free phones (Lorvin Farel, Nerda RK14):
// the service requests every DSP measurement, spectrum transfer and self-test
// shares, and the conversions of the raw commands and the spectrum chart.
// They run inside a service window's handler, which holds the link meanwhile.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devices/common/ServisPoll.h"
#include "devices/common/SpektrumFile.h"

namespace vemo {

enum class DspDevice { LorvinFarel, NerdaRK14 };

constexpr int kDspPageBytes = 32;
using DspPage = std::array<uint8_t, kDspPageBytes>;

// Sub-codes of the DSP service request (bus command 12).
constexpr uint8_t kDspSubI2CWrite = 7, kDspSubI2CRead = 8, kDspSubFarelPage = 12,
                  kDspSubCommand = 20, kDspSubParameter = 16, kDspSubPower = 17,
                  kDspSubFarelPoll = 22, kDspSubLcdWrite = 23, kDspSubNerdaPage = 28,
                  kDspSubNerdaPoll = 36, kDspSubNerdaStop = 40;
// The byte message that switches the Lorvin Farel DSP on with a mode.
constexpr uint8_t kDspPowerMessage = 41;
// The answer byte of a measurement the DSP has started.
constexpr uint8_t kDspAnswerStarted = 7;
// The Lorvin Farel buffer a measurement leaves its result in.
constexpr uint8_t kDspFarelResult = 26;

constexpr const char* kDspPowerFailedText = "Chyba při pokusu zapnout napájení DSP";
constexpr const char* kDspDeviceSilentText = "Zařízení neodpovídá";
constexpr const char* kDspNotPoweredText = "Chyba - procesor nezapnul napájení, nelze pokračovat";
constexpr const char* kOverloadMicText =
    "Nastavte nižší úroveň citlivosti mikrofonu a opakujte měření";

// One 32-byte page of DSP memory at byte offset `address` of buffer
// `bufferCode`; false when the page was not answered within 300 ms.
bool ReadDspBlock(DspDevice device, int32_t id, uint8_t bufferCode, uint16_t address,
                  DspPage& data);
// Word k of a page: big-endian on the Lorvin Farel, little-endian on the Nerda.
int32_t DspPageWord(DspDevice device, const DspPage& page, int k);

// Switches the Lorvin Farel DSP on in `mode` (1 raw commands and microphone,
// 3 spectrum, 5 crosstalk) and waits until it reports itself powered; every
// failure is reported here.
bool PowerUpDsp(int32_t id, uint8_t mode);
// Lorvin Farel parameter (5: the AEC volume of measurements, 4: a beep);
// warns when unanswered.
void SetDspParameter(int32_t id, uint8_t parameter, uint8_t value);

struct DspProgress {
  bool answered = false;
  bool overload = false;
  uint8_t progress = 0;
};
// The Lorvin Farel measurement poll.
DspProgress PollDspMeasurement(int32_t id);
// Polls every `intervalMs` until the progress reaches 255 (true) or the
// progress window is closed (false, said here once); the window turns red
// while the device reports an overload, which also sets `overload`.
bool FollowDspMeasurement(int32_t id, int intervalMs, bool& overload);

// How the Nerda's wait shows itself: interactive in the progress window, or
// as dots in the self-test's results.
struct MeasurementWait {
  bool interactive = true;
  std::function<void(bool)> enableWindow;  // interactive: the service window
  std::function<void()> appendDot;         // self-test: one "." per poll
  std::function<bool()> testRunning;       // self-test: the Zastavit caption
};
// Polls the Nerda every 500 ms until the measurement of `mode` ended (true)
// or failed or was stopped (false; an interactive Stop is said here once).
bool WaitMeasurement(int32_t id, uint8_t mode, bool& overload, const MeasurementWait& how);
void StopMeasurement(int32_t id);

// The bytes of a command text: hex digit pairs from the left, spaces skipped,
// text between double quotes as its bytes, an odd last digit alone. Empty
// when the text is empty or holds another character outside quotes.
std::vector<uint8_t> HexTextToBytes(const std::string& text);

// The spectrum point under chart position x (Hz), y (value); true when it is
// one of the 256 points and the value fits the kind.
bool SpectrumPointAt(double x, double y, SpectrumKind kind, int32_t& point, int32_t& value);

// The x of spectrum point k = 0..255 on the charts (34 .. 8714 Hz).
inline int32_t SpectrumPointHz(int k) {
  return 34 + k * 8680 / 256;
}

}  // namespace vemo
