#include "buslink/FormContentUnit.h"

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
bool FormContentDeferred() { return deferred; }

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
}

void FormContent::AfterBuild(std::function<void(QWidget& form)> step) {
  if (built_) {
    step(form_);
    return;
  }
  after_.push_back(std::move(step));
}

bool FormContent::eventFilter(QObject* o, QEvent* e) {
  // Qt asks to polish every new widget from the event loop: an unbuilt form
  // is polished by its show instead, or the first loop builds every form.
  if (o == &form_ && e->type() == QEvent::PolishRequest) return true;
  // Polish comes first on the way to the first show, before the window's
  // size is settled, so the content is there for it.
  if (o == &form_ && (e->type() == QEvent::Polish || e->type() == QEvent::Show)) Ensure();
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
