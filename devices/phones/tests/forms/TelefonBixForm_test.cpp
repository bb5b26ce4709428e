// Both two-wire handset forms against simulated handsets: Změnit's checks,
// Přečíst and Zapsat, the Bix 23 form's type check and texts, the bell, the
// tune preview on the fake audio library, the shared settings file, the
// main window's read and configure-all.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <memory>

#include "buslink/NotaUnit.h"
#include "buslink/tests/support/FakePortAudio.h"
#include "controls/EditsUnit.h"
#include "devices/phones/TelefonBixUnit23.h"
#include "mainwindow/ConfigureAll.h"
#include "mainwindow/ReadDevices.h"
#include "mainwindow/tests/ProjectTestFamily.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "platform/IniFile.h"
#include "sim/devices/TelefonBix.h"

namespace vemo {
namespace {

using Texts = std::vector<std::string>;
using Heslo = std::array<uint8_t, 8>;

// Drives the type-7 and type-70 handset forms through their fields and handlers, and checks the
// result in the messages, in the list entry with its record, and in the simulated handset's
// EEPROM. SetUp puts handsets 44 (type 7) and 45 (type 70) on the bus and in the list and leaves
// the type-7 entry open, so a test of the other form begins with Open(i70). Open ends in Mark, the
// point from which the byte counts start. The forms are also published through global pointers,
// which have to be cleared before the forms go.
class TelefonBixFormTest : public testing::DeviceListFixture {
 protected:
  std::unique_ptr<TBastraBixForm> bix;
  std::unique_ptr<TTelefonBixForm23> bix23;
  // Not owned: the bus takes over both handsets in bus.Add, and these pointers serve for looking
  // into their EEPROM.
  sim::TelefonBix* h7 = nullptr;
  sim::TelefonBix* h70 = nullptr;
  int i7 = -1, i70 = -1;

