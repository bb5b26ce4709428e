/*
 * Creates the forms of a factory table in the order of kFormOrder, scales the early ones to the
 * screen's density and destroys them in reverse. CreateForms checks and sorts the table, then
 * passes the forms made so far to ScaleForms, which walks each widget tree through ScaleControl.
 * Content that a form has not built yet is scaled by a callback registered on it, so scaling can
 * go on after ScaleForms returns.
 */
#include "mainwindow/FormsUnit.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QWidget>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

#include "buslink/FormContentUnit.h"
#include "buslink/QtBusGuard.h"
#include "mainwindow/Startup.h"

namespace vemo {
namespace {

// Widgets whose children are their own parts, not contained controls.
bool HasOwnParts(const QWidget& w) {
  return qobject_cast<const QAbstractScrollArea*>(&w) || qobject_cast<const QComboBox*>(&w) ||
         qobject_cast<const QAbstractSpinBox*>(&w);
}

// The central widget, menu and status bars of a main window are placed by
// the window itself: the controls are only what they contain.
bool PlacedByMainWindow(const QWidget& w) {
  // The menu bar needs no test here, because ScaleControl returns on it before asking. Without a
  // parent the cast gives null and the answer is false.
  const auto* main = qobject_cast<const QMainWindow*>(w.parentWidget());
  return main && (&w == main->centralWidget() || qobject_cast<const QStatusBar*>(&w));
}

void ScaleGeometry(QWidget& c, int dpi, const ScreenDensity& screen) {
  // All four values are computed before the widget changes, so a handler reacting to the move
  // cannot alter the size being scaled.
  const int left = ScaleValue(c.x(), screen.x, dpi);
  const int top = ScaleValue(c.y(), screen.y, dpi);
  const int width = ScaleValue(c.width(), screen.x, dpi);
  const int height = ScaleValue(c.height(), screen.y, dpi);
  c.move(left, top);
  c.resize(width, height);
}

}  // namespace

int FormSlot(std::string_view className) {
  for (size_t i = 0; i < kFormOrder.size(); ++i)
    if (className == kFormOrder[i]) return int(i);
  return -1;
}

ScreenDensity CurrentScreenDensity() {
  ScreenDensity d;
  // Without a primary screen the defaults of 96 stay.
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    d.ppi = int(std::lround(s->logicalDotsPerInch()));
    d.x = int(std::lround(s->logicalDotsPerInchX()));
    d.y = int(std::lround(s->logicalDotsPerInchY()));
  }
  return d;
}

void ScaleControl(QWidget& control, int dpi, const ScreenDensity& screen) {
  // The test uses ppi but the factors are x and y: when ppi matches the design density, nothing is
  // scaled even if x or y differs.
  if (dpi == screen.ppi) return;
  if (qobject_cast<QMenuBar*>(&control)) return;  // not a control of the client area
  if (!PlacedByMainWindow(control)) ScaleGeometry(control, dpi, screen);
  // The area lays out its viewport and scroll bars itself, so only the content widget is followed.
  if (auto* area = qobject_cast<QScrollArea*>(&control)) {
    if (area->widget()) ScaleControl(*area->widget(), dpi, screen);
    return;
  }
  if (HasOwnParts(control)) return;
  const QList<QWidget*> children = control.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // A child that is a window of its own is not positioned inside this control, so it is left out.
  for (QWidget* child : children)
    if (!child->isWindow()) ScaleControl(*child, dpi, screen);
}

void ScaleForms(const std::vector<QWidget*>& forms, int dpi, const ScreenDensity& screen) {
  if (dpi == screen.ppi) return;
  for (QWidget* form : forms) {
    ScaleControl(*form, dpi, screen);
    // Content still to come is scaled when it is built: the controls it adds.
    FormContent* content = ContentOf(*form);
    // Forms without deferred content, or with content already built, were scaled completely by the
    // call above.
    if (!content || content->Built()) continue;
    // These children are already scaled. The callback skips them, or a width of 100 taken from 96
    // to 120 dpi would grow to about 125 and then again to about 156.
    const QList<QWidget*> before = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const QSize scaled = form->size();
    // Everything is captured by value because the callback can run long after this function has
    // returned.
    content->AfterBuild([before, scaled, dpi, screen](QWidget& built) {
      // A size the content sets (from its controls) is scaled as one set
      // when the form was made.
      if (built.size() != scaled)
        built.resize(ScaleValue(built.width(), screen.x, dpi),
                     ScaleValue(built.height(), screen.y, dpi));
      for (QWidget* child : built.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !before.contains(child)) ScaleControl(*child, dpi, screen);
    });
  }
}

std::vector<QWidget*> CreateForms(std::span<const FormFactory> table,
                                  const std::vector<std::string>& args,
                                  const ScreenDensity& screen) {
  InstallBusGuard();
  std::vector<std::pair<int, const FormFactory*>> ordered;
  for (const FormFactory& f : table) {
    const int slot = FormSlot(f.className);
    if (slot < 0) qFatal("Form %s has no place in the start-up order", f.className);
    for (const auto& o : ordered)
      if (o.first == slot) qFatal("Form %s is listed twice", f.className);
    // Only the address of the table entry is kept, so the table must stay in place until the forms
    // are created.
    ordered.emplace_back(slot, &f);
  }
  // The table may list forms in any order: slots 98, 5, 0 become 0, 5, 98.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<QWidget*> forms;
  SetFormContentDeferred(true);
  size_t next = 0;
  // The limit is compared with the slot, not with the number of forms made, so forms absent from
  // the table do not move the border between early and late ones.
  for (; next < ordered.size() && ordered[next].first < kScaledFormCount; ++next)
    forms.push_back(ordered[next].second->create());

  ReadDpiOption(args);
  const DpiSetting& dpi = StartupDpi();
  if (ScalingWanted(dpi.optionText)) ScaleForms(forms, dpi.designDpi, screen);

  // Continues where the first loop stopped, after the rescale, so these forms keep their design
  // size.
  for (; next < ordered.size(); ++next) forms.push_back(ordered[next].second->create());
  SetFormContentDeferred(false);
  return forms;
}

void DestroyForms(std::vector<QWidget*>& forms) {
  // Going backwards lets a form be destroyed while the forms made before it still exist. The
  // vector ends up empty.
  while (!forms.empty()) {
    delete forms.back();
    forms.pop_back();
  }
}

}  // namespace vemo
