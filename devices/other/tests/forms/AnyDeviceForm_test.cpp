// The generic device form and its service console with the main window on
// the simulated bus: Změnit, Přečíst, Zapsat, the settings file, Reset, the
// panel builder and the console's scripts and log. With VEMO_SHOTS naming a
// folder the form and the console are grabbed there as PNGs.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "buslink/HelpUnit.h"
#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "controls/LogViewUnit.h"
#include "devices/other/AnyDeviceServisUnit.h"
#include "devices/other/AnyDeviceUnit.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "devices/other/tests/forms/AnyDeviceFixture.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "platform/IniFile.h"
#include "sim/devices/DescribedDevice.h"

namespace vemo {
namespace {

// Tests call the forms' click handlers directly and read the message boxes back from ui.messages.
// The list grows until a test clears it, and ui.answers holds the replies to questions, so it must
// be set before the click that asks.
class AnyDeviceFormTest : public testing::AnyDeviceFixture {
 protected:
  // Borrowed: the bus takes the unique_ptr and hands back a reference. Null until AddEntry runs,
  // so a test that builds its entry by hand cannot use it.
  sim::DescribedDevice* device = nullptr;

  // A described device on the bus and its list entry (a record of the sizes
  // given, zero-filled), shown in the form as the main window shows it.
  int32_t AddEntry(int id = 100, int32_t type = kTest, int32_t eeprom = 64, int32_t flash = 128) {
    device = static_cast<sim::DescribedDevice*>(&bus.Add(
        std::make_unique<sim::DescribedDevice>(id, uint16_t(type), size_t(eeprom), size_t(flash))));
    const int32_t index = form->AddDevice(id, type);
    const TAnyDevice r = Defaults(type, eeprom, flash);
    // Device and record start with the same EEPROM contents, both sized from the same argument, so
    // a later difference comes from the test or the form.
    std::copy(r.Eeprom.begin(), r.Eeprom.end(), device->eeprom.begin());
    // Only the device gets the id in byte 0; the record keeps the description's default there
    // until Změnit stores the grid.
    device->eeprom[0] = uint8_t(id);
    Devices()[size_t(index)].Parametry = MakeRecord(r);
    // Cleared last, so a 1 seen later was set by the form and not by this setup.
    Devices()[size_t(index)].Zmena = 0;
    Show(index);
    return index;
  }
  // A record of these sizes with the description's default values.
  static TAnyDevice Defaults(int32_t type, int32_t eeprom, int32_t flash) {
    TAnyDevice r;
    r.EepromSize = eeprom;
    r.FlashSize = flash;
    r.Eeprom.assign(size_t(eeprom), 0);
    r.Flash.assign(size_t(flash), 0);
    DeviceDescription d;
    // When no description can be loaded the record simply stays all zeros.
    if (LoadDeviceDescription(type, d) == DeviceDescription::Ok) {
      FillDefaults(d.Child("EEPROM"), r.Eeprom);
      FillDefaults(d.Child("FLASH"), r.Flash);
    }
    // The vectors must agree with EepromSize and FlashSize whatever length the filling left, also
    // when the description is larger than the record, as with 16 described bytes against a record
    // of 8.
    r.Eeprom.resize(size_t(eeprom));
    r.Flash.resize(size_t(flash));
    return r;
  }
  // Selects the entry first, because Změnit works on the selected item of the main list. The entry
  // must already hold a record, since it is dereferenced for loading, and the state gets the ID
  // before the grid is filled.
  void Show(int32_t index) {
    form->SetVypisItemIndex(index);
    TZarizeni& e = Devices()[size_t(index)];
    any->State().DeviceID = e.ID;
    any->LoadDeviceDescription(e.Typ, *e.Record<TAnyDevice>());
    any->State().GetAccessPassword(e.HesloCfg);
    any->setWindowTitle(QString::fromStdString(DeviceTypeName(e.Typ, true)));
    any->show();
  }
  TZarizeni& Entry(int32_t index = 0) { return Devices()[size_t(index)]; }
  // Dereferences the entry's record, so it must not be called once Parametry has been reset.
  const TAnyDevice& Record(int32_t index = 0) { return *Entry(index).Record<TAnyDevice>(); }
};

TEST_F(AnyDeviceFormTest, GridShowsTheEntrysIdAndTakesANewOne) {
  const int32_t index = AddEntry();
  ASSERT_EQ(Row("ID"), 0);
  EXPECT_EQ(Value("ID"), "100");
  EXPECT_TRUE(any->Hodnoty->isColumnHidden(TAnyDeviceForm::colAdresa));
  EXPECT_TRUE(any->Hodnoty->isColumnHidden(TAnyDeviceForm::colMemory));
  EXPECT_EQ(any->Hodnoty->columnWidth(TAnyDeviceForm::colPopis), 187);
  EXPECT_TRUE(any->ServisBtn->isVisible());

  // Only 1..254 is an ID; text, 0 and 255 give none.
  const struct {
    // The last case shows that hexadecimal text with a 0x prefix is taken as well: 0x0B gives 11.
    const char* text;
    int32_t id;
  } ids[] = {{"12", 12}, {"abc", 0}, {"0", 0}, {"255", 0}, {"1", 1}, {"0x0B", 11}};
  for (const auto& c : ids) {
    SetValue("ID", c.text);
    EXPECT_EQ(any->GetGridDeviceId(), c.id) << c.text;
  }

  // One accepted change has to reach three places: the entry's ID, byte 0 of its record and the
  // entry's Popis, which comes from the row of that name.
  SetValue("ID", "12");
  any->ZmenitButtonClick();
  // The streamed text is evaluated only when the assertion fails, so Texts()[0] is read only if
  // there is a message.
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_TRUE(any->ChangeAccepted);
  EXPECT_EQ(Entry(index).ID, 12);
  EXPECT_EQ(Entry(index).Zmena, 1);
  EXPECT_EQ(Record().Eeprom[0], 12);
  EXPECT_EQ(Entry(index).Popis, "Testovací modul");

  // A value that fails its check keeps the entry and selects the row.
  Entry(index).Zmena = 0;
  SetValue("ID", "255");
  any->ZmenitButtonClick();
  ASSERT_EQ(ui.Texts(), std::vector<std::string>{"Očekávám celé číslo 1 - 254"});
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  EXPECT_EQ(any->Hodnoty->currentRow(), 0);
  EXPECT_FALSE(any->ChangeAccepted);
  EXPECT_EQ(Entry(index).ID, 12);
  EXPECT_EQ(Entry(index).Zmena, 0);
}

TEST_F(AnyDeviceFormTest, ZmenitChecksTheSelectionAndTheRecord) {
  const int32_t index = AddEntry();
  // Drops the record but leaves the entry selected, so only the record check can fail here.
  Entry(index).Parametry.reset();
  any->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Došlo k neočekávané chybě:Ztráta pointeru"});
  EXPECT_FALSE(any->isVisible());
  ui.messages.clear();
  any->show();
  // The record is still missing, yet the message is now about the selection: the selection is
  // checked before the record.
  form->SetVypisItemIndex(-1);
  any->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{
                            "Došlo k neočekávané chybě:MainListBox ztratil vybranou položku"});
  EXPECT_FALSE(any->isVisible());
}

TEST_F(AnyDeviceFormTest, AGrownEepromAsksBeforeItTakesTheNewSize) {
  // Replaces the delivered description before AddEntry, which loads it for the defaults and the
  // grid. It describes 16 bytes, while the record below gets 8 and no flash.
  dir.Write("TestModul.xml",
            "<T><EEPROM size=\"16\"><byte name=\"ID\" address=\"0\" DevID=\"1\">1</byte>"
            "<byte name=\"Režim\" address=\"4\">3</byte></EEPROM></T>");
  AddEntry(100, kTest, 8, 0);
  const TAnyDevice before = Record();
  // With No the record has to stay exactly as it was, in size, bytes and change mark.
  ui.answers = {mbNo};
  any->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Rozdílná délka paměti EEPROM. Pokračovat jinak?"});
  EXPECT_EQ(ui.messages[0].kind, MsgKind::Warning);
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbYes | mbNo));
  EXPECT_EQ(Record().EepromSize, 8);
  EXPECT_EQ(Record().Eeprom, before.Eeprom);
  EXPECT_EQ(Entry().Zmena, 0);

  ui.messages.clear();
  ui.answers = {mbYes};
  any->ZmenitButtonClick();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(Record().EepromSize, 16);
  // Byte 0 is the ID from the grid and byte 4 the value 3 of Režim. The bytes gained beyond the
  // old 8 are zero.
  EXPECT_EQ(Record().Eeprom,
            (std::vector<uint8_t>{100, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Entry().Zmena, 1);
}

TEST_F(AnyDeviceFormTest, ReadFillsTheGridButNotTheEntry) {
  const int32_t index = AddEntry();
  // The explicit zero ends the text on the device; whatever default text follows it must not show
  // up in the grid.
  const std::string text = std::string("Sklad") + char(0);
  std::copy(text.begin(), text.end(), device->eeprom.begin() + 1);
  device->eeprom[17] = 0x85;  // signed byte -5 with the offset
  const TAnyDevice before = Record();
  any->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Value("Popis"), "Sklad");
  // 0x85 is 133, and 133 less the offset of 128 gives the 5 shown.
  EXPECT_EQ(Value("Režim"), "5");
  EXPECT_EQ(Record().Eeprom, before.Eeprom);
  EXPECT_EQ(progress.titles.back(), "Čtu zařízení");
  // A finished transfer has to leave the progress window closed and the form enabled, or the user
  // could not go on.
  EXPECT_FALSE(progress.visible);
  EXPECT_TRUE(any->isEnabled());
  // Still empty, as AddEntry never sets it and reading only touches the grid.
  EXPECT_EQ(Entry(index).Popis, "");
  // Změnit takes it.
  any->ZmenitButtonClick();
  EXPECT_EQ(Entry(index).Popis, "Sklad");
}

