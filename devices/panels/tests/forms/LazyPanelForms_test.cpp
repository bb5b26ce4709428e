// The panel forms made at start-up hold no controls until first shown or
// used, however long the message loop runs before that, and then hold what
// a form made at once holds; hiding every device form, as a click on
// another family does, builds none of them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "buslink/FormContentUnit.h"
#include "buslink/tests/support/FakePorts.h"
#include "devices/panels/AkceUnit.h"
#include "devices/panels/DoorPanelFormUnit.h"
#include "devices/panels/DvereUnit.h"
#include "devices/panels/Gensa6PServisUnit.h"
#include "devices/panels/Gensa6PUnit.h"
#include "devices/panels/Gensa7YServisUnit.h"
#include "devices/panels/Gensa7YUnit.h"
#include "devices/panels/GensaBixServisUnit.h"
#include "devices/panels/GensaBixUnit.h"
#include "devices/panels/GensaBixVovuServisUnit.h"
#include "devices/panels/GensaBixVovuUnit.h"
#include "devices/panels/GensaLorvinServisUnit.h"
#include "devices/panels/GensaLorvinUnit.h"
#include "devices/panels/GensaZRServisUnit.h"
#include "devices/panels/GensaZRUnit.h"
#include "devices/panels/KeyboardReconfigUnit.h"
#include "devices/panels/NastaveniJmenovkyUnit.h"
#include "devices/panels/NastavitI2CTlacitkaUnit.h"
#include "devices/panels/TextLogUnit.h"
#include "devices/panels/VytvoreniSeznamuJmenovekUnit.h"
#include "devices/panels/VyzvaneniGensaUnit.h"
#include "devices/panels/iButtonUnit.h"
#include "mainwindow/DeviceRegistry.h"

namespace vemo {
namespace {

struct PanelForm {
  const char* name;
  std::function<QWidget*()> make;  // the form, made the program's
  std::function<void()> forget;    // the program's variable cleared
};

template <class T, class Var>
PanelForm Entry(const char* name, Var& var) {
  return {name,
          [&var] {
            T* form = new T();
            var = form;
            return form;
          },
          [&var] { var = nullptr; }};
}

std::vector<PanelForm> PanelForms() {
  return {
      Entry<TDvereForm>("DvereForm", DvereForm),
      Entry<TiButtonForm>("iButtonForm", iButtonForm),
      Entry<TGensa7YForm>("Gensa7YForm", Gensa7YForm),
      Entry<TGensa7YServisForm>("Gensa7YServisForm", Gensa7YServisForm),
      Entry<TKeyboardReconfigForm>("KeyboardReconfigForm", KeyboardReconfigForm),
      Entry<TGensa6PForm>("Gensa6PForm", Gensa6PForm),
      Entry<TGensa6PServisForm>("Gensa6PServisForm", Gensa6PServisForm),
      Entry<TI2CTlacitkaForm>("I2CTlacitkaForm", I2CTlacitkaForm),
      Entry<TAkceForm>("AkceForm", AkceForm),
      Entry<TGensaLorvinForm>("GensaLorvinForm", GensaLorvinForm),
      Entry<TGensaLorvinServisForm>("GensaLorvinServisForm", GensaLorvinServisForm),
      Entry<TTextLogForm>("TextLogForm", TextLogForm),
      Entry<TGensaBixForm>("GensaBixForm", GensaBixForm),
      Entry<TGensaBixServisForm>("GensaBixServisForm", GensaBixServisForm),
      Entry<TVyzvaneniGensaForm>("VyzvaneniGensaForm", VyzvaneniGensaForm),
      Entry<TGensaZRForm>("GensaZRForm", GensaZRForm),
      Entry<TGensaZRServisForm>("GensaZRServisForm", GensaZRServisForm),
      Entry<TGensaBixVovuForm>("GensaBixVovuForm", GensaBixVovuForm),
      Entry<TGensaBixVovuServisForm>("GensaBixVovuServisForm", GensaBixVovuServisForm),
      Entry<TNastaveniJmenovkyForm>("NastaveniJmenovkyForm", NastaveniJmenovkyForm),
      Entry<TVytvoreniSeznamuJmenovekForm>("VytvoreniSeznamuJmenovekForm",
                                           VytvoreniSeznamuJmenovekForm),
  };
}

// Every control's class and name.
std::vector<std::string> Controls(const QWidget& form) {
  std::vector<std::string> out;
  for (const QWidget* w : form.findChildren<QWidget*>())
    out.push_back(std::string(w->metaObject()->className()) + " " + w->objectName().toStdString());
  std::sort(out.begin(), out.end());
  return out;
}

class LazyPanelFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = CurrentPorts();
    SetPorts({&ui_, &progress_, nullptr});
    ResetDeviceRegistry();
    RegisterDvereForms();
    RegisterGensaBixFamily();
    RegisterGensaZRFamily();
    RegisterGensaLorvinFamily();
  }
  void TearDown() override {
    for (size_t i = made_.size(); i-- > 0;) {
      forms_[i].forget();
      delete made_[i];
    }
    SetFormContentDeferred(false);
    ResetDeviceRegistry();
    SetPorts(saved_);
  }
  // Every form made as start-up makes it.
  void MakeDeferred() {
    forms_ = PanelForms();
    SetFormContentDeferred(true);
    for (const PanelForm& f : forms_) made_.push_back(f.make());
    SetFormContentDeferred(false);
  }

