/*
 * Records the dialogs and progress calls and answers from queues the test fills, each entry used
 * once and in order. An empty queue gives a default button or a cancelled prompt, so an unscripted
 * dialog cannot block. Hooks run after the fake's fields are updated, so they see the new state
 * and may change it.
 */
#include "buslink/tests/support/FakePorts.h"

#include "buslink/Hardware.h"

namespace vemo::testing {

MsgButton FakeUi::MessageBox(MsgKind kind, const std::string& text, unsigned buttons) {
  return MessageBoxTitled(kind, "", text, buttons);
}

MsgButton FakeUi::MessageBoxTitled(MsgKind kind, const std::string& title, const std::string& text,
                                   unsigned buttons) {
  messages.push_back({kind, text, buttons, title});
  // Runs before the queue is examined, so the hook can still push the answer to this very box.
  if (onMessage) onMessage(messages.back());
  if (!answers.empty()) {
    MsgButton b = answers.front();
    answers.pop_front();
    return b;
  }
  // The order of this list decides, not the flag values: Yes with No answers Yes, No with Cancel
  // answers Cancel.
  for (MsgButton b : {mbOK, mbYes, mbAbort, mbIgnore, mbCancel, mbNo})
    if (buttons & b) return b;
  return mbOK;
}

bool FakeUi::PromptText(const std::string& caption, const std::string& prompt, std::string& value) {
  prompts.push_back(caption + "|" + prompt);
  if (promptAnswers.empty()) return false;
  auto a = promptAnswers.front();
  promptAnswers.pop_front();
  // A scripted refusal uses up its entry but leaves the caller's value untouched.
  if (a.ok) value = a.value;
  return a.ok;
}

bool FakeUi::PromptPassword(const std::string& caption, const std::string& prompt,
                            std::string& value) {
  return PromptText(caption, prompt, value);
}

void FakeUi::TakeFilter(const FileDialogRequest& req) {
  // A dialog without a filter index takes nothing from the filter queue.
  if (!req.filterIndex) return;
  *req.filterIndex = 1;
  if (fileFilters.empty()) return;
  *req.filterIndex = fileFilters.front();
  fileFilters.pop_front();
}

bool FakeUi::OpenFileDialog(const FileDialogRequest& req, std::string& path) {
  prompts.push_back("open|" + req.title);
  fileRequests.push_back(req);
  // The filter is taken even when the dialog is then cancelled.
  TakeFilter(req);
  if (fileAnswers.empty()) return false;
  auto a = fileAnswers.front();
  fileAnswers.pop_front();
  if (a.ok) path = a.value;
  return a.ok;
}

// Shares both queues with OpenFileDialog, so a test queues its answers in the order the dialogs
// appear, whichever kind they are.
bool FakeUi::SaveFileDialog(const FileDialogRequest& req, std::string& path) {
  prompts.push_back("save|" + req.title);
  fileRequests.push_back(req);
  TakeFilter(req);
  if (fileAnswers.empty()) return false;
  auto a = fileAnswers.front();
  fileAnswers.pop_front();
  if (a.ok) path = a.value;
  return a.ok;
}

void FakeUi::ProcessMessages() {
  // Window messages are the window thread's; a script thread's waits skip them.
  if (!OnWindowThread()) return;
  ++processCount;
  const ServingEvents serving;
  if (onProcessMessages) onProcessMessages();
}

std::vector<std::string> FakeUi::Texts() const {
  std::vector<std::string> t;
  for (const auto& m : messages) t.push_back(m.text);
  return t;
}

void FakeProgress::Show(const std::string& t) {
  visible = true;
  // Going through SetTitle puts the opening title in `titles` too.
  SetTitle(t);
}

void FakeProgress::SetTitle(const std::string& t) {
  title = t;
  titles.push_back(t);
}

void FakeProgress::SetGauge(int mn, int mx, int p) {
  min = mn;
  max = mx;
  pos = p;
  if (onUpdate) onUpdate(*this);
}

void FakeProgress::SetGauge2(bool v, int mn, int mx, int p) {
  gauge2 = v;
  min2 = mn;
  max2 = mx;
  pos2 = p;
  if (onUpdate) onUpdate(*this);
}

void FakeFirmwareWindow::ShowStatus(const std::string& text) {
  label = text;
  statuses.push_back(text);
  // The status is also a log line, so ClearLog() removes it there while `statuses` keeps it.
  log.push_back(text);
  if (onUpdate) onUpdate(*this);
}

void FakeFirmwareWindow::SetGaugeProgress(int32_t v) {
  gaugeProgress = v;
  if (onUpdate) onUpdate(*this);
}

}  // namespace vemo::testing