// Text that is not valid UTF-8 is shown through a single-byte code page. Encoding it again on
// saving would turn the one byte E8 into the two bytes C4 8D, so the original bytes must survive
// in rows nobody edited.
TEST_F(AnyDeviceFormTest, DeviceBytesThatAreNoUtf8ShowAsLettersAndGoBackUnchanged) {
  AddEntry();
  const std::string popis = std::string("Sklad \xE8") + char(0);  // a single-byte "č"
  std::copy(popis.begin(), popis.end(), device->eeprom.begin() + 1);
  std::fill(device->eeprom.begin() + 30, device->eeprom.begin() + 34, 0xFF);  // erased
  any->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Value("Popis"), "Sklad č");
  EXPECT_EQ(Value("Kód"), "˙˙˙˙");
  // Untouched rows keep the device's bytes.
  any->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // Eight bytes from address 1: six for "Sklad" and the space, then E8 and the closing zero.
  EXPECT_EQ(std::string(Record().Eeprom.begin() + 1, Record().Eeprom.begin() + 9), popis);
  EXPECT_EQ(std::vector<uint8_t>(Record().Eeprom.begin() + 30, Record().Eeprom.begin() + 34),
            std::vector<uint8_t>(4, 0xFF));
  // A row the user types into takes the typed text's bytes.
  SetValue("Popis", "Sklad čí");
  SetValue("Kód", "WXYZ");
  any->ZmenitButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // Typed letters are stored as UTF-8, two bytes each for č and í, so the text takes ten bytes and
  // its closing zero the eleventh.
  EXPECT_EQ(std::string(Record().Eeprom.begin() + 1, Record().Eeprom.begin() + 12),
            std::string("Sklad \xC4\x8D\xC3\xAD") + char(0));
  EXPECT_EQ(std::string(Record().Eeprom.begin() + 30, Record().Eeprom.begin() + 34), "WXYZ");
}

