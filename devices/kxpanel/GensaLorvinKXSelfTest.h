// The KX panel's self-test without the window: the output presets of its
// steps, and each step's items with their limits, judged into the spans of
// the report (text and format). The service window runs the steps, waits and
// sends, and appends the spans.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/common/ServisResults.h"

namespace vemo {

// Service sub-commands the self-test adds to the window's.
constexpr uint8_t kKXSubRtc = 13, kKXSubBalanceStart = 15, kKXSubBalanceRead = 17,
                  kKXSubBalanceEnd = 18, kKXSubI2CTest = 20, kKXSubBalancePins = 43,
                  kKXSubBoardWrite = 44, kKXSubBoardRead = 45;
// The extension boards answer at this I2C address through the panel.
constexpr uint8_t kKXBoardAddress = 20;

// The formats of the report; Line starts a new line.
enum class KXFmt : uint8_t { Nazev, Chyba, Info, Selhalo, OK, Line };
struct KXSpan {
  std::string text;
  KXFmt fmt;
  bool operator==(const KXSpan&) const = default;
};
using KXSpans = std::vector<KXSpan>;

constexpr const char* kKXNoRequest = "<Nepodařilo se odeslat požadavek>";
constexpr const char* kKXNoWrite = "<Nepodařilo se odeslat požadavek zápisu>";
constexpr const char* kKXNoRead = "<Nepodařilo se odeslat požadavek čtení>";
constexpr const char* kKXLoginFailed = "Nelze inicializovat jednotku - konec";
constexpr double kKXSupplyDanger = 24;

// The outputs request's seven bytes of each preset; `balance` is byte 9 of
// the Balance preset.
enum class KXPreset { Rest, LineOn, LineIn, LineMeasure, NoPullUp, Balance, Boards };
std::vector<uint8_t> KXPresetBytes(KXPreset preset, uint8_t balance = 0);

// The nine singles of the voltage answer (bytes 7..42), in its order.
enum KXRail { krSupply, krD, krA, krLineStab, krLineOut, krAnalogInt, kr5V, krAVCC, kr1V8 };
using KXRails = std::array<double, 9>;
KXRails KXRailsOf(const uint8_t* answer);

// One measured item: label, value, the rules tried in order (else "[OK]").
struct KXItem {
  std::string label;
  double value;
  std::vector<VerdictRule> rules;
};
// Label + value with two decimals + "V " (info), the verdict, a new line.
void KXJudgeItem(const KXItem& item, KXSpans& out);
void KXJudgeItems(const std::vector<KXItem>& items, KXSpans& out);
void KXVerdict(const Verdict& v, KXSpans& out);

// Step 1, at rest; step 2, line A on (S: the supply at rest); step 3, line A
// as input; step 4, line A while measuring (against step 3's line A);
// step 5, without the pull-ups (D: line D at rest).
std::vector<KXItem> KXRestItems(const KXRails& r);
std::vector<KXItem> KXLineOnItems(const KXRails& r, double restSupply);
KXItem KXInputLineItem(double a, double restSupply);
KXItem KXMeasureLineItem(double a, double inputLineA);
std::vector<KXItem> KXPullUpItems(const KXRails& r, double restSupply, double restLineD);

// "[OK]" when every bit of `bits` is set, else the names of the clear ones.
Verdict KXLinesVerdict(uint8_t value, const std::vector<std::pair<int, const char*>>& bits);
// Step 6: the I2C lines of the inputs' byte 8, and the volumes (12, 13).
void KXPeripheralLines(uint8_t byte8, KXSpans& out);
void KXPeripheralVolumes(uint8_t speaker, uint8_t microphone, KXSpans& out);

// Step 7.
std::string I2cStatusText(uint8_t code);
struct KXI2CResult {
  KXSpans spans;
  bool intOk = false, codecBusOk = false;
};
KXI2CResult KXI2CTestSpans(uint8_t systemFaults, uint8_t systemStatus, uint8_t codecFaults,
                           uint8_t codecStatus);
// Step 8: the module list of a sub 26 answer (length at byte 3, pairs from 8).
KXSpans KXModuleListSpans(const uint8_t* answer);

// Step 9: "[CX2070n]" for 1..9, else "[0xTT]" as a request failure.
KXSpan KXCodecTypeSpan(uint8_t type, bool& known);
// Step 10: the set bits 0..4 as digits.
Verdict KXPinsVerdict(uint8_t bits);
void KXPinSpans(uint8_t plus, uint8_t resistor, uint8_t resistorShort, KXSpans& out);
// Step 11.
Verdict KXCodecEepromVerdict(bool read, uint8_t first);
// Step 12: the bit must change the feedback by 2 % or more.
Verdict KXBalanceVerdict(int32_t base, int32_t prev, int32_t x);

// Steps 13 and 14: the scaled bins' largest, in the tone's band 27..37 and
// outside it.
struct KXMicLevels {
  int32_t total = 0, main = 0, side = 0;
  bool operator==(const KXMicLevels&) const = default;
};
constexpr int kKXToneStep = 32, kKXToneBand = 5;
KXMicLevels KXMicLevelsOf(const std::array<int32_t, 256>& scaled);
Verdict KXQuietVerdict(bool overload, int32_t quiet);
Verdict KXAcousticVerdict(bool overload, const KXMicLevels& l);

// Steps 16 and 17: a board byte as volts, b × 5 / 255 in single precision.
float KXBoardVolts(uint8_t b);
// The video outputs (answer bytes 8, 9); `safe` false on a short to plus.
void KXVideoSpans(uint8_t plus, uint8_t minus, KXSpans& out, bool& safe);
// The audio board's items of a sub 45 answer (bytes 8..25).
void KXAudioBoardSpans(const uint8_t* answer, KXSpans& out);

}  // namespace vemo