  void SetUp() override {
    DeviceListFixture::SetUp();
    // Later expectations lean on these names: a new type-70 entry is described as "Bastra Bix+",
    // and the type check's message quotes "Bastra Bix". Type 71 gets no handset here.
    Hw().DevTypes.push_back({7, "Bastra Bix", "BastraBix"});
    Hw().DevTypes.push_back({70, "Bastra Bix+", "BastraBix23"});
    Hw().DevTypes.push_back({71, "Corsel Bix+", "CorselBix23"});
    RegisterTelefonBixFamily();
    bix = std::make_unique<TBastraBixForm>();
    BastraBixForm = bix.get();
    bix23 = std::make_unique<TTelefonBixForm23>();
    TelefonBixForm23 = bix23.get();
    h7 = &static_cast<sim::TelefonBix&>(bus.Add(std::make_unique<sim::TelefonBix>(44, 7)));
    h70 = &static_cast<sim::TelefonBix&>(bus.Add(std::make_unique<sim::TelefonBix>(45, 70)));
    i7 = form->AddDevice(44, 7);
    i70 = form->AddDevice(45, 70);
    // Both entries start with a blank configuration password; later tests expect it blank in the
    // form, and still blank after Servis was given a typed one.
    Devices()[size_t(i7)].HesloCfg = Devices()[size_t(i70)].HesloCfg = "";
    // Comes last, because opening the entry needs the family registered, the form pointer set and
    // the entry in the list.
    Open(i7);
  }
  void TearDown() override {
    // The globals are cleared while the forms still exist, and the base teardown runs last, in the
    // reverse order of SetUp.
    BastraBixForm = nullptr;
    TelefonBixForm23 = nullptr;
    bix.reset();
    bix23.reset();
    DeviceListFixture::TearDown();
  }
  // Selects the entry and runs the list's own click handler, then drops the traffic and messages
  // this caused, so a test counts from zero.
  void Open(int index) {
    form->SetVypisItemIndex(index);
    form->VypisClick();
    Mark();
    ui.messages.clear();
  }
  // Dereferences at once, so the index must name an entry whose record is a TTelefonBix, as i7 and
  // i70 do.
  TTelefonBix& Record(int index) { return *Devices()[size_t(index)].Record<TTelefonBix>(); }
  // EEPROM bytes read (command 4) and written (command 3) since Mark().
  size_t mark_ = 0;
  // The start index is taken after the clear, so the count is right whether or not ClearTrace also
  // empties SentOnBus().
  void Mark() {
    bus.ClearTrace();
    mark_ = bus.SentOnBus().size();
  }
  // Adds up the count byte f[8] of the requests with this command: two requests for 8 bytes give
  // 16. A request sent again is counted again, so an exact total also rules out repeats.
  int BytesMoved(int command) const {
    int n = 0;
    const std::vector<sim::Bytes>& sent = bus.SentOnBus();
    for (size_t i = mark_; i < sent.size(); ++i) {
      const sim::Bytes& f = sent[i];
      // The length test has to come first, since f[8] exists only in frames of nine bytes or more.
      if (f.size() >= 9 && f[0] == 1 && f[5] == command) n += f[8];
    }
    return n;
  }
  int BytesRead() const { return BytesMoved(4); }
  int BytesWritten() const { return BytesMoved(3); }
};

// The two refusals of Změnit end differently: a bad next call leaves the form open, a password of
// the wrong length closes it. After the password refusals the entry is still unmarked and its
// record unchanged.
TEST_F(TelefonBixFormTest, ShowRecordAndZmenitOfTheType7Form) {
  ASSERT_TRUE(bix->isVisible());
  EXPECT_EQ(bix->IDEdit->text(), "44");
  EXPECT_TRUE(bix->IDEdit->isReadOnly());
  EXPECT_EQ(bix->HlasitostVyzvaneniEdit->maximum(), 8);
  // 255 marks an empty password position and is shown as a dash, so these eight bytes read
  // 123456--.
  Record(i7).Heslo = {1, 2, 3, 4, 5, 6, 255, 255};
  Record(i7).Popis = "z projektu";
  Record(i7).HesloCfg = "z projektu";
  bix->ShowRecord(Record(i7));
  EXPECT_EQ(bix->HesloEdit->text(), "123456--");
  // Zeroed by hand, so that the 1 expected at the end can come only from the accepted Změnit.
  Devices()[size_t(i7)].Zmena = 0;

  // NextCall comes first: the short password is not looked at.
  for (const char* next : {"", "256"}) {
    // One text holds no number and the other is one above the top of the range; both get the same
    // message.
    bix->NextCallEdit->setText(next);
    bix->HesloEdit->setText("123");
    ui.messages.clear();
    bix->ZmenitButtonClick();
    EXPECT_EQ(ui.Texts(), Texts{"Současné volání musí být v rozsahu 0-255"});
    EXPECT_TRUE(bix->isVisible());
  }
  // Three and nine characters lie just outside the allowed 4 to 8. The next call is a valid 5, so
  // the check gets as far as the password, and a NextCall still at 0 shows that nothing was stored
  // before the refusal.
  for (const char* bad : {"123", "123456789"}) {
    bix->NextCallEdit->setText("5");
    bix->HesloEdit->setText(bad);
    ui.messages.clear();
    // The pass before has closed the form, so it is shown again; otherwise the isVisible check
    // below would prove nothing.
    bix->show();
    bix->ZmenitButtonClick();
    EXPECT_EQ(ui.Texts(), Texts{"Heslo musí být dlouhé 4 až 8 číslic"});
    EXPECT_FALSE(bix->isVisible());
    EXPECT_EQ(Devices()[size_t(i7)].Zmena, 0);
    EXPECT_EQ(Record(i7).NextCall, 0);
  }
  // Zapsat after a refused Změnit writes nothing.
  Mark();
  // The password field still holds the nine digits of the last pass, so Zapsat meets the same
  // refusal.
  bix->WriteButtonClick();
  EXPECT_EQ(BytesWritten(), 0);

  // Refilling the fields brings back 123456--, which Změnit questions before storing it. The plain
  // 2468 of the next test passes without a question.
  bix->ShowRecord(Record(i7));
  ui.messages.clear();
  ui.answers = {mbYes};
  bix->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), Texts{"Chcete povolit neplatné heslo?"});
  EXPECT_EQ(Record(i7).Heslo, (Heslo{1, 2, 3, 4, 5, 6, 255, 255}));
  // The form has no fields for the texts.
  EXPECT_EQ(Record(i7).Popis, "");
  EXPECT_EQ(Record(i7).HesloCfg, "");
  EXPECT_EQ(Devices()[size_t(i7)].Zmena, 1);
  EXPECT_EQ(Devices()[size_t(i7)].ID, 44);
}

