// The KX form's "Soubory" page against a simulated type-65 panel and its
// card on the virtual clock: listings with "[/]" and "[..]", copies both
// ways with the duration question and the CRC check, names from the card
// kept inside the PC folder, rename, delete, edit, drops and the log lines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "buslink/ModalResult.h"
#include "buslink/TextEditUnit.h"
#include "buslink/tests/forms/Screenshot.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "devices/kxpanel/GensaLorvinKXCommands.h"
#include "devices/kxpanel/GensaLorvinKXFamily.h"
#include "devices/kxpanel/GensaLorvinKXUnit.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/devices/GensaLorvinKX.h"
#include "sim/devices/MemoryCard.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

// Drives the file page's card pane and PC pane against a simulated panel at address 60, whose card
// the tests read directly. A test puts files on the card or in a temporary PC folder, lists them,
// selects a row by name and calls the form's handler. It then compares file contents, the messages
// shown, the bus frames and the access log. Answers to questions and prompts are queued in ui
// before the call that asks for them. The PC clock is fixed at this value, so log lines compare as
// exact text.
constexpr PanelDateTime kFilesPcNow{2026, 12, 17, 5, 4, 9};

// Owns the forms and the PC folder, while the program's global form pointers only refer to those
// forms. SetUp and TearDown therefore have to set and clear the globals together with the objects.
class KXFilesTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TGensaLorvinKXForm> kx;
  std::unique_ptr<TTextEditForm> editor;
  // Borrowed, like card below: the bus owns the panel, and the panel's shared pointer keeps the
  // card alive.
  sim::GensaLorvinKX* panel = nullptr;
  sim::MemoryCard* card = nullptr;
  // The clock function found at the start, put back by TearDown so that the fixed time does not
  // reach other tests.
  std::function<PanelDateTime()> pcClock;
  std::unique_ptr<testing::TempFolder> dir;

  // The base fixture comes first, since bus, ui and form are used here. The device type and its
  // family are registered, and the global form pointers set, before the device is added and opened
  // through VypisClick.
  void SetUp() override {
    DeviceListFixture::SetUp();
    pcClock = PanelPcClock();
    PanelPcClock() = [] { return kFilesPcNow; };
    Hw().DevTypes.push_back({65, "Gensa Lorvin KX", "KX"});
    RegisterGensaLorvinKXFamily();
    kx = std::make_unique<TGensaLorvinKXForm>();
    GensaLorvinKXForm = kx.get();
    editor = std::make_unique<TTextEditForm>();
    TextEditForm = editor.get();
    panel = &static_cast<sim::GensaLorvinKX&>(bus.Add(std::make_unique<sim::GensaLorvinKX>(60)));
    panel->card = std::make_shared<sim::MemoryCard>(sim::MemoryCard::Kind::Newer);
    card = panel->card.get();
    card->AddDir("/LOGS");
    card->AddFile("/README.TXT", Bytes("ahoj\r\n"));
    card->AddFile("/MUSIC/ZVONEK.WAV", sim::Bytes(100, 7));
    form->SetVypisItemIndex(form->AddDevice(60, 65));
    form->VypisClick();
    kx->HesloCfgEdit->setText("trombix");
    dir = std::make_unique<testing::TempFolder>("kx_files");
    kx->SelectDirectoryDialog1 = dir->Dir().string();
    // Opening the form may already have caused traffic and messages. With both cleared last,
    // Sent(cmd).at(0) is the first such frame of the test itself.
    bus.ClearTrace();
    ui.messages.clear();
  }
  // The globals are cleared before the forms are destroyed, so nothing can reach a dead form
  // through them. The base fixture goes down last, mirroring SetUp.
  void TearDown() override {
    TextEditForm = nullptr;
    GensaLorvinKXForm = nullptr;
    kx.reset();
    editor.reset();
    dir.reset();
    PanelPcClock() = pcClock;
    DeviceListFixture::TearDown();
  }
  static sim::Bytes Bytes(const std::string& s) { return sim::Bytes(s.begin(), s.end()); }
  // A missing file gives "-" and an empty one gives "", so a comparison tells the two apart.
  static std::string Text(const sim::Bytes* b) {
    return b ? std::string(b->begin(), b->end()) : "-";
  }
  // Reads column 0 from row 1 on; row 0 is not part of the listing, so the first listed name sits
  // in row 1.
  static std::vector<std::string> Names(QTableWidget* grid) {
    std::vector<std::string> names;
    for (int r = 1; r < grid->rowCount(); ++r)
      names.push_back(grid->item(r, 0)->text().toStdString());
    return names;
  }
  // Takes the first row whose name matches exactly, brackets included. Without a match the test is
  // marked failed but runs on with the old selection.
  static void Select(QTableWidget* grid, const std::string& name) {
    for (int r = 1; r < grid->rowCount(); ++r)
      if (grid->item(r, 0)->text().toStdString() == name) {
        grid->setCurrentCell(r, 0);
        return;
      }
    ADD_FAILURE() << "no row " << name;
  }
  std::string Log() const { return Text(card->File(kKXAccessLogFile)); }
  // The time has to match kFilesPcNow as the log writes it: the hour without padding, minutes and
  // seconds with two digits, hence 5:04:09. The two fields before "PC" hold one space each.
  static std::string LogLine(const std::string& action) {
    return "17.12.2026\t5:04:09\t \t \tPC\t" + action + "\n";
  }
  // Bus frames with card command `cmd` the PC sent.
  std::vector<sim::Bytes> Sent(uint8_t cmd) const {
    std::vector<sim::Bytes> out;
    // The size test comes first, so a short frame is not read past its end. Byte 5 is the card
    // command and its arguments start at byte 6.
    for (const sim::Bytes& f : bus.SentOnBus())
      if (f.size() > 5 && f[0] == 1 && f[5] == cmd) out.push_back(f);
    return out;
  }
  // Runs `act` in the editor's next modal loop, then closes it with `result`.
  void OnEditor(std::function<void()> act, int result = mrCancel) {
    // The zero timer fires once an event loop runs, which is the editor's modal one, so OnEditor
    // has to be called before the click that opens the editor. The action may close the editor
    // itself, hence the visibility test before done().
    QTimer::singleShot(0, editor.get(), [this, act, result] {
      act();
      if (editor->isVisible()) editor->done(result);
    });
  }
};

