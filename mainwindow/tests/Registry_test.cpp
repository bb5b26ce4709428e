#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buslink/Hardware.h"
#include "mainwindow/DeviceRegistry.h"
#include "mainwindow/Devices.h"

namespace vemo {
namespace {

struct PhoneRecord {
  int32_t typ = 0;
  std::string name;
};
struct GenericRecord {
  int32_t typ = 0;
};

class RegistryTest : public ::testing::Test {
 protected:
  std::vector<std::string> hidden;  // forms in the order they were hidden
  std::vector<std::string> shown;

  void SetUp() override {
    ResetDeviceRegistry();
    ResetDeviceList();
  }
  void TearDown() override {
    ResetDeviceList();
    ResetDeviceRegistry();
  }

  // A family with just a form.
  DeviceFamily FormFamily(const std::string& form, std::vector<int32_t> codes) {
    DeviceFamily f;
    f.name = form;
    f.typeCodes = std::move(codes);
    f.newRecord = [](int32_t typ) { return MakeRecord(PhoneRecord{typ, "Telefon"}); };
    f.form = form;
    f.showForm = [this, form](TZarizeni& e, int32_t index) {
      shown.push_back(form + " " + std::to_string(e.ID) + "@" + std::to_string(index));
    };
    f.hideForm = [this, form] { hidden.push_back(form); };
    return f;
  }
};

TEST_F(RegistryTest, ShareOneRegistrationForSeveralCodes) {
  RegisterDeviceFamily(FormFamily("TTelefonBixForm23", {70, 71}));
  ASSERT_NE(FindDeviceFamily(70), nullptr);
  EXPECT_EQ(FindDeviceFamily(70), FindDeviceFamily(71));
  EXPECT_EQ(FindDeviceFamily(7), nullptr);
  EXPECT_FALSE(IsGenericType(71));
  EXPECT_TRUE(IsGenericType(7));

  // The factory is told which of its codes the entry has.
  AddDevice(4, 71);
  const PhoneRecord* r = Devices()[0].Record<PhoneRecord>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->typ, 71);
  EXPECT_EQ(Devices()[0].Record<GenericRecord>(), nullptr);  // checked by type
}

TEST_F(RegistryTest, UnclaimedCodesTakeTheGenericFamilyOnceItHasRegistered) {
  EXPECT_EQ(FamilyFor(36), nullptr);
  AddDevice(1, 36);
  EXPECT_EQ(Devices()[0].Parametry, nullptr);

  RegisterGenericFamily({.name = "TAnyDevice",
                         .newRecord = [](int32_t typ) { return MakeRecord(GenericRecord{typ}); }});
  RegisterDeviceFamily(FormFamily("TTelefonForm", {9}));
  for (int32_t typ : {3, 36, 100, 200}) {
    SCOPED_TRACE(typ);
    ASSERT_NE(FamilyFor(typ), nullptr);
    EXPECT_EQ(FamilyFor(typ)->name, "TAnyDevice");
    const int32_t i = AddDevice(2, typ);
    const GenericRecord* r = Devices()[size_t(i)].Record<GenericRecord>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->typ, typ);
    EXPECT_FALSE(Devices()[size_t(i)].Kontrola);
  }
  EXPECT_EQ(FamilyFor(9)->name, "TTelefonForm");
}

TEST_F(RegistryTest, EntriesGetTheirFamilysHookWhenAddedAndWhenLoaded) {
  int calls = 0;
  RegisterDeviceFamily({.name = "TGSM2",
                        .typeCodes = {15},
                        .kontrola = [&calls](std::string&, int32_t, int32_t) { ++calls; }});
  AddDevice(1, 15);
  AddDevice(2, 9);
  EXPECT_TRUE(Devices()[0].Kontrola);
  EXPECT_FALSE(Devices()[1].Kontrola);

  // A loaded entry has no hook until the loader attaches it.
  TZarizeni loaded;
  loaded.Typ = 15;
  AttachFamilyHook(loaded);
  ASSERT_TRUE(loaded.Kontrola);
  std::string text;
  loaded.Kontrola(text, 5, 0);
  EXPECT_EQ(calls, 1);
}

TEST_F(RegistryTest, ALaterRegistrationTakesTheCodeOver) {
  RegisterDeviceFamily(FormFamily("TBastraBixForm", {7}));
  RegisterDeviceFamily(FormFamily("TTelefonBixForm23", {7, 70}));
  EXPECT_EQ(FindDeviceFamily(7)->form, "TTelefonBixForm23");
}

TEST_F(RegistryTest, FormsAreHiddenInTheFixedOrderEachOnce) {
  RegisterGenericFamily(FormFamily("TAnyDeviceForm", {}));
  RegisterDeviceFamily(FormFamily("TTelefonBixForm23", {70}));
  RegisterDeviceFamily(FormFamily("TRU5Form", {45}));
  RegisterDeviceFamily(FormFamily("TTelefonBixForm23", {71}));
  RegisterDeviceFamily(FormFamily("TDvereForm", {10}));
  RegisterDeviceFamily(FormFamily("TZdrojForm", {31}));
  RegisterDeviceFamily({.name = "no form", .typeCodes = {28}});
  HideDeviceForms();
  EXPECT_EQ(hidden, (std::vector<std::string>{"TDvereForm", "TZdrojForm", "TRU5Form",
                                              "TTelefonBixForm23", "TAnyDeviceForm"}));
}

TEST_F(RegistryTest, ShowingNeedsAnEntryWithARecordAndAForm) {
  RegisterDeviceFamily(FormFamily("TTelefonBixForm23", {70, 71}));
  RegisterDeviceFamily({.name = "no form", .typeCodes = {28}, .newRecord = [](int32_t) {
                          return MakeRecord<GenericRecord>();
                        }});
  AddDevice(5, 70);
  AddDevice(6, 71);
  AddDevice(7, 36);  // no family at all: no record
  AddDevice(8, 28);

  EXPECT_TRUE(ShowDeviceForm(1));
  EXPECT_TRUE(ShowDeviceForm(0));
  EXPECT_EQ(shown, (std::vector<std::string>{"TTelefonBixForm23 6@1", "TTelefonBixForm23 5@0"}));
  for (int32_t index : {-1, 2, 3, 4}) EXPECT_FALSE(ShowDeviceForm(index)) << index;
  EXPECT_EQ(shown.size(), 2u);
}

}  // namespace
}  // namespace vemo