TEST_F(AnyDeviceFormTest, WriteSendsTheRecordAndAFailedWriteKeepsTheEntryChanged) {
  const int32_t index = AddEntry();
  // There is no Změnit before the write: the new text has to travel from the grid to the device by
  // the write button alone.
  SetValue("Popis", "Dvůr");
  any->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Entry(index).Zmena, 0);
  EXPECT_EQ(device->eeprom[1], 'D');
  EXPECT_EQ(device->eeprom[47], 1);
  EXPECT_EQ(progress.titles.back(), "Zapisuji zařízení");
  EXPECT_FALSE(progress.visible);
  EXPECT_TRUE(any->isEnabled());

  // Nothing was edited since the good write, so the change mark can only come back because of the
  // failure. The message has to name the address at which the device refused.
  device->FailWriteAt(sim::MemoryDevice::Memory::Eeprom, 8);
  any->WriteButtonClick();
  ASSERT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při zápisu EEPROM na adrese 8"});
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
  EXPECT_EQ(Entry(index).Zmena, 1);
  EXPECT_FALSE(progress.visible);
  EXPECT_TRUE(any->isEnabled());
}

// Saves the grid to a file, then opens one with a single key to show that rows the file does not
// mention keep what the grid holds.
TEST_F(AnyDeviceFormTest, SettingsFileKeepsRowsWithoutAKey) {
  AddEntry();
  const std::string path = (dir.Path() / "modul.TestModul").string();
  ui.fileAnswers = {{true, path}};
  SetValue("Režim", "7");
  any->SaveButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  IniFile saved(path);
  EXPECT_EQ(saved.ReadString("Parametry", "Režim", ""), "7");
  EXPECT_EQ(saved.ReadString("Parametry", "Popis", ""), "Testovací modul");
  // The saved file must not be readable by other users of the system.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::none);

  IniFile ini(path);
  // Leaves Režim as the only key of the section, so Popis has nothing to load.
  ini.EraseSection("Parametry");
  ini.WriteString("Parametry", "Režim", "-3");
  ASSERT_TRUE(ini.UpdateFile());
  // Differs from the description's default, so the check below tells a kept row from one reset to
  // its default.
  SetValue("Popis", "Dílna");
  ui.fileAnswers = {{true, path}};
  any->OpenButtonClick();
  EXPECT_EQ(Value("Režim"), "-3");
  EXPECT_EQ(Value("Popis"), "Dílna");
  EXPECT_EQ(Record().Eeprom[1], 'T');  // the entry waits for Změnit
}

