// The OpenTherm gateway's form against a simulated gateway on the virtual
// clock: the grid commands, Změnit, Přečíst, Zapsat, the settings file and
// the configure-all write.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <memory>

#include "devices/other/OpenThermUnit.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "platform/IniFile.h"
#include "sim/devices/OpenThermGateway.h"

namespace vemo {
namespace {

// The form is made directly and entered in the program-wide variable, with a simulated gateway on
// ID 85 and one entry for it. The tests fill the command grid, press the buttons and compare the
// entry's record, the gateway's `eeprom` and the messages shown.
class OpenThermFormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TOpenThermForm> ot;
  // Not owned: the bus holds the gateway.
  sim::OpenThermGateway* gateway = nullptr;

  void SetUp() override {
    DeviceListFixture::SetUp();
    Hw().DevTypes.push_back({kOpenThermType, "OpenTherm", "OpenTherm"});
    RegisterOpenThermFamily();
    ot = std::make_unique<TOpenThermForm>();
    OpenThermForm = ot.get();
    gateway =
        static_cast<sim::OpenThermGateway*>(&bus.Add(std::make_unique<sim::OpenThermGateway>(85)));
    TZarizeni e;
    e.Typ = kOpenThermType;
    e.ID = 85;
    // The entry needs a record of its own type, because Record() dereferences it without a check.
    e.Parametry = MakeRecord<TOpenTherm>();
    Devices().push_back(std::move(e));
    // The list box has to show the new entry before its item 0 can be selected.
    form->RefreshDeviceList();
    form->SetVypisItemIndex(0);
    ot->IDEdit->setText("85");
  }
  // The variable is cleared before the form is destroyed, and the form goes before the base
  // fixture it was set up on.
  void TearDown() override {
    OpenThermForm = nullptr;
    ot.reset();
    DeviceListFixture::TearDown();
  }

