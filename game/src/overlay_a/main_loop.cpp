// Overlay A's entry and main loop: the one-time set-up, the frame step that
// drives the sub-overlay through its entry pad, the frame finish that hands
// each frame to the graphics thread and measures the time it took, the
// teardown and the looping sound.

#include "game/functions.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/characters/model_slot.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/s6/step_machine.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/sdk_adapters.hpp"

using namespace guest;
using namespace game::main_loop;
namespace slot = game::model_slot;

namespace {

// The 64-bit console time in microseconds, high word then low word at `at`.
GUEST_INLINE void store_time(u8* rdram, guest_context* ctx, u32 at) {
    call(rdram, ctx, get_time_ctx);
    // The shift comes before the division so that the low bits, which dividing first would drop,
    // still count in the result.
    const u64 scaled = dsll(reg_pair(ctx, v0, v1), time_scale_shift);
    call(rdram, ctx, func_800385F0, {static_cast<u32>(dsrl(scaled, 32)), static_cast<u32>(scaled), 0, time_divisor});
    // The 64-bit result is in the v0:v1 pair, high word first, and must be taken out before
    // another call reuses those registers.
    write_u32(rdram, at, reg_u32(ctx, v0));
    write_u32(rdram, at + 4, reg_u32(ctx, v1));
}

GUEST_INLINE u64 time_at(const u8* rdram, u32 at) {
    return (static_cast<u64>(read_u32(rdram, at)) << 32) | read_u32(rdram, at + 4);
}

GUEST_INLINE s32 clamp_level(s32 level) {
    return level < 0 ? 0 : (level > level_max ? level_max : level);
}

// The repeat counters of all four pads, each pad's run from its highest byte down.
GUEST_INLINE void clear_counters(u8* rdram) {
    for (u32 p = 0; p < pad_count; p++) {
        for (u32 b = counters_per_pad; b-- > 0;) {
            write_u8(rdram, repeat_counters + counters_per_pad * p + b, 0);
        }
    }
}

GUEST_INLINE u32 frame_record(const u8* rdram) {
    return frame_records + mul_u32(frame_record_size, read_u32(rdram, buffer_index));
}

// The average depth of the counted objects of the four groups, 0x7FFFFFFF with none.
GUEST_INLINE s32 average_depth(const u8* rdram) {
    // Each depth is truncated to a whole number before it is added, and the sum is kept in 32
    // bits: depths 100.9 and 201.0 add up to 301 and average 150.
    s32 sum = 0;
    s32 count = 0;
    for (u32 g = 0; g < group_count; g++) {
        const u32 first = first_sub_record + mul_u32(group_size, g);
        for (u32 k = 0; k < sub_record_count; k++) {
            const u32 r = first + mul_u32(sub_record_size, k);
            const u32 object = read_u32(rdram, r + sub_record_object);
            // A record without an object is passed over before its depth is read, since a zero
            // pointer would give an unrelated word.
            if ((read_u8(rdram, r + sub_record_flags) & sub_record_skipped) == 0 && object != 0) {
                sum = static_cast<s32>(
                    add_u32(static_cast<u32>(sum), static_cast<u32>(trunc_w(read_f32(rdram, object + object_depth)))));
                count++;
            }
        }
    }
    // With nothing counted the division is skipped and no_depth stands in for the average.
    return count != 0 ? quot_s32(sum, count) : no_depth;
}

} // namespace

// Overlay entry: the whole visit.
void func_800E1B90_s4(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800E1BAC);
}

// Set-up, frames until the sub-overlay is done, teardown.
void func_800E1BAC(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80010DDC);
    call(rdram, ctx, func_80003390);
    call(rdram, ctx, func_800E1C40);
    call(rdram, ctx, func_80016F3C, {1});
    call(rdram, ctx, func_800E1DF0);
    call(rdram, ctx, func_80003390);
    // The loop body is empty because func_800E2704 does the whole frame and leaves its done flag
    // in v0. The call that ends the loop has already run the sub-overlay's exit, so only the scene
    // and the slots remain to be released below.
    while (call(rdram, ctx, func_800E2704) == 0) {
    }
    call(rdram, ctx, func_80003374);
    call(rdram, ctx, func_80003390);
    call(rdram, ctx, func_800E1F08);
    call(rdram, ctx, func_80003390);
    call(rdram, ctx, func_800171F0);
}