// Both buttons move the full 16 bytes, however few fields were changed.
TEST_F(TelefonBixFormTest, ReadAndWriteTheType7Handset) {
  bix->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(BytesRead(), 16);
  EXPECT_EQ(bix->HesloEdit->text(), "123456--");
  EXPECT_EQ(bix->HlasitostVyzvaneniEdit->value(), 8);
  EXPECT_EQ(bix->HlasitostHovoruEdit->value(), 4);
  EXPECT_TRUE(bix->InfoOHesle->isChecked());
  bix->HesloEdit->setText("2468");
  bix->MelodieZvonkuEdit->setValue(6);
  bix->NextCallEdit->setText("41");
  bix->NeotviratCB->setChecked(true);
  Mark();
  bix->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(BytesWritten(), 16);
  // Byte 0 is the ID, 1 the call volume, 2 the ringing volume, 3 the tune and 5 the next call. The
  // password takes 8 to 15: 2468 fills four positions and 255 the other four.
  EXPECT_EQ(sim::Bytes(h7->eeprom.begin(), h7->eeprom.begin() + 16),
            (sim::Bytes{44, 4, 8, 6, 9, 41, 0, 0, 2, 4, 6, 8, 255, 255, 255, 255}));
  // The entry now agrees with the handset, so its change mark is gone.
  EXPECT_EQ(Devices()[size_t(i7)].Zmena, 0);
  EXPECT_TRUE(bix->isEnabled());
}

TEST_F(TelefonBixFormTest, ZvonekSendsTheBellFramesAfterTheConfiguratorsAddress) {
  bix->ZvonekBtnMouseDown();
  bix->ZvonekBtnMouseUp();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The bus sum covers the value: 3 + 44 + 255 + 8 + 12 + V.
  EXPECT_EQ(CountWrites(sim::Bytes{5, 3, 255}), 2);
  // With V = 1 the sum is 323, which leaves 67 in one byte; with V = 0 it is 322 and leaves 66.
  EXPECT_EQ(CountWrites(sim::Bytes{1, 12, 5, 0, 3, 44, 255, 8, 0, 12, 1, 67}), 1);
  EXPECT_EQ(CountWrites(sim::Bytes{1, 12, 5, 0, 3, 44, 255, 8, 0, 12, 0, 66}), 1);
  using M = sim::CallableDevice::ByteMessage;
  EXPECT_EQ(h7->byteMessages, (std::vector<M>{{12, 1}, {12, 0}}));
  Mark();
  // A silent configurator does not answer the address request, so the press ends in a message and
  // the bell frame is not sent.
  bus.SetSilent(true);
  bix->ZvonekBtnMouseDown();
  EXPECT_EQ(ui.Texts(), Texts{"USB konfigurátor neodpovídá, zkuste to znovu"});
  EXPECT_EQ(CountWrites(sim::Bytes{1, 12, 5, 0, 3, 44, 255, 8, 0, 12, 1, 67}), 0);
}

