// Parses any text as a message expression and evaluates it over a message
// derived from the same bytes and over a short series: a parse either
// succeeds or names the text in its error, and no evaluation crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "buslink/Vyraz.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vemo::ResetExpressionState();
  vemo::TPrvek* tree = nullptr;
  const int32_t rc = vemo::ParseExpression(text, tree);
  Check(tree != nullptr);
  vemo::ExpressionState& st = vemo::Expression();
  if (rc != 0) {
    Check(st.ExprError.compare(0, text.size(), text) == 0);
    Check(st.ExprError.size() > text.size() && st.ExprError[text.size()] == ':');
  } else {
    Check(st.ExprError.empty());
    vemo::TExprMessage msg{};
    for (size_t i = 0; i < msg.size(); ++i) msg[i] = size ? data[i % size] ^ uint8_t(i) : 0;
    const vemo::TExprMessage before = msg;
    const std::vector<double> series = {1, -2.5, 1e300, 0, 7};
    st.ExprData = series.data();
    vemo::SetExpressionData(int32_t(series.size()));
    for (double x : {0.0, 3.0, -1.0, 1e19}) {
      st.ExprX = x;
      st.ExprY = -x;
      double result = 0;
      // Parsed trees evaluate without an error: every node is a known operation.
      Check(!vemo::EvaluateExpression(tree, result, msg, x, 2));
    }
    Check(msg == before);
  }
  vemo::FreeExpression(tree);
  Check(tree == nullptr);
  return 0;
}

// Seeds the replay run always covers, also without a corpus folder.
const std::vector<std::string>& FuzzSeeds() {
  static const std::vector<std::string> seeds = {
      "",
      "5%0",
      "Byte(1/0)",
      std::string(10000, '(') + "1" + std::string(10000, ')'),
      std::string(10000, '[') + "Msg[1]" + std::string(10000, ']'),
      "2^2147483647+(0-1)^(0-2147483647)+1.0000001^2000000000",
      "(0-9223372036854775807-1)%(0-1)+NEG(1e300)+SLong(0-1e19)",
      "Msg16[1023]+Msg32[1022]+MsgF[1019]+MsgF[1020]+Data[4]+Data[5]+Data[0-1]",
      "tanh(0-1000)+sinh(1000)+cosh(0-1000)+log(0-1)+log10(0)+sqrt(0-1)",
      "fmod(1,0)+modf(1e308,1e-308)+round(1e300)+trunc(0/0)",
      "X*Y+Value-Res+MaxData+MinData+MeanData+PI+e",
      "1 AND 2 OR 3 XOR 4&5|6%7=8>=9<=10>11<12!=13",
      "sin(0)x,abs(1,2),fmod(7)",
      "([)]([)]",
      "$FFFFFFFFFFFFFFFF+0x7FFFFFFFFFFFFFFF+1e-400+1e400",
  };
  return seeds;
}
