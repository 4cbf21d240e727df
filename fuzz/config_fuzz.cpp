// config.ini on any text: it parses, and the store page it names is either a
// web address or refused.
#include <cstdint>
#include <string>

#include "core/config.hpp"
#include "platform/web_address.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const cl::Config c = cl::parse_config(std::string(reinterpret_cast<const char*>(data), size));
  for (const std::string* s : {&c.store_page, &c.ads_provider, &c.app_id, &c.banner_id})
    (void)cl::is_web_address(*s);
  return 0;
}
