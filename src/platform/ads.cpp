/*
 * Results keep each value as text: numbers are formatted on the way in and parsed again on
 * reading, and the setters return the event itself so that calls can be chained.
 */
#include "platform/ads.hpp"

#include "platform/storage.hpp"

namespace cl {

AdEvent& AdEvent::set(const std::string& key, const std::string& value) {
  keys[key] = value;
  return *this;
}

AdEvent& AdEvent::set(const std::string& key, double value) {
  keys[key] = format_real(value);
  return *this;
}

std::string AdEvent::text(const std::string& key) const {
  auto k = keys.find(key);
  return k == keys.end() ? std::string() : k->second;
}

double AdEvent::number(const std::string& key) const {
  double v = 0;
  auto k = keys.find(key);
  if (k == keys.end() || !parse_real(k->second, v)) return 0;
  return v;
}

}  // namespace cl
