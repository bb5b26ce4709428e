// "Gensa Lorvin Lite (ZR)": the configuration form of the lite door panel of
// type 29, and the registration of its family with the main window.
#pragma once

#include <QWidget>
#include <cstdint>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/panels/GensaZR.h"

// The header only holds pointers to these Qt classes, so forward declarations are enough. They
// must stay outside namespace vemo, where they would declare new, unrelated types.
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace vemo {

// Designated initializers must follow the order in which DeviceFormKind declares its members, so a
// new setting has to go in its matching place. The extension in settingsExt and the pattern in
// settingsFilter spell the same ending and need to change together.
inline constexpr DeviceFormKind kGensaZRFormKind{.typ = kGensaZRType,
                                                 .memorySize = kZREepromSize,
                                                 .formPassword = true,
                                                 .settingsExt = "gensa",
                                                 .settingsFilter = "Soubory gensa (*.gensa)",
                                                 .settingsSection = "Volani",
                                                 .existText = "Gensa 7Y 2014",
                                                 .helpFolder = "GensaZR"};

// The pages' captions, which name their help pages.
inline constexpr const char* kGensaZRPages[] = {"Volání", "Klávesnice", "Hardware"};

// Every widget pointer starts as null, so a method that reads or fills the fields may only run
// once the widgets exist. The class declares no destructor and the raw pointers free nothing, so
// each widget needs a Qt parent that deletes it.
class TGensaZRForm : public QWidget {
  Q_OBJECT

 public:
  explicit TGensaZRForm(QWidget* parent = nullptr);

  GensaZRFields Fields() const;
  void SetFields(const GensaZRFields& f);
  // The record into the fields and the three dialogs' tables (not the ID).
  void ShowRecord(const TGensa7Y& r);
  // Keeps no flag of its own: the answer is whatever Commands holds at the moment of the call.
  bool Validated() const { return Commands.ChangeAccepted(); }

  // Built while the form is still under construction: the QWidget base is ready, but Content and
  // the widget pointers below are not yet initialized. The form kind has static storage, so it
  // outlives every form.
  DeviceFormCommands Commands{*this, kGensaZRFormKind};
  // Declared after Commands, so it is constructed later and destroyed earlier. Both are gone
  // before the QWidget base deletes the child widgets.
  FormContent Content{*this};

  QTabWidget* PageControl1 = nullptr;
  QLineEdit* IDEdit = nullptr;
  QLineEdit* VyzvaneniEdit = nullptr;
  QLineEdit* HovorEdit = nullptr;
  QLineEdit* VarovaniEdit = nullptr;
  QLineEdit* GroupEdit = nullptr;
  QLineEdit* MaxPresmerEdit = nullptr;
  QLineEdit* KameraEdit = nullptr;
  QLineEdit* MinVirtualEdit = nullptr;
  QLineEdit* MaxVirtualEdit = nullptr;
  QLineEdit* PrioritaEdit = nullptr;
  QLineEdit* ZruseniVolaniEdit = nullptr;
  QLineEdit* MinCallAsEdit = nullptr;
  QLineEdit* MaxCallAsEdit = nullptr;
  QLineEdit* CallAsDeviceEdit = nullptr;
  QLineEdit* PopisEdit = nullptr;
  QLineEdit* HesloCfgEdit = nullptr;
  QCheckBox* ZrusitHovorCB = nullptr;
  QCheckBox* PresmerujJakoCB = nullptr;
  QPushButton* AkceBtn = nullptr;
  QLineEdit* CasDoVolbyEdit = nullptr;
  QLineEdit* CasHeslaEdit = nullptr;
  QLineEdit* ZamekEdit = nullptr;
  QSpinBox* ZvukZamkuEdit = nullptr;
  QToolButton* ZvukZamkuSB = nullptr;
  QLineEdit* MinNumberEdit = nullptr;
  QLineEdit* MaxNumberEdit = nullptr;
  QCheckBox* PrepocitatKlavesniciCB = nullptr;
  QPushButton* Klavesnice = nullptr;
  QPushButton* KodyBtn = nullptr;
  QLineEdit* PriblizeniOnEdit = nullptr;
  QLineEdit* PriblizeniOffEdit = nullptr;
  QLineEdit* DobaPodsvetleniEdit = nullptr;
  QLineEdit* JasPodsvetleniEdit = nullptr;
  QLineEdit* VemoDeviceEdit = nullptr;
  QLineEdit* PocetTlacitekEdit = nullptr;
  QLineEdit* AdresaTlacitekEdit = nullptr;

  QPushButton* OpenButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* ReadButton = nullptr;
  QPushButton* WriteButton = nullptr;
  QPushButton* ExistButton = nullptr;
  QPushButton* VolatButton = nullptr;
  QPushButton* ZavesitButton = nullptr;
  QPushButton* ZmenitButton = nullptr;
  QPushButton* HWIDButton = nullptr;
  QPushButton* ServisBtn = nullptr;
  QPushButton* HelpButton = nullptr;

 public slots:
  void ZmenitButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void ExistButtonClick();
  void HWIDButtonClick();
  void VolatButtonClick();
  void ZvukZamkuSBClick();
  void KlavesniceClick();
  void AkceBtnClick();
  void KodyBtnClick();
  void ServisBtnClick();
  void HelpButtonClick();
  void SaveButtonClick();
  void OpenButtonClick();

 protected:
  // Qt sends a show event each time the window is shown, also when it is restored, so work done
  // here has to tolerate being repeated.
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();
  void FormCreate();
  GensaZRTables Tables() const;
  void SetTables(const GensaZRTables& t);
};

// A FormRef can be empty: OpenKeyMapDialog tests the one for its own dialog before using it, and
// users of this one need the same test.
extern FormRef<TGensaZRForm> GensaZRForm;

// Registers type 29: record, defaults, read and decode, the configure-all
// write, the project keys and the form.
void RegisterGensaZRFamily();

}  // namespace vemo
