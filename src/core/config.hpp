#pragma once
// The configuration shipped beside the assets, "config.ini": the advertising
// provider and the identifiers of its four ad units ([ads]), and the address
// of the game's store page ([store] page=). Read once when the game starts;
// a missing file or key leaves its default.
#include <string>

namespace cl {

inline constexpr const char* kConfigFile = "config.ini";

struct Config {
  std::string ads_provider = "none";  // none or simulated
  std::string app_id, banner_id, interstitial_id, rewarded_id;
  std::string store_page;  // opened by the rating button when it is a web address

  // Set once the rating button has reported a store page it will not open,
  // so the report is made once per run.
  bool store_page_refusal_reported = false;
};

// Reads folder/config.ini. An empty folder yields the defaults quietly (the
// headless runner and tests); a file that cannot be read yields them too,
// and `problem`, when given, says why.
Config load_config(const std::string& folder, std::string* problem = nullptr);
// Parses the text of a config.ini.
Config parse_config(const std::string& text);

}  // namespace cl
