/*
 * Presents several USB drivers as one. List puts the backend's index before each location, and
 * Open reads that index back and hands the rest of the text to the same backend. Backends are only
 * ever appended, so a listed location keeps its meaning.
 */
#include "platform/usb/CompositeDriver.h"

namespace vemo {

void CompositeDriver::Add(std::unique_ptr<UsbDriver> backend) {
  if (backend) backends_.push_back(std::move(backend));
}

std::vector<UsbDeviceInfo> CompositeDriver::List(std::string& error) {
  error.clear();
  std::vector<UsbDeviceInfo> out;
  std::string firstError;
  // With no backends at all, an empty list counts as success.
  bool anyListed = backends_.empty();
  for (size_t i = 0; i < backends_.size(); ++i) {
    std::string e;
    std::vector<UsbDeviceInfo> devices = backends_[i]->List(e);
    if (!e.empty()) {
      if (firstError.empty()) firstError = e;
      continue;
    }
    anyListed = true;
    for (UsbDeviceInfo& d : devices) {
      // An unreadable location stays empty: such a device cannot be opened.
      if (!d.location.empty()) d.location = std::to_string(i) + ":" + d.location;
      out.push_back(std::move(d));
    }
  }
  if (!anyListed) error = firstError;
  return out;
}

std::unique_ptr<UsbDevice> CompositeDriver::Open(const std::string& location, std::string& error) {
  error.clear();
  const size_t colon = location.find(':');
  size_t index = backends_.size();
  // At most six digits keep stoul in range. "1:2-1.4" opens "2-1.4" on backend 1, while ":1" or
  // "x:1" leaves the index past the end and is not found.
  if (colon != std::string::npos && colon > 0 && colon <= 6 &&
      location.find_first_not_of("0123456789") == colon)
    index = std::stoul(location.substr(0, colon));
  if (index >= backends_.size()) {
    error = "Device not found";
    return nullptr;
  }
  return backends_[index]->Open(location.substr(colon + 1), error);
}

}  // namespace vemo
