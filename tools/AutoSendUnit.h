// The auto-send window "Automatické odesílání": a script editor, its results
// and the thread that runs the script beside the tester.
#pragma once

#include <QDialog>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

#include "buslink/FormContentUnit.h"
#include "buslink/Ports.h"
#include "tools/AutoSend.h"

class QPlainTextEdit;
class QPushButton;

namespace vemo {

class TTesterForm;

// Runs the compiled script; it deletes itself when it ends.
class TScriptThread : public QThread {
  Q_OBJECT

 public:
  static constexpr unsigned kStackBytes = 4u << 20;
  explicit TScriptThread(AutoSend& script);
  // The script has returned; the thread leaves the clock next.
  bool Ended() const { return ended_.load(); }

 protected:
  void run() override;

 private:
  AutoSend& script_;
  std::atomic<bool> ended_{false};
};

class TAutoSendForm : public QDialog, private AutoSendWindow {
  Q_OBJECT

 public:
  // `tester` for tests; the program's tester window otherwise.
  explicit TAutoSendForm(QWidget* parent = nullptr, TTesterForm* tester = nullptr);

  FormContent Content{*this};
  ~TAutoSendForm() override;

  QPlainTextEdit* ScriptEdit = nullptr;
  QPlainTextEdit* ResMemo = nullptr;
  QPushButton* RunBtn = nullptr;
  QPushButton* StopBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* SaveButton = nullptr;
  FileDialogRequest OpenDialog1;
  FileDialogRequest SaveDialog1;

  // The running thread; null when idle.
  TScriptThread* ScriptThread = nullptr;
  bool Running() const { return ScriptThread != nullptr; }
  AutoSend* Script() { return script_.get(); }

 public slots:
  void RunBtnClick();
  void StopBtnClick();
  void HelpBtnClick();
  void OpenButtonClick();
  void SaveButtonClick();

 protected:
  void showEvent(QShowEvent* e) override;
  // Hidden, the window's Stop is out of reach: its script stops with it.
  void hideEvent(QHideEvent* e) override;

 private:
  void FormShow();
  void ScriptEnded();
  TTesterForm* Tester() const;
  // Runs `fn` on the window thread; the calling thread waits for it.
  void OnWindowThread(const std::function<void()>& fn);
  void AddResult(const std::string& line) override;
  void ClearResults() override;

  TTesterForm* tester_;
  std::unique_ptr<AutoSend> script_;
  void BuildContent();
};

extern FormRef<TAutoSendForm> AutoSendForm;

}  // namespace vemo
