// The request/answer step that every memory transfer repeats per block:
// build a Config request, send it up to a number of times, and take the first
// ConfigAnswer that passes the caller's check. Shared by the block transfers
// and the record-list readers.
#pragma once

#include <cstdint>
#include <functional>

#include "buslink/Hardware.h"

namespace vemo {

constexpr int32_t kPcId = 255;  // the program's own bus id, the source of its requests
constexpr int32_t kMemTries = 5;
constexpr uint8_t kUsbFlagRead = 7;   // the configurator leaves the answer to the poll
constexpr uint8_t kUsbFlagWrite = 0;  // the configurator confirms the send with reply 2

// Builds the bus frame [1, dest, source, L, sub, cmd, params..., sum] behind
// the carry header in `frame`; L = count + 7. Returns the configurator length,
// 0 when the frame would not fit.
int32_t BuildConfigRequest(TBuf& frame, int32_t dest, int32_t source, int32_t sub, uint8_t cmd,
                           const uint8_t* params, int32_t count, uint8_t usbFlag);

// Accepts or rejects an answer frame; a rejected one counts as no answer.
using AnswerCheck = std::function<bool(const uint8_t* answer)>;

// Sends `frame` up to `tries` times; each send waits `timeoutMs` for a
// ConfigAnswer with code `answerCmd` from `answerId`. `beforeSend` (may be
// empty) gets the send number 0.. and may change the frame. True with the
// answer in `answer` when one passed `check`. A lost link ends it at once,
// and Stop (the progress window that showed hidden) before the next send.
bool RequestWithTries(TBuf& frame, int32_t answerCmd, int32_t answerId, int32_t timeoutMs,
                      int32_t tries, TBuf& answer, const AnswerCheck& check = {},
                      const std::function<void(int32_t send)>& beforeSend = {});

// An answer carrying exactly `count` data bytes, its count at byte
// `countAt` and the data right behind it.
bool HasCount(const uint8_t* answer, int32_t countAt, int32_t count);

// Sets range 0..max and the position on the gauge transfers drive.
void SetMemoryGauge(int32_t max, int32_t pos);

}  // namespace vemo
