#pragma once
#include <string>

namespace cl {

// True for an http:// or https:// address with a host and no spaces or
// control characters: the only kind of address the game hands on to the
// browser or store.
bool is_web_address(const std::string& url);

}  // namespace cl
