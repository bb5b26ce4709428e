// One operation on the bus at a time, for every window of the program: while
// an operation waits, no close path takes a window away or runs its hide
// handler (each acts as Stop and the window goes once the operation has
// ended), and no click in another window starts a second operation.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "buslink/FirmwareUnit.h"
#include "buslink/FormContentUnit.h"
#include "buslink/Hardware.h"
#include "buslink/ProgressUnit.h"
#include "buslink/QtBusGuard.h"
#include "buslink/SpojeniUnit.h"
#include "buslink/tests/forms/ModalRun.h"
#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "controls/GroupsUnit.h"
#include "devices/access/PristupKXSD.h"
#include "devices/common/ServisPoll.h"
#include "devices/common/SpektrumFile.h"
#include "devices/kxpanel/GensaLorvinKXCodes.h"
#include "devices/kxpanel/GensaLorvinKXServis.h"
#include "devices/kxpanel/GensaLorvinKXServisUnit.h"
#include "devices/kxpanel/GensaLorvinKXUnit.h"
#include "devices/kxpanel/PristupKXSDUnit.h"
#include "devices/other/ZdrojStavUnit.h"
#include "devices/panels/Gensa6PServisUnit.h"
#include "devices/panels/Gensa7YServisUnit.h"
#include "devices/panels/GensaBixServis.h"
#include "devices/panels/GensaBixServisUnit.h"
#include "devices/panels/GensaBixVovuServisUnit.h"
#include "devices/panels/GensaLorvinServis.h"
#include "devices/panels/GensaLorvinServisUnit.h"
#include "devices/panels/GensaLorvinUnit.h"
#include "devices/panels/GensaServis.h"
#include "devices/panels/GensaServisUnit.h"
#include "devices/phones/BastraLorvinServis.h"
#include "devices/phones/BastraLorvinServisUnit.h"
#include "devices/phones/CorselLorvinServis.h"
#include "devices/phones/CorselLorvinServisUnit.h"
#include "devices/phones/LorvinFarelServis.h"
#include "devices/phones/LorvinFarelServisUnit.h"
#include "devices/phones/LorvinFarelUnit.h"
#include "devices/phones/NerdaRK14Servis.h"
#include "devices/phones/NerdaRK14ServisUnit.h"
#include "devices/phones/SpektrumPageUnit.h"
#include "devices/phones/TelefonBixVovuServisUnit.h"
#include "mainwindow/FormsUnit.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/ProgramFamilies.h"
#include "mainwindow/ProgramForms.h"
#include "mainwindow/tests/forms/DemoBus.h"
#include "sim/devices/EveryFamily.h"
#include "sim/devices/LorvinFarel.h"
#include "sim/devices/PowerSupply.h"

namespace vemo {
namespace {

constexpr int kSilentId = 200;  // nobody on the bus answers it
constexpr int kWaitMs = 30;
// A stopped operation ends within its request's tries.
constexpr int64_t kStopBoundMs = 5000;
// A test with no stop runs its steps out, each failing on the silent device.
constexpr int64_t kRunsOutMs = 10000;

std::string Name(const QWidget& w) {
  return w.metaObject()->className();
}

// Ways a user or the program takes a window away.
struct ClosePath {
  const char* name;
  // False when the window offers no such path.
  std::function<bool(QWidget&)> run;
};

QAbstractButton* CloseButton(QWidget& w) {
  for (auto* b : w.findChildren<QAbstractButton*>()) {
    const QString t = b->text().remove('&');
    if (b->isEnabled() && (t == "Konec" || t == "Zavřít")) return b;
  }
  return nullptr;
}

const std::vector<ClosePath>& ClosePaths() {
  static const std::vector<ClosePath> paths = {
      // The window manager's close, as the title bar's button sends it.
      {"title bar",
       [](QWidget& w) {
         if (!w.windowHandle()) return false;
         w.windowHandle()->close();
         return true;
       }},
      {"Alt+F4", [](QWidget& w) { return w.close() || true; }},
      {"Escape",
       [](QWidget& w) {
         if (!qobject_cast<QDialog*>(&w)) return false;
         QTest::keyClick(&w, Qt::Key_Escape);
         return true;
       }},
      {"Konec",
       [](QWidget& w) {
         QAbstractButton* b = CloseButton(w);
         if (!b) return false;
         b->click();
         return true;
       }},
      {"hidden by its owner",
       [](QWidget& w) {
         w.hide();
         return true;
       }},
  };
  return paths;
}

class OneOperationTest : public testing::SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    RegisterProgramFamilies();
    forms_ = CreateForms(ProgramForms(), {}, ScreenDensity{});
    ui.onProcessMessages = [this] { Serve(); };
  }
  void TearDown() override {
    ui.onProcessMessages = {};
    for (QWidget* w : forms_) w->hide();
    RunPendingCloses();
    DestroyForms(forms_);
    SimFixture::TearDown();
  }

