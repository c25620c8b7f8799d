// How a state body ends an action (the control code) and how an actor's
// animation changes: a new id refills the animation record from the game's
// tables and restarts the clock; the same id changes nothing.
#include "game/functions.hpp"
#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"

#include "../overlay_terms.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::actor_animation;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
using game::overlay_terms::widened;

namespace {

// Marks the game's tables leave open: 0 or 0xFF stand for the first or last frame.
constexpr u8 mark_open_low = 0;
constexpr u8 mark_open_high = 0xFF;

GUEST_INLINE void fix_mark(u8* rdram, u32 mark, u8 from, u8 to) {
    if (read_u8(rdram, mark) == from) {
        write_u8(rdram, mark, to);
    }
}

} // namespace

// Ends the current action as control code a1 says once the animation is on its
// last frame; v0 = 0 while more frames are left, else 1.
void func_8013B5B0(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 code = reg_u32(ctx, a1);
    const u32 a = read_u32(rdram, context + frame::current_actor);
    const u32 l = read_u32(rdram, context + frame::linked_actor);
    if (read_s16(rdram, a + actor::animation_frames_left) > 1) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 index = code & code_index;
    if ((code & code_set_slot) != 0) {
        call(rdram, ctx, func_800F6744, {a, read_u8(rdram, code_slots + index)});
        call(rdram, ctx, func_8012018C, {a, l, a});
    }
    if ((code & code_count_action) != 0) {
        const u32 x = (code & code_count_linked) != 0 ? l : a;
        call(rdram, ctx, func_800F67DC, {x, read_u8(rdram, code_action_ids + index)});
        call(rdram, ctx, func_800F6964, {x});
    }
    if ((code & code_apply_pair) != 0) {
        const bool from_linked = (code & code_apply_from_linked) != 0;
        const u32 x = from_linked ? l : a;
        const u32 y = from_linked ? a : l;
        call(rdram, ctx, func_8012018C, {x, x, y});
    }
    if ((code & code_try_pair) != 0 && (call(rdram, ctx, func_800F6FC0, {context}) & 0xFF) != 0) {
        set_reg(ctx, v0, 1);
        return;
    }
    call(rdram, ctx, func_8013BF8C, {a});
    call(rdram, ctx, func_800F511C, {a});
    if ((code & code_by_posture) != 0) {
        call(rdram, ctx, func_800F76E8, {a});
        if ((code & code_follow_up) != 0) {
            const u32 x = (code & code_follow_up_linked) != 0 ? l : a;
            call(rdram, ctx, func_8012FB00, {x, l, a, follow_up_mode});
        }
    } else {
        call(rdram, ctx, func_800F4F50, {a, widened(resting_state)});
    }
    set_reg(ctx, v0, 1);
}

// Clears actor a0's animation id, so the next id set is always new; v0 = -1.
void func_8013B738(u8* rdram, guest_context* ctx) {
    write_u16(rdram, reg_u32(ctx, a0) + actor::animation_id, static_cast<u16>(no_animation));
    set_reg(ctx, v0, widened(no_animation));
}

// Sets actor a0's animation to a1; a new id refills the record, fixes its open
// marks, restarts the clock and keeps a2 as the actor's model mode.
void func_8013B744(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const s16 id = reg_s16(ctx, a1);
    const u32 mode = reg_u32(ctx, a2);
    const u32 i = static_cast<u32>(static_cast<s32>(read_s8(rdram, a + actor::index)));
    const u32 previous = previous_id(i);
    write_u16(rdram, previous, read_u16(rdram, a + actor::animation_id));
    write_u16(rdram, a + actor::animation_id, static_cast<u16>(id));
    if (id == read_s16(rdram, previous)) {
        return;
    }
    write_u16(rdram, previous, static_cast<u16>(id));
    call(rdram, ctx, func_80010F58, {a + actor::anim_record, widened(id)});
    const u8 frames = read_u8(rdram, a + actor::base_frames);
    fix_mark(rdram, a + actor::anim_frame_mark_a, mark_open_low, 1);
    fix_mark(rdram, a + actor::anim_frame_mark_a, mark_open_high, frames);
    fix_mark(rdram, a + actor::anim_frame_mark_b, mark_open_low, 1);
    fix_mark(rdram, a + actor::anim_frame_mark_b, mark_open_high, frames);
    fix_mark(rdram, a + actor::anim_frame_mark_e, mark_open_high, frames);
    fix_mark(rdram, a + actor::anim_frame_mark_c, mark_open_low, 1);
    fix_mark(rdram, a + actor::anim_frame_mark_f, mark_open_low, 1);
    fix_mark(rdram, a + actor::anim_key_frame, mark_open_low, frames);
    write_u16(rdram, a + actor::animation_frame, 0);
    write_u16(rdram, a + actor::animation_frames_left, frames);
    write_u32(rdram, mode_word(i), mode);
}

// Starts animation a1 on actor a0 afresh, even when it is the one playing.
void func_8013B87C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    write_u16(rdram, a + actor::animation_id, static_cast<u16>(no_animation));
    call(rdram, ctx, func_8013B744, {a, reg_u32(ctx, a1), reg_u32(ctx, a2)});
}