  TOpenTherm& Record() { return *Devices()[0].Record<TOpenTherm>(); }
  void Put(int row, const OpenThermRow& cells) {
    for (int c = 0; c < kOTColumns; ++c)
      ot->SetCell(c, row, QString::fromStdString(cells[size_t(c)]));
  }
  // The button appends at the bottom, so the last row is the new one. Only the command and the
  // value are set; the other cells keep the defaults of a new row.
  void AddRow(const std::string& command, const std::string& value) {
    ot->AddButtonClick();
    const int row = ot->PrikazySG->rowCount() - 1;
    ot->SetCell(kOTColPrikaz, row, QString::fromStdString(command));
    ot->SetCell(kOTColHodnota, row, QString::fromStdString(value));
  }
  // The device's list area from `n` commands on.
  void PresetList(const std::vector<std::array<uint8_t, 4>>& entries) {
    // 0xFF everywhere first, so that whatever follows the last entry reads as the end of the list.
    // Entry i lies at 8 + 4 * i, so the third one starts at byte 16.
    std::fill(gateway->eeprom.begin() + 8, gateway->eeprom.end(), uint8_t(0xFF));
    for (size_t i = 0; i < entries.size(); ++i)
      std::copy(entries[i].begin(), entries[i].end(), gateway->eeprom.begin() + long(8 + 4 * i));
  }
  // Bytes the EEPROM requests (3 write, 4 read) carried in the bus frames
  // from the `from`-th on.
  int EepromBytes(uint8_t command, size_t from) const {
    // Byte 8 of a frame is its data count, hence the minimum of 9 bytes. Repeated requests are
    // added again, so an exact total also rules out retries.
    int n = 0;
    const std::vector<sim::Bytes>& frames = bus.SentOnBus();
    for (size_t i = from; i < frames.size(); ++i) {
      const sim::Bytes& f = frames[i];
      if (f.size() >= 9 && f[0] == 1 && f[5] == command) n += f[8];
    }
    return n;
  }
};

TEST_F(OpenThermFormTest, GridCommandsKeepThePairsAndAskBeforeClearing) {
  ot->AddButtonClick();
  ASSERT_EQ(ot->PrikazySG->rowCount(), 2);
  EXPECT_EQ(ot->Rows()[0], (OpenThermRow{"", "1", "0", "1", "0", "0", "3", "0"}));
  EXPECT_EQ(ot->Cell(kOTColCist, 0), "Číst");

  // Read and write exclude each other: marking one takes the mark from the other.
  ot->PrikazySGCellClick(1, kOTColZapsat);
  EXPECT_EQ(ot->Cell(kOTColZapsat, 1), "1");
  EXPECT_EQ(ot->Cell(kOTColCist, 1), "0");
  // RAM and EE are the second pair. The first click moves the mark to EE; a second click on the
  // same cell moves it back to RAM, so the pair is not left empty.
  ot->PrikazySGCellClick(1, kOTColEE);
  EXPECT_EQ(ot->Cell(kOTColRAM, 1), "0");
  ot->PrikazySGCellClick(1, kOTColEE);
  EXPECT_EQ(ot->Cell(kOTColEE, 1), "0");
  EXPECT_EQ(ot->Cell(kOTColRAM, 1), "1");
  // Odeslat belongs to no pair and leaves the write mark alone.
  ot->PrikazySGCellClick(1, kOTColOdeslat);
  EXPECT_EQ(ot->Cell(kOTColOdeslat, 1), "1");
  EXPECT_EQ(ot->Cell(kOTColZapsat, 1), "1");
  // The title row is no check box.
  ot->PrikazySGCellClick(0, kOTColCist);
  EXPECT_EQ(ot->Cell(kOTColCist, 0), "Číst");

  // The hint follows the selected row's command.
  ot->SetCell(kOTColPrikaz, 1, "Rok");
  ot->PrikazySG->setCurrentCell(1, kOTColPrikaz);
  ot->PrikazySGClick();
  EXPECT_EQ(ot->NapovedaKHodnote->text(), "Word (0...65535)");
  // The name must match exactly, letter case included; for an unknown one the general hint
  // returns.
  ot->SetCell(kOTColPrikaz, 1, "rok");
  ot->PrikazySGClick();
  EXPECT_EQ(ot->NapovedaKHodnote->text(), "Nápověda k hodnotě");

  ot->AddButtonClick();
  ui.answers = {mbNo};
  ot->ClearButtonClick();
  // The title row and two commands are still there after No.
  EXPECT_EQ(ot->PrikazySG->rowCount(), 3);
  ui.answers = {mbYes};
  ot->ClearButtonClick();
  // The title row survives clearing, so data rows go on starting at 1.
  EXPECT_EQ(ot->PrikazySG->rowCount(), 1);
  EXPECT_EQ(ot->Cell(kOTColPrikaz, 0), "Příkaz");
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1].text, "Opravdy smazat seznam?");
  EXPECT_EQ(ui.messages[1].kind, MsgKind::Warning);
  EXPECT_EQ(ui.messages[1].buttons, unsigned(mbYes | mbNo));

  // Removing needs a selected data row.
  ot->AddButtonClick();
  ot->AddButtonClick();
  // Marks the second command, to show that it was the first one that went and this one moved up.
  ot->SetCell(kOTColPrikaz, 2, "Stav");
  ot->PrikazySG->setCurrentCell(1, 0);
  ot->RemoveButtonClick();
  ASSERT_EQ(ot->PrikazySG->rowCount(), 2);
  EXPECT_EQ(ot->Cell(kOTColPrikaz, 1), "Stav");
  ot->PrikazySG->setCurrentCell(0, 0);
  ot->RemoveButtonClick();
  EXPECT_EQ(ot->PrikazySG->rowCount(), 2);
}

TEST_F(OpenThermFormTest, ZmenitStoresTheValuesAndShowsThemAgain) {
  // Two signed bytes in one word: -1 is 0xFF and -2 is 0xFE, together 0xFFFE.
  AddRow("Max/Min limity pro topnou vodu °C", "-1,-2");
  // Stored in 1/256 steps: -0.5 * 256 = -128, which is 0xFF80 as a 16-bit word. It comes back with
  // three decimals.
  AddRow("Nastavená teplota vody", "-0.5");
  AddRow("Teplota vyčerpání kotle", "-32768");
  // A command given by number takes its value in hexadecimal: "ff" is stored as 0x00FF and shown
  // as four digits.
  AddRow("200", "ff");
  ot->IDEdit->setText("86");
  ot->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Devices()[0].ID, 86);
  EXPECT_EQ(Devices()[0].Zmena, 1);
  EXPECT_EQ(Record().Data,
            (std::vector<TOpenThermData>{
                {49, 3, 0xFFFE}, {1, 3, 0xFF80}, {33, 3, 0x8000}, {200, 3, 0x00FF}}));
  ot->ShowRecord(Record());
  EXPECT_EQ(ot->Cell(kOTColHodnota, 1), "-1,-2");
  EXPECT_EQ(ot->Cell(kOTColHodnota, 2), "-0.500");
  EXPECT_EQ(ot->Cell(kOTColHodnota, 3), "-32768");
  EXPECT_EQ(ot->Cell(kOTColPrikaz, 4), "200");
  EXPECT_EQ(ot->Cell(kOTColHodnota, 4), "00FF");
}

