// The KX service window against a simulated panel, opened as the panel's
// configuration form opens it; its requests as the panel took them.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "buslink/HelpUnit.h"
#include "buslink/tests/support/qt/HelpPages.h"
#include "controls/GaugesUnit.h"
#include "controls/LogViewUnit.h"
#include "controls/QtGraphics.h"
#include "devices/kxpanel/GensaLorvinKXCodec.h"
#include "devices/kxpanel/GensaLorvinKXFamily.h"
#include "devices/kxpanel/GensaLorvinKXServisUnit.h"
#include "devices/kxpanel/GensaLorvinKXUnit.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "sim/devices/GensaLorvinKX.h"

namespace vemo::testing {

using sim::Bytes;

class GensaLorvinKXServisFormTest : public DeviceListFixture {
 protected:
  std::unique_ptr<TGensaLorvinKXForm> kx;
  std::unique_ptr<TGensaLorvinKXServisForm> servis;
  sim::GensaLorvinKX* panel = nullptr;
  testing::HelpRequests help;

  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetKXServis();
    Hw().DevTypes.push_back({65, "Gensa Lorvin KX", "KX"});
    RegisterGensaLorvinKXFamily();
    kx = std::make_unique<TGensaLorvinKXForm>();
    GensaLorvinKXForm = kx.get();
    servis = std::make_unique<TGensaLorvinKXServisForm>();
    GensaLorvinKXServisForm = servis.get();
    panel = &static_cast<sim::GensaLorvinKX&>(bus.Add(std::make_unique<sim::GensaLorvinKX>(60)));
    panel->SetPassword("servis1");
    form->SetVypisItemIndex(form->AddDevice(60, 65));
    form->VypisClick();
    ui.messages.clear();
  }
  void TearDown() override {
    GensaLorvinKXServisForm = nullptr;
    servis.reset();
    GensaLorvinKXForm = nullptr;
    kx.reset();
    DeviceListFixture::TearDown();
  }
  void Show(int page = -1) {
    servis->DeviceID = 60;
    servis->DevicePassword = "servis1";
    servis->show();
    if (page >= 0) servis->PageControl1->setCurrentIndex(page);
    panel->serviceRequests.clear();
  }
  std::vector<int> Subs() const {
    std::vector<int> s;
    for (const Bytes& f : panel->serviceRequests) s.push_back(f[6]);
    return s;
  }
  std::vector<Bytes> Requests(uint8_t sub) const {
    std::vector<Bytes> out;
    for (const Bytes& f : panel->serviceRequests)
      if (f[6] == sub) out.emplace_back(f.begin() + 3, f.end() - 1);
    return out;
  }
  std::string HelpAsked() const { return help.Asked(ui); }
  TColor Background(QLabel* l) const {
    return l->autoFillBackground() ? FromQColor(l->palette().color(QPalette::Window)) : clDefault;
  }
};

}  // namespace vemo::testing
