// The KX service window's "Spektrum" page against the simulated panel on the
// virtual clock: reading, writing and measuring the four spectra, their
// files, the mouse on the chart and the curve commands.
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineEdit>
#include <QLineSeries>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QValueAxis>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "buslink/Hardware.h"
#include "buslink/InvertovatSpektrumUnit.h"
#include "buslink/ZadatVyrazSpektrumUnit.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "controls/EditsUnit.h"
#include "controls/GroupsUnit.h"
#include "devices/common/ServisStopped.h"
#include "devices/kxpanel/tests/forms/GensaLorvinKXServisFixture.h"
#include "platform/Rtl.h"
#include "sim/devices/LorvinFarel.h"

namespace vemo {
namespace {

using sim::Bytes;
using K = SpectrumKind;
using Lines = std::vector<std::string>;

// Tests the spectrum page of the service window by clicking its buttons and reading what reached
// the simulated panel. Open shows the page, picks a curve and empties the logs, so the frames from
// Requests and the texts in ui belong to the clicks that follow. A curve travels between the
// panel's buffers, the form's arrays, the chart series and files, and the tests compare these
// stages. The invert and expression dialogs sit behind global pointers that TearDown clears before
// the forms go. The chart exists only once the page has been shown, so the mouse helpers need Open
// first.
class KXSpectrumFormTest : public testing::GensaLorvinKXServisFormTest {
 protected:
  std::unique_ptr<TInvertovatSpektrumForm> invert;
  std::unique_ptr<TZadatVyrazSpektrumForm> vyraz;
  // Must stay declared before dir, because members are initialised in declaration order and dir
  // asks this folder for its path.
  testing::TempFolder folder{"kxspectrumform"};
  std::filesystem::path dir = folder.Dir();

