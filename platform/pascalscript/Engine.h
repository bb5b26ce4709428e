// The script engine: compiles a small Pascal dialect (DIALECT.md) into a tree
// and runs it on the caller's thread. The host reaches a script only through
// the routines it registers by their Pascal declarations while compiling.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vemo::ps {

enum class Type : uint8_t { None, Integer, Cardinal, Byte, Word, Boolean, Char, String };

// One value as it crosses into a registered routine: ordinals (integers,
// Boolean 0/1, Char byte) in `i`, strings in `s`.
struct Value {
  int64_t i = 0;
  std::string s;
  Value* ref = nullptr;  // a var parameter's target inside the interpreter
};

// The arguments of one call of a registered routine, in declaration order.
// What the routine sets for a var or out parameter is written back to the
// script's variable after it returns.
class CallArgs {
 public:
  size_t Count() const { return values.size(); }
  int32_t Int(size_t n) const { return int32_t(values[n].i); }
  uint32_t Card(size_t n) const { return uint32_t(values[n].i); }
  bool Bool(size_t n) const { return values[n].i != 0; }
  const std::string& Str(size_t n) const { return values[n].s; }
  void SetInt(size_t n, int64_t v) { values[n].i = v; }
  void SetBool(size_t n, bool v) { values[n].i = v ? 1 : 0; }
  void SetStr(size_t n, std::string v) { values[n].s = std::move(v); }
  void ResultInt(int64_t v) { result.i = v; }
  void ResultStr(std::string v) { result.s = std::move(v); }

  std::vector<Value> values;
  Value result;
};

using Callback = std::function<void(CallArgs&)>;

struct Message {
  enum class Kind { Error };
  Kind kind = Kind::Error;
  int line = 0;
  int column = 0;
  std::string text;
  // "[Error] (line:column): text"
  std::string Format() const;
};

struct Program;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  void SetScript(std::string text);
  const std::string& Script() const { return script_; }

  // Called at the start of every Compile(); registers the host's routines.
  void SetOnCompile(std::function<void(Engine&)> hook) { onCompile_ = std::move(hook); }
  // Only valid inside the compile hook. False (and the compile fails with a
  // message) for a declaration outside the dialect or a name already taken.
  bool Register(const std::string& declaration, Callback callback);

  bool Compile();
  const std::vector<Message>& Messages() const { return messages_; }

  // Runs the last compiled script. A stop is no failure; a run-time error is.
  bool Execute();
  const std::string& LastError() const { return lastError_; }
  bool IsRunning() const { return running_.load(); }
  // From any thread: the script ends before its next statement.
  void Stop() { stop_.store(true); }
  bool StopRequested() const { return stop_.load(std::memory_order_relaxed); }

  // Conditional symbols; by default "CPU386" exactly on 32-bit x86.
  void SetDefines(std::vector<std::string> names) { defines_ = std::move(names); }
  // Runaway guards. Steps are statements and loop passes (0: no limit); the
  // stack budget is what a run may take of the native stack of its thread.
  void SetStepLimit(uint64_t steps) { stepLimit_ = steps; }
  void SetStringLimit(size_t bytes) { stringLimit_ = bytes; }
  void SetStackBudget(size_t bytes) { stackBudget_ = bytes; }

  static constexpr int kMaxNesting = 256;
  static constexpr int kMaxCallDepth = 1000;

 private:
  friend class Compiler;
  friend class Runner;

  std::string script_;
  std::function<void(Engine&)> onCompile_;
  std::vector<std::string> defines_;
  std::vector<Message> messages_;
  std::string lastError_;
  std::unique_ptr<Program> program_;
  bool compiled_ = false;
  std::atomic<bool> running_{false};
  std::atomic<bool> stop_{false};
  uint64_t stepLimit_ = 0;
  size_t stringLimit_ = size_t(64) << 20;
  size_t stackBudget_ = size_t(3) << 20;
};

}  // namespace vemo::ps
