/*
 * Runs one modal edit of a tune: fills the shared grid, waits for the user and writes back only on
 * OK. Without a NotaForm it returns false at once.
 */
#include "devices/common/TuneEditorUnit.h"

#include "buslink/ModalResult.h"
#include "buslink/NotaUnit.h"
#include "devices/common/TuneColumns.h"

namespace vemo {

bool EditTune(uint8_t* tune) {
  if (!NotaForm) return false;
  const TuneColumns shown = TuneToColumns(tune);
  for (int n = 0; n < kTuneNotes; ++n) {
    const TuneColumn& c = shown[size_t(n)];
    // Note n is in grid column n + 1.
    NotaForm->SetCells(n + 1, 1, QString::fromStdString(c.name));
    NotaForm->SetCells(n + 1, 2, QString::fromStdString(c.length));
    NotaForm->SetCells(n + 1, 3, QString::fromStdString(c.divider));
  }
  if (NotaForm->ShowModal() != mrOk) return false;
  // Names stay empty here because ColumnsToTune does not read them.
  TuneColumns edited;
  for (int n = 0; n < kTuneNotes; ++n) {
    edited[size_t(n)].length = NotaForm->Cells(n + 1, 2).toStdString();
    edited[size_t(n)].divider = NotaForm->Cells(n + 1, 3).toStdString();
  }
  ColumnsToTune(edited, tune);
  return true;
}

}  // namespace vemo