TEST_F(AnyDeviceFormTest, BitRowsPickZeroOrOneAndThePasswordIsMasked) {
  AddEntry();
  const int bit = Row("Relé");
  // Row gives -1 for an unknown name, which would make every check below meaningless.
  ASSERT_GE(bit, 0);
  EXPECT_EQ(any->HodnotySelectEditor(bit, TAnyDeviceForm::colHodnota),
            TAnyDeviceForm::CellEditor::Bit);
  EXPECT_EQ(any->HodnotySelectEditor(bit, TAnyDeviceForm::colPopis),
            TAnyDeviceForm::CellEditor::None);
  EXPECT_EQ(any->HodnotySelectEditor(Row("Popis"), TAnyDeviceForm::colHodnota),
            TAnyDeviceForm::CellEditor::Text);
  const QModelIndex cell = any->Hodnoty->model()->index(bit, TAnyDeviceForm::colHodnota);
  // Asks the grid's own delegate, as Qt does when a cell is edited. The editor is a child of the
  // viewport but owned here, and it is gone before TearDown destroys the form.
  std::unique_ptr<QWidget> editor(
      any->Hodnoty->itemDelegate()->createEditor(any->Hodnoty->viewport(), {}, cell));
  auto* pick = qobject_cast<QComboBox*>(editor.get());
  ASSERT_NE(pick, nullptr);
  ASSERT_EQ(pick->count(), 2);
  EXPECT_EQ(pick->itemText(0), "0");
  EXPECT_EQ(pick->itemText(1), "1");

  const int secret = Row("Heslo");
  EXPECT_EQ(any->HodnotySelectEditor(secret, TAnyDeviceForm::colHodnota),
            TAnyDeviceForm::CellEditor::Password);
}

TEST_F(AnyDeviceFormTest, ResetOnASilentDevice) {
  AddEntry();
  any->ResetBtnClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // No device with this ID was added to the bus. Reset goes by the state's DeviceID and not by the
  // selected entry, which still has 100.
  any->State().DeviceID = 77;
  any->ResetBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba inicializace"});
  EXPECT_EQ(ui.messages[0].buttons, unsigned(mbAbort));
}

// ---------------------------------------------------------------- console

