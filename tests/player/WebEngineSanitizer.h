#pragma once

// Chromium inside Qt WebEngine frees some of its own objects with a sized delete that doesn't match the
// size it allocated; AddressSanitizer aborts on that before any test runs. The check is turned off only
// in the test executables that start a web view; every other check stays on. Include in one file only.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif
