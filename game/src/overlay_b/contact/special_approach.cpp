// The special approach: set up and turn, a contact every frame of the glide,
// and the outcome for the actor reached (a reaction, a hold in state 52, the
// pair's entry into states 71 and 72, or state 110), or the miss path.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"

#include "../approach_contact_steps.hpp"
#include "../overlay_terms.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::approach_contact;
using namespace game::pair_steps;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
using game::overlay_terms::action_bits;
using game::overlay_terms::or_half;

namespace {

// The slot holds the last contact result of each actor, with -1 for nobody reached. contact_test()
// writes it during the glide and outcome() reads it once the animation is out, so it has to
// survive from one call to the next.
constexpr u32 contact_target_index = 0x80166D70u; // s8 per actor index
constexpr u32 all_boxes = 0xFFFFE;
// f64 pairs of the zone steps.
constexpr u32 glide_push = 0x80153DF8u;
// As with glide_push, this is the address of the first f64 of a pair. The second lies 8 bytes on,
// which is why zone_step() is handed the constant and the constant plus 8.
constexpr u32 hit_push = 0x80153E08u;
constexpr u32 miss_push = 0x80153E18u;
constexpr u32 hold_push = 0x80153E28u;
constexpr u8 paired_link = 0x01; // link_flags
constexpr u8 special = 0x02;
constexpr u8 plain_hit = 0x04;
constexpr u8 hit = 0x08;
constexpr u8 holds = 0x10;
constexpr u8 cued = 0x20;
// Both ends count as inside: outcome() accepts 797 and 1251 and turns down 796 and 1252.
constexpr s32 paired_low = 797;
constexpr s32 paired_high = 1251;

GUEST_INLINE u8 link_of(const u8* rdram, u32 a) {
    return read_u8(rdram, a + actor::link_flags);
}
GUEST_INLINE void or_link(u8* rdram, u32 a, u8 bits) {
    write_u8(rdram, a + actor::link_flags, static_cast<u8>(link_of(rdram, a) | bits));
}
GUEST_INLINE u32 target_slot(const PairFrame& p) {
    return contact_target_index + read_u8(p.rdram, p.context + frame::actor_index);
}
// The contact test of kind n, its result kept for the outcome.
s8 contact_test(const PairFrame& p, u32 n) {
    // The cast to s8 turns a low byte of 0xFF into -1, the value callers test for. A -1 is stored
    // as well, so the slot never keeps an actor from an earlier frame.
    const auto t = static_cast<s8>(call(p.rdram, p.ctx, func_8012D8E0, {p.a, n}));
    write_u8(p.rdram, target_slot(p), static_cast<u8>(t));
    return t;
}
void walls(const PairFrame& p) {
    call(p.rdram, p.ctx, func_80139250, {p.a, game::guest_calls::bits(4.0f), 0, all_boxes});
}
float base_span(const u8* rdram, u32 a) {
    return static_cast<float>(read_u8(rdram, a + actor::base_frames));
}

// Sub-step 2: the contact and what it does to the actor reached.
void contact(const PairFrame& p) {
    u8* rdram = p.rdram;
    guest_context* ctx = p.ctx;
    const u32 a = p.a;
    clear_replay_bit(p);
    // Without the special bit a contact only marks the hit here, and the rest waits for the end of
    // the animation in func_80146F78. States 135 and 136 use test kind 15, and other states use
    // kind 13 with a further check.
    if ((link_of(rdram, a) & special) == 0) {
        const s16 state = read_s16(rdram, a + actor::state_id);
        if (state == 135 || state == 136) {
            const s8 t = contact_test(p, 15);
            if (t != -1) {
                or_link(rdram, a, hit);
                call(rdram, ctx, func_80145308, {a, actor::linked(t)});
                p.go(3);
            }
        } else {
            const s8 t = contact_test(p, 13);
            // An actor reached still does not count unless the low byte returned here is zero.
            // Otherwise the hit bit stays clear and the step stays 2, so the test runs again on
            // the next frame.
            if (t != -1 && (call(rdram, ctx, func_801451D8, {actor::linked(t), a}) & 0xFF) == 0) {
                or_link(rdram, a, hit);
                call(rdram, ctx, func_80145308, {a, actor::linked(t)});
                p.go(3);
            }
        }
        return;
    }
    const u32 l = p.b;
    const u32 partner = actor::linked(read_s8(rdram, l + actor::linked_index));
    const bool guard = (read_u8(rdram, l + actor::contact_block_bits) & 0x03) != 0;
    // Sets or clears 0x0200 on the linked actor and on that actor's own link together. The bit is
    // raised just for the contact test below and must come down on both before any return, or it
    // would outlast the test.
    const auto raise = [&](bool on) {
        for (const u32 who : {l, partner}) {
            const u16 f = read_u16(rdram, who + actor::state_flags);
            write_u16(rdram, who + actor::state_flags, static_cast<u16>(on ? (f | 0x0200) : (f & ~0x0200)));
        }
    };
    if (guard) {
        raise(true);
    }
    const s8 t = contact_test(p, 14);
    if (guard) {
        raise(false);
    }
    if (t == -1) {
        return;
    }
    or_link(rdram, a, hit);
    const u32 target = actor::linked(t);
    // A target with neither the 0x0200 flag nor either of the two low block bits takes the hit at
    // once. Any other target is handled by its state, and plain_hit stays clear so that outcome()
    // goes on to its later cases.
    if ((flags_of(rdram, target) & 0x0200) == 0 && (read_u8(rdram, target + actor::contact_block_bits) & 0x03) == 0) {
        or_link(rdram, a, plain_hit);
        call(rdram, ctx, func_80145308, {a, target});
    } else {
        // For 71, 75 and 77 the bit goes to the target itself, for 72, 76 and 78 to the actor the
        // target is linked to. Both set cued, which later keeps outcome() from relinking the
        // target or sending it into state 110. Any other state gets 30 more move_frames and no
        // cue.
        switch (read_s16(rdram, target + actor::state_id)) {
        case 71:
        case 75:
        case 77:
            or_half(rdram, target + actor::pair_step_bits, 0x0010);
            or_link(rdram, a, cued);
            break;
        case 72:
        case 76:
        case 78:
            or_half(rdram, actor::linked(read_s8(rdram, target + actor::linked_index)) + actor::pair_step_bits, 0x0010);
            or_link(rdram, a, cued);
            break;
        default:
            write_u16(rdram, target + actor::move_frames,
                      static_cast<u16>(read_s16(rdram, target + actor::move_frames) + 30));
            break;
        }
    }
    p.go(3);
}

// U(T): the actor reached links to A unless A is its second link, and names A as its source.
void take_over(const PairFrame& p, u32 target) {
    const u8 own = read_u8(p.rdram, p.a + actor::index);
    // When A is already the second link, the first link is left alone so that A does not fill
    // both. The leader index is written in either case.
    if (read_u8(p.rdram, target + actor::second_link_index) != own) {
        write_u8(p.rdram, target + actor::linked_index, own);
    }
    write_u8(p.rdram, target + actor::leader_index, own);
}

// The outcome of the special contact once the glide's animation is out.
void outcome(const PairFrame& p) {
    u8* rdram = p.rdram;
    guest_context* ctx = p.ctx;
    const u32 a = p.a;
    const u8 f = link_of(rdram, a);
    // After a miss the slot holds -1, so this address means nothing until the hit bit has been
    // checked below.
    const u32 target = actor::linked(read_s8(rdram, target_slot(p)));
    const u32 bits = action_bits(rdram, a);
    const auto finish = [&](u32 kind, s16 step) {
        p.plays(a, p.kind_animation(a, kind), 1);
        p.go(step);
    };
    if ((f & hit) == 0) {
        finish(3, 5);
        return;
    }
    // The order of these checks is the priority: a missing hit comes first, then a plain hit, then
    // a hold. Only a hit with neither bit reaches the action bits.
    if ((f & plain_hit) != 0) {
        p.plays(a, p.kind_animation(a, 1), 1);
        call(rdram, ctx, func_800F6964, {a});
        p.go(4);
        return;
    }
    if ((f & holds) != 0) {
        enter(p.rdram, p.ctx, target, 52);
        // Written after enter(), so the target starts state 52 at sub-step 7 whatever enter()
        // leaves there.
        write_u16(rdram, target + actor::sub_step, 7);
        write_u8(rdram, target + actor::linked_index, read_u8(rdram, a + actor::index));
        // Step 6 needs both a clear motion bit on the target and action bit 0x10 on A. Failing
        // either, A plays kind 3 and leaves through step 5, the same way out as a miss, although
        // the target has already entered state 52.
        if ((read_u16(rdram, target + actor::motion_flags) & 0x0001) == 0 && (bits & 0x10) != 0) {
            finish(2, 6);
        } else {
            finish(3, 5);
        }
        return;
    }
    if ((bits & 0x200) == 0) {
        p.plays(a, p.kind_animation(a, 1), 1);
        call(rdram, ctx, func_800F6964, {a});
        if ((f & cued) == 0) {
            enter(p.rdram, p.ctx, target, 110);
            take_over(p, target);
        }
        p.go(4);
        return;
    }
    call(rdram, ctx, func_800F6964, {a});
    if ((f & cued) == 0) {
        take_over(p, target);
        const s32 diff =
            static_cast<s32>(call(rdram, ctx, func_80139F9C,
                                  {read_u32(rdram, a + actor::target_facing), read_u32(rdram, p.b + actor::facing)}));
        const s32 d = static_cast<s32>(call(rdram, ctx, func_80139E50, {static_cast<u32>(diff)}));
        const s8 partner = read_s8(rdram, p.context + frame::linked_index_copy);
        // The pair forms only if the actor reached is the linked one, paired_link and the target's
        // motion bit are clear, and the angle lies in range. With d at 1000 the pair can form;
        // with d at 700 the target goes to state 110 instead.
        if ((f & paired_link) == 0 && read_s8(rdram, target_slot(p)) == partner &&
            (read_u16(rdram, target + actor::motion_flags) & 0x0001) == 0 && d >= paired_low && d <= paired_high) {
            p.plays(a, p.kind_animation(a, 1), 1);
            or_half(rdram, a + actor::state_flags, 0x0001);
            or_half(rdram, a + actor::frame_flags, 0x0006);
            or_half(rdram, p.b + actor::state_flags, 0x0001);
            or_half(rdram, p.b + actor::frame_flags, 0x0002);
            write_u8(rdram, a + actor::hold_partner_index, static_cast<u8>(partner));
            // A enters 71 and the linked actor 72. The sub-steps are written after both entries so
            // that the two begin together at 3, and the return skips finish(), which would put
            // another animation and step on A.
            call(rdram, ctx, func_800F4EC0, {a, 71});
            call(rdram, ctx, func_800F4EC0, {p.b, 72});
            write_u16(rdram, a + actor::sub_step, 3);
            write_u16(rdram, p.b + actor::sub_step, 3);
            return;
        }
        enter(p.rdram, p.ctx, target, 110);
    }
    finish(4, 4);
}

} // namespace

// The special approach.
void func_80146F78(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    const u32 a = p.a;
    or_half(rdram, a + actor::state_flags, 0x0004);
    // The step is read once here, so a step set by contact() does not redirect the current call.
    // Steps 0 and 1 set up and turn, 2 and 3 glide, and 4, 5 and 6 finish a hit, a miss and a
    // hold.
    switch (p.step()) {
    case 0:
        p.plays(a, p.kind_animation(a, 0), 1);
        call(rdram, ctx, func_80144658, {a, p.b});
        p.plays(a, 5924, 1);
        p.go(1);
        [[fallthrough]];
    case 1:
        if ((call(rdram, ctx, func_800F5610, {a, read_u32(rdram, a + actor::target_facing), 136, 0}) & 0xFF) != 0) {
            p.plays(a, p.kind_animation(a, 0), 3);
            call(rdram, ctx, func_800F67DC, {a, 0});
            p.go(2);
        }
        return;
    // The test repeats on each call while the step is 2 and stops once contact() moves it to 3.
    // The glide below runs either way, so an animation that ends in step 2 reaches the outcome
    // with no hit marked.
    case 2: contact(p); [[fallthrough]];
    case 3: {
        const bool plain = (link_of(rdram, a) & special) == 0;
        if (plain && past_mark_b(rdram, a)) {
            zone_step(p, glide_push, glide_push + 8, closing_span(rdram, a));
        }
        call(rdram, ctx, func_80144C7C, {a, p.b, 0});
        if (p.playing()) {
            return;
        }
        const s16 state = read_s16(rdram, a + actor::state_id);
        // These two states end at a fixed height: 90 if either flag in 0x0018 is set, otherwise 0.
        // It is written before the outcome, so the next state starts from it.
        if (state == 133 || state == 136) {
            write_f32(rdram, a + actor::position_y, (flags_of(rdram, a) & 0x0018) != 0 ? 90.0f : 0.0f);
        }
        if (plain) {
            call(rdram, ctx, func_8013BF8C, {a});
            if ((link_of(rdram, a) & hit) == 0) {
                miss_path(p);
            } else {
                enter(p.rdram, p.ctx, a, 51);
            }
            return;
        }
        outcome(p);
        return;
    }
    case 4:
        zone_step(p, hit_push, hit_push + 8, base_span(rdram, a));
        walls(p);
        call(rdram, ctx, func_8013B5B0, {p.context, 0});
        return;
    case 5:
        zone_step(p, miss_push, miss_push + 8, base_span(rdram, a));
        walls(p);
        // The push and the wall check run on the last frame too; only then does the miss path take
        // over.
        if (read_s16(rdram, a + actor::animation_frames_left) < 1) {
            call(rdram, ctx, func_8013BF8C, {a});
            miss_path(p);
        }
        return;
    case 6:
        zone_step(p, hold_push, hold_push + 8, base_span(rdram, a));
        walls(p);
        if (read_s16(rdram, a + actor::animation_frames_left) < 1) {
            call(rdram, ctx, func_800F6744, {a, 36});
            call(rdram, ctx, func_8012018C, {a, p.b, a});
            call(rdram, ctx, func_8013BF8C, {a});
            call(rdram, ctx, func_800F76E8, {a});
        }
        return;
    default: return;
    }
}
