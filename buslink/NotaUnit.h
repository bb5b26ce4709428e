// The tune editor: 16 notes in a grid (note name, length in seconds, divider),
// played through the program's tune player and kept in *.mel files. Its users
// fill columns 1 to 16 before showing it modally: row 3 the divider in
// decimal, row 2 the length in seconds with two decimals and ".", row 1 the
// divider's note name; after OK they read rows 3 and 2 back.
#pragma once

#include <QDialog>
#include <QString>

#include "buslink/FormContentUnit.h"
#include "buslink/Ports.h"
#include "buslink/Tunes.h"

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace vemo {

class TNotaForm : public QDialog {
  Q_OBJECT

 public:
  explicit TNotaForm(QWidget* parent = nullptr);

  FormContent Content{*this};
  ~TNotaForm() override;

  // Modal; mrOk after the checks passed, mrCancel otherwise.
  int ShowModal();

  // The grid's cells by column and row, the fixed row 0 and column 0 included.
  QString Cells(int col, int row) const;
  // Sets a cell as a program does: the note name and divider rows are not
  // linked by it.
  void SetCells(int col, int row, const QString& text);

  // The program's one tune player.
  static void PlayTune(const TMelodie& notes, bool loop);
  static void StopTune();
  static bool IsTuneStopped();

  QTableWidget* StringGrid1 = nullptr;
  QPushButton* PlayBtn = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* OpenBtn = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QCheckBox* OpakovatCB = nullptr;
  FileDialogRequest OpenDialog1;
  FileDialogRequest SaveDialog1;

 public slots:
  void StringGrid1SetEditText(int col, int row, const QString& value);
  void OpakovatCBChange();
  void PlayBtnClick();
  void SaveBtnClick();
  void OpenBtnClick();
  void BitBtn2Click();
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildContent();
  void FormCreate();
  void FormShow();
  void FormClose();
  // Checks every column; shows the error box of the first bad value.
  bool CheckGrid(std::vector<RenderNote>* notes);

  int designedLeft_ = 0;
  bool filling_ = false;  // cells written by the program, not edited
};

extern FormRef<TNotaForm> NotaForm;

}  // namespace vemo
