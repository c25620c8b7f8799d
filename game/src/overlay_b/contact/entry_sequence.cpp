// The body that brings an actor into the match: the selection countdown, the
// loading of its character, its placement at the entry place and its walk in
// until it hands over to the next state. The actor's slot bits in the shared
// event bits are held for the whole state; while another slot holds them
// the body waits.
#include "game/functions.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/helpers/clock_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/replay_control.hpp"
#include "game/overlay_b/contact/state_bodies.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "zarn/guest.hpp"

#include "../overlay_terms.hpp"

using namespace guest;
using game::overlay_terms::advance;
using game::overlay_terms::any;
using game::overlay_terms::mode_options;
using game::overlay_terms::or_byte;
using game::overlay_terms::sub_step;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace match = game::match_state;
namespace bodies = game::state_bodies;
using game::guest_calls::bits;
namespace setup = game::overlay_b_setup_words;

namespace {

// Drives the entry as a step machine on the actor's sub_step: each call first settles who may hold
// the shared event bits, then does the work of one step and leaves the number of the next in the
// actor record. Steps 0 to 2 count down and let the animation end, 3 and 4 hand over an id and
// pause, 5 to 9 load, 10 places the actor, 11 and 12 walk it in and release the slot. The clock
// and the event bits are common to the actors, so the steps rely on the slot test having passed.
constexpr s32 countdown_seconds = 10;
constexpr s32 wait_seconds = 3;
constexpr u32 frames_per_second = 30;
constexpr u16 own_slot_bits = 0x000F;
constexpr u16 entering_bit = 0x0200;
// Complement of entering_bit: masking with it clears that one bit, so the two constants must
// change together.
constexpr u16 released_mask = 0xFDFF;
constexpr u16 walking_display = 0x124;
constexpr u16 arrived_display = 0x21;
// The step constants repeat case labels of the switch in func_8012B3CC; inserting or moving a step
// means changing both.
constexpr s16 first_loading_step = 5;
constexpr s16 placement_step = 10;
constexpr s16 walk_in_step = 11;
constexpr s16 step_count = 13;
constexpr s32 entry_facing = 2048;
constexpr s16 radii_frame = 5;
constexpr float landing_push = 4.0f;
constexpr s32 arrival_animation = 5724;
constexpr u32 skip_loading = 0x100; // mode_options
constexpr u32 keeps_entry = 0x400;  // mode_options
// Has the value of keeps_entry but is tested in setup::rule_flags, while keeps_entry is tested in
// the mode options, so the two cannot stand in for each other.
constexpr u32 no_landing = 0x400;   // play_options
constexpr u8 leave_lock = 0x40;     // control_lock_bits

GUEST_INLINE void set_step(u8* rdram, u32 a, s32 step) {
    write_u16(rdram, a + actor::sub_step, static_cast<u16>(step));
}
GUEST_INLINE u16 shared(const u8* rdram) {
    return read_u16(rdram, match::shared_event_bits);
}
GUEST_INLINE u16 slot_bits(const u8* rdram, u32 index) {
    return read_u16(rdram, bodies::entry_slot_bits + 2 * index);
}
// Drops the slot's own bits and entering_bit in one write and keeps the rest. With shared bits
// 0x0203 and slot bits 0x0003 the result is 0, and a waiting actor can pass the slot test.
GUEST_INLINE void release_slot(u8* rdram, u32 index) {
    write_u16(rdram, match::shared_event_bits,
              static_cast<u16>(shared(rdram) & ~slot_bits(rdram, index) & released_mask));
}
// One frame of the entry clock: true when it completed a second.
GUEST_INLINE bool second_done(u8* rdram, guest_context* ctx) {
    // Only the low byte of the result counts, so the upper bits are masked off before the test.
    return (call(rdram, ctx, func_801444E0, {bodies::entry_clock, frames_per_second}) & 0xFF) != 0;
}
GUEST_INLINE s16 clock_seconds(const u8* rdram) {
    return read_s16(rdram, bodies::entry_clock + game::clock_record::seconds);
}
GUEST_INLINE void reset_clock(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80144548, {bodies::entry_clock, 0, 0});
}
// The block is picked by the actor's setup_block_index, not by its slot index; the two may differ.
GUEST_INLINE u32 setup_block(const u8* rdram, u32 a) {
    return game::action_records::packed_setup_blocks +
           bodies::setup_block_size * read_u8(rdram, a + actor::setup_block_index);
}
GUEST_INLINE u32 stance(u8* rdram, guest_context* ctx, u32 context, u32 code) {
    return call(rdram, ctx, func_8013C3C0, {context, code, 0});
}