  void SetUp() override {
    GensaLorvinKXServisFormTest::SetUp();
    invert = std::make_unique<TInvertovatSpektrumForm>();
    InvertovatSpektrumForm = invert.get();
    vyraz = std::make_unique<TZadatVyrazSpektrumForm>();
    ZadatVyrazSpektrumForm = vyraz.get();
    // Small fixtures of each kind in the panel's stored buffers.
    for (int b = 1; b <= 4; ++b)
      for (size_t i = 0; i < panel->buffers[size_t(b)].size(); ++i)
        panel->buffers[size_t(b)][i] = uint8_t(b * 10 + i % 7);
  }
  void TearDown() override {
    InvertovatSpektrumForm = nullptr;
    invert.reset();
    ZadatVyrazSpektrumForm = nullptr;
    vyraz.reset();
    GensaLorvinKXServisFormTest::TearDown();
  }
  // The select's items are in the order of SpectrumKind, so the enum value is the item index. The
  // logs are cleared last, after showing the page and switching the curve, so that later counts
  // start from zero.
  void Open(K kind) {
    Show(kpSpektrum);
    servis->SpectrumSelect->SetItemIndex(int(kind));
    panel->serviceRequests.clear();
    ui.messages.clear();
  }
  // The offsets of the blocks of `sub`.
  std::vector<int> Offsets(uint8_t sub) const {
    std::vector<int> out;
    // The offset is sent high byte first in bytes 5 and 6, for example 1 and 0x40 for 320. It
    // counts bytes, not spectrum values.
    for (const Bytes& r : Requests(sub)) out.push_back(r[5] << 8 | r[6]);
    return out;
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  // Line n holds the number n, so after loading, point i must hold i + 1. The stream is binary to
  // keep the CRLF endings exactly as written.
  void WriteLines(const std::string& path, int count) const {
    std::ofstream f(path, std::ios::binary);
    for (int i = 0; i < count; ++i) f << i + 1 << "\r\n";
  }
  template <class Dialog>
  void Answer(Dialog* dialog, std::function<void()> answer, std::function<void()> click) {
    // The timer has to be queued before the click: the dialog runs its own event loop inside
    // click(), and that loop fires the timer which fills the dialog in and closes it.
    QTimer::singleShot(0, dialog, [answer] { answer(); });
    click();
  }
  // The viewport pixel of chart value (x, y).
  QPoint Pixel(double x, double y) const {
    QChart* chart = servis->Graf->chart();
    const QPointF at = chart->mapToPosition(QPointF(x, y), servis->DataGrafu);
    return servis->Graf->mapFromScene(chart->mapToScene(at));
  }
  // buttons are the ones held during the event, while button is the one that changed. A move
  // therefore passes no button, and a release passes the left button with none held. The event
  // goes straight to the viewport, where the view receives its mouse input.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods,
             Qt::MouseButton button = Qt::NoButton) {
    QWidget* v = servis->Graf->viewport();
    QMouseEvent e(type, QPointF(at), v->mapToGlobal(QPointF(at)), button, buttons, mods);
    QApplication::sendEvent(v, &e);
  }
  void LayoutChart() {
    const QSize size(600, 400);
    servis->Graf->resize(size);
    // The resize event is sent by hand and pending events are processed, so the plot area has its
    // final geometry before Pixel converts any position.
    QResizeEvent e(size, QSize());
    QApplication::sendEvent(servis->Graf, &e);
    QApplication::processEvents();
  }
};

TEST_F(KXSpectrumFormTest, ThePageDrawsTheChosenSpectrum) {
  EXPECT_EQ(servis->Graf, nullptr);  // made when the page first shows
  EXPECT_EQ(servis->HlasitostAECInput->Value(), 100);
  EXPECT_EQ(servis->SpectrumSelect->ItemIndex(), 0);
  Show(kpSpektrum);
  ASSERT_NE(servis->Graf, nullptr);
  EXPECT_EQ(servis->DataGrafu->pen().color(), QColor(Qt::red));
  EXPECT_EQ(servis->DataGrafu->pen().width(), 2);
  // Each chart point of the near curve combines four of its 1024 values; for point 1 these are 2,
  // 3, 513 and 514. The mean is taken over magnitudes: (100 + 100 + 200 + 0) / 4 = 100, whereas a
  // signed mean would give 50.
  servis->NearSpectrum[2] = 100;
  servis->NearSpectrum[3] = -100;
  servis->NearSpectrum[513] = 200;
  servis->NearSpectrum[514] = 0;
  // Writing to the array does not touch the chart, so the redraw is asked for here.
  servis->SpectrumSelectClick();
  ASSERT_EQ(servis->DataGrafu->count(), 256);
  EXPECT_DOUBLE_EQ(servis->DataGrafu->at(1).x(), 31.25);
  EXPECT_DOUBLE_EQ(servis->DataGrafu->at(1).y(), 100);
  EXPECT_DOUBLE_EQ(servis->DataGrafu->at(0).x(), 0);
  const auto* x = static_cast<QValueAxis*>(servis->Graf->chart()->axes(Qt::Horizontal).front());
  // Points are 8000 / 256 = 31.25 Hz apart and the axis starts at point 1. Point 0 is in the
  // series but lies left of the visible range; point 255 is at 255 * 31.25 = 7968.75.
  EXPECT_DOUBLE_EQ(x->min(), 31.25);
  EXPECT_DOUBLE_EQ(x->max(), 7968.75);
  EXPECT_DOUBLE_EQ(servis->PointFrequency(255), 7968.75);
  servis->FarSpectrum[9] = 500;
  servis->SpectrumSelect->SetItemIndex(1);
  // Changing the item index redraws by itself, with no separate click call.
  EXPECT_DOUBLE_EQ(servis->DataGrafu->at(9).y(), 500);
}

TEST_F(KXSpectrumFormTest, PrecistReadsTheStoredBufferOfEachKind) {
  // The block counts follow from 32 bytes a block. Near has 1024 two-byte values, 2048 bytes or 64
  // blocks; far has 256 two-byte values, 16 blocks; microphone and speaker have 256 single bytes,
  // 8 blocks.
  struct Row {
    K kind;
    uint8_t selector;
    size_t blocks;
    std::string caption;
  };
  for (const Row& r : {Row{K::Blizke, 1, 64, "Čtu blízké spektrum"},
                       Row{K::Vzdalene, 2, 16, "Čtu vzdálené spektrum"},
                       Row{K::Mikrofon, 3, 8, "Čtu spektrum mikrofonu"},
                       Row{K::Reproduktor, 4, 8, "Čtu spektrum reproduktoru"}}) {
    Open(r.kind);
    servis->PrecistSpektrumButton->click();
    const auto blocks = Requests(28);
    ASSERT_EQ(blocks.size(), r.blocks) << r.caption;
    EXPECT_EQ(blocks.back()[4], r.selector);
    // The last block starts one block before the end, at 63 * 32 = 2016 for the near spectrum.
    EXPECT_EQ(Offsets(28).back(), int(r.blocks - 1) * 32);
    EXPECT_EQ(progress.titles.back(), r.caption);
    EXPECT_FALSE(progress.visible);
    EXPECT_TRUE(ui.messages.empty()) << ui.Texts().front();
  }
  const uint8_t b = 10;  // buffer 1: 10 + i % 7
  // Two-byte values come low byte first: 10 and 11 give 10 + 11 * 256 = 2826.
  EXPECT_EQ(servis->NearSpectrum[0], int16_t(b | (b + 1) << 8));
  EXPECT_EQ(servis->FarSpectrum[1], 20 + 2 + (20 + 3) * 256);
  // The microphone has one byte a value, so value 8 is byte 8, and 8 % 7 = 1 gives 31.
  EXPECT_EQ(servis->MicSpectrum[8], 30 + 1);
  EXPECT_EQ(servis->SpeakerSpectrum[255], 40 + 255 % 7);
  EXPECT_DOUBLE_EQ(servis->DataGrafu->at(255).y(), 40 + 255 % 7);

  // A block lost at 320: the spectrum stays as it was, the chart too.
  servis->MicSpectrum.fill(0);
  Open(K::Vzdalene);
  // The -1 marks values that must survive. Offset 320 is value 160, and value 159 arrived in a
  // block that was answered, yet it must stay -1 too: nothing is taken over until the whole read
  // succeeds.
  servis->FarSpectrum.fill(-1);
  const double shown = servis->DataGrafu->at(160).y();
  // The mute filter sees the bus frame, where each byte sits three places later than in Requests.
  // The sub-command is f[6] and the offset f[8] and f[9], here 0x0140 = 320.
  panel->mute = [](const Bytes& f) { return f[6] == 28 && f[8] == 1 && f[9] == 0x40; };
  servis->PrecistSpektrumButton->click();
  EXPECT_EQ(ui.Texts(), Lines{"Chyba při čtení na adrese 320"});
  EXPECT_EQ(servis->FarSpectrum[159], -1);
  EXPECT_EQ(servis->FarSpectrum[160], -1);
  EXPECT_DOUBLE_EQ(servis->DataGrafu->at(160).y(), shown);  // not redrawn
}

TEST_F(KXSpectrumFormTest, ZapsatSendsTheBlocksAndCommits) {
  Open(K::Vzdalene);
  for (size_t i = 0; i < 256; ++i) servis->FarSpectrum[i] = int32_t(i * 3);
  // Only the low 16 bits are sent: 70000 - 65536 = 4464.
  servis->FarSpectrum[17] = 70000;
  servis->ZapsatSpektrumButton->click();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts().front();
  std::vector<int> offsets;
  for (int o = 0; o <= 480; o += 32) offsets.push_back(o);
  EXPECT_EQ(Offsets(29), offsets);
  const auto blocks = Requests(29);
  // The length is four more than the bytes Requests shows: 7 before the data, 32 of data and 4
  // make 43. The commit below shows five bytes and carries 9.
  EXPECT_EQ(blocks[0][0], 43);  // length byte
  EXPECT_EQ(blocks[0][4], 2);
  EXPECT_EQ(blocks[1][4 + 3 + 2], 4464 & 0xFF);  // value 17 is the second of block 1
  EXPECT_EQ(blocks[1][4 + 3 + 3], 4464 >> 8);
  // One commit follows the blocks, and its last byte names the same buffer, 2, as the blocks did.
  EXPECT_EQ(Requests(30), (std::vector<Bytes>{{9, 0, 12, 30, 2}}));
  EXPECT_EQ(panel->buffers[2][34] | panel->buffers[2][35] << 8, 4464);
  EXPECT_EQ(panel->buffers[2][2 * 200], 600 & 0xFF);
  EXPECT_EQ(progress.titles.back(), "Zapisuji vzdálené spektrum");
  EXPECT_FALSE(progress.visible);

  // Near blocks carry their offset's low byte as sub-index.
  Open(K::Blizke);
  // The last value fills bytes 2046 and 2047, so this checks the end of the last block as well as
  // the sign.
  servis->NearSpectrum[1023] = -2;
  servis->ZapsatSpektrumButton->click();
  const auto near = Requests(29);
  ASSERT_EQ(near.size(), 64u);
  EXPECT_EQ(near[3][1], 96);
  EXPECT_EQ(int16_t(panel->buffers[1][2046] | panel->buffers[1][2047] << 8), -2);
  EXPECT_EQ(Requests(30).back()[4], 1);

  // Stop after 10 blocks: no commit.
  Open(K::Vzdalene);
  // Hiding the progress window is how a stop is signalled. Position 320 is reached after ten
  // blocks of 32 bytes, and max is compared so that only the far write is stopped.
  progress.onUpdate = [](testing::FakeProgress& p) {
    if (p.max == 510 && p.pos == 10 * 32 && p.visible) p.visible = false;
  };
  servis->ZapsatSpektrumButton->click();
  // Without this reset the hook would also stop the far writes further down.
  progress.onUpdate = nullptr;
  EXPECT_EQ(Requests(29).size(), 10u);
  EXPECT_TRUE(Requests(30).empty());

  struct Lost {
    std::function<bool(const Bytes&)> mute;
    std::string text;
  };
  // The two losses end differently. A lost block ends the write before any commit, so sub 30 is
  // never sent. A lost commit comes after all blocks and is still logged as one request, though
  // the panel gives no answer.
  for (const Lost& l :
       {Lost{[](const Bytes& f) { return f[6] == 29 && f[8] == 1 && f[9] == 0x40; },
             "Chyba při zápisu na adrese 320"},
        Lost{[](const Bytes& f) { return f[6] == 30; }, "Chyba při zápisu do DSP FLASH"}}) {
    Open(K::Vzdalene);
    panel->mute = l.mute;
    servis->ZapsatSpektrumButton->click();
    EXPECT_EQ(ui.Texts(), Lines{l.text});
    EXPECT_EQ(Requests(30).size(), l.text.find("320") != std::string::npos ? 0u : 1u);
    EXPECT_FALSE(progress.visible);
  }
}

TEST_F(KXSpectrumFormTest, VyrobniAsksFirst) {
  Open(K::Mikrofon);
  // Answering no must leave the panel without a single request.
  ui.answers = {mbNo};
  servis->VyrobniSpektrumButton->click();
  EXPECT_TRUE(panel->serviceRequests.empty());
  EXPECT_EQ(ui.messages.back().kind, MsgKind::Warning);
  EXPECT_TRUE(ui.messages.back().text.starts_with("Opravdu chcete nastavit výrobní spektrum"));
  ui.answers = {mbYes};
  servis->VyrobniSpektrumButton->click();
  EXPECT_EQ(Requests(31), (std::vector<Bytes>{{8, 100, 12, 31}}));
  EXPECT_EQ(panel->factoryStores, 1);
  ui.messages.clear();
  panel->mute = [](const Bytes& f) { return f[6] == 31; };
  ui.answers = {mbYes};
  servis->VyrobniSpektrumButton->click();
  // The last text is taken because the question itself is also in the list.
  EXPECT_EQ(ui.Texts().back(), "Chyba při zápisu do DSP FLASH");
}

TEST_F(KXSpectrumFormTest, ZmeritMeasuresAndReadsTheResult) {
  panel->measureMs = 1000;
  Open(K::Blizke);
  servis->HlasitostAECInput->SetText("300");  // its low byte: 44
  servis->ZmeritSpektrumBtn->click();
  EXPECT_TRUE(ui.messages.empty()) << ui.Texts().front();
  EXPECT_EQ(Requests(32), (std::vector<Bytes>{{9, 0, 12, 32, 44}}));
  EXPECT_EQ(Requests(28).size(), 64u);
  // The measured curve is read from buffer 5, not from the stored near spectrum in buffer 1. The
  // far measurement reads buffer 6 in the same way.
  EXPECT_EQ(Requests(28).front()[4], 5);
  // The simulated near result is 200 + (i * 37) % 9000, so value 10 is 570.
  EXPECT_EQ(servis->NearSpectrum[10], 200 + 370);
  // Sub 40 closes the measurement and comes after the last block is read.
  EXPECT_EQ(Subs().back(), 40);
  EXPECT_TRUE(servis->isEnabled());
  EXPECT_FALSE(progress.visible);
  // Point 0 combines values 0, 1, 511 and 512: (200 + 237 + 1107 + 1144) / 4 = 672.
  EXPECT_DOUBLE_EQ(servis->DataGrafu->at(0).y(),
                   (200 + 237 + (200 + (511 * 37) % 9000) + (200 + (512 * 37) % 9000)) / 4.0);

  // The microphone needs the technician's yes; the speaker reports an
  // overload after its curve is drawn.
  Open(K::Mikrofon);
  ui.answers = {mbNo};
  servis->ZmeritSpektrumBtn->click();
  EXPECT_TRUE(panel->serviceRequests.empty());
  EXPECT_EQ(ui.messages.back().title, "Měření mikrofonu");
  Open(K::Reproduktor);
  panel->overloadAt = {1};
  ui.answers = {mbYes};
  // Text that is no number is sent as volume 0, as the request below shows.
  servis->HlasitostAECInput->SetText("x");
  // The hook runs while the overload message is being shown, so it proves that the curve was drawn
  // before the message and not after it.
  ui.onMessage = [this](const testing::ShownMessage& m) {
    if (m.title == "Přetížení") {
      EXPECT_DOUBLE_EQ(servis->DataGrafu->at(3).y(), 40 + 21);
    }
  };
  servis->ZmeritSpektrumBtn->click();
  ui.onMessage = nullptr;
  EXPECT_EQ(Requests(35), (std::vector<Bytes>{{9, 0, 12, 35, 0}}));
  EXPECT_EQ(servis->SpeakerSpectrum[3], 40 + 21);
  // The question and the overload warning are the only messages; the read itself adds none.
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].title, "Měření reproduktoru");
  EXPECT_EQ(ui.messages[1].title, "Přetížení");
  EXPECT_EQ(ui.messages[1].text,
            "Při měření došlo k přetížení, signál byl příliš silný, měření není správné.\r\n"
            "Nastavte nižší úroveň hlasitost AEC a opakujte měření");

