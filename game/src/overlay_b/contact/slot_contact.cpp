// The contact path of the special action slots: the slot's contact kind,
// the contact test, a special response the reached actor may make, and the
// reduced reaction of this path otherwise.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"

#include "../overlay_terms.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using game::overlay_terms::enter;
namespace actor = game::actor_record;
using game::overlay_terms::index_arg;
using game::overlay_terms::state_of;
using game::overlay_terms::triggered;

namespace {

constexpr s16 raised_kind = 11;
constexpr u8 block_bits = 0x03;        // contact_block_bits
constexpr u16 raised_guard = 0x0200;   // state_flags
constexpr u16 partner_turned = 0x0002; // motion_flags: faces the acting actor
constexpr u16 turned_back = 0x0001;
constexpr u16 counter_stance = 0x0010; // state_flags
constexpr u8 no_link_response = 0x01;  // actor_flags
constexpr u16 pair_cue = 0x0010;       // pair_step_bits
constexpr u16 pair_cue_b = 0x0004;
// Written as the whole contact_flags word at the start of a reaction, then taken out again if a
// frame mark applies.
constexpr u32 fixed_contact = 0x800;
constexpr u32 facing_status = 0x200000;
constexpr u32 mark_status_a = 0x4;
constexpr u32 mark_status_b = 0x2;
constexpr u8 mark_a = 0x01, mark_b = 0x08; // frame_marks
constexpr u32 response_sound = 300;
constexpr s16 meter_loss = -10;

GUEST_INLINE u32 linked_of(const u8* rdram, u32 x) {
    return actor::linked(read_s8(rdram, x + actor::linked_index));
}
// Clears before it sets, so a bit named in both masks ends up set. hand_to_partner relies on this
// to copy a bit: 0x0003 with set 0 and clear 0x0002 gives 0x0001.
GUEST_INLINE void change_u16(u8* rdram, u32 at, u16 set, u16 clear = 0) {
    write_u16(rdram, at, static_cast<u16>((read_u16(rdram, at) & ~clear) | set));
}
GUEST_INLINE void change_u32(u8* rdram, u32 at, u32 set, u32 clear = 0) {
    write_u32(rdram, at, (read_u32(rdram, at) & ~clear) | set);
}
GUEST_INLINE void enter_now(u8* rdram, guest_context* ctx, u32 x, s16 state) {
    call(rdram, ctx, func_800F5078, {x, static_cast<u32>(state)});
}
GUEST_INLINE bool chance_of_code_2(u8* rdram, guest_context* ctx, u32 t) {
    return triggered(call(rdram, ctx, func_8013F314, {t, 0, 0, 2}));
}

// Slots listed here ignore the caller's value. Slot 274 gives 11, the raised kind, while its
// neighbours 273 and 275 give 10; a slot such as 100 returns the fallback.
GUEST_INLINE s16 contact_kind(s16 slot, s16 fallback) {
    switch (slot) {
    case 73: return 26;
    case 265:
    case 266: return 12;
    case 268: return 5;
    case 269: return 6;
    case 270: return 7;
    case 271:
    case 272: return 8;
    case 273:
    case 275: return 10;
    case 274: return 11;
    case 278: return 9;
    case 281: return 16;
    default: return fallback;
    }
}

// The reached actor in state 141 hands the contact to the actor in state 140.
void hand_to_partner(u8* rdram, u32 a, u32 t) {
    // The first actor found in state 140 takes the contact and ends the search. If there is none,
    // nothing is written and t keeps the links func_80145308 gave it.
    for (u32 i = 0; i < actor::count; i++) {
        const u32 p = actor::at(i);
        if (state_of(rdram, p) != 140) {
            continue;
        }
        // The partner receives t's facing bit whether it is up or down, so an old value can't
        // remain.
        const u16 turned = read_u16(rdram, t + actor::motion_flags) & partner_turned;
        change_u16(rdram, p + actor::motion_flags, turned, partner_turned);
        change_u16(rdram, p + actor::pair_step_bits, pair_cue);
        // Replaces the link to a that func_80145308 may have written just before; a's index is
        // kept in aux_link_index instead.
        write_u8(rdram, t + actor::linked_index, static_cast<u8>(i));
        write_u8(rdram, t + actor::aux_link_index, read_u8(rdram, a + actor::index));
        return;
    }
}

} // namespace

