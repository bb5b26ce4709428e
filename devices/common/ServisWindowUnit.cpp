#include "devices/common/ServisWindowUnit.h"

#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"

namespace vemo {

TLEDLabel* ServisLamp(QWidget* parent, const char* name, const char* caption, int width) {
  auto* led = new TLEDLabel(parent);
  led->setObjectName(name);
  led->setFixedSize(width, 22);
  led->SetCaption(caption);
  led->SetLit(false);
  return led;
}

TLogView* ResultsMemo(QWidget* parent, ResultFormats& f) {
  auto* memo = new TLogView(parent);
  memo->setObjectName("Vysledky");
  memo->SetFontFamilies({"DejaVu Sans Mono"}, 0, 13);
  f.fmtNazev = memo->AddKind("fmtNazev", clBlue, clDefault, fsBold);
  f.fmtChyba = memo->AddKind("fmtChyba", clFuchsia, clDefault, fsItalic);
  f.fmtInfo = memo->AddKind("fmtInfo", clBlack);
  f.fmtSelhalo = memo->AddKind("fmtSelhalo", clRed, clDefault, fsBold);
  f.fmtOK = memo->AddKind("fmtOK", clGreen, clDefault, fsBold);
  memo->SetLastKind(kPlainKind);
  return memo;
}

}  // namespace vemo