  // An unanswered start.
  Open(K::Blizke);
  panel->mute = [](const Bytes& f) { return f[6] == 32; };
  servis->ZmeritSpektrumBtn->click();
  EXPECT_EQ(ui.Texts(), Lines{"Nepodařilo se odeslat požadavek měření přeslechu"});
  // The closing 40 goes out even when the start was not answered, and no block is read.
  EXPECT_EQ(Subs(), (std::vector<int>{32, 40}));
  EXPECT_TRUE(servis->isEnabled());
}

TEST_F(KXSpectrumFormTest, TheFarMeasurementCallsFirst) {
  panel->measureMs = 1000;
  // An empty ID, one that is no number, and 0 and 256 on either side of the range 1 to 255 end the
  // command silently, before the call or any service request.
  for (const char* id : {"", "x", "0", "256"}) {
    Open(K::Vzdalene);
    panel->byteMessages.clear();
    ui.promptAnswers = {{true, id}};
    servis->ZmeritSpektrumBtn->click();
    EXPECT_TRUE(panel->byteMessages.empty()) << id;
    EXPECT_TRUE(panel->serviceRequests.empty()) << id;
    EXPECT_TRUE(ui.messages.empty()) << id;
  }
  EXPECT_EQ(ui.prompts.back(), "Měření vzdáleného přeslechu|Zadejte ID vzdáleného zařízení");

  // The phone the panel calls: a Lorvin Farel at 61.
  auto& far = static_cast<sim::LorvinFarel&>(bus.Add(std::make_unique<sim::LorvinFarel>(61)));
  Open(K::Vzdalene);
  panel->connectAfterPolls = 3;
  ui.promptAnswers = {{true, "61"}};
  servis->ZmeritSpektrumBtn->click();
  EXPECT_EQ(ui.Texts(), Lines{});
  ASSERT_FALSE(panel->byteMessages.empty());
  EXPECT_EQ(panel->byteMessages.back(), (sim::CallableDevice::ByteMessage{55, 61}));
  // Sub 37 asks about the call's state. The panel connects at the third poll, and only then is the
  // measurement started with sub 33.
  EXPECT_EQ(Requests(37).size(), 3u);
  EXPECT_EQ(Requests(37).front()[1], 2);
  EXPECT_EQ(Requests(33), (std::vector<Bytes>{{9, 0, 12, 33, 100}}));
  EXPECT_EQ(Requests(28).size(), 16u);
  EXPECT_EQ(Requests(28).front()[4], 6);
  // Bytes 40 and 47 make 40 + 47 * 256 = 12072, again low byte first.
  EXPECT_EQ(servis->FarSpectrum[0], 40 + (40 + 7) * 256);

  // As the phone at the ID takes the call; an ID where no phone that can
  // answer is (62: nobody; 60: the panel itself) rings until the program
  // gives up.
  struct Outcome {
    sim::FarCall how;
    const char* id;
    std::string text;
    size_t polls;
  };
  // Busy and refused are known at the first poll, whereas silence is polled 200 times before the
  // program gives up. ID 60 is the panel's own and counts as nobody answering.
  for (const Outcome& o : {Outcome{sim::FarCall::Busy, "61", "Obsazeno", 1},
                           Outcome{sim::FarCall::Refuse, "61", "Nelze se spojit", 1},
                           Outcome{sim::FarCall::Silent, "61", "Nikdo to nezvedá", 200},
                           Outcome{sim::FarCall::Accept, "62", "Nikdo to nezvedá", 200},
                           Outcome{sim::FarCall::Accept, "60", "Nikdo to nezvedá", 200}}) {
    SCOPED_TRACE(o.id);
    Open(K::Vzdalene);
    far.farCall = o.how;
    ui.promptAnswers = {{true, o.id}};
    servis->ZmeritSpektrumBtn->click();
    EXPECT_EQ(ui.Texts(), Lines{o.text});
    EXPECT_EQ(Requests(37).size(), o.polls) << o.text;
    // The call is hung up in each of these outcomes, even though the measurement never started.
    EXPECT_EQ(Subs().back(), 40) << o.text;
    EXPECT_TRUE(Requests(33).empty());
    EXPECT_TRUE(servis->isEnabled());
    EXPECT_FALSE(progress.visible);
  }

  // Stop while nobody answers hangs up and says so once.
  Open(K::Vzdalene);
  // The window is hidden at position 5, which matches the five polls counted below.
  progress.onUpdate = [](testing::FakeProgress& p) {
    if (p.pos == 5) p.visible = false;
  };
  ui.promptAnswers = {{true, "62"}};
  servis->ZmeritSpektrumBtn->click();
  progress.onUpdate = nullptr;
  EXPECT_EQ(ui.Texts(), Lines{kMeasurementStoppedText});
  EXPECT_EQ(Requests(37).size(), 5u);
  EXPECT_EQ(Subs().back(), 40);
  EXPECT_TRUE(Requests(33).empty());
  EXPECT_TRUE(servis->isEnabled());
}

