#include "devices/panels/GensaBixVovuUnit.h"

#include <QSpinBox>
#include <QToolButton>

#include "buslink/ModalResult.h"
#include "buslink/VyberZvukuUnit.h"

namespace vemo {

FormRef<TGensaBixVovuForm> GensaBixVovuForm;

TGensaBixVovuForm::TGensaBixVovuForm(QWidget* parent) : TGensaBixForm(kGensaBixDiruType, parent) {
  // The sound picker's button comes with the form's content.
  Content.AfterBuild([this](QWidget&) {
    connect(ZvukZamkuSB, &QToolButton::clicked, this, &TGensaBixVovuForm::ZvukZamkuSBClick);
  });
}

void TGensaBixVovuForm::ZvukZamkuSBClick() {
  if (!VyberZvukuForm) return;
  // Over the field, wherever its page puts it on the screen.
  VyberZvukuForm->move(ZvukZamkuEdit->mapToGlobal(QPoint(0, 0)));
  VyberZvukuForm->SetSound(ZvukZamkuEdit->text());
  if (VyberZvukuForm->ShowModal() == mrOk) ZvukZamkuEdit->setValue(VyberZvukuForm->GetSound());
}

}  // namespace vemo
