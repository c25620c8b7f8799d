// S6's cast: the characters of a step in overlay A's model slots, placed at a
// point of their path, walked along it frame by frame, and their animation
// started by the class of their variant.

#include "../overlay_a/characters/slot_access.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/characters/model_slot.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/s6/cast_slots.hpp"
#include "game/s6/s6_cast_slot.hpp"
#include "game/s6/s6_path_point.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::s6_cast;
namespace slot = game::model_slot;
namespace cast = game::s6_cast_slot;
namespace point = game::s6_path_point;
namespace slots = game::model_slots;
using game::slot_access::sext16;
using game::slot_access::slot_at;

namespace {

GUEST_INLINE u32 cast_slot(u32 i) {
    return cast_slots + cast::size * i;
}

// The cast word of a path slot is itself the address of the first point. The index is signed, so a
// negative one yields an address before the path, which callers must guard against.
GUEST_INLINE u32 point_of(const u8* rdram, u32 c) {
    return read_u32(rdram, c + cast::cast_word) +
           point::size * static_cast<u32>(static_cast<s32>(read_s16(rdram, c + cast::point)));
}

GUEST_INLINE bool backdrop_raised_floor(const u8* rdram) {
    return (read_u32(rdram, read_u32(rdram, current_backdrop) + backdrop_flags) & backdrop_raised) != 0;
}

// The cast slot's place and facing become the model's.
GUEST_INLINE void copy_place(u8* rdram, u32 m, u32 c) {
    // Copies raw words, so the floats pass through without conversion.
    for (u32 k = 0; k < 3; k++) {
        write_u32(rdram, m + slot::position + 4 * k, read_u32(rdram, c + cast::position + 4 * k));
    }
    write_u32(rdram, m + slot::facing, read_u32(rdram, c + cast::facing));
}

// The cast slot is brought up to date first and then copied. In the other order the model would
// show the place from before the update.
GUEST_INLINE void place(u8* rdram, guest_context* ctx, u32 m, u32 c) {
    call(rdram, ctx, func_8011C954_s6, {m, c});
    copy_place(rdram, m, c);
}

// Path points hold signed halfwords; the cast slot holds floats for the position and a
// sign-extended word for the facing.
GUEST_INLINE void put_point_place(u8* rdram, u32 c, u32 q) {
    for (u32 k = 0; k < 3; k++) {
        write_f32(rdram, c + cast::position + 4 * k, static_cast<float>(read_s16(rdram, q + point::position + 2 * k)));
    }
    write_u32(rdram, c + cast::facing, sext16(read_s16(rdram, q + point::facing)));
}

} // namespace

// Places the character of cast slot a1 (model slot a0) at its point: an
// interpolating point moves it towards the next point, any other leaves it
// where it is and stands it on the floor.
void func_8011C954_s6(u8* rdram, guest_context* ctx) {
    const u32 m = reg_u32(ctx, a0);
    const u32 c = reg_u32(ctx, a1);
    const u32 q = point_of(rdram, c);
    const u32 mode = read_u16(rdram, q + point::flags) & point::motion_mask;
    if (mode == point::motion_interpolate) {
        // An interpolating point reads the record after it, so it must not be the last of its
        // path.
        const u32 next = q + point::size;
        const s32 duration = read_s16(rdram, q + point::duration);
        const s32 time = read_s16(rdram, c + cast::time);
        // A duration of zero or less leaves the place unchanged and avoids a division by zero.
        if (duration > 0) {
            // At time 5 of 20, a coordinate going from 100 to 200 stands at 125.
            const float share = static_cast<float>(time) / static_cast<float>(duration);
            for (u32 k = 0; k < 3; k++) {
                const float from = static_cast<float>(read_s16(rdram, q + point::position + 2 * k));
                const float to = static_cast<float>(read_s16(rdram, next + point::position + 2 * k));
                write_f32(rdram, c + cast::position + 4 * k, from + (to - from) * share);
            }
            const s32 from = read_s16(rdram, q + point::facing);
            const s32 to = read_s16(rdram, next + point::facing);
            // The facing uses integer division, truncated towards zero: from 0 to -90 at time 5 of
            // 20 gives -22. It runs straight between the two numbers and does not look for a
            // shorter way round.
            write_u32(rdram, c + cast::facing, static_cast<u32>(from + quot_s32((to - from) * time, duration)));
        }
        return;
    }
    // An exact comparison, so a display state with further bits set skips the floor call. The call
    // receives the address of the slot's position, not a copy.
    if (read_u32(rdram, m + slot::display_state) == slots::state_raised) {
        call(rdram, ctx, func_800F4EA0, {c + cast::position, read_u32(rdram, scene_id) == 0 ? 1u : 0u});
    }
}