  testing::FakeUi ui_;
  testing::FakeProgress progress_;
  Ports saved_;
  std::vector<PanelForm> forms_;
  std::vector<QWidget*> made_;
};

TEST_F(LazyPanelFormsTest, StartUpMakesEachFormWithoutItsControls) {
  MakeDeferred();
  // The message loop runs on: what a widget asks for when made builds nothing.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  for (size_t i = 0; i < made_.size(); ++i) {
    const QWidget& w = *made_[i];
    EXPECT_EQ(w.objectName().toStdString(), forms_[i].name);
    EXPECT_FALSE(w.windowTitle().isEmpty()) << forms_[i].name;
    EXPECT_TRUE(FormContentPending(w)) << forms_[i].name;
    EXPECT_TRUE(w.findChildren<QWidget*>().isEmpty()) << forms_[i].name;
  }
  // Another family's click hides every device form: none is built for it.
  HideDeviceForms();
  for (size_t i = 0; i < made_.size(); ++i)
    EXPECT_TRUE(FormContentPending(*made_[i])) << forms_[i].name << " built by hiding it";
}

TEST_F(LazyPanelFormsTest, AFormShownLaterHoldsWhatAFormMadeAtOnceHolds) {
  MakeDeferred();
  for (size_t i = 0; i < made_.size(); ++i) {
    QWidget& w = *made_[i];
    // The first show polishes the form before it paints.
    w.ensurePolished();
    EXPECT_FALSE(FormContentPending(w)) << forms_[i].name;
    std::unique_ptr<QWidget> atOnce(PanelForms()[i].make());
    EXPECT_FALSE(FormContentPending(*atOnce)) << forms_[i].name;
    EXPECT_EQ(Controls(w), Controls(*atOnce)) << forms_[i].name;
    forms_[i].forget();
  }
}

// A window sized by its content has that size on its first show.
TEST_F(LazyPanelFormsTest, AWindowFirstShownIsAsLargeAsOneMadeAtOnce) {
  const std::vector<std::string> windows = {
      "DvereForm",       "Gensa7YForm", "Gensa6PForm",      "GensaBixForm",
      "GensaLorvinForm", "GensaZRForm", "GensaBixVovuForm", "VytvoreniSeznamuJmenovekForm",
      "TextLogForm"};
  MakeDeferred();
  for (size_t i = 0; i < made_.size(); ++i) {
    if (std::find(windows.begin(), windows.end(), forms_[i].name) == windows.end()) continue;
    QWidget& w = *made_[i];
    w.show();
    std::unique_ptr<QWidget> atOnce(PanelForms()[i].make());
    atOnce->show();
    EXPECT_EQ(w.size(), atOnce->size()) << forms_[i].name;
    atOnce->hide();
    w.hide();
    forms_[i].forget();
  }
}

TEST_F(LazyPanelFormsTest, UseByCodeBuildsTheForm) {
  MakeDeferred();
  // The 6P's service window reads its I2C fields through the form variable.
  ASSERT_NE(Gensa6PForm.Raw(), nullptr);
  EXPECT_NE(Gensa6PForm->Edit("AdresaTlacitekEdit"), nullptr);
  EXPECT_FALSE(FormContentPending(*Gensa6PForm.Raw()));
  // The Lorvin service reads the form's I2C fields the same way.
  EXPECT_NE(GensaLorvinForm->AdresaTlacitekEdit, nullptr);
  EXPECT_FALSE(FormContentPending(*GensaLorvinForm.Raw()));
  // The Bix form keeps the ring table in the dialog's object, unbuilt.
  GensaBixForm->ShowRecord(GensaBixDefaults(kGensaBixType));
  EXPECT_TRUE(FormContentPending(*VyzvaneniGensaForm.Raw()));
}

}  // namespace
}  // namespace vemo
