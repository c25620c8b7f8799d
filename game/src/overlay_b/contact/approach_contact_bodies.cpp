// The special actions whose contact goes through the slot dispatch: each
// sets its action up, prepares, tries the contact every frame and closes
// with the approach glide, a hit ending in state 51 and a miss through the
// posture hand-over.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "../approach_contact_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::approach_contact;
using namespace game::pair_steps;
namespace actor = game::actor_record;
namespace profile = game::profile_record;

namespace {

constexpr u32 all_boxes = 0xFFFFE;
// f64 pairs of the closings' pushes.
constexpr u32 catch_push = 0x80153C30u;
constexpr u32 dive_push = 0x80153C40u;
constexpr u32 rush_push = 0x80153C50u;
constexpr u32 lunge_push = 0x80153C60u;
constexpr u32 swing_push = 0x80153DA8u;

// S: the action entry of slot, its kind's animation in mode, the next action.
void set_up(const PairFrame& p, s32 slot, u32 mode) {
    call(p.rdram, p.ctx, func_800F653C, {p.a, own_index(p), static_cast<u32>(slot)});
    p.plays(p.a, p.kind_animation(p.a, 0), mode);
    call(p.rdram, p.ctx, func_800F67DC, {p.a, 0});
    advance(p.rdram, p.a);
}
// C: the contact try; the sub-step moves on with a contact.
void contact(const PairFrame& p) {
    clear_replay_bit(p);
    if ((call(p.rdram, p.ctx, func_80144FA8, {p.a, p.b}) & 0xFF) != 0) {
        advance(p.rdram, p.a);
    }
}
// K: the push as the animation runs out, the glide, the extra step, the end.
template <typename Extra>
void closing(const PairFrame& p, u32 push, s16 miss, Extra extra) {
    if (past_mark_b(p.rdram, p.a)) {
        zone_step(p, push, push + 8, closing_span(p.rdram, p.a));
    }
    call(p.rdram, p.ctx, func_80144C7C, {p.a, p.b, 1});
    extra();
    end_test(p, miss);
}
void closing(const PairFrame& p, u32 push, s16 miss) {
    closing(p, push, miss, [] {});
}
GUEST_INLINE bool timed_move_done(const PairFrame& p) {
    return (call(p.rdram, p.ctx, func_8014156C, {p.a, 0}) & 0xFF) != 0;
}
GUEST_INLINE bool feature(const u8* rdram, u32 a) {
    return (read_u32(rdram, read_u32(rdram, a + actor::profile_record) + profile::action_feature_bits) & 0x1000) != 0;
}
GUEST_INLINE void sweep(const PairFrame& p) {
    call(p.rdram, p.ctx, func_8012E9DC, {p.a, 1, 0x400});
}
GUEST_INLINE u32 side_mask(const u8* rdram, u32 a) {
    return (read_u16(rdram, a + actor::test_side_flags) & 0x0001) != 0 ? 0xC00 : 0x300;
}
GUEST_INLINE void walls(const PairFrame& p, u32 mask) {
    call(p.rdram, p.ctx, func_80139250, {p.a, game::guest_calls::bits(4.0f), mask, all_boxes});
}
GUEST_INLINE void set_flags(u8* rdram, u32 a, u16 clear, u16 set) {
    write_u16(rdram, a + actor::state_flags,
              static_cast<u16>((read_u16(rdram, a + actor::state_flags) & ~clear) | set));
}

} // namespace

// The catch: a timed move first, then slot 268 by the profile's feature, or
// the stance's follow-up 5937 and control code 72.
void func_80145FA0(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    switch (p.step()) {
    case 0:
        p.plays(p.a, feature(rdram, p.a) ? 5936 : static_cast<s16>(call(rdram, ctx, func_8013C3C0, {p.context, 0, 0})),
                2);
        call(rdram, ctx, func_80140570, {p.a, 0, 0});
        advance(p.rdram, p.a);
        [[fallthrough]];
    case 1:
        if (timed_move_done(p)) {
            if (feature(rdram, p.a)) {
                advance(p.rdram, p.a);
            } else {
                p.plays(p.a, 5937, 2);
                p.go(5);
            }
        }
        return;
    case 2:
        if (read_s16(rdram, p.a + actor::animation_frames_left) < 1) {
            set_up(p, 268, 1);
        }
        return;
    case 3: contact(p); [[fallthrough]];
    case 4: closing(p, catch_push, 3, [&] { sweep(p); }); return;
    case 5: call(rdram, ctx, func_8013B5B0, {p.context, 72}); return;
    default: return;
    }
}

