// Stand-ins for the overlay's second part that the later parts call: none
// are left, every routine they called is written.
#include "standin_helpers.hpp"

using namespace overlay_b_test::standin;

namespace {

constexpr u32 mode_options = 0x8008DC00;
constexpr u32 play_options = 0x8009EE18;
constexpr u32 match_status = 0x8016ED2A;
constexpr u32 shared_event_bits = 0x8016EE60;
constexpr u32 reference_angles = 0x8014E5F0;  // s32 per quarter
constexpr u32 joint_shifts = 0x8014D210;      // s8 [row][quarter]
constexpr u32 shift_below = 0x8014FA90;
constexpr u32 shift_above = 0x8014FA98;
constexpr u32 shift_unit = 0x8014FAA0;

bool all_of(u32 value, u32 bits) {
    return (value & bits) != 0;
}

} // namespace

// State bodies reached through the state handlers.
OVERLAY_B_STATE_BODY(func_80107950)
OVERLAY_B_STATE_BODY(func_80107F1C)
OVERLAY_B_STATE_BODY(func_80108404)
OVERLAY_B_STATE_BODY(func_80108508)
OVERLAY_B_STATE_BODY(func_801086BC)
OVERLAY_B_STATE_BODY(func_80108B6C)
OVERLAY_B_STATE_BODY(func_80108F08)
OVERLAY_B_STATE_BODY(func_80109178)
OVERLAY_B_STATE_BODY(func_80109254)
OVERLAY_B_STATE_BODY(func_80109948)

