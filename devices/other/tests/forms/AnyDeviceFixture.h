// The main window on the simulated bus with the generic form and its service
// console created, in a working folder holding both delivered descriptions
// (type 80 the test module, 81 the secured module).
#pragma once

#include <QTableWidget>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "buslink/Hardware.h"
#include "buslink/tests/support/TestPaths.h"
#include "buslink/tests/support/WorkingFolder.h"
#include "devices/other/AnyDeviceServisUnit.h"
#include "devices/other/AnyDeviceUnit.h"
#include "mainwindow/tests/forms/DeviceListFixture.h"
#include "mainwindow/tests/forms/RoadTrip.h"

namespace vemo::testing {

// A file that cannot be opened gives an empty string, not an error, so a wrong path only shows
// later as an empty description. Binary mode keeps the bytes as stored.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class AnyDeviceFixture : public DeviceListFixture {
 protected:
  static constexpr int32_t kTest = 80, kSecured = 81;
  WorkingFolder dir;
  std::unique_ptr<TAnyDeviceForm> any;
  std::unique_ptr<TAnyDeviceServisForm> console;
  RoadShots shots;

  // The base comes first, and both descriptions are in the folder before either form is built. The
  // globals only borrow the forms; the unique_ptrs here own them.
  void SetUp() override {
    DeviceListFixture::SetUp();
    ResetAnyDevices();
    for (const char* f : {"TestModul.xml", "ZabezpecenyModul.xml"})
      dir.Write(f, ReadWholeFile(SourceDir() + "/data/" + f));
    Hw().DevTypes.push_back({kTest, "Testovací modul", "TestModul"});
    Hw().DevTypes.push_back({kSecured, "Zabezpečený modul", "ZabezpecenyModul"});
    any = std::make_unique<TAnyDeviceForm>();
    console = std::make_unique<TAnyDeviceServisForm>();
    AnyDeviceForm = any.get();
    AnyDeviceServisForm = console.get();
  }
  // Undoes SetUp backwards: the globals are cleared before the forms they point to are destroyed,
  // so nothing can reach a dead form through them.
  void TearDown() override {
    AnyDeviceServisForm = nullptr;
    AnyDeviceForm = nullptr;
    console.reset();
    any.reset();
    ResetAnyDevices();
    DeviceListFixture::TearDown();
  }

  // The grid row of the parameter, -1 when none.
  int Row(const std::string& name) const {
    for (int r = 0; r < any->Hodnoty->rowCount(); ++r)
      if (any->Hodnoty->item(r, 0)->text().toStdString() == name) return r;
    return -1;
  }
  // A missing row comes back as text, so a failed comparison prints the name that was not found.
  std::string Value(const std::string& name) const {
    const int r = Row(name);
    return r < 0 ? "no row " + name
                 : any->Hodnoty->item(r, TAnyDeviceForm::colHodnota)->text().toStdString();
  }
  // The name must be a row of the grid: the -1 that Row gives for an unknown one has no item to
  // set.
  void SetValue(const std::string& name, const std::string& v) {
    any->Hodnoty->item(Row(name), TAnyDeviceForm::colHodnota)->setText(QString::fromStdString(v));
  }
};

}  // namespace vemo::testing