  // What the window loop does inside a wait: timers, then Qt's events.
  void Serve() {
    clock.RunDueTimers();
    QCoreApplication::processEvents();
    if (during_) during_();
  }

  // An operation of the given kind that the silent device makes last.
  static void Operation(int kind) {
    TBuf buf{};
    switch (kind) {
      case 0:  // a request's wait
        WaitBusAnswer(12, kSilentId, kWaitMs, true, buf.data());
        break;
      case 1:  // a pause between two steps
        ServisPause(kWaitMs);
        break;
      default:  // a loop that serves the windows while its progress window shows
        for (int i = 0; i < 20 && Progress().Visible(); ++i) {
          Clock().SleepMs(10);
          Ui().ProcessMessages();
        }
        break;
    }
  }

  // The windows a user can close: not the progress and firmware windows,
  // whose hiding is Stop itself, nor the main window, whose closing ends the
  // program (QuittingWaitsForTheOperation).
  std::vector<QWidget*> Closable() const {
    std::vector<QWidget*> out;
    for (QWidget* w : forms_)
      if (!qobject_cast<TProgressForm*>(w) && !qobject_cast<TFirmwareForm*>(w) && w != MainForm)
        out.push_back(w);
    return out;
  }

  void ShowAlone(QWidget& w) {
    ui.answers.clear();
    w.show();
    clock.RunFor(50);
    QCoreApplication::processEvents();
  }

  std::vector<QWidget*> forms_;
  std::function<void()> during_;
  testing::WorkingFolder folder_;
};

// Counts the close and hide events that reach a window itself.
class SeenCloses : public QObject {
 public:
  explicit SeenCloses(QWidget& w) : w_(w) { w_.installEventFilter(this); }
  ~SeenCloses() override { w_.removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == &w_ && (e->type() == QEvent::Close || e->type() == QEvent::Hide)) ++count;
    return false;
  }

 private:
  QWidget& w_;
};

// Every window of the program and every way to take it away, during each
// kind of operation: the window stays while it runs, nothing of the close
// reaches it, nothing of another operation even tries the bus (a hide
// handler's reset included), the close stops the operation, and the window
// goes once it has ended, as it would have without one. Every other time the
// window is modal and the operation is its own poll, started by a timer
// while the window is up: that window is none of the operation's own
// dialogs, which close as they like.
TEST_F(OneOperationTest, NoWindowLeavesWhileAnOperationRuns) {
  int checked = 0;
  for (QWidget* w : Closable()) {
    for (const ClosePath& path : ClosePaths()) {
      SCOPED_TRACE(Name(*w) + ", " + path.name);
      // Without an operation: what the path does to this window.
      ShowAlone(*w);
      if (!w->isVisible()) continue;  // a window that will not stay shown alone
      if (!path.run(*w)) continue;
      QCoreApplication::processEvents();
      const bool goesAlone = !w->isVisible();
      const int kind = checked % 3;
      const bool modal = checked % 2 == 1;
      ++checked;
      const Qt::WindowModality modality = w->windowModality();
      if (modal) w->setWindowModality(Qt::ApplicationModal);
      ShowAlone(*w);
      ASSERT_TRUE(w->isVisible());

      bus.ClearTrace();
      const int32_t refused = RefusedLinkCalls();
      progress.Show("Operace");
      bool tried = false, stayed = true;
      during_ = [&] {
        if (!tried) {
          tried = true;
          path.run(*w);
        } else {
          stayed = stayed && w->isVisible();
        }
      };
      {
        SeenCloses seen(*w);
        if (modal) {
          QTimer tick;
          tick.setSingleShot(true);
          QObject::connect(&tick, &QTimer::timeout, [kind] { Operation(kind); });
          tick.start(0);
          while (tick.isActive()) QCoreApplication::processEvents();
        } else {
          Operation(kind);
        }
        EXPECT_EQ(seen.count, 0) << "the close reached the window inside the operation";
      }
      during_ = {};
      EXPECT_TRUE(tried);
      EXPECT_TRUE(stayed);
      EXPECT_TRUE(w->isVisible());
      EXPECT_FALSE(progress.visible) << "the close did not stop the operation";
      EXPECT_EQ(RefusedLinkCalls(), refused);
      EXPECT_EQ(CarriedWrites(), std::vector<sim::Bytes>{});
      EXPECT_EQ(PendingCloses(), 1);

      RunPendingCloses();
      QCoreApplication::processEvents();
      EXPECT_EQ(PendingCloses(), 0);
      EXPECT_EQ(!w->isVisible(), goesAlone);
      w->hide();
      w->setWindowModality(modality);
    }
  }
  EXPECT_GT(checked, 100);
}

