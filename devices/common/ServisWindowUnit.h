// What the service windows of the phones and panels build alike: their captioned lamps and
// the results memo with its five formats.
#pragma once

#include <QWidget>

#include "controls/LogViewModel.h"

namespace vemo {

class TLEDLabel;
class TLogView;

TLEDLabel* ServisLamp(QWidget* parent, const char* name, const char* caption, int width = 110);

struct ResultFormats {
  LogKind fmtNazev = kPlainKind, fmtChyba = kPlainKind, fmtInfo = kPlainKind,
          fmtSelhalo = kPlainKind, fmtOK = kPlainKind;
};
// The read-only, fixed-pitch memo `Vysledky` with the formats added.
TLogView* ResultsMemo(QWidget* parent, ResultFormats& formats);

}  // namespace vemo