TEST_F(KXSpectrumFormTest, FilesOfTheFourKinds) {
  Open(K::Blizke);
  // A negative first value shows that the sign is written. The other values are still 0, hence the
  // second line.
  servis->NearSpectrum[0] = -3;
  const std::string near = Path("a.BlizkeSpektrum");
  ui.fileAnswers = {{true, near}};
  servis->UlozitSpektrumButton->click();
  // Read in binary so that the carriage returns can be counted.
  std::ifstream in(near, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 1024);
  EXPECT_EQ(std::count(s.begin(), s.end(), '\r'), 1024);
  EXPECT_TRUE(s.starts_with("-3\r\n0\r\n"));
  EXPECT_EQ(ui.fileRequests.back().filter, "Blízké spektrum (*.BlizkeSpektrum)");
  EXPECT_EQ(ui.fileRequests.back().defaultExt, "BlizkeSpektrum");
  EXPECT_EQ(ui.fileRequests.back().fileName, "");
  // The dialog is cancelled, since only the name it proposes matters here.
  ui.fileAnswers = {{false, ""}};
  servis->UlozitSpektrumButton->click();
  EXPECT_EQ(ui.fileRequests.back().fileName, near);  // saving again proposes it

  // The filter chosen names the spectrum, whatever the extension.
  const std::string far300 = Path("300.txt"), far100 = Path("100.VzdaleneSpektrum");
  WriteLines(far300, 300);
  WriteLines(far100, 100);
  // The 9 cannot come from either file, so it reveals values a load failed to overwrite.
  servis->FarSpectrum.fill(9);
  ui.fileAnswers = {{true, far300}};
  // Filters count from 1 and list items from 0, so filter 2 selects item 1.
  ui.fileFilters = {2};
  servis->OtevritSpektrumButton->click();
  EXPECT_EQ(ui.fileRequests.back().filter,
            "Blízké spektrum (*.BlizkeSpektrum);;Vzdálené spektrum (*.VzdaleneSpektrum);;Spektrum "
            "mikrofonu (*.MikrofonSpektrum);;Spektrum reproduktoru (*.ReproduktorSpektrum)");
  EXPECT_EQ(servis->SpectrumSelect->ItemIndex(), 1);
  // The file has 300 lines, but the spectrum takes the first 256 and ignores the rest.
  EXPECT_EQ(servis->FarSpectrum[255], 256);
  EXPECT_DOUBLE_EQ(servis->DataGrafu->at(255).y(), 256);
  ui.fileAnswers = {{true, far100}};
  ui.fileFilters = {2};
  servis->OtevritSpektrumButton->click();
  EXPECT_EQ(servis->FarSpectrum[99], 100);
  // A shorter file fills the remainder with zeros: 256 - 100 = 156.
  EXPECT_EQ(std::count(servis->FarSpectrum.begin(), servis->FarSpectrum.end(), 0), 156);
  ui.fileAnswers = {{true, far100}};
  // The same file under filter 3 loads into the microphone curve and leaves the far one as it was.
  ui.fileFilters = {3};
  servis->OtevritSpektrumButton->click();
  EXPECT_EQ(servis->SpectrumSelect->ItemIndex(), 2);
  EXPECT_EQ(servis->MicSpectrum[99], 100);
  EXPECT_EQ(servis->FarSpectrum[99], 100);
  EXPECT_TRUE(ui.messages.empty());

  // A line that is no integer: the values before it stay loaded.
  const std::string bad = Path("bad.MikrofonSpektrum");
  std::ofstream(bad, std::ios::binary) << "5\r\n6\r\nsix\r\n7\r\n";
  ui.fileAnswers = {{true, bad}};
  ui.fileFilters = {3};
  servis->OtevritSpektrumButton->click();
  EXPECT_EQ(ui.Texts(), Lines{"Chyba při čtení souboru " + bad + " (řádek 3)"});
  EXPECT_EQ(servis->MicSpectrum[1], 6);
  EXPECT_EQ(servis->MicSpectrum[2], 3);
  EXPECT_DOUBLE_EQ(servis->DataGrafu->at(1).y(), 6);
}

