// The other devices' forms made as start-up makes them: no controls until
// the form is first shown; the event loop running, hiding every device form
// (another family's click) or asking whether one shows leaves an unbuilt
// form unbuilt.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "buslink/FormContentUnit.h"
#include "devices/other/BranaUnit.h"
#include "devices/other/DornUnit.h"
#include "devices/other/GSM2Unit.h"
#include "devices/other/GSMUnit.h"
#include "devices/other/GXLUnit.h"
#include "devices/other/KameraUnit.h"
#include "devices/other/OpenThermUnit.h"
#include "devices/other/RU5Unit.h"
#include "devices/other/RU6Unit.h"
#include "devices/other/ZdrojCasuUnit.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"

namespace vemo {
namespace {

// One row of the test table: what is needed to register a family and make its form, without the
// test knowing the form's class.
struct LazyFormCase {
  const char* name;
  int32_t typ;
  void (*registerFamily)();
  // Makes the form into its program-wide variable; the variable cleared.
  std::function<QWidget*()> make;
  std::function<void()> clear;
};

// Builds a table row from a form class and its program-wide pointer. `var` is captured by
// reference, so the lambdas set the variable itself when they run; it must outlive the table, as a
// global does.
template <class Form, class Var>
LazyFormCase Case(const char* name, int32_t typ, void (*reg)(), Var& var) {
  return {name, typ, reg,
          [&var]() -> QWidget* {
            // The caller owns the returned form; the variable only points at it.
            auto* f = new Form();
            var = f;
            return f;
          },
          [&var] { var = nullptr; }};
}

// WithParamInterface adds GetParam() to a fixture that already has its own test base.
class LazyOtherFormsTest : public testing::DeviceListFixture,
                           public ::testing::WithParamInterface<LazyFormCase> {};

TEST_P(LazyOtherFormsTest, BuiltOnFirstShowNotByHidingOrAsking) {
  const LazyFormCase& c = GetParam();
  Hw().DevTypes.push_back({c.typ, c.name, c.name});
  c.registerFamily();
  // Deferral is on only while the form is constructed and is switched off right after, so it
  // affects nothing created later.
  SetFormContentDeferred(true);
  std::unique_ptr<QWidget> made(c.make());
  SetFormContentDeferred(false);
  QWidget& w = *made;
  ASSERT_TRUE(ContentOf(w));
  EXPECT_TRUE(FormContentPending(w));
  // The form has no child widgets at all: the controls do not exist yet, rather than being hidden.
  EXPECT_TRUE(w.findChildren<QWidget*>().isEmpty());
  // What Qt posts to every new widget is handled before the first show.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(FormContentPending(w)) << "the event loop built it";

  HideDeviceForms();
  const DeviceFamily* family = FindDeviceFamily(c.typ);
  ASSERT_TRUE(family);
  // A family may leave this callback empty, so it is checked before the call.
  if (family->formVisible) {
    EXPECT_FALSE(family->formVisible());
  }
  EXPECT_TRUE(FormContentPending(w)) << "hiding or asking built it";

  // The show has to go through the registered family and reach the form made above; it is this
  // call that builds the controls.
  ASSERT_TRUE(ShowDeviceForm(AddDevice(7, c.typ)));
  EXPECT_FALSE(FormContentPending(w));
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(w.findChildren<QWidget*>().isEmpty());
  HideDeviceForms();
  EXPECT_FALSE(w.isVisible());
  // `made` deletes the form when the test ends, so the program-wide variable is cleared first and
  // does not keep pointing at it.
  c.clear();
}

// The last argument names each instance after its row. googletest needs these names to be unique
// and made of letters, digits or underscores, so the first argument of Case must be too.
INSTANTIATE_TEST_SUITE_P(
    Forms, LazyOtherFormsTest,
    ::testing::Values(
        Case<TKameraForm>("Kamera", kKameraType, &RegisterKameraFamily, KameraForm),
        Case<TBranaForm>("Brana", kBranaType, &RegisterBranaFamily, BranaForm),
        Case<TZdrojCasuForm>("ZdrojCasu", kZdrojCasuType, &RegisterZdrojCasuFamily, ZdrojCasuForm),
        Case<TRU5Form>("RU5", kRU5Type, &RegisterRU5Family, RU5Form),
        Case<TGXLForm>("GXL", kGXLType, &RegisterGXLFamily, GXLForm),
        Case<TRU6Form>("RU6", kRU6Type, &RegisterRU6Family, RU6Form),
        Case<TDornForm>("Dorn", kDornType, &RegisterDornFamily, DornForm),
        Case<TGSMForm>("GSM", kGSMType, &RegisterGSMFormFamily, GSMForm),
        Case<TGSM2Form>("GSM2", kGSM2Type, &RegisterGSM2FormFamily, GSM2Form),
        Case<TOpenThermForm>("OpenTherm", kOpenThermType, &RegisterOpenThermFamily,
                             OpenThermForm)),
    [](const ::testing::TestParamInfo<LazyFormCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vemo
