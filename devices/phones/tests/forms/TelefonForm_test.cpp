// The type-9 phone form against the simulated phone on the virtual clock:
// Přečíst and Zapsat (192 bytes), the main window's read and configure-all
// (200), Změnit without a selection, the live tests' own frames, Existuje
// and the help pages.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "buslink/ModalResult.h"
#include "buslink/NotaUnit.h"
#include "buslink/tests/support/BusBytes.h"
#include "devices/phones/tests/forms/TelefonFixture.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/ReadDevices.h"

namespace vemo {
namespace {

using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

// Works the type-9 phone form against the simulated phone at 12 and checks mostly the frames that
// went over the bus. MemoryRequests and BytesMoved sort out the EEPROM traffic, CarriedWrites the
// orders that the configurator passes on to the phone. The form moves 192 bytes, while the main
// window's read and configure-all move the whole 200, so several tests watch the last eight.
// Reading fills the form alone; the entry's record takes the values on Změnit or Zapsat.
class TelefonFormTest : public testing::TelefonFixture {
 protected:
  // EEPROM requests on the bus: (command, destination, address, count).
  std::vector<std::vector<int>> MemoryRequests() const {
    // The address comes low byte first, so 184 is sent as 184 and 0. Frames under nine bytes are
    // passed over, as they have no count.
    std::vector<std::vector<int>> out;
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() >= 9 && f[0] == 1 && (f[5] == 3 || f[5] == 4))
        out.push_back({f[5], f[1], f[6] | f[7] << 8, f[8]});
    return out;
  }
  // The third number of a request is its count: 24 requests of 8 bytes make 192.
  int BytesMoved(int command) const {
    int n = 0;
    for (const auto& r : MemoryRequests())
      if (r[0] == command) n += r[3];
    return n;
  }
  // Keeps the twelve-byte writes that begin with 1, which leaves out shorter ones. The empty test
  // comes first because w[0] is read next.
  std::vector<Bytes> CarriedWrites() const {
    std::vector<Bytes> out;
    for (const auto& w : PcWrites())
      if (!w.empty() && w[0] == 1 && w.size() == 12) out.push_back(w);
    return out;
  }
  TTelefon& Record() { return *Devices()[0].Record<TTelefon>(); }
};

TEST_F(TelefonFormTest, ReadMovesTheFormsPartAndLeavesTheEntry) {
  phone->eeprom[2] = 45;   // ringing time
  phone->eeprom[154] = 0;  // no digit count: shown as 1
  // The password starts at byte 8, so this erases its third digit, and the form shows 12-456.
  phone->eeprom[10] = 0xFF;
  // A copy, not a reference, so that the comparison after the read would notice a changed record.
  const TTelefon before = Record();
  const uint8_t mark = Devices()[0].Zmena;
  telefon->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(BytesMoved(4), 192);
  // The last block starts at 184 and ends with byte 191, short of the final eight.
  EXPECT_EQ(MemoryRequests().back(), (std::vector<int>{4, 12, 184, 8}));
  EXPECT_EQ(telefon->VyzvaneniEdit->text(), "45");
  EXPECT_EQ(telefon->PocetCislicEdit->value(), 1);
  EXPECT_EQ(telefon->HesloEdit->text(), "12-456");
  EXPECT_EQ(telefon->IDEdit->text(), "12");
  EXPECT_EQ(Record(), before);
  EXPECT_EQ(Devices()[0].Zmena, mark);
  EXPECT_TRUE(telefon->isEnabled());
  EXPECT_FALSE(progress.visible);
}

TEST_F(TelefonFormTest, WriteAfterANewIdGoesToTheOldIdFirstThenToTheNew) {
  // A pattern in the bytes that the form does not write; byte 199 must still hold it afterwards.
  for (size_t i = 192; i < 200; ++i) phone->eeprom[i] = 0xAB;
  telefon->IDEdit->setText("15");
  telefon->HesloEdit->setText("654321");
  telefon->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  const auto requests = MemoryRequests();
  // 192 bytes in blocks of 8. The first block carries byte 0, the ID, so it goes to 12; once it is
  // stored the phone answers at 15, and the other 23 have to go there.
  ASSERT_EQ(requests.size(), 24u);
  EXPECT_EQ(requests[0], (std::vector<int>{3, 12, 0, 8}));
  for (size_t i = 1; i < requests.size(); ++i) EXPECT_EQ(requests[i][1], 15) << i;
  EXPECT_EQ(BytesMoved(3), 192);
  // Configuration mode was opened at the old ID.
  bool openedAt12 = false;
  for (const sim::Bytes& f : bus.SentOnBus())
    if (f.size() > 7 && f[0] == 1 && f[1] == 12 && f[5] == 1 && f[6] == 0x5A) openedAt12 = true;
  EXPECT_TRUE(openedAt12);
  EXPECT_EQ(phone->id, 15);
  EXPECT_EQ(phone->eeprom[0], 15);
  EXPECT_EQ(phone->eeprom[8], 6);
  EXPECT_EQ(phone->eeprom[199], 0xAB);  // beyond the form's part
  EXPECT_EQ(Devices()[0].ID, 15);
  EXPECT_EQ(Devices()[0].Zmena, 0);
  EXPECT_EQ(Record().Heslo, (std::array<uint8_t, 6>{6, 5, 4, 3, 2, 1}));
}

TEST_F(TelefonFormTest, ARefusedFieldStopsZapsatBeforeTheBus) {
  // The value would fit 0.1 to 25, but it is typed with a comma, while the form writes such times
  // with a point, as in 3.5.
  telefon->CasDoVolbyEdit->setText("0,5");
  telefon->WriteButtonClick();
  EXPECT_EQ(ui.Texts(), Texts{"Chybně zadaný čas do volby (0.1-25)"});
  EXPECT_TRUE(MemoryRequests().empty());
  // The refusal also turns to the page that holds the field.
  EXPECT_EQ(telefon->PageControl1->tabText(telefon->PageControl1->currentIndex()), "Pokročilé");
}

TEST_F(TelefonFormTest, ZapsatWithoutASelectionRunsZmenitWhichReportsIt) {
  form->SetVypisItemIndex(-1);
  telefon->WriteButtonClick();
  EXPECT_EQ(ui.Texts(), Texts{"Došlo k neočekávané chybě:MainListBox ztratil vybranou položku"});
  // Zapsat runs Změnit first, so a lost selection stops it before any traffic.
  EXPECT_TRUE(bus.SentOnBus().empty());
  EXPECT_FALSE(telefon->isVisible());
}

TEST_F(TelefonFormTest, MainWindowReadAndConfigureAllMoveTheWholeImage) {
  // Low byte first: 0x10 and 0x27 make 0x2710, which is 10000.
  phone->eeprom[186] = 0x10;  // minimum virtual number, beyond the form's part
  phone->eeprom[187] = 0x27;
  progress.Show("");  // the read runs under the progress window
  ASSERT_TRUE(ReadDevice(0, 12, 9)) << ::testing::PrintToString(ui.Texts());
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(BytesMoved(4), 200);
  EXPECT_EQ(Record().MinVirtualniCislo, 10000);
  EXPECT_EQ(Record().CasZakmitu, 50);
  bus.ClearTrace();
  // Two different bytes, so a swapped order would show: 2 goes to address 188 and 1 to 189.
  Record().MaxVirtualniCislo = 0x0102;
  Devices()[0].Zmena = 1;
  ASSERT_TRUE(ConfigureEntry(0));
  EXPECT_EQ(BytesMoved(3), 200);
  EXPECT_EQ(phone->eeprom[188], 2);
  EXPECT_EQ(phone->eeprom[189], 1);
  EXPECT_EQ(Devices()[0].Zmena, 0);
}

TEST_F(TelefonFormTest, VolatSendsThePhonesOwnFrameAndOpensTheMonitor) {
  bool shown = false;
  // Queued before the click, so it runs once events are processed and the monitor is up; done()
  // then closes the window.
  QTimer::singleShot(0, monitor.get(), [&] {
    shown = monitor->isVisible();
    EXPECT_EQ(monitor->LogLines(), Texts{"Vyzvání"});
    monitor->done(-1);
  });
  telefon->VolatButtonClick();
  QCoreApplication::processEvents();
  EXPECT_TRUE(shown);
  ASSERT_FALSE(CarriedWrites().empty());
  // The last byte is the sum of the carried frame: 3 + 12 + 255 + 8 + 0 + 1 + 10 is 289, which
  // leaves 33.
  EXPECT_EQ(CarriedWrites()[0], (Bytes{1, 12, 5, 2, 3, 12, 255, 8, 0, 1, 10, 33}));
  EXPECT_EQ(phone->calls, 1);
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
}

TEST_F(TelefonFormTest, VolatToABusyPhoneGivesObsazeno) {
  phone->busy = true;
  telefon->VolatButtonClick();
  QCoreApplication::processEvents();
  ASSERT_EQ(ui.Texts(), Texts{"Obsazeno"});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Information);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  // A busy phone ends in the message alone; the call monitor does not open.
  EXPECT_FALSE(monitor->isVisible());
}

