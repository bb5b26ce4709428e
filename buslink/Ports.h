// Services that model code needs from the window system. main.cpp binds them
// to Qt; tests bind them to scripted fakes running on the virtual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/Graphics.h"

namespace vemo {

enum class MsgKind { Plain, Error, Warning, Information, Confirmation };

// Buttons of a message box, combinable as a bit set; the pressed one is returned.
enum MsgButton : unsigned {
  mbNone = 0,
  mbOK = 1u << 0,
  mbCancel = 1u << 1,
  mbAbort = 1u << 2,
  mbRetry = 1u << 3,
  mbIgnore = 1u << 4,
  mbYes = 1u << 5,
  mbNo = 1u << 6,
  mbAll = 1u << 7,
  mbYesToAll = 1u << 8,
  mbNoToAll = 1u << 9,
  mbClose = 1u << 10,
  mbSave = 1u << 11,      // "Uložit"
  mbDontSave = 1u << 12,  // "Neukládat"
};

struct FileDialogRequest {
  std::string title;
  std::string filter;       // Qt-style, e.g. "Projekt (*.rediredi)"
  std::string defaultExt;   // without the dot
  std::string initialDir;
  std::string fileName;     // proposed name
  // When set, gets the 1-based index of the filter the user chose (";;"
  // separates the filters).
  int* filterIndex = nullptr;
};

class UiPort {
 public:
  virtual ~UiPort() = default;
  // Shows a message box; returns the pressed button (one bit of `buttons`).
  virtual MsgButton MessageBox(MsgKind kind, const std::string& text, unsigned buttons) = 0;
  // The same box under a title of its own instead of the kind's.
  virtual MsgButton MessageBoxTitled(MsgKind kind, const std::string& title,
                                     const std::string& text, unsigned buttons) {
    return MessageBox(kind, text, buttons);
  }
  // Text prompt; false when cancelled. `value` holds the initial text and the answer.
  virtual bool PromptText(const std::string& caption, const std::string& prompt, std::string& value) = 0;
  // Masked password prompt; false when cancelled.
  virtual bool PromptPassword(const std::string& caption, const std::string& prompt,
                              std::string& value) = 0;
  virtual bool OpenFileDialog(const FileDialogRequest& req, std::string& path) = 0;
  virtual bool SaveFileDialog(const FileDialogRequest& req, std::string& path) = 0;
  // Lets pending window events (timers, clicks, Stop) run.
  virtual void ProcessMessages() = 0;
};

// The one shared progress window; its visibility is the cancel flag of long work.
class ProgressPort {
 public:
  virtual ~ProgressPort() = default;
  virtual void Show(const std::string& title) = 0;
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetGauge(int min, int max, int pos) = 0;
  // The inner gauge, shown only while `visible`.
  virtual void SetGauge2(bool visible, int min = 0, int max = 100, int pos = 0) = 0;
  virtual bool Gauge2Visible() const = 0;
  // Measurements colour the window kOverloadColor while the device reports an
  // overload and give it back its own colours with clDefault.
  virtual void SetColor(TColor color) = 0;
};

inline constexpr TColor kOverloadColor = clRed;

using TimerId = int;

class ClockPort {
 public:
  virtual ~ClockPort() = default;
  // Monotonic milliseconds; never follows the wall clock.
  virtual int64_t NowMs() = 0;
  virtual void SleepMs(int ms) = 0;
  // Interval timer whose callback runs on the window thread when window
  // messages are processed. Returns a non-zero id.
  virtual TimerId StartTimer(int intervalMs, std::function<void()> callback) = 0;
  virtual void StopTimer(TimerId id) = 0;
  // A second thread that waits on this clock too: announced by the window
  // thread before the thread starts, ended by the thread itself. A virtual
  // clock moves on only while every such thread waits.
  virtual void ThreadStarting() {}
  virtual void ThreadEnded() {}
  // Another thread waits for the window thread to run a call it posted; a
  // virtual clock lets a waiting window thread serve it.
  virtual void CallPending() {}
};

struct Ports {
  UiPort* ui = nullptr;
  ProgressPort* progress = nullptr;
  ClockPort* clock = nullptr;
};

// The program-wide binding; main.cpp and test fixtures set it, on the window
// thread.
Ports& CurrentPorts();
void SetPorts(const Ports& ports);
// True on the thread that last called SetPorts: windows and message boxes
// belong to it.
bool OnWindowThread();

inline UiPort& Ui() { return *CurrentPorts().ui; }
inline ProgressPort& Progress() { return *CurrentPorts().progress; }
inline ClockPort& Clock() { return *CurrentPorts().clock; }

}  // namespace vemo
