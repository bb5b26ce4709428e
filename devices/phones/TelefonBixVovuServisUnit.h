// The service window of the Bix 23 handsets (types 70 and 71): the guided
// self-test with its coloured results, help from a result line, and reset.
#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

#include "buslink/FormContentUnit.h"
#include "devices/common/ServisRun.h"
#include "devices/common/ServisWindowUnit.h"

class QPushButton;

namespace vemo {

class TLogView;

class TTelefonBixVovu23ServisForm : public QDialog, public ResultFormats {
  Q_OBJECT

 public:
  explicit TTelefonBixVovu23ServisForm(QWidget* parent = nullptr);

  // Set by the handset form before the window is shown.
  void SetDevice(int32_t id, int32_t typ, const std::string& password);
  int32_t ID = 0, Typ = 0;
  std::string Password;

  TLogView* Vysledky = nullptr;
  QPushButton *SpustitTestBtn = nullptr, *ResetBtn = nullptr, *KonecBtn = nullptr;

  FormContent Content{*this};

 public slots:
  void SpustitTestBtnClick();
  bool TestRunning() const { return testRun_.Running(); }
  void ResetBtnClick();
  void VysledkyClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();
  void RunSelfTest();
  // False when the test is to end after this step.
  bool Step(int index, std::optional<double>& u7);
  void Append(const std::string& text, LogKind kind);

  int designedLeft_ = 0;
  ServisRun testRun_;
};

extern FormRef<TTelefonBixVovu23ServisForm> TelefonBixVovu23ServisForm;

class TTelefonBixForm23;
// The handset form's Servis opens `servis` modally from now on; neither
// form's content is built by it.
void BindTelefonBix23Servis(TTelefonBixForm23& form, TTelefonBixVovu23ServisForm& servis);

}  // namespace vemo