// The actor at its entry place, facing in, with its walk-in velocity.
void place(u8* rdram, guest_context* ctx, u32 context, u32 a, u32 index) {
    call(rdram, ctx, func_800E9B60);
    call(rdram, ctx, func_80015834, {index, 1});
    // 0xFF47 clears 0x0080, 0x0020, 0x0010 and 0x0008, then 0x0020 is set alone. walk_in later
    // trades that bit for 0x0018 on arrival.
    write_u16(rdram, a + actor::state_flags,
              static_cast<u16>((read_u16(rdram, a + actor::state_flags) & 0xFF47) | 0x0020));
    // An entry place starts with z and has y four bytes later; x is not stored there and is set to
    // 0.
    const u32 place_at = bodies::entry_places + bodies::entry_place_size * read_u8(rdram, setup::option_copy);
    write_f32(rdram, a + actor::position_x, 0.0f);
    write_f32(rdram, a + actor::position_z, read_f32(rdram, place_at));
    write_f32(rdram, a + actor::position_y, read_f32(rdram, place_at + 4));
    write_u32(rdram, a + actor::facing, static_cast<u32>(entry_facing));
    // The partner's link back; an actor without one has no record to mark.
    const s8 partner = read_s8(rdram, a + actor::second_link_index);
    // The index is read as a signed byte so that a stored 0xFF compares equal to -1; without the
    // test the write would go to a record computed from index -1.
    if (partner != -1) {
        write_u8(rdram, actor::linked(partner) + actor::second_link_index, static_cast<u8>(index));
    }
    // In this mode the steps 6 to 9 are passed over, and the meter and its flag bits are set here
    // instead.
    if (any(mode_options(rdram), skip_loading)) {
        write_u16(rdram, a + actor::meter, 100);
        or_byte(rdram, a + actor::meter_flags, 0x04);
        or_byte(rdram, a + actor::aux_flags, 0x02);
        or_byte(rdram, a + actor::actor_flags, 0x04);
    }
    call(rdram, ctx, func_8013B744, {a, stance(rdram, ctx, context, 5), 0});
    call(rdram, ctx, func_8013DB00, {a, 0, 2});
    // The length comes back in float register 0, so it has to be taken before another call can
    // overwrite it.
    const float length = reg_f32(ctx, 0);
    const auto speed = static_cast<float>(read_f64(rdram, bodies::entry_speed_scale) * static_cast<double>(length));
    // Needs the facing written above: the velocity is built from that angle and the speed.
    call(rdram, ctx, func_8013A0D8, {read_u32(rdram, a + actor::facing), bits(speed), a + actor::velocity});
    advance(rdram, a);
    // walk_in adds one before it tests the count, so its first frame is number 1.
    write_u16(rdram, a + actor::move_frames, 0);
}