// The dive: slot 269 or 270, the partner's count raised by a third of the
// first mark while it is guarded.
void func_801462B0(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    switch (p.step()) {
    case 0: {
        const s32 slot = read_s16(rdram, p.a + actor::state_id) == 126 ? 269 : 270;
        call(rdram, ctx, func_800F653C, {p.a, own_index(p), static_cast<u32>(slot)});
        p.plays(p.a, p.kind_animation(p.a, 0), 3);
        call(rdram, ctx, func_800F67DC, {p.a, 0});
        if ((flags_of(rdram, p.b) & 0x0200) != 0) {
            write_u16(rdram, p.b + actor::recovery_count,
                      static_cast<u16>(read_u16(rdram, p.b + actor::recovery_count) +
                                       read_u8(rdram, p.a + actor::anim_frame_mark_a) / 3));
        }
        call(rdram, ctx, func_80140570, {p.a, 0, 0});
        advance(p.rdram, p.a);
        return;
    }
    case 1:
        if (timed_move_done(p)) {
            advance(p.rdram, p.a);
        }
        return;
    case 2: contact(p); [[fallthrough]];
    case 3: closing(p, dive_push, 2); return;
    default: return;
    }
}

// The rush of states 128 to 130.
void func_8014656C(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    switch (p.step()) {
    case 0: {
        const s16 state = read_s16(rdram, p.a + actor::state_id);
        const s32 slot = state == 128 ? 271 : (state == 129 ? 272 : read_s16(rdram, p.a + actor::action_slot));
        set_up(p, slot, 3);
        return;
    }
    case 1: contact(p); [[fallthrough]];
    case 2: closing(p, rush_push, 1); return;
    default: return;
    }
}

// The lunge, set up only once its gate allows it.
void func_801467F4(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    switch (p.step()) {
    case 0:
        if ((call(rdram, ctx, func_8011FA20, {p.context}) & 0xFF) != 0) {
            set_up(p, 278, 1);
        }
        return;
    case 1: contact(p); [[fallthrough]];
    case 2: closing(p, lunge_push, 1); return;
    default: return;
    }
}

// The swing of the current slot: a wind-up, the contact raised to the upper
// level from its mark, and its own closing; slot 267 only finishes.
void func_80146BB0_s9(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    const u32 a = p.a;
    const bool level_two = read_u8(rdram, a + actor::anim_level) == 2;
    switch (p.step()) {
    case 0: {
        const s16 slot = read_s16(rdram, a + actor::action_slot);
        call(rdram, ctx, func_800F653C, {a, own_index(p), static_cast<u32>(static_cast<s32>(slot))});
        p.plays(a, p.kind_animation(a, 0), 1);
        if (slot == 267) {
            p.go(4);
            return;
        }
        call(rdram, ctx, func_800F67DC, {a, 0});
        advance(p.rdram, p.a);
        return;
    }
    case 1:
        if (p.playing()) {
            return;
        }
        p.plays(a, p.kind_animation(a, 1), 1);
        advance(p.rdram, p.a);
        return;
    case 2:
        clear_replay_bit(p);
        if (read_s16(rdram, a + actor::animation_frame) >=
            static_cast<s16>(read_u8(rdram, a + actor::anim_frame_mark_a))) {
            set_flags(rdram, a, 0x0008, 0x0020);
        }
        if ((call(rdram, ctx, func_80144FA8, {a, p.b}) & 0xFF) != 0) {
            advance(p.rdram, p.a);
        }
        if (!level_two) {
            set_flags(rdram, a, 0x0020, 0x0008);
        }
        [[fallthrough]];
    case 3:
        write_u16(rdram, a + actor::motion_flags, static_cast<u16>(read_u16(rdram, a + actor::motion_flags) | 0x0040));
        sweep(p);
        if (read_s16(rdram, a + actor::animation_frame) >=
            static_cast<s16>(read_u8(rdram, a + actor::anim_frame_mark_b))) {
            write_u16(rdram, a + actor::motion_flags,
                      static_cast<u16>(read_u16(rdram, a + actor::motion_flags) & ~0x0040));
            if (level_two) {
                if (past_mark_b(rdram, a)) {
                    zone_step(p, swing_push, swing_push + 8, closing_span(rdram, a));
                }
                walls(p, 0);
            } else {
                walls(p, side_mask(rdram, a));
            }
        }
        end_test(p, 2);
        return;
    case 4:
        if (!level_two) {
            walls(p, side_mask(rdram, a));
        }
        if ((call(rdram, ctx, func_8013B5B0, {p.context, 0x2000}) & 0xFF) != 0) {
            call(rdram, ctx, func_800F67DC, {a, 0});
            call(rdram, ctx, func_800F6964, {a});
        }
        return;
    default: return;
    }
}
