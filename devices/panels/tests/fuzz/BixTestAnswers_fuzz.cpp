// Judges any bytes as the Gensa Bix panels' answers to the production test's
// requests (line voltages, the DIP result, the volume measurement) and checks
// that every verdict is a bracketed text, good exactly when it says "[OK]".
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "buslink/Codecs.h"
#include "devices/panels/GensaBixTest.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckVerdict(const vemo::Verdict& v) {
  Check(!v.text.empty() && v.text.back() == ']');
  Check(v.ok == (v.text.find("[OK]") != std::string::npos));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::array<uint8_t, 32> a{};
  std::copy_n(data, std::min(size, a.size()), a.begin());
  const double v[3] = {vemo::GetSingle(&a[7]), vemo::GetSingle(&a[11]), vemo::GetSingle(&a[15])};
  for (vemo::BixKind kind : {vemo::BixKind::Bix, vemo::BixKind::Diru}) {
    const vemo::BixTestPlan& plan = vemo::BixPlan(kind);
    for (const vemo::BixLimit& l : plan.idle) CheckVerdict(vemo::JudgeLimit(l, v[l.index]));
    for (const vemo::BixRingState& s : plan.ringing)
      for (const vemo::BixLimit& l : s.values) CheckVerdict(vemo::JudgeLimit(l, v[l.index]));
    for (const vemo::BixLimit& l : plan.swing) CheckVerdict(vemo::JudgeLimit(l, v[l.index]));
    CheckVerdict(vemo::JudgeLimit(plan.microphone, v[plan.microphone.index]));
    CheckVerdict(vemo::BixVolumeVerdict(kind, v[0], v[1]));
  }
  const vemo::DipResult dip = vemo::BixDipResult(a[7], a[8]);
  // A known result ends with its bracketed verdict; an unknown one writes nothing.
  if (!dip.pieces.empty()) Check(dip.pieces.back().back() == ']');
  Check(!dip.ok || dip.pieces.size() == 1);
  return 0;
}

const std::vector<std::string>& FuzzSeeds() {
  // An empty answer, and one of 0xFF bytes (NaN singles, every bit set).
  static const std::vector<std::string> seeds = {"", std::string(32, '\xFF')};
  return seeds;
}
