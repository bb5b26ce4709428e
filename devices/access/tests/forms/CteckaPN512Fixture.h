// Both MIFARE/DESFire reader forms over the main window on the simulated
// bus, with the readers' factory and a fresh login state.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/access/CardProtocol.h"
#include "devices/access/CteckaMifareKXUnit.h"
#include "mainwindow/ConfigModeEntry.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"
#include "sim/devices/CardReader.h"
#include "sim/devices/ModuleDevice.h"

namespace vemo::testing {

// The chips the card tests lay on the simulated readers.
inline const sim::Bytes kMifareUid = {0xDE, 0xAD, 0xBE, 0xEF};
inline const sim::Bytes kDesfireUid = {0x04, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC};

class CteckaPN512Fixture : public DeviceListFixture {
 protected:
  std::unique_ptr<TCteckaPN512Form> pn;
  std::unique_ptr<TCteckaMifareKXForm> kx;

  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetCipher();
    Cipher().DefaultPassword = Cipher().AccessPassword = "trombix";
    CteckaPN512Access(57) = {};
    CteckaPN512Access(69) = {};
    Hw().DevTypes.push_back({57, "Čtečka PN512", "Čtečka PN512"});
    Hw().DevTypes.push_back({69, "Čtečka Mifare KX", "Čtečka Mifare KX"});
    RegisterCteckaPN512Family();
    pn = std::make_unique<TCteckaPN512Form>();
    kx = std::make_unique<TCteckaMifareKXForm>();
    CteckaPN512Form = pn.get();
    CteckaMifareKXForm = kx.get();
    sim::AddRfidReaderFactory(bus);
  }
  // A reader on the bus (`level` 0: by its settings), selected in the main
  // window, its form holding the password; the form of its type.
  TCteckaPN512Form* UseReader(int id, uint16_t type, sim::CardReader*& reader, uint8_t level = 0) {
    if (!bus.Find(id)) {
      auto dev = sim::MakeMifareReader(id, type);
      std::copy_n("trombix", 8, dev->flash.begin() + (type == 69 ? 393 : 392));
      dev->grantedLevel = level;
      bus.Add(std::move(dev));
      form->AddDevice(id, type);
      form->RefreshDeviceList();
    }
    reader = static_cast<sim::CardReader*>(bus.Find(id));
    form->SetVypisItemIndex(testing::IndexOfId(id));
    TCteckaPN512Form* f = type == 69 ? static_cast<TCteckaPN512Form*>(kx.get()) : pn.get();
    f->HesloEdit->setText("trombix");
    return f;
  }
  // A card operation stopped on a silent configurator, Stop clicked again
  // whenever the progress window comes back, ends at its ten seconds with one
  // box; one on a pulled configurator at its next tick with the link's box.
  // `start` begins the operation on `form`, `busy` says its timer still runs.
  void ExpectStopEndsOnASilentAndAPulledConfigurator(QWidget& form,
                                                     const std::function<void()>& start,
                                                     const std::function<bool()>& busy) {
    start();
    const int64_t startMs = clock.NowUs() / 1000;
    bus.SetSilent(true);
    for (int i = 0; i < 80 && !form.isEnabled(); ++i) {
      progress.visible = false;
      clock.RunFor(250);
    }
    EXPECT_TRUE(form.isEnabled());
    EXPECT_FALSE(progress.visible);
    EXPECT_FALSE(busy());
    EXPECT_LE(clock.NowUs() / 1000 - startMs, 11000);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kConfiguratorSilentText});

    bus.SetSilent(false);
    ui.messages.clear();
    start();
    bus.Unplug();
    clock.RunFor(600);
    EXPECT_TRUE(form.isEnabled());
    EXPECT_FALSE(progress.visible);
    EXPECT_FALSE(busy());
    clock.RunFor(10000);
    EXPECT_EQ(ui.messages.size(), 1u) << ::testing::PrintToString(ui.Texts());
  }
  // What went to the readers: "U<buffer>" or "U3@32" per upload, "C<op>" per
  // card command, "X" per cancel.
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const sim::Bytes& w : CarriedWrites()) {
      if (w.size() > 14 && w[4] == 4 && w[10] == 45)
        out.push_back("U" + std::to_string(w[11]) + (w[13] ? "@" + std::to_string(w[13]) : ""));
      if (w.size() >= 11 && w[4] == 3 && w[9] == 44) out.push_back("C" + std::to_string(w[10]));
      if (w.size() >= 11 && w[4] == 3 && w[9] == 46) out.push_back("X");
    }
    return out;
  }
  // The data of every upload of `buffer`, in order (plain transfers).
  std::vector<sim::Bytes> Uploads(uint8_t buffer) const {
    std::vector<sim::Bytes> out;
    for (const sim::Bytes& w : CarriedWrites())
      if (w.size() > 14 && w[4] == 4 && w[10] == 45 && w[11] == buffer)
        out.emplace_back(w.begin() + 14, w.begin() + 14 + (w[9] - 4));
    return out;
  }
  // A challenge under which the session layer of `block` deciphers back
  // (`spoils` false) or does not (true).
  static std::array<uint8_t, 8> ChallengeFor(const sim::Bytes& block, bool spoils) {
    std::array<uint8_t, 8> key{};
    for (int n = 1;; ++n) {
      for (size_t i = 0; i < key.size(); ++i) key[i] = uint8_t(n * 29 + int(i) * 71 + n / 3);
      if (CardLayerDeciphers(key.data(), block.data(), block.size()) != spoils) return key;
    }
  }
  void TearDown() override {
    CteckaPN512Form = nullptr;
    CteckaMifareKXForm = nullptr;
    pn.reset();
    kx.reset();
    CteckaPN512Access(57) = {};
    CteckaPN512Access(69) = {};
    ResetCipher();
    DeviceListFixture::TearDown();
  }
};

}  // namespace vemo::testing
