// The newer MIFARE/DESFire reader's service window (type 69): the type-57
// window's implementation with the type's differences.
#pragma once

#include "devices/access/CteckaPN512ServisUnit.h"

namespace vemo {

class TCteckaMifareKXServisForm : public TCteckaPN512ServisForm {
  Q_OBJECT

 public:
  explicit TCteckaMifareKXServisForm(QWidget* parent = nullptr)
      : TCteckaPN512ServisForm(69, parent) {}
};

extern FormRef<TCteckaMifareKXServisForm> CteckaMifareKXServisForm;

}  // namespace vemo
