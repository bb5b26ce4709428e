#include "buslink/QtPorts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "buslink/Hardware.h"
#include "buslink/ProgressUnit.h"
#include "buslink/QtBusGuard.h"
#include "buslink/QtPlacement.h"
#include "controls/QtText.h"

namespace vemo {
namespace {

struct ButtonMap {
  MsgButton ours;
  QMessageBox::StandardButton qt;
};
constexpr ButtonMap kButtons[] = {
    {mbOK, QMessageBox::Ok},         {mbCancel, QMessageBox::Cancel},
    {mbAbort, QMessageBox::Abort},   {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore}, {mbYes, QMessageBox::Yes},
    {mbNo, QMessageBox::No},         {mbAll, QMessageBox::YesToAll},
    {mbYesToAll, QMessageBox::YesToAll}, {mbNoToAll, QMessageBox::NoToAll},
    {mbClose, QMessageBox::Close},       {mbSave, QMessageBox::Save},
    {mbDontSave, QMessageBox::Discard},
};

// A filter index the caller preset (from 1) is the one the dialog opens with.
void PresetFilter(QFileDialog& dlg, const FileDialogRequest& req) {
  if (!req.filterIndex || *req.filterIndex < 1) return;
  const QStringList filters = dlg.nameFilters();
  if (*req.filterIndex <= filters.size()) dlg.selectNameFilter(filters[*req.filterIndex - 1]);
}

// A dialog whose caller gave no title still says in Czech what it does.
QString DialogTitle(const FileDialogRequest& req, const char* fallback) {
  return req.title.empty() ? QString::fromUtf8(fallback) : Q(req.title);
}

void ChosenFilter(const QFileDialog& dlg, const FileDialogRequest& req) {
  if (req.filterIndex)
    *req.filterIndex = int(dlg.nameFilters().indexOf(dlg.selectedNameFilter())) + 1;
}

}  // namespace

namespace {

// Tells the link when the user acts (a click or a key in a window other
// than a message box or the progress window), so that a configurator that
// is gone is reported again for what the user does next, not per poll.
class UserActionWatch : public QObject {
 public:
  // The window of the user's last click or key when it is not modal and not
  // the progress window: the one the user works in, for the boxes to sit over.
  QPointer<QWidget> workWindow;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
};

// One for the process, however many window ports there are.
UserActionWatch& Watch() {
  static UserActionWatch watch;
  return watch;
}

// A box, prompt or file dialog opens above whatever window is modal at that
// moment (a service window opened with exec()), else above the window the
// user works in (a device form), so that window stays in front of the rest
// once it is answered; the main window when neither is there.
QWidget* Owner(QWidget* parent) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  QWidget* workWindow = Watch().workWindow;
  // A minimised window would take its box out of sight with it.
  if (workWindow && workWindow->isVisible() && !workWindow->isMinimized()) return workWindow;
  if (parent) return parent;
  // Never on its own at a screen edge: over the main window at least.
  QWidget* main = PlacementMainWindow();
  return main && main->isVisible() ? main : nullptr;
}

}  // namespace

MsgButton QtUi::MessageBox(MsgKind kind, const std::string& text, unsigned buttons) {
  return MessageBoxTitled(kind, "", text, buttons);
}

MsgButton QtUi::MessageBoxTitled(MsgKind kind, const std::string& title, const std::string& text,
                                 unsigned buttons) {
  QMessageBox box(Owner(parent));
  KeepClearOfDialogs(box);
  switch (kind) {
    case MsgKind::Error: box.setIcon(QMessageBox::Critical); box.setWindowTitle("Chyba"); break;
    case MsgKind::Warning: box.setIcon(QMessageBox::Warning); box.setWindowTitle("Varování"); break;
    case MsgKind::Information:
      box.setIcon(QMessageBox::Information);
      box.setWindowTitle("Informace");
      break;
    case MsgKind::Confirmation:
      box.setIcon(QMessageBox::Question);
      box.setWindowTitle("Potvrzení");
      break;
    case MsgKind::Plain: box.setWindowTitle(QApplication::applicationDisplayName()); break;
  }
  if (!title.empty()) box.setWindowTitle(Q(title));
  box.setText(Q(text));
  if (buttons == mbNone) buttons = mbOK;
  QMessageBox::StandardButtons std;
  for (const auto& b : kButtons)
    if (buttons & b.ours) std |= b.qt;
  box.setStandardButtons(std);
  if (QAbstractButton* b = box.button(QMessageBox::Save)) b->setText("Uložit");
  if (QAbstractButton* b = box.button(QMessageBox::Discard)) b->setText("Neukládat");
  const ServingEvents serving;
  const auto pressed = QMessageBox::StandardButton(box.exec());
  for (const auto& b : kButtons)
    if ((buttons & b.ours) && b.qt == pressed) return b.ours;
  // Closed without a button: the box's escape meaning.
  for (MsgButton esc : {mbCancel, mbNo, mbAbort, mbOK})
    if (buttons & esc) return esc;
  return mbNone;
}