// Quitting while an operation runs: the program ends once it has, and closes
// the link after its last frame, not inside its wait.
TEST_F(OneOperationTest, QuittingWaitsForTheOperation) {
  MainForm->FirstActivation = false;  // the bus is attached already
  ShowAlone(*MainForm);
  ASSERT_TRUE(IsUsbOpen());
  bool closed = false;
  QObject::connect(MainForm, &TMainForm::Closed, [&] { closed = true; });
  bus.ClearTrace();
  progress.Show("Operace");
  bool tried = false, stayed = true;
  during_ = [&] {
    if (!tried) {
      tried = true;
      MainForm->close();
    }
    stayed = stayed && MainForm->isVisible() && !closed && IsUsbOpen();
  };
  Operation(0);
  during_ = {};
  EXPECT_TRUE(tried);
  EXPECT_TRUE(stayed);
  EXPECT_FALSE(progress.visible);
  EXPECT_FALSE(closed);
  RunPendingCloses();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(MainForm->isVisible());
}

// During each kind of operation, every button of the main window, a device
// form and another service window is clicked: each click is refused with
// the one word, and nothing of a second operation even tries the bus. The
// device form is the one the operation was started from: while the progress
// window shows, Stop is there and the form's own buttons are refused too.
TEST_F(OneOperationTest, NoClickStartsASecondOperation) {
  MainForm->FirstActivation = false;  // the bus is attached already
  std::vector<QWidget*> others;
  for (QWidget* w : forms_)
    if (w == MainForm || Name(*w) == "vemo::TZdrojForm" || Name(*w) == "vemo::TAnyDeviceServisForm")
      others.push_back(w);
  ASSERT_EQ(others.size(), 3u);
  for (QWidget* w : others) ShowAlone(*w);
  QWidget* own = others[1];
  ASSERT_EQ(Name(*own), "vemo::TZdrojForm");
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    std::vector<QAbstractButton*> buttons;
    for (QWidget* w : others)
      for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled()) buttons.push_back(b);
    ASSERT_GT(buttons.size(), 10u);
    bus.ClearTrace();
    ui.messages.clear();
    const int32_t refusedCalls = RefusedLinkCalls();
    const int refusedClicks = RefusedControls();
    QTest::mouseClick(own, Qt::LeftButton, {}, QPoint(1, 1));
    progress.Show("Operace");
    bool clicked = false;
    during_ = [&] {
      if (clicked) return;
      clicked = true;
      for (QAbstractButton* b : buttons) QTest::mouseClick(b, Qt::LeftButton);
    };
    Operation(kind);
    during_ = {};
    progress.Hide();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(RefusedControls() - refusedClicks, int(buttons.size()));
    // The word stays up once the click is let go.
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text().toStdString(), kBusTakenText);
    QToolTip::hideText();
    EXPECT_EQ(RefusedLinkCalls(), refusedCalls);
    EXPECT_EQ(CarriedWrites(), std::vector<sim::Bytes>{});
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{});
  }
}

