// Stand-ins for the rest of the overlay's first part that the later parts
// call: the character halves.
#include "standin_helpers.hpp"

using namespace overlay_b_test::standin;

namespace {

constexpr u32 character_lookup = 0x801588D0;
constexpr u32 character_id = 0x801588D2;

} // namespace

OVERLAY_B_STAND_IN(func_800EB20C) {
    const s16 id = reg_s16(ctx, a0);
    write_u16(rdram, character_id, static_cast<u16>(id));
    s16 looked_up = -1;
    if (id >= 0) {
        const u32 r = answer.value_or(0);
        looked_up = r <= 68 ? static_cast<s16>(r + 22) : static_cast<s16>(-1);
    }
    write_u16(rdram, character_lookup, static_cast<u16>(looked_up));
    set_reg(ctx, v0, looked_up > 0 ? 1u : 0u);
}


