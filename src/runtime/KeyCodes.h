// The runtime's key codes and the table that maps SDL's key codes to them. Letters are 65-90 (upper-case
// ASCII), digits 48-57, F1-F12 112-123, arrows 37-40; the device back key is 16777238, and on desktop the
// Escape key stands for it.
#pragma once

#include <cstdint>
#include <string_view>

namespace runtime {

namespace Keyboard {
inline constexpr int BACKSPACE = 8;
inline constexpr int TAB = 9;
inline constexpr int ENTER = 13;
inline constexpr int SHIFT = 16;
inline constexpr int CONTROL = 17;
inline constexpr int ALTERNATE = 18;
inline constexpr int CAPS_LOCK = 20;
inline constexpr int ESCAPE = 27;
inline constexpr int SPACE = 32;
inline constexpr int PAGE_UP = 33;
inline constexpr int PAGE_DOWN = 34;
inline constexpr int END = 35;
inline constexpr int HOME = 36;
inline constexpr int LEFT = 37;
inline constexpr int UP = 38;
inline constexpr int RIGHT = 39;
inline constexpr int DOWN = 40;
inline constexpr int INSERT = 45;
inline constexpr int DELETE = 46;
inline constexpr int NUMBER_0 = 48;  ///< digits 48-57
inline constexpr int A = 65;         ///< letters 65-90
inline constexpr int Z = 90;
inline constexpr int F1 = 112;  ///< F1-F12 112-123
inline constexpr int F12 = 123;
inline constexpr int SEMICOLON = 186;
inline constexpr int EQUAL = 187;
inline constexpr int COMMA = 188;
inline constexpr int MINUS = 189;
inline constexpr int PERIOD = 190;
inline constexpr int SLASH = 191;
inline constexpr int BACKQUOTE = 192;
inline constexpr int LEFTBRACKET = 219;
inline constexpr int BACKSLASH = 220;
inline constexpr int RIGHTBRACKET = 221;
inline constexpr int QUOTE = 222;
inline constexpr int BACK = 16777238;  ///< the device back key
inline constexpr int MENU = 16777234;
inline constexpr int SEARCH = 16777247;
}  // namespace Keyboard

/// The runtime key code of an SDL key code (SDL_Keycode), or 0 when it has none. With escapeIsBack (desktop)
/// the Escape key gives BACK.
int keyCodeFromSdl(std::int32_t sdlKeycode, bool escapeIsBack = true);

/// The code of a key name of the Keyboard table above ("A" to "Z", "NUMBER_0" to "NUMBER_9", "F1" to "F12",
/// "ENTER", "SPACE", "LEFT", "PAGE_UP", "BACK", ...; upper case as written there), or 0 for an unknown name.
int keyCodeFromName(std::string_view name);

/// The SDL key code that gives this runtime code (the inverse of the table, Escape for ESCAPE), or 0.
std::int32_t sdlKeycodeFor(int keyCode);

/// The character code a key types: the ASCII character for printable keys (upper case with shift for letters,
/// shifted digits and punctuation as on a US keyboard), 13 for Enter, 8 for Backspace, 9 for Tab, 27 for
/// Escape, 0 otherwise.
int charCodeFromSdl(std::int32_t sdlKeycode, bool shift);

}  // namespace runtime
