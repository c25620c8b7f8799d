// How actors move between states: the entries into a new state, the pairing
// of two actors with the links between them, the emptying of partner slots,
// and the sub-step within a state.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/actors/state_entry.hpp"

#include "../entry_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::state_entry;
namespace actor = game::actor_record;

namespace {

GUEST_INLINE u32 low_half_signed(const guest_context* ctx, unsigned reg) {
    return static_cast<u32>(static_cast<s32>(reg_s16(ctx, reg)));
}

struct Pair {
    u32 leader, partner;
};
// The paired entry of a0 and a2 with their states a1 and a3 taken as s16.
GUEST_INLINE Pair pair_with_states(u8* rdram, guest_context* ctx) {
    const Pair pair{reg_u32(ctx, a0), reg_u32(ctx, a2)};
    call(rdram, ctx, func_800F5200, {pair.leader, low_half_signed(ctx, a1), pair.partner, low_half_signed(ctx, a3)});
    return pair;
}

} // namespace

// Actor a0 enters state a1; it first runs in the next frame.
void func_800F4EC0(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    enter(rdram, ctx, a, reg_u16(ctx, a1));
    or_half(rdram, a + actor::frame_flags, entry_mark);
}

// Actor a0 enters state a1 and runs it again in this frame.
void func_800F4F50(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    enter(rdram, ctx, a, reg_u16(ctx, a1));
    or_half(rdram, a + actor::frame_flags, static_cast<u16>(run_again | entry_mark));
}

// Actor a0 enters state a1 from the next frame, holding no partner any more.
void func_800F4FE0(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    enter(rdram, ctx, a, reg_u16(ctx, a1));
    or_half(rdram, a + actor::frame_flags, entry_mark);
    call(rdram, ctx, func_800F511C, {a});
}

// Actor a0 enters state a1 in this frame, holding no partner any more.
void func_800F5078(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    enter(rdram, ctx, a, reg_u16(ctx, a1));
    or_half(rdram, a + actor::frame_flags, entry_mark);
    call(rdram, ctx, func_800F511C, {a});
    or_half(rdram, a + actor::frame_flags, run_again);
}

// Empties actor a0's partner slots.
void func_800F511C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    write_u8(rdram, a + actor::hold_partner_index, actor::no_link);
    write_u8(rdram, a + actor::hold_second_partner_index, actor::no_link);
    clear_half(rdram, a + actor::frame_flags, holds_partner);
}

// Pairs leader a0 (state a1) with partner a2 (state a3) as a pair state.
void func_800F5138(u8* rdram, guest_context* ctx) {
    const auto [leader, partner] = pair_with_states(rdram, ctx);
    or_half(rdram, leader + actor::state_flags, entered);
    or_half(rdram, partner + actor::state_flags, entered);
    or_half(rdram, leader + actor::frame_flags, in_pair);
    or_half(rdram, partner + actor::frame_flags, in_pair);
}

// Pairs leader a0 (state a1) with partner a2 (state a3); both run again in this frame.
void func_800F51A8(u8* rdram, guest_context* ctx) {
    const auto [leader, partner] = pair_with_states(rdram, ctx);
    or_half(rdram, leader + actor::frame_flags, run_again);
    or_half(rdram, partner + actor::frame_flags, run_again);
}

// Leader a0 enters state a1 and partner a2 state a3: no actor keeps either in
// its partner slots, the leader holds the partner and each links the other.
void func_800F5200(u8* rdram, guest_context* ctx) {
    const u32 leader = reg_u32(ctx, a0);
    const u32 leader_state = reg_u32(ctx, a1);
    const u32 partner = reg_u32(ctx, a2);
    const u32 partner_state = reg_u32(ctx, a3);
    call(rdram, ctx, func_800F4EC0, {leader, leader_state});
    call(rdram, ctx, func_800F511C, {leader});
    call(rdram, ctx, func_800F4EC0, {partner, partner_state});
    call(rdram, ctx, func_800F511C, {partner});
    call(rdram, ctx, func_800F5370, {leader});
    call(rdram, ctx, func_800F5370, {partner});
    const u8 leader_index = read_u8(rdram, leader + actor::index);
    const u8 partner_index = read_u8(rdram, partner + actor::index);
    or_half(rdram, leader + actor::frame_flags, holds_partner);
    write_u8(rdram, leader + actor::leader_index, actor::no_link);
    write_u8(rdram, leader + actor::hold_partner_index, partner_index);
    write_u8(rdram, leader + actor::linked_index, partner_index);
    write_u8(rdram, partner + actor::linked_index, leader_index);
    write_u8(rdram, partner + actor::leader_index, leader_index);
}

// Takes actor a0 out of the partner slots of every actor in play.
void func_800F5370(u8* rdram, guest_context* ctx) {
    const s8 x = read_s8(rdram, reg_u32(ctx, a0) + actor::index);
    for (u32 i = 0; i < actor::count; i++) {
        const u32 y = actor::at(i);
        if (read_s16(rdram, y + actor::pad_index) == actor::no_pad) {
            continue;
        }
        if (read_s8(rdram, y + actor::hold_partner_index) == x) {
            write_u8(rdram, y + actor::hold_partner_index, actor::no_link);
        }
        if (read_s8(rdram, y + actor::hold_second_partner_index) == x) {
            write_u8(rdram, y + actor::hold_second_partner_index, actor::no_link);
        }
        if (read_u8(rdram, y + actor::hold_partner_index) == actor::no_link &&
            read_u8(rdram, y + actor::hold_second_partner_index) == actor::no_link) {
            clear_half(rdram, y + actor::frame_flags, holds_partner);
        }
    }
}

// Sets actor a0's sub-step to a1 (advances it for 0xFFFF) and runs the state again.
void func_800F5460(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u16 step = reg_u16(ctx, a1);
    const u16 current = read_u16(rdram, a + actor::sub_step);
    write_u16(rdram, a + actor::sub_step, step == next_sub_step ? static_cast<u16>(current + 1) : step);
    or_half(rdram, a + actor::frame_flags, run_again);
}