// Runs the contact test of actor a0's special slot (a2: the kind of any other
// slot; a1: the actor in view) and a reached actor's response or this path's
// reaction; v0 = 1 when the reaction was applied.
void func_80144FA8(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 s = reg_u32(ctx, a1);
    const s16 kind = contact_kind(read_s16(rdram, a + actor::action_slot), reg_s16(ctx, a2));
    u32 reached = 0;
    if (kind == raised_kind && (read_u8(rdram, s + actor::contact_block_bits) & block_bits) != 0) {
        const u32 linked = linked_of(rdram, s);
        // The guard bit is lent to both actors for the length of the contact test only. It must
        // come down again before the reaction, because func_80145308 sends an actor with this bit
        // to state 110. Both end with it clear, even if it was up before.
        change_u16(rdram, s + actor::state_flags, raised_guard);
        change_u16(rdram, linked + actor::state_flags, raised_guard);
        reached = call(rdram, ctx, func_8012D8E0, {a, static_cast<u32>(raised_kind)});
        change_u16(rdram, s + actor::state_flags, 0, raised_guard);
        change_u16(rdram, linked + actor::state_flags, 0, raised_guard);
    } else {
        reached = call(rdram, ctx, func_8012D8E0, {a, static_cast<u32>(static_cast<s32>(kind))});
    }
    // Only the low byte is the actor index, and it is signed: a result of 0xFF becomes -1, meaning
    // nobody was reached.
    const s8 r = static_cast<s8>(reached);
    if (r == -1) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 t = actor::linked(r);
    // The reached actor's own response comes first and replaces the reaction. v0 is then 0, the
    // same as for a miss, so the caller can't tell these two apart.
    if (triggered(call(rdram, ctx, func_801451D8, {t, a}))) {
        set_reg(ctx, v0, 0);
        return;
    }
    call(rdram, ctx, func_80145308, {a, t});
    set_reg(ctx, v0, 1);
}

