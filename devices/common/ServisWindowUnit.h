// What the service windows build alike: their captioned lamps and
// the results memo with its five formats.
#pragma once

#include <QWidget>
#include <initializer_list>
#include <vector>

#include "devices/common/ServisResults.h"

class QBoxLayout;
class QCheckBox;
class QPushButton;
class QSlider;
class QTabWidget;

namespace vemo {

class TLEDLabel;
class TLogView;

TLEDLabel* ServisLamp(QWidget* parent, const char* name, const char* caption, int width = 110);
// A push button that Enter in another control does not press.
QPushButton* ServisButton(QWidget* parent, const char* name, const char* caption,
                          const char* hint = nullptr);
// A horizontal slider from `min` to `max` at `value`.
QSlider* ServisSlider(QWidget* parent, const char* name, int min, int max, int value);

// The read-only, fixed-pitch memo `Vysledky` with the formats added.
TLogView* ResultsMemo(QWidget* parent, ResultFormats& formats);

// `PageControl1` with one empty page per caption, added to `root`.
QTabWidget* ServisPages(QWidget* window, QBoxLayout* root,
                        std::initializer_list<const char*> captions, std::vector<QWidget*>& pages);

// The row below the pages of the panels' and handsets' windows: the status
// lamp ("Chyba", lime when lit, red when not), "Reset" on closing (checked),
// and the buttons Reset, Nápověda and Konec with their hints.
struct ServisFrame {
  TLEDLabel* StatusLED = nullptr;
  QCheckBox* ResetPriUzavreniCB = nullptr;
  QPushButton *ResetBtn = nullptr, *HelpBtn = nullptr, *KonecBtn = nullptr;
};
void AddServisFrame(QWidget* window, QBoxLayout* root, ServisFrame& frame);

}  // namespace vemo