TEST_F(OpenThermFormTest, ZmenitSelectsTheBadCellAndKeepsTheEntry) {
  // One stored command against two rows in the grid, so a changed entry would show in the size.
  Record().Data = {{0, 0, 0}};
  AddRow("Stav", "0");
  AddRow("Stav", "0");
  // Only the second command is wrong, so the selection must land on row 2 and not on the first
  // data row.
  ot->SetCell(kOTColCas, 2, "4");
  ot->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chybně zadaný časový interval (0-3)"}));
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbCancel));
  EXPECT_EQ(ot->PrikazySG->currentRow(), 2);
  EXPECT_EQ(ot->PrikazySG->currentColumn(), kOTColCas);
  EXPECT_EQ(Record().Data.size(), 1u);
  EXPECT_EQ(Devices()[0].Zmena, 0);
  ui.messages.clear();
  // Row 2 still holds the bad interval, yet only the ID is reported: the ID is checked first and
  // one error ends the check.
  ot->IDEdit->setText("255");
  ot->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chybně zadané ID (1-254)"}));
}

TEST_F(OpenThermFormTest, ReadShowsTheListUpToItsEndOrTheLengthLimit) {
  Put(0, kOpenThermTitles);
  AddRow("Stav", "0");
  // Erased list area: only the title row.
  ot->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(ot->PrikazySG->rowCount(), 1);
  EXPECT_TRUE(ot->isEnabled());
  EXPECT_FALSE(progress.visible);

  PresetList({{1, 0x83, 0x2D, 0x00}, {25, 0x22, 0, 0}, {48, 0x01, 0x3C, 0x28}});
  ot->ReadButtonClick();
  ASSERT_EQ(ot->PrikazySG->rowCount(), 4);
  // 0x2D00 is 11520, and 11520 / 256 = 45.000. In 0x83 the top bit shows as write and the low two
  // bits as interval 3.
  EXPECT_EQ(ot->Rows()[0],
            (OpenThermRow{"Nastavená teplota vody", "0", "1", "1", "0", "0", "3", "45.000"}));
  // The pair is one byte each: 0x3C is 60 and 0x28 is 40.
  EXPECT_EQ(ot->Rows()[2][kOTColHodnota], "60,40");
  EXPECT_TRUE(Record().Data.empty());  // the entry is not changed

  // A full area has no end entry: the read stops by its length.
  std::vector<std::array<uint8_t, 4>> full(254, {22, 0, 0x07, 0xE8});
  PresetList(full);
  // Frames sent before this point belong to the earlier reads and must not be counted.
  const size_t mark = bus.SentOnBus().size();
  ot->ReadButtonClick();
  EXPECT_EQ(ot->PrikazySG->rowCount(), 255);
  // 0x07E8 is 2024, the high byte first.
  EXPECT_EQ(ot->Cell(kOTColHodnota, 254), "2024");
  // 8 bytes before the list and 254 * 4 = 1016 bytes of commands, so nothing is asked for beyond
  // byte 1023.
  EXPECT_EQ(EepromBytes(4, mark), 8 + 1016);
}

TEST_F(OpenThermFormTest, AFailedReadKeepsTheGrid) {
  AddRow("Stav", "0");
  // Five unanswered requests in a row use up the attempts, and only then does the read fail.
  for (int n = 1; n <= 5; ++n) gateway->FailRequest(n, sim::MemoryDevice::Fault::Silent);
  ot->ReadButtonClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při načítání dat z EEPROM"}));
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  // The rows are replaced only after a successful read, so the title and the one command remain.
  EXPECT_EQ(ot->PrikazySG->rowCount(), 2);
  EXPECT_TRUE(ot->isEnabled());
  EXPECT_FALSE(progress.visible);
}

