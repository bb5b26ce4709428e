// What the phones' service windows build alike: their captioned lamps and
// the results memo with its five formats.
#pragma once

#include <QWidget>

#include "devices/phones/ServisResults.h"

namespace vemo {

class TLEDLabel;
class TLogView;

TLEDLabel* ServisLamp(QWidget* parent, const char* name, const char* caption, int width = 110);

// The read-only, fixed-pitch memo `Vysledky` with the formats added.
TLogView* ResultsMemo(QWidget* parent, ResultFormats& formats);

}  // namespace vemo
