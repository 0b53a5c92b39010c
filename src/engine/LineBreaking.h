// Where a paragraph breaks into lines: Latin text at spaces, Chinese between any two characters, with the
// common rules for Chinese punctuation (no line starts with a closing mark such as ，。！？、；：」』）, none
// ends with an opening one such as 「『（) and no single character or word left alone on a last line where
// taking one from the line above avoids it. Pure functions, any thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// The pieces a line may break between, in order: runs of spaces, words, and single ideographs with the
/// punctuation that must stay with them.
std::vector<std::string> lineBreakUnits(const std::string& paragraph);

/// The paragraph's lines within maxWidth as `measure` measures text (a unit wider than the line gets a
/// line of its own). Lines carry no trailing spaces and wrapped lines no leading ones.
std::vector<std::string> wrapLines(const std::string& paragraph, float maxWidth,
                                   const std::function<float(const std::string&)>& measure);

}  // namespace engine
