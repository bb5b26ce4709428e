/*
 * Builds the log memo, the bottom row and the lamp of a reader service window, and fills the
 * callbacks of ReaderServisView with lambdas over these widgets. The kinds table is filled
 * together with the memo and must be handed on to the log binding. The lambdas hold bare widget
 * pointers, so the callbacks may run only while the widgets live.
 */
#include "devices/access/ReaderServisUnit.h"

#include <QBoxLayout>
#include <QPushButton>

#include "buslink/HelpUnit.h"
#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"
#include "devices/common/ServisWindowUnit.h"

namespace vemo {

TLogView* ReaderResultsMemo(QWidget* parent, ReaderLogKinds& kinds) {
  ResultFormats f;
  TLogView* memo = ResultsMemo(parent, f);
  // Five of the seven slots are assigned below; the fill gives the others a valid kind.
  kinds.fill(kPlainKind);
  kinds[size_t(ReaderFmt::Nazev)] = f.fmtNazev;
  kinds[size_t(ReaderFmt::Chyba)] = f.fmtChyba;
  kinds[size_t(ReaderFmt::Info)] = f.fmtInfo;
  kinds[size_t(ReaderFmt::Selhalo)] = f.fmtSelhalo;
  kinds[size_t(ReaderFmt::OK)] = f.fmtOK;
  // The last kind starts as the titles' one.
  memo->SetLastKind(f.fmtNazev);
  return memo;
}

void BindReaderLog(ReaderServisView& view, TLogView* log, const ReaderLogKinds& kinds) {
  view.clear = [log] { log->Clear(); };
  // The table is captured by value, so the caller's copy may go away. The index is not checked: f
  // must be below 7.
  view.append = [log, kinds](const std::string& text, ReaderFmt f) {
    log->Append(text, kinds[size_t(f)]);
  };
  view.newLine = [log] { log->NewLine(); };
  view.batch = [log](bool on) {
    if (on)
      log->BeginUpdate();
    else
      log->EndUpdate();
  };
}

void AddReaderServisRow(QWidget* window, QBoxLayout* root, const char* konecName,
                        ReaderServisRow& row) {
  auto* bottom = new QHBoxLayout;
  row.StatusLED = ServisLamp(window, "StatusLED", kStatusError, 90);
  row.StatusLED->SetOnColor(clLime);
  row.StatusLED->SetOffColor(clRed);
  row.KonecBtn = ServisButton(window, konecName, "Konec");
  row.HelpBtn = ServisButton(window, "HelpBtn", "Nápověda");
  row.ResetBtn = ServisButton(window, "ResetBtn", "Reset");
  bottom->addWidget(row.StatusLED);
  bottom->addStretch();
  for (QPushButton* b : {row.ResetBtn, row.HelpBtn, row.KonecBtn}) bottom->addWidget(b);
  root->addLayout(bottom);
}

void BindReaderStatus(ReaderServisView& view, TLEDLabel* lamp) {
  view.status = [lamp](bool ok) {
    lamp->SetLit(ok);
    lamp->SetCaption(ok ? kStatusOK : kStatusError);
  };
}

void OpenReaderLineHelp(QWidget* window, TLogView* log, const std::string& folder) {
  const int line = log->CaretLine();
  if (line <= 0 || size_t(line) > log->LineCount()) return;
  OpenHelpFile(window, folder + ReaderResultTopic(log->Line(size_t(line - 1))) + ".html");
}

}  // namespace vemo