namespace {

// A prompt wide enough for its question and a file name or number typed in.
bool Prompt(QWidget* owner, const std::string& caption, const std::string& prompt,
            QLineEdit::EchoMode echo, std::string& value) {
  QInputDialog dlg(owner);
  KeepClearOfDialogs(dlg);
  dlg.setWindowTitle(Q(caption));
  dlg.setLabelText(Q(prompt));
  dlg.setTextEchoMode(echo);
  dlg.setTextValue(Q(value));
  const int width = std::max(360, dlg.fontMetrics().horizontalAdvance(Q(prompt)) + 40);
  if (auto* edit = dlg.findChild<QLineEdit*>()) edit->setMinimumWidth(width);
  dlg.setMinimumWidth(width);
  const ServingEvents serving;
  if (dlg.exec() != QDialog::Accepted) return false;
  value = dlg.textValue().toStdString();
  return true;
}

}  // namespace

bool QtUi::PromptText(const std::string& caption, const std::string& prompt, std::string& value) {
  return Prompt(Owner(parent), caption, prompt, QLineEdit::Normal, value);
}

bool QtUi::PromptPassword(const std::string& caption, const std::string& prompt,
                          std::string& value) {
  return Prompt(Owner(parent), caption, prompt, QLineEdit::Password, value);
}

bool QtUi::OpenFileDialog(const FileDialogRequest& req, std::string& path) {
  QString dir = Q(req.initialDir);
  if (!req.fileName.empty()) dir = dir.isEmpty() ? Q(req.fileName) : dir + "/" + Q(req.fileName);
  QFileDialog dlg(Owner(parent), DialogTitle(req, "Otevřít soubor"), dir, Q(req.filter));
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  PresetFilter(dlg, req);
  // A name typed without an extension opens the file with the default one.
  if (!req.defaultExt.empty()) dlg.setDefaultSuffix(Q(req.defaultExt));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  QString f = dlg.selectedFiles().first();
  // A platform dialog may hand the typed name back as it stands.
  const QString ext = Q(req.defaultExt);
  if (!ext.isEmpty() && !QFileInfo(f).fileName().contains('.') && !QFileInfo::exists(f) &&
      QFileInfo::exists(f + "." + ext))
    f += "." + ext;
  path = f.toStdString();
  ChosenFilter(dlg, req);
  return true;
}

bool QtUi::SaveFileDialog(const FileDialogRequest& req, std::string& path) {
  QString dir = Q(req.initialDir);
  if (!req.fileName.empty()) dir = dir.isEmpty() ? Q(req.fileName) : dir + "/" + Q(req.fileName);
  QFileDialog dlg(Owner(parent), DialogTitle(req, "Uložit soubor"), dir, Q(req.filter));
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  PresetFilter(dlg, req);
  if (!req.defaultExt.empty()) dlg.setDefaultSuffix(Q(req.defaultExt));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  path = dlg.selectedFiles().first().toStdString();
  ChosenFilter(dlg, req);
  return true;
}

bool UserActionWatch::eventFilter(QObject* o, QEvent* e) {
  if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress) &&
      o->isWidgetType()) {
    QWidget* w = static_cast<QWidget*>(o)->window();
    const bool progress = qobject_cast<TProgressForm*>(w) != nullptr;
    if (!progress && !qobject_cast<QMessageBox*>(w)) LinkUserActed();
    if (!progress && !w->isModal()) workWindow = w;
  }
  return QObject::eventFilter(o, e);
}

QtUi::QtUi() {
  // Installing it again only moves it to the front: each event sees it once.
  if (qApp) qApp->installEventFilter(&Watch());
  InstallBusGuard();
}

void QtUi::ProcessMessages() {
  // Window messages are the window thread's; a script thread's waits skip them.
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) return;
  const ServingEvents serving;
  QCoreApplication::processEvents();
}

QtClock::QtClock() { elapsed_.start(); }

int64_t QtClock::NowMs() { return elapsed_.elapsed(); }

void QtClock::SleepMs(int ms) {
  if (ms <= 0) return;
  // A script thread's pauses are plain; the window thread's keep the windows
  // painting. The pause holds the link, so no timer starts an exchange in it.
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
    QThread::msleep(ulong(ms));
    return;
  }
  LinkHold hold;
  const ServingEvents serving;
  const int64_t end = NowMs() + ms;
  // The pause waits in the event loop, woken at its end, so the windows are
  // served all through it rather than between plain sleeps.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  for (int64_t left = ms; left > 0; left = end - NowMs()) {
    if (!wake.isActive()) wake.start(int(left));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

TimerId QtClock::StartTimer(int intervalMs, std::function<void()> callback) {
  auto* t = new QTimer();
  t->setInterval(intervalMs);
  QObject::connect(t, &QTimer::timeout, [cb = std::move(callback)] { cb(); });
  t->start();
  const TimerId id = next_++;
  timers_[id] = t;
  return id;
}

void QtClock::StopTimer(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second->deleteLater();
  static_cast<QTimer*>(it->second)->stop();
  timers_.erase(it);
}

}  // namespace vemo
