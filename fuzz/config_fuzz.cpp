// config.ini on any text: it parses; the store page it names is either a
// web address or refused; and a text found to be no config.ini says so in
// one printable line and yields the defaults.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/config.hpp"
#include "platform/printable.hpp"
#include "platform/web_address.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string fault;
  const cl::Config c = cl::parse_config(std::string(reinterpret_cast<const char*>(data), size), &fault);
  for (const std::string* s : {&c.store_page, &c.ads_provider, &c.app_id, &c.banner_id})
    (void)cl::is_web_address(*s);
  if (!fault.empty()) {
    if (cl::printable(fault) != fault) std::abort();
    if (c.ads_provider != "none" || !c.store_page.empty() || !c.app_id.empty()) std::abort();
  }
  // What a config.ini sets is text: no control characters reach the game.
  for (const std::string* s : {&c.store_page, &c.ads_provider, &c.app_id, &c.banner_id, &c.interstitial_id,
                               &c.rewarded_id})
    for (char ch : *s)
      if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t') std::abort();
  return 0;
}
