// The start of an action that acts on a second actor: the pairing kind of the
// leader's current action chooses the two states the pair enters (or one for
// the leader alone), a variant may replace the action, the animations start
// and the two actors are linked.
#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/action_tables.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/actors/state_entry.hpp"

#include "../entry_steps.hpp"
#include "../overlay_terms.hpp"
#include "../routine_frames.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using game::overlay_terms::widened;
using namespace game::state_entry;
namespace actor = game::actor_record;
namespace actions = game::action_tables;
namespace context = game::actor_frame_context;
namespace profile = game::profile_record;
namespace anim = game::action_animation;
namespace ar = game::action_records;

namespace {

// assumed: the routine keeps the leader in s0 and the partner in s1, saved
// from +0x18 of its frame; its common exit stores t6 as the partner's
// frame_flags.
constexpr u32 start_frame_size = 0x20;
constexpr u32 start_frame_saved = 0x18;
constexpr unsigned start_saved[] = {s0, s1};

// Position bytes (anim_end_posture) the pairing reads.
constexpr u8 close_positions_first = 16, close_positions_last = 17;
constexpr u8 held_position = 6;
// Action flag bits.
constexpr u32 paired_flag_bits = 0x1E00;
constexpr u32 paired_second_form = 0x0200;
constexpr u32 replacement_bits = 0x1800;
// The replacement taken when the leader is not in a contact layer of bit 3.
constexpr s16 replacement_action = 287;
constexpr u16 leader_layer = 0x0008; // state_flags
// The hold of states 84/85.
constexpr u32 hold_bits = 0x0880;
constexpr u32 partner_hold_bit = 0x0004;
constexpr u32 pair_kind_bit = 0x0100;
constexpr s16 hold_long = 210, hold_short = 150;
constexpr s16 hold_leader_animation = 5775, hold_partner_animation = 5776;

GUEST_INLINE void face(u8* rdram, guest_context* ctx, u32 a) {
    call(rdram, ctx, func_8013BF8C, {a});
}

// The pair's entry whose states both run again in this frame: the leader's
// bit here, the partner's through the common exit.
void pair_running(u8* rdram, guest_context* ctx, u32 a, u16 sa, u32 b, u16 sb) {
    call(rdram, ctx, func_800F5200, {a, sa, b, sb});
    or_half(rdram, a + actor::frame_flags, run_again);
    set_reg(ctx, t6, static_cast<u32>(read_u16(rdram, b + actor::frame_flags) | run_again));
    func_800F7034_s9(rdram, ctx);
}

// The pair's entry as a pair state, ended through the common exit.
void pair_state(u8* rdram, guest_context* ctx, u32 a, u16 sa, u32 b, u16 sb) {
    call(rdram, ctx, func_800F5200, {a, sa, b, sb});
    or_half(rdram, a + actor::state_flags, entered);
    or_half(rdram, b + actor::state_flags, entered);
    or_half(rdram, a + actor::frame_flags, in_pair);
    set_reg(ctx, t6, static_cast<u32>(read_u16(rdram, b + actor::frame_flags) | in_pair));
    func_800F7034_s9(rdram, ctx);
}

void finish(u8* rdram, guest_context* ctx, u32 result) {
    game::close_frame(rdram, ctx, start_frame_size, start_frame_saved, start_saved);
    set_reg(ctx, v0, result);
}

// The requested-action mask of the pairing kinds 180..203; the kinds the
// game gives none get 0.
u32 kind_mask(s16 k) {
    switch (k) {
    case 183:
    case 184: return 1;
    case 187: return 2;
    case 189: return 4;
    case 191: return 8;
    case 193: return 16;
    case 195: return 32;
    case 197: return 64;
    case 199: return 128;
    case 201: return 256;
    case 203: return 512;
    default: return 0;
    }
}

// The leader alone enters state s at sub-step 1 and runs it again at once.
void leader_alone(u8* rdram, guest_context* ctx, u32 a, u16 s) {
    write_u8(rdram, a + actor::hold_partner_index, actor::no_link);
    clear_half(rdram, a + actor::frame_flags, holds_partner);
    face(rdram, ctx, a);
    enter_counters(rdram, ctx, a, s);
    write_u16(rdram, a + actor::sub_step, 1);
    enter_flags(rdram, a);
    or_half(rdram, a + actor::frame_flags, static_cast<u16>(run_again | entry_mark));
    finish(rdram, ctx, 1);
}

// Both actors of a kind-0 hold enter their states at sub-step 2 from the next
// frame, unlinked.
void hold_pair(u8* rdram, guest_context* ctx, u32 a, u32 b) {
    face(rdram, ctx, a);
    face(rdram, ctx, b);
    enter_counters(rdram, ctx, a, 84);
    write_u16(rdram, a + actor::sub_step, 2);
    enter_flags(rdram, a);
    or_half(rdram, a + actor::frame_flags, entry_mark);
    const u32 bits = (read_u32(rdram, b + actor::status_bits_b) & partner_hold_bit) | hold_bits;
    write_u32(rdram, a + actor::status_bits_b, bits);
    write_u16(rdram, a + actor::move_frames, static_cast<u16>((bits & partner_hold_bit) != 0 ? hold_long : hold_short));
    call(rdram, ctx, func_8013B744, {a, widened(hold_leader_animation), 1});
    enter_counters(rdram, ctx, b, 85);
    write_u16(rdram, b + actor::sub_step, 2);
    write_u16(rdram, b + actor::move_frames, 0);
    write_u32(rdram, b + actor::status_bits_b, 0);
    enter_flags(rdram, b);
    or_half(rdram, b + actor::frame_flags, entry_mark);
    call(rdram, ctx, func_8013B744, {b, widened(hold_partner_animation), 1});
    finish(rdram, ctx, 1);
}

} // namespace