// One-time set-up of the overlay's services, then the sub-overlay's init.
void func_800E1C40(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800032E0);
    call(rdram, ctx, func_80003330);
    call(rdram, ctx, func_80001410, {screen_width});
    call(rdram, ctx, func_800049E8, {pad_mode});
    call(rdram, ctx, func_8000A414);
    call(rdram, ctx, func_800F6180);
    call(rdram, ctx, func_800EBEF0);
    call(rdram, ctx, func_800096D0, {0});
    call(rdram, ctx, func_800F4CA4);
    call(rdram, ctx, func_800F0510, {save_block});
    call(rdram, ctx, func_800F162C);
    call(rdram, ctx, func_800EE2B4, {frame_records});
    // The value returned here is the second argument of the next call, so the two must stay in
    // this order.
    const u32 buffers = call(rdram, ctx, func_800E95BC, {layer_root, node_chain});
    call(rdram, ctx, func_800E5EA0, {layer_root, buffers});
    call(rdram, ctx, func_800E4A28);
    // The sub-overlay is reached by guest address through three stubs: init here, then frame and
    // exit in func_800E2704. Its init comes before the words below are reset, so anything it
    // writes to them is overwritten.
    call_address(rdram, ctx, game::menu::init_stub);
    call(rdram, ctx, func_80002568, {node_chain});
    write_u32(rdram, game::attract_screens::phase_word, 8);
    write_u8(rdram, setup_byte_80, 0x80);
    write_u32(rdram, game::s6_steps::sequence_clock, 0);
    write_u32(rdram, game::menu_commands::effect_flag, 0);
    for (u32 i = 0; i < 4; i++) {
        write_u32(rdram, game::model_slots::driver_ids + 4 * i, static_cast<u32>(-1));
    }
    for (u32 i = 0; i < 16; i++) {
        write_u8(rdram, game::model_slots::driver_variants + i, 0);
    }
    write_u32(rdram, game::attract_screens::variant_word, 0);
    write_u32(rdram, setup_word_c, 0);
    write_u8(rdram, setup_byte_40, 0x40);
    write_u32(rdram, last_selector, static_cast<u32>(-1));
    clear_counters(rdram);
    write_u32(rdram, frame_counter, 0);
    // Gives time_now a starting value, because the first func_800E1FB8 copies it to time_previous
    // and subtracts it. The scene set-up of func_800E1DF0 runs after this, so the first measured
    // frame includes the time that takes.
    call(rdram, ctx, func_800E1F70);
    call(rdram, ctx, func_80003BD4, {music_volume});
}

// The 3D background scene and the four model slots.
void func_800E1DF0(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800110C0);
    write_u16(rdram, game::animation::sounds_enabled, 0);
    // The slot block's address is kept in guest memory; func_800E1F08 reads it back from there to
    // give the block up.
    write_u32(rdram, game::model_slots::slot_block, call(rdram, ctx, func_80000898, {model_block_size}));
    call(rdram, ctx, func_80020460);
    for (u32 i = 0; i < slot_count; i++) {
        call(rdram, ctx, func_800144C0, {i, 1, 0});
        call(rdram, ctx, func_80014E38, {i, 0x80});
    }
    // The fields are filled only after the per-slot calls above, so these starting values replace
    // whatever those calls left in them.
    const u32 base = read_u32(rdram, game::model_slots::slot_block);
    for (u32 k = 0; k < slot_count; k++) {
        const u32 s = base + mul_u32(slot::size, k);
        for (u32 i = 0; i < 3; i++) {
            write_f32(rdram, s + slot::position + 4 * i, 0.0f);
        }
        write_u32(rdram, s + slot::facing, 0x800);
        // 0xFFFF is -1 as a signed 16-bit number, so no slot starts out with an id or variant of
        // 0, which could be taken for a real one.
        for (u32 field : {slot::requested_id, slot::loaded_id, slot::pending_id, slot::requested_variant,
                          slot::loaded_costume, slot::pending_variant}) {
            write_u16(rdram, s + field, 0xFFFF);
        }
        for (u32 field : {slot::animation_request, slot::animation_id, slot::frame_counter, slot::drawn_frame,
                          slot::load_countdown, slot::draw_half}) {
            write_u16(rdram, s + field, 0);
        }
        write_u16(rdram, s + slot::next_request, 0xFFFF);
        write_u32(rdram, s + slot::display_state, 128);
    }
    call(rdram, ctx, func_8001F21C);
    call(rdram, ctx, func_8001B06C, {2, 0});
    call(rdram, ctx, func_80015B84, {1});
    call(rdram, ctx, func_8001D7AC, {0});
}

