// Start-up makes every form of the program, most of which the user never
// opens in a session. A form therefore builds its content (its controls and
// what fills them) on its first show or its first use by code, not when it
// is made: the form object exists from start-up, its content comes later.
//
// A form holds a FormContent, does in its constructor only what must happen
// at creation (settings read into its own state, timers, registrations) and
// ends it with Content.Start([this] { BuildContent(); }). Code outside
// reaches the form through its FormRef, whose every use builds it first.
#pragma once

#include <QObject>
#include <cstddef>
#include <functional>
#include <vector>

class QEvent;
class QWidget;

namespace vemo {

// While on, a form made defers its content to its first show or use; start-up
// turns it on while it makes every form. A form made with it off (a test's,
// or one made later) is built at once.
void SetFormContentDeferred(bool on);

class FormContent : public QObject {
 public:
  explicit FormContent(QWidget& form);
  ~FormContent() override;
  FormContent(const FormContent&) = delete;
  FormContent& operator=(const FormContent&) = delete;

  // The last step of the form's constructor: builds now, or, while deferred,
  // on the form's first polish (its first show) or first Ensure().
  void Start(std::function<void()> build);
  // The content built, if it is not yet.
  void Ensure();
  bool Built() const { return built_; }
  // Runs once the content is built (at once when it already is); start-up's
  // rescale reaches deferred content through it.
  void AfterBuild(std::function<void(QWidget& form)> step);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QWidget& form_;
  std::function<void()> build_;
  std::vector<std::function<void(QWidget&)>> after_;
  bool built_ = false;
  bool polishAsked_ = false;
};

// The form's FormContent, or null for a form without one.
FormContent* ContentOf(const QWidget& form);
// Builds the form's content if it has content still to build.
void EnsureFormContent(QWidget& form);
// Whether the form has content still to build.
bool FormContentPending(const QWidget& form);

// A program-wide form variable: a pointer whose every use builds the form's
// content first. Raw() is the form as it is, for what needs only the object
// (hiding it, comparing it, a parent).
template <class T>
class FormRef {
 public:
  FormRef() = default;
  FormRef(T* form) : form_(form) {}  // NOLINT: a form variable takes a form
  FormRef& operator=(T* form) {
    form_ = form;
    return *this;
  }

  T* operator->() const { return Built(); }
  T& operator*() const { return *Built(); }
  operator T*() const { return Built(); }  // NOLINT: passes as the form
  explicit operator bool() const { return form_ != nullptr; }
  T* Raw() const { return form_; }

  // Both, so that a comparison never goes through the building conversion.
  friend bool operator==(const FormRef& a, const T* b) { return a.form_ == b; }
  friend bool operator==(const FormRef& a, T* b) { return a.form_ == b; }
  friend bool operator==(const FormRef& a, std::nullptr_t) { return a.form_ == nullptr; }

 private:
  T* Built() const {
    if (form_) EnsureFormContent(*form_);
    return form_;
  }
  T* form_ = nullptr;
};

}  // namespace vemo