// The steps build on each other: README.TXT is selected by name several times, so its successful
// rename comes after those steps.
TEST_F(KXFilesTest, SubdirectoriesListRootAndUpFirstAndDirectoryRowsStayPut) {
  kx->SDObnovitBtnClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Names(kx->SDCardList), (std::vector<std::string>{"README.TXT", "[LOGS]", "[MUSIC]"}));
  EXPECT_EQ(kx->CardDir, "/");
  EXPECT_EQ(kx->CardFiles.size(), 3u);
  const sim::Bytes list = Sent(58).at(0);
  EXPECT_EQ(list[6], 3);
  EXPECT_EQ(list[7], 53);
  EXPECT_EQ(list[8], '*');

  Select(kx->SDCardList, "[MUSIC]");
  kx->SDCardListDblClick();
  EXPECT_EQ(card->CurrentDir(), "/MUSIC");
  EXPECT_EQ(kx->CardDir, "/MUSIC");
  EXPECT_EQ(Names(kx->SDCardList), (std::vector<std::string>{"[/]", "[..]", "ZVONEK.WAV"}));
  // Row 1 is "[/]", so row 2 is "[..]"; both are marked as directories.
  EXPECT_EQ(kx->SDCardList->item(2, 1)->text(), "<DIR>");
  // After a directory is entered the selection stands on "[/]", not on the row that was
  // double-clicked, so the next step selects its row anew.
  EXPECT_EQ(kx->SDCardList->currentRow(), 1);
  Select(kx->SDCardList, "[..]");
  kx->SDCardListDblClick();
  EXPECT_EQ(card->CurrentDir(), "/");
  EXPECT_EQ(Names(kx->SDCardList), (std::vector<std::string>{"README.TXT", "[LOGS]", "[MUSIC]"}));

  // A directory row is not copied, deleted or edited; a file row is no
  // directory to enter.
  kx->SDCardListEnter();
  // Upravit returns to CardDir first, which is no work on the row.
  const auto cardWork = [this] { return Sent(53).size() + Sent(55).size() + Sent(38).size(); };
  // The earlier listings may have sent such frames too, so the count before the clicks is compared
  // with the count after, not with zero.
  const size_t before = cardWork();
  Select(kx->SDCardList, "[LOGS]");
  kx->SDCistBtnClick();
  kx->SDSmazatBtnClick();
  kx->SDUpravitBtnClick();
  Select(kx->SDCardList, "README.TXT");
  kx->SDCardListDblClick();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(cardWork(), before) << "no look-up, open or erase";
  EXPECT_EQ(card->CurrentDir(), "/");
  EXPECT_TRUE(fs::is_empty(dir->Dir()));

  // Renaming a directory sends its name as listed.
  ui.promptAnswers = {{true, "ZVUKY"}};
  Select(kx->SDCardList, "[MUSIC]");
  kx->SDPrejmenovatBtnClick();
  EXPECT_EQ(ui.prompts.back(), "Přejmenovat|Zadejte nový název souboru");
  const sim::Bytes rename = Sent(52).at(0);
  // The length 8 is needed because a plain literal would end at the zero byte: "[MUSIC]" is 7
  // characters, and with its terminator it fills bytes 6 to 13 of the frame.
  EXPECT_EQ(std::string(rename.begin() + 6, rename.begin() + 14), std::string("[MUSIC]\0", 8));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Došlo k chybě"});

  // A refused name leaves the file as it was, so README.TXT can be selected again in the next
  // round and after the loop. The prompt answer is queued anew for each name.
  for (const char* bad : {".", "..", "/"}) {
    ui.messages.clear();
    ui.promptAnswers = {{true, bad}};
    Select(kx->SDCardList, "README.TXT");
    kx->SDPrejmenovatBtnClick();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chybný název souboru"}) << bad;
  }
  ui.messages.clear();
  ui.promptAnswers = {{true, "CTIMNE.TXT"}};
  Select(kx->SDCardList, "README.TXT");
  kx->SDPrejmenovatBtnClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Text(card->File("/CTIMNE.TXT")), "ahoj\r\n");

  // The page's context menu goes back to the root; a refused password is
  // reported by the listing only.
  kx->CardDir = "/LOGS";
  kx->TabSheet6ContextPopup();
  EXPECT_EQ(kx->CardDir, "/");
  kx->HesloCfgEdit->setText("spatne");
  kx->ListCardFiles();
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Nemohu inicializovat konfiguraci pro zařízení 60"});
  // A failed listing has to give the button back, or the user could not try again with the right
  // password.
  EXPECT_TRUE(kx->SDObnovitBtn->isEnabled());
}