// Releases the scene and the model slots.
void func_800E1F08(u8* rdram, guest_context* ctx) {
    // The slots are let go one by one first, and the block that holds their fields goes last,
    // after the scene calls in between.
    for (u32 i = 0; i < slot_count; i++) {
        call(rdram, ctx, func_800148A0, {i});
    }
    call(rdram, ctx, func_80020D2C);
    call(rdram, ctx, func_8001128C);
    call(rdram, ctx, func_8001F74C);
    call(rdram, ctx, func_8001C078);
    call(rdram, ctx, func_800009A0, {read_u32(rdram, game::model_slots::slot_block)});
}

// Seeds the frame time.
void func_800E1F70(u8* rdram, guest_context* ctx) {
    store_time(rdram, ctx, time_now);
}

// Finishes a frame: scene updates, the depth average, the time since the last
// finish, the loads the frame asked for, then the frame to the graphics thread.
void func_800E1FB8(u8* rdram, guest_context* ctx) {
    // buffer_index changes only near the end of this function, so this call and func_800032EC
    // below get the same record.
    call(rdram, ctx, func_800EEAD8, {frame_record(rdram)});
    call(rdram, ctx, func_80002568, {node_chain});
    call(rdram, ctx, func_80002568, {second_chain});
    call(rdram, ctx, func_800E68F8, {0});
    call(rdram, ctx, func_8001F81C);
    for (u32 s = 0; s < slot_count; s++) {
        // frame_counter goes up in func_800E2704 after this function returns, so all four slots
        // see the same frame. The last argument is the frame's place in a cycle of four: frame 6
        // gives 2.
        const u32 n = read_u32(rdram, frame_counter);
        call(rdram, ctx, func_800F53C8, {s, n, n & 3u});
    }
    call(rdram, ctx, func_8001F354);
    call(rdram, ctx, func_80021978);
    call_f32(rdram, ctx, func_8001BB84, -1.0f);
    call(rdram, ctx, func_800025D8);
    call(rdram, ctx, func_80002700, {1});
    call(rdram, ctx, func_800EB81C,
         {static_cast<u32>(average_depth(rdram)),
          static_cast<u32>(static_cast<s32>(read_s16(rdram, game::menu_drawers::frame_counter)))});
    // The old time has to be saved before store_time overwrites it. Both words are copied, since
    // the difference below is taken over 64 bits and so survives a carry out of the low word.
    write_u32(rdram, time_previous, read_u32(rdram, time_now));
    write_u32(rdram, time_previous + 4, read_u32(rdram, time_now + 4));
    call(rdram, ctx, func_80003330);
    // The clock is read after func_80003330, so whatever time that call takes counts towards this
    // frame.
    store_time(rdram, ctx, time_now);
    const u64 delta = time_at(rdram, time_now) - time_at(rdram, time_previous);
    call(rdram, ctx, func_800385F0, {static_cast<u32>(dsrl(delta, 32)), static_cast<u32>(delta), 0, us_per_tenth});
    write_u32(rdram, tenth_ticks, reg_u32(ctx, v1));
    // Adding half_tick_us before the division rounds the tick count to the nearest one, while the
    // tenths above are simply cut off. Only the low word, v1, of each quotient is kept.
    const u64 rounded = delta + half_tick_us;
    call(rdram, ctx, func_800385F0, {static_cast<u32>(dsrl(rounded, 32)), static_cast<u32>(rounded), 0, us_per_tick});
    write_u32(rdram, ticks, reg_u32(ctx, v1));
    call(rdram, ctx, func_800F5BB4);
    call(rdram, ctx, func_800EC374);
    call(rdram, ctx, func_800173AC);
    // The record is looked up again and used for both the hand-over and shown_picture before the
    // index flips between 0 and 1. Flipping earlier would name the other frame's record.
    const u32 record = frame_record(rdram);
    call(rdram, ctx, func_800032EC, {record});
    write_u32(rdram, shown_picture, read_u32(rdram, record));
    write_u32(rdram, buffer_index, read_u32(rdram, buffer_index) ^ 1u);
    write_u32(rdram, finished_frames, add_u32(read_u32(rdram, finished_frames), 1));
}

