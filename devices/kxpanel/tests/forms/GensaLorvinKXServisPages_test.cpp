// The KX service window's crosstalk, capture and codec pages against the
// simulated panel on the virtual clock: what each button sends, what it
// draws, and the message of each failure.
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsLayout>
#include <QImage>
#include <QLineSeries>
#include <QPixmap>
#include <QSpinBox>
#include <QValueAxis>
#include <filesystem>
#include <fstream>

#include "buslink/Hardware.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "controls/EditsUnit.h"
#include "controls/GroupsUnit.h"
#include "devices/common/ServisStopped.h"
#include "devices/kxpanel/tests/forms/GensaLorvinKXServisFixture.h"

namespace vemo {
namespace {

using sim::Bytes;
using testing::GensaLorvinKXServisFormTest;

class KXServisPagesTest : public GensaLorvinKXServisFormTest {
 protected:
  std::vector<std::pair<double, double>> Points(QLineSeries* s) const {
    std::vector<std::pair<double, double>> out;
    for (const QPointF& p : s->points()) out.emplace_back(p.x(), p.y());
    return out;
  }
  // The first request of `sub`, from bus byte 3 (length) on.
  Bytes First(uint8_t sub) const {
    const auto r = Requests(sub);
    return r.empty() ? Bytes{} : r.front();
  }
};

TEST_F(KXServisPagesTest, ChartsAreBuiltWhenTheirPageFirstShows) {
  EXPECT_EQ(servis->PreslechGraf, nullptr);
  EXPECT_EQ(servis->ZiskanyGraf, nullptr);
  Show(kpPreslechy);
  ASSERT_NE(servis->PreslechGraf, nullptr);
  EXPECT_EQ(servis->ZiskanyGraf, nullptr);
  servis->PageControl1->setCurrentIndex(kpZiskat);
  ASSERT_NE(servis->ZiskanyGraf, nullptr);
  EXPECT_EQ(servis->DataPreslechu->pen().color(), QColor(Qt::red));
  EXPECT_EQ(servis->ZiskanaData->pen().color(), QColor(Qt::blue));
  EXPECT_TRUE(servis->ZmeritFrekvenciBtn->isEnabled());
  EXPECT_TRUE(servis->PrecistCXEEPROMBtn->isEnabled());
  EXPECT_EQ(servis->PreslechAmplitudaEdit->value(), 150);
  EXPECT_EQ(servis->PotlaceniEdit->maximum(), 100);
  EXPECT_EQ(servis->ZiskatVyberCB->count(), 6);
  EXPECT_EQ(servis->EESumLabel->text(), "Nenačteno");
}

TEST_F(KXServisPagesTest, MeasureFrequencySendsTheStepAndDrawsTheScaledSpectrum) {
  Show(kpPreslechy);
  panel->measureMs = 1200;
  servis->PreslechCasEdit->setValue(800);
  servis->ZmeritFrekvenciBtn->click();
  EXPECT_EQ(servis->FrekvencePreslechuEdit->value(), 996);
  EXPECT_EQ(First(27), (Bytes{9, 0, 12, 27, 150}));
  EXPECT_EQ(First(38), (Bytes{10, 1, 12, 38, 0, 32}));
  EXPECT_EQ(First(39), (Bytes{10, 0, 12, 39, 800 >> 8, 800 & 0xFF}));
  EXPECT_EQ(Requests(28).size(), 64u);
  EXPECT_EQ(Subs().back(), 28);  // no stop after a good measurement
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts().front();
  EXPECT_FALSE(progress.visible);
  EXPECT_TRUE(servis->isEnabled());
  // The panel's scale 1000 × 65536 leaves its values as they are.
  const auto pts = Points(servis->DataPreslechu);
  ASSERT_EQ(pts.size(), 255u);
  EXPECT_EQ(pts[0].second, 300 + 53);
  EXPECT_EQ(servis->CrosstalkSpectrum[32], 300 + (32 * 53) % 4000);

  // The mouse over bin 32 names the frequency of that step.
  servis->PreslechGraf->resize(600, 400);
  servis->PreslechGraf->chart()->resize(600, 400);
  servis->PreslechGraf->chart()->layout()->activate();
  const QPointF at = servis->PreslechGraf->chart()->mapToPosition(QPointF(32 * 7968.75 / 255, 100),
                                                                  servis->DataPreslechu);
  servis->PreslechGrafMouseMove(int(at.x()), int(at.y()));
  // The exact text of each bin is the model's; here the label follows the mouse.
  EXPECT_TRUE(servis->FrekvenceLabel->text().startsWith("f = "));
  EXPECT_NE(servis->FrekvenceLabel->text(), "f = ? [Hz]");
  servis->PreslechRG->SetItemIndex(cvSignal);
  EXPECT_EQ(Points(servis->DataPreslechu).size(), 512u);
  servis->PreslechGrafMouseMove(int(at.x()), int(at.y()));
  EXPECT_EQ(servis->FrekvenceLabel->text(), "f = ? [Hz]");

  for (auto [f, step, shown] : {std::tuple{2000, 64, 1992}, {8000, 256, 7969}}) {
    panel->serviceRequests.clear();
    servis->FrekvencePreslechuEdit->setValue(f);
    servis->ZmeritFrekvenciBtn->click();
    EXPECT_EQ(First(38), (Bytes{10, 1, 12, 38, uint8_t(step >> 8), uint8_t(step)})) << f;
    EXPECT_EQ(servis->FrekvencePreslechuEdit->value(), shown);
  }
}

TEST_F(KXServisPagesTest, EachUnansweredRequestHasItsMessage) {
  Show(kpPreslechy);
  struct Case {
    uint8_t sub;
    bool ambient;
    std::string text;
    MsgKind kind;
  };
  const Case cases[] = {
      {27, false, "Nepodařilo se odeslat nastavení hlasitosti", MsgKind::Error},
      {38, false, "Nepodařilo se odeslat generování tónu", MsgKind::Error},
      {39, false, "Nepodařilo se odeslat požadavek pro měření", MsgKind::Error},
      {41, true, "Nepodařilo se odeslat požadavek měření přeslechu", MsgKind::Warning},
  };
  for (const Case& c : cases) {
    panel->mute = [sub = c.sub](const Bytes& f) { return f[6] == sub; };
    panel->serviceRequests.clear();
    ui.messages.clear();
    (c.ambient ? servis->ZmeritOkolniSpektraBtn : servis->ZmeritFrekvenciBtn)->click();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.text});
    EXPECT_EQ(ui.messages.back().kind, c.kind);
    EXPECT_EQ(Subs().back(), c.ambient ? 40 : c.sub) << c.text;  // a stop follows the ambient one
    EXPECT_FALSE(progress.visible);
    EXPECT_TRUE(servis->isEnabled());
  }
}

