// The configuration form of the Bix 23 handsets (types 70 and 71): the
// type-7 form's fields with wider volumes, the handset's description and its
// own configuration password, and its service button.
#pragma once

#include <functional>

#include "devices/phones/TelefonBixUnit.h"

namespace vemo {

class TTelefonBixForm23 : public TTelefonBixFormBase {
  Q_OBJECT

 public:
  explicit TTelefonBixForm23(QWidget* parent = nullptr);

  void ShowRecord(const TTelefonBix& r) { ShowBixRecord(r); }
  static std::string DecodeMemory(TTelefonBix& r, const uint8_t* image) {
    return DecodeTelefonBix23(image, r);
  }
  static void EncodeMemory(const TTelefonBix& r, uint8_t* image) { EncodeTelefonBix23(r, image); }

  QLineEdit *PopisEdit = nullptr, *HesloCfgEdit = nullptr;
  QPushButton* ServisBtn = nullptr;
  // The self-test window, shown modally with the entry's ID and type and the
  // password typed in HesloCfgEdit (stored or not). Until it is bound the
  // button stays disabled.
  std::function<void(int32_t id, int32_t typ, const std::string& password)> OpenServis;

 public slots:
  void ServisBtnClick();

 protected:
  void BuildContent();
  bool CompleteRecord(TTelefonBix& r, TZarizeni& e) const override;
  bool CheckEntryType() const override;
  void ShowBixRecord(const TTelefonBix& r) override;
  std::vector<uint8_t> Encode(const TTelefonBix& r) const override;
  void Decode(const std::vector<uint8_t>& image, TTelefonBix& r) const override;
};

extern FormRef<TTelefonBixForm23> TelefonBixForm23;

}  // namespace vemo
