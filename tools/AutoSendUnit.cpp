/*
 * Hosts the script editor and its result memo, compiles on the window thread and runs the script
 * on a thread of its own. One AutoSend is made at the first run and reused; its results come back
 * through AddResult and ClearResults. OnWindowThread blocks the script until the window thread has
 * served its call, so the destructor has to keep serving calls while the script ends. The pointer
 * ScriptThread marks a run until ScriptEnded clears it and enables Run again.
 */
#include "tools/AutoSendUnit.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSemaphore>
#include <QShowEvent>
#include <QVBoxLayout>

#include "buslink/HelpUnit.h"
#include "buslink/TextFiles.h"
#include "controls/QtFixedFont.h"
#include "controls/QtScrollBody.h"
#include "tools/TesterUnit.h"

namespace vemo {

FormRef<TAutoSendForm> AutoSendForm;

namespace {

constexpr const char* kInitialScript = "program Test;\nbegin\nend.";

QFont ScriptFont() {
  if (QFontDatabase::hasFamily("DejaVu Sans Mono")) return QFont("DejaVu Sans Mono", 10);
  return FixedPitchFont();
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

TScriptThread::TScriptThread(AutoSend& script) : script_(script) {
  setStackSize(kStackBytes);
  // The object deletes itself after finishing, so its owner must drop the pointer and not delete
  // it.
  connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TScriptThread::run() {
  script_.Execute();
  // Set after Execute, so once it is seen the script makes no further calls into the window.
  ended_.store(true);
  Clock().ThreadEnded();
}

TAutoSendForm::TAutoSendForm(QWidget* parent, TTesterForm* tester)
    : QDialog(parent), tester_(tester) {
  setObjectName("AutoSendForm");
  setWindowTitle(QString::fromUtf8("Automatické odesílání"));
  ResizeWithinScreen(this, 420, 640);
  OpenDialog1.filter = "Soubory pascal script (*.pas)";
  OpenDialog1.defaultExt = "pas";
  // The save dialog asks before it overwrites a file.
  SaveDialog1 = OpenDialog1;
  Content.Start([this] { BuildContent(); });
}

void TAutoSendForm::BuildContent() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);

  ScriptEdit = new QPlainTextEdit(this);
  ScriptEdit->setObjectName("ScriptEdit");
  ScriptEdit->setFont(ScriptFont());
  ScriptEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  ScriptEdit->setPlainText(kInitialScript);
  // The editor and the result memo share the spare height 3 to 2.
  root->addWidget(ScriptEdit, 3);

  auto* buttons = new QHBoxLayout;
  RunBtn = Button(this, "RunBtn", "Spustit");
  StopBtn = Button(this, "StopBtn", "Zastavit");
  HelpBtn = Button(this, "HelpBtn", "Nápověda");
  OpenButton = Button(this, "OpenButton", "Otevřít");
  SaveButton = Button(this, "SaveButton", "Uložit");
  for (QPushButton* b : {RunBtn, StopBtn, HelpBtn, OpenButton, SaveButton}) buttons->addWidget(b);
  root->addLayout(buttons);

  ResMemo = new QPlainTextEdit(this);
  ResMemo->setObjectName("ResMemo");
  ResMemo->setReadOnly(true);
  ResMemo->setFont(ScriptFont());
  root->addWidget(ResMemo, 2);

  connect(RunBtn, &QPushButton::clicked, this, &TAutoSendForm::RunBtnClick);
  connect(StopBtn, &QPushButton::clicked, this, &TAutoSendForm::StopBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TAutoSendForm::HelpBtnClick);
  connect(OpenButton, &QPushButton::clicked, this, &TAutoSendForm::OpenButtonClick);
  connect(SaveButton, &QPushButton::clicked, this, &TAutoSendForm::SaveButtonClick);
}

TAutoSendForm::~TAutoSendForm() {
  // The thread calls into this window: stop it and let it end first, serving
  // its calls. Its sleeps and waits end within a slice once stopped; the
  // wait goes through the clock port, which the script's waits share.
  if (script_) script_->RequestStop();
  // A plain wait() could hang, because the script may be blocked in OnWindowThread until this
  // thread serves it. Only queued calls are delivered here, no user input. One of them may be
  // ScriptEnded, which clears ScriptThread, so the pointer is tested in each round and again after
  // the loop.
  while (ScriptThread && !ScriptThread->Ended()) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    Clock().SleepMs(1);
  }
  if (ScriptThread) {
    // Ended() turns true inside run(), slightly before the thread itself has finished.
    ScriptThread->wait();
    ScriptEnded();
  }
}

// A tester given to the constructor wins over the global form. The result can be null, and callers
// check for that.
TTesterForm* TAutoSendForm::Tester() const {
  if (tester_) return tester_;
  return TesterForm;
}

void TAutoSendForm::OnWindowThread(const std::function<void()>& fn) {
  // Queuing the call to the own thread and then waiting for it would block forever.
  if (QThread::currentThread() == thread()) {
    fn();
    return;
  }
  QSemaphore done;
  // The lambda refers to fn and done on this stack, which stay alive because the function does not
  // return before done is released.
  QMetaObject::invokeMethod(
      this,
      [&] {
        fn();
        done.release();
      },
      Qt::QueuedConnection);
  Clock().CallPending();
  done.acquire();
}

void TAutoSendForm::AddResult(const std::string& line) {
  ResMemo->appendPlainText(QString::fromStdString(line));
}

void TAutoSendForm::ClearResults() {
  ResMemo->clear();
}

void TAutoSendForm::RunBtnClick() {
  // One engine and one thread: a second run waits for the first to end.
  if (Running() || !Tester()) return;
  ResMemo->clear();
  // Made once and kept for later runs, so it holds on to the tester model of the first run.
  if (!script_)
    script_ =
        std::make_unique<AutoSend>(*Tester()->Model, static_cast<AutoSendWindow&>(*this),
                                   [this](const std::function<void()>& fn) { OnWindowThread(fn); });
  // Compile has already written its messages to ResMemo, which is why the memo is cleared before
  // and not after it.
  if (!script_->Compile(ScriptEdit->toPlainText().toStdString())) return;
  Tester()->PrijimatButtonClick();
  ScriptThread = new TScriptThread(*script_);
  // Connected before the start so that the end of a very short script is not missed. The slot runs
  // on the window thread, where this form lives.
  connect(ScriptThread, &QThread::finished, this, &TAutoSendForm::ScriptEnded);
  RunBtn->setEnabled(false);
  // Announced before the thread starts; the matching ThreadEnded comes from run().
  Clock().ThreadStarting();
  ScriptThread->start(QThread::LowPriority);
}

void TAutoSendForm::ScriptEnded() {
  ScriptThread = nullptr;
  RunBtn->setEnabled(true);
}

void TAutoSendForm::StopBtnClick() {
  // This only asks for the stop. Run stays disabled until the thread has finished and ScriptEnded
  // is called.
  if (script_) script_->RequestStop();
}

void TAutoSendForm::HelpBtnClick() {
  OpenHelpFile(this, "Help/AutoSend.html");
}

void TAutoSendForm::OpenButtonClick() {
  std::string text;
  // When no text was opened, the script in the editor stays as it is.
  if (OpenTextFile(OpenDialog1, text)) ScriptEdit->setPlainText(QString::fromStdString(text));
}

void TAutoSendForm::SaveButtonClick() {
  SaveTextFile(SaveDialog1, ScriptEdit->toPlainText().toStdString());
}

void TAutoSendForm::FormShow() {
  TTesterForm* tester = Tester();
  QScreen* screen =
      tester && tester->screen() ? tester->screen() : QGuiApplication::primaryScreen();
  // This window takes the top left corner of the tester's screen, and the tester is then set
  // beside it at its old height. With x at 0 and a frame 430 wide, the tester moves to x = 430.
  if (screen) move(screen->availableGeometry().topLeft());
  if (tester) tester->move(x() + frameGeometry().width(), tester->y());
}

void TAutoSendForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous events come from the window system, such as restoring a minimized window, and must
  // not move the windows again.
  if (!e->spontaneous()) FormShow();
}

void TAutoSendForm::hideEvent(QHideEvent* e) {
  // Minimizing the window leaves the script running; hiding or closing it from the program's side
  // stops it.
  if (!e->spontaneous()) StopBtnClick();
  QDialog::hideEvent(e);
}

}  // namespace vemo