TEST_F(OpenThermFormTest, AShorterWriteEndsTheListOnTheDevice) {
  for (int i = 0; i < 5; ++i) AddRow("Rok", std::to_string(2020 + i));
  ot->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Devices()[0].Zmena, 0);
  EXPECT_EQ(gateway->eeprom[0], 85);
  // Leaves the title and the first three commands, 2020 to 2022.
  ot->PrikazySG->setRowCount(4);
  const size_t mark = bus.SentOnBus().size();
  ot->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // 8 bytes before the list, 3 * 4 for the commands and 4 for the end entry. Without the end
  // entry, the fourth command of the earlier write would still follow and be read back.
  EXPECT_EQ(EepromBytes(3, mark), 24);
  ot->ClearButtonClick();
  // Drops the question asked by clearing.
  ui.messages.clear();
  ot->ReadButtonClick();
  ASSERT_EQ(ot->PrikazySG->rowCount(), 4);
  EXPECT_EQ(ot->Cell(kOTColHodnota, 3), "2022");
}

TEST_F(OpenThermFormTest, AShortWriteSaysHowFarItGot) {
  AddRow("Stav", "0");
  AddRow("Stav", "1");
  // Byte 8 is where the first command starts, so the part before the list is written and the list
  // is not.
  gateway->FailWriteAt(sim::MemoryDevice::Memory::Eeprom, 8);
  ot->WriteButtonClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při zápisu do EEPROM na adrese 8"}));
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  // Nothing in the test marks the entry: the write stores the grid in it first, and the mark stays
  // because the device did not get everything.
  EXPECT_EQ(Devices()[0].Zmena, 1);
  EXPECT_TRUE(ot->isEnabled());
  EXPECT_FALSE(progress.visible);
}

TEST_F(OpenThermFormTest, SettingsFileKeepsTheCells) {
  testing::TempFolder dir("opentherm_form");
  const std::string path = dir.Path("kotel.OpenTherm");
  AddRow("Rok", "2024");
  // The cells are saved as typed, without the checks Změnit makes, so a half-finished list can be
  // kept as well.
  AddRow("200", "x");
  ui.fileAnswers = {{true, path}};
  ot->SaveButtonClick();
  const std::vector<OpenThermRow> saved = ot->Rows();
  ot->PrikazySG->setRowCount(1);
  ui.fileAnswers = {{true, path}};
  ot->OpenButtonClick();
  EXPECT_EQ(ot->Rows(), saved);
  EXPECT_TRUE(ui.messages.empty());
  {
    IniFile ini(path);
    ini.EraseSection("Radek1");
    // The section comes back without its command, and loading then yields no rows: a row that has
    // only a value is not taken.
    ini.WriteString("Radek1", "Hodnota", "1");
    ASSERT_TRUE(ini.UpdateFile());
  }
  ui.fileAnswers = {{true, path}};
  ot->OpenButtonClick();
  EXPECT_EQ(ot->PrikazySG->rowCount(), 1);
}

TEST_F(OpenThermFormTest, ConfigureAllWritesTheImageUnderTheEntrysId) {
  Record().Data = {{1, 0x83, 0x2D00}, {25, 0x22, 0}};
  Devices()[0].Zmena = 1;
  // Cleared so that the 85 found below must have been written by the run.
  gateway->eeprom[0] = 0;
  // The run's progress window is its cancel flag.
  progress.Show("Konfiguruji zařízení");
  EXPECT_TRUE(ConfigureEntry(0)) << ::testing::PrintToString(ui.Texts());
  EXPECT_EQ(gateway->eeprom[0], 85);
  // Each command takes four bytes: number, flags, value high byte, value low byte. 0x2D00 thus
  // becomes 0x2D, 0, and four bytes of 255 close the list.
  EXPECT_EQ(std::vector<uint8_t>(gateway->eeprom.begin() + 8, gateway->eeprom.begin() + 20),
            (std::vector<uint8_t>{1, 0x83, 0x2D, 0, 25, 0x22, 0, 0, 255, 255, 255, 255}));
  EXPECT_EQ(Devices()[0].Zmena, 0);

  Devices()[0].Zmena = 1;
  // 8 + 2 * 4 = 16 is the end entry. Both commands are already written there, but a list without
  // its end does not count as written, so the mark stays.
  gateway->FailWriteAt(sim::MemoryDevice::Memory::Eeprom, 16);
  EXPECT_FALSE(ConfigureEntry(0));
  EXPECT_EQ(ui.Texts().back(), "Chyba při zápisu do EEPROM na adrese 16");
  EXPECT_FALSE(progress.visible);
  EXPECT_EQ(Devices()[0].Zmena, 1);
}

}  // namespace
}  // namespace vemo