TEST_F(KXServisPagesTest, MeasureAmbientSendsTheRangeAndShowsTheSpectrumView) {
  Show(kpPreslechy);
  servis->FrekvencePreslechuEdit->setValue(5000);
  servis->Frekvence2Edit->setValue(3000);
  servis->PotlaceniEdit->setValue(1);
  servis->PreslechRG->SetItemIndex(cvFrekvence);
  servis->ZmeritOkolniSpektraBtn->click();
  EXPECT_EQ(First(41), (Bytes{14, 0, 12, 41, 150, 1, 0, 161, 0, 161}));
  EXPECT_EQ(servis->FrekvencePreslechuEdit->value(), 5012);
  EXPECT_EQ(servis->Frekvence2Edit->value(), 5012);
  EXPECT_EQ(Requests(28).size(), 64u);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(servis->PreslechRG->ItemIndex(), cvSpektrum);
  EXPECT_TRUE(servis->isEnabled());
  // Every bin's step is 161, so P = 1 hides bin 161 only.
  const auto pts = Points(servis->DataPreslechu);
  ASSERT_EQ(pts.size(), 255u);
  EXPECT_EQ(pts[160].second, 0);
  EXPECT_EQ(pts[159].second, 100 + (160 * 29) % 3000);
  EXPECT_EQ(servis->BaseSpectrum[7], 50 + 7 * 13);
  servis->PotlaceniEdit->setValue(0);
  EXPECT_EQ(Points(servis->DataPreslechu)[160].second, 100 + (161 * 29) % 3000);

  // Stopped while reading: the spectra of the last whole one stay.
  const std::array<int32_t, 256> ambient = servis->AmbientSpectrum;
  const std::array<int32_t, 256> source = servis->CrosstalkSource;
  panel->serviceRequests.clear();
  ui.onProcessMessages = [this] {
    if (Requests(28).size() == 5) progress.visible = false;
    clock.RunDueTimers();
  };
  servis->ZmeritOkolniSpektraBtn->click();
  EXPECT_EQ(Requests(28).size(), 5u);
  EXPECT_EQ(servis->AmbientSpectrum, ambient);
  EXPECT_EQ(servis->CrosstalkSource, source);
  EXPECT_TRUE(servis->isEnabled());
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kReadStoppedText});
}