// Starts the current actor's action on its partner (context a0); v0 = 1 when
// a state changed, 0 for an action that pairs nothing.
void func_800F6FC0(u8* rdram, guest_context* ctx) {
    game::open_frame(rdram, ctx, start_frame_size, start_frame_saved, start_saved);
    func_800F6FDC_s9(rdram, ctx);
}

// func_800F6FC0 after its register saves: a0 = the context.
void func_800F6FDC_s9(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    const u32 a = read_u32(rdram, c + context::current_actor);
    const u32 b = read_u32(rdram, c + context::linked_actor);
    set_reg(ctx, s0, a);
    set_reg(ctx, s1, b);
    const u8 position = read_u8(rdram, a + actor::anim_end_posture);
    if (position >= close_positions_first && position <= close_positions_last) {
        face(rdram, ctx, a);
        func_800F6FFC_s9(rdram, ctx);
        return;
    }
    for (const u32 x : {a, b}) {
        write_u8(rdram, x + actor::response_bits, static_cast<u8>(read_u8(rdram, x + actor::response_bits) & 0xF8));
    }
    const u32 record = read_u32(rdram, a + actor::action_record);
    s16 k = read_s16(rdram, record + ar::pairing_kind);
    const u32 record_flags = read_u32(rdram, record + ar::action_bits);

    if (k == 0 && position == held_position) {
        if ((read_u32(rdram, read_u32(rdram, a + actor::profile_record) + profile::profile_bits) &
             profile::long_hold) != 0) {
            write_u32(rdram, a + actor::status_bits_b,
                      (read_u32(rdram, b + actor::status_bits_b) & partner_hold_bit) | hold_bits);
            pair_state(rdram, ctx, a, 94, b, 95);
            return;
        }
        hold_pair(rdram, ctx, a, b);
        return;
    }
    if ((record_flags & paired_flag_bits) != 0) {
        call(rdram, ctx, func_8013BFD4, {a});
        call(rdram, ctx, func_8013BFD4, {b});
        const u32 kind = actions::index_entry(ar::action_kinds, read_s8(rdram, a + actor::action_table),
                                              read_s16(rdram, a + actor::action_slot));
        write_u16(rdram, b + actor::contact_value, read_u16(rdram, kind));
        const u16 second = (record_flags & paired_second_form) != 0 ? 2 : 0;
        pair_running(rdram, ctx, a, static_cast<u16>(75 + second), b, static_cast<u16>(76 + second));
        return;
    }
    switch (k) {
    case 0: finish(rdram, ctx, 0); return;
    case 186:
    case 188:
    case 190: leader_alone(rdram, ctx, a, 35); return;
    case 192:
    case 194:
    case 196:
    case 198: leader_alone(rdram, ctx, a, 7); return;
    default: break;
    }
    face(rdram, ctx, a);
    face(rdram, ctx, b);
    const u32 own = widened(read_s8(rdram, a + actor::index));
    if (k >= 180 && k <= 203) {
        write_u32(rdram, a + actor::pairing_bits, kind_mask(k));
        pair_state(rdram, ctx, a, 111, b, 112);
        return;
    }
    if (k >= 108 && k <= 123) {
        call(rdram, ctx, func_800F653C, {a, own, widened(k)});
        anim::play(rdram, ctx, a, a, anim::own, 1);
        anim::play(rdram, ctx, b, a, anim::partner, 1);
        write_u32(rdram, a + actor::status_bits_b, read_u32(rdram, a + actor::status_bits_b) | pair_kind_bit);
        pair_state(rdram, ctx, a, 88, b, 89);
        return;
    }
    if (k >= 73 && k <= 76) {
        k = static_cast<s16>(73 + rem_s32(static_cast<s32>(call(rdram, ctx, func_8013B484)), 4));
    } else if (k >= 77 && k <= 80) {
        k = static_cast<s16>(77 + rem_s32(static_cast<s32>(call(rdram, ctx, func_8013B484)), 4));
    }
    call(rdram, ctx, func_800F653C, {a, own, widened(k)});
    if ((read_u32(rdram, read_u32(rdram, a + actor::action_record) + ar::action_bits) & replacement_bits) != 0) {
        if ((read_u16(rdram, a + actor::state_flags) & leader_layer) != 0) {
            anim::play(rdram, ctx, a, a, anim::own, 3);
            anim::play(rdram, ctx, b, a, anim::partner, 3);
            pair_state(rdram, ctx, a, 100, b, 101);
            return;
        }
        call(rdram, ctx, func_800F653C, {a, own, widened(replacement_action)});
    }
    anim::play(rdram, ctx, a, a, anim::own, 1);
    anim::play(rdram, ctx, b, a, anim::partner, 1);
    pair_state(rdram, ctx, a, 106, b, 107);
}

// func_800F6FC0 at a close position, the leader faced: the partner faced, the
// pair entered as states 98/99 that run again in this frame.
void func_800F6FFC_s9(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, s0);
    const u32 b = reg_u32(ctx, s1);
    face(rdram, ctx, b);
    call(rdram, ctx, func_800F5200, {a, 98, b, 99});
    or_half(rdram, a + actor::frame_flags, run_again);
    func_800F702C_s9(rdram, ctx);
}

// func_800F6FC0 at the partner's run-again bit of states 98/99.
void func_800F702C_s9(u8* rdram, guest_context* ctx) {
    const u32 b = reg_u32(ctx, s1);
    set_reg(ctx, t6, static_cast<u32>(read_u16(rdram, b + actor::frame_flags) | run_again));
    func_800F7034_s9(rdram, ctx);
}

// func_800F6FC0's common exit: t6 stored as the partner's frame_flags, v0 = 1.
void func_800F7034_s9(u8* rdram, guest_context* ctx) {
    write_u16(rdram, reg_u32(ctx, s1) + actor::frame_flags, reg_u16(ctx, t6));
    finish(rdram, ctx, 1);
}
