/*
 * Builds the widgets that the service windows have in common and returns or stores plain pointers
 * to them. Each widget is created with a Qt parent, which deletes it, so callers borrow the
 * pointers and must not free them. Rows land in `root` in call order, so the pages have to be
 * added before the frame for the frame to sit below them. No signal is connected here; that is
 * left to the window.
 */
#include "devices/common/ServisWindowUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"
#include "controls/QtScrollBody.h"

namespace vemo {

QPushButton* ServisButton(QWidget* parent, const char* name, const char* caption,
                          const char* hint) {
  // A null hint leaves the button without a tooltip.
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  if (hint) b->setToolTip(hint);
  return b;
}

TLEDLabel* ServisLamp(QWidget* parent, const char* name, const char* caption, int width) {
  auto* led = new TLEDLabel(parent);
  led->setObjectName(name);
  led->setFixedSize(width, 22);
  led->SetCaption(caption);
  // Lamps start unlit, whatever colours the caller sets afterwards.
  led->SetLit(false);
  return led;
}

QSlider* ServisSlider(QWidget* parent, const char* name, int min, int max, int value) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setObjectName(name);
  // The range goes in before the value because QSlider clamps to the current range: with its
  // default of 0 to 99, a value of 120 set first would stay at 99.
  s->setRange(min, max);
  s->setValue(value);
  return s;
}

TLogView* ResultsMemo(QWidget* parent, ResultFormats& f) {
  auto* memo = new TLogView(parent);
  memo->setObjectName("Vysledky");
  memo->SetFontFamilies({"DejaVu Sans Mono"}, 0, 13);
  // The kinds belong to this memo, so `f` has to be used with the memo returned here.
  f.fmtNazev = memo->AddKind("fmtNazev", clBlue, clDefault, fsBold);
  f.fmtChyba = memo->AddKind("fmtChyba", clFuchsia, clDefault, fsItalic);
  f.fmtInfo = memo->AddKind("fmtInfo", clBlack);
  f.fmtSelhalo = memo->AddKind("fmtSelhalo", clRed, clDefault, fsBold);
  f.fmtOK = memo->AddKind("fmtOK", clGreen, clDefault, fsBold);
  // Set after the five formats, so the memo does not leave here with one of them as its last kind.
  memo->SetLastKind(kPlainKind);
  return memo;
}

QTabWidget* ServisPages(QWidget* window, QBoxLayout* root,
                        std::initializer_list<const char*> captions, std::vector<QWidget*>& pages) {
  auto* tabs = new QTabWidget(window);
  tabs->setObjectName("PageControl1");
  // Pages taller than the screen scroll; the frame below stays in view.
  root->addWidget(Scrolling(tabs), 1);
  // Old entries are dropped so that pages[i] is the page of tab i even when the caller reuses the
  // vector.
  pages.clear();
  for (const char* caption : captions) {
    pages.push_back(new QWidget(tabs));
    tabs->addTab(pages.back(), caption);
  }
  return tabs;
}

void AddServisFrame(QWidget* window, QBoxLayout* root, ServisFrame& f) {
  auto* h = new QHBoxLayout;
  // ServisLamp leaves it unlit, so the window opens with a red lamp until someone lights it.
  f.StatusLED = ServisLamp(window, "StatusLED", "Chyba", 90);
  f.StatusLED->SetOnColor(clLime);
  f.StatusLED->SetOffColor(clRed);
  h->addWidget(f.StatusLED);
  // The stretch keeps the lamp at the left edge and pushes the check box and buttons to the right.
  h->addStretch();
  f.ResetPriUzavreniCB = new QCheckBox("Reset", window);
  f.ResetPriUzavreniCB->setObjectName("ResetPriUzavreniCB");
  f.ResetPriUzavreniCB->setChecked(true);
  f.ResetPriUzavreniCB->setToolTip("Reset zařízení při zavření tohoto okna");
  h->addWidget(f.ResetPriUzavreniCB);
  f.ResetBtn = new QPushButton("Reset", window);
  f.ResetBtn->setObjectName("ResetBtn");
  f.ResetBtn->setToolTip("Provede SW reset zařízení");
  f.HelpBtn = new QPushButton("Nápověda", window);
  f.HelpBtn->setObjectName("HelpBtn");
  f.KonecBtn = new QPushButton("Konec", window);
  f.KonecBtn->setObjectName("KonecBtn");
  f.KonecBtn->setToolTip("Ukončí servisní mód a provede reset zařízení");
  for (QPushButton* b : {f.ResetBtn, f.HelpBtn, f.KonecBtn}) {
    b->setAutoDefault(false);
    h->addWidget(b);
  }
  // The row was made without a parent; adding it here hands its ownership to `root`.
  root->addLayout(h);
}

}  // namespace vemo