TEST_F(TelefonFormTest, HoldingZvonekRingsOnceAndReleasingStopsOnce) {
  QTest::mousePress(telefon->BitBtn4, Qt::LeftButton);
  ASSERT_EQ(CarriedWrites().size(), 1u);
  // The sum is 291 with the value 1 and leaves 35; on release the value is 0 and the byte 34.
  EXPECT_EQ(CarriedWrites()[0], (Bytes{1, 12, 5, 0, 3, 12, 255, 8, 0, 12, 1, 35}));
  QTest::mouseRelease(telefon->BitBtn4, Qt::LeftButton);
  ASSERT_EQ(CarriedWrites().size(), 2u);
  EXPECT_EQ(CarriedWrites()[1], (Bytes{1, 12, 5, 0, 3, 12, 255, 8, 0, 12, 0, 34}));
  using M = sim::CallableDevice::ByteMessage;
  EXPECT_EQ(phone->byteMessages, (std::vector<M>{{12, 1}, {12, 0}}));
  telefon->ZavesitButtonClick();
  // Hanging up adds nothing to 3 + 12 + 255 + 8 = 278, which leaves 22.
  EXPECT_EQ(CarriedWrites()[2], (Bytes{1, 12, 5, 0, 3, 12, 255, 8, 0, 0, 0, 22}));
  EXPECT_EQ(phone->hangUps, Bytes{0});
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TelefonFormTest, LiveTestsReportWhatStopsThem) {
  const struct {
    const char* name;
    std::function<void()> fault;
    std::string text;
  } cases[] = {
      {"frame not sent", [&] { bus.SetLineShort(true); }, "Zařízení neodpovídá, zkute to znovu"},
      {"silent configurator", [&] { bus.SetSilent(true); },
       "USB konfigurátor neodpovídá, zkuste to znovu"},
      {"link lost", [&] { CloseUsb(); }, testing::kLinkLost},
  };
  // The lost link must stay the last case: the two lines at the end of the loop undo the line
  // short and the silence, but nothing reopens the USB link.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.messages.clear();
    c.fault();
    AlignToMs();
    const int64_t t0 = clock.NowMs();
    telefon->BitBtn4MouseDown();
    // Measured on the virtual clock: a failed live test has to give up within 200 ms.
    EXPECT_LE(clock.NowMs() - t0, 200);
    EXPECT_EQ(ui.Texts(), Texts{c.text});
    EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
    bus.SetSilent(false);
    bus.SetLineShort(false);
  }
  // Without a selection nothing happens at all.
  form->SetVypisItemIndex(-1);
  ui.messages.clear();
  bus.ClearTrace();
  telefon->ZavesitButtonClick();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(bus.Trace().empty());
}

