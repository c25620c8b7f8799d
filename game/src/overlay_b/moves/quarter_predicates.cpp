// Yes-or-no tests before an actor changes its quarter: an input bit of its
// quarter absent, the linked actor on the same wall close by, a pad-driven
// actor busy toward the same quarter; and a pending meter reset.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/moves/quarter_change.hpp"

#include "../overlay_terms.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::quarter_change;
namespace actor = game::actor_record;
using game::overlay_terms::absolute;

namespace {

constexpr u32 point_size = 0x10;
constexpr u16 vertical_state = 0x0080; // state_flags
constexpr u8 marked_busy = 0x08;       // frame_marks
constexpr u8 meter_pending = 0x04;     // meter_flags
constexpr u32 meter_reset_bit = 0x2000;
constexpr s16 reset_meter = 50;

} // namespace

// v0 = 1 when input a1 lacks the bit of actor a0's quarter (or the gates are shut), else 0.
void func_80149364(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u16 input = reg_u16(ctx, a1);
    if ((call(rdram, ctx, func_801431F0, {a}) & 0xFF) != 0) {
        set_reg(ctx, v0, 1);
        return;
    }
    const s16 q = read_s16(rdram, a + actor::direction_quarter);
    u16 mask = 0;
    if ((read_u8(rdram, a + actor::index) & 0x02) != 0) {
        mask = q == 0 ? 0x0200 : q == 1 ? 0x0400 : 0;
    } else {
        mask = q == 2 ? 0x0100 : q == 3 ? 0x0800 : 0;
    }
    set_reg(ctx, v0, mask == 0 || (input & mask) == 0 ? 1u : 0u);
}

// v0 = 0 when actor a0's linked actor is on the same wall, aims at the same
// quarter and stands close by; else 1.
void func_80149400(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 l = actor::linked(read_s8(rdram, a + actor::linked_index));
    if ((read_u16(rdram, l + actor::state_flags) & vertical_state) == 0 ||
        read_s16(rdram, l + actor::target_quarter) != read_s16(rdram, a + actor::target_quarter) ||
        !(static_cast<double>(absolute(read_f32(rdram, a + actor::position_y) -
                                       read_f32(rdram, l + actor::position_y))) < read_f64(rdram, block_height))) {
        set_reg(ctx, v0, 1);
        return;
    }
    const Frame frame(ctx, 2 * point_size);
    const u32 p = frame.address();
    const u32 r = frame.address(point_size);
    const u32 row = static_cast<u32>(static_cast<s32>(read_s16(rdram, a + actor::direction_quarter)));
    call(rdram, ctx, func_800F9BA8, {a, row, 1, p});
    call(rdram, ctx, func_800F9BA8, {l, row, 1, r});
    const float dx = absolute(read_f32(rdram, p) - read_f32(rdram, r));
    set_reg(ctx, v0, static_cast<double>(dx) < read_f64(rdram, block_width) ? 0u : 1u);
}

// Resets actor a0's meter to 50 when bits a1 ask for it and the reset is pending.
void func_8014A89C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 flags = a + actor::meter_flags;
    if ((reg_u32(ctx, a1) & meter_reset_bit) != 0 && (read_u8(rdram, flags) & meter_pending) != 0) {
        write_u8(rdram, flags, static_cast<u8>(read_u8(rdram, flags) & ~meter_pending));
        write_u16(rdram, a + actor::meter, static_cast<u16>(reset_meter));
    }
}

// v0 = 0 when a pad-driven actor aiming at actor a0's target quarter is busy
// (a0 itself included), else 1.
void func_8014A8CC(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const s16 target = read_s16(rdram, a + actor::target_quarter);
    for (u32 j = 0; j < actor::count; j++) {
        const u32 x = actor::at(j);
        if (read_s16(rdram, x + actor::pad_index) == actor::no_pad ||
            read_s16(rdram, x + actor::target_quarter) != target) {
            continue;
        }
        const s16 state = read_s16(rdram, x + actor::state_id);
        if ((state == 24 && read_s16(rdram, x + actor::sub_step) < 5) || state == 10 || state == 28 || state == 127 ||
            (read_u8(rdram, x + actor::frame_marks) & marked_busy) != 0) {
            set_reg(ctx, v0, 0);
            return;
        }
    }
    set_reg(ctx, v0, 1);
}