class AnyDeviceConsoleTest : public AnyDeviceFormTest {
 protected:
  // A description of type 80 with the given SERVIS children, loaded.
  void Panel(const std::string& servis, const std::string& attrs = "w=\"400\" h=\"300\"") {
    // The file has to be in place before the form and the console load it. Its 8 EEPROM bytes
    // match the record made below, so no question about a changed size can come up.
    dir.Write("TestModul.xml",
              "<T><EEPROM size=\"8\"><byte name=\"ID\" address=\"0\" DevID=\"1\">"
              "1</byte></EEPROM><SERVIS " +
                  attrs + ">" + servis + "</SERVIS></T>");
    // A second panel in the same test reuses the device and entry of the first and only reloads
    // the description.
    if (Devices().empty()) {
      AddEntry(100, kTest, 8, 0);
    } else {
      Show(0);
    }
    console->Prepare("Testovací modul", kTest, 100);
    console->show();
  }
  // Gives the first button with the caption, null when there is none. The button of a HexCommand
  // is found the same way as a plain one.
  QPushButton* Button(const std::string& caption) const {
    for (QPushButton* b : console->findChildren<QPushButton*>())
      if (b->text().toStdString() == caption) return b;
    return nullptr;
  }
  // Byte frames (type 3) the PC sent to the device: their bytes 5 and 6.
  std::vector<std::pair<int, int>> ByteFrames() const {
    std::vector<std::pair<int, int>> out;
    // The bus frame starts at w[4], so its type is w[4], its addressee w[5], and its bytes 5 and 6
    // are w[9] and w[10]. Shorter writes are skipped before they are indexed.
    for (const sim::Bytes& w : CarriedWrites())
      if (w.size() >= 12 && w[4] == 3 && w[5] == 100) out.push_back({w[9], w[10]});
    return out;
  }
  // Needs a panel with a log, as DebugWindow is null without one. A line break at the end of the
  // log counts as one more, empty line.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < console->DebugWindow->LineCount(); ++i)
      out.push_back(console->DebugWindow->Line(i));
    return out;
  }
};

TEST_F(AnyDeviceConsoleTest, BuilderPlacesControlsByTheCursor) {
  Panel(
      "<positions stepy=\"40\" w=\"90\" h=\"30\"/>"
      "<Button text=\"A\"/><Button/><Button text=\"B\"/>"
      "<HexCommand text=\"H\" value=\"12\"/>"
      "<Bit text=\"L\" color=\"128\" group=\"G\" b=\"3\"/>"
      "<MBit text=\"M\" group=\"A\" b=\"2\"/>"
      "<DebugWindow x=\"200\" y=\"10\" w=\"150\" h=\"250\" anchors=\"rb\"/>");
  EXPECT_EQ(console->size(), QSize(400, 300));
  QPushButton* a = Button("A");
  QPushButton* b = Button("B");
  ASSERT_TRUE(a && b);
  // The cursor starts at 20, 20 and goes down by stepy for each control placed: A at 20, B at 60,
  // H at 100, the lamp at 140 and the check box at 180.
  EXPECT_EQ(a->geometry(), QRect(20, 20, 90, 30));
  // The element without text moved nothing.
  EXPECT_EQ(b->geometry(), QRect(20, 60, 90, 30));
  QPushButton* h = Button("H");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->y(), 100);
  auto* edit = console->findChild<QLineEdit*>();
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->text(), "12");
  // The edit field stands right of its button: left edge 20, width 90 and a gap of 20 make 130.
  EXPECT_EQ(edit->x(), 20 + 90 + 20);
  // The shared Tag is what links a hex command's button to its edit field when it is clicked.
  EXPECT_EQ(edit->property("Tag"), h->property("Tag"));
  EXPECT_EQ(edit->toolTip(), "hex");
  ASSERT_EQ(console->Lamps().size(), 1u);
  auto* lamp = console->Lamps()[0];
  ASSERT_TRUE(lamp);
  EXPECT_EQ(lamp->Group, "G");
  EXPECT_EQ(lamp->Bit, 3);
  EXPECT_FALSE(lamp->Lit());
  // The color attribute gives the unlit color; the lit one is not set in this panel.
  EXPECT_EQ(lamp->OffColor(), TColor(128));
  EXPECT_EQ(lamp->OnColor(), TColor(255));
  ASSERT_EQ(console->CheckBoxes().size(), 1u);
  auto* box = console->CheckBoxes()[0];
  ASSERT_TRUE(box);
  EXPECT_EQ(box->y(), 180);
  ASSERT_TRUE(console->DebugWindow);
  EXPECT_TRUE(console->HasDebugTimer());
  // The timer comes with the log but stays off until a Debug command starts it.
  EXPECT_FALSE(console->DebugTimerEnabled());
  // Anchored right and bottom: the distances to the edges stay.
  console->resize(500, 400);
  // The margins were 400 - 200 - 150 = 50 at the right and 300 - 10 - 250 = 40 at the bottom. At
  // 500 by 400 that leaves a width of 250 and a height of 350, with the top left corner unmoved.
  EXPECT_EQ(console->DebugWindow->geometry(), QRect(200, 10, 250, 350));

  // A panel without a log drops the old one.
  Panel("<Button text=\"A\"/>");
  EXPECT_EQ(console->DebugWindow, nullptr);
  EXPECT_FALSE(console->HasDebugTimer());
  // Only the new button may be left; the controls of the previous panel have to be gone, not just
  // hidden.
  EXPECT_EQ(console->findChildren<QPushButton*>().size(), 1);
}

