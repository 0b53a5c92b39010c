// The system clipboard's text. With a window it is the desktop's (or the phone's) clipboard; without one
// (headless runs, tests) the program keeps the text itself, so copying and pasting still pair up.
#pragma once

#include <string>

namespace runtime {

/// Puts text on the clipboard. UI thread.
void setClipboardText(const std::string& text);
/// The clipboard's text (empty when it holds none). UI thread.
std::string clipboardText();

}  // namespace runtime
