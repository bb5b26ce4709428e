/*
 * Checks the inversion inputs and changes a whole curve in place, either by a fixed formula or by
 * a parsed expression. The expression path works through the evaluator's shared state, so one call
 * must finish before another starts.
 */
#include "devices/common/SpektrumCurve.h"

#include <algorithm>
#include <cctype>

#include "buslink/Ports.h"
#include "platform/Rtl.h"

namespace vemo {
namespace {

// Lets through one optional sign and digits only, so "12.5" or " 7" fails before the conversion,
// which is left to judge the range.
bool WholeDecimal(const std::string& text, int32_t& value) {
  if (text.empty()) return false;
  const size_t from = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (from == text.size()) return false;
  for (size_t i = from; i < text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return TryStrToInt(text, value);
}

}  // namespace

bool ReadInversion(const std::string& maxText, const std::string& factorText, int32_t& m,
                   double& k) {
  if (!WholeDecimal(maxText, m) || m < 0 || m > 126) return false;
  return !factorText.empty() && TryStrToFloat(factorText, k) && k >= 0 && k <= 100;
}

// Needs m below 127. With m = 27 and k = 1, a point of 77 gives l = 50 and r = 63.5, rounded to
// 64, so it becomes 63; a point of 127 would become 0 and is clamped to 1.
void InvertCurve(SpectrumCurve& curve, int32_t m, double k) {
  for (int32_t& c : curve) {
    double l = (double(c) - m) * k;
    if (l < 1) l = 1;
    const double r = l / (127 - m) * 127;
    c = std::clamp(127 - RoundHalfEven32(r), 1, 127);
  }
}

bool ApplyCurveExpression(SpectrumCurve& curve, const TPrvek* tree,
                          const CurveEvaluator& evaluate) {
  std::array<double, kSpectrumPointCount> data{};
  std::copy(curve.begin(), curve.end(), data.begin());
  ExpressionState& st = Expression();
  st.ExprData = data.data();
  SetExpressionData(int32_t(data.size()));
  // Results are collected apart, so a failure at a late point leaves `curve` untouched.
  SpectrumCurve out{};
  double res = 0;
  bool ok = true;
  for (size_t j = 0; j < curve.size() && ok; ++j) {
    st.ExprX = double(j);
    st.ExprY = curve[j];
    double result = 0;
    // The message operands read an empty message: there is none here.
    const bool failed = evaluate ? evaluate(tree, result, 0, res)
                                 : EvaluateExpression(tree, result, TExprMessage{}, 0, res);
    // The evaluator returns true for failure, not for success.
    if (failed) {
      Ui().MessageBox(MsgKind::Error, st.ExprError, mbAbort);
      ok = false;
      break;
    }
    out[j] = RoundHalfEven32(result);
    // Kept unrounded so fractions add up: Res + 0.4 runs 0.4, 0.8, 1.2 and stores 0, 1, 1.
    res = result;
  }
  // The series dies with this call.
  st.ExprData = nullptr;
  st.ExprDataCount = 0;
  if (ok) curve = out;
  return ok;
}

}  // namespace vemo