TEST_F(AnyDeviceConsoleTest, HexCommandsPadTheirDigits) {
  Panel(
      "<HexCommand text=\"H\" length=\"2\"><Message>03 00 FF 08 00 -- -- 00</Message>"
      "</HexCommand>"
      "<HexCommand text=\"W\" length=\"1\"><WaitKey>nic</WaitKey></HexCommand>");
  // The fields come in the order of their elements, so the first belongs to H and the second to W.
  auto edits = console->findChildren<QLineEdit*>();
  ASSERT_EQ(edits.size(), 2);
  edits[0]->setText("a 5");
  console->ConsoleClick(Button("H"));
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The space is dropped and the digits are padded on the left to two bytes, 00A5, which fill the
  // two "--" places of the message. Those are its bytes 5 and 6, the ones ByteFrames returns.
  EXPECT_EQ(ByteFrames(), (std::vector<std::pair<int, int>>{{0x00, 0xA5}}));

  edits[1]->setText("123456");
  console->ConsoleClick(Button("W"));
  edits[1]->setText("G1");
  console->ConsoleClick(Button("W"));
  // WaitKey shows the parameter text when there is one, which makes it visible here. Text longer
  // than the length passes uncut, while a character that is no hex digit stops the command with an
  // error naming its caption.
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"123456", "Vyžadována HEX data:W"}));
  EXPECT_EQ(ui.messages[1].kind, MsgKind::Error);
  EXPECT_EQ(ui.messages[1].buttons, unsigned(mbAbort));
}

TEST_F(AnyDeviceConsoleTest, ButtonsRunEveryElementOfTheirCaptionWithTheirGroup) {
  Panel(
      "<Button text=\"A\"><WaitKey>prvni</WaitKey></Button>"
      "<MBit text=\"x\" group=\"B\" b=\"0\"/><MBit text=\"y\" group=\"B\" b=\"9\"/>"
      "<Button text=\"B\"><WaitKey>bez</WaitKey></Button>"
      "<HexCommand text=\"A\" value=\"7\"><WaitKey>x</WaitKey></HexCommand>"
      "<Bit text=\"L1\" group=\"G\" b=\"0\"/><Bit text=\"L2\" group=\"G\" b=\"1\"/>"
      "<Commands group=\"G\"><WaitKey>-</WaitKey></Commands>");
  // Both elements captioned "A" run, in document order; the first button
  // has no check boxes and runs with an empty parameter text. The clicked
  // button (tag 0) links to no edit field: the hex command gets "00".
  console->ConsoleClick(Button("A"));
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"prvni", "00"}));
  ui.messages.clear();
  // Only the box with b="9" is checked: bit 9 is 0x200, and a group reaching past bit 7 needs four
  // digits, hence "0200".
  console->CheckBoxes()[1]->setChecked(true);
  console->ConsoleClick(Button("B"));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"0200"});
  ui.messages.clear();
  // A lamp toggles and sends its group, two digits wider.
  auto lamps = console->Lamps();
  console->ConsoleClick(lamps[1]);
  EXPECT_TRUE(lamps[1]->Lit());
  console->ConsoleClick(lamps[0]);
  // Lamp L2 alone is bit 1, so 2; with L1 lit as well the group makes 1 + 2 = 3.
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"0002", "0003"}));
  // Without the description only the lamp changes.
  ui.messages.clear();
  // The commands are read from the description again at each click, so removing the file takes
  // them away while the panel itself stays.
  std::filesystem::remove(dir.Path() / "TestModul.xml");
  console->ConsoleClick(lamps[0]);
  EXPECT_FALSE(lamps[0]->Lit());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AnyDeviceConsoleTest, ExitClosesTheConsole) {
  Panel("<Button text=\"Konec\"><Exit/></Button><Button text=\"Dal\"><Delay>1</Delay></Button>");
  // A script without Exit runs first, to show that it is Exit and not the end of a script that
  // closes the window.
  console->ConsoleClick(Button("Dal"));
  EXPECT_TRUE(console->isVisible());
  console->ConsoleClick(Button("Konec"));
  EXPECT_FALSE(console->isVisible());
}