// Walks every path cast slot one frame: its model follows the load, the
// point's place and animation, and moves on when the point's time is up.
void func_8011CC60(u8* rdram, guest_context* ctx) {
    for (u32 i = 0; i < cast::count; i++) {
        const u32 c = cast_slot(i);
        const u32 m = slot_at(rdram, i);
        const u32 path = read_u32(rdram, c + cast::cast_word);
        // Empty slots and plain characters are skipped here, and their time does not advance.
        if ((path & cast::path_bit) == 0) {
            continue;
        }
        s32 d;
        u32 q = point_of(rdram, c);
        // A negative point means the path has not begun. Time and d are both set to 1, so the step
        // below moves on in this same frame: point -1 becomes point 0. Clearing the request makes
        // a nonzero request of the new point count as a change.
        if (read_s16(rdram, c + cast::point) < 0) {
            write_u16(rdram, m + slot::draw_half, 0);
            write_u16(rdram, c + cast::time, 1);
            write_u16(rdram, m + slot::drawn_frame, 0xFFFF);
            write_u16(rdram, m + slot::animation_request, 0);
            d = 1;
        } else {
            write_u16(rdram, m + slot::draw_half, 2);
            if ((read_u32(rdram, m + slot::display_state) & loading_mark) != 0) {
                // The load is finished only when the countdown is zero and the loaded id is the
                // one asked for. Storing a fresh display state then replaces the marked one. Until
                // that happens the path keeps running, so place and time go on during the load.
                if (read_s16(rdram, m + slot::load_countdown) == 0 &&
                    read_s16(rdram, m + slot::loaded_id) == read_s16(rdram, m + slot::pending_id)) {
                    write_u32(rdram, m + slot::display_state,
                              backdrop_raised_floor(rdram) ? slots::state_raised : slots::state_shown);
                    call(rdram, ctx, func_80122428, {i});
                    write_u16(rdram, m + slot::light_refresh, 1);
                } else {
                    write_u16(rdram, m + slot::drawn_frame, 0);
                }
            }
            place(rdram, ctx, m, c);
            u16 frame = static_cast<u16>(read_u16(rdram, c + cast::frame) + 1);
            // The frame wraps on reaching last_frame: with 30, frame 29 is followed by 0.
            if (read_s16(rdram, m + slot::last_frame) <= static_cast<s32>(frame)) {
                frame = 0;
                write_u16(rdram, m + slot::drawn_frame, 0);
            }
            write_u16(rdram, c + cast::frame, frame);
            write_u16(rdram, m + slot::frame_counter, frame);
            d = read_s16(rdram, q + point::duration);
        }
        // A duration of 0 holds the point without end. A negative one lasts from the point's start
        // frame to the end of the animation: last frame 30 and start frame 10 give 20.
        if (d != 0) {
            if (d < 0) {
                d = read_s16(rdram, m + slot::last_frame) - static_cast<s32>(read_u16(rdram, q + point::start_frame));
            }
            // Time is 1 on the first full frame of a new point, so a duration of 20 is placed at
            // shares 1/20 to 20/20 and moves on after reaching the next point.
            if (d <= read_s16(rdram, c + cast::time)) {
                const s16 next = static_cast<s16>(read_s16(rdram, c + cast::point) + 1);
                // Point and time are stored before the calls below because place reads them back
                // from the slot.
                write_u16(rdram, c + cast::point, static_cast<u16>(next));
                write_u16(rdram, c + cast::time, 0);
                // Here q is still the point being left, and its flags decide. When next is 0 there
                // was no such point and q lies before the path, so that test must come first.
                if (next != 0 && (read_u16(rdram, q + point::flags) & point::keep_root) == 0) {
                    call(rdram, ctx, func_800F50CC, {i, c + cast::position, 0});
                    place(rdram, ctx, m, c);
                }
                // From here on, flags, request and start frame belong to the point just entered.
                q = point_of(rdram, c);
                const u16 flags = read_u16(rdram, q + point::flags);
                if ((flags & point::draw_lifted) != 0) {
                    write_u16(rdram, m + slot::draw_half, 2);
                }
                // Tested after draw_lifted, so it wins when a point has both flags.
                if ((flags & point::draw_plain) != 0) {
                    write_u16(rdram, m + slot::draw_half, 0);
                }
                // Takes the point's own coordinates instead of the place reached so far; place
                // then carries them to the model.
                if ((flags & point::jump_to_point) != 0) {
                    put_point_place(rdram, c, q);
                    place(rdram, ctx, m, c);
                }
                const u16 request = read_u16(rdram, q + point::request);
                write_u16(rdram, m + slot::next_request, request);
                // Neighbouring points with the same request let the animation run on. Only a
                // changed request saves the old animation id and restarts both frame counters at
                // the point's start frame.
                if (request != read_u16(rdram, m + slot::animation_request)) {
                    write_u16(rdram, m + slot::animation_request, request);
                    write_u16(rdram, m + slot::previous_animation, read_u16(rdram, m + slot::animation_id));
                    const u16 start = read_u16(rdram, q + point::start_frame);
                    write_u16(rdram, c + cast::frame, start);
                    write_u16(rdram, m + slot::frame_counter, start);
                    write_u16(rdram, m + slot::drawn_frame, 0);
                }
            }
        }
        // Also turns the 0 stored on a change of point into 1 for the next frame.
        write_u16(rdram, c + cast::time, static_cast<u16>(read_u16(rdram, c + cast::time) + 1));
    }
}

