// Contact bodies with more stages than the single strikes: two that choose
// their action from the situation and take over its follow-up action before
// the contact, and the hold whose contact sends the receiver into its held
// state and keeps the linked actor's release counter in step.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/contact/contact.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/contact/state_bodies.hpp"
#include "game/guest_calls.hpp"

#include "../overlay_terms.hpp"
#include "../single_contact_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::single_contact;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace bodies = game::state_bodies;
namespace geo = game::plane_geometry;
using game::guest_calls::bits;
using game::overlay_terms::index_of;

namespace {

constexpr float engage_reach = 200.0f;
// The limit is exclusive: mark_engage() accepts 113 and refuses 114.
constexpr s32 engage_facing_limit = 114;
constexpr s16 held_state = 110;
constexpr s16 release_frames = 30;
constexpr u16 walk_bits = 0x6000;
constexpr float push_wide = 8.0f;

GUEST_INLINE void entry(u8* rdram, guest_context* ctx, u32 x, s32 slot) {
    call(rdram, ctx, func_800F653C, {x, static_cast<u32>(index_of(rdram, x)), static_cast<u32>(slot)});
}
GUEST_INLINE s32 follow_up(const u8* rdram, u32 x) {
    // The next slot comes from the current action's record, so it is read before entry() is called
    // with it.
    return read_s16(rdram, read_u32(rdram, x + actor::action_record) + game::contact::action_follow_up);
}
GUEST_INLINE void kind_animation(u8* rdram, guest_context* ctx, u32 x, u32 mode) {
    const u32 id = call(rdram, ctx, func_8013CA68, {x, 0});
    animate(rdram, ctx, x, static_cast<s16>(id), mode);
    call(rdram, ctx, func_800F67DC, {x, 0});
}
GUEST_INLINE void run_again_at(u8* rdram, guest_context* ctx, u32 x, u32 step) {
    call(rdram, ctx, func_800F5460, {x, step});
}
GUEST_INLINE void add_release(u8* rdram, u32 l, s32 n) {
    // The sum is taken modulo 65536, which lets a negative n count down: adding -12 to 40 gives
    // 28. Nothing here stops it at zero.
    write_u16(rdram, l + actor::recovery_count,
              static_cast<u16>(read_u16(rdram, l + actor::recovery_count) + static_cast<u16>(n)));
}

// The throw's slot by how the two actors stand.
s32 throw_slot(const u8* rdram, u32 context, u32 x, u32 l) {
    const u16 xf = flags_of(rdram, x);
    const u16 lf = flags_of(rdram, l);
    s32 s = -1;
    // Slots 200 and 204 need flag 0x0008 on both actors. The partner's style bits and state 24 are
    // tried before its frame mark, so 200 wins when both would fit.
    if ((xf & lf & 0x0008) != 0) {
        if ((lf & 0x0800) != 0 && (read_u16(rdram, l + actor::move_style_bits) & 0x0028) == 0x0028) {
            s = 200;
        } else if (read_s16(rdram, l + actor::state_id) == 24) {
            s = 200;
        } else if ((read_u8(rdram, l + actor::frame_marks) & 0x08) != 0) {
            s = 204;
        }
    }
    if (s == -1) {
        s = (read_u16(rdram, x + actor::move_style_bits) & 0x0004) != 0 ? 192 : 196;
    }
    // The recent button selects the second slot of a pair, turning 192 into 194 or 200 into 202.
    // Slot 204 has no such partner and is kept as it is.
    if (s != 204 && (read_u16(rdram, context + frame::buttons_recent) & 0x8000) != 0) {
        s += 2;
    }
    return s;
}

// Whether any actor in play has taken the engage mark.
bool engage_taken(const u8* rdram) {
    for (u32 i = 0; i < actor::count; i++) {
        const u32 b = actor::at(i);
        // An actor without a pad is passed over even if its bit is set, so it cannot keep others
        // from taking the mark.
        if (read_s16(rdram, b + actor::pad_index) != actor::no_pad &&
            (read_u16(rdram, b + actor::action_entry_flags) & 0x0010) != 0) {
            return true;
        }
    }
    return false;
}

// The engage mark for an actor close, facing and level with its partner.
void mark_engage(u8* rdram, guest_context* ctx, u32 x, u32 l) {
    // At most one actor with a pad should hold the mark, so a mark already taken, even by x
    // itself, ends the attempt before anything else is examined.
    if (engage_taken(rdram)) {
        return;
    }
    const u16 xf = flags_of(rdram, x);
    const u16 lf = flags_of(rdram, l);
    // Level means either flag 0x0008 on x with 0x0008 or 0x0010 on the partner, or flag 0x0020 on
    // both. The pairing is not symmetric: 0x0010 on x alone does not qualify.
    const bool level = ((xf & 0x0008) != 0 && (lf & 0x0018) != 0) || ((xf & 0x0020) != 0 && (lf & 0x0020) != 0);
    if (!level || (read_u8(rdram, x + actor::actor_flags) & 0x08) == 0 ||
        (read_u8(rdram, l + actor::actor_flags) & 0x08) == 0 || (lf & 0x0200) != 0) {
        return;
    }
    // The record is handed to the range test by address and its angle is read back afterwards, so
    // it must stay in scope until the facing has been compared.
    const Frame record(ctx, geo::offset_record_size);
    if ((call(rdram, ctx, func_8013A43C,
              {x + actor::base_position, l + actor::base_position, bits(engage_reach), record.address()}) &
         0xFF) == 0) {
        return;
    }
    const u32 d = call(rdram, ctx, func_80139F9C,
                       {read_u32(rdram, x + actor::facing), read_u32(rdram, record.address(geo::offset_angle))});
    if (static_cast<s32>(call(rdram, ctx, func_80139E50, {d})) < engage_facing_limit) {
        write_u16(rdram, x + actor::action_entry_flags,
                  static_cast<u16>(read_u16(rdram, x + actor::action_entry_flags) | 0x0010));
    }
}

} // namespace

