// The two-relay switch's configuration form, and the registration of the
// type-45 family with the main window.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/other/RU5.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vemo {

class TRU5Form : public QWidget {
  Q_OBJECT

 public:
  explicit TRU5Form(QWidget* parent = nullptr);

  RU5Fields Fields() const;
  void SetFields(const RU5Fields& f);
  // Every field but the ID from `r`, the tune buffers included.
  void ShowRecord(const TRU5& r);

  // The codec and the hook as the main window calls them.
  static TRU5 DecodeMemory(const uint8_t* image) { return DecodeRU5(image); }
  static void EncodeMemory(const TRU5& r, uint8_t* image) { EncodeRU5Into(r, image); }
  static void FindItemUsingID(std::string& text, int32_t id, int32_t index) {
    RU5FindItemUsingID(text, id, index);
  }

  DeviceFormCommands Commands{*this, kRU5FormKind};
  FormContent Content{*this};

  QLineEdit* IDEdit = nullptr;
  QLineEdit* CasReleEdit = nullptr;
  QLineEdit* GroupEdit = nullptr;
  QLineEdit* PevneDvereEdit = nullptr;
  QLineEdit* DobaVyzvaneniEdit = nullptr;
  QLineEdit* IDMelodieEdit = nullptr;
  QLineEdit* PresmerovaniEdit = nullptr;
  QLineEdit* PocetPresmerovaniEdit = nullptr;
  QLineEdit* NextCallEdit = nullptr;
  QLineEdit* HesloEdit = nullptr;
  QLineEdit* ReleTelefonuEdit = nullptr;
  QLineEdit* ReleOpenEdit = nullptr;
  QLineEdit* ReleOpenCallEdit = nullptr;
  QLineEdit* ReleHesloEdit = nullptr;
  QLineEdit* PovolenaIDEdit = nullptr;
  QLineEdit* PovolenaIDCallEdit = nullptr;
  QCheckBox* PovolitVolaniVsemCB = nullptr;
  QTableWidget* DIDSG1 = nullptr;
  QPushButton* MelodieStdBtn = nullptr;
  QPushButton* MelodieIDBtn = nullptr;

  QPushButton* ZmenitButton = nullptr;
  QPushButton* ReadButton = nullptr;
  QPushButton* WriteButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* ExistButton = nullptr;
  QPushButton* BitBtn1 = nullptr;  // Nápověda

  // The tunes while the form is open; Změnit copies them into the record.
  RU5Tune MelodieStd{}, MelodieID{};

 public slots:
  void ZmenitButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void SaveButtonClick();
  void OpenButtonClick();
  void ExistButtonClick();
  void BitBtn1Click();
  void MelodieStdBtnClick();
  void MelodieIDBtnClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void BuildContent();
  void FormCreate();
};

extern FormRef<TRU5Form> RU5Form;

// Registers the type-45 family: record (new switches get a random code),
// the hook of its extra IDs, read and decode, the configure-all write,
// project keys and the form.
void RegisterRU5Family();

}  // namespace vemo
