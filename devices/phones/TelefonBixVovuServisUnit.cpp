/*
 * Runs the guided handset self-test in a modal window and logs each step with its verdict. The
 * handset form calls SetDevice and then exec; the start button disables the window, holds the link
 * and enters RunSelfTest, which opens a session, resets the device, opens the session again and
 * walks the step table through Step. The buffer that carries a request also brings back its
 * answer, from which Step takes the value to judge. A click on a finished result line opens the
 * matching help page.
 */
#include "devices/phones/TelefonBixVovuServisUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "buslink/Codecs.h"
#include "buslink/Hardware.h"
#include "buslink/HelpUnit.h"
#include "buslink/QtPlacement.h"
#include "controls/LogViewUnit.h"
#include "controls/QtScrollBody.h"
#include "devices/phones/DspService.h"
#include "devices/phones/TelefonBixUnit23.h"
#include "devices/phones/TelefonBixVovuServis.h"
#include "mainwindow/ConfigModeEntry.h"
#include "platform/Rtl.h"

namespace vemo {

FormRef<TTelefonBixVovu23ServisForm> TelefonBixVovu23ServisForm;

namespace {
// After the reset the run waits 10 dots of 200 ms, 2 s in all; a switch step with the default 5
// dots waits 500 ms.
constexpr int kDotMs = 100, kResetDotMs = 200, kResetDots = 10;
}  // namespace

TTelefonBixVovu23ServisForm::TTelefonBixVovu23ServisForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TelefonBixVovu23ServisForm");
  setWindowTitle("Telefon Bix Diru Servis");
  ResizeWithinScreen(this, 520, 560);
  // Read after the resize and kept for PlaceForm, which needs it when the window is shown.
  designedLeft_ = x();
  Content.Start([this] { BuildContent(); });
}

