// The type-9 indoor phone's configuration form, and the registration of the
// phone family (types 9, 32 and 56) with the main window.
#pragma once

#include <QWidget>
#include <cstdint>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/phones/Telefon.h"

// Declares the settings window of one phone type: the constants that describe the type to shared
// command code, the widgets, and the slots behind the buttons. A TelefonFields value carries the
// widgets' contents out through Fields and in through SetFields, while ShowRecord starts from a
// stored record. The command and content helpers each hold on to the form they are built with, so
// they belong to one window. The tunes have no edit field of their own type here and are kept as
// plain byte arrays beside the widgets.
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace vemo {

// Designated initialisers must keep the order in which DeviceFormKind declares its fields, so a
// new entry goes where its field stands there. The memory size and the transfer size are separate
// constants and must not be swapped.
inline constexpr DeviceFormKind kTelefonFormKind{.typ = kTelefonType,
                                                 .memorySize = kTelefonEepromSize,
                                                 .transferSize = kTelefonFormSize,
                                                 .settingsExt = "telefon",
                                                 .settingsFilter = "Soubory telefonu (*.telefon)",
                                                 .settingsSection = "Telefon",
                                                 .existText = "Rediredi-Telefon",
                                                 .helpFolder = "Telefon",
                                                 .writeWithoutSelection = true};

// The captions of the form's tab pages; each has a help page.
inline constexpr const char* kTelefonTabs[] = {"Základní", "Skupiny", "Melodie", "Pokročilé"};

class TTelefonForm : public QWidget {
  Q_OBJECT

 public:
  explicit TTelefonForm(QWidget* parent = nullptr);

  // Const, so collecting the values cannot change the form's own members. The result is returned
  // by value and does not follow later edits.
  TelefonFields Fields() const;
  void SetFields(const TelefonFields& f);
  // Fills the form from a record, the ID field from the entry.
  void ShowRecord(const TTelefon& r, int32_t id);

  // Both helpers receive *this after the QWidget base is built but before the pointers below are
  // set to null, so their constructors must not use those pointers. They are also destroyed before
  // QWidget deletes its child widgets.
  DeviceFormCommands Commands{*this, kTelefonFormKind};
  FormContent Content{*this};

  // Each widget pointer starts as null and may be used once it has been assigned.
  QTabWidget* PageControl1 = nullptr;
  QLineEdit* IDEdit = nullptr;
  QLineEdit* HesloEdit = nullptr;
  QLineEdit* VyzvaneniEdit = nullptr;
  QLineEdit* HovorEdit = nullptr;
  // Six entries, indexed 0 to 5.
  QLineEdit* TLNum[6] = {};
  QSpinBox* VyzvednoutEdit = nullptr;
  QSpinBox* ZamekEdit = nullptr;
  QSpinBox* PocetCislicEdit = nullptr;
  QCheckBox* InfoOHesle = nullptr;
  QCheckBox* PovolitGlobalniVarovani = nullptr;
  QCheckBox* SpojeniTlacitkem = nullptr;
  QCheckBox* SystemVemo = nullptr;
  QCheckBox* SystemOrla = nullptr;
  QPushButton* Button1 = nullptr;
  QLineEdit* GroupEdit = nullptr;
  QLineEdit* PevneGensaEdit = nullptr;
  QLineEdit* NextCallEdit = nullptr;
  QLineEdit* CisloVsemEdit = nullptr;
  QLineEdit* PresmerovaniEdit = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn5 = nullptr;
  QLineEdit* IDMelodieEdit = nullptr;
  QLineEdit* ZakmitEdit = nullptr;
  QLineEdit* VarovaniEdit = nullptr;
  QLineEdit* CasDoVolbyEdit = nullptr;
  QLineEdit* VirtualNumberEdit = nullptr;
  QLineEdit* VirtualMinEdit = nullptr;
  QLineEdit* VirtualMaxEdit = nullptr;

  QPushButton* OpenButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* ReadButton = nullptr;
  QPushButton* WriteButton = nullptr;
  QPushButton* ExistButton = nullptr;
  QPushButton* VolatButton = nullptr;
  QPushButton* ZavesitButton = nullptr;
  QPushButton* ZmenitButton = nullptr;
  QPushButton* HWIDButton = nullptr;
  QPushButton* BitBtn4 = nullptr;
  QPushButton* HelpButton = nullptr;

  // The form's copies of the tunes.
  TuneBytes MelodieTelefonu{}, MelodieDveri{}, MelodieZvonku{}, MelodieID{};

 public slots:
  void ZmenitButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void SaveButtonClick();
  void OpenButtonClick();
  void ExistButtonClick();
  void HWIDButtonClick();
  void HelpButtonClick();
  void VolatButtonClick();
  void ZavesitButtonClick();
  void BitBtn4MouseDown();
  void BitBtn4MouseUp();
  // The click itself does nothing; pressing and releasing this button have their own slots above.
  void BitBtn4Click() {}
  void BitBtn1Click();
  void BitBtn3Click();
  void BitBtn2Click();
  void BitBtn5Click();
  // The key test of the selected phone.
  void Button1Click();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();
  void FormCreate();
  void FocusField(TelefonField field);
};

// Defined in a source file; this line just makes the one shared reference visible to other units.
extern FormRef<TTelefonForm> TelefonForm;

// Registers types 9, 32 and 56 (records, defaults, project keys) and type
// 9's form, read, decode and configure-all write.
void RegisterTelefonFamily();

}  // namespace vemo