TEST_F(KXServisPagesTest, CaptureReadsTheSourcesBufferAndDrawsItsSamples) {
  Show(kpZiskat);
  servis->ZiskatVyberCB->setCurrentIndex(3);  // LineOut
  panel->mute = [](const Bytes& f) { return f[6] == 47; };
  Bytes b(512, 0);
  b[0] = 0xFF, b[1] = 0x7F, b[2] = 0x00, b[3] = 0x80;
  panel->buffers[12] = b;
  servis->ZiskatBtn->click();
  EXPECT_EQ(First(47), (Bytes{9, 0, 12, 47, 12}));
  std::vector<int> offsets;
  for (const Bytes& r : Requests(28)) {
    EXPECT_EQ(r[4], 12);
    offsets.push_back(r[5] << 8 | r[6]);
  }
  std::vector<int> expected;
  for (int o = 0; o < 512; o += 32) expected.push_back(o);
  EXPECT_EQ(offsets, expected);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Nepodařilo se odeslat požadavek"});
  auto pts = Points(servis->ZiskanaData);
  ASSERT_EQ(pts.size(), 256u);
  EXPECT_EQ(pts[0], (std::pair{0.0, 32767.0}));
  EXPECT_EQ(pts[1], (std::pair{1.0, -32768.0}));
  auto* left = static_cast<QValueAxis*>(servis->ZiskanyGraf->chart()->axes(Qt::Vertical).front());
  EXPECT_EQ(left->min(), -32768);
  EXPECT_EQ(left->max(), 32768);

  // A lost block leaves the chart as it was.
  panel->mute = [](const Bytes& f) { return f[6] == 28 && f[9] == 64; };
  ui.messages.clear();
  servis->ZiskatVyberCB->setCurrentIndex(0);
  servis->ZiskatBtn->click();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba při čtení na adrese 64"});
  EXPECT_EQ(Points(servis->ZiskanaData), pts);
  EXPECT_EQ(panel->captures, (std::vector<uint8_t>{9}));
}

TEST_F(KXServisPagesTest, ReadingTheCodecShowsItsPictureAndSum) {
  Show(kpDSP);
  servis->PrecistCXEEPROMBtn->click();
  EXPECT_TRUE(ui.messages.empty());
  ASSERT_TRUE(std::equal(panel->codecEeprom.begin(), panel->codecEeprom.end(),
                         KXServis().CodecImage.begin()));
  EXPECT_EQ(servis->EESumLabel->text().toStdString(), CodecImageSum(KXServis().CodecImage));
  const QImage shown = servis->Image1->pixmap().toImage();
  ASSERT_EQ(shown.size(), QSize(128, 128));
  EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, CodecPixelColor(panel->codecEeprom[0]));
  EXPECT_EQ(shown.pixel(5, 127) & 0xFFFFFF, CodecPixelColor(panel->codecEeprom[127 * 128 + 5]));

  // Stopped after 10 blocks: the image, its picture and sum as they were.
  const QString sum = servis->EESumLabel->text();
  KXServis().CodecImage.fill(0);
  ui.onProcessMessages = [this] {
    if (panel->codecReads == 256 + 10) progress.visible = false;
    clock.RunDueTimers();
  };
  servis->PrecistCXEEPROMBtn->click();
  EXPECT_EQ(panel->codecReads, 266);
  EXPECT_EQ(KXServis().CodecImage[639], 0);
  EXPECT_EQ(KXServis().CodecImage[640], 0);
  EXPECT_EQ(servis->EESumLabel->text(), sum);
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kReadStoppedText});
}

