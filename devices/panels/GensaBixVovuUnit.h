// "Gensa Bix Diru v.2": the configuration form of the two-wire door panel of
// type 51. It is the type-6 form built for type 51: wider volumes, the
// announcement setting, the nameplate password, keypad remapping and a sound
// picker for the lock sound.
#pragma once

#include "devices/panels/GensaBixUnit.h"

namespace vemo {

class TGensaBixVovuForm : public TGensaBixForm {
  Q_OBJECT

 public:
  explicit TGensaBixVovuForm(QWidget* parent = nullptr);

 public slots:
  // The sound picker at the spin field; OK puts its choice into the field.
  void ZvukZamkuSBClick();
};

extern FormRef<TGensaBixVovuForm> GensaBixVovuForm;

}  // namespace vemo