TEST_F(KXSpectrumFormTest, TheMouseEditsTheCurve) {
  Open(K::Vzdalene);
  servis->FarSpectrum.fill(1000);
  servis->SpectrumSelectClick();
  LayoutChart();
  // Ctrl-drag anchored at point 3: the preview replaces the series, the
  // release applies it.
  Mouse(QEvent::MouseButtonPress, Pixel(3 * 31.25, 1000), Qt::LeftButton, Qt::ControlModifier,
        Qt::LeftButton);
  // 93.75 Hz is exactly point 3, which becomes the anchor of the drag.
  EXPECT_EQ(servis->GrafEdit.EditIndex, 3);
  // The pointer moves on to point 5, but the curve is still lifted around point 3; only the
  // pointer's height sets the amount.
  Mouse(QEvent::MouseMove, Pixel(5 * 31.25, 1030), Qt::LeftButton, Qt::ControlModifier);
  const double d = servis->DataGrafu->at(3).y() - 1000;
  EXPECT_NEAR(d, 30, 6);  // a pixel's worth of value
  // The lift shrinks away from the anchor. With d = 30, point 4 rises by 24, and points 1 and 8
  // are already outside it.
  EXPECT_NEAR(servis->DataGrafu->at(4).y() - 1000, d * 4 / 5, 1e-9);
  EXPECT_DOUBLE_EQ(servis->DataGrafu->at(1).y(), 1000);
  EXPECT_DOUBLE_EQ(servis->DataGrafu->at(8).y(), 1000);
  // During the drag only the series shows the change; the array is written on release.
  EXPECT_EQ(servis->FarSpectrum[3], 1000);
  Mouse(QEvent::MouseButtonRelease, Pixel(5 * 31.25, 1030), Qt::NoButton, Qt::ControlModifier,
        Qt::LeftButton);
  // The spectrum holds integers, so the previewed value is rounded, with halves going to the even
  // neighbour.
  EXPECT_EQ(servis->FarSpectrum[3], RoundHalfEven32(1000 + d));
  EXPECT_EQ(servis->FarSpectrum[8], 1000);
  EXPECT_EQ(servis->GrafEdit.EditIndex, 0);

  // Shift-click left of 15.6 Hz edits point 0.
  int index = -1;
  double value = 0;
  // 5 Hz is closer to 0 than to 31.25, the halfway mark being about 15.6 Hz.
  const QPoint left = Pixel(5, 500);
  ASSERT_TRUE(servis->GraphPointFromMouse(left.x(), left.y(), index, value));
  EXPECT_EQ(index, 0);
  Mouse(QEvent::MouseButtonPress, left, Qt::LeftButton, Qt::ShiftModifier, Qt::LeftButton);
  // Checked before the release, because a Shift-click writes the value already on the press.
  EXPECT_NEAR(servis->FarSpectrum[0], 500, 10);
  Mouse(QEvent::MouseButtonRelease, left, Qt::NoButton, Qt::ShiftModifier, Qt::LeftButton);

  // On the microphone curve a value above 127 does nothing.
  servis->MicSpectrum.fill(100);
  servis->SpectrumSelect->SetItemIndex(2);
  LayoutChart();
  // 1000 / 31.25 = 32, so both clicks aim at point 32. The pixels are computed after the switch to
  // the microphone curve, since they depend on its axes.
  const QPoint high = Pixel(1000, 140), low = Pixel(1000, 50);
  Mouse(QEvent::MouseButtonPress, high, Qt::LeftButton, Qt::ShiftModifier, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, high, Qt::NoButton, Qt::ShiftModifier, Qt::LeftButton);
  EXPECT_EQ(std::count(servis->MicSpectrum.begin(), servis->MicSpectrum.end(), 100), 256);
  Mouse(QEvent::MouseButtonPress, low, Qt::LeftButton, Qt::ShiftModifier, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, low, Qt::NoButton, Qt::ShiftModifier, Qt::LeftButton);
  EXPECT_NEAR(servis->MicSpectrum[32], 50, 2);
  // Alt or a second modifier is no edit.
  Mouse(QEvent::MouseButtonPress, low, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier,
        Qt::LeftButton);
  EXPECT_EQ(servis->MicSpectrum[40], 100);
}

