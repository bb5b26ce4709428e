// What the signal-processor devices share for editing their spectra: the
// mouse modifiers of the chart edits, and for the microphone and speaker
// characteristics the inversion of a measured curve and an expression
// applied to every point. Nothing here talks to a device.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "buslink/Vyraz.h"
#include "devices/common/SpektrumFile.h"

namespace vemo {

using SpectrumCurve = std::array<int32_t, kSpectrumPointCount>;

// Which modifier a mouse event on a spectrum chart carries with the left
// button alone: Shift draws points, Ctrl pulls a bump.
enum class EditModifier { None, Shift, Ctrl };

// The inversion texts checked: M a whole number 0..126 (127 would divide by
// zero), K a decimal 0..100. False leaves everything as it was.
bool ReadInversion(const std::string& maxText, const std::string& factorText, int32_t& m,
                   double& k);
void InvertCurve(SpectrumCurve& curve, int32_t m, double k);

// One evaluation of the parsed expression; the evaluator's own by default
// (tests give one that fails where they want).
using CurveEvaluator =
    std::function<bool(const TPrvek* tree, double& result, double value, double res)>;
// The expression over the 256 points of `curve`: X the point, Y and Data[]
// the curve before, Res the previous unrounded result. On an evaluation
// error the curve stays as it was, "Chyba" with the evaluator's text is
// shown once and the result is false.
bool ApplyCurveExpression(SpectrumCurve& curve, const TPrvek* tree,
                          const CurveEvaluator& evaluate = {});

}  // namespace vemo