// A window that queues what is clicked inside its own poll's wait (the call
// window's Zavěsit) keeps its clicks: nothing goes inside the wait, and the
// click is not refused.
TEST_F(OneOperationTest, AWindowThatQueuesItsCommandsKeepsItsClicks) {
  TSpojeniForm* call = nullptr;
  for (QWidget* w : forms_)
    if (auto* s = qobject_cast<TSpojeniForm*>(w)) call = s;
  ASSERT_TRUE(call);
  ShowAlone(*call);
  bus.ClearTrace();
  const int refusedClicks = RefusedControls();
  bool clicked = false;
  during_ = [&] {
    if (clicked) return;
    clicked = true;
    QTest::mouseClick(call->ZavesitButton, Qt::LeftButton);
  };
  Operation(0);
  during_ = {};
  EXPECT_TRUE(clicked);
  EXPECT_EQ(RefusedControls(), refusedClicks);
  EXPECT_EQ(CarriedWrites(), std::vector<sim::Bytes>{});
  call->hide();
}

// The windows that start a long operation, how a user starts it on the demo
// bus, and what the user holds that a stopped operation must leave as it
// was. The device it talks to falls silent once the operation has begun.
struct LongOperation {
  const char* form;
  int silentId;
  std::function<void(QWidget&)> start;
  std::function<std::string()> entry;
  // Whether the operation has begun; the progress window's showing if empty.
  std::function<bool(QWidget&)> begun = {};
  // How long after the close it may run on.
  int64_t stopBoundMs = kStopBoundMs;
};

template <class Form>
bool Running(QWidget& w) {
  return static_cast<Form&>(w).TestRunning();
}

// How a service window's test is started: its device set, shown, its test
// page chosen and its button clicked.
template <class Form>
std::function<void(QWidget&)> StartTest(std::function<void(Form&)> device, int page,
                                        QPushButton* Form::*button) {
  return [=](QWidget& w) {
    auto& f = static_cast<Form&>(w);
    device(f);
    f.show();
    if constexpr (requires { f.PageControl1; }) f.PageControl1->setCurrentIndex(page);
    (f.*button)->click();
  };
}

// The self-tests and production tests of the panels' and phones' service
// windows, each on its demo device, and the KX's far call. The tests show no
// progress window, and they hold no entry of their own: the record they read
// is const.
std::vector<LongOperation> SelfTests() {
  // The Gensa 6P and 7Y grey their window while their test runs.
  const auto greyed = [](QWidget& w) { return !w.isEnabled(); };
  const auto none = [] { return std::string(); };
  const auto gensa = [](int id) {
    return StartTest<TGensaServisForm>([id](auto& f) { f.ID = id; }, gpTest,
                                       &TGensaServisForm::BitBtn2);
  };
  const auto bix = [](int id) {
    return StartTest<TBixServisForm>([id](auto& f) { f.ID = id; }, bpTestBix,
                                     &TBixServisForm::TestBtn);
  };
  const auto panel = [](int id) {
    return [id](auto& f) {
      f.DeviceID = id;
      f.DevicePassword = "trombix";
    };
  };
  return {
      {"TGensa7YServisForm", 53, gensa(53), none, greyed},
      // These production tests have no stop: closed, they run out their steps.
      {"TGensa6PServisForm", 52, gensa(52), none, greyed, kRunsOutMs},
      {"TGensaBixServisForm", 1, bix(1), none, Running<TBixServisForm>, kRunsOutMs},
      {"TGensaBixVovuServisForm", 54, bix(54), none, Running<TBixServisForm>, kRunsOutMs},
      {"TGensaLorvinServisForm", 50,
       StartTest<TGensaLorvinServisForm>(panel(50), lpTest, &TGensaLorvinServisForm::TestBtn), none,
       Running<TGensaLorvinServisForm>},
      {"TGensaLorvinKXServisForm", 60,
       StartTest<TGensaLorvinKXServisForm>(panel(60), kpTest, &TGensaLorvinKXServisForm::TestBtn),
       none, Running<TGensaLorvinKXServisForm>},
      // Servis, Spektrum, Vzdálené, Změřit: the far call to ID 200, whose
      // window's hiding resets the panel.
      {"TGensaLorvinKXServisForm", 60,
       StartTest<TGensaLorvinKXServisForm>(
           [](auto& f) {
             f.DeviceID = 60;
             f.DevicePassword = "trombix";
             f.show();
             f.PageControl1->setCurrentIndex(kpSpektrum);
             f.SpectrumSelect->SetItemIndex(int(SpectrumKind::Vzdalene));
           },
           kpSpektrum, &TGensaLorvinKXServisForm::ZmeritSpektrumBtn),
       none},
      {"TBastraLorvinServisForm", 42,
       StartTest<TBastraLorvinServisForm>([](auto& f) { f.SetDevice(42, "lorvin32"); }, bpTest,
                                          &TBastraLorvinServisForm::SpustitButton),
       none, Running<TBastraLorvinServisForm>},
      {"TCorselLorvinServisForm", 43,
       StartTest<TCorselLorvinServisForm>([](auto& f) { f.SetDevice(43, "corsel56"); }, cpTest,
                                          &TCorselLorvinServisForm::SpustitTestBtn),
       none, Running<TCorselLorvinServisForm>},
      {"TTelefonBixVovu23ServisForm", 45,
       StartTest<TTelefonBixVovu23ServisForm>([](auto& f) { f.SetDevice(45, 70, "bix23"); }, 0,
                                              &TTelefonBixVovu23ServisForm::SpustitTestBtn),
       none, Running<TTelefonBixVovu23ServisForm>},
  };
}