// The special response of reached actor a0 to actor a1: a counter when it
// faces a1, a link when it does not; v0 = 1 when it made one.
void func_801451D8(u8* rdram, guest_context* ctx) {
    const u32 t = reg_u32(ctx, a0);
    const u32 a = reg_u32(ctx, a1);
    // Runs before the facing bit in motion_flags is tested, the same order as in func_80145308. v0
    // is set after it, and again before each later return, since calls in between can leave their
    // own result there.
    call(rdram, ctx, func_8012F9B8, {a, t});
    set_reg(ctx, v0, 0);
    // An actor that is already a's second link makes no response.
    if (read_s8(rdram, a + actor::second_link_index) == read_s8(rdram, t + actor::index)) {
        return;
    }
    if ((read_u16(rdram, t + actor::motion_flags) & partner_turned) != 0) {
        // State 141 is tested first, so no chance is asked for it; its contact is dealt with by
        // hand_to_partner.
        if (state_of(rdram, t) == 141 || !chance_of_code_2(rdram, ctx, t)) {
            set_reg(ctx, v0, 0);
            return;
        }
        call(rdram, ctx, func_80015E3C, {index_arg(rdram, t), response_sound});
        enter(rdram, ctx, t, 115);
        set_reg(ctx, v0, 1);
        return;
    }
    // In state 79 with move_frames at 0, 1 or 2 the link succeeds without a chance; at 3 the
    // chance decides again. The actor_flags bit refuses the link in both cases.
    const bool held = state_of(rdram, t) == 79 && read_s16(rdram, t + actor::move_frames) < 3;
    if ((!held && !chance_of_code_2(rdram, ctx, t)) ||
        (read_u8(rdram, t + actor::actor_flags) & no_link_response) != 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    call(rdram, ctx, func_80015E3C, {index_arg(rdram, t), response_sound});
    // The two actors now point at each other, and t becomes a's leader. The links are in place
    // before state 79 is entered.
    write_u8(rdram, t + actor::linked_index, read_u8(rdram, a + actor::index));
    write_u8(rdram, a + actor::leader_index, read_u8(rdram, t + actor::index));
    write_u8(rdram, a + actor::linked_index, read_u8(rdram, t + actor::index));
    enter(rdram, ctx, t, 79);
    // Must follow enter, so that the state starts at sub-step 3 whatever enter stored.
    write_u16(rdram, t + actor::sub_step, 3);
    set_reg(ctx, v0, 1);
}

// This path's reaction of actor a1 to actor a0's contact.
void func_80145308(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 t = reg_u32(ctx, a1);
    write_u8(rdram, a + actor::contact_count, 0);
    // These paired states only get a cue and keep their state, links and flags. The first group is
    // cued on t itself, the second on the actor t is linked to.
    switch (state_of(rdram, t)) {
    case 71:
    case 75:
    case 77: change_u16(rdram, t + actor::pair_step_bits, pair_cue); return;
    case 72:
    case 76:
    case 78: change_u16(rdram, linked_of(rdram, t) + actor::pair_step_bits, pair_cue); return;
    default: break;
    }
    write_u8(rdram, t + actor::leader_index, read_u8(rdram, a + actor::index));
    // When t is a's second link, its linked_index stays as it is; only its leader changes.
    if (read_s8(rdram, a + actor::second_link_index) != read_s8(rdram, t + actor::index)) {
        write_u8(rdram, t + actor::linked_index, read_u8(rdram, a + actor::index));
    }
    call(rdram, ctx, func_8014BC98, {t});
    call(rdram, ctx, func_800F6964, {a});
    // A guarded actor leaves here for state 110, before its contact flags and status are
    // overwritten.
    if ((read_u16(rdram, t + actor::state_flags) & raised_guard) != 0) {
        enter(rdram, ctx, t, 110);
        return;
    }
    write_u32(rdram, t + actor::contact_flags, fixed_contact);
    write_u32(rdram, t + actor::status_bits, 0);
    call(rdram, ctx, func_8012F9B8, {a, t});
    if ((read_u16(rdram, t + actor::motion_flags) & partner_turned) != 0) {
        change_u32(rdram, t + actor::status_bits, facing_status);
    }
    // Read once, after the guard exit; the tests below all use this value. State 27 loses 10 from
    // the meter and then still goes through the rest of the reaction.
    const s16 state = state_of(rdram, t);
    if (state == 27) {
        call(rdram, ctx, func_8012A9F4, {t, static_cast<u32>(static_cast<s32>(meter_loss))});
    }
    // Comes before the tests for 141 and 140, so the stance bit takes precedence over both paired
    // states.
    if ((read_u16(rdram, t + actor::state_flags) & counter_stance) != 0) {
        enter_now(rdram, ctx, t, 123);
        return;
    }
    if (state == 141) {
        hand_to_partner(rdram, a, t);
        return;
    }
    if (state == 140) {
        change_u16(rdram, t + actor::pair_step_bits, pair_cue_b);
        return;
    }
    const u8 marks = read_u8(rdram, t + actor::frame_marks);
    // This mark decides the facing status from turned_back and overrides what partner_turned gave
    // above. The other mark leaves facing alone, and both can apply: marks of 0x09 with
    // turned_back up end in a status of 0x200006.
    if ((marks & mark_a) != 0) {
        change_u32(rdram, t + actor::contact_flags, 0, fixed_contact);
        change_u32(rdram, t + actor::status_bits, mark_status_a);
        const bool back = (read_u16(rdram, t + actor::motion_flags) & turned_back) != 0;
        change_u32(rdram, t + actor::status_bits, back ? facing_status : 0, back ? 0 : facing_status);
    }
    if ((marks & mark_b) != 0) {
        change_u32(rdram, t + actor::contact_flags, 0, fixed_contact);
        change_u32(rdram, t + actor::status_bits, mark_status_b);
    }
    // A non-zero result means the contact has been handled; otherwise state 48 is the general
    // reaction.
    if (triggered(call(rdram, ctx, func_8012FB00, {a, a, t, 0}))) {
        return;
    }
    enter_now(rdram, ctx, t, 48);
}