TEST_F(KXServisPagesTest, FilesAndRegisters) {
  Show(kpDSP);
  const vemo::testing::TempFolder folder("kxservispages");
  const auto dir = folder.Dir();
  const std::string small = (dir / "small.bin").string();
  std::ofstream(small, std::ios::binary) << std::string(100, char(0xFF));
  KXServis().CodecImage.fill(0);
  ui.fileAnswers = {{true, small}};
  servis->OtevritAECBtn->click();
  EXPECT_EQ(KXServis().CodecImage[99], 0xFF);
  EXPECT_EQ(KXServis().CodecImage[100], 0);
  EXPECT_EQ(servis->EESumLabel->text(), "639C");  // 100 × 255
  EXPECT_EQ(ui.fileRequests.back().filter, "Soubory EEPROM CX (*.bin)");
  const std::string saved = (dir / "saved.bin").string();
  ui.fileAnswers = {{true, saved}};
  servis->UlozitAECBtn->click();
  EXPECT_EQ(std::filesystem::file_size(saved), 16384u);
  ui.fileAnswers = {{true, (dir / "none" / "x.bin").string()}};
  servis->UlozitAECBtn->click();
  EXPECT_EQ(ui.Texts().back(), "Soubor " + (dir / "none" / "x.bin").string() +
                                   " se nepodařilo uložit\r\nSložka neexistuje.");
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(panel->serviceRequests.empty());

  panel->codecRegisters[0x1234] = 0x5A;
  panel->codecRegisters[0x1235] = 0xA5;
  servis->CXAddressInput->SetText("1234");
  servis->Precist16Btn->click();
  EXPECT_EQ(servis->CXDataInput->Text(), "A55A");
  servis->Precist8Btn->click();
  EXPECT_EQ(servis->CXDataInput->Text(), "5A");
  servis->CXDataInput->SetText("1BEEF");
  servis->Zapsat16Btn->click();
  EXPECT_EQ(panel->codecRegisters[0x1234], 0xEF);
  EXPECT_EQ(panel->codecRegisters[0x1235], 0xBE);
  EXPECT_EQ(Requests(7).back(), (Bytes{12, 0, 12, 7, 0x34, 0x12, 0xEF, 0xBE}));
  servis->Zapsat8Btn->click();
  EXPECT_EQ(Requests(7).back(), (Bytes{11, 0, 12, 7, 0x34, 0x12, 0xEF}));
  EXPECT_EQ(ui.messages.size(), 1u);

  // An invalid field sends nothing; silent registers have their messages.
  const size_t sent = panel->serviceRequests.size();
  servis->CXAddressInput->SetText("xyz");
  servis->Precist8Btn->click();
  EXPECT_EQ(panel->serviceRequests.size(), sent);
  servis->CXAddressInput->SetText("1005");
  panel->mute = [](const Bytes& f) { return f[6] == 7 || f[6] == 8; };
  ui.messages.clear();
  servis->Precist8Btn->click();
  servis->Zapsat8Btn->click();
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Chyba při čtení dat", "Chyba při zápisu dat"}));
}

TEST_F(KXServisPagesTest, CodecButtonsNeedTheConfiguratorAndTheLogin) {
  Show(kpDSP);
  panel->SetPassword("jine");
  servis->VymazatCXBtn->click();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Chyba inicializace"});
  EXPECT_EQ(panel->codecWrites, 0);
  panel->SetPassword("servis1");
  ui.messages.clear();
  servis->VymazatCXBtn->click();
  EXPECT_EQ(panel->codecWrites, 256);
  EXPECT_TRUE(ui.messages.empty());
  ui.messages.clear();
  Hw().HardwareKind = 0;
  servis->ZapsatCXEEPROMBtn->click();
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"Nekompatibilní rozhraní - připojte konfigurátor Vemo"});
  Hw().HardwareKind = hkConfigurator;
}

}  // namespace
}  // namespace vemo