// Covers the limit for the duration question, card names that contain path parts, and a file that
// vanished after the listing.
TEST_F(KXFilesTest, CistAsksForLongFilesAndKeepsCardNamesInsideTheFolder) {
  // With blocks of 96 bytes this file takes 360 blocks and the next one 366. The first is copied
  // without a question, the second asks about the duration.
  card->AddFile("/MINUTA.BIN", sim::Bytes(34560, 1));
  card->AddFile("/DELSI.BIN", sim::Bytes(35136, 2));
  // This name and the next two contain path parts. Only the last part may name the PC copy, so
  // "../x" becomes x and "a\b" becomes b, while ".." leaves no usable name.
  card->AddRawFile("../x", Bytes("nahoru"));
  card->AddRawFile("a\\b", Bytes("zpetne"));
  card->AddRawFile("..", Bytes("tecky"));
  kx->ListCardFiles();
  kx->SDCardListEnter();

  Select(kx->SDCardList, "MINUTA.BIN");
  kx->SDCistBtnClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(fs::file_size(dir->Path("MINUTA.BIN")), 34560u);
  EXPECT_EQ(progress.titles.back(), "Kopíruji soubor na disk PC");
  EXPECT_EQ(Sent(36).at(0)[7], 96) << "blocks of 96";
  EXPECT_EQ(Sent(55).at(0)[6], 0) << "the newer protocol";
  EXPECT_EQ(Names(kx->SDFileList), std::vector<std::string>{"MINUTA.BIN"});
  ui.answers = {mbNo};
  Select(kx->SDCardList, "DELSI.BIN");
  kx->SDCistBtnClick();
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Přenos souboru bude trvat asi 1 minut. Pokračovat"});
  EXPECT_FALSE(fs::exists(dir->Path("DELSI.BIN")));

  // "../x" and "a\b" land in the folder; ".." is refused.
  const testing::TempFolder elsewhere("kx_files_outside");
  const std::string outside = elsewhere.Path("venku");
  testing::WriteFileText(outside, "venku");
  // The copy of "../x" meets this link under the name x. It has to replace the link: writing
  // through it would change the file outside the folder, whose text is compared below.
  fs::create_symlink(outside, dir->Path("x"));
  ui.messages.clear();
  // One answer is enough: x exists and asks, b is new and does not, and ".." fails without a
  // question.
  ui.answers = {mbYes};
  Select(kx->SDCardList, "../x");
  kx->SDCistBtnClick();
  Select(kx->SDCardList, "a\\b");
  kx->SDCistBtnClick();
  Select(kx->SDCardList, "..");
  kx->SDCistBtnClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Soubor x již existuje. Přepsat",
                                                  "Chyba při zápisu na disk"}));
  EXPECT_EQ(testing::ReadFileText(dir->Path("x")), "nahoru");
  EXPECT_FALSE(fs::is_symlink(dir->Path("x")));
  EXPECT_EQ(testing::ReadFileText(outside), "venku");
  EXPECT_EQ(testing::ReadFileText(dir->Path("b")), "zpetne");
  fs::remove(outside);

  // A file gone since the listing.
  ui.messages.clear();
  // Erased behind the form's back, so the old listing still has the row to select.
  ASSERT_TRUE(EraseRemoteFile(60, "MINUTA.BIN"));
  Select(kx->SDCardList, "MINUTA.BIN");
  kx->SDCistBtnClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Soubor zmizel"});
  EXPECT_TRUE(Log() == "-" || Log().empty()) << "copies to the PC are not logged";
}