TEST_F(TelefonBixFormTest, Bix23FormShowsANewEntryAndRefusesATextTheHandsetWouldCut) {
  Open(i70);
  ASSERT_TRUE(bix23->isVisible());
  EXPECT_FALSE(bix->isVisible());
  EXPECT_EQ(bix23->windowTitle(), "Telefon Bix Diru 23");
  EXPECT_EQ(bix23->PopisEdit->text(), "Bastra Bix+");
  EXPECT_EQ(bix23->HesloCfgEdit->text(), "");
  EXPECT_EQ(bix23->HlasitostVyzvaneniEdit->value(), 250);
  EXPECT_EQ(bix23->HlasitostHovoruEdit->value(), 110);
  // Nothing has been bound to Servis in this fixture, so its button is off.
  EXPECT_FALSE(bix23->ServisBtn->isEnabled());

  // More than the handset's 16 bytes: refused, nothing written, the entry
  // as it was.
  const std::string before = Record(i70).Popis;
  // 19 characters but 21 bytes in UTF-8, because ý and í take two each: five bytes too many.
  bix23->PopisEdit->setText(QString::fromUtf8("Obývací pokoj vlevo"));
  bix23->HesloCfgEdit->setText("noveheslo");
  bix23->HesloEdit->setText("13579");
  bix23->WriteButtonClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba - Popis může mít nejvýše 16 bajtů "
                                                 "(písmeno s diakritikou zabírá dva)"});
  EXPECT_EQ(BytesWritten(), 0);
  EXPECT_EQ(Record(i70).Popis, before);
  ui.messages.clear();

  // The space at the end is the sixteenth byte; it must survive in the record, the list and the
  // EEPROM alike.
  const std::string longText = "Obývací pokoj ";  // 16 bytes, all kept
  bix23->PopisEdit->setText(QString::fromStdString(longText));
  bix23->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  // The type-70 image is 48 bytes against the 16 of type 7; the description lies at 16 to 31.
  EXPECT_EQ(BytesWritten(), 48);
  EXPECT_EQ(Record(i70).Popis, longText);
  EXPECT_EQ(Devices()[size_t(i70)].Popis, longText);
  EXPECT_EQ(std::string(h70->eeprom.begin() + 16, h70->eeprom.begin() + 32), longText);
  EXPECT_EQ(h70->ConfigPassword(), "noveheslo");
  // The handset now asks for its new password; the entry still has none.
  bix23->PopisEdit->clear();
  ui.promptAnswers = {{true, "noveheslo"}};
  bix23->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(bix23->PopisEdit->text().toStdString(), "Obývací pokoj ");
  EXPECT_EQ(bix23->HesloEdit->text(), "13579---");
  // Přečíst discards the description: the entry keeps its own.
  EXPECT_EQ(Record(i70).Popis, longText);
}

TEST_F(TelefonBixFormTest, Bix23RefusesAPasswordTheHandsetWouldKeepCut) {
  Open(i70);
  const std::string before = h70->ConfigPassword();
  // An acceptable keypad password, so that the configuration password is what gets refused.
  bix23->HesloEdit->setText("13579");
  // The first text is 21 plain letters and spaces. The second has just 13 characters, but six of
  // them are accented, which makes 19 bytes: the limit counts bytes.
  for (const char* text : {"heslo pro konfiguraci", "žluťoučký kůň"}) {
    SCOPED_TRACE(text);
    ui.messages.clear();
    bix23->HesloCfgEdit->setText(QString::fromUtf8(text));
    bix23->WriteButtonClick();
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Chyba - Heslo pro konfiguraci může mít nejvýše 16 bajtů "
                                       "(písmeno s diakritikou zabírá dva)"});
    EXPECT_EQ(BytesWritten(), 0);
    EXPECT_EQ(h70->ConfigPassword(), before);
  }
  ui.messages.clear();
  // Eight characters, five of them accented, make 13 bytes and fit.
  bix23->HesloCfgEdit->setText(QString::fromUtf8("čeřeň ůž"));
  bix23->WriteButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(h70->ConfigPassword(), "čeřeň ůž");
}

