// The program's UI port: the Qt bindings, with password prompts going to the
// shared password dialog.
#pragma once

#include "buslink/QtPorts.h"

namespace vemo {

class THesloForm;

class DialogUi : public QtUi {
 public:
  explicit DialogUi(THesloForm& heslo) : heslo_(heslo) {}

  // Shows the shared password dialog modally. It offers the text typed last
  // time (the settings' default password at first), not `value`; on OK `value`
  // becomes the typed text. A non-empty caption or prompt replaces the
  // dialog's own for this call only.
  bool PromptPassword(const std::string& caption, const std::string& prompt,
                      std::string& value) override;

 private:
  THesloForm& heslo_;
};

}  // namespace vemo
