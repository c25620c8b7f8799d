// The replay on screen: one recorded frame of the window a frame, every
// actor in play posed as it was and the world objects placed as they were,
// each position held for its frames, the window repeated until its count
// runs out.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/replay_control.hpp"
#include "game/overlay_b/objects/world_objects.hpp"
#include "game/guest_calls.hpp"

#include "../replay_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::replay_control;
using namespace game::replay_terms;
namespace actor = game::actor_record;
namespace objects = game::world_objects;
using game::guest_calls::bits;

namespace {

// Draws one stored position of a replay and then advances the playback counters. The main function
// settles the display bits, passes each actor's record to show_actor and the object records to
// place_objects, and moves on afterwards, so what is drawn belongs to the position held on entry.
// The replay control fields and the flag word carry the state from frame to frame. Reaching the
// end mark either restarts the window or clears the flags and display bits.
constexpr u16 view_kept_bits = 0xFF3F;
constexpr s16 rope_rest = 11; // the rope routine's kind that stills a rope
constexpr u32 pose_block_size = 16;
constexpr u32 object_block_size = 28;
constexpr s32 mode_held_pose = 2;
constexpr s32 mode_blended_pose = 6;

GUEST_INLINE float unscaled(s32 v, double scale) {
    return static_cast<float>(static_cast<double>(v) * scale);
}
// A recorded frame number on an even frame (odd ones step back one).
GUEST_INLINE u32 even_frame(u16 w) {
    return (w & 1) != 0 ? static_cast<u32>(w - 1) & frame_start_bits : w & frame_number_bits;
}

void show_actor(u8* rdram, guest_context* ctx, u32 i, u32 e, const Frame& pose) {
    const s16 id = read_s16(rdram, e + frame_animation);
    // Returns before the actor's draw flag is cleared, so a pending flag waits for a frame that
    // has an animation.
    if (id == no_animation) {
        call(rdram, ctx, func_80015834, {i, 0});
        return;
    }
    call(rdram, ctx, func_80015834, {i, 1});
    const u32 mask = read_u32(rdram, replay_draw_masks + 4 * i);
    const bool drawn = (flags(rdram) & mask) != 0;
    const u16 w = read_u16(rdram, e + frame_word);
    const u32 id_arg = static_cast<u32>(static_cast<s32>(id));
    if (drawn) {
        call(rdram, ctx, func_80011B88, {i, id_arg, even_frame(w)});
    }
    const double scale = read_f64(rdram, play_scale);
    write_f32(rdram, pose.address(0), unscaled(read_s16(rdram, e + frame_x), scale));
    write_f32(rdram, pose.address(4), unscaled(read_s16(rdram, e + frame_y), scale));
    write_f32(rdram, pose.address(8), unscaled(read_s16(rdram, e + frame_z), scale));
    write_u32(rdram, pose.address(12), static_cast<u32>(static_cast<s32>(read_s16(rdram, e + frame_facing))));
    u32 frame = even_frame(w);
    s32 mode = 0;
    // With the draw flag set, the pose uses the even frame and mode 0. Otherwise it uses the exact
    // recorded number and the recorded mode, where held wins over blended if both bits are set.
    if (!drawn) {
        frame = w & frame_number_bits;
        if ((w & mode_held) != 0) {
            mode = mode_held_pose;
        } else if ((w & mode_blended) != 0) {
            mode = mode_blended_pose;
        }
    }
    call(rdram, ctx, func_80011488, {i, id_arg, frame, pose.address(), 0, static_cast<u32>(mode)});
    // The flag works once: unless it is set again, the next frame follows the recorded mode.
    set_flags(rdram, flags(rdram) & ~mask);
}

void place_objects(u8* rdram, guest_context* ctx, u32 record, const Frame& block) {
    const double scale = read_f64(rdram, object_scale);
    const double byte_scale = read_f64(rdram, object_byte_scale);
    for (u32 k = 0; k < objects::count; k++) {
        const u32 e = record + objects::packed_size * k;
        write_f32(rdram, block.address(0), unscaled(read_s16(rdram, e + objects::packed_x), scale));
        write_f32(rdram, block.address(4), unscaled(read_s16(rdram, e + objects::packed_y), scale));
        write_f32(rdram, block.address(8), unscaled(read_s16(rdram, e + objects::packed_z), scale));
        // Angles are stored as signed bytes; each is scaled up and truncated to a whole word.
        for (u32 n = 0; n < 4; n++) {
            const double v = static_cast<double>(read_s8(rdram, e + objects::packed_angles + n)) * byte_scale;
            write_u32(rdram, block.address(12 + 4 * n), static_cast<u32>(trunc_w(v)));
        }
        // Owner and model are sign-extended, so a stored 0xFF reaches the call as 0xFFFFFFFF, the
        // value passed when an actor lets go of an object.
        call(rdram, ctx, func_800210A0,
             {k, static_cast<u32>(static_cast<s32>(read_s8(rdram, e + objects::packed_owner))),
              static_cast<u32>(static_cast<s32>(read_s8(rdram, e + objects::packed_model))), block.address()});
    }
}

} // namespace

// One frame of a playing replay.
void func_8013D35C(u8* rdram, guest_context* ctx) {
    const u16 v = read_u16(rdram, control + view_bits);
    // The two bits that view_kept_bits masks out reach the display only on a frame with
    // view_pending set. The flag is cleared below, so that lasts one frame per request.
    if ((flags(rdram) & view_pending) == 0) {
        write_u16(rdram, display_mode_bits, v & view_kept_bits);
    } else {
        write_u16(rdram, display_mode_bits, v);
        call(rdram, ctx, func_8001E7F0, {static_cast<u32>(rope_rest), 0, bits(0.0f)});
    }
    set_flags(rdram, flags(rdram) & ~view_pending);

    const u32 p = static_cast<u32>(static_cast<s32>(field(rdram, play_position)));
    {
        const Frame pose(ctx, pose_block_size);
        for (u32 i = 0; i < actor::count; i++) {
            // Actors without a pad are skipped entirely, with no call to hide or pose them.
            if (read_s16(rdram, actor::at(i) + actor::pad_index) != actor::no_pad) {
                show_actor(rdram, ctx, i, actor_frame(i, p), pose);
            }
        }
    }
    {
        const Frame block(ctx, object_block_size);
        place_objects(rdram, ctx, object_frame(p), block);
    }

    const s16 sub = field(rdram, sub_frame);
    // Uses the count from before the advance, so new_position is set on the first frame of each
    // held position and cleared on the rest.
    set_flags(rdram, sub == 0 ? flags(rdram) | new_position : flags(rdram) & ~new_position);
    s32 counter = sub + 1;
    s32 position = field(rdram, play_position);
    // With two frames per position, sub-frame 0 becomes 1 and the position stays; sub-frame 1
    // reaches 2, so it returns to 0 and the position moves on, wrapping at ring_length.
    if (field(rdram, frames_per_position) <= counter) {
        counter = 0;
        position++;
        if (position >= ring_length) {
            position = 0;
        }
    }
    set_field(rdram, sub_frame, counter);
    set_field(rdram, play_position, position);
    // The end mark is exclusive: a window from 5 to 8 shows 5, 6 and 7. Testing for equality lets
    // a window run across the ring's wrap, where the end is below the start.
    if (position != field(rdram, end_mark)) {
        return;
    }
    set_field(rdram, play_position, field(rdram, start_position));
    s16 repeats = field(rdram, repeat_count);
    // The count is the total number of passes: 2 becomes 1 and plays again, then 0 and stops. The
    // endless value skips the countdown but still meets the test below, so it has to be above 0.
    if (repeats != endless_repeats) {
        repeats = static_cast<s16>(repeats - 1);
        set_field(rdram, repeat_count, repeats);
    }
    if (repeats <= 0) {
        set_flags(rdram, 0);
        write_u16(rdram, display_mode_bits, 0);
    } else {
        set_flags(rdram, flags(rdram) | pass_bits);
    }
}
