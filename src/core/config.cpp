#include "core/config.hpp"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/storage.hpp"

namespace cl {

Config parse_config(const std::string& text) {
  const IniData ini = parse_ini(text);
  Config c;
  auto take = [&](const char* section, const char* key, std::string& into) {
    auto s = ini.find(section);
    if (s == ini.end()) return;
    auto k = s->second.find(key);
    if (k != s->second.end()) into = k->second;
  };
  take("ads", "provider", c.ads_provider);
  take("ads", "app_id", c.app_id);
  take("ads", "banner_id", c.banner_id);
  take("ads", "interstitial_id", c.interstitial_id);
  take("ads", "rewarded_id", c.rewarded_id);
  take("store", "page", c.store_page);
  return c;
}

Config load_config(const std::string& folder, std::string* problem) {
  if (folder.empty()) return Config{};
  const std::filesystem::path path = std::filesystem::path(folder) / kConfigFile;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (problem) *problem = "cannot read " + path.string() + "; advertising off and no store page";
    return Config{};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse_config(text.str());
}

}  // namespace cl