TEST_F(AnyDeviceConsoleTest, DebugCommandsWithoutALogStillSwitchTheConfigurator) {
  Panel(
      "<Button text=\"S\"><Debug>Start</Debug></Button>"
      "<Button text=\"T\"><Debug>Toggle</Debug></Button>"
      "<Button text=\"P\"><Debug>Stop</Debug></Button>");
  // Without a DebugWindow the panel has no timer, so these commands can act on the configurator
  // alone. The write 9, 3, 165 switches it to mode 165 and 9, 3, 0 switches it back.
  console->ConsoleClick(Button("S"));
  EXPECT_EQ(CountWrites({9, 3, 165}), 1);
  EXPECT_EQ(bus.ConfiguratorMode(), 165);
  console->ConsoleClick(Button("T"));
  // Toggle has not switched the mode off here; the one write of 0 counted further down comes from
  // Stop.
  EXPECT_EQ(CountWrites({9, 3, 0}), 0);
  console->ConsoleClick(Button("P"));
  EXPECT_EQ(CountWrites({9, 3, 0}), 1);
  EXPECT_EQ(bus.ConfiguratorMode(), 0);
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
}

TEST_F(AnyDeviceConsoleTest, TheLogShowsEachReportedFrameOnItsLineAsFiltered) {
  Panel(
      "<Button text=\"S\"><Debug>Start</Debug><Debug>Filter=ID</Debug></Button>"
      "<Button text=\"V\"><Debug>Filter=0</Debug></Button>"
      "<Button text=\"X\"><Debug>Filter=300</Debug></Button>"
      "<Button text=\"T\"><Debug>Toggle</Debug></Button>"
      "<Button text=\"C\"><Debug>Clear</Debug></Button>"
      "<DebugWindow x=\"150\" w=\"240\" h=\"260\"/>");
  console->ConsoleClick(Button("S"));
  EXPECT_EQ(bus.ConfiguratorMode(), 165);
  EXPECT_TRUE(console->DebugTimerEnabled());
  // Filter=ID stands for the ID given to Prepare, 100 in this panel.
  EXPECT_EQ(console->SourceFilter, 100);
  const auto inject = [this] {
    // Byte 2 is the sender: the first frame comes from 10, the other two from 100. Byte 3 is the
    // length of the whole frame, and the last byte is passed as 0.
    bus.InjectBusFrame({4, 12, 10, 9, 0, 2, 0xAB, 0xCD, 0}, clock.NowUs());
    bus.InjectBusFrame({4, 12, 100, 9, 0, 2, 0xAB, 0xCD, 0}, clock.NowUs() + 5000);
    bus.InjectBusFrame({2, 12, 100, 7, 0, 1, 0}, clock.NowUs() + 10000);
    // Time has to pass the last frame's moment, 10 ms from the start, before the receive loop is
    // called by hand.
    clock.AdvanceTo(clock.NowUs() + 20000);
    console->ConsoleReceiveLoop();
  };
  inject();
  // The filter lets only the second frame through. Numbers are in hex, so sender 100 reads 64, and
  // the CRC is the sum of the bytes before it: 4 + 12 + 100 + 9 + 0 + 2 + 171 + 205 = 503, whose
  // low byte is F7.
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{
                "Array Komu=0C Odkud=64 Delka=09 UID=00 Delka=02 Data= AB CD CRC=F7 ", ""}));
  // The classes start where their pieces do.
  const LogModel& m = console->DebugWindow->Model();
  EXPECT_EQ(m.Runs(0).front().kind, console->ClassKind(DissectClass::fmtPrikaz));
  EXPECT_EQ(m.Kind(console->ClassKind(DissectClass::fmtCRC)).color, TColor(0x008000));
  EXPECT_EQ(m.Kind(console->ClassKind(DissectClass::fmtID)).style, unsigned(fsBold));

  // Both 0 and 300, which fits no ID, end up as 0, and that shows frames of every sender. The log
  // is cleared first so that only the new frames are counted.
  for (const char* unfilter : {"V", "X"}) {
    console->ConsoleClick(Button("C"));
    console->ConsoleClick(Button(unfilter));
    EXPECT_EQ(console->SourceFilter, 0);
    inject();
    // Two frames, the Accept adds none.
    EXPECT_EQ(LogLines().size(), 3u) << unfilter << ::testing::PrintToString(LogLines());
  }
  console->ConsoleClick(Button("T"));
  EXPECT_FALSE(console->DebugTimerEnabled());
  EXPECT_EQ(bus.ConfiguratorMode(), 0);
  console->ConsoleClick(Button("T"));
  EXPECT_TRUE(console->DebugTimerEnabled());
  EXPECT_EQ(bus.ConfiguratorMode(), 165);
  // Closing stops the timer and leaves the configurator's mode.
  console->close();
  EXPECT_FALSE(console->DebugTimerEnabled());
  EXPECT_EQ(bus.ConfiguratorMode(), 165);
  // The filter survives until the next Filter command.
  console->ConsoleClick(Button("S"));
  EXPECT_EQ(console->SourceFilter, 100);
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
}

