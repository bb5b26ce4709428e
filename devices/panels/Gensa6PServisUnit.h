// The Gensa 6P's service window (type 18).
#pragma once

#include "devices/panels/GensaServisUnit.h"

namespace vemo {

class TGensa6PServisForm : public TGensaServisForm {
  Q_OBJECT

 public:
  TGensa6PServisForm();
};

extern FormRef<TGensa6PServisForm> Gensa6PServisForm;

}  // namespace vemo