TEST_F(TelefonBixFormTest, Bix23ReadsErasedBytesAndRefusesAnotherType) {
  Open(i70);
  // Erased memory is 0xFF. The two texts treat it differently: the configuration password comes
  // out empty, the description as 16 characters, one per byte.
  std::fill(h70->eeprom.begin() + 16, h70->eeprom.end(), 0xFF);
  bix23->ReadButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  EXPECT_EQ(bix23->HesloCfgEdit->text(), "");
  EXPECT_EQ(bix23->PopisEdit->text().toLatin1().size(), 16);

  // A type-7 entry in the Bix 23 form (a project file changed by hand).
  form->SetVypisItemIndex(i7);
  Mark();
  ui.messages.clear();
  const std::string wrong = "Zařízení není typ Bastra Bix+ ani Corsel Bix+. DType=Bastra Bix";
  bix23->ReadButtonClick();
  EXPECT_EQ(ui.Texts(), Texts{wrong});
  bix23->ExistButtonClick();
  EXPECT_EQ(ui.Texts(), (Texts{wrong, wrong}));
  EXPECT_TRUE(PcWrites().empty());
  ui.messages.clear();
  // Změnit reports the same mismatch in other words, as an unexpected error.
  bix23->ZmenitButtonClick();
  EXPECT_EQ(ui.Texts(), Texts{"Došlo k neočekávané chybě:Ztráta pointeru nebo neplatný typ"});
}

TEST_F(TelefonBixFormTest, ServisGetsTheTypedPasswordUnstored) {
  Open(i70);
  int32_t id = 0, typ = 0;
  std::string password;
  // Recording the arguments here checks what Servis hands over without opening the self-test
  // window.
  bix23->OpenServis = [&](int32_t i, int32_t t, const std::string& p) {
    id = i;
    typ = t;
    password = p;
  };
  bix23->HesloCfgEdit->setText("zkouska");
  bix23->ServisBtnClick();
  EXPECT_EQ(id, 45);
  EXPECT_EQ(typ, 70);
  EXPECT_EQ(password, "zkouska");
  EXPECT_EQ(Record(i70).HesloCfg, "");
}

TEST_F(TelefonBixFormTest, TunePreviewPlaysWhilePressed) {
  testing::FakePortAudio audio;
  audio.metered = true;
  bix->MelodieZvonkuEdit->setValue(3);
  QTest::mousePress(bix->PlayBtn, Qt::LeftButton);
  EXPECT_FALSE(TNotaForm::IsTuneStopped());
  // Tune 3 lasts 1.4 s: more than one pass and it still plays.
  audio.Pull(300);
  EXPECT_FALSE(TNotaForm::IsTuneStopped());
  // Only the beginning is compared, because the tune repeats while the button is held and the
  // output may run past one rendering.
  const std::vector<uint8_t> once = RenderTune(BellTune(3));
  const std::vector<uint8_t> out = audio.Output();
  ASSERT_GE(out.size(), once.size());
  EXPECT_TRUE(std::equal(once.begin(), once.end(), out.begin()));
  // A key release stops what the mouse started.
  QTest::keyRelease(bix->PlayBtn, Qt::Key_Space);
  audio.RunPosted();
  EXPECT_TRUE(TNotaForm::IsTuneStopped());
  QTest::mouseRelease(bix->PlayBtn, Qt::LeftButton);

  // With tune 8 chosen and A pressed nothing plays; the unchanged Opened() count shows that no
  // stream was opened even briefly.
  bix->MelodieZvonkuEdit->setValue(8);
  const int opened = audio.Opened();
  QTest::keyPress(bix->PlayBtn, Qt::Key_A);
  EXPECT_TRUE(TNotaForm::IsTuneStopped());
  EXPECT_EQ(audio.Opened(), opened);
  QTest::keyRelease(bix->PlayBtn, Qt::Key_A);
}

