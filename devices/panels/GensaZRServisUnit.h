// "Gensa ZR Servis": the service window of the Gensa ZR panel (type 29), the
// Gensa Bix's window with the ZR's pages; it logs in with the configuration
// form's password and resets the panel when hidden.
#pragma once

#include <string>

#include "devices/panels/GensaBixServisUnit.h"

namespace vemo {

class TGensaZRServisForm : public TBixServisForm {
  Q_OBJECT

 public:
  TGensaZRServisForm();

  // The configuration password, set by the configuration form with ID.
  std::string& Heslo = Servis.Heslo;

 protected:
  std::pair<QLineEdit*, QLineEdit*> ConfigI2CEdits() const override;
};

extern FormRef<TGensaZRServisForm> GensaZRServisForm;

}  // namespace vemo