TEST_F(KXSpectrumFormTest, InvertovatAndVypocetChangeTheCurves) {
  Open(K::Mikrofon);
  servis->MicSpectrum[0] = 1;
  servis->MicSpectrum[1] = 127;
  servis->MicSpectrum[2] = 50;
  // Takes the texts for the dialog's maximum and multiplier.
  auto inversion = [&](const char* m, const char* f) {
    Answer(
        invert.get(),
        [&] {
          invert->MaxEdit->setText(m);
          invert->NasobeniEdit->setText(f);
          invert->BitBtn1->click();
        },
        [&] { servis->InvertCharBtn->click(); });
  };
  inversion("127", "1");  // would divide by zero: nothing
  EXPECT_EQ(servis->MicSpectrum[0], 1);
  // With these inputs value v becomes 127 - v: 1 gives 126 and 50 gives 77. The value 127 would
  // give 0 and comes out as 1.
  inversion("0", "1.0");
  EXPECT_EQ(servis->MicSpectrum[0], 126);
  EXPECT_EQ(servis->MicSpectrum[1], 1);
  EXPECT_EQ(servis->MicSpectrum[2], 77);
  EXPECT_DOUBLE_EQ(servis->DataGrafu->at(2).y(), 77);
  EXPECT_TRUE(ui.messages.empty());

  auto run = [&](const QString& text) {
    Answer(
        vyraz.get(),
        [&] {
          vyraz->VyrazEdit->setText(text);
          vyraz->OKBtn->click();
        },
        [&] { servis->VypocetBtn->click(); });
  };
  servis->SpectrumSelect->SetItemIndex(3);
  // Res is the result of the previous point and starts at 0, so the curve becomes 1, 2, 3 up to
  // 256.
  run("Res+1");
  for (int j = 0; j < 256; ++j) EXPECT_EQ(servis->SpeakerSpectrum[size_t(j)], j + 1);
  // Y is the point's present value, so the last point goes from 256 to 512.
  run("Y*2");
  EXPECT_EQ(servis->SpeakerSpectrum[255], 512);
  EXPECT_DOUBLE_EQ(servis->DataGrafu->at(255).y(), 512);
  // Data reads the curve by index. Point 0 holds 2 after the doubling, and the last point receives
  // it.
  run("Data[0]");
  EXPECT_EQ(servis->SpeakerSpectrum[255], 2);
  // Fails at point 200, after earlier points have already been calculated. The curve must still
  // equal the copy taken before, so results are kept apart until all points have succeeded.
  servis->EvaluateCurvePoint = [](const TPrvek* t, double& r, double value, double res) {
    if (Expression().ExprX == 200) {
      Expression().ExprError = "Neexistující prvek";
      return true;
    }
    return EvaluateExpression(t, r, TExprMessage{}, value, res);
  };
  const auto before = servis->SpeakerSpectrum;
  run("X*3");
  EXPECT_EQ(ui.Texts(), Lines{"Neexistující prvek"});
  EXPECT_EQ(ui.messages.back().kind, MsgKind::Error);
  EXPECT_EQ(servis->SpeakerSpectrum, before);
  // Removes the hook, which would otherwise stay in force for the expression run below.
  servis->EvaluateCurvePoint = nullptr;

  // The near and far spectra take neither command.
  ui.messages.clear();
  servis->SpectrumSelect->SetItemIndex(1);
  const auto far = servis->FarSpectrum;
  run("Y*2");
  inversion("0", "1");
  EXPECT_EQ(servis->FarSpectrum, far);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(KXSpectrumFormTest, AnEmptyFileLeavesTheSpectrum) {
  Open(K::Mikrofon);
  servis->MicSpectrum.fill(4);
  const std::string empty = Path("empty.MikrofonSpektrum");
  // The file has one empty line but no value. Filling with zeros, as for a short file, would wipe
  // the curve, so this case is reported and the 4s must remain.
  std::ofstream(empty, std::ios::binary) << "\r\n";
  ui.messages.clear();
  ui.fileAnswers = {{true, empty}};
  ui.fileFilters = {3};
  servis->OtevritSpektrumButton->click();
  EXPECT_EQ(ui.Texts(), Lines{"Soubor " + empty +
                              " neobsahuje žádnou hodnotu spektra.\r\nSpektrum zůstalo beze "
                              "změny."});
  EXPECT_EQ(std::count(servis->MicSpectrum.begin(), servis->MicSpectrum.end(), 4), 256);
}

}  // namespace
}  // namespace vemo
