#pragma once

// Calls of written routines that a test program watches: each routine named
// to overlay_b_record() in the CMake list is wrapped at the link by a
// recorder that adds the call to the neighbours' record (with its watchers)
// and then runs the routine itself (its result with any noise a test set,
// overlay_b_neighbours.hpp). Only calls from other objects are seen.

#include "overlay_b_neighbours.hpp"

#include "zarn/guest.hpp"

#include <cstdint>

#define OVERLAY_B_RECORDED(fn)                                                                     \
    extern "C" void __real__Z13##fn##PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);  \
    extern "C" void __wrap__Z13##fn##PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) { \
        overlay_b_test::record_call(#fn, rdram, ctx);                                              \
        __real__Z13##fn##PhP13guest_context(rdram, ctx);                                           \
        overlay_b_test::add_result_noise(#fn, ctx);                                                \
    }                                                                                              \
    [[maybe_unused]] static const bool fn##_recorded = overlay_b_test::register_recorded(#fn);

// A neighbour answered at the link (overlay_b_answer() in the CMake list):
// its call is recorded; when a test has set an answer or an effect for it,
// the effect runs and v0 takes the answer in place of the routine, else the
// routine itself runs (its trap while it is not written). It serves alike
// before and after the routine is written.
#define OVERLAY_B_ANSWERED(fn, mangled)                                         \
    extern "C" void __real_##mangled(std::uint8_t* rdram, guest_context* ctx);  \
    extern "C" void __wrap_##mangled(std::uint8_t* rdram, guest_context* ctx) { \
        overlay_b_test::record_call(#fn, rdram, ctx);                           \
        if (!overlay_b_test::answered(#fn)) {                                   \
            __real_##mangled(rdram, ctx);                                       \
            overlay_b_test::add_result_noise(#fn, ctx);                         \
            return;                                                             \
        }                                                                       \
        overlay_b_test::run_effect(#fn, rdram, ctx);                            \
        if (const auto value = overlay_b_test::answer_for(#fn)) {               \
            guest::set_reg(ctx, guest::v0, *value);                             \
        }                                                                       \
    }
