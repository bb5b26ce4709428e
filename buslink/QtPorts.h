// Qt bindings of the ports for the running program.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QWidget>
#include <map>

#include "buslink/Ports.h"

namespace vemo {

// Shows the program's questions and file dialogs through Qt. Text and paths come back through the
// reference argument, and the bool tells whether there is an answer to use: the text editor's Open
// and Save stop at false.
class QtUi : public UiPort {
 public:
  QtUi();
  MsgButton MessageBox(MsgKind kind, const std::string& text, unsigned buttons) override;
  MsgButton MessageBoxTitled(MsgKind kind, const std::string& title, const std::string& text,
                             unsigned buttons) override;
  bool PromptText(const std::string& caption, const std::string& prompt, std::string& value) override;
  bool PromptPassword(const std::string& caption, const std::string& prompt,
                      std::string& value) override;
  bool OpenFileDialog(const FileDialogRequest& req, std::string& path) override;
  bool SaveFileDialog(const FileDialogRequest& req, std::string& path) override;
  void ProcessMessages() override;
  // Parent of the dialogs; the main window once it exists.
  QWidget* parent = nullptr;
};

class QtClock : public ClockPort {
 public:
  QtClock();
  int64_t NowMs() override;
  void SleepMs(int ms) override;
  TimerId StartTimer(int intervalMs, std::function<void()> callback) override;
  void StopTimer(TimerId id) override;

 private:
  QElapsedTimer elapsed_;
  // Plain pointers, so erasing an entry does not delete the object it points to.
  std::map<TimerId, QObject*> timers_;
  // Starts at 1, so the first id differs from the 0 that TSpojeniForm keeps in timer1_ when no
  // timer runs.
  TimerId next_ = 1;
};

// Keeps only the cancel flag; the progress window binds over it once it exists.
class HeadlessProgress : public ProgressPort {
 public:
  void Show(const std::string& title) override { visible_ = true; title_ = title; }
  // Only the flag changes; the title and the second gauge's flag keep their values until they are
  // set again.
  void Hide() override { visible_ = false; }
  bool Visible() const override { return visible_; }
  void SetTitle(const std::string& title) override { title_ = title; }
  void SetGauge(int, int, int) override {}
  // Of the four arguments only the visibility is kept, because Gauge2Visible has to answer with
  // it.
  void SetGauge2(bool v, int, int, int) override { gauge2_ = v; }
  bool Gauge2Visible() const override { return gauge2_; }
  void SetColor(TColor) override {}

 private:
  bool visible_ = false;
  bool gauge2_ = false;
  std::string title_;
};

}  // namespace vemo
