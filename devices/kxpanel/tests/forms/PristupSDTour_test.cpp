// Both memory-card editors with a sample list imported from their card-list
// files, on the program's own message boxes and file dialogs, as the panel
// forms open them. With VEMO_EDITOR_TOUR set (seconds) each editor stays open
// that long, for a look on a real display; else it closes at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "buslink/Ports.h"
#include "buslink/QtPorts.h"
#include "buslink/tests/forms/Screenshot.h"
#include "devices/access/ImportReport.h"
#include "devices/access/PristupSDUnit.h"
#include "devices/kxpanel/PristupKXSDUnit.h"

namespace vemo {
namespace {

template <class Form>
void Tour(Form& form, const std::string& sample, int seconds, size_t rows, size_t notes) {
  ImportReport report;
  form.Rows().ImportCsv(sample, report);
  EXPECT_EQ(form.Rows().rows.size(), rows);
  EXPECT_EQ(report.Notes().size(), notes) << report.Text();
  form.ObnovitClick();
  form.show();
  QTimer::singleShot(seconds * 1000, &form, [&form] { form.close(); });
  form.exec();
  const QTableView* view = form.template findChild<QTableView*>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->model()->rowCount(), int(rows));
  EXPECT_TRUE(testing::ShowsSomething(form.grab().toImage()));
}

TEST(PristupSDTour, BothEditorsWithASampleList) {
  const int seconds = std::max(0, qEnvironmentVariableIntValue("VEMO_EDITOR_TOUR"));
  QtUi ui;
  QtClock clock;
  HeadlessProgress progress;
  SetPorts({&ui, &progress, &clock});
  TPristupSDForm sd;
  sd.IDZarizeni = 52;
  sd.ParamMenu = sd.PristupParamMenu;
  sd.HelpPage = "GensaLorvin\\PristupSD.html";
  Tour(sd,
       "Typ;Kód;Info;ID brány;Parametr;Jméno;Zvuk\r\n"
       "Master karta;00000012A7;0;52;30;Správce domu;\r\n"
       "Karta;0000A1B2C3;1;52;10;Jan Novák;ZVONEK.WAV\r\n"
       "Karta;0000A1B2C;2;52;10;Eva Dvořáková;\r\n"
       "Heslo;907381;0;52;10;;\r\n"
       "Jmenovka;01234;3;52;400;Žluťoučký kůň úpěl ďábelské;DLOUHYNAZEV1.WAV\r\n",
       seconds, 5, 0);
  TPristupKXSDForm kx;
  kx.IDZarizeni = 61;
  kx.HelpPage = "GensaLorvinKX\\PristupSD.html";
  Tour(kx,
       "Typ;Přístup;Kód;Info;ID brány;Parametr;Skupina;Jméno;Zvuk\r\n"
       "MiFare 1k;Master;01020304;0;61;0010;0;Správce;\r\n"
       "RFID 125 kHz;Uživatel;0A1B2C3D4E;0;61;0030;1;Jan Novák;ZVONEK.WAV\r\n"
       "Heslo;Jmenovka;123456;0;61;0010;0;Eva;\r\n"
       "Mifare 1k;user;0102;0;61;10000;300;Chybný řádek;\r\n",
       seconds, 4, 0);
  SetPorts({});
}

}  // namespace
}  // namespace vemo