namespace vemo {
namespace {

// Stop halfway through any read, measurement or write of the KX service
// window: what the window holds (spectra, crosstalk and ambient curves, the
// codec image, the captured chart) stays, and one box says what Stop left.
TEST_F(KXServisPagesTest, StoppedHalfwayKeepsTheWindowAndSaysSoOnce) {
  using K = SpectrumKind;
  auto fill = [&] {
    servis->NearSpectrum.fill(3);
    for (SpectrumCurve* c : {&servis->FarSpectrum, &servis->MicSpectrum, &servis->SpeakerSpectrum})
      c->fill(3);
    for (auto* a : {&servis->CrosstalkSpectrum, &servis->CrosstalkSource, &servis->AmbientSpectrum,
                    &servis->BaseSpectrum})
      a->fill(3);
    servis->CrosstalkSignal.fill(3);
    KXServis().CodecImage.fill(3);
  };
  auto held = [&] {
    std::vector<int32_t> v(servis->NearSpectrum.begin(), servis->NearSpectrum.end());
    auto add = [&v](const auto& a) { v.insert(v.end(), a.begin(), a.end()); };
    add(servis->FarSpectrum);
    add(servis->MicSpectrum);
    add(servis->SpeakerSpectrum);
    add(servis->CrosstalkSpectrum);
    add(servis->CrosstalkSource);
    add(servis->CrosstalkSignal);
    add(servis->AmbientSpectrum);
    add(servis->BaseSpectrum);
    add(KXServis().CodecImage);
    if (servis->ZiskanaData)
      for (const QPointF& p : servis->ZiskanaData->points()) v.push_back(int32_t(p.y()));
    return v;
  };
  const std::string measuring = "Měřím";
  struct Case {
    const char* name;
    int page;
    int kind;  // the spectrum chosen, on the spectrum page
    QPushButton* TGensaLorvinKXServisForm::*button;
    std::string phase;  // the progress title Stop comes under, halfway
    std::string text;
  } cases[] = {
      {"spectrum read", kpSpektrum, int(K::Vzdalene),
       &TGensaLorvinKXServisForm::PrecistSpektrumButton, SpectrumReadCaption(K::Vzdalene),
       kReadStoppedText},
      {"Změřit spektrum, measuring", kpSpektrum, int(K::Blizke),
       &TGensaLorvinKXServisForm::ZmeritSpektrumBtn, measuring, kMeasurementStoppedText},
      {"Změřit spektrum, reading", kpSpektrum, int(K::Blizke),
       &TGensaLorvinKXServisForm::ZmeritSpektrumBtn, SpectrumReadCaption(K::Blizke),
       kReadStoppedText},
      {"far spectrum, calling", kpSpektrum, int(K::Vzdalene),
       &TGensaLorvinKXServisForm::ZmeritSpektrumBtn, "Čekám na spojení", kMeasurementStoppedText},
      {"crosstalk, measuring", kpPreslechy, -1, &TGensaLorvinKXServisForm::ZmeritFrekvenciBtn,
       measuring, kMeasurementStoppedText},
      {"crosstalk, reading", kpPreslechy, -1, &TGensaLorvinKXServisForm::ZmeritFrekvenciBtn,
       "Čtu data", kReadStoppedText},
      {"okolní spektra, measuring", kpPreslechy, -1,
       &TGensaLorvinKXServisForm::ZmeritOkolniSpektraBtn, measuring, kMeasurementStoppedText},
      {"okolní spektra, reading", kpPreslechy, -1,
       &TGensaLorvinKXServisForm::ZmeritOkolniSpektraBtn, "Čtu data", kReadStoppedText},
      {"Získat", kpZiskat, -1, &TGensaLorvinKXServisForm::ZiskatBtn, "Čtu signál",
       kReadStoppedText},
      {"codec EEPROM read", kpDSP, -1, &TGensaLorvinKXServisForm::PrecistCXEEPROMBtn,
       "Čtu CX EEPROM", kReadStoppedText},
      {"spectrum write", kpSpektrum, int(K::Mikrofon),
       &TGensaLorvinKXServisForm::ZapsatSpektrumButton, SpectrumWriteCaption(K::Mikrofon),
       kSpectrumIncompleteText},
      {"codec EEPROM write", kpDSP, -1, &TGensaLorvinKXServisForm::ZapsatCXEEPROMBtn,
       "Zapisuji CX EEPROM", "CX EEPROM není úplná, zapište ji znovu"},
      {"codec EEPROM erase", kpDSP, -1, &TGensaLorvinKXServisForm::VymazatCXBtn,
       "Smazávám CX EEPROM", "Mazání bylo přerušeno, CX EEPROM není celá smazaná"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.page);
    if (c.kind >= 0) servis->SpectrumSelect->SetItemIndex(c.kind);
    fill();
    const std::vector<int32_t> before = held();
    ui.messages.clear();
    ui.promptAnswers = {{true, "62"}};  // nobody there: the call waits
    bool stopped = false;
    progress.onUpdate = [&](testing::FakeProgress& p) {
      if (p.title == c.phase && p.max > 0 && p.pos * 2 >= p.max && p.visible) {
        p.visible = false;
        stopped = true;
      }
    };
    (servis.get()->*c.button)->click();
    progress.onUpdate = nullptr;
    ui.promptAnswers.clear();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(held() == before);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{c.text});
    EXPECT_FALSE(progress.visible);
    EXPECT_TRUE(servis->isEnabled());
  }
}

}  // namespace
}  // namespace vemo
