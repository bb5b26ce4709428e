// Small infix expressions over a received bus message, a data series (a
// spectrum curve) and a few values of the caller: message descriptions of the
// bus tester and the curve commands of the service windows. A text is parsed
// once into a tree of TPrvek nodes, evaluated as often as needed and freed.
//
// The grammar is the one stored message descriptions are written in: no
// unary minus ("0-5" or "NEG(4)"), spaces are not skipped, the operators of
// one level group from the right (10-4-3 is 9), "log(" is ln(1 + x).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vemo {

// One node: an operator, a function call, a named value or a constant.
struct TPrvek {
  int32_t Opcode = 0;    // 0 constant, 1..55 the operations below
  int32_t ArgCount = 0;  // 2 for an operator, the function's count, 0 otherwise
  double Value = 0;      // the constant (opcode 0)
  std::vector<std::unique_ptr<TPrvek>> Children;  // owned operands, in order

  TPrvek() = default;
  TPrvek(const TPrvek&) = delete;
  TPrvek& operator=(const TPrvek&) = delete;
  // Frees the children from the last to the first, each with its subtree.
  ~TPrvek();
};

struct TOperator {
  const char* Text;
  int32_t Level;  // 0 binds loosest, 3 tightest
  int32_t Opcode;
};

struct TFunkce {
  const char* Name;  // with its opening bracket
  int32_t ArgCount;
  int32_t Opcode;
};

struct TVariable {
  const char* Name;
  int32_t Opcode;
};

// In the order they are tried.
extern const std::array<TOperator, 17> kOperators;
extern const std::array<TFunkce, 32> kFunctions;
extern const std::array<TVariable, 9> kVariables;

// The message an expression reads: always 1024 bytes.
using TExprMessage = std::array<uint8_t, 1024>;

// Unit state; tests start from a fresh one with ResetExpressionState().
struct ExpressionState {
  std::string ExprError;  // the last error
  double ExprX = 0;       // set by the caller before evaluating
  double ExprY = 0;
  const double* ExprData = nullptr;  // the caller's series, or none
  int32_t ExprDataCount = 0;         // its length, from SetExpressionData
  double MaxData = 0;
  double MinData = 0;
  double MeanData = 0;
  // The bracket matcher's counters.
  int32_t ParenDepth = 0;
  int32_t BracketDepth = 0;
  int32_t BracketDepthAtParen = 0;  // bracket depth at the last "("
  int32_t ParenDepthAtBracket = 0;  // parenthesis depth at the last "["
};

ExpressionState& Expression();
void ResetExpressionState();

// Longer texts are refused as too complex.
constexpr size_t kMaxExpressionLength = 32 * 1024;

// Clears ExprError and ExprData, always allocates `tree` (free it with
// FreeExpression, also after an error) and parses all of `text` into it.
// 0 on success; otherwise ExprError is `text` + ":" + the message.
int32_t ParseExpression(const std::string& text, TPrvek*& tree);

// Evaluates on its own copy of `msg`; true on error (message in ExprError).
bool EvaluateExpression(const TPrvek* tree, double& result, TExprMessage msg, double value,
                        double res);

// MaxData, MinData and MeanData of the first `count` values of ExprData (all
// 0 without a series); `count` is also the series length "Data[" reads within.
void SetExpressionData(int32_t count);

// Frees the tree and sets `tree` to null.
void FreeExpression(TPrvek*& tree);

// The index of the bracket that closes the one at `start`, searching up to
// `end` (exclusive): -1 when a ")" closes at another bracket depth, 0 when a
// "]" closes at another parenthesis depth or nothing closes before `end`.
int32_t MatchBracket(const std::string& text, int32_t start, int32_t end);

}  // namespace vemo
