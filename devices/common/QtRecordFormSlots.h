// The form slots of a family whose form shows the entry's record: clicking
// the entry puts its ID and record into the form and shows it, another
// family's click hides it, and every tab of the form has its help page. And
// the Změnit such a form runs.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>

#include "buslink/FormContentUnit.h"
#include "buslink/Hardware.h"
#include "buslink/Ports.h"
#include "controls/EditsUnit.h"
#include "devices/common/DeviceFormCommands.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/MainUnit.h"
#include "platform/Utf8.h"

namespace vemo {

// The entry's ID in the form's ID field.
inline void ShowEntryId(QLineEdit* field, int32_t id) {
  field->setText(QString::number(id));
}
inline void ShowEntryId(TRangeInput* field, int32_t id) {
  field->SetValue(id);
}

// The form behind its program-wide variable, as it is: hiding a form or
// asking whether it shows does not build it.
template <class Var>
auto* FormObject(const Var& form) {
  if constexpr (requires { form.Raw(); })
    return form.Raw();
  else
    return form;
}

template <class R, class Var, class Tabs>
void SetRecordFormSlots(DeviceFamily& f, const char* formName, Var* form,
                        const DeviceFormKind& kind, const Tabs& tabs) {
  f.form = formName;
  f.showForm = [form](TZarizeni& e, int32_t) {
    if (!*form) return;
    ShowEntryId((*form)->IDEdit, e.ID);
    if (const R* r = e.template Record<R>()) (*form)->ShowRecord(*r);
    (*form)->show();
  };
  // Hiding or asking after a form never opened leaves it unbuilt.
  f.hideForm = [form] {
    if (*form) FormObject(*form)->hide();
  };
  f.formVisible = [form] { return *form && FormObject(*form)->isVisible(); };
  for (const char* tab : tabs) f.helpPages.push_back(TabHelpPage(kind, tab));
}

// Změnit: the selection checks, `read` (index, record, new ID; false after a
// refused field) on a copy of the entry's record, then the record stored
// (with the entry's description its Popis when `popis` and R has one), the change accepted
// and the entry selected again.
template <class R, class Read>
void ZmenitRecord(DeviceFormCommands& commands, const Read& read, bool popis = true) {
  TZarizeni* e = commands.BeginZmenit();
  if (!e) return;
  const int32_t index = commands.SelectedIndex();
  R r = *e->template Record<R>();
  int32_t newId = 0;
  if (!read(index, r, newId)) return;
  *e->template Record<R>() = r;
  if constexpr (requires { r.Popis; }) {
    if (popis) e->Popis = DeviceBytesToText(r.Popis);
  }
  commands.Accept(*e, newId);
  if (MainForm) MainForm->SetVypisItemIndex(index);
}

// The form's own bus work is over: the form enabled, the progress hidden.
inline void EndFormBusWork(QWidget& form) {
  form.setEnabled(true);
  Progress().Hide();
}

// Přečíst of a form whose device image fills a working copy of the entry's
// record: configuration mode with `password` under the entry's ID, `read`
// (ID, record; empty or the message) under `caption`, then the copy shown
// and the password it holds (if it has one) stored as the entry's. The
// record stays as it was.
template <class R, class Read, class Show>
void ReadRecordIntoForm(QWidget& form, DeviceFormCommands& commands, int32_t typ,
                        std::string password, const char* caption, const Read& read,
                        const Show& show) {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const TZarizeni* e = commands.SelectedEntry();
  if (!e || !e->template Record<R>()) return;
  const int32_t index = commands.SelectedIndex();
  const int32_t id = e->ID;
  R shown = *e->template Record<R>();
  if (!commands.Enter(id, typ, password)) return;
  Progress().SetTitle(caption);
  const std::string failed = read(id, shown);
  const bool stopped = !Progress().Visible();
  EndFormBusWork(form);
  if (!failed.empty()) {
    Ui().MessageBox(MsgKind::Error, stopped ? kReadStoppedText : failed.c_str(), mbAbort);
    return;
  }
  show(shown);
  // A record without a password of its own leaves the entry's alone.
  if constexpr (requires { shown.HesloCfg; })
    // The list may have changed while a password prompt was open.
    if (index < int32_t(Devices().size()) && Devices()[size_t(index)].ID == id)
      Devices()[size_t(index)].HesloCfg = shown.HesloCfg;
}

// Zapsat: Změnit (`zmenit`, which reports its own refusals), then under the
// ID the device had `write` (old ID, new ID, record; empty or the message)
// under `caption`; on success the entry is unmarked and takes the record's
// password (if it has one), which the device now asks for.
template <class R, class Zmenit, class Write>
void WriteRecordFromForm(QWidget& form, DeviceFormCommands& commands, int32_t typ,
                         const char* caption, const Zmenit& zmenit, const Write& write) {
  if (!CheckHardwareKind(hkConfigurator)) return;
  const TZarizeni* selected = commands.SelectedEntry();
  // Without a selection Změnit reports it.
  const int32_t oldId = selected ? selected->ID : 0;
  const int32_t index = commands.SelectedIndex();
  zmenit();
  if (!selected || !commands.ChangeAccepted() || index >= int32_t(Devices().size())) return;
  std::string password = Devices()[size_t(index)].HesloCfg;
  if (!commands.Enter(oldId, typ, password)) return;
  Progress().SetTitle(caption);
  if (index >= int32_t(Devices().size()) || !Devices()[size_t(index)].template Record<R>()) {
    EndFormBusWork(form);
    return;
  }
  TZarizeni& e = Devices()[size_t(index)];
  const R& r = *e.template Record<R>();
  const std::string failed = write(oldId, e.ID, r);
  EndFormBusWork(form);
  if (!failed.empty()) {
    Ui().MessageBox(MsgKind::Error, failed, mbAbort);
    return;
  }
  if constexpr (requires { r.HesloCfg; }) e.HesloCfg = r.HesloCfg;
  e.Zmena = 0;
  if (MainForm) MainForm->RefreshDeviceList();
}

}  // namespace vemo
