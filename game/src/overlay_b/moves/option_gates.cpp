// The option mode's gates: whether an actor or any actor in play holds the
// condition that keeps the option mode's rules off, and the marks an actor
// keeps for them once a frame.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/moves/option_gates.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "../option_terms.hpp"
#include "../overlay_terms.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::option_gates;
using namespace game::option_terms;
namespace actor = game::actor_record;
using game::overlay_terms::index_arg;
using game::overlay_terms::triggered;

namespace {

constexpr u8 option_actor = 0x08; // actor_flags
constexpr u16 left_out = 0x0001;  // extra_flags
constexpr u8 engaged = 0x03;      // hold_flags
constexpr u8 engaged_free = 0x20; // hold_flags
constexpr u16 low_level = 0x0008; // state_flags
constexpr u16 raised_level = 0x0010;
constexpr u16 ground_level = 0x0020;
constexpr u8 mark_blocks = 0x0E; // mark_block_bits
constexpr u8 pair_mark_blocks = 0x0A;

GUEST_INLINE bool is_option_actor(const u8* rdram, u32 a) {
    return (read_u8(rdram, a + actor::actor_flags) & option_actor) != 0;
}
GUEST_INLINE bool in_play(const u8* rdram, u32 a) {
    return read_s16(rdram, a + actor::pad_index) != actor::no_pad &&
           (read_u16(rdram, a + actor::extra_flags) & left_out) == 0;
}

// The two wrappers' common end: an engaged actor by its free bit, else the gates.
GUEST_INLINE u32 engaged_or_gates(u8* rdram, guest_context* ctx, u32 a) {
    const u8 hold = read_u8(rdram, a + actor::hold_flags);
    if ((hold & engaged) != 0) {
        return (hold & engaged_free) == 0 ? 1u : 0u;
    }
    if (call(rdram, ctx, func_801431F0, {a}) == 1) {
        return 1;
    }
    return call(rdram, ctx, func_801442C4, {a});
}

} // namespace

// v0 = 1 unless the option mode's rules apply to actor a0 and no option
// actor in play is on the ground.
void func_801431F0(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u8 hold = read_u8(rdram, a + actor::hold_flags);
    if (!mode_open(rdram) || mode_off(rdram) || is_option_actor(rdram, a) ||
        ((hold & engaged) != 0 && (hold & engaged_free) == 0)) {
        set_reg(ctx, v0, 1);
        return;
    }
    for (u32 i = 0; i < actor::count; i++) {
        const u32 x = actor::at(i);
        if (in_play(rdram, x) && is_option_actor(rdram, x) &&
            (read_u16(rdram, x + actor::state_flags) & ground_level) != 0) {
            set_reg(ctx, v0, 1);
            return;
        }
    }
    set_reg(ctx, v0, 0);
}

// Marks actor a0 held while the gates are shut and it stands off its pair's
// quarters or is blocked; v0 = its long-held mark when it marks, else 0.
void func_801432F4(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 mark = a + actor::mark_bits;
    if (triggered(call(rdram, ctx, func_801431F0, {a}))) {
        write_u8(rdram, mark, static_cast<u8>(read_u8(rdram, mark) & ~(mark_held | mark_ready)));
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 pair = index_pair_quarters + 4 * ((index_arg(rdram, a) & 2) / 2);
    const s16 q = read_s16(rdram, a + actor::direction_quarter);
    const bool off_pair = q != read_s16(rdram, pair) && q != read_s16(rdram, pair + 2);
    if ((read_u8(rdram, a + actor::mark_block_bits) & mark_blocks) != 0 ||
        (read_u16(rdram, a + actor::state_flags) & raised_level) == 0 || off_pair) {
        const u8 old = read_u8(rdram, mark);
        write_u8(rdram, mark, static_cast<u8>(old | mark_held));
        set_reg(ctx, v0, (old & mark_long) != 0 ? 1u : 0u);
        return;
    }
    write_u8(rdram, mark, static_cast<u8>(read_u8(rdram, mark) & ~(mark_held | mark_ready)));
    set_reg(ctx, v0, 0);
}

// Counts the frames actor a0 stays marked held; past the selected limit it is marked long-held.
void func_801433AC(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 mark = a + actor::mark_bits;
    const u32 frames = mark_hold_frames + 2 * index_arg(rdram, a);
    if ((read_u8(rdram, mark) & mark_held) == 0) {
        write_u8(rdram, mark, static_cast<u8>(read_u8(rdram, mark) & ~(mark_held | mark_long)));
        write_u16(rdram, frames, 0);
        return;
    }
    const auto n = static_cast<s16>(read_u16(rdram, frames) + 1);
    write_u16(rdram, frames, static_cast<u16>(n));
    const s32 select = read_s8(rdram, game::overlay_b_setup_words::pair_value);
    if (n > read_s16(rdram, mark_hold_limits + static_cast<u32>(2 * select))) {
        write_u8(rdram, mark, static_cast<u8>(read_u8(rdram, mark) | mark_long));
    }
}

// Counts the option frames of option actor a0 while the option mode is on.
void func_8014343C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    if (mode_open(rdram) && !mode_off(rdram) && is_option_actor(rdram, a)) {
        write_u16(rdram, a + actor::option_frames, static_cast<u16>(read_u16(rdram, a + actor::option_frames) + 1));
    }
}

