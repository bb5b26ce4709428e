// Short conversions between the reader forms' controls and std::string.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

#include "controls/QtText.h"
#include "devices/access/CardProtocol.h"

namespace vemo::pn512text {

// Texts the reader forms and the card wizard show alike.
inline constexpr const char* kPutChip = "Přiložte čip";
inline constexpr const char* kEmptyNewKeyQuestion =
    "Nový klíč není zadán. Čip zůstane chráněn jen veřejným transportním klíčem FF FF FF FF FF "
    "FF. Pokračovat?";

// The card window's and the wizard's timer, poll and operation times (ms),
// the MIFARE key size and the authentication schemes in item order.
inline constexpr int kTickMs = 200;
inline constexpr int kPollMs = 100;
inline constexpr int kOperationMs = 10000;
inline constexpr size_t kMifareKeySize = 6;
inline constexpr uint8_t kSchemeCodes[] = {kAuthBasic, kAuthIso, kAuthAes};

using vemo::S;
using vemo::U;
inline QString U(const std::string& s) {
  return QString::fromStdString(s);
}
inline std::string S(const QComboBox* c) {
  return c->currentText().toStdString();
}
inline std::string S(const QPlainTextEdit* m) {
  return m->toPlainText().toStdString();
}

}  // namespace vemo::pn512text
