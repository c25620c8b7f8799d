// The HUD's display routines that the match's rules call and the model pose
// the animation step calls: their screen nodes, labels, banners and model
// slots are built by the frame function's set-up, which a benchmark of the
// rules does not run, so they do nothing here (each is wrapped at the link,
// see bench/overlay_b_match.cmake).
#include <cstdint>

struct guest_context;

#define ZARN_QUIET_SCREEN_ROUTINE(name) \
    extern "C" void __wrap__Z13##name##PhP13guest_context(std::uint8_t*, guest_context*) {}

ZARN_QUIET_SCREEN_ROUTINE(func_80011488)
ZARN_QUIET_SCREEN_ROUTINE(func_800210A0)
ZARN_QUIET_SCREEN_ROUTINE(func_800E3A24)
ZARN_QUIET_SCREEN_ROUTINE(func_800E91E4)
ZARN_QUIET_SCREEN_ROUTINE(func_800E9490)
ZARN_QUIET_SCREEN_ROUTINE(func_800E9504)
ZARN_QUIET_SCREEN_ROUTINE(func_800E9D8C)
ZARN_QUIET_SCREEN_ROUTINE(func_800E9E54)
ZARN_QUIET_SCREEN_ROUTINE(func_800EA1A0)
ZARN_QUIET_SCREEN_ROUTINE(func_800EA5A8)
ZARN_QUIET_SCREEN_ROUTINE(func_800EA74C)
