/*
 * Reads single form fields so that checks can be chained: each reader returns true with the value
 * set, or reports the error, brings the field into view and returns false.
 */
#include "devices/other/GSMFieldsUnit.h"

#include <QLineEdit>
#include <QPushButton>

#include "buslink/FieldsUnit.h"
#include "buslink/Ports.h"
#include "devices/common/DeviceFormCommands.h"
#include "devices/other/GSMCommon.h"
#include "mainwindow/QtFormText.h"
#include "platform/Rtl.h"

namespace vemo {

bool GsmRefuse(QWidget* control, const std::string& message) {
  Ui().MessageBox(MsgKind::Error, message, mbOK);
  FocusControlOnPage(control);
  return false;
}

bool GsmIntField(QLineEdit* e, int32_t min, int32_t max, const char* message, int32_t& value) {
  if (ReadFormInteger(S(e), min, max, message, value)) return true;
  FocusControlOnPage(e);
  return false;
}

bool GsmTenthsField(QLineEdit* e, const char* message, int32_t& value) {
  // The factor 10 turns 2.5 seconds into 25; the limits 1 to 255 keep the result within one byte.
  if (ReadFormScaled(S(e), 10, 1, 255, message, value)) return true;
  FocusControlOnPage(e);
  return false;
}

bool GsmPhoneField(QLineEdit* e, const char* tooLong, const char* bad, std::string& number) {
  const std::string failed = GsmPhoneNumber(S(e), tooLong, bad, number);
  // GsmRefuse returns false, so its result doubles as the reader's own.
  return failed.empty() || GsmRefuse(e, failed);
}

bool GsmTextField(QLineEdit* e, size_t limit, const char* message, std::string& text) {
  // The limit applies to the converted bytes, while the caller receives the text still in UTF-8.
  if (Utf8ToCp1250(S(e)).size() > limit) return GsmRefuse(e, message);
  text = S(e);
  return true;
}

QPushButton* GsmButton(QWidget* parent, const char* caption, const char* name) {
  auto* b = new QPushButton(U(caption), parent);
  b->setObjectName(name);
  return b;
}

}  // namespace vemo
