// What the frame, display and end code ask of the match: the status mask of
// the actors, whether an actor is weak, which controller-driven actors take
// part in the rules, and a match ended without a contest.
#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"

#include "zarn/guest.hpp"

using namespace guest;
namespace actor = game::actor_record;
namespace rules = game::match_rules;
namespace ar = game::action_records;

namespace {

constexpr u16 out = 0x0001;     // extra_flags
constexpr u8 takes_part = 0x08; // actor_flags
constexpr u8 part_bits = 0x0C;  // actor_flags: takes part, computer
constexpr u8 blocked = 0x03;    // byte +0x58
constexpr u16 down = 0x0020;    // flag half A
constexpr u32 out_bit = 0x40;
constexpr u32 blocked_bit = 0x10;
constexpr u32 down_bit = 0x20;
constexpr s16 held_state = 76;
constexpr s8 weak_trait = 10;
constexpr s16 weak_value = 25;
constexpr u32 no_contest = 0x100800;

GUEST_INLINE bool present(const u8* rdram, u32 a) {
    return read_s16(rdram, a + actor::pad_index) != actor::no_pad;
}

} // namespace

// v0 = the status mask over the actors in play.
void func_80122C88(u8* rdram, guest_context* ctx) {
    u32 mask = 0;
    for (u32 k = 0; k < actor::count; k++) {
        const u32 a = actor::at(k);
        if (!present(rdram, a)) {
            continue;
        }
        if ((read_u16(rdram, a + actor::extra_flags) & out) != 0) {
            mask |= out_bit << k;
        } else if ((read_u8(rdram, a + actor::actor_flags) & takes_part) != 0) {
            mask |= 1u << k;
            if ((read_u8(rdram, a + actor::contact_block_bits) & blocked) != 0) {
                mask |= blocked_bit;
            }
            if ((read_u16(rdram, a + actor::state_flags) & down) != 0) {
                mask |= down_bit;
            }
        }
    }
    set_reg(ctx, v0, mask);
}

// v0 = 1 when actor a0 is weak: in the held state by the trait its holder's
// action tests, else by its value.
void func_80122D68(u8* rdram, guest_context* ctx) {
    const u32 a = actor::at(static_cast<u32>(static_cast<s32>(reg_s16(ctx, a0))));
    u32 weak = 0;
    if (read_s16(rdram, a + actor::state_id) == held_state) {
        const u32 holder = actor::linked(read_s8(rdram, a + actor::linked_index));
        const s8 slot = read_s8(rdram, read_u32(rdram, holder + actor::action_record) + ar::receiver_trait);
        const u32 trait = a + actor::attributes + static_cast<u32>(static_cast<s32>(slot));
        weak = read_s8(rdram, trait) < weak_trait ? 1 : 0;
    } else {
        weak = static_cast<s16>(call(rdram, ctx, func_8012A71C, {a})) < weak_value ? 1 : 0;
    }
    set_reg(ctx, v0, weak);
}

// v0 = bit k for every controller-driven actor k in play that takes part in the rules.
void func_80122E34(u8* rdram, guest_context* ctx) {
    u32 mask = 0;
    for (u32 k = 0; k < actor::count; k++) {
        const u32 a = actor::at(k);
        if (present(rdram, a) && (read_u8(rdram, a + actor::actor_flags) & part_bits) == takes_part) {
            mask |= 1u << k;
        }
    }
    set_reg(ctx, v0, mask);
}

// Ends the match without a contest and keeps the standings as they were; v0 = 1.
void func_80122EBC(u8* rdram, guest_context* ctx) {
    const Frame lists(ctx, 8);
    guest::fill_guest(rdram, lists.address(), 0xFF, 8);
    call(rdram, ctx, func_80124B60, {lists.address(), lists.address(4), no_contest, 1});
    write_u16(rdram, rules::keep_entry_records, 1);
    set_reg(ctx, v0, 1);
}
