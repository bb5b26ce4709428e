// Editor of a plain-text file kept on a panel's memory card: the caller puts
// the text into Obsah and the file name into the caption, shows the dialog
// modally and takes the text back when the result is mrYes.
#pragma once

#include <QDialog>

#include "buslink/FormContentUnit.h"
#include "buslink/Ports.h"

class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

namespace vemo {

class TTextEditForm : public QDialog {
  Q_OBJECT

 public:
  explicit TTextEditForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  // Modal; mrYes accepted, mrNo or mrCancel discarded.
  int ShowModal();

  QPlainTextEdit* Obsah = nullptr;
  QMenuBar* MainMenu1 = nullptr;
  QMenu* SouborMenu = nullptr;
  QAction* OtevritMI = nullptr;
  QAction* UlozitMI = nullptr;
  QAction* ZavritMI = nullptr;
  QAction* HotovoMI = nullptr;
  FileDialogRequest OpenDialog1;
  FileDialogRequest SaveDialog1;

  // The text changed since the dialog was shown.
  bool Changed = false;

 public slots:
  void ObsahChange();
  void OtevritMIClick();
  void UlozitMIClick();
  void HotovoMIClick();
  void ZavritMIClick();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildContent();
  void FormCreate();
  void FormShow();
  // Every way of closing ends here: asks about unaccepted changes, then
  // closes with `result` (or the answer), or stays open.
  void CloseWith(int result);

  int designedLeft_ = 0;
};

extern FormRef<TTextEditForm> TextEditForm;

}  // namespace vemo
