#include "buslink/QtBusGuard.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "buslink/FirmwareUnit.h"
#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "buslink/ProgressUnit.h"

namespace vemo {
namespace {

constexpr const char* kQueues = "vemoQueuesItsCommands";

// An operation that shows the progress window has its Stop there; its own
// window's buttons would start a second one.
bool ProgressShown() {
  return CurrentPorts().progress && Progress().Visible();
}

bool IsInput(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

// Windows that belong to the running operation's own dialogue: Stop lives in
// the progress and firmware windows (hiding them is Stop), boxes and prompts
// answer the operation's questions, popups and tips come and go.
bool Exempt(const QWidget* w) {
  if (qobject_cast<const TProgressForm*>(w) || qobject_cast<const TFirmwareForm*>(w)) return true;
  if (qobject_cast<const QMessageBox*>(w) || qobject_cast<const QInputDialog*>(w) ||
      qobject_cast<const QFileDialog*>(w))
    return true;
  const Qt::WindowType type = w->windowType();
  return type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen;
}

class BusGuard : public QObject {
 public:
  int refused = 0;

  int Pending() {
    Prune();
    return int(pending_.size());
  }

  void Flush() {
    flushQueued_ = false;
    // Inside an operation the next event outside it queues the flush again.
    if (OperationRunning()) return;
    auto pending = std::move(pending_);
    pending_.clear();
    for (const Waiting& p : pending) {
      QWidget* w = p.window;
      if (!w) continue;
      reshow_.erase(std::remove(reshow_.begin(), reshow_.end(), w), reshow_.end());
      if (p.hidden) {
        // Its hide handler (a reset, a timer stopped) runs now, after the
        // operation.
        if (w->isHidden()) {
          QHideEvent hide;
          QCoreApplication::sendEvent(w, &hide);
        } else {
          w->hide();
        }
      } else if (auto* d = qobject_cast<QDialog*>(w); d && d->result() != 0) {
        d->done(d->result());
      } else {
        w->close();
      }
    }
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!OnWindowThread()) return false;
    const QEvent::Type t = e->type();
    QWidget* widget = o->isWidgetType() ? static_cast<QWidget*>(o) : nullptr;
    if (!OperationRunning()) {
      // Nothing runs: whatever this event starts is a new operation.
      if (IsInput(t) || t == QEvent::Timer) {
        OperationBoundary();
        // The dialog up before the operation began is none of its own, even
        // when the operation is that dialog's own poll.
        modalBefore_ = QApplication::activeModalWidget();
      }
      if (IsInput(t) && widget) opWindow_ = widget->window();
      // The operation ended between the refused press and its release.
      if (t == QEvent::MouseButtonRelease || t == QEvent::KeyRelease) ShowTakenTip();
      if (t == QEvent::Timer && qobject_cast<QTimer*>(o)) opWindow_ = nullptr;
      if (!pending_.empty()) Queue();
      return false;
    }
    // A dialog the operation has opened for itself closes as it likes.
    if (widget && widget->isWindow() && !Exempt(widget) && !OwnDialog(widget)) {
      // A hidden window's close changes nothing and stops nothing.
      if (t == QEvent::Close && widget->isVisible()) {
        e->ignore();
        Keep(widget, false);
        return true;
      }
      if (t == QEvent::Hide && !e->spontaneous()) {
        Keep(widget, true);
        return true;
      }
      if (t == QEvent::Show && Reshown(widget)) return true;
      // The last step of hiding: shown again at once.
      if (t == QEvent::HideToParent && widget->isHidden() && IsWaiting(widget)) Reshow(widget);
    }
    if (!IsInput(t)) return false;
    QWidget* window = widget ? widget->window() : nullptr;
    if (window && t == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
        qobject_cast<QDialog*>(window) && !Exempt(window) && !OwnDialog(window)) {
      Keep(window, false);
      return true;
    }
    if (window &&
        (Exempt(window) || window == QApplication::activeModalWidget() ||
         ((window == opWindow_ || window->property(kQueues).toBool()) && !ProgressShown())))
      return false;
    if (!window && !qobject_cast<QAction*>(o)) return false;
    if (t == QEvent::MouseButtonPress || t == QEvent::KeyPress || t == QEvent::Shortcut) {
      ++refused;
      tipDue_ = true;
    }
    // A tip hides at the next press or release, so the word shows once the
    // refused click or key is let go.
    if (t == QEvent::MouseButtonRelease || t == QEvent::KeyRelease || t == QEvent::Shortcut)
      ShowTakenTip();
    return true;
  }

 private:
  struct Waiting {
    QPointer<QWidget> window;
    bool hidden;
  };

  // The window stays while the operation runs; closing it asks the
  // operation to stop.
  void Keep(QWidget* w, bool hidden) {
    Prune();
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [w](const Waiting& p) { return p.window == w; });
    if (it == pending_.end())
      pending_.push_back({w, hidden});
    else
      it->hidden = it->hidden || hidden;
    if (hidden) {
      // Hidden with its owner, it gets no last step: shown again with the
      // next events.
      QPointer<QWidget> again(w);
      QTimer::singleShot(0, this, [this, again] {
        if (again && again->isHidden() && IsWaiting(again)) Reshow(again);
      });
    }
    StopOperation();
  }

  void ShowTakenTip() {
    if (!std::exchange(tipDue_, false)) return;
    QToolTip::showText(QCursor::pos(), QString::fromUtf8(kBusTakenText));
  }

  bool OwnDialog(const QWidget* w) const {
    return w == QApplication::activeModalWidget() && w != opWindow_ && w != modalBefore_;
  }

  // Shown again without its show handler running a second time.
  void Reshow(QWidget* w) {
    reshow_.push_back(w);
    w->show();
    reshow_.erase(std::remove(reshow_.begin(), reshow_.end(), w), reshow_.end());
  }

  bool IsWaiting(const QWidget* w) const {
    return std::any_of(pending_.begin(), pending_.end(),
                       [w](const Waiting& p) { return p.window == w; });
  }

  bool Reshown(const QWidget* w) const {
    return std::find(reshow_.begin(), reshow_.end(), w) != reshow_.end();
  }

  void Prune() {
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [](const Waiting& p) { return !p.window; }),
                   pending_.end());
  }

  void Queue() {
    if (flushQueued_) return;
    flushQueued_ = true;
    QTimer::singleShot(0, this, [this] { Flush(); });
  }

  std::vector<Waiting> pending_;
  std::vector<QPointer<QWidget>> reshow_;
  QPointer<QWidget> opWindow_;
  QPointer<QWidget> modalBefore_;
  bool flushQueued_ = false;
  bool tipDue_ = false;
};

BusGuard*& Guard() {
  static BusGuard* guard = nullptr;
  return guard;
}

}  // namespace

void InstallBusGuard() {
  if (Guard() || !qApp) return;
  Guard() = new BusGuard();
  Guard()->setParent(qApp);
  qApp->installEventFilter(Guard());
  SetOperationEndHook([] {
    if (Guard()) Guard()->Flush();
  });
}

void QueuesItsCommands(QWidget& window) {
  window.setProperty(kQueues, true);
}

int RefusedControls() {
  return Guard() ? Guard()->refused : 0;
}

int PendingCloses() {
  return Guard() ? Guard()->Pending() : 0;
}

void RunPendingCloses() {
  if (Guard()) Guard()->Flush();
}

}  // namespace vemo
