/*
 * Shows the bus counters in a two-column grid, names on the left and values on the right, with
 * buttons to reload, clear and close. The names are set once when the content is built, and later
 * only the value texts change. Both bus actions work on the device selected in the main window's
 * list.
 */
#include "tools/VykazUnit.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include "buslink/QtFormControls.h"
#include "mainwindow/MainUnit.h"

namespace vemo {

FormRef<TVykazForm> VykazForm;

TVykazForm::TVykazForm(QWidget* parent) : PlacedDialog(parent) {
  setObjectName("VykazForm");
  setWindowTitle("Výkaz sběrnice");
  setFixedSize(330, 210);
  FormCreate();
  Content.Start([this] { BuildContent(); });
}

void TVykazForm::BuildContent() {
  VykazSG = new QTableWidget(kBusCounterCount, 2, this);
  VykazSG->setObjectName("VykazSG");
  VykazSG->setGeometry(8, 8, 314, 152);
  VykazSG->horizontalHeader()->hide();
  VykazSG->verticalHeader()->hide();
  VykazSG->setEditTriggers(QAbstractItemView::NoEditTriggers);
  VykazSG->setColumnWidth(0, 237);
  VykazSG->setColumnWidth(1, 70);
  for (int row = 0; row < kBusCounterCount; ++row) {
    VykazSG->setRowHeight(row, 24);
    VykazSG->setItem(row, 0, new QTableWidgetItem(QString::fromUtf8(kBusCounterNames[size_t(row)])));
    // The empty value cells must exist, because ShowCounters writes through item(row, 1) without
    // testing for null.
    VykazSG->setItem(row, 1, new QTableWidgetItem);
  }
  BitBtn2 = PlacedButton(this, "BitBtn2", "Reload", QRect(8, 170, 96, 30));
  ClrBtn = PlacedButton(this, "ClrBtn", "Nulovat", QRect(117, 170, 96, 30));
  BitBtn1 = PlacedButton(this, "BitBtn1", "Zavřít", QRect(226, 170, 96, 30));
  connect(BitBtn2, &QPushButton::clicked, this, &TVykazForm::BitBtn2Click);
  connect(ClrBtn, &QPushButton::clicked, this, &TVykazForm::ClrBtnClick);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TVykazForm::ShowCounters(const BusCounterTexts& texts) {
  for (int row = 0; row < kBusCounterCount; ++row)
    VykazSG->item(row, 1)->setText(QString::fromStdString(texts[size_t(row)]));
}

void TVykazForm::BitBtn2Click() {
  BusCounterTexts texts;
  // Without a main window the index passed is -1. The grid is rewritten only when the read returns
  // true, so a failed reload leaves the former values.
  if (ReadBusStatistics(MainForm ? MainForm->VypisItemIndex() : -1, BusStatisticsRead::Reload,
                        texts))
    ShowCounters(texts);
}

void TVykazForm::ClrBtnClick() {
  // This handler does not touch the grid itself.
  ClearBusStatistics(MainForm ? MainForm->VypisItemIndex() : -1);
}

}  // namespace vemo
