// Scripted fakes of the ports. Every text the program shows lands in the
// transcript, so tests assert the exact Czech message; answers come from a
// queue the test fills beforehand.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "buslink/Firmware.h"
#include "buslink/Ports.h"

namespace vemo::testing {

struct ShownMessage {
  MsgKind kind;
  std::string text;
  unsigned buttons;
  std::string title;  // empty: the kind's own
};

class FakeUi : public UiPort {
 public:
  // What the next boxes answer; when empty, the first button offered of
  // OK, Yes, Abort, Ignore, Cancel, No.
  std::deque<MsgButton> answers;
  // Answers of the text/password prompts: nullopt-like empty deque cancels.
  struct PromptAnswer {
    bool ok;
    std::string value;
  };
  std::deque<PromptAnswer> promptAnswers;
  std::deque<PromptAnswer> fileAnswers;
  // The filter each file dialog with a filterIndex reports (1 when none is left).
  std::deque<int> fileFilters;

  std::vector<ShownMessage> messages;
  std::vector<std::string> prompts;  // captions/prompts shown
  std::vector<FileDialogRequest> fileRequests;  // every file dialog, as asked
  int processCount = 0;
  std::function<void()> onProcessMessages;
  // Called with every message box as it is shown, before it is answered.
  std::function<void(const ShownMessage&)> onMessage;

  MsgButton MessageBox(MsgKind kind, const std::string& text, unsigned buttons) override;
  MsgButton MessageBoxTitled(MsgKind kind, const std::string& title, const std::string& text,
                             unsigned buttons) override;
  bool PromptText(const std::string& caption, const std::string& prompt,
                  std::string& value) override;
  bool PromptPassword(const std::string& caption, const std::string& prompt,
                      std::string& value) override;
  bool OpenFileDialog(const FileDialogRequest& req, std::string& path) override;
  bool SaveFileDialog(const FileDialogRequest& req, std::string& path) override;
  void ProcessMessages() override;

  // Texts only, in order shown.
  std::vector<std::string> Texts() const;

 private:
  void TakeFilter(const FileDialogRequest& req);
};

class FakeProgress : public ProgressPort {
 public:
  bool visible = false;
  std::string title;
  std::vector<std::string> titles;  // every title shown
  int min = 0, max = 100, pos = 0;
  bool gauge2 = false;
  int min2 = 0, max2 = 100, pos2 = 0;
  TColor color = clDefault;
  std::vector<TColor> colors;  // every colour set
  // Called on every gauge update; a test hides the window here to press Stop.
  std::function<void(FakeProgress&)> onUpdate;

  void Show(const std::string& t) override;
  void Hide() override { visible = false; }
  bool Visible() const override { return visible; }
  void SetTitle(const std::string& t) override;
  void SetGauge(int mn, int mx, int p) override;
  void SetGauge2(bool v, int mn, int mx, int p) override;
  bool Gauge2Visible() const override { return gauge2; }
  void SetColor(TColor c) override {
    color = c;
    colors.push_back(c);
  }
};

// The firmware window: statuses and log lines in order, the gauge, the Stop
// caption and the visibility that cancels the update.
class FakeFirmwareWindow : public FirmwareWindow {
 public:
  bool visible = false;
  int shows = 0;
  std::string label = "Stav";
  std::vector<std::string> statuses;  // ShowStatus texts
  std::vector<std::string> log;       // every log line
  int32_t gaugeMin = 0, gaugeMax = 100, gaugeProgress = 0;
  std::string stopCaption = "Stop";
  // Called after each status and each gauge progress; a test hides the
  // window here to press Stop.
  std::function<void(FakeFirmwareWindow&)> onUpdate;

  void Show() override {
    visible = true;
    ++shows;
  }
  void Hide() override { visible = false; }
  bool Visible() const override { return visible; }
  void ClearLog() override { log.clear(); }
  void ShowStatus(const std::string& text) override;
  void AppendLog(const std::string& text) override { log.push_back(text); }
  void SetGaugeMin(int32_t v) override { gaugeMin = v; }
  void SetGaugeMax(int32_t v) override { gaugeMax = v; }
  void SetGaugeProgress(int32_t v) override;
  void SetStopCaption(const std::string& caption) override { stopCaption = caption; }
};

}  // namespace vemo::testing
