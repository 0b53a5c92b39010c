/*
 * Translates between SDL key codes, the runtime's integer codes and key names, and works out the
 * character a key press types. Letters, main-row digits and F1 to F12 are converted by offset,
 * since both sides number them consecutively; the remaining keys are found by linear search in
 * constant tables. The functions keep no state, so they can be called in any order, and a result
 * of 0 means that nothing matched.
 */
#include "runtime/KeyCodes.h"

#include <SDL.h>

#include <cstring>

namespace runtime {

namespace {

// One row serves both directions: keyCodeFromSdl searches by sdl, sdlKeycodeFor by code. Several
// SDL keys may share a code and the reverse search stops at the first row, so row order matters:
// ENTER gives SDLK_RETURN, SHIFT gives the left Shift key.
struct KeyPair {
    SDL_Keycode sdl;
    int code;
};

// Keys that are not letters, digits or function keys (those are ranges, below).
constexpr KeyPair TABLE[] = {
    {SDLK_BACKSPACE, Keyboard::BACKSPACE},
    {SDLK_TAB, Keyboard::TAB},
    {SDLK_RETURN, Keyboard::ENTER},
    {SDLK_KP_ENTER, Keyboard::ENTER},
    {SDLK_LSHIFT, Keyboard::SHIFT},
    {SDLK_RSHIFT, Keyboard::SHIFT},
    {SDLK_LCTRL, Keyboard::CONTROL},
    {SDLK_RCTRL, Keyboard::CONTROL},
    {SDLK_LALT, Keyboard::ALTERNATE},
    {SDLK_RALT, Keyboard::ALTERNATE},
    {SDLK_CAPSLOCK, Keyboard::CAPS_LOCK},
    {SDLK_ESCAPE, Keyboard::ESCAPE},
    {SDLK_SPACE, Keyboard::SPACE},
    {SDLK_PAGEUP, Keyboard::PAGE_UP},
    {SDLK_PAGEDOWN, Keyboard::PAGE_DOWN},
    {SDLK_END, Keyboard::END},
    {SDLK_HOME, Keyboard::HOME},
    {SDLK_LEFT, Keyboard::LEFT},
    {SDLK_UP, Keyboard::UP},
    {SDLK_RIGHT, Keyboard::RIGHT},
    {SDLK_DOWN, Keyboard::DOWN},
    {SDLK_INSERT, Keyboard::INSERT},
    {SDLK_DELETE, Keyboard::DELETE},
    {SDLK_KP_MULTIPLY, 106},
    {SDLK_KP_PLUS, 107},
    {SDLK_KP_MINUS, 109},
    {SDLK_KP_PERIOD, 110},
    {SDLK_KP_DIVIDE, 111},
    {SDLK_SEMICOLON, Keyboard::SEMICOLON},
    {SDLK_EQUALS, Keyboard::EQUAL},
    {SDLK_COMMA, Keyboard::COMMA},
    {SDLK_MINUS, Keyboard::MINUS},
    {SDLK_PERIOD, Keyboard::PERIOD},
    {SDLK_SLASH, Keyboard::SLASH},
    {SDLK_BACKQUOTE, Keyboard::BACKQUOTE},
    {SDLK_LEFTBRACKET, Keyboard::LEFTBRACKET},
    {SDLK_BACKSLASH, Keyboard::BACKSLASH},
    {SDLK_RIGHTBRACKET, Keyboard::RIGHTBRACKET},
    {SDLK_QUOTE, Keyboard::QUOTE},
    {SDLK_AC_BACK, Keyboard::BACK},
    {SDLK_MENU, Keyboard::MENU},
    {SDLK_APPLICATION, Keyboard::MENU},
    {SDLK_AC_SEARCH, Keyboard::SEARCH},
};

// Indexed by digit value. SDL numbers the keypad keys 1 to 9 and then 0, so an offset from
// SDLK_KP_0 would not work here.
constexpr SDL_Keycode KEYPAD_DIGITS[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                         SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
// Keypad digits take 96 to 105, ending just below the 106 that TABLE gives keypad multiply.
constexpr int NUMPAD_0 = 96;

struct NamedKey {
    const char* name;
    int code;
};

// The named keys that are not letters, digits or function keys (those are ranges, below).
constexpr NamedKey NAMES[] = {
    {"BACKSPACE", Keyboard::BACKSPACE},
    {"TAB", Keyboard::TAB},
    {"ENTER", Keyboard::ENTER},
    {"SHIFT", Keyboard::SHIFT},
    {"CONTROL", Keyboard::CONTROL},
    {"ALTERNATE", Keyboard::ALTERNATE},
    {"CAPS_LOCK", Keyboard::CAPS_LOCK},
    {"ESCAPE", Keyboard::ESCAPE},
    {"SPACE", Keyboard::SPACE},
    {"PAGE_UP", Keyboard::PAGE_UP},
    {"PAGE_DOWN", Keyboard::PAGE_DOWN},
    {"END", Keyboard::END},
    {"HOME", Keyboard::HOME},
    {"LEFT", Keyboard::LEFT},
    {"UP", Keyboard::UP},
    {"RIGHT", Keyboard::RIGHT},
    {"DOWN", Keyboard::DOWN},
    {"INSERT", Keyboard::INSERT},
    {"DELETE", Keyboard::DELETE},
    {"SEMICOLON", Keyboard::SEMICOLON},
    {"EQUAL", Keyboard::EQUAL},
    {"COMMA", Keyboard::COMMA},
    {"MINUS", Keyboard::MINUS},
    {"PERIOD", Keyboard::PERIOD},
    {"SLASH", Keyboard::SLASH},
    {"BACKQUOTE", Keyboard::BACKQUOTE},
    {"LEFTBRACKET", Keyboard::LEFTBRACKET},
    {"BACKSLASH", Keyboard::BACKSLASH},
    {"RIGHTBRACKET", Keyboard::RIGHTBRACKET},
    {"QUOTE", Keyboard::QUOTE},
    {"BACK", Keyboard::BACK},
    {"MENU", Keyboard::MENU},
    {"SEARCH", Keyboard::SEARCH},
};

}  // namespace

int keyCodeFromName(std::string_view name) {
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return Keyboard::A + (name[0] - 'A');
    if (name.size() == 8 && name.starts_with("NUMBER_") && name[7] >= '0' && name[7] <= '9')
        return Keyboard::NUMBER_0 + (name[7] - '0');
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int n = 0;
        // A non-digit drives n so far below zero that a later digit cannot bring it back: "FA1"
        // gives -100, then -999. "F12" gives 1, then 12, and so 112 + 12 - 1 = 123.
        for (char c : name.substr(1)) n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : -100;
        // The test of name[1] rejects a leading zero, so "F01" is not taken for F1; it falls
        // through to NAMES and ends as 0.
        if (n >= 1 && n <= 12 && name[1] != '0') return Keyboard::F1 + n - 1;
    }
    for (const NamedKey& k : NAMES)
        if (name == k.name) return k.code;
    return 0;
}

int keyCodeFromSdl(std::int32_t sym, bool escapeIsBack) {
    if (sym >= SDLK_a && sym <= SDLK_z) return Keyboard::A + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return Keyboard::NUMBER_0 + (sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return Keyboard::F1 + (sym - SDLK_F1);
    for (int i = 0; i < 10; ++i)
        if (sym == KEYPAD_DIGITS[i]) return NUMPAD_0 + i;
    // Has to precede the TABLE search, whose own Escape row would otherwise answer ESCAPE.
    if (sym == SDLK_ESCAPE && escapeIsBack) return Keyboard::BACK;
    for (const KeyPair& k : TABLE)
        if (k.sdl == sym) return k.code;
    return 0;
}

// ESCAPE gives SDLK_ESCAPE, which keyCodeFromSdl turns into BACK by default, so that round trip
// needs escapeIsBack set to false. BACK itself gives SDLK_AC_BACK.
std::int32_t sdlKeycodeFor(int code) {
    if (code >= Keyboard::A && code <= Keyboard::Z) return SDLK_a + (code - Keyboard::A);
    if (code >= Keyboard::NUMBER_0 && code <= Keyboard::NUMBER_0 + 9)
        return SDLK_0 + (code - Keyboard::NUMBER_0);
    if (code >= Keyboard::F1 && code <= Keyboard::F12) return SDLK_F1 + (code - Keyboard::F1);
    if (code >= NUMPAD_0 && code <= NUMPAD_0 + 9) return KEYPAD_DIGITS[code - NUMPAD_0];
    for (const KeyPair& k : TABLE)
        if (k.code == code) return k.sdl;
    return 0;
}

int charCodeFromSdl(std::int32_t sym, bool shift) {
    if (sym >= SDLK_a && sym <= SDLK_z) return shift ? 'A' + (sym - SDLK_a) : sym;
    for (int i = 0; i < 10; ++i)
        if (sym == KEYPAD_DIGITS[i]) return '0' + i;
    // Handled ahead of the range check below, because the control codes lie under 32 and SDL's
    // keypad codes far above 126. Shift makes no difference to these keys.
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return 13;
        case SDLK_BACKSPACE:
            return 8;
        case SDLK_TAB:
            return 9;
        case SDLK_ESCAPE:
            return 27;
        case SDLK_KP_MULTIPLY:
            return '*';
        case SDLK_KP_PLUS:
            return '+';
        case SDLK_KP_MINUS:
            return '-';
        case SDLK_KP_PERIOD:
            return '.';
        case SDLK_KP_DIVIDE:
            return '/';
        default:
            break;
    }
    // Besides dropping keys that type nothing, this keeps the cast to char lossless and keeps 0
    // away from strchr, which would match the string's terminator.
    if (sym < 32 || sym > 126) return 0;
    if (!shift) return sym;
    // The two strings are parallel, so an edit to one needs the same edit at the same index in the
    // other: '2' at index 1 gives '@', '/' at index 19 gives '?'.
    static const char* plain = "1234567890-=[]\\;',./`";
    static const char* shifted = "!@#$%^&*()_+{}|:\"<>?~";
    if (const char* p = std::strchr(plain, static_cast<char>(sym))) return shifted[p - plain];
    return sym;
}

}  // namespace runtime
