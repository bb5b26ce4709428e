// Settings of the version-2 configurator: comparator reference and input
// divider, two presets and a choice from the measured line voltage. The main
// window shows it when it opens a v2 configurator whose setting does not suit
// the line, and from its hardware settings command.
#pragma once

#include <QDialog>

#include "buslink/FormContentUnit.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace vemo {

class TVemoZezorirudivi2SetForm : public QDialog {
  Q_OBJECT

 public:
  explicit TVemoZezorirudivi2SetForm(QWidget* parent = nullptr);

  FormContent Content{*this};

  // True when the configurator's stored setting does not suit the line.
  bool NeedsSetup();
  // Fills the controls with the preset that suits the line; unchanged when
  // the line does not come up.
  void AutoPreset();
  // Modal; mrOk once the setting was sent, mrCancel otherwise.
  int ShowModal();
  // The divider item the text names; -1 for a text that matches no item.
  int DelickaIndex() const;

  QLabel* Label1 = nullptr;
  QDoubleSpinBox* RefEdit = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* DelickaCB = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* RychleCB = nullptr;
  QPushButton* BitBtn1 = nullptr;  // "&OK"
  QPushButton* BitBtn2 = nullptr;  // cancel
  QPushButton* AutoSetBtn = nullptr;

 public slots:
  void RychleCBChange();
  void BitBtn1Click();
  void AutoSetBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildContent();
  void FormCreate();
  void FormShow();
  void ApplyPreset(int preset);

  int designedLeft_ = 0;
};

// The program-wide instance, created at start-up.
extern FormRef<TVemoZezorirudivi2SetForm> VemoZezorirudivi2SetForm;

}  // namespace vemo
