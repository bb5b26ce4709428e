// Scripted auto-send: test scripts in the engine's Pascal dialect that send
// bus messages through the configurator, wait for replies and frames the
// tester receives, and write into the tester's listing and a result memo.
// The script runs on a thread of its own; everything it does to a window
// goes through one blocking call to the window thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/pascalscript/Engine.h"
#include "tools/Tester.h"

namespace vemo {

// --- hex text: bytes are two hex digits, or one digit followed by a blank;
// blanks separate bytes.
enum class HexTextError { None, OutOfIndex, HexString };
constexpr const char* kOutOfIndexText = "Error:Out of index";
constexpr const char* kHexStringText = "Error:Hex string";
constexpr const char* kRunTimeErrorText = "Run-time error:";

// Byte `index` of `s`; -1 when `s` is shorter or on an error.
int32_t HexTextByte(const std::string& s, int32_t index, HexTextError& error);
// Sets byte `index` of `s` to the low 8 bits of `value`, extending `s` with
// "00 " bytes when it is shorter. `s` is unchanged on an error.
HexTextError SetHexTextByte(std::string& s, int32_t index, int32_t value);
// The message bytes of a script's text: two digits in a row are one byte;
// any other character after a single digit closes it, and is ignored.
std::vector<uint8_t> MessageBytes(const std::string& s);

// The configurator frames: [17, L, repeat, expected, bytes] and
// [30, L, repeat, expected, int, bytes]; empty when the bytes do not fit.
constexpr uint8_t kCmdRepeatSend = 17;
constexpr uint8_t kCmdRepeatSendInt = 30;
std::vector<uint8_t> RepeatSendFrame(int32_t expected, int32_t repeat, const std::string& s);
std::vector<uint8_t> RepeatSendIntFrame(int32_t intByte, int32_t expected, int32_t repeat,
                                        const std::string& s);
constexpr const char* kMessageTooLongText = "Chyba: zpráva je příliš dlouhá, nebyla odeslána.";

// Pascal Val on 32 bits: `err` 0, or the 1-based position of the first
// character that cannot be read (then `x` is 0).
void ValText(const std::string& s, int32_t& x, int32_t& err);

// What the script's routines do to the auto-send window; always called on the
// window thread.
class AutoSendWindow {
 public:
  virtual ~AutoSendWindow() = default;
  virtual void AddResult(const std::string& line) = 0;
  virtual void ClearResults() = 0;
};

// Runs `fn` on the window thread and returns when it has run.
using WindowCall = std::function<void(const std::function<void()>&)>;

class AutoSend {
 public:
  AutoSend(Tester& tester, AutoSendWindow& window, WindowCall onWindow);
  AutoSend(const AutoSend&) = delete;
  AutoSend& operator=(const AutoSend&) = delete;

  // Window thread: compiles `script`; on failure each compiler message goes
  // to the results, one line each.
  bool Compile(const std::string& script);
  // Script thread: runs the compiled script; a failed run adds the
  // run-time error line.
  void Execute();
  // Any thread: the engine stops before its next statement and the waits end.
  void RequestStop();
  bool StopRequested() const { return stop_.load(); }

  ps::Engine& Engine() { return engine_; }
  // Polling step of the waits that watch the tester's fields, in ms.
  static constexpr int kPollMs = 1;
  // The waits on the link itself end at the latest after this long, so Stop
  // is seen; then they go on.
  static constexpr int kLinkSliceMs = 100;
  // Sleep and DelayMs look at Stop after each slice this long.
  static constexpr int kSleepSliceMs = 10;

 private:
  void Register(ps::Engine& e);
  void OnWindow(const std::function<void()>& fn) { onWindow_(fn); }
  void Result(const std::string& line);
  void Fail(HexTextError error);
  int32_t WaitForAnswer(int32_t cas, int32_t answer, bool receive);
  int32_t WaitForMessage(int32_t cas, int32_t typ, int32_t odkud, bool receive, std::string& res);
  // A wait on the link itself, the tester's timer off meanwhile, in slices
  // so that Stop is seen. Milliseconds since `start`, or -1.
  int32_t WaitOnLink(int64_t start, int32_t cas, const std::function<bool(int32_t ms)>& wait);
  void SendFrame(const std::vector<uint8_t>& frame);
  bool Expired(int64_t start, int32_t cas) const;

  Tester& tester_;
  AutoSendWindow& window_;
  WindowCall onWindow_;
  ps::Engine engine_;
  std::atomic<bool> stop_{false};
  std::mt19937 random_;
};

}  // namespace vemo
