#include "devices/panels/GensaBixVovuUnit.h"

#include <QSpinBox>
#include <QToolButton>

#include "buslink/ModalResult.h"
#include "buslink/VyberZvukuUnit.h"

namespace vemo {

TGensaBixVovuForm* GensaBixVovuForm = nullptr;

TGensaBixVovuForm::TGensaBixVovuForm(QWidget* parent) : TGensaBixForm(kGensaBixDiruType, parent) {
  connect(ZvukZamkuSB, &QToolButton::clicked, this, &TGensaBixVovuForm::ZvukZamkuSBClick);
}

void TGensaBixVovuForm::ZvukZamkuSBClick() {
  if (!VyberZvukuForm) return;
  // Over the field, wherever its page puts it on the screen.
  VyberZvukuForm->move(ZvukZamkuEdit->mapToGlobal(QPoint(0, 0)));
  VyberZvukuForm->SetSound(ZvukZamkuEdit->text());
  if (VyberZvukuForm->ShowModal() == mrOk) ZvukZamkuEdit->setValue(VyberZvukuForm->GetSound());
}

}  // namespace vemo