// Sets sound handle a0's level to a1, clamped; no handle, nothing.
void func_800E2280(u8* rdram, guest_context* ctx) {
    const s32 handle = reg_s32(ctx, a0);
    const s32 level = reg_s32(ctx, a1);
    // A negative handle means no sound, the same convention loop_sound follows.
    if (handle >= 0) {
        call(rdram, ctx, func_800231E4, {static_cast<u32>(handle), static_cast<u32>(clamp_level(level))});
    }
}

// The looping sound: a nonzero request starts it if needed and sets its
// level (a negative one keeps the last); zero stops it.
void func_800E22B8(u8* rdram, guest_context* ctx) {
    const s32 request = reg_s32(ctx, a0);
    if (request != 0) {
        // loop_sound holds the handle while the sound plays and a negative number otherwise, so
        // repeated requests don't start a second copy.
        if (read_s32(rdram, loop_sound) < 0) {
            write_u32(rdram, loop_sound, call(rdram, ctx, func_80015C24, {loop_sound_id}));
        }
        if (request > 0) {
            // The level is stored as requested and clamped only when it is sent, so loop_level may
            // hold more than level_max.
            write_u32(rdram, loop_level, static_cast<u32>(request));
        }
        const s32 handle = read_s32(rdram, loop_sound);
        // Starting can fail and leave a negative handle. The level is then not sent but stays
        // stored, the result is still 1, and the next nonzero request tries the start again.
        if (handle >= 0) {
            call(rdram, ctx, func_800231E4,
                 {static_cast<u32>(handle), static_cast<u32>(clamp_level(read_s32(rdram, loop_level)))});
        }
        set_reg(ctx, v0, 1);
        return;
    }
    // A stop returns -1 if a sound was playing and 0 if there was none. Resetting the handle lets
    // a later request start the sound afresh.
    const s32 handle = read_s32(rdram, loop_sound);
    if (handle >= 0) {
        call(rdram, ctx, func_80015CB8, {static_cast<u32>(handle)});
        write_u32(rdram, loop_sound, static_cast<u32>(-1));
        set_reg(ctx, v0, static_cast<u32>(-1));
        return;
    }
    set_reg(ctx, v0, 0);
}

// One frame: input, the sub-overlay's frame, then either the frame drawn and
// finished or, once the sub-overlay is done, its exit and the releases.
void func_800E2704(u8* rdram, guest_context* ctx) {
    const s32 ticks_now = read_s32(rdram, ticks);
    // Half the ticks measured by the last finished frame, rounded up: 3 ticks give 2, 1 gives 1
    // and 0 gives 0.
    write_u32(rdram, half_ticks,
              static_cast<u32>(quot_s32(static_cast<s32>(add_u32(static_cast<u32>(ticks_now), 1)), 2)));
    call(rdram, ctx, func_800E5050);
    call(rdram, ctx, func_800E24D4);
    const u32 done = call_address(rdram, ctx, game::menu::frame_stub);
    // On the last frame nothing is drawn or finished, so the frame time, buffer_index and
    // finished_frames stay as the previous frame left them. The looping sound is stopped before
    // the sub-overlay's exit runs.
    if (done != 0) {
        call(rdram, ctx, func_80003390);
        call(rdram, ctx, func_800E22B8, {0});
        call_address(rdram, ctx, game::menu::exit_stub);
        call(rdram, ctx, func_800EC1B8);
        call(rdram, ctx, func_80009780);
        call(rdram, ctx, func_800F4D64);
        call(rdram, ctx, func_800E4AEC);
        call(rdram, ctx, func_800E9860);
        call(rdram, ctx, func_800F62AC);
        call(rdram, ctx, func_8000A494);
    } else {
        call(rdram, ctx, func_800EA554, {layer_root, node_chain, read_u32(rdram, frame_counter)});
        call(rdram, ctx, func_800EE34C, {0});
        call(rdram, ctx, func_800E1FB8);
    }
    write_u32(rdram, frame_counter, add_u32(read_u32(rdram, frame_counter), 1));
    // v0 is set last from the saved flag, because the calls above leave their own results in that
    // register.
    set_reg(ctx, v0, done);
}
