// The tester window on the simulated configurator: its controls, the
// listing's HTML on the clipboard and in a file, and the demo bus seen in
// debug mode while the configurator searches it. With VEMO_SCREENSHOT_DIR
// set, the window is saved there as tester.png.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "buslink/DeviceConstants.h"
#include "buslink/Hardware.h"
#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "controls/GroupsUnit.h"
#include "controls/LogViewUnit.h"
#include "tools/MessageDecoder.h"
#include "tools/Tester.h"
#include "tools/TesterUnit.h"
#include "tools/tests/forms/TesterFixture.h"

namespace vemo {
namespace {

// Drives the tester window through its widgets and its model, and compares what it displays with
// what it copies and saves. The tests put frames and status lines in with Model->AddListingLine,
// or let the simulated bus produce them, then read the rendered text back from Vypis. ListingLines
// returns that text, and HtmlLines brings copied or saved HTML to the same form, so the two
// vectors can be compared directly. The fixture builds a new form for each test but does not show
// it, so a test that needs layout, visibility or debug mode calls show() itself.
class TesterFormTest : public testing::TesterFixture {
 protected:
  // The listing's lines as the HTML shows them: tags dropped, entities back.
  static std::vector<std::string> HtmlLines(const std::string& html) {
    // The opening tag may carry attributes, so the text starts after the first '>' that follows
    // "<pre".
    const size_t from = html.find('>', html.find("<pre")) + 1;
    const size_t to = html.find("</pre>");
    std::string text;
    bool tag = false;
    for (size_t i = from; i < to; ++i) {
      // The flag is set before the append and cleared after it, so both brackets of a tag are
      // dropped along with its inside.
      if (html[i] == '<') tag = true;
      if (!tag) text += html[i];
      if (html[i] == '>') tag = false;
    }
    // "&amp;" has to come last. A listing that shows "&lt;" literally is escaped as "&amp;lt;";
    // decoding the ampersand first would turn it into "<".
    for (auto [e, c] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
      for (size_t p; (p = text.find(e)) != std::string::npos;) text.replace(p, strlen(e), c);
    std::vector<std::string> lines;
    std::stringstream ss(text);
    for (std::string l; std::getline(ss, l);) lines.push_back(l);
    // getline gives no piece after a final newline, while the listing ends with an empty line.
    // "a\n" must therefore become {"a", ""} to match ListingLines.
    if (!text.empty() && text.back() == '\n') lines.push_back("");
    return lines;
  }
  std::vector<std::string> ListingLines() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < form->Vypis->LineCount(); ++i) out.push_back(form->Vypis->Line(i));
    return out;
  }
};

TEST_F(TesterFormTest, ControlsAndCaptions) {
  EXPECT_EQ(form->windowTitle(), "Tester Vemo");
  const std::vector<std::string> outputs = {"Zprávy", "Zprávy s typem", "Příkazy s typem",
                                            "Příkazy s popisem", "Příkazy s typem a popisem"};
  // The order matters as well as the count: other tests choose an output by its index in this box.
  ASSERT_EQ(form->TypVystupuCB->count(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(form->TypVystupuCB->itemText(i).toStdString(), outputs[size_t(i)]);
  EXPECT_EQ(form->TypVystupuCB->currentIndex(), 0);
  EXPECT_EQ(form->ModeRG->Items(), (std::vector<std::string>{"Debug", "Config", "All"}));
  EXPECT_EQ(form->ModeRG->ItemIndex(), 0);
  EXPECT_EQ(form->IDEdit->text(), "FF");
  EXPECT_EQ(form->OpakovatMI->text(), "Opakovat = 5");
  for (QAction* a : {form->UlozitMI, form->PrijimatMI, form->ZastavitMI})
    EXPECT_TRUE(a->isEnabled());
  EXPECT_TRUE(form->PrijimatButton->isEnabled());
  EXPECT_FALSE(form->Model->TimerEnabled());
}

TEST_F(TesterFormTest, TheInputGridShowsItsRowsAndLeavesTheRestToTheLog) {
  form->show();
  QApplication::processEvents();
  QTableWidget* grid = form->VstupSG;
  grid->setRowCount(3);
  const int rowsHeight = 3 * grid->verticalHeader()->defaultSectionSize();
  // Lower bound: three whole rows fit in the viewport. The check below is the upper bound, which
  // allows only a horizontal scroll bar and the frame on top of the rows.
  EXPECT_GE(grid->viewport()->height(), rowsHeight);
  EXPECT_LE(grid->height(),
            rowsHeight + grid->horizontalScrollBar()->sizeHint().height() + 2 * grid->frameWidth());
  form->hide();
}

TEST_F(TesterFormTest, TheRecordCapIsShownAndTheUserSetsIt) {
  form->resize(1100, 720);
  form->show();
  EXPECT_EQ(form->LimitLabel->text(), "Nejvýše záznamů");
  EXPECT_TRUE(form->LimitEdit->isVisible());
  EXPECT_EQ(form->LimitEdit->value(), int(Tester::kDefaultMaxRecords));
  EXPECT_EQ(form->Model->MaxRecords(), Tester::kDefaultMaxRecords);
  EXPECT_EQ(form->ZahozenoLabel->text(), "Zahozeno nejstarších: 0");
  EXPECT_EQ(size_t(form->LimitEdit->maximum()), Tester::kMaxRecordsCap);
  // Typed in: the cap changes once the typing ends, not at each digit.
  form->LimitEdit->selectAll();
  QTest::keyClicks(form->LimitEdit, "2000");
  EXPECT_EQ(form->Model->MaxRecords(), Tester::kDefaultMaxRecords);
  QTest::keyClick(form->LimitEdit, Qt::Key_Return);
  EXPECT_EQ(form->Model->MaxRecords(), 2000u);
  // 2005 lines against a cap of 2000 push out the five oldest, "0" to "4", so the listing now
  // begins with "5".
  for (int i = 0; i < 2005; ++i) form->Model->AddListingLine(rkStatus, std::to_string(i), true);
  EXPECT_EQ(form->Model->Records().size(), 2000u);
  EXPECT_EQ(form->ZahozenoLabel->text(), "Zahozeno nejstarších: 5");
  EXPECT_EQ(form->Vypis->Line(0), "5");
  // 2000 records of one line each, plus the empty line that ends the listing.
  EXPECT_EQ(form->Vypis->LineCount(), 2001u);
  form->SmazatButton->click();
  EXPECT_EQ(form->ZahozenoLabel->text(), "Zahozeno nejstarších: 0");
  // A cleared listing has no lines at all, not even the empty last one.
  EXPECT_EQ(form->Vypis->LineCount(), 0u);
}

TEST_F(TesterFormTest, ShowingSetsDebugModeAndTheCheckBoxesReRender) {
  form->show();
  EXPECT_EQ(bus.ConfiguratorMode(), 0xA5);
  form->Model->AddListingLine(rkFrame, "0200FF06000000", true);  // Accept
  form->Model->AddListingLine(rkStatus, "Úspěch", true);
  // The Accept frame is recorded but not listed while PotvrzeniCheckBox is off.
  EXPECT_EQ(ListingLines(), (std::vector<std::string>{"Úspěch", ""}));
  // Nothing is added again here: the listing is rebuilt from the stored records, so the frame
  // returns in its original place, ahead of the status. Two lines and the empty last one make 3.
  form->PotvrzeniCheckBox->setChecked(true);
  ASSERT_EQ(form->Vypis->LineCount(), 3u);
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  // The same idiom is used throughout these tests.
  EXPECT_EQ(form->Vypis->Line(0).rfind("Accept", 0), 0u);
  form->FiltrCheckBox->setChecked(true);
  EXPECT_EQ(form->Vypis->LineCount(), 0u);
  QTest::keyClicks(form->FiltrEdit, "Accept");
  // Switching the filter off and on renders the listing again with the typed text, so the check
  // does not depend on typing alone to refresh it.
  form->FiltrCheckBox->setChecked(false);
  form->FiltrCheckBox->setChecked(true);
  EXPECT_EQ(form->Vypis->LineCount(), 2u);
  form->close();
  EXPECT_FALSE(form->Model->TimerEnabled());
}

TEST_F(TesterFormTest, CtrlCAndUlozitAgreeWithTheRecordsLineForLine) {
  form->CasyCheckBox->setChecked(true);
  form->TypVystupuCB->setCurrentIndex(1);
  // Names are looked up by device ID. In a frame the second byte is the destination and the third
  // the source, so 07 FF 0A comes from ID 10, now "Zdroj", to FF, which has no name and shows as
  // "?". In 03 00 FF the destination 00 shows as "Všem".
  MessageDecoder().Ids.TypeName[10] = "Zdroj";
  form->Model->AddListingLine(rkStatus, "Hledám 0x0A", true);
  form->Model->AddListingLine(rkFrame, "07FF0A0A00000A1F0051", true);
  form->Model->AddListingLine(rkFrame, "0300FF080001021A", true);  // bad sum
  const std::vector<std::string> lines = ListingLines();
  // status; time, names, frame; time, names, frame; ""
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[2], "Zdroj -> ?");
  EXPECT_EQ(lines[5], "? -> Všem");

  form->Vypis->setFocus();
  QTest::keyClick(form->Vypis, Qt::Key_C, Qt::ControlModifier);
  const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(clip && clip->hasHtml());
  const std::string doc = clip->html().toStdString();
  // The clipboard gets a complete HTML document, whereas the saved file below holds just the <pre>
  // fragment. Both must give the same lines.
  EXPECT_EQ(doc.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(doc.find("<title>Nepojmenovaný</title>"), std::string::npos);
  EXPECT_NE(doc.find("font-family: 'Courier New'"), std::string::npos);
  EXPECT_EQ(doc.find("background-color"), std::string::npos);
  EXPECT_EQ(HtmlLines(doc), lines);

  testing::WorkingFolder dir;
  // The answer to the file dialog is queued beforehand, because UlozitMIClick takes it during the
  // call.
  ui.fileAnswers.push_back({true, (dir.Path() / "vypis.html").string()});
  form->UlozitMIClick();
  std::ifstream in(dir.Path() / "vypis.html", std::ios::binary);
  const std::string fragment((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(fragment.rfind("<pre", 0), 0u);
  EXPECT_EQ(fragment.find("<html"), std::string::npos);
  EXPECT_EQ(HtmlLines(fragment), lines);
  // The colours: green italic status, red frame type, the bad sum's colour.
  EXPECT_NE(fragment.find("color: #008000; font-style: italic\">Hledám 0x0A"), std::string::npos);
  EXPECT_NE(fragment.find("color: #FF0000; font-weight: bold\">ConfigAnswer"), std::string::npos);
  EXPECT_NE(fragment.find("color: #FFFFFF; font-weight: bold\">CRC=1A"), std::string::npos);
}

// Configuration mode as the configurator sends it for a typed password.
std::string InitConfigHex(const std::string& password) {
  // Zeroing the frame also supplies the zero byte between password and checksum. For a
  // 10-character password the text fills bytes 8 to 17, byte 18 stays 0, the checksum is byte 19
  // and the length is 20. The length travels in one byte, so a password may have at most 245
  // characters.
  TFrame f{};
  const uint8_t head[] = {ftConfig,
                          0x0A,
                          0xFF,
                          uint8_t(password.size() + 10),
                          0,
                          ccInitConfig,
                          kInitConfigGuard1,
                          kInitConfigGuard2};
  std::copy(std::begin(head), std::end(head), f.begin());
  std::copy(password.begin(), password.end(), f.begin() + 8);
  // Computed last, once the header and the password are in place.
  f[8 + password.size() + 1] = FrameChecksum(f);
  return HexRun(f.data(), int(password.size() + 10));
}

TEST_F(TesterFormTest, ATypedPasswordIsMaskedInTheListingItsCopyAndItsFile) {
  const std::string password = "tajneheslo";
  std::string passwordHex;
  for (char c : password) passwordHex += HexRun(reinterpret_cast<const uint8_t*>(&c), 1);
  testing::WorkingFolder dir;
  const std::string path = (dir.Path() / "vypis.html").string();
  for (int output = 0; output <= 4; ++output) {
    form->SmazatButton->click();
    form->TypVystupuCB->setCurrentIndex(output);
    form->Model->AddListingLine(rkFrame, InitConfigHex(password), true);
    const std::vector<std::string> lines = ListingLines();
    // These two checks make sure the frame really was rendered; an empty listing would pass the
    // searches for the password below without proving anything.
    ASSERT_GE(lines.size(), 2u) << output;
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    EXPECT_NE(all.find("Config"), std::string::npos) << all;
    form->Vypis->setFocus();
    QTest::keyClick(form->Vypis, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(clip && clip->hasHtml());
    ui.fileAnswers.push_back({true, path});
    form->UlozitMIClick();
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), {});
    for (const std::string& shown : {all, clip->html().toStdString(), file}) {
      EXPECT_EQ(shown.find(password), std::string::npos) << output << shown;
      EXPECT_EQ(shown.find(passwordHex), std::string::npos) << output << shown;
      // Six hex digits are the first three letters, "taj", so a partly masked password fails too.
      EXPECT_EQ(shown.find(passwordHex.substr(0, 6)), std::string::npos) << output << shown;
    }
    // The saved file must be readable and writable by its owner and by no one else. The mask
    // leaves out special bits such as setuid.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  // Without a password, nothing is hidden.
  form->SmazatButton->click();
  form->TypVystupuCB->setCurrentIndex(0);
  form->Model->AddListingLine(rkFrame, InitConfigHex(""), true);
  EXPECT_EQ(ListingLines()[0].find("**"), std::string::npos) << ListingLines()[0];
}

// The demo bus: the configurator's own search in debug mode, then a long
// capture scrolled to its middle.
TEST_F(TesterFormTest, TheDemoBusInDebugModeWhileTheConfiguratorSearches) {
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::SourceDir() + "/data/sim/demo.ini", err)) << err;
  // What the service hub fills in: the device types by ID.
  pugi::xml_document types;
  ASSERT_TRUE(
      types.load_file((testing::SourceDir() + "/data/MessageDecoder/DevTypes.xml").c_str()));
  std::map<int, std::string> names;
  for (pugi::xml_node v : types.document_element().children("Value"))
    names[v.attribute("Value").as_int()] = v.attribute("Name").as_string();
  TesterIdTables& ids = MessageDecoder().Ids;
  for (sim::SimDevice* d : bus.AllDevices()) {
    ids.TypeCode[size_t(d->id)] = d->type;
    // A type absent from the XML gets an empty name, since operator[] on the map inserts one.
    ids.TypeName[size_t(d->id)] = names[d->type];
  }
  form->resize(1100, 720);
  form->TypVystupuCB->setCurrentIndex(2);
  form->show();
  ASSERT_EQ(bus.ConfiguratorMode(), 0xA5);
  ASSERT_EQ(StartConfiguratorSearch(1, 254), stOk);
  form->PrijimatButtonClick();
  clock.RunFor(3000);
  EXPECT_TRUE(form->Model->TimerEnabled());
  int searched = 0, answers = 0;
  // The search covers 254 IDs and should log a status line for nearly every one, while each
  // simulated device must answer exactly once.
  for (const TRadek& r : form->Model->Records()) {
    searched += r.Kind == rkStatus && r.Raw().rfind("Hledám 0x", 0) == 0;
    answers += r.Kind == rkFrame && r.Raw().rfind("07FF", 0) == 0;
  }
  EXPECT_GE(searched, 250);
  EXPECT_EQ(answers, int(bus.AllDevices().size()));
  EXPECT_TRUE(ui.messages.empty());

  // A capture of 100 000 frames, in passes of 100.
  form->ZastavitButtonClick();
  const auto devices = bus.AllDevices();
  for (int pass = 0; pass < 1000; ++pass) {
    // Each pass of 100 lines is bracketed as one listing update.
    form->Listing->BeginUpdate();
    for (int i = 0; i < 100; ++i) {
      const int n = pass * 100 + i;
      // Frames go round the devices in turn, and the low byte of n serves as changing data. For ID
      // 10 and n = 0 the first seven bytes add up to 22, giving 03000A0800010016.
      const sim::SimDevice* d = devices[size_t(n) % devices.size()];
      const uint8_t f[8] = {3, 0, uint8_t(d->id), 8, 0, 1, uint8_t(n), 0};
      char hex[17];
      unsigned sum = 0;
      for (int k = 0; k < 7; ++k) sum += f[k];
      std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X%02X%02X%02X%02X", f[0], f[1], f[2], f[3],
                    f[4], f[5], f[6], sum & 0xFF);
      form->Model->AddListingLine(rkFrame, hex, true);
    }
    form->Listing->EndUpdate();
  }
  // Records from the search are still there, hence "at least". It also needs a default record cap
  // of no less than 100 000.
  EXPECT_GE(form->Model->Records().size(), size_t(100'000));
  QScrollBar* v = form->Vypis->verticalScrollBar();
  v->setValue(v->maximum() / 2);
  QApplication::processEvents();
  const QImage img = form->grab().toImage();
  EXPECT_EQ(img.size(), form->size());
  const QByteArray dirName = qgetenv("VEMO_SCREENSHOT_DIR");
  if (!dirName.isEmpty()) {
    // QImage::save does not create missing folders.
    QDir().mkpath(QString::fromLocal8Bit(dirName));
    EXPECT_TRUE(img.save(QString::fromLocal8Bit(dirName) + "/tester.png"));
  }
}

}  // namespace
}  // namespace vemo
