/*
 * Keeps the bound port pointers, without owning them, and the window thread's id.
 */
#include "buslink/Ports.h"

#include <atomic>
#include <thread>

namespace vemo {
namespace {
std::atomic<std::thread::id>& WindowThread() {
  // Until SetPorts runs, the first thread to ask counts as the window thread.
  static std::atomic<std::thread::id> id{std::this_thread::get_id()};
  return id;
}
}  // namespace

Ports& CurrentPorts() {
  static Ports ports;
  return ports;
}

void SetPorts(const Ports& ports) {
  CurrentPorts() = ports;
  WindowThread().store(std::this_thread::get_id());
}

bool OnWindowThread() {
  return WindowThread().load() == std::this_thread::get_id();
}

}  // namespace vemo
