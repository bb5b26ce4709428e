// The declarations the auto-send window registers, each with a stub that
// leaves its arguments alone: what fuzzing and the engine's tests compile with.
#pragma once

#include <string>
#include <vector>

#include "platform/pascalscript/Engine.h"
#include "tools/AutoSendDeclarations.h"

namespace vemo::fuzz {

using vemo::AutoSendDeclarations;

// Registers every declaration; `routine` stands in for those it returns true for.
template <typename Pick>
bool RegisterAutoSend(ps::Engine& engine, Pick pick) {
  bool all = true;
  for (const std::string& d : AutoSendDeclarations()) {
    ps::Callback cb = pick(d);
    if (!cb) cb = [](ps::CallArgs&) {};
    all = engine.Register(d, cb) && all;
  }
  return all;
}

}  // namespace vemo::fuzz
