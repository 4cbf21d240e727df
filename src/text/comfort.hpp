#pragma once
// The comfort page's words in the six languages of the text table: its
// header, the name of each row, on and off, and each language's own name.
namespace cl {

enum class ComfortLine { header, reduce_flash, reduce_shake, fullscreen_on_click, language };

// In the language (0 to 5); English for a value that names no language.
const char* comfort_text(double language, ComfortLine line);
const char* comfort_on_off(double language, bool on);

// The language's name in its own words ("Deutsch"), for the language row:
// what a player who cannot read the present language still finds.
const char* language_name(int language);

// The languages in the order the row cycles them; a value outside 0 to 5
// counts as English.
inline constexpr int kLanguages = 6;
int language_after(double language, int by);

}  // namespace cl
