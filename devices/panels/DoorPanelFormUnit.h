// What the forms of the door unit (DvereUnit), the Gensa 6P (Gensa6PUnit)
// and the Gensa 7Y (Gensa7YUnit) share: one implementation whose fields and
// buttons follow the panel's type, and the registration of the three types.
#pragma once

#include <QWidget>
#include <cstdint>
#include <map>
#include <string>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/panels/PanelForms.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vemo {

// The three kinds share extension, filter and section name, so a file saved from one form can be
// picked in another. This kind sets no helpPage, in line with its form having no Help button.
inline constexpr DeviceFormKind kDvereFormKind{.typ = kDvereType,
                                               .memorySize = 24,
                                               .settingsExt = "gensa",
                                               .settingsFilter = "Soubory gensa (*.gensa)",
                                               .settingsSection = "Gensa",
                                               .existText = "dveře"};
inline constexpr DeviceFormKind kGensa6PFormKind{.typ = kGensa6PType,
                                                 .memorySize = 24,
                                                 .settingsExt = "gensa",
                                                 .settingsFilter = "Soubory gensa (*.gensa)",
                                                 .settingsSection = "Gensa",
                                                 .existText = "Gensa6P",
                                                 .helpPage = "Gensa6P\\Gensa6P.html"};
// The 26 bytes are the ID and all 25 fields of the panel layout; the 24 of the 6P end before the
// last two.
inline constexpr DeviceFormKind kGensa7YFormKind{.typ = kGensa7YType,
                                                 .memorySize = 26,
                                                 .settingsExt = "gensa",
                                                 .settingsFilter = "Soubory gensa (*.gensa)",
                                                 .settingsSection = "Gensa",
                                                 .existText = "Rediredi-Gensa7Y",
                                                 .helpPage = "Gensa7Y\\Gensa7Y.html"};

// A window for one panel type, fixed by the kind given at construction. The widgets are Qt
// children of the form, so the pointers here do not own them, and those of controls that the type
// lacks stay null.
class TDoorPanelForm : public QWidget {
  Q_OBJECT

 public:
  TDoorPanelForm(const DeviceFormKind& kind, const char* name, const char* caption);

  int32_t Typ() const { return Commands.Kind().typ; }
  PanelFields Fields() const;
  void SetFields(const PanelFields& f);
  // Fills the form from the entry's record, the ID field from the entry.
  void ShowRecord(const TDvere& r, int32_t id);
  QLineEdit* Edit(const std::string& name) const;
  // The bit must be below 4, as the index is not checked. The result is null where the type has no
  // such box.
  QCheckBox* Check(size_t bit) const { return checks_[bit]; }

  // Typ() reads the kind from here, so this has to be constructed before the content is built.
  DeviceFormCommands Commands;
  FormContent Content{*this};

  QPushButton* ZmenitButton = nullptr;
  QPushButton* PrecistButton = nullptr;
  QPushButton* ZapsatButton = nullptr;
  QPushButton* UlozitButton = nullptr;
  QPushButton* OtevritButton = nullptr;
  QPushButton* ExistujeButton = nullptr;
  QPushButton* VolatButton = nullptr;
  QPushButton* ZavesitButton = nullptr;
  QPushButton* iButton = nullptr;  // door unit: iButton; 6P: Kódy
  // This and the next four buttons stay null on the door unit.
  QPushButton* Klavesnice = nullptr;
  QPushButton* AkceBtn = nullptr;
  QPushButton* HWIDButton = nullptr;
  QPushButton* NapovedaBtn = nullptr;
  QPushButton* ServisBtn = nullptr;

 public slots:
  void ZmenitButtonClick();
  void UlozitButtonClick();
  void OtevritButtonClick();
  void PrecistButtonClick();
  void ZapsatButtonClick();
  void ExistujeButtonClick();
  void VolatButtonClick();
  void ZavesitButtonClick();
  void iButtonClick();
  void KlavesniceClick();
  void AkceBtnClick();
  void HWIDButtonClick();
  void NapovedaBtnClick();
  void ServisBtnClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();
  bool ReadTables(int32_t id);
  void Finish();

  // Sorted by field name, so walking it does not follow the order on screen.
  std::map<std::string, QLineEdit*> edits_;
  // The index is the bit number in PanelFields::bits, with null for boxes this type does not show.
  std::array<QCheckBox*, 4> checks_{};
};

// Registers types 10, 18 and 34 with their forms.
void RegisterDvereForms();

}  // namespace vemo