// The throw: its slot chosen from the partner's stance, its follow-up action,
// the engage mark, then the contact.
void func_8013005C(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 x = current(rdram, context);
    const u32 l = read_u32(rdram, context + frame::linked_actor);
    // Step 0 picks the slot and does not advance by itself; it passes step 2 on. Step 1 is the
    // entry for a follow-up action, which also turns x to the linked angle. From there the cases
    // fall through, so animation, mark and first contact test share one call.
    switch (sub_step(rdram, x)) {
    case 0:
        entry(rdram, ctx, x, throw_slot(rdram, context, x, l));
        run_again_at(rdram, ctx, x, 2);
        break;
    case 1:
        entry(rdram, ctx, x, follow_up(rdram, x));
        write_u32(rdram, x + actor::facing, read_u32(rdram, context + frame::linked_angle));
        advance(rdram, x);
        [[fallthrough]];
    case 2:
        kind_animation(rdram, ctx, x, 1);
        mark_engage(rdram, ctx, x, l);
        advance(rdram, x);
        [[fallthrough]];
    case 3: {
        // The slot is read back from the actor because this step also runs on later calls, when
        // the choice made in step 0 is no longer at hand. Slots 200 and 202 share one flag, 204
        // has its own, and the rest use 0x8.
        const s16 slot = read_s16(rdram, x + actor::action_slot);
        const u32 flags = slot == 200 || slot == 202 ? 0x10u : slot == 204 ? 0x4000u : 0x8u;
        contact(rdram, ctx, context, x, 1, flags, true);
        [[fallthrough]];
    }
    case 4:
        call(rdram, ctx, func_80138A88, {x});
        closing(rdram, ctx, context, x, 0);
        break;
    default: break;
    }
}

// The push: its slot by the input match, its follow-up action, the contact.
void func_80130DAC(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 x = current(rdram, context);
    switch (sub_step(rdram, x)) {
    case 0: {
        const u8 m = read_u8(rdram, x + actor::input_match_bits);
        // Bit 0x10 is looked at first, so with both bits set the slot is 190, not 188.
        entry(rdram, ctx, x, (m & 0x10) != 0 ? 190 : (m & 0x20) != 0 ? 188 : 186);
        run_again_at(rdram, ctx, x, 2);
        break;
    }
    case 1:
        entry(rdram, ctx, x, follow_up(rdram, x));
        advance(rdram, x);
        [[fallthrough]];
    case 2:
        kind_animation(rdram, ctx, x, 3);
        advance(rdram, x);
        [[fallthrough]];
    case 3: contact(rdram, ctx, context, x, 1, 0x2, true); [[fallthrough]];
    case 4:
        call(rdram, ctx, func_80138A88, {x});
        closing(rdram, ctx, context, x, 0);
        break;
    default: break;
    }
}