TEST_F(TelefonFormTest, ExistujeNamesTheType) {
  phone->fwDay = 2, phone->fwMonth = 2, phone->fwYear = 24;
  telefon->ExistButtonClick();
  ASSERT_EQ(ui.messages.size(), 1u);
  // Only the beginning is compared; what follows "Verze: " is left open.
  EXPECT_EQ(ui.messages[0].text.rfind("Zařízení typu Rediredi-Telefon\r\nVerze: ", 0), 0u)
      << ui.messages[0].text;
}

TEST_F(TelefonFormTest, NewEntriesAndProjectKeysComeFromTheFamily) {
  // Type 32 is served by the same family as type 9 and gets the same record type, but its own
  // default description.
  const int32_t i = form->AddDevice(30, 32);
  const TTelefon* r = Devices()[size_t(i)].Record<TTelefon>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Popis, "Bastra Lorvin");
  // Opening the type-9 entry fills the form from its record.
  Record().TL[0] = 0;
  // The time is kept in tenths, so 35 is shown as 3.5.
  Record().CasDoVolby = 35;
  form->SetVypisItemIndex(0);
  form->VypisClick();
  EXPECT_TRUE(telefon->isVisible());
  EXPECT_EQ(telefon->TLNum[0]->text(), "V");
  EXPECT_EQ(telefon->CasDoVolbyEdit->text(), "3.5");
  const DeviceFamily* f = FindDeviceFamily(9);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->helpPages,
            (std::vector<std::string>{"Telefon\\Základní.html", "Telefon\\Skupiny.html",
                                      "Telefon\\Melodie.html", "Telefon\\Pokročilé.html"}));
  EXPECT_TRUE(telefon->Button1->isEnabled());
}