// Stop during Zapsat: no checksum is asked for a file known to be cut; the
// upload says what it left on the card, and nothing is logged as written.
TEST_F(KXFilesTest, AStoppedUploadSaysTheCardFileIsNotWhole) {
  // Uploads go in blocks of 96 bytes, so 4800 bytes make 50 blocks and leave room to stop on the
  // way.
  testing::WriteFileText(dir->Path("big.txt"), std::string(4800, 'x'));
  kx->ListCardFiles();
  // Hiding the progress window stands for the user's Stop. The hook is removed after the upload so
  // that it cannot stop a later transfer.
  progress.onUpdate = [](testing::FakeProgress& p) {
    if (p.pos >= 480) p.Hide();
  };
  kx->UploadFileToCard(dir->Path("big.txt"));
  progress.onUpdate = nullptr;
  ASSERT_NE(card->File("/big.txt"), nullptr);
  // The cut file stays on the card, which is why the message asks for it to be written again.
  EXPECT_LT(card->File("/big.txt")->size(), 4800u);
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Soubor big.txt na SD kartě není úplný, zapište ho znovu"});
  EXPECT_EQ(Log().find("Zapsat big.txt"), std::string::npos);
}

// Runs uploads with different checksum outcomes on one card. The access log is not cleared between
// them, so the last check covers the whole test.
TEST_F(KXFilesTest, UploadChecksTheCrcLogsAndAsksByName) {
  testing::WriteFileText(dir->Path("music.wav"), std::string(500, 'm'));
  // Differs from the PC file in case only. The question quotes the card's spelling, and answering
  // No keeps the old content.
  card->AddFile("/MUSIC.WAV", Bytes("stary"));
  kx->ListCardFiles();

  // music.wav finds MUSIC.WAV.
  ui.answers = {mbNo};
  kx->UploadFileToCard(dir->Path("music.wav"));
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Soubor MUSIC.WAV již na kartě existuje. Přepsat"});
  EXPECT_EQ(Text(card->File("/MUSIC.WAV")), "stary");

  // A checksum that differs: logged first, then the error.
  ui.messages.clear();
  // Makes the card's checksum differ although the data arrives whole, as the content check further
  // down shows.
  card->crcXor = 1;
  // The hook runs while the error is being shown, so it can prove that the log line was already
  // there. After the call the order could no longer be seen.
  ui.onMessage = [this](const testing::ShownMessage& m) {
    if (m.text == "Zápis souboru selhal, chybný kontrolní součet.") {
      EXPECT_NE(Log().find(LogLine("Zapsat music.wav")), std::string::npos);
    }
  };
  ui.answers = {mbYes};
  kx->UploadFileToCard(dir->Path("music.wav"));
  ui.onMessage = nullptr;
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Soubor MUSIC.WAV již na kartě existuje. Přepsat",
                                      "Zápis souboru selhal, chybný kontrolní součet."}));
  EXPECT_EQ(ui.messages[1].buttons, unsigned(mbAbort));
  // A wrong checksum is reported but the file is not taken back from the card.
  EXPECT_EQ(Text(card->File("/music.wav")), std::string(500, 'm'));
  EXPECT_EQ(Sent(37).at(0)[7], 96);
  EXPECT_NE(std::find(progress.titles.begin(), progress.titles.end(), "Zapisuji na SD kartu"),
            progress.titles.end());
  card->crcXor = 0;

  // A match after a long transfer says so; a short one says nothing.
  ui.messages.clear();
  // 35136 bytes is the size that asks about the duration, so this upload also ends with a message
  // of success.
  testing::WriteFileText(dir->Path("DLOUHY.BIN"), std::string(35136, 'd'));
  ui.answers = {mbYes};
  kx->UploadFileToCard(dir->Path("DLOUHY.BIN"));
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Přenos souboru bude trvat asi 1 minut. Pokračovat",
                                      "Soubor byl v pořádku zapsán"}));
  EXPECT_EQ(ui.messages[1].kind, MsgKind::Information);
  EXPECT_EQ(card->File("/DLOUHY.BIN")->size(), 35136u);
  const auto listed = Names(kx->SDCardList);
  EXPECT_NE(std::find(listed.begin(), listed.end(), "DLOUHY.BIN"), listed.end());

  // The panel's checksum never comes: the file is not called verified.
  ui.messages.clear();
  // Delays the checksum beyond what the form waits for, leaving the result unknown: neither
  // success nor a wrong checksum is reported.
  card->crcExtraMs = 5000;
  testing::WriteFileText(dir->Path("POMALY.BIN"), std::string(40000, 'p'));
  ui.answers = {mbYes};
  kx->UploadFileToCard(dir->Path("POMALY.BIN"));
  EXPECT_EQ(ui.Texts(),
            (std::vector<std::string>{"Přenos souboru bude trvat asi 1 minut. Pokračovat",
                                      "Kontrolní součet se nepodařilo ověřit"}));
  EXPECT_FALSE(progress.visible);
  card->crcExtraMs = 0;

  // Names the program will not send, and a file that is not there.
  ui.messages.clear();
  // The files do exist on the PC, so the refusal comes from the name and not from a missing file.
  for (const char* bad : {"a\\b.txt", "tab\there.txt"}) {
    testing::WriteFileText(dir->Path(bad), "x");
    kx->UploadFileToCard(dir->Path(bad));
  }
  kx->UploadFileToCard(dir->Path("chybi.txt"));
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                            "Chybný název souboru", "Chybný název souboru",
                            "Soubor " + dir->Path("chybi.txt") + " na disku neexistuje"}));
  // The upload with the wrong checksum is logged, as is the verified one. POMALY.BIN, whose
  // checksum could not be checked, is not, and neither are the refused names.
  EXPECT_EQ(Log(), LogLine("Zapsat music.wav") + LogLine("Zapsat DLOUHY.BIN"));
}

