// The base of the tests that load code-table files: scripted ports, a fresh
// cipher state and a temporary folder for the files, all undone afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "buslink/CodeTable.h"
#include "buslink/tests/support/FakePorts.h"

namespace vemo::testing {

template <typename UiType = FakeUi>
class CipherFileFixture : public ::testing::Test {
 protected:
  explicit CipherFileFixture(std::string dirPattern) : dirPattern_(std::move(dirPattern)) {}

  void SetUp() override {
    saved_ = CurrentPorts();
    SetPorts({&ui, &progress, nullptr});
    ResetCipher();
    ASSERT_NE(::mkdtemp(dirPattern_.data()), nullptr);
    dir = dirPattern_;
  }
  void TearDown() override {
    SetPorts(saved_);
    ResetCipher();
    std::filesystem::remove_all(dir);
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
  std::string dirPattern_;
  Ports saved_;
};

}  // namespace vemo::testing
