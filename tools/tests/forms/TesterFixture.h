// The tester window on the simulated configurator with the delivered
// message definitions.
#pragma once

#include <memory>

#include "buslink/tests/support/SimFixture.h"
#include "buslink/tests/support/TestPaths.h"
#include "tools/MessageDecoder.h"
#include "tools/TesterUnit.h"

namespace vemo::testing {

class TesterFixture : public SimFixture {
 protected:
  std::unique_ptr<TTesterForm> form;

  void SetUp() override {
    SimFixture::SetUp();
    ResetMessageDecoderState();
    MessageDecoder().Settings.Folder = SourceDir() + "/data/MessageDecoder/";
    form = std::make_unique<TTesterForm>();
  }
  void TearDown() override {
    form.reset();
    ResetMessageDecoderState();
    SimFixture::TearDown();
  }
};

}  // namespace vemo::testing