// Until a pane is entered both count as active, and each button resolves that in its own way.
// SDFileListEnter then leaves the PC pane as the active one.
TEST_F(KXFilesTest, BothPanesActiveAtFirstThenTheEnteredOne) {
  testing::WriteFileText(dir->Path("pc.txt"), "PC");
  kx->SDObnovitBtnClick();
  EXPECT_TRUE(kx->CardPaneActive());
  EXPECT_TRUE(kx->PcPaneActive());
  Select(kx->SDCardList, "README.TXT");
  Select(kx->SDFileList, "pc.txt");

  // Upravit does nothing; Přejmenovat takes the card; Smazat offers both.
  kx->SDUpravitBtnClick();
  EXPECT_TRUE(ui.messages.empty());
  // The prompt is cancelled, so nothing is renamed. A single recorded prompt shows that the PC
  // pane was not asked as well.
  ui.promptAnswers = {{false, ""}};
  kx->SDPrejmenovatBtnClick();
  EXPECT_EQ(ui.prompts, std::vector<std::string>{"Přejmenovat|Zadejte nový název souboru"});
  // Used in order: the first answer is for the card file, the second for the PC file.
  ui.answers = {mbYes, mbYes};
  kx->SDSmazatBtnClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Opravdu smazat z SD karty soubor README.TXT ?",
                                                  "Opravdu smazat z disku soubor pc.txt ?"}));
  EXPECT_EQ(card->File("/README.TXT"), nullptr);
  EXPECT_FALSE(fs::exists(dir->Path("pc.txt")));
  // Deleting the PC file leaves no line; the log records the card's change.
  EXPECT_EQ(Log(), LogLine("Smazat README.TXT"));

  // A card file gone since the listing: and the PC pane is left alone.
  testing::WriteFileText(dir->Path("pc.txt"), "PC");
  card->AddFile("/ZMIZI.TXT", Bytes("z"));
  kx->SDObnovitBtnClick();
  ASSERT_TRUE(EraseRemoteFile(60, "ZMIZI.TXT"));
  ui.messages.clear();
  // One answer is queued because one question is expected: once the card file proves to be gone,
  // the delete stops before it reaches the PC pane.
  ui.answers = {mbYes};
  Select(kx->SDCardList, "ZMIZI.TXT");
  Select(kx->SDFileList, "pc.txt");
  kx->SDSmazatBtnClick();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Opravdu smazat z SD karty soubor ZMIZI.TXT ?",
                                                  "Soubor zmizel"}));
  EXPECT_TRUE(fs::exists(dir->Path("pc.txt")));

  // Entered, the PC pane alone acts.
  kx->SDFileListEnter();
  EXPECT_FALSE(kx->CardPaneActive());
  ui.messages.clear();
  ui.promptAnswers = {{true, "novy.txt"}};
  Select(kx->SDFileList, "pc.txt");
  kx->SDPrejmenovatBtnClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Names(kx->SDFileList), std::vector<std::string>{"novy.txt"});
  EXPECT_EQ(ui.prompts.back(), "Přejmenovat|Zadejte nový název souboru ve formátu 8.3");
}

