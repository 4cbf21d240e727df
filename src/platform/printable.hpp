#pragma once
// Bytes of a file as a message may show them: text as it is, and every
// control character (C0, DEL and C1) and every byte that is not part of valid
// UTF-8 written as \xNN, so a damaged file can never move the cursor, clear
// the terminal or garble a message box.
#include <string>
#include <string_view>

namespace cl {

std::string printable(std::string_view bytes);

}  // namespace cl
