/*
 * Checks the translation between SDL keycodes and the runtime's own key codes, in both directions,
 * as well as character codes and key names. Throughout, 0 means that there is no matching key or
 * character.
 */
#include "runtime/KeyCodes.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace runtime;

TEST(KeyCodes, SdlKeysMapToTheRuntimeCodes) {
    // Letters use their capital's code, so SDLK_a gives 65. Keypad digits have their own range, 96
    // to 105, apart from 48 to 57, while both Enter keys share 13. F13 lies past the last mapped
    // function key and gives 0.
    struct Case {
        SDL_Keycode sdl;
        int code;
    } cases[] = {
        {SDLK_a, 65},
        {SDLK_z, 90},
        {SDLK_0, 48},
        {SDLK_9, 57},
        {SDLK_F1, 112},
        {SDLK_F12, 123},
        {SDLK_LEFT, 37},
        {SDLK_UP, 38},
        {SDLK_RIGHT, 39},
        {SDLK_DOWN, 40},
        {SDLK_RETURN, 13},
        {SDLK_KP_ENTER, 13},
        {SDLK_SPACE, 32},
        {SDLK_BACKSPACE, 8},
        {SDLK_TAB, 9},
        {SDLK_LSHIFT, 16},
        {SDLK_RCTRL, 17},
        {SDLK_KP_0, 96},
        {SDLK_KP_9, 105},
        {SDLK_DELETE, 46},
        {SDLK_AC_BACK, Keyboard::BACK},
        {SDLK_MENU, Keyboard::MENU},
        {SDLK_COMMA, 188},
        {SDLK_F13, 0},
        {SDLK_UNKNOWN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(keyCodeFromSdl(c.sdl), c.code) << SDL_GetKeyName(c.sdl);
    // Pins the number itself, since the table above compares BACK only with its own constant.
    EXPECT_EQ(Keyboard::BACK, 16777238);
}

TEST(KeyCodes, EscapeStandsForTheBackKeyOnDesktop) {
    EXPECT_EQ(keyCodeFromSdl(SDLK_ESCAPE), Keyboard::BACK);
    EXPECT_EQ(keyCodeFromSdl(SDLK_ESCAPE, false), Keyboard::ESCAPE);
}

TEST(KeyCodes, EveryCodeMapsBackToAKeyThatGivesIt) {
    for (int code = 1; code < 256; ++code) {
        SDL_Keycode sym = sdlKeycodeFor(code);
        if (sym != 0) {
            // Escape mapping is switched off here; otherwise the key for code 27 would come back
            // as BACK. Codes without a key are skipped.
            EXPECT_EQ(keyCodeFromSdl(sym, false), code) << code;
        }
    }
    EXPECT_EQ(sdlKeycodeFor(Keyboard::BACK), SDLK_AC_BACK);
    EXPECT_EQ(sdlKeycodeFor(65), SDLK_a);
    EXPECT_EQ(sdlKeycodeFor(12345), 0);
}

TEST(KeyCodes, CharacterCodesFollowShift) {
    EXPECT_EQ(charCodeFromSdl(SDLK_a, false), 'a');
    EXPECT_EQ(charCodeFromSdl(SDLK_a, true), 'A');
    // Shifted digits and signs follow the US layout.
    EXPECT_EQ(charCodeFromSdl(SDLK_1, true), '!');
    EXPECT_EQ(charCodeFromSdl(SDLK_SLASH, true), '?');
    EXPECT_EQ(charCodeFromSdl(SDLK_RETURN, false), 13);
    EXPECT_EQ(charCodeFromSdl(SDLK_KP_5, false), '5');
    // Arrow and function keys type nothing, so they give 0, whereas Return above gives 13.
    EXPECT_EQ(charCodeFromSdl(SDLK_LEFT, false), 0);
    EXPECT_EQ(charCodeFromSdl(SDLK_F1, false), 0);
}

TEST(KeyCodes, KeyNamesGiveTheirCodes) {
    const std::pair<const char*, int> known[] = {{"A", 65},
                                                 {"W", 87},
                                                 {"Z", 90},
                                                 {"NUMBER_7", 55},
                                                 {"F1", 112},
                                                 {"F12", 123},
                                                 {"ENTER", 13},
                                                 {"SPACE", 32},
                                                 {"LEFT", 37},
                                                 {"DOWN", 40},
                                                 {"ESCAPE", 27},
                                                 {"PAGE_UP", 33},
                                                 {"BACK", runtime::Keyboard::BACK}};
    for (auto [name, code] : known) EXPECT_EQ(runtime::keyCodeFromName(name), code) << name;
    // Names are matched exactly: lower case fails, F numbers run from 1 to 12, and a leading zero
    // as in "F01" is refused.
    for (const char* unknown : {"", "a", "AA", "F0", "F13", "F01", "NUMBER_", "enter", "JOYSTICK"})
        EXPECT_EQ(runtime::keyCodeFromName(unknown), 0) << unknown;
}