// The demo bus's secured module in the form and its console, as a new user
// sees them.
TEST_F(AnyDeviceConsoleTest, SecuredModuleOnTheDemoBus) {
  std::string err;
  // The file brings the module with ID 101 onto the bus, so the entry is built by hand here and
  // not with AddEntry.
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  const int32_t index = form->AddDevice(101, kSecured);
  Entry(index).Parametry = MakeRecord(Defaults(kSecured, 100, 64));
  // Has to be set before Show, which hands it to the state as the access password.
  Entry(index).HesloCfg = "trombix";
  any->resize(520, 420);
  Show(index);
  // The module's memory is blank: written first, then read back deciphered.
  SetValue("Umístění", "Strojovna");
  any->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // Emptied so that the text found after reading can only have come from the module.
  SetValue("Umístění", "");
  any->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Value("ID"), "101");
  EXPECT_EQ(Value("Umístění"), "Strojovna");
  EXPECT_EQ(any->State().AccessLevel, 2);
  shots.Grab(*any, "anydevice-form");
  // Nápověda opens the type's page, which ships under data/Devices/.
  std::string opened;
  // The opener keeps a reference to a local string, so it is replaced below before that string
  // goes out of scope.
  SetUrlOpener([&opened](const std::string& url) { opened = url; });
  // The working folder holds only the two descriptions, so the page must be copied to where the
  // form looks for it.
  std::filesystem::create_directories(dir.Path() / "Devices");
  std::filesystem::copy_file(testing::SourceDir() + "/data/Devices/Zabezpečený modul.htm",
                             dir.Path() / "Devices" / "Zabezpečený modul.htm");
  any->HelpButtonClick();
  SetUrlOpener({});
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The file name is percent-encoded from its UTF-8 bytes: č is C4 8D, ý is C3 BD and the space is
  // 20.
  EXPECT_NE(opened.find("/Devices/Zabezpe%C4%8Den%C3%BD%20modul.htm"), std::string::npos) << opened;
  ASSERT_TRUE(any->ServisBtn->isVisible());
  console->Prepare(any->windowTitle().toStdString(), kSecured, 101);
  console->show();
  EXPECT_EQ(console->windowTitle(), "Servis-Zabezpečený modul");
  ASSERT_TRUE(console->DebugWindow);
  // Logging starts before the reset, so that the module's answer to it is caught. As above, the
  // clock and the receive loop are moved on by hand.
  console->ConsoleClick(Button("Ladění start"));
  console->ConsoleClick(Button("Reset modulu"));
  clock.AdvanceTo(clock.NowUs() + 20000);
  console->ConsoleReceiveLoop();
  console->Lamps()[0]->SetLit(true);
  console->CheckBoxes()[0]->setChecked(true);
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  ASSERT_GE(LogLines().size(), 2u);
  // rfind with position 0 tests the start of the line only. Odkud=65 is hex for 101, the module
  // itself.
  EXPECT_EQ(LogLines()[0].rfind("ConfigAnswer Komu=FF Odkud=65", 0), 0u) << LogLines()[0];
  shots.Grab(*console, "anydevice-console");
  console->ConsoleClick(Button("Ladění stop"));
  EXPECT_EQ(bus.ConfiguratorMode(), 0);
}

}  // namespace
}  // namespace vemo
