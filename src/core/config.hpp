#pragma once
// The configuration shipped beside the assets, "config.ini": the advertising
// provider and the identifiers of its four ad units ([ads]), and the address
// of the game's store page ([store] page=). Read once when the game starts;
// a missing file or key leaves its default.
#include <cstddef>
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
// headless runner and tests). A file that is missing, cannot be read (a
// folder, a device, too large) or is no config.ini (see parse_config) yields
// them too, and `problem`, when given, says so in one line naming the file,
// with any bytes of it shown printable.
Config load_config(const std::string& folder, std::string* problem = nullptr);
// Parses the text of a config.ini. A text that is no config.ini (empty of
// settings, or with a line that is neither a setting, a [section], a comment
// nor blank, or that holds control characters or bytes that are not UTF-8)
// yields the defaults, and `fault`, when given, says what is wrong with it
// ("holds no settings", "is damaged (line 2 is not text: \x01...)").
Config parse_config(const std::string& text, std::string* fault = nullptr);
// The largest config.ini read; a larger file is no config.ini.
inline constexpr std::size_t kMaxConfigBytes = 1 << 20;

}  // namespace cl
