#include "buslink/FormContentUnit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QWidget>
#include <utility>

namespace vemo {
namespace {

bool deferred = false;

QHash<const QWidget*, FormContent*>& Contents() {
  static QHash<const QWidget*, FormContent*> contents;
  return contents;
}

}  // namespace

void SetFormContentDeferred(bool on) { deferred = on; }

FormContent::FormContent(QWidget& form) : form_(form) { Contents().insert(&form_, this); }

FormContent::~FormContent() { Contents().remove(&form_); }

void FormContent::Start(std::function<void()> build) {
  build_ = std::move(build);
  if (!deferred) {
    Ensure();
    return;
  }
  form_.installEventFilter(this);
}

void FormContent::Ensure() {
  if (built_ || !build_) return;
  // Set first: what the build calls may reach the form through its variable.
  built_ = true;
  form_.removeEventFilter(this);
  std::function<void()> build = std::move(build_);
  build_ = nullptr;
  build();
  std::vector<std::function<void(QWidget&)>> after = std::move(after_);
  after_.clear();
  for (auto& step : after) step(form_);
  // The polish put off while the content waited, as a form built at once has it.
  if (polishAsked_) QCoreApplication::postEvent(&form_, new QEvent(QEvent::PolishRequest));
}

void FormContent::AfterBuild(std::function<void(QWidget& form)> step) {
  if (built_) {
    step(form_);
    return;
  }
  after_.push_back(std::move(step));
}

bool FormContent::eventFilter(QObject* o, QEvent* e) {
  if (o != &form_) return QObject::eventFilter(o, e);
  // Every widget made asks to be polished once the event loop runs: for a
  // form not yet shown that would build it right after start-up, so the
  // request waits for the content.
  if (e->type() == QEvent::PolishRequest) {
    polishAsked_ = true;
    return true;
  }
  // Polish comes first on the way to the first show, before the window's
  // size is settled, so the content is there for it.
  if (e->type() == QEvent::Polish || e->type() == QEvent::Show) Ensure();
  return QObject::eventFilter(o, e);
}

FormContent* ContentOf(const QWidget& form) { return Contents().value(&form, nullptr); }

void EnsureFormContent(QWidget& form) {
  if (FormContent* c = ContentOf(form)) c->Ensure();
}

bool FormContentPending(const QWidget& form) {
  const FormContent* c = ContentOf(form);
  return c && !c->Built();
}

}  // namespace vemo