// The hold: the receiver reached goes into its held state and the linked
// actor's release counter follows the hold's animation.
void func_801313EC(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 x = current(rdram, context);
    const u32 l = read_u32(rdram, context + frame::linked_actor);
    const s16 state = read_s16(rdram, x + actor::state_id);
    switch (sub_step(rdram, x)) {
    case 0:
        if (state == 40) {
            const u32 v = read_u8(rdram, x + actor::stance_flags) & 0x02;
            // v is the masked bit itself, 0 or 2, not 0 or 1. The animation is therefore 6251 or
            // 6255.
            animate(rdram, ctx, x, static_cast<s32>(6251 + 2 * v), 3);
            call(rdram, ctx, func_800F6744, {x, v == 0 ? 22u : 25u});
            call(rdram, ctx, func_800F67DC, {x, 73});
        } else {
            const u32 row = state == 109 ? bodies::linked_slot_row_b : bodies::linked_slot_table;
            // e numbers four s16 entries: 2 for the partner's 0x0400 flag plus 1 for its motion
            // bit. With both, e is 3 and the slot is read 6 bytes into the row. The state mark
            // remembers the 0x0400 case for the pushes in step 2.
            u32 e = 0;
            if ((flags_of(rdram, l) & 0x0400) != 0) {
                e = 2;
                write_u16(rdram, x + actor::state_marks,
                          static_cast<u16>(read_u16(rdram, x + actor::state_marks) | 0x0001));
            }
            if ((read_u16(rdram, l + actor::motion_flags) & 0x0001) != 0) {
                e += 1;
            }
            entry(rdram, ctx, x, read_s16(rdram, row + 2 * e));
            kind_animation(rdram, ctx, x, 3);
        }
        // The frame mark is read after the new animation has been chosen. Step 1 may take part of
        // this amount back when the contact lands.
        add_release(rdram, l, read_u8(rdram, x + actor::anim_frame_mark_b));
        advance(rdram, x);
        break;
    case 1: {
        clear_replay_bit(rdram, context);
        const auto c = static_cast<s8>(call(rdram, ctx, func_8012D8E0, {x, state == 40 ? 4u : 2u}));
        if (c != -1) {
            call(rdram, ctx, func_800F6964, {x});
            const u32 t = actor::linked(c);
            const u8 own = read_u8(rdram, context + frame::actor_index);
            // The receiver gets x as both leader and link before it is sent into the held state,
            // so the entry already finds the pair joined.
            write_u8(rdram, t + actor::leader_index, own);
            write_u8(rdram, t + actor::linked_index, own);
            call(rdram, ctx, func_800F4F50, {t, static_cast<u32>(held_state)});
            const auto d =
                static_cast<s16>(read_u8(rdram, x + actor::base_frames) - read_s16(rdram, x + actor::animation_frame));
            // d is what remains of the base frames. With 40 base frames and a contact at frame 25,
            // d is 15 and 15 is taken off the counter; from 30 remaining frames up nothing is
            // taken.
            add_release(rdram, l, -(d < release_frames ? release_frames - d : 0));
            write_u8(rdram, x + actor::contact_count, 0);
            advance(rdram, x);
        }
        [[fallthrough]];
    }
    case 2: {
        const auto r = static_cast<s8>(call(rdram, ctx, func_80138900, {x, 0, 0xFFFFFFFFu}));
        const s16 f = read_s16(rdram, x + actor::animation_frame);
        const s16 mark = read_u8(rdram, x + actor::anim_frame_mark_b);
        // With nobody returned, the wide push starts only after the mark frame. For an actor with
        // flag 0x0200 it starts on the mark frame itself, and before that only the 0x0400 case
        // noted in step 0 gets a push, the firm one.
        if (r == -1) {
            if (f > mark) {
                overlap(rdram, ctx, x, push_wide);
            }
        } else if ((flags_of(rdram, actor::linked(r)) & 0x0200) != 0) {
            if (f < mark) {
                if ((read_u16(rdram, x + actor::state_marks) & 0x0001) != 0) {
                    overlap(rdram, ctx, x, push_firm);
                }
            } else {
                overlap(rdram, ctx, x, push_wide);
            }
        } else {
            // Here the walk bits are set before the push, while the other branches get them only
            // afterwards from the common line below.
            or_motion(rdram, x, walk_bits);
            overlap(rdram, ctx, x, push_firm);
        }
        or_motion(rdram, x, walk_bits);
        closing(rdram, ctx, context, x, 0);
        break;
    }
    default: break;
    }
}
