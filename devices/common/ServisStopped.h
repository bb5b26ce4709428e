// What a service window's read, measurement or spectrum write says when Stop
// ended it before its end, and the copy that gives a window back the data a
// read fills in place when the read does not complete.
#pragma once

#include <tuple>

namespace vemo {

constexpr const char* kMeasurementStoppedText = "Měření bylo přerušeno, údaje zůstaly beze změny";
// The pages written so far sit in the DSP's RAM; its FLASH keeps the old
// spectrum until a whole write stores the new one.
constexpr const char* kSpectrumIncompleteText = "Spektrum v zařízení není úplné, zapište ho znovu";

enum class ServisStop { Read, Measurement, SpectrumWrite };
// The one box of an operation Stop ended.
void SayServisStopped(ServisStop what);

// Copies `held` when made and puts the copies back when it goes, unless the
// read said Done(): a lost page or Stop leaves the window as it was.
template <class... T>
class KeepUnlessDone {
 public:
  explicit KeepUnlessDone(T&... held) : held_(held...), copies_(held...) {}
  KeepUnlessDone(const KeepUnlessDone&) = delete;
  KeepUnlessDone& operator=(const KeepUnlessDone&) = delete;
  ~KeepUnlessDone() {
    if (!done_) held_ = copies_;
  }
  void Done() { done_ = true; }

 private:
  std::tuple<T&...> held_;
  std::tuple<T...> copies_;
  bool done_ = false;
};

}  // namespace vemo