std::vector<LongOperation> WithSelfTests(std::vector<LongOperation> rows) {
  for (LongOperation& op : SelfTests()) rows.push_back(std::move(op));
  return rows;
}

// The device entry a panel form works on, selected in the main window.
void SelectEntry(int32_t id, int32_t typ) {
  for (size_t i = 0; i < Devices().size(); ++i)
    if (Devices()[i].ID == id) {
      MainForm->SetVypisItemIndex(int(i));
      return;
    }
  // The list takes only the types the shipped table names.
  testing::AddShippedDevTypes();
  MainForm->SetVypisItemIndex(MainForm->AddDevice(id, typ));
}

// A file of 405 kB in the working folder, which the panel forms list as
// the PC side; what the user holds there is its size.
std::string BigPcFile(const char* name) {
  if (!std::filesystem::exists(name))
    std::ofstream(name, std::ios::binary) << std::string(405 * 1024, 'x');
  return (std::filesystem::current_path() / name).string();
}

std::string PcFileSize(const char* name) {
  return std::to_string(std::filesystem::file_size(BigPcFile(name)));
}

// The KX's access list of 300 passwords, as the editor holds it.
KXSDAccessGrid& FilledKXList() {
  KXSDAccessGrid& rows = PristupKXSDForm->Rows();
  while (rows.Count() < 300) rows.AddPassword(std::to_string(11000 + rows.Count()), 60);
  return rows;
}

// The user answers Ano to the long transfer's question and to overwriting
// what a stopped run left on the card.
void AnswerYes() {
  if (auto* fake = dynamic_cast<testing::FakeUi*>(&Ui())) fake->answers.assign(5, mbYes);
}

// Soubory, Zapsat on a panel form: a file of 405 kB to the panel's card.
template <typename Form>
LongOperation CardUploadRow(const char* form, int id, int32_t typ, const char* file) {
  return {form, id,
          [=](QWidget& w) {
            auto& f = static_cast<Form&>(w);
            SelectEntry(id, typ);
            f.show();
            f.HesloCfgEdit->setText("trombix");
            AnswerYes();
            f.UploadFileToCard(BigPcFile(file));
          },
          [=] { return PcFileSize(file); }};
}

// The panels' card windows.
std::vector<LongOperation> CardWindowRows() {
  return {
      CardUploadRow<TGensaLorvinForm>("TGensaLorvinForm", 50, kGensaLorvinType, "BIG.TXT"),
      CardUploadRow<TGensaLorvinKXForm>("TGensaLorvinKXForm", 60, kGensaLorvinKXType, "BIGKX.TXT"),
      // Přístupy na SD kartě, Zapsat: a list of 300 passwords to the KX,
      // by the routine the KX form gives the editor while it shows it.
      {"TPristupKXSDForm", 60,
       [](QWidget& w) {
         auto& f = static_cast<TPristupKXSDForm&>(w);
         f.IDZarizeni = 60;
         f.ZapsatSD = [](int32_t id, KXSDAccessGrid& grid) {
           WriteKXCodesToSD(id, "trombix", grid.rows);
         };
         FilledKXList();
         f.show();
         AnswerYes();
         f.WriteSDBtn->click();
       },
       [] { return std::to_string(std::hash<std::string>{}(FilledKXList().ExportCsv())); }},
  };
}