TEST_F(TelefonFormTest, TuneButtonsEditTheFormsCopyThroughTheEditor) {
  TNotaForm editor;
  NotaForm = &editor;
  const TuneBytes before = telefon->MelodieTelefonu;
  QString shownName, shownLength;
  // Arms the next opening of the editor. The timer must be set before BitBtn1Click, which waits
  // for the editor to close; ok is captured by value because this call has returned by the time
  // the timer fires.
  auto edit = [&](bool ok) {
    QTimer::singleShot(0, &editor, [&, ok] {
      shownName = editor.Cells(1, 1);
      shownLength = editor.Cells(1, 2);
      editor.SetCells(1, 2, "0.125");
      editor.SetCells(2, 2, "0.375");
      editor.SetCells(1, 3, "99");
      (ok ? editor.BitBtn2 : editor.BitBtn3)->click();
    });
  };
  edit(false);
  telefon->BitBtn1Click();
  EXPECT_EQ(telefon->MelodieTelefonu, before);  // Storno keeps the tune
  EXPECT_EQ(shownLength, "0.10");
  EXPECT_EQ(shownName.toStdString(), DividerToNoteName(before[0]));
  edit(true);
  telefon->BitBtn1Click();
  NotaForm = nullptr;
  EXPECT_EQ(telefon->MelodieTelefonu[0], 99);
  // A tune is stored as pairs of divider and length, the length in hundredths. 0.125 gives 12.5
  // and is kept as 12, 0.375 gives 37.5 and is kept as 38, so halves go to the even number. The
  // second tone's length is at index 3.
  EXPECT_EQ(telefon->MelodieTelefonu[1], 12);
  EXPECT_EQ(telefon->MelodieTelefonu[3], 38);
  // The button edits the phone tune, so the door tune still equals the record's.
  EXPECT_EQ(telefon->MelodieDveri, Record().MelodieDveri);
  // The record takes it on Změnit.
  EXPECT_NE(Record().MelodieTelefonu[0], 99);
  telefon->ZmenitButtonClick();
  EXPECT_EQ(Record().MelodieTelefonu[1], 12);
}

}  // namespace
}  // namespace vemo
