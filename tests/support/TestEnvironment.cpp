// Linked into every test program: the tests run headless (SDL's dummy video and audio drivers, never the
// machine's display or sound card) and, in sanitizer builds, with the project's leak and race suppressions.
// Setting these here rather than through ctest keeps them in force when a test program is run by hand too.
#include <cstdlib>

extern "C" const char* __lsan_default_options() {
    return "suppressions=" DRESSUP_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";
}

extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

extern "C" const char* __tsan_default_options() {
    return "suppressions=" DRESSUP_SOURCE_DIR "/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1";
}

namespace {

struct HeadlessDrivers {
    HeadlessDrivers() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} headlessDrivers;

}  // namespace
