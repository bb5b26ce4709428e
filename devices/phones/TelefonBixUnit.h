// The configuration forms of the two-wire handsets: what both share (the
// fields of the record, Změnit's checks, the tune preview, the bell, the
// settings file) and the type-7 form. The Bix 23 form is TelefonBixUnit23.h.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "devices/common/DeviceFormCommandsUnit.h"
#include "devices/phones/TelefonBix.h"

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace vemo {

class TRangeEdit;
struct DeviceFamily;

class TTelefonBixFormBase : public QWidget {
  Q_OBJECT

 public:
  DeviceFormCommands Commands;
  FormContent Content{*this};

  QLineEdit *IDEdit = nullptr, *HesloEdit = nullptr;
  QSpinBox *MelodieZvonkuEdit = nullptr, *HlasitostVyzvaneniEdit = nullptr,
           *HlasitostHovoruEdit = nullptr;
  TRangeEdit* NextCallEdit = nullptr;
  QCheckBox *InfoOHesle = nullptr, *NezvonitCB = nullptr, *NevolatCB = nullptr,
            *NeotviratCB = nullptr, *ZakazatOstatniCB = nullptr;
  QPushButton *PlayBtn = nullptr, *OpenButton = nullptr, *SaveButton = nullptr,
              *ReadButton = nullptr, *WriteButton = nullptr, *ExistButton = nullptr,
              *ZmenitButton = nullptr, *ZvonekBtn = nullptr, *HelpButton = nullptr;

  TelefonBixFields Fields() const;
  void SetFields(const TelefonBixFields& f);

 public slots:
  void ZmenitButtonClick();
  void ReadButtonClick();
  void WriteButtonClick();
  void ExistButtonClick();
  void SaveButtonClick();
  void OpenButtonClick();
  void HelpButtonClick();
  void ZvonekBtnMouseDown();
  void ZvonekBtnMouseUp();
  void PlayBtnMouseDown();
  void PlayBtnMouseUp();
  void PlayBtnKeyDown();
  void PlayBtnKeyUp();

 protected:
  TTelefonBixFormBase(const DeviceFormKind& kind, const char* caption, const char* name,
                      int volumeMax, QWidget* parent);
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

  // The shared controls; each form's content starts with them.
  void BuildBase();
  // A labelled row below the shared ones, and a button under the others.
  void AddRow(const char* caption, QWidget* field);
  void AddButton(QPushButton* b);

  // The record Změnit stores; the Bix 23 form adds its two texts and names
  // the entry after the description; false (after a message) refuses it.
  virtual bool CompleteRecord(TTelefonBix&, TZarizeni&) const { return true; }
  // Přečíst and Existuje on the entry: false (after a message) when the form
  // does not take its type.
  virtual bool CheckEntryType() const { return true; }
  virtual void ShowBixRecord(const TTelefonBix& r) = 0;
  virtual std::vector<uint8_t> Encode(const TTelefonBix& r) const = 0;
  virtual void Decode(const std::vector<uint8_t>& image, TTelefonBix& r) const = 0;

 private:
  void PlayPreview();
  int volumeMax_;
  QGridLayout* grid_ = nullptr;
  QVBoxLayout* buttons_ = nullptr;
  int row_ = 0;
};

class TBastraBixForm : public TTelefonBixFormBase {
  Q_OBJECT

 public:
  explicit TBastraBixForm(QWidget* parent = nullptr);

  void ShowRecord(const TTelefonBix& r) { ShowBixRecord(r); }
  static void DecodeMemory(TTelefonBix& r, const uint8_t* image) { DecodeTelefonBix(image, r); }
  static void EncodeMemory(const TTelefonBix& r, uint8_t* image) { EncodeTelefonBix(r, image); }

 public slots:
  void ZvonekBtnClick() {}
  void PlayBtnClick() {}

 protected:
  void ShowBixRecord(const TTelefonBix& r) override;
  std::vector<uint8_t> Encode(const TTelefonBix& r) const override;
  void Decode(const std::vector<uint8_t>& image, TTelefonBix& r) const override;
};

extern FormRef<TBastraBixForm> BastraBixForm;

// Registers types 7 and 70/71: one record, two forms.
void RegisterTelefonBixFamily();

}  // namespace vemo
