// The system's random source replaced by a script of bytes, zeros after its
// end, for as long as the object lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/Random.h"

namespace vemo::testing {

class ScriptedRandom {
 public:
  ScriptedRandom() {
    SetRandomSource([this](uint8_t* out, size_t count) {
      for (size_t i = 0; i < count; ++i) {
        out[i] = bytes.empty() ? 0 : bytes.front();
        if (!bytes.empty()) bytes.pop_front();
      }
      return true;
    });
  }
  ~ScriptedRandom() { SetRandomSource({}); }
  ScriptedRandom(const ScriptedRandom&) = delete;
  ScriptedRandom& operator=(const ScriptedRandom&) = delete;

  std::deque<uint8_t> bytes;
};

}  // namespace vemo::testing