// One frame of the walk in: down to the floor short of the fall line, then
// on until the arrival line.
void walk_in(u8* rdram, guest_context* ctx, u32 context, u32 a) {
    const auto frames = static_cast<s16>(read_s16(rdram, a + actor::move_frames) + 1);
    write_u16(rdram, a + actor::move_frames, static_cast<u16>(frames));
    // An equality test, so the call happens once, on the fifth frame of the walk.
    if (frames == radii_frame) {
        call(rdram, ctx, func_8012D780, {a});
    }
    call(rdram, ctx, func_8013D9B0, {a, a + actor::velocity});
    // The limits are doubles in guest memory; the position is widened for the test and the new
    // height narrowed back to float before it is stored.
    if (static_cast<double>(read_f32(rdram, a + actor::position_z)) < read_f64(rdram, bodies::entry_fall_line)) {
        auto y = static_cast<float>(static_cast<double>(read_f32(rdram, a + actor::position_y)) -
                                    read_f64(rdram, bodies::entry_fall_step));
        write_f32(rdram, a + actor::position_y, y);
        // With a positive fall step, an actor already at height 0 drops below it again on each
        // later frame past the fall line. It is put back to 0 each time, and the landing test
        // below is repeated until it succeeds or the actor arrives.
        if (y < 0.0f) {
            y = 0.0f;
            write_f32(rdram, a + actor::position_y, y);
            if ((read_u32(rdram, setup::rule_flags) & no_landing) == 0) {
                const u32 t = call(rdram, ctx, func_801389B8, {a, bits(landing_push)});
                // The low byte is read as signed, with -1 meaning no result. On success the return
                // skips the arrival test; without it both could advance in one frame and step 12
                // would be jumped.
                if (static_cast<s8>(t) != -1) {
                    call(rdram, ctx, func_8013B744, {a, stance(rdram, ctx, context, 6), 3});
                    advance(rdram, a);
                    return;
                }
            }
        }
    }
    if (static_cast<double>(read_f32(rdram, a + actor::position_z)) < read_f64(rdram, bodies::entry_arrival_line)) {
        // Ends the entry marking: 0x0020 goes, 0x0010 and 0x0008 come on together. An actor that
        // left through the landing branch keeps 0x0020.
        write_u16(rdram, a + actor::state_flags,
                  static_cast<u16>((read_u16(rdram, a + actor::state_flags) & ~0x0020) | 0x0018));
        call(rdram, ctx, func_8013B744, {a, static_cast<u32>(arrival_animation), 3});
        advance(rdram, a);
    }
}

} // namespace

