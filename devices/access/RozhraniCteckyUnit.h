// The form of the reader interface (type 55) and the registration of its
// family: record, defaults, the read and configure-all write with the
// interface's login, project keys and both windows.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "devices/access/RozhraniCtecky.h"
#include "devices/common/DeviceFormCommandsUnit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vemo {

class IniFile;

inline constexpr DeviceFormKind kRozhraniCteckyFormKind{
    .typ = kRozhraniCteckyType,
    .memorySize = kRozhraniEepromSize,
    .settingsExt = "RozhraniCtecky",
    .settingsFilter = "Soubory Rozhraní čtečky (*.RozhraniCtecky)",
    .settingsSection = kRozhraniSettingsSection,
    .helpPage = "RozhraniCtecky/RozhraniCtecky.html",
    .readCaption = "Čtu data"};

class TRozhraniCteckyForm : public QWidget {
  Q_OBJECT

 public:
  explicit TRozhraniCteckyForm(QWidget* parent = nullptr);

  // Fills every control but the ID field; the record's table becomes the
  // program's code table.
  void ShowRecord(const TRozhraniCtecky& r);
  static void DecodeMemory(TRozhraniCtecky& r, const TDevMemory& image, std::string& popis) {
    DecodeRozhraniCtecky(r, image, popis);
  }
  // The caller puts the ID into EEPROM byte 0.
  static TDevMemory EncodeMemory(const TRozhraniCtecky& r) { return EncodeRozhraniCtecky(r, 0); }
  bool Authenticate(int32_t id, const std::string& password, bool showErrors);

  DeviceFormCommands Commands;
  FormContent Content{*this};
  // Set by every Změnit: true only when the record was stored.
  bool ZmenitOK = false;

  QLineEdit* IDEdit = nullptr;
  QLineEdit* TargetIDEdit = nullptr;
  QComboBox* TypCteckyCB = nullptr;
  QLineEdit* AutoOpenEdit = nullptr;
  QLineEdit* CasReleEdit = nullptr;
  QLineEdit* sndAutoOpenEdit = nullptr;
  QLineEdit* sndOpenEdit = nullptr;
  QLineEdit* sndDeniedEdit = nullptr;
  QComboBox* DefaultLEDCB = nullptr;
  QComboBox* PConfigCB = nullptr;
  QLineEdit* CasLimitCteckyEdit = nullptr;
  QLineEdit* WiegandNextBitEdit = nullptr;
  QComboBox* NahradaCB = nullptr;
  QLineEdit* ZmenaDelkyEdit = nullptr;
  QComboBox* SifrovaniCB = nullptr;
  QComboBox* PristupZamkuCB = nullptr;
  QComboBox* ZpravaZJednotkyCB = nullptr;
  QLineEdit* UsporadaniEdit = nullptr;
  QLineEdit* BitRateEdit = nullptr;
  QLineEdit* DelkaKlavesniceEdit = nullptr;
  QLineEdit* CasKlavesniceEdit = nullptr;
  QLineEdit* CasLedEdit = nullptr;
  QLineEdit* HesloEdit = nullptr;
  QLineEdit* PopisEdit = nullptr;
  // Config bits 1, 2, 4, 8, 16.
  QCheckBox *AutoOpenCB = nullptr, *ZmenaReleCB = nullptr, *OdchoziZpravaCB = nullptr,
            *InvertValuesCB = nullptr, *OdchodNemeniLEDCB = nullptr;
  // InputConfig bits.
  QCheckBox *PullUpRxD0CB = nullptr, *PullDownRxD0CB = nullptr, *PullUpTxD1CB = nullptr,
            *PullDownTxD1CB = nullptr, *InvertRxD0CB = nullptr, *InvertTxD1CB = nullptr,
            *RS232TXCB = nullptr, *RS232RXCB = nullptr;

  QToolButton *sndAutoOpenSB = nullptr, *sndOpenSB = nullptr, *sndDeniedSB = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* ReadButton = nullptr;
  QPushButton* WriteButton = nullptr;
  QPushButton* ZmenitButton = nullptr;
  QPushButton* ExistButton = nullptr;
  QPushButton* HWIDButton = nullptr;
  QPushButton* HelpButton = nullptr;
  QPushButton* BitBtn1 = nullptr;  // Šifrovací tabulka
  QPushButton* BitBtn3 = nullptr;  // Uložit š. tabulku
  QPushButton* BitBtn2 = nullptr;  // Přístup
  QPushButton* ResetBtn = nullptr;
  QPushButton* ServisBtn = nullptr;

 public slots:
  void OpenButtonClick();
  void SaveButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void ZmenitButtonClick();
  void ExistButtonClick();
  void HWIDButtonClick();
  void HelpButtonClick();
  void BitBtn1Click();
  void BitBtn3Click();
  void BitBtn2Click();
  void ResetBtnClick();
  void ServisBtnClick();
  void SoundButtonClick(QLineEdit* edit);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // What Uložit writes; Otevřít knows the form's files by it.
  void WriteSettings(IniFile& ini);
  void BuildContent();
  // The checks of Změnit in the form's order; true with `r` and `newId`.
  bool ReadFields(int32_t index, TRozhraniCtecky& r, int32_t& newId);
  void Enable(bool on);
  // The settings file's text controls and check boxes, in key order.
  std::vector<std::pair<const char*, QWidget*>> SettingsTexts() const;
  std::vector<std::pair<const char*, QCheckBox*>> SettingsChecks() const;
  std::vector<std::pair<int32_t, QCheckBox*>> ConfigBits() const;
  std::vector<std::pair<int32_t, QCheckBox*>> InputBits() const;
};

extern FormRef<TRozhraniCteckyForm> RozhraniCteckyForm;

void RegisterRozhraniCteckyFamily();

}  // namespace vemo