const std::vector<LongOperation>& LongOperations() {
  static const std::vector<LongOperation> table = WithSelfTests({
      // Servis, Mikrofon, Citlivost: the microphone calibration.
      {"TLorvinFarelServisForm", 47,
       [](QWidget& w) {
         auto& f = static_cast<TLorvinFarelServisForm&>(w);
         f.ID = 47;
         f.show();
         f.PageControl1->setCurrentIndex(lfpMikrofon);
         f.CitlivostMikrofonuBtn->click();
       },
       [] { return LorvinFarelForm->CitlivostMikrofonuEdit->text().toStdString(); }},
      // Servis, Spektrum, Vzdálené, Změřit: the far call to ID 200.
      {"TNerdaRK14ServisForm", 49,
       [](QWidget& w) {
         auto& f = static_cast<TNerdaRK14ServisForm&>(w);
         f.SetDevice(49, "rk14servis");
         f.show();
         f.PageControl1->setCurrentIndex(npSpektrum);
         f.SpectrumPage->ChooseQuietly(SpectrumKind::Vzdalene);
         f.ZmeritSpektrumBtn->click();
       },
       [] { return std::string(); }},
  });
  static const std::vector<LongOperation> all = [] {
    std::vector<LongOperation> rows = table;
    for (LongOperation& r : CardWindowRows()) rows.push_back(std::move(r));
    return rows;
  }();
  return all;
}

// Each long operation of the table, closed every way while its device is
// silent: the window stays until the operation has ended, the close is its
// Stop, nothing of another operation (the window's reset on hiding) goes
// inside it, and what the user held is as it was.
TEST_F(OneOperationTest, ALongOperationKeepsItsWindowUntilItHasEnded) {
  sim::AddEveryFamily(bus);
  std::string err;
  ASSERT_TRUE(bus.LoadBusFile(testing::DemoBusFile(), err)) << err;
  bus.Add(std::make_unique<sim::MicrophoneTester>());
  for (const LongOperation& op : LongOperations()) {
    QWidget* w = nullptr;
    for (QWidget* f : forms_)
      if (Name(*f) == std::string("vemo::") + op.form) w = f;
    ASSERT_TRUE(w) << op.form;
    for (const ClosePath& path : ClosePaths()) {
      SCOPED_TRACE(std::string(op.form) + ", " + path.name);
      const std::string before = op.entry();
      bus.MuteDevice(op.silentId, false);
      ui.answers.assign(5, mbOK);
      ui.promptAnswers.assign(1, {true, "200"});
      const int32_t refused = RefusedLinkCalls();
      bool tried = false, offered = false, stayed = true, muted = false, kept = false;
      int64_t closedAt = 0;
      const auto begun = [&] { return op.begun ? op.begun(*w) : progress.visible; };
      during_ = [&] {
        if (!begun() && !tried) return;
        if (!muted) {
          muted = true;
          bus.MuteDevice(op.silentId, true);
          return;
        }
        if (!tried) {
          tried = true;
          closedAt = clock.NowMs();
          offered = path.run(*w);
          return;
        }
        // It goes when the guard carries out the close it kept, at the end.
        kept = kept || PendingCloses() > 0;
        stayed = stayed && (w->isVisible() || (kept && PendingCloses() == 0));
        // A run that goes on without its window would never end: the user
        // presses Stop at last, or at once where the window offers no close.
        if (!offered || clock.NowMs() - closedAt > op.stopBoundMs) progress.Hide();
      };
      op.start(*w);
      during_ = {};
      EXPECT_TRUE(tried);
      EXPECT_TRUE(stayed);
      EXPECT_LE(clock.NowMs() - closedAt, op.stopBoundMs) << "the close did not stop the operation";
      EXPECT_EQ(RefusedLinkCalls(), refused);
      EXPECT_EQ(op.entry(), before);
      RunPendingCloses();
      QCoreApplication::processEvents();
      // A Konec greyed during the run offers no close.
      if (offered) {
        EXPECT_FALSE(w->isVisible());
      }
      w->hide();
      clock.RunFor(500);
    }
  }
}

