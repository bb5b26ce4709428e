// What the readers' service windows share on screen: their logs bound to
// the windows' model and the help page of a clicked log line.
#pragma once

#include <QWidget>
#include <array>
#include <string>

#include "controls/LogViewModel.h"
#include "devices/access/ReaderServis.h"

class QBoxLayout;
class QPushButton;

namespace vemo {

class TLEDLabel;
class TLogView;

// Kinds of a log by ReaderFmt; kinds a log does not have stay plain.
using ReaderLogKinds = std::array<LogKind, 7>;
// A results memo `Vysledky` with the five formats.
TLogView* ReaderResultsMemo(QWidget* parent, ReaderLogKinds& kinds);
// The view's log calls: clear, append, newLine and batch.
void BindReaderLog(ReaderServisView& view, TLogView* log, const ReaderLogKinds& kinds);
// The row below the pages: the status lamp (design caption "Error", lime
// when lit, red when not) and Reset, Nápověda and the closing button.
struct ReaderServisRow {
  TLEDLabel* StatusLED = nullptr;
  QPushButton *ResetBtn = nullptr, *HelpBtn = nullptr, *KonecBtn = nullptr;
};
void AddReaderServisRow(QWidget* window, QBoxLayout* root, const char* konecName,
                        ReaderServisRow& row);
// The view's lamp: lit with "OK", unlit with "Error".
void BindReaderStatus(ReaderServisView& view, TLEDLabel* lamp);
// Opens folder + the topic of the log's caret line + ".html"; nothing
// without a caret line.
void OpenReaderLineHelp(QWidget* window, TLogView* log, const std::string& folder);

}  // namespace vemo
