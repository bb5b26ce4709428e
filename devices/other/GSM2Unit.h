// The form of the second-generation GSM gateway ("GSM modul verze 2"): its
// record on four pages, the event log and the call overview on two more, the
// number list, the dial-in tune and the service window; and the type-15
// family with its form slots.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/other/GSM2.h"
#include "devices/other/GSM2Log.h"

// Forward declarations are enough because the form holds only pointers to these controls; code
// that calls into one has to include its Qt header itself.
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace vemo {

// Declared inside vemo, unlike the Qt classes above, so that the name refers to the project's own
// type.
class TCheckGroup;

// The form hands this description to its Commands member. Designated initialisers must follow the
// order in which DeviceFormKind declares its fields, and a field left out keeps its default. The
// extension appears twice, in settingsExt and inside settingsFilter, so change both together.
inline constexpr DeviceFormKind kGSM2FormKind{.typ = kGSM2Type,
                                              .memorySize = kGSM2EepromSize,
                                              .formPassword = true,
                                              .settings = DeviceFormKind::Settings::Older,
                                              .settingsExt = "GSM",
                                              .settingsFilter = "Soubory GSM (*.GSM)",
                                              .settingsSection = "GSM",
                                              .existText = kGSM2Caption,
                                              .helpFolder = "GSM",
                                              .readCaption = "Čtu data",
                                              .writeCaption = "Zapisuji data"};

// The order matches the groups of controls in the class below, from Čísla to Přehled.
inline constexpr const char* kGSM2Pages[] = {
    "Čísla", "Konfigurace", "Hlášení", "Vstupy a výstupy", "Záznamy", "Přehled"};

// A record travels both ways through this class: ShowRecord spreads a TGSM2 over the controls and
// the working copies, and ReadFields checks the controls and gives a record back. The tune and the
// number list have no edit fields among the members, so between those two steps they live in
// Melodie and Seznam.
class TGSM2Form : public QWidget {
  Q_OBJECT

 public:
  explicit TGSM2Form(QWidget* parent = nullptr);

  // Every control but the ID field, and the working tune and list.
  void ShowRecord(const TGSM2& r);

  // The working copies Změnit takes.
  TGSMList Seznam;
  // The same type as GsmTune, so the shared tune functions can work on it directly: 16 pairs of
  // divider and length, all zero until a tune is put in.
  std::array<uint8_t, 32> Melodie{};

  // Members are initialised in the order of declaration, so Commands and Content receive the form
  // while the control pointers below are still unset. Whatever needs a control has to wait until
  // the controls exist.
  DeviceFormCommands Commands{*this, kGSM2FormKind};
  FormContent Content{*this};

  // The control pointers start as null and own nothing: each control needs a Qt parent to be
  // deleted with the form, and code that uses one must run after it was created.
  QTabWidget* PageControl = nullptr;
  // Čísla
  QLineEdit* IDEdit = nullptr;
  QLineEdit* CisloAlarmuEdit = nullptr;
  QLineEdit* AltID1Edit = nullptr;
  QLineEdit* HovorzGSMEdit = nullptr;
  QLineEdit* GSMTronvikEdit = nullptr;
  QLineEdit* AltID2Edit = nullptr;
  QLineEdit* VirtualNumberEdit = nullptr;
  QLineEdit* VirtualniCisloEdit = nullptr;
  QLineEdit* PocetPresmerovaniEdit = nullptr;
  QLineEdit* GroupEdit = nullptr;
  QLineEdit* NeznameEdit = nullptr;
  QLineEdit* ProvolbaPVEdit = nullptr;
  QLineEdit* MinimalniCisloEdit = nullptr;
  QLineEdit* MaximalniCisloEdit = nullptr;
  QLineEdit* HesloCfgEdit = nullptr;
  QLineEdit* PopisEdit = nullptr;
  // Konfigurace
  QLineEdit* RizeniEdit = nullptr;
  QLineEdit* SirenaEdit = nullptr;
  QLineEdit* TimeEdit = nullptr;
  QLineEdit* ProvolbaEdit = nullptr;
  QLineEdit* DobaZvukuEdit = nullptr;
  QLineEdit* CasProvolbyEdit = nullptr;
  QLineEdit* DobaVyzvaneniEdit = nullptr;
  QLineEdit* PINEdit = nullptr;
  QLineEdit* PrioritaEdit = nullptr;
  QLineEdit* PINAttemptsEdit = nullptr;
  QComboBox* TypAkceCB = nullptr;
  QComboBox* ParamAkceCB = nullptr;
  QLineEdit* DataAkceEdit = nullptr;
  QLineEdit* DTMFAkceEdit = nullptr;
  QLineEdit* DTMFOpenEdit = nullptr;
  // Config bits 0..10: HlasitNeznamaCB .. ZtrataOperatoraCB.
  std::array<QCheckBox*, 11> ConfigCB{};
  QCheckBox* PouzitCACB = nullptr;
  // Hlášení
  QLineEdit* AlarmTextEdit = nullptr;
  QLineEdit* ReleAOnEdit = nullptr;
  QLineEdit* ReleAOffEdit = nullptr;
  QLineEdit* ReleAPulsEdit = nullptr;
  QLineEdit* ReleBOnEdit = nullptr;
  QLineEdit* ReleBOffEdit = nullptr;
  QLineEdit* ReleBPulsEdit = nullptr;
  QLineEdit* InputA0TextEdit = nullptr;
  QLineEdit* InputA1TextEdit = nullptr;
  QLineEdit* NazevVstupuAEdit = nullptr;
  QLineEdit* InputB0TextEdit = nullptr;
  QLineEdit* InputB1TextEdit = nullptr;
  QLineEdit* NazevVstupuBEdit = nullptr;
  QLineEdit* StavMsgEdit = nullptr;
  QLineEdit* HlidejEdit = nullptr;
  QLineEdit* ZabezpTelEdit = nullptr;
  QLineEdit* OdbezpTelEdit = nullptr;
  QLineEdit* AlarmTelEdit = nullptr;
  QLineEdit* PowerNormEdit = nullptr;
  QLineEdit* PowerAkuEdit = nullptr;
  QLineEdit* ZapnoutPresmerEdit = nullptr;
  QLineEdit* VypnoutPresmerEdit = nullptr;
  QLineEdit* VypnutiModuluEdit = nullptr;
  QPushButton* MelodieBtn = nullptr;
  // Vstupy a výstupy
  QLineEdit* DTMFAEdit = nullptr;
  QLineEdit* DTMFBEdit = nullptr;
  QLineEdit* CasReleEdit = nullptr;
  QLineEdit* HlidaniVstupuEdit = nullptr;
  QLineEdit* UkladatReleEdit = nullptr;
  QLineEdit* VypnutiVystupuEdit = nullptr;
  TCheckGroup* VstupACG = nullptr;
  TCheckGroup* VstupBCG = nullptr;
  TCheckGroup* VystupACG = nullptr;
  TCheckGroup* VystupBCG = nullptr;
  // Záznamy
  QTableWidget* StringGrid1 = nullptr;
  QPushButton* PrecistLOG = nullptr;
  QPushButton* UlozitLOG = nullptr;
  QPushButton* VymazatBtn = nullptr;
  // Přehled
  QTableWidget* StringGrid2 = nullptr;
  QPushButton* CistPrehledBtn = nullptr;
  QPushButton* UlozitPrehledBtn = nullptr;

  QPushButton* ZmenitButton = nullptr;
  QPushButton* ReadButton = nullptr;
  QPushButton* WriteButton = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* ExistButton = nullptr;
  QPushButton* HWIDButton = nullptr;
  QPushButton* HelpButton = nullptr;
  QPushButton* PrirazeniBtn = nullptr;
  QPushButton* ServisBtn = nullptr;

 public slots:
  // Each slot is the name of its button plus "Click". That is not the on_name_signal pattern Qt
  // connects by itself, so a new button needs an explicit connect as well as a slot here.
  void ZmenitButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void OpenButtonClick();
  void SaveButtonClick();
  void ExistButtonClick();
  void HWIDButtonClick();
  void HelpButtonClick();
  void PrirazeniBtnClick();
  void ServisBtnClick();
  void MelodieBtnClick();
  void PrecistLOGClick();
  void UlozitLOGClick();
  void VymazatBtnClick();
  void CistPrehledBtnClick();
  void UlozitPrehledBtnClick();

 protected:
  // Qt calls this on every show, also when a minimised window comes back, so work done here has to
  // bear repeating.
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();
  // The checks of Změnit in their order; true with `r` and `newId`.
  bool ReadFields(int32_t index, TGSM2& r, int32_t& newId);
  GsmLogTexts LogTexts() const;
  // Configuration mode for the log pages with the typed password; the field
  // then shows the password that was accepted.
  bool EnterWithFormPassword(int32_t& id);
  // Takes the table as a parameter, so the same routine fits both StringGrid1 and StringGrid2.
  void SaveGrid(QTableWidget* grid);
  // The const marks the direction: saving only reads the form, while LoadSettings changes it. The
  // two must agree on section and key names, or a saved value will not come back.
  void SaveSettings(IniFile& ini) const;
  void LoadSettings(IniFile& ini);
};

// Only a declaration: exactly one source file has to define the reference that the rest of the
// program shares.
extern FormRef<TGSM2Form> GSM2Form;

// Registers the type-15 family with the form's slots.
void RegisterGSM2FormFamily();

}  // namespace vemo