// Every window of ProgramForms() that starts a long operation has its row
// in LongOperations() or is named below with the reason it has none (its
// close paths are still walked by NoWindowLeavesWhileAnOperationRuns). The
// service windows are found by their class; the other windows with long
// operations are listed by hand.
TEST_F(OneOperationTest, EveryLongOperationHasItsRow) {
  static const char* const kLongOtherWindows[] = {"TGensaLorvinForm", "TPristupKXSDForm",
                                                  "TGensaLorvinKXForm", "TFirmwareForm"};
  // The table's drive closes once the operation has begun, and these start
  // none that outlasts a request or shows the progress window:
  //   TGensaZRServisForm: no test page; its pages poll and send one command each.
  //   TFirmwareForm: the update's Stop itself; hiding it ends the update.
  //   TGSMServisForm: single requests and the 1 s status poll.
  //   TServisControlForm: opens the tools; its own request is the tester's mode.
  //   TAnyDeviceServisForm: runs the device description's scripts.
  //   TRozhraniCteckyServisForm: single service requests of 200 ms.
  //   TCteckaPN512ServisForm, TCteckaMifareKXServisForm, TCteckaRFIDKXServisForm:
  //     the self-test hides it once configuration mode is open (the first
  //     two: AStoppedSelfTestEndsAtItsNextStep).
  //   TCteckaBTServisForm: sends one typed command.
  static const char* const kNotDriven[] = {"TGensaZRServisForm",      "TFirmwareForm",
                                           "TGSMServisForm",          "TServisControlForm",
                                           "TAnyDeviceServisForm",    "TRozhraniCteckyServisForm",
                                           "TCteckaPN512ServisForm",  "TCteckaMifareKXServisForm",
                                           "TCteckaRFIDKXServisForm", "TCteckaBTServisForm"};
  const auto named = [](const char* name, const auto& list) {
    for (const char* n : list)
      if (std::string(n) == name) return true;
    return false;
  };
  int found = 0;
  for (const FormFactory& f : ProgramForms()) {
    const std::string name = f.className;
    if (name.find("Servis") == std::string::npos && !named(f.className, kLongOtherWindows))
      continue;
    ++found;
    bool row = false;
    for (const LongOperation& op : LongOperations()) row = row || name == op.form;
    EXPECT_NE(row, named(f.className, kNotDriven))
        << name << (row ? " has a row and is named as having none" : " has no row");
  }
  EXPECT_GE(found, 20);
}

// A modal window closed inside its own poll's wait (the power supply's
// status window's Konec while a status read waits) is no dialog of the
// operation's own: it stays until the read has ended, then goes, ends its
// modal loop and leaves no window blocked behind it.
TEST_F(OneOperationTest, AModalWindowClosedInsideItsOwnPollLeavesNothingBlocked) {
  bus.Add(std::make_unique<sim::PowerSupply>(10));
  TZdrojStavForm* w = nullptr;
  for (QWidget* f : forms_)
    if (auto* z = qobject_cast<TZdrojStavForm*>(f)) w = z;
  ASSERT_TRUE(w);
  EnsureFormContent(*w);
  // The close lands in each wait of the first two status rounds in turn,
  // the statistics' reads among them.
  for (int nth = 1; nth <= 30; ++nth) {
    SCOPED_TRACE(nth);
    ASSERT_TRUE(w->Prepare(nullptr, 10));
    int waits = 0;
    bool clicked = false, stayed = false, endedInside = false;
    const auto ended = QObject::connect(w, &QDialog::finished,
                                        [&] { endedInside = endedInside || OperationRunning(); });
    during_ = [&] {
      if (!clicked && LinkBusy() && w->isVisible() && ++waits == nth) {
        clicked = true;
        w->BitBtn1->click();
        stayed = w->isVisible() && PendingCloses() == 1;
      }
    };
    // The poll's ticks come from a timer of the window loop, as the
    // program's clock gives them.
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] { clock.RunFor(100); });
    testing::OnModal(*w, [&] {
      for (int i = 0; i < 40 && w->isVisible(); ++i) {
        ticks.start(0);
        while (ticks.isActive() && w->isVisible()) QCoreApplication::processEvents();
        ticks.stop();
        QCoreApplication::processEvents();
      }
    });
    w->ShowModal();
    during_ = {};
    QCoreApplication::processEvents();
    QObject::disconnect(ended);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(endedInside) << "the modal loop ended inside the read";
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->Poller.Running());
    EXPECT_EQ(PendingCloses(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
  }
}

}  // namespace
}  // namespace vemo
