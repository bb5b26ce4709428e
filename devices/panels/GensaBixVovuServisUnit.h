// "Gensa Bix Diru v.2 - Servis": the service window of the Gensa Bix Diru
// panel (type 51), the Gensa Bix's window and production test with the
// Diru's page 0, outputs, limits and help folder, and a bus-free flag of its
// own. Its I2C button dialog writes back into the Gensa Bix Diru form.
#pragma once

#include "devices/panels/GensaBixServisUnit.h"

namespace vemo {

class TGensaBixVovuServisForm : public TBixServisForm {
  Q_OBJECT

 public:
  TGensaBixVovuServisForm();

 protected:
  std::pair<QLineEdit*, QLineEdit*> ConfigI2CEdits() const override;
};

extern FormRef<TGensaBixVovuServisForm> GensaBixVovuServisForm;

}  // namespace vemo