// Sets up the cast of step a0 in the four model slots: hidden, a character
// with its pending request, or a character at the first point of its path.
void func_8011E4BC(u8* rdram, guest_context* ctx) {
    const u32 step = step_records + step_size * reg_u32(ctx, a0);
    for (u32 i = 0; i < cast::count; i++) {
        const u32 c = cast_slot(i);
        const u32 m = slot_at(rdram, i);
        const u32 word = read_u32(rdram, step + step_cast_words + 4 * i);
        // Stored even when zero, so the frame walk sees the slot as empty and not as the cast of
        // an earlier step.
        write_u32(rdram, c + cast::cast_word, word);
        if (word == 0) {
            write_u32(rdram, m + slot::display_state, slots::state_hidden);
            continue;
        }
        if ((word & cast::path_bit) == 0) {
            // The word packs the character id and, higher up, the variant.
            write_u16(rdram, m + slot::pending_id, static_cast<u16>(word & cast::character_mask));
            write_u16(rdram, m + slot::pending_variant,
                      static_cast<u16>((word >> cast::variant_shift) & cast::variant_mask));
            write_u16(rdram, m + slot::next_request, static_cast<u16>(character_request));
            write_u16(rdram, m + slot::animation_request, static_cast<u16>(character_request));
            write_u16(rdram, m + slot::frame_counter, 0);
            write_u32(rdram, m + slot::display_state, slots::state_hidden);
            continue;
        }
        const u32 p = word;
        const u16 variant = read_u16(rdram, p + point::variant);
        write_u16(rdram, m + slot::pending_variant,
                  static_cast<u16>(variant | path_variant | (read_u16(rdram, p + point::flags) & point::variant_bits)));
        // Uses the first point whatever the slot's current point is.
        put_point_place(rdram, c, p);
        write_u32(rdram, m + slot::display_state,
                  backdrop_raised_floor(rdram) ? slots::state_raised : slots::state_shown);
        // This routine does not set the slot's point, time or frame, so they must be in place
        // before the call. A negative point has no valid record to place from, so the first
        // point's coordinates stand.
        if (read_s16(rdram, c + cast::point) >= 0) {
            call(rdram, ctx, func_8011C954_s6, {m, c});
        }
        copy_place(rdram, m, c);
        const u16 character = read_u16(rdram, p + point::character);
        // A character already asked for gets its animation at once. Another one is marked as
        // loading, and the frame walk starts its animation when the load is done.
        if (read_u16(rdram, m + slot::pending_id) == character) {
            call(rdram, ctx, func_80122428, {i});
            write_u16(rdram, m + slot::light_refresh, 1);
        } else {
            write_u16(rdram, m + slot::pending_id, character);
            write_u32(rdram, m + slot::display_state, read_u32(rdram, m + slot::display_state) | loading_mark);
            // Replaces the merged value stored above, so the animation start after the load sees
            // only these four bits.
            write_u16(rdram, m + slot::pending_variant, static_cast<u16>(variant & 0xF));
        }
    }
}

// Starts model slot a0's held animation by the class of its pending variant.
void func_80122428(u8* rdram, guest_context* ctx) {
    // Only the low half of a0 counts, sign-extended.
    const u32 i = sext16(reg_s16(ctx, a0));
    const u32 m = slot_at(rdram, i);
    const u16 cls = read_u16(rdram, m + slot::pending_variant) & class_mask;
    // Stays -1 when neither the table nor the look gives an animation, and both closing calls then
    // receive -1.
    u32 animation = static_cast<u32>(-1);
    bool found = false;
    // The first matching entry wins, and the table goes before both special cases below.
    for (const ClassAnimation& a : class_animations) {
        if (a.cls == cls) {
            animation = a.animation;
            found = true;
            break;
        }
    }
    if (!found && cls == class_shared) {
        // The shared class is set up through these two calls, and its animation stays -1.
        call(rdram, ctx, func_80017694, {i, shared_character});
        call(rdram, ctx, func_800176AC, {i, shared_choice});
    } else if (!found && (read_u16(rdram, m + slot::requested_variant) & look_variant_bit) != 0) {
        // Reads the first byte of the last colour triple and uses it as an index into a table of
        // signed bytes, without a range check.
        const u32 look = read_u8(rdram, m + slot::target_colours + 3 * slots::triple_count - 3);
        animation = sext16(read_s8(rdram, look_animations + look));
    }
    call(rdram, ctx, func_800216F8, {i, i, animation, 0});
    call(rdram, ctx, func_800210A0, {i, i, animation, 0});
}
