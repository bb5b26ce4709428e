// The sound picker: one of the devices' 25 numbered signal sounds, or another
// number typed in, with a preview of sounds 1 to 24 through the tune player.
// Callers put the current number in with SetSound, show the picker modally
// and read the choice with GetSound.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "buslink/FormContentUnit.h"

class QComboBox;
class QPushButton;
class QToolButton;

namespace vemo {

// The 25 sound names, item i being sound number i.
std::vector<std::string> SoundNames();

class TVyberZvukuForm : public QDialog {
  Q_OBJECT

 public:
  explicit TVyberZvukuForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  // Modal; mrOk or mrCancel.
  int ShowModal();

  // An integer from 0 to the item count − 1 selects that item; any other text
  // is shown as it is, with no item selected.
  void SetSound(const QString& text);
  // The selected item's index; with none, the text as an integer, else 0.
  int32_t GetSound() const;

  QComboBox* VyberZvukuCB = nullptr;
  QToolButton* PlayBtn = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 public slots:
  void PlayBtnClick();
  void BitBtn1Click();
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildContent();
  void FormCreate();
  void FormShow();
  void FormClose();
  // The item the text names, or -1: a typed text selects no item.
  int SelectedIndex() const;

  int designedLeft_ = 0;
};

extern FormRef<TVyberZvukuForm> VyberZvukuForm;

}  // namespace vemo
