// The form of the newer MIFARE/DESFire reader (type 69), caption "Čtecka
// Mifare Kaxon": the type-57 form's implementation with the type's
// differences.
#pragma once

#include "devices/access/CteckaPN512Unit.h"

namespace vemo {

class TCteckaMifareKXForm : public TCteckaPN512Form {
  Q_OBJECT

 public:
  explicit TCteckaMifareKXForm(QWidget* parent = nullptr)
      : TCteckaPN512Form(kCteckaMifareKXType, parent) {}
};

extern FormRef<TCteckaMifareKXForm> CteckaMifareKXForm;

}  // namespace vemo
