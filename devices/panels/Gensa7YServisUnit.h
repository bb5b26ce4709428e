// The Gensa 7Y's service window (type 34).
#pragma once

#include "devices/panels/GensaServisUnit.h"

namespace vemo {

class TGensa7YServisForm : public TGensaServisForm {
  Q_OBJECT

 public:
  TGensa7YServisForm();
};

extern FormRef<TGensa7YServisForm> Gensa7YServisForm;

}  // namespace vemo