void TTelefonBixVovu23ServisForm::BuildContent() {
  auto* root = new QVBoxLayout(this);
  root->addWidget(new QLabel("Výsledky", this));
  Vysledky = ResultsMemo(this, *this);
  Vysledky->SetLastKind(fmtNazev);
  Vysledky->OnClick = [this] { VysledkyClick(); };
  root->addWidget(Vysledky);
  auto* buttons = new QHBoxLayout;
  SpustitTestBtn = new QPushButton("Spustit", this);
  SpustitTestBtn->setObjectName("SpustitTestBtn");
  ResetBtn = new QPushButton("Reset", this);
  ResetBtn->setObjectName("ResetBtn");
  ResetBtn->setToolTip("Provede SW reset zařízení");
  KonecBtn = new QPushButton("Konec", this);
  KonecBtn->setObjectName("KonecBtn");
  buttons->addWidget(SpustitTestBtn);
  buttons->addWidget(ResetBtn);
  buttons->addStretch();
  buttons->addWidget(KonecBtn);
  root->addLayout(buttons);
  connect(SpustitTestBtn, &QPushButton::clicked, this,
          &TTelefonBixVovu23ServisForm::SpustitTestBtnClick);
  connect(ResetBtn, &QPushButton::clicked, this, &TTelefonBixVovu23ServisForm::ResetBtnClick);
  connect(KonecBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void BindTelefonBix23Servis(TTelefonBixForm23& form, TTelefonBixVovu23ServisForm& servis) {
  // The lambda keeps a reference, so servis must live as long as the form can call OpenServis. The
  // device is set before exec because exec returns only when the window closes.
  form.OpenServis = [&servis](int32_t id, int32_t typ, const std::string& password) {
    servis.SetDevice(id, typ, password);
    servis.exec();
  };
  // A form not yet built enables its button when it is.
  if (form.ServisBtn) form.ServisBtn->setEnabled(true);
}

void TTelefonBixVovu23ServisForm::SetDevice(int32_t id, int32_t typ, const std::string& password) {
  ID = id;
  Typ = typ;
  Password = password;
}

void TTelefonBixVovu23ServisForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for instance on restoring a minimised
  // window; placing it again then would undo a move by the user.
  if (!e->spontaneous()) PlaceForm(*this, designedLeft_);
}

void TTelefonBixVovu23ServisForm::ResetBtnClick() {
  const LinkHold hold;
  ResetDevice(ID);
}

void TTelefonBixVovu23ServisForm::VysledkyClick() {
  const int line = Vysledky->CaretLine();
  // The caret line counts from 1 and Line() from 0; a click outside the existing lines is ignored.
  if (line < 1 || line > int(Vysledky->LineCount())) return;
  const std::string page = BixResultHelp(Vysledky->Line(size_t(line - 1)));
  if (!page.empty()) OpenHelpFile(this, page);
}

void TTelefonBixVovu23ServisForm::Append(const std::string& text, LogKind kind) {
  Vysledky->Append(text, kind);
}

void TTelefonBixVovu23ServisForm::SpustitTestBtnClick() {
  // The run processes events between dots, so a second click could arrive in the middle of it; the
  // disabled window keeps that from starting a nested test.
  if (!CheckHardwareKind(hkConfigurator) || !isEnabled()) return;
  setEnabled(false);
  Vysledky->Clear();
  // The test has no stop: a window closed meanwhile waits until it has ended.
  testRun_.Run([this] {
    const LinkHold hold;
    RunSelfTest();
  });
  setEnabled(true);
}

void TTelefonBixVovu23ServisForm::RunSelfTest() {
  Append("Inicializce", fmtNazev);
  if (OpenConfigSessionPassword(ID, Password) != stOk) return Append(kResultSilentText, fmtChyba);
  Vysledky->NewLine();
  Append("Reset", fmtNazev);
  if (!ResetDevice(ID)) return Append(kResultNoResetText, fmtChyba);
  Vysledky->NewLine();
  Append("Inicializace po resetu ", fmtInfo);
  for (int i = 0; i < kResetDots; ++i) {
    Clock().SleepMs(kResetDotMs);
    Append(".", fmtInfo);
    Ui().ProcessMessages();
  }
  // The steps need a session opened after the restart; the one from before the reset is not relied
  // on.
  if (OpenConfigSessionPassword(ID, Password) != stOk) return Append(kResultSilentText, fmtChyba);
  Append(kVerdictOK, fmtOK);

  // Empty until step 7 is answered; step 9 derives its lower limit from it.
  std::optional<double> u7;
  // Only the supply step can return false, and the run then ends without the closing reset.
  for (int i = 0; i < kBixTestSteps; ++i)
    if (!Step(i, u7)) return;

  Vysledky->NewLine();
  Append("Reset", fmtNazev);
  if (ResetDevice(ID))
    Vysledky->NewLine();
  else
    Append(kResultNoResetText, fmtChyba);
}

// A request that fails is logged and still returns true, so one silent step does not stop the
// rest.
bool TTelefonBixVovu23ServisForm::Step(int index, std::optional<double>& u7) {
  const BixTestStep& s = BixTestStepAt(index);
  if (s.title) {
    Vysledky->NewLine();
    Append(s.title, fmtNazev);
  }
  Vysledky->NewLine();
  Append(s.label, fmtInfo);
  if (s.kind == BixTestStep::Switch) {
    TBuf f = DspRequest(1, {s.outputs});
    if (!SendServiceRequestIndexedAnswer(f.data(), ID, 7, index, s.timeoutMs)) {
      Append(std::string(" ") + kResultRequestFailedText, fmtChyba);
      return true;
    }
    for (int d = 0; d < s.dots; ++d) {
      Clock().SleepMs(kDotMs);
      Append(".", fmtInfo);
      Ui().ProcessMessages();
    }
    Append(kVerdictOK, fmtOK);
    return true;
  }
  TBuf f{};
  double u = 0;
  bool answered;
  switch (s.kind) {
    case BixTestStep::Measure:
      f = DspRequest(6, {s.channel, s.mode});
      answered = SendServiceRequestIndexed(f.data(), ID, 6, index, s.timeoutMs);
      u = BytesToSingle(f[8], f[9], f[10], f[11]);
      // The reading is inverse to the supply: 2.048 gives 5.00 V, and 2.0 gives 5.12 V, which is
      // over the limit.
      if (index == kBixSupplyStep) u = 10.24 / u;
      break;
    case BixTestStep::Audio:
      f = DspRequest(7, {});
      answered = SendServiceRequestIndexed(f.data(), ID, 7, index, s.timeoutMs);
      // The audio value starts at byte 7, one earlier than in a measurement answer.
      u = BytesToSingle(f[7], f[8], f[9], f[10]);
      break;
    default:
      f = DspRequest(8, {0x92});
      answered = SendServiceRequestIndexed(f.data(), ID, 8, index, s.timeoutMs);
      break;
  }
  // Leaving here also drops the u computed from an unanswered buffer, so it reaches neither the
  // log nor u7.
  if (!answered) {
    Append(kResultRequestFailedText, fmtChyba);
    return true;
  }
  Verdict v;
  if (s.kind == BixTestStep::Chip) {
    v = BixChipVerdict(f[7]);
  } else {
    // The log shows two decimals but the verdict uses the full value: 5.104 is printed as 5.10 and
    // still judged too high.
    Append(FloatToStrFixed(u, 2) + "V ", fmtInfo);
    v = BixStepVerdict(index, u, u7);
    if (index == kBixAmplifierStep) u7 = u;
  }
  Append(v.text, v.ok ? fmtOK : fmtSelhalo);
  if (index == kBixSupplyStep && BixSupplyEndsTest(u)) {
    Vysledky->NewLine();
    Append(kBixAbortText, fmtChyba);
    Vysledky->NewLine();
    return false;
  }
  return true;
}

}  // namespace vemo
