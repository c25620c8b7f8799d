// What an ending animation hands over to the next: a turn added to the
// facing, a level code that sets the height and the level bits, a posture
// code that flags the actor and picks the follow-on animation; and the frame
// marks of the animations that have one.
#include "game/functions.hpp"
#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_record.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::actor_animation;
namespace actor = game::actor_record;

namespace {

// Level codes and their bit of state_flags.
constexpr u8 level_raised = 1;
constexpr u8 level_floor = 2;
constexpr u8 level_raised_b = 3;
constexpr u8 level_flag_only = 6;

GUEST_INLINE bool in_posture_range(u8 p) {
    return p >= first_posture && p <= last_posture;
}

GUEST_INLINE void set_half_bit(u8* rdram, u32 address, u16 bit, bool on) {
    const u16 h = read_u16(rdram, address);
    write_u16(rdram, address, static_cast<u16>(on ? (h | bit) : (h & ~bit)));
}

// The flags of posture p (a code within the range).
GUEST_INLINE void posture_flags(u8* rdram, u32 a, u8 p) {
    set_half_bit(rdram, a + actor::motion_flags, posture_motion_bit, (p & 1) != 0);
    set_half_bit(rdram, a + actor::state_flags, posture_state_bit, p == 44 || p == 45);
}

GUEST_INLINE bool in_hold_list(const u8* rdram, s16 id) {
    for (u32 entry = animation_hold_list;; entry += 2) {
        const s16 held = read_s16(rdram, entry);
        if (held == 0) {
            return false;
        }
        if (held == id) {
            return true;
        }
    }
}

} // namespace

// Takes over what actor a0's ending animation leaves: posture, facing turn,
// posture flags and level.
void func_8013BF8C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    write_u8(rdram, a + actor::posture, read_u8(rdram, a + actor::anim_end_posture));
    write_u32(rdram, a + actor::facing,
              call(rdram, ctx, func_80139EB0,
                   {read_u32(rdram, a + actor::facing), read_u32(rdram, a + actor::anim_facing_offset)}));
    call(rdram, ctx, func_8013C0E8, {a});
    call(rdram, ctx, func_8013BFD4, {a});
}

// Sets actor a0's height by its level code, then its level bits.
void func_8013BFD4(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    switch (read_u8(rdram, a + actor::anim_level)) {
    case level_raised:
    case level_raised_b: write_f32(rdram, a + actor::position_y, raised_height); break;
    case level_floor: write_f32(rdram, a + actor::position_y, floor_height); break;
    default: break;
    }
    call(rdram, ctx, func_8013C044, {a});
}

// Sets the one level bit of actor a0's state_flags that its level code names.
void func_8013C044(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    u16 bit = 0;
    switch (read_u8(rdram, a + actor::anim_level)) {
    case level_raised: bit = 0x0008; break;
    case level_floor: bit = 0x0020; break;
    case level_raised_b: bit = 0x0010; break;
    case level_flag_only: bit = 0x0080; break;
    default: return;
    }
    const u16 flags = read_u16(rdram, a + actor::state_flags);
    write_u16(rdram, a + actor::state_flags, static_cast<u16>((flags & ~level_bits) | bit));
}

// v0 = 1 when actor a0's ending posture is a lying one (20..47).
void func_8013C0D8(u8* rdram, guest_context* ctx) {
    const u8 p = read_u8(rdram, reg_u32(ctx, a0) + actor::anim_end_posture);
    set_reg(ctx, v0, p >= first_lying_posture && p <= last_posture ? 1u : 0u);
}

// Flags actor a0 by its ending posture; v0 = 1 when the code is one that
// flags (18..47), else 0 and nothing written.
void func_8013C0E8(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u8 p = read_u8(rdram, a + actor::anim_end_posture);
    if (!in_posture_range(p)) {
        set_reg(ctx, v0, 0);
        return;
    }
    posture_flags(rdram, a, p);
    set_reg(ctx, v0, 1);
}

// The facing actor a0 ends with through word a1 (when not 0): with the
// animation's turn while the animation is a held one; v0 = 1 for a held one.
void func_8013C15C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 out = reg_u32(ctx, a1);
    const bool held = in_hold_list(rdram, read_s16(rdram, a + actor::animation_id));
    u32 facing = read_u32(rdram, a + actor::facing);
    if (held) {
        facing = call(rdram, ctx, func_80139EB0, {facing, read_u32(rdram, a + actor::anim_facing_offset)});
    }
    if (out != 0) {
        write_u32(rdram, out, facing);
    }
    set_reg(ctx, v0, held ? 1u : 0u);
}

// Hands actor a0 over to the follow-on animation of its posture; a held
// animation only asks the state step to run again (v0 = the new frame_flags).
void func_8013C1E4(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    if (in_hold_list(rdram, read_s16(rdram, a + actor::animation_id))) {
        const u16 flags = static_cast<u16>(read_u16(rdram, a + actor::frame_flags) | 0x0001);
        write_u16(rdram, a + actor::frame_flags, flags);
        set_reg(ctx, v0, flags);
        return;
    }
    call(rdram, ctx, func_8013BF8C, {a});
    const u8 p = read_u8(rdram, a + actor::anim_end_posture);
    if (!in_posture_range(p)) {
        set_reg(ctx, v0, 0);
        return;
    }
    posture_flags(rdram, a, p);
    const s16 next = read_s16(rdram, follow_on_animations + 2 * static_cast<u32>(p));
    call(rdram, ctx, func_8013B744, {a, static_cast<u32>(static_cast<s32>(next)), 1});
}

// v0 = 1 while actor a0's frame has not passed its animation's frame mark;
// 0 after it or for an animation without one.
void func_8013C308(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const Frame frame(ctx, 2 * frame_mark_range_size);
    const u32 ranges = frame.address();
    move_words(rdram, ranges, frame_mark_ranges, 2 * frame_mark_range_size);
    const s16 id = read_s16(rdram, a + actor::animation_id);
    for (u32 e = 0; e < 2; e++) {
        const u32 range = ranges + frame_mark_range_size * e;
        const s16 first = read_s16(rdram, range + range_first);
        if (id < first || id > read_s16(rdram, range + range_last)) {
            continue;
        }
        const u32 mark = read_u32(rdram, range + range_table) + 2 * static_cast<u32>(id - first);
        set_reg(ctx, v0, read_s16(rdram, a + actor::animation_frame) <= read_s16(rdram, mark) ? 1u : 0u);
        return;
    }
    set_reg(ctx, v0, 0);
}
