// The form of the newer 125 kHz RFID reader (type 68), caption "Čtečka RFID
// Kaxon": the type-60 form's implementation with the type's differences.
#pragma once

#include "devices/access/CteckaRFIDUnit.h"

namespace vemo {

class TCteckaRFIDKXForm : public TCteckaRFIDForm {
  Q_OBJECT

 public:
  explicit TCteckaRFIDKXForm(QWidget* parent = nullptr)
      : TCteckaRFIDForm(kCteckaRFIDKXType, parent) {}
};

extern FormRef<TCteckaRFIDKXForm> CteckaRFIDKXForm;

}  // namespace vemo
