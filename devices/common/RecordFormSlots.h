// The form slots of a family whose form shows the entry's record: clicking
// the entry puts its ID and record into the form and shows it, another
// family's click hides it, and every tab of the form has its help page.
#pragma once

#include <QLineEdit>
#include <QString>

#include "controls/EditsUnit.h"
#include "devices/common/DeviceFormCommands.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"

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

}  // namespace vemo