// Checks that text passes through the editor unchanged, in the directory the page shows and not
// the one the panel happens to be in.
TEST_F(KXFilesTest, UpravitWritesTheSameBytesBackAndLogsIt) {
  // The byte E9 is é in Latin-1. The d after it is written as \x64 because d is itself a hex digit
  // and would be read as part of the escape before it.
  const std::string latin = "k\xe9\x64\r\nradek\r\n";
  card->AddFile("/MUSIC/POZN.TXT", Bytes(latin));
  kx->ListCardFiles();
  Select(kx->SDCardList, "[MUSIC]");
  kx->SDCardListDblClick();
  kx->SDCardListEnter();
  // Another page moved the panel's directory since the listing.
  ASSERT_TRUE(ChangeRemoteDir(60, "/LOGS"));
  std::string shown;
  OnEditor(
      [&] {
        shown = editor->Obsah->toPlainText().toStdString();
        editor->HotovoMIClick();
      },
      mrYes);
  Select(kx->SDCardList, "POZN.TXT");
  kx->SDUpravitBtnClick();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The editor shows é decoded and plain line feeds, yet the card must get back the single byte
  // and the CR LF pairs.
  EXPECT_EQ(shown, "kéd\nradek\n");
  EXPECT_EQ(Text(card->File("/MUSIC/POZN.TXT")), latin);
  EXPECT_EQ(Log(), LogLine("Upravit POZN.TXT"));
  EXPECT_TRUE(kx->isEnabled());
  EXPECT_EQ(progress.titles.back(), "Zapisuji soubor na SD kartu");

  // Closed without Hotovo: nothing written, nothing logged.
  OnEditor([&] { editor->Obsah->setPlainText("pryč"); });
  Select(kx->SDCardList, "POZN.TXT");
  kx->SDUpravitBtnClick();
  EXPECT_EQ(Text(card->File("/MUSIC/POZN.TXT")), latin);
  // Still the one line from the first edit, so the cancelled one added nothing.
  EXPECT_EQ(Log(), LogLine("Upravit POZN.TXT"));
}