// The Bix 23 form saves and the type-7 form opens the same file.
TEST_F(TelefonBixFormTest, OneSettingsFileServesBothForms) {
  Open(i70);
  bix23->HesloEdit->setText("1-2-3");
  bix23->MelodieZvonkuEdit->setValue(7);
  bix23->HlasitostVyzvaneniEdit->setValue(200);
  bix23->NextCallEdit->setText("12");
  bix23->NezvonitCB->setChecked(true);
  bix23->PopisEdit->setText("nepatří do souboru");
  testing::TempFolder dir("bix_settings");
  const std::string path = dir.Path("a.telefon");
  ui.fileAnswers = {{true, path}};
  bix23->SaveButtonClick();
  ASSERT_TRUE(ui.messages.empty()) << ui.Texts()[0];
  const IniFile saved(path);
  // The section is named BastraBix although the Bix 23 form wrote it, which lets the type-7 form
  // find its values.
  EXPECT_EQ(saved.ReadSections(), std::vector<std::string>{"BastraBix"});
  EXPECT_FALSE(saved.ValueExists("BastraBix", "Popis"));
  // The ID is saved, yet opening the file leaves the other form's own 44 in place.
  EXPECT_EQ(saved.ReadString("BastraBix", "ID", ""), "45");

  ui.fileAnswers = {{true, path}};
  bix->OpenButtonClick();
  EXPECT_EQ(bix->IDEdit->text(), "44");
  EXPECT_EQ(bix->HesloEdit->text(), "1-2-3");
  EXPECT_EQ(bix->MelodieZvonkuEdit->value(), 7);
  EXPECT_EQ(bix->HlasitostVyzvaneniEdit->value(), 8);  // the spin edit's top
  EXPECT_EQ(bix->NextCallEdit->text(), "12");
  EXPECT_TRUE(bix->NezvonitCB->isChecked());
}

TEST_F(TelefonBixFormTest, MainWindowReadRenamesBix23AndConfigureAllWritesBoth) {
  const char name[] = "Dětský pokoj";
  std::fill(h70->eeprom.begin() + 16, h70->eeprom.begin() + 32, 0);
  // sizeof counts bytes, 15 with the terminator, so 14 are copied and bytes 30 and 31 keep the
  // zeros of the fill.
  std::copy(name, name + sizeof name - 1, h70->eeprom.begin() + 16);
  progress.Show("");
  h70->configMode = true;
  ASSERT_TRUE(ReadDevice(i70, 45, 70)) << ::testing::PrintToString(ui.Texts());
  EXPECT_EQ(BytesRead(), 48);
  EXPECT_EQ(Devices()[size_t(i70)].Popis, "Dětský pokoj");
  EXPECT_EQ(Record(i70).Popis, "Dětský pokoj");
  // Switched off again, so ConfigureEntry starts with a handset that is not in configuration mode.
  h70->configMode = false;
  for (int i : {i7, i70}) {
    Record(i).MelodieZvonku = 5;
    Devices()[size_t(i)].Zmena = 1;
    // A new mark in each pass keeps the counts apart: 16 bytes for type 7, 48 for type 70.
    Mark();
    ASSERT_TRUE(ConfigureEntry(i)) << ::testing::PrintToString(ui.Texts());
    EXPECT_EQ(BytesWritten(), i == i7 ? 16 : 48);
    EXPECT_EQ(Devices()[size_t(i)].Zmena, 0);
  }
  EXPECT_EQ(h7->eeprom[3], 5);
  EXPECT_EQ(h70->eeprom[3], 5);
  EXPECT_EQ(h70->eeprom[0], 45);
}

}  // namespace
}  // namespace vemo
