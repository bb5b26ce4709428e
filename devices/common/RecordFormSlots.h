// The form slots of a family whose form shows the entry's record: clicking
// the entry puts its ID and record into the form and shows it, another
// family's click hides it, and every tab of the form has its help page. And
// the Změnit such a form runs.
#pragma once

#include <QLineEdit>
#include <QString>
#include <cstdint>

#include "controls/EditsUnit.h"
#include "devices/common/DeviceFormCommands.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/MainUnit.h"

namespace vemo {

// The entry's ID in the form's ID field.
inline void ShowEntryId(QLineEdit* field, int32_t id) {
  field->setText(QString::number(id));
}
inline void ShowEntryId(TRangeInput* field, int32_t id) {
  field->SetValue(id);
}

template <class R, class Form, class Tabs>
void SetRecordFormSlots(DeviceFamily& f, const char* formName, Form** form,
                        const DeviceFormKind& kind, const Tabs& tabs) {
  f.form = formName;
  f.showForm = [form](TZarizeni& e, int32_t) {
    if (!*form) return;
    ShowEntryId((*form)->IDEdit, e.ID);
    if (const R* r = e.template Record<R>()) (*form)->ShowRecord(*r);
    (*form)->show();
  };
  f.hideForm = [form] {
    if (*form) (*form)->hide();
  };
  for (const char* tab : tabs) f.helpPages.push_back(TabHelpPage(kind, tab));
}

// Změnit: the selection checks, `read` (index, record, new ID; false after a
// refused field) on a copy of the entry's record, then the record stored
// (with the entry's description its Popis when `popis`), the change accepted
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
  if (popis) e->Popis = r.Popis;
  commands.Accept(*e, newId);
  if (MainForm) MainForm->SetVypisItemIndex(index);
}

}  // namespace vemo