// Drops three files on the card list and one on the PC list; a.wav alone may reach the card.
TEST_F(KXFilesTest, DropWritesTheFirstFileOverTheCardListOnly) {
  for (const char* name : {"a.wav", "b.wav", "c.wav"})
    testing::WriteFileText(dir->Path(name), name);
  kx->PageControl1->setCurrentIndex(kKXSouboryPage);
  // The drop is judged by its position, so the grids need a real size and a finished layout before
  // points are taken from them.
  kx->resize(900, 700);
  QApplication::processEvents();
  // The centre of a grid's visible area, converted to the form's coordinates, in which
  // FormDropFiles takes its point.
  const auto at = [&](QTableWidget* grid) {
    return grid->viewport()->mapTo(kx.get(), grid->viewport()->rect().center());
  };
  const auto q = [](const std::string& s) { return QString::fromStdString(s); };
  kx->FormDropFiles({q(dir->Path("a.wav")), q(dir->Path("b.wav")), q(dir->Path("c.wav"))},
                    at(kx->SDCardList));
  kx->FormDropFiles({q(dir->Path("c.wav"))}, at(kx->SDFileList));
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(Text(card->File("/a.wav")), "a.wav");
  EXPECT_EQ(card->File("/b.wav"), nullptr);
  EXPECT_EQ(card->File("/c.wav"), nullptr);
  // The card list was refreshed after the upload, without a click on Obnovit.
  EXPECT_EQ(Names(kx->SDCardList),
            (std::vector<std::string>{"README.TXT", "[LOGS]", "[MUSIC]", "a.wav"}));
}

// Here the pane becomes active through real keyboard focus, not through a direct call of
// SDCardListEnter as in other tests.
TEST_F(KXFilesTest, EnteringADirectoryKeepsTheCardPaneActive) {
  kx->PageControl1->setCurrentIndex(kKXSouboryPage);
  kx->activateWindow();
  kx->ListCardFiles();
  kx->SDCardList->setFocus();
  QApplication::processEvents();
  // Some platforms give a test window no focus, and then there is nothing to check.
  if (!kx->SDCardList->hasFocus()) GTEST_SKIP() << "no focus on this platform";
  ASSERT_TRUE(kx->CardPaneActive());
  ASSERT_FALSE(kx->PcPaneActive());
  Select(kx->SDCardList, "[MUSIC]");
  kx->SDCardListDblClick();
  // Delivers focus events still waiting after the listing; without this a late change of pane
  // would go unseen.
  QApplication::processEvents();
  EXPECT_TRUE(kx->CardPaneActive()) << "the listing disabled the grid for a while";
  EXPECT_FALSE(kx->PcPaneActive());
}

// Panel 60 of the demo bus: Obnovit, into "[MUSIC]", the ringtone to the PC,
// a PC file dropped on the card list and listed there.
TEST_F(KXFilesTest, DemoPanelsCardAsANewUserMeetsIt) {
  // The panel that SetUp added leaves the bus here, so the test uses neither panel nor card from
  // now on.
  bus.RemoveAll();
  Devices().clear();
  // Registered before the bus file is loaded, so that the file's KX panel can be created.
  sim::AddGensaLorvinKXFactory(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  form->show();
  ASSERT_TRUE(form->FastSearch(60, 64));
  // The device list was emptied above, so the first entry comes from the search.
  form->SetVypisItemIndex(0);
  form->VypisClick();
  ASSERT_TRUE(kx->isVisible());
  kx->HesloCfgEdit->setText("trombix");
  kx->PageControl1->setCurrentIndex(kKXSouboryPage);
  kx->resize(900, 600);
  kx->SDObnovitBtnClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  const auto names = Names(kx->SDCardList);
  // Looks for these names one by one, since the demo card may hold others too.
  for (const char* want : {"README.TXT", "[LOGS]", "[MUSIC]"})
    EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
  Select(kx->SDCardList, "[MUSIC]");
  kx->SDCardListDblClick();
  kx->SDCardListEnter();
  Select(kx->SDCardList, "ZVONEK.WAV");
  kx->SDCistBtnClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_TRUE(fs::exists(dir->Path("ZVONEK.WAV")));
  testing::WriteFileText(dir->Path("vzkaz.txt"), "Ahoj z PC\n");
  kx->ListPcFiles();
  QApplication::processEvents();
  // A point near the corner of the card list will do; the drop does not have to hit a particular
  // row.
  kx->FormDropFiles({QString::fromStdString(dir->Path("vzkaz.txt"))},
                    kx->SDCardList->viewport()->mapTo(kx.get(), QPoint(5, 5)));
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  const auto after = Names(kx->SDCardList);
  EXPECT_NE(std::find(after.begin(), after.end(), "vzkaz.txt"), after.end());
  testing::GrabScreenshot(*kx, "GensaLorvinKXFiles.png");
}

}  // namespace
}  // namespace vemo
