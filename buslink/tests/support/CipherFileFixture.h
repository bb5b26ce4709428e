// The base of the tests that load code-table files: scripted ports, a fresh
// cipher state and a temporary folder for the files, all undone afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "buslink/CodeTable.h"
#include "buslink/tests/support/FakePorts.h"
#include "buslink/tests/support/WorkingFolder.h"

namespace vemo::testing {

template <typename UiType = FakeUi>
class CipherFileFixture : public ::testing::Test {
 protected:
  explicit CipherFileFixture(std::string prefix) : prefix_(std::move(prefix)) {}

  void SetUp() override {
    saved_ = CurrentPorts();
    SetPorts({&ui, &progress, nullptr});
    ResetCipher();
    folder_ = std::make_unique<TempFolder>(prefix_);
    dir = folder_->Dir();
  }
  void TearDown() override {
    SetPorts(saved_);
    ResetCipher();
    folder_.reset();
  }

  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& data) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    return path;
  }

  UiType ui;
  FakeProgress progress;
  std::filesystem::path dir;

 private:
  std::string prefix_;
  std::unique_ptr<TempFolder> folder_;
  Ports saved_;
};

}  // namespace vemo::testing