// The entry of frame context a0's current actor into the match.
void func_8012B3CC(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 a = read_u32(rdram, context + frame::current_actor);
    const u32 index = read_u8(rdram, context + frame::actor_index);
    // Set before the slot test, so a waiting actor carries this bit too.
    write_u16(rdram, a + actor::state_flags, static_cast<u16>(read_u16(rdram, a + actor::state_flags) | 0x0001));
    const u16 mine = slot_bits(rdram, index);
    // The exclusive or gives the low four bits that are not this slot's. With slot bits 0x0003 and
    // shared bits 0x0004, 0x000C & 0x0004 is not zero and the actor waits; its own bits, still set
    // from the last frame, do not block it.
    if (((mine ^ own_slot_bits) & shared(rdram)) != 0) {
        return;
    }
    u16 held = static_cast<u16>(shared(rdram) | mine);
    const s16 step = sub_step(rdram, a);
    if (step >= first_loading_step) {
        held |= entering_bit;
    }
    // Written anew each frame, before the step runs, so a release in step 4 or 12 takes effect
    // after it and is not undone in the same frame.
    write_u16(rdram, match::shared_event_bits, held);
    // The step was read before the switch, so the display word follows a change of step one frame
    // later. Steps 0 to 4 leave it alone.
    if (step >= walk_in_step) {
        write_u16(rdram, game::replay_control::display_mode_bits,
                  static_cast<u16>(read_u16(rdram, game::match_rules::display_codes + 2 * index) | arrived_display));
    } else if (step >= first_loading_step) {
        write_u16(rdram, game::replay_control::display_mode_bits, walking_display);
    }
    // The unsigned comparison also turns away negative steps, which become large values.
    if (static_cast<u16>(step) >= static_cast<u16>(step_count)) {
        return;
    }
    switch (step) {
    case 0:
        call(rdram, ctx, func_800E9B70, {static_cast<u32>(countdown_seconds)});
        reset_clock(rdram, ctx);
        advance(rdram, a);
        break;
    case 1:
        if (second_done(rdram, ctx)) {
            const s16 seconds = clock_seconds(rdram);
            // After the first second this passes 9, and after the tenth 0, which is also when the
            // step advances. At 30 frames to the second that takes 300 frames.
            call(rdram, ctx, func_800E9B70, {static_cast<u32>(countdown_seconds - seconds)});
            if (seconds >= countdown_seconds) {
                advance(rdram, a);
            }
        }
        break;
    case 2:
        if (read_s16(rdram, a + actor::animation_frames_left) <= 0) {
            advance(rdram, a);
        }
        break;
    case 3: {
        // With skip_loading the pad index takes the place of the character id.
        const s16 id = any(mode_options(rdram), skip_loading) ? read_s16(rdram, a + actor::pad_index)
                                                              : read_s16(rdram, a + actor::character_id);
        // A zero result has nothing to wait for, so step 4 is skipped; otherwise the clock is
        // cleared because step 4 counts from zero.
        if ((call(rdram, ctx, func_800EB20C, {static_cast<u32>(static_cast<s32>(id))}) & 0xFFFF) == 0) {
            set_step(rdram, a, first_loading_step);
        } else {
            reset_clock(rdram, ctx);
            advance(rdram, a);
        }
        break;
    }
    case 4:
        // Tested before the clock, which does not run in a frame that takes this way out. The slot
        // is released here because step 12 will not be reached to do it.
        if (any(mode_options(rdram), skip_loading) && (read_u8(rdram, match::match_status) & leave_lock) != 0) {
            write_u16(rdram, a + actor::pad_index, static_cast<u16>(actor::no_pad));
            release_slot(rdram, index);
            write_u8(rdram, a + actor::aux_flags, 0);
            call(rdram, ctx, func_800F4F50, {a, 0});
        } else if (second_done(rdram, ctx) && clock_seconds(rdram) == wait_seconds) {
            advance(rdram, a);
        }
        break;
    case 5:
        // Goes straight to placement, so none of the loading calls of steps 5 to 9 are made.
        if (any(mode_options(rdram), skip_loading)) {
            set_step(rdram, a, placement_step);
        } else {
            call(rdram, ctx, func_80015834, {index, 0});
            call(rdram, ctx, func_80147E68, {index, setup_block(rdram, a) + bodies::setup_block_profile});
            advance(rdram, a);
        }
        break;
    case 6:
        call(rdram, ctx, func_80147EF0,
             {index, setup_block(rdram, a), game::match_rules::profiles + bodies::profile_record_size * index});
        advance(rdram, a);
        break;
    case 7:
        call(rdram, ctx, func_80125B14,
             {index, static_cast<u32>(static_cast<s32>(read_s16(rdram, a + actor::character_id))), 1});
        // Advances to 8 and runs that step's test at once; if it already succeeds, the step goes
        // from 7 to 9 in one frame.
        advance(rdram, a);
        [[fallthrough]];
    case 8:
        if ((call(rdram, ctx, func_800F6A48, {index}) & 0xFF) != 0) {
            advance(rdram, a);
        }
        break;
    case 9: {
        const u32 variant =
            read_u8(rdram, game::match_character_list::colours + read_u8(rdram, a + actor::setup_block_index));
        const u32 id = static_cast<u32>(static_cast<s32>(read_s16(rdram, a + actor::character_id)));
        // Here zero means finished, the reverse of step 8; until then the same call is repeated
        // each frame.
        if ((call(rdram, ctx, func_80015904, {index, id, variant}) & 0xFFFF) == 0) {
            advance(rdram, a);
        }
        break;
    }
    case 10: place(rdram, ctx, context, a, index); break;
    case 11: walk_in(rdram, ctx, context, a); break;
    case 12:
        if ((call(rdram, ctx, func_8013B5B0, {context, 0}) & 0xFF) != 0) {
            // Passes -1 to the function that received the id in step 3.
            call(rdram, ctx, func_800EB20C, {0xFFFFFFFFu});
            release_slot(rdram, index);
            if (any(mode_options(rdram), keeps_entry)) {
                or_byte(rdram, a + actor::aux_flags, 0x10);
            }
        }
        break;
    default: break;
    }
}
