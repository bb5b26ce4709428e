// What the file operations share with the decoders of their answers: reads
// bounded by a frame's length byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "buslink/Hardware.h"

namespace vemo::answers {

// Index of the check byte: the frame's content ends before it.
inline int32_t ContentEnd(const uint8_t* frame) {
  return std::max<int32_t>(frame[3] - 1, 0);
}

// Byte i of the frame's content, 0 beyond it.
inline uint8_t At(const uint8_t* frame, int32_t i) {
  return i < ContentEnd(frame) ? frame[i] : 0;
}

// The text from byte `from` up to a zero byte or the content's end.
inline std::string TextAt(const uint8_t* frame, int32_t from) {
  std::string s;
  for (int32_t i = from; i < ContentEnd(frame) && frame[i] != 0; ++i) s.push_back(char(frame[i]));
  return s;
}

inline bool FitsAt(const uint8_t* frame, int32_t from, int32_t count) {
  return from + count <= ContentEnd(frame);
}

inline uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace vemo::answers