// Sets actor a0's partner and pair marks by its state and sub-step.
void func_80143488(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    if (!mode_open(rdram) || mode_off(rdram) || alone(rdram, a)) {
        return;
    }
    const u16 state = read_u16(rdram, a + actor::state_flags);
    const s16 sub = read_s16(rdram, a + actor::sub_step);
    const bool raised = (state & raised_level) != 0;
    u8 b = 0;
    switch (read_s16(rdram, a + actor::state_id)) {
    case 1: b = raised ? mark_partner : 0; break;
    case 3: b = raised && sub < 4 ? mark_partner : 0; break;
    case 9: b = mark_partner; break;
    case 10: b = (read_u8(rdram, a + actor::mark_block_bits) & pair_mark_blocks) != 0 ? mark_pair : 0; break;
    case 27: b = sub == 1 && raised ? mark_partner : 0; break;
    case 153: b = sub < 2 ? mark_partner : mark_pair; break;
    default: break;
    }
    const u32 mark = a + actor::mark_bits;
    write_u8(rdram, mark, static_cast<u8>((read_u8(rdram, mark) & ~(mark_partner | mark_pair)) | b));
}

// v0 = 0 for the actor of index a0 (a byte) while the option mode is off, or
// when it is alone or an option actor; else by its engagement and the gates.
void func_8014416C(u8* rdram, guest_context* ctx) {
    const u32 a = actor::linked(reg_s8(ctx, a0));
    if (!mode_open(rdram) || mode_off(rdram) || is_option_actor(rdram, a) || alone(rdram, a)) {
        set_reg(ctx, v0, 0);
        return;
    }
    set_reg(ctx, v0, engaged_or_gates(rdram, ctx, a));
}

// v0 = 1 for an option actor a0, else by its engagement and the two gates.
void func_80144248(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    if (is_option_actor(rdram, a)) {
        set_reg(ctx, v0, 1);
        return;
    }
    set_reg(ctx, v0, engaged_or_gates(rdram, ctx, a));
}

// v0 = 1 unless the option mode's rules apply to actor a0 and no ordinary
// actor in play stands low and ready.
void func_801442C4(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    if (!mode_open(rdram) || mode_off(rdram) || is_option_actor(rdram, a) ||
        (read_u8(rdram, a + actor::hold_flags) & engaged) != 0) {
        set_reg(ctx, v0, 1);
        return;
    }
    for (u32 i = 0; i < actor::count; i++) {
        const u32 x = actor::at(i);
        if (in_play(rdram, x) && !is_option_actor(rdram, x) &&
            (read_u16(rdram, x + actor::state_flags) & low_level) != 0 &&
            (read_u8(rdram, x + actor::mark_bits) & (mark_long | mark_ready)) == mark_ready) {
            set_reg(ctx, v0, 1);
            return;
        }
    }
    set_reg(ctx, v0, 0);
}
