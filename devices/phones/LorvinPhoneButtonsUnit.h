// The command buttons of the Bastra and Corsel Lorvin forms, which name
// their buttons and handlers alike: made, laid out beside the tab pages and
// connected once for both.
#pragma once

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include "controls/QtScrollBody.h"

namespace vemo {

// Makes the twelve command buttons of a phone form, stacks them in a column beside the scrolling
// tab pages and connects them to the form's own click methods. The form is a template parameter,
// so a form that lacks one of the buttons or methods named here does not compile. PageControl1,
// BitBtn1, BitBtn2, BitBtn3 and BitBtn5 have to exist before the call, because they are used here
// but not created. Call it once for each form: a second call would make a second set of buttons
// and connect the four outside ones twice.
template <class Form>
void BuildLorvinPhoneButtons(Form& f) {
  auto button = [&f](const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption), &f);
    b->setObjectName(name);
    return b;
  };
  f.ZmenitButton = button("Změnit", "ZmenitButton");
  f.ReadButton = button("Přečíst", "ReadButton");
  f.WriteButton = button("Zapsat", "WriteButton");
  f.OpenButton = button("Otevřít", "OpenButton");
  f.SaveButton = button("Uložit", "SaveButton");
  f.ExistButton = button("Existuje", "ExistButton");
  f.HWIDButton = button("HW-ID", "HWIDButton");
  f.VolatButton = button("Volat", "VolatButton");
  f.ZavesitButton = button("Zavěsit", "ZavesitButton");
  f.BitBtn4 = button("Zvonek", "BitBtn4");
  f.ServisBtn = button("Servis", "ServisBtn");
  // Enabled by the form once its service window is there.
  f.ServisBtn->setEnabled(false);
  f.HelpButton = button("Nápověda", "HelpButton");
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b :
       {f.ZmenitButton, f.ReadButton, f.WriteButton, f.OpenButton, f.SaveButton, f.ExistButton,
        f.HWIDButton, f.VolatButton, f.ZavesitButton, f.BitBtn4, f.ServisBtn, f.HelpButton})
    buttons->addWidget(b);
  // The stretch takes the spare height, so the buttons stay together at the top of the column.
  buttons->addStretch();
  auto* top = new QHBoxLayout(&f);
  top->addWidget(Scrolling(f.PageControl1), 1);
  top->addLayout(buttons);

  auto on = [&f](QPushButton* b, void (Form::*slot)()) {
    QObject::connect(b, &QPushButton::clicked, &f, slot);
  };
  on(f.ZmenitButton, &Form::ZmenitButtonClick);
  on(f.ReadButton, &Form::ReadButtonClick);
  on(f.WriteButton, &Form::WriteButtonClick);
  on(f.SaveButton, &Form::SaveButtonClick);
  on(f.OpenButton, &Form::OpenButtonClick);
  on(f.ExistButton, &Form::ExistButtonClick);
  on(f.HWIDButton, &Form::HWIDButtonClick);
  on(f.HelpButton, &Form::HelpButtonClick);
  on(f.ServisBtn, &Form::ServisBtnClick);
  on(f.VolatButton, &Form::VolatButtonClick);
  on(f.ZavesitButton, &Form::ZavesitButtonClick);
  on(f.BitBtn1, &Form::BitBtn1Click);
  on(f.BitBtn3, &Form::BitBtn3Click);
  on(f.BitBtn2, &Form::BitBtn2Click);
  on(f.BitBtn5, &Form::BitBtn5Click);
  // The bell button acts while it is held: press and release go to separate methods, so it has no
  // clicked connection.
  QObject::connect(f.BitBtn4, &QPushButton::pressed, &f, &Form::BitBtn4MouseDown);
  QObject::connect(f.BitBtn4, &QPushButton::released, &f, &Form::BitBtn4MouseUp);
}

}  // namespace vemo
