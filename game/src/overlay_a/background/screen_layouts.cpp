// The menu camera: six key-framed channels that carry it along a path from one
// screen to the next, the view built from them every frame, optionally turned
// towards a followed point, and the sub-overlays' accessors.
#include "game/functions.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/curves.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/background/screen_layout_table.hpp"
#include "game/overlay_a/background/screen_layouts.hpp"

#include "game/guest_calls.hpp"
#include "../images/sprite_pool.hpp"

using namespace guest;
using namespace game::screen_layouts;
using game::guest_calls::bits;
using game::sprite_pool::build_matrix;
namespace entry = game::screen_layout_table;
namespace path = game::layout_path;

namespace {

// The table address is read afresh on every call, so a table installed by func_800EE220 takes
// effect at once. The index is not checked against the table's length; callers take it from
// entry_index or from a search that stops at the end mark.
GUEST_INLINE u32 table_entry(const u8* rdram, s32 index) {
    return read_u32(rdram, table) + entry::entry_size * static_cast<u32>(index);
}
// An entry whose path word is 0 ends the table, and both searches below stop on it.
GUEST_INLINE u32 entry_path(const u8* rdram, s32 index) {
    return read_u32(rdram, table_entry(rdram, index) + entry::path);
}
GUEST_INLINE u32 channel_keys(const u8* rdram, u32 p, u32 i) {
    return read_u32(rdram, p + path::keys + 4 * i);
}
// Counts are single bytes, one per channel, so the channels of one path may have different numbers
// of keys.
GUEST_INLINE s32 key_count(const u8* rdram, u32 p, u32 i) {
    return read_u8(rdram, p + path::key_counts + i);
}
GUEST_INLINE u32 key_at(u32 keys, s32 k) {
    return keys + path::key_size * static_cast<u32>(k);
}
// Reads key count - 1, so the channel needs at least one key. Key values are signed 16-bit
// integers and become floats here.
GUEST_INLINE float last_value(const u8* rdram, u32 p, u32 i) {
    return static_cast<float>(
        read_s16(rdram, key_at(channel_keys(rdram, p, i), key_count(rdram, p, i) - 1) + path::key_value));
}
// The time of a channel's final key, which is where playing the path backwards starts. It has the
// same need for at least one key.
GUEST_INLINE s32 last_time(const u8* rdram, u32 p, u32 i) {
    return read_s16(rdram, key_at(channel_keys(rdram, p, i), key_count(rdram, p, i) - 1) + path::key_time);
}

GUEST_INLINE u32 word_of(u32 base, u32 i) {
    return base + 4 * i;
}

// The channel values are left alone, so the camera stays where it was. Forgetting the current
// screen matters because func_800EE5E8 skips its work when asked for the screen it already holds.
void stop_channels(u8* rdram) {
    for (u32 i = 0; i < channel_count; i++) {
        write_u32(rdram, word_of(channel_direction, i), 0);
        write_u32(rdram, word_of(channel_time, i), 0);
    }
    write_u32(rdram, current_screen, static_cast<u32>(no_screen));
}

void copy_floats(u8* rdram, u32 destination, u32 source, u32 count) {
    for (u32 i = 0; i < count; i++) {
        write_f32(rdram, word_of(destination, i), read_f32(rdram, word_of(source, i)));
    }
}

// Six floats to the six addresses in a0..a3 and the first two stack words.
void write_six(u8* rdram, const guest_context* ctx, u32 source) {
    // Under the MIPS calling convention the first 16 stack bytes belong to the four register
    // arguments, so the fifth argument is at sp+16 and the sixth at sp+20.
    const u32 stack = reg_u32(ctx, sp);
    const u32 to[6] = {
        reg_u32(ctx, a0),           reg_u32(ctx, a1), reg_u32(ctx, a2), reg_u32(ctx, a3), read_u32(rdram, stack + 16),
        read_u32(rdram, stack + 20)};
    for (u32 i = 0; i < 6; i++) {
        write_f32(rdram, to[i], read_f32(rdram, word_of(source, i)));
    }
}

// Wraps a difference of angles into -180..180 once.
GUEST_INLINE double wrapped(double difference) {
    // One turn is enough for differences down to -540 and up to 540; exactly -180 and 180 pass
    // unchanged. For example, 179 - (-179) = 358 becomes -2, the short way round.
    if (difference < -180.0) {
        return difference + 360.0;
    }
    if (difference > 180.0) {
        return difference - 360.0;
    }
    return difference;
}

// The follow angle chasing a bearing: never more than 1 degree from it.
GUEST_INLINE float chased(float angle, double bearing) {
    // The wrapped difference only picks the side; the result is built from the bearing itself.
    // With angle 10 and bearing 20 the difference is -10 and the result 19. With angle 179 and
    // bearing -179 it is -2 and the result -180, so the angle crosses the seam without a full
    // turn.
    const double difference = wrapped(static_cast<double>(angle) - bearing);
    if (difference < -1.0) {
        return static_cast<float>(bearing - 1.0);
    }
    if (difference > 1.0) {
        return static_cast<float>(bearing + 1.0);
    }
    return angle;
}

// Both parts are cut to whole numbers before the call, so fractions of a unit do not affect the
// angle. The result is a signed integer that the caller still has to scale to degrees.
GUEST_INLINE s32 bearing(u8* rdram, guest_context* ctx, float x, float y) {
    return static_cast<s32>(
        call(rdram, ctx, func_800EBD3C, {static_cast<u32>(trunc_w_s(x)), static_cast<u32>(trunc_w_s(y))}));
}

} // namespace

// Installs layout table a0: the channels at the last keys of its first path, stopped.
void func_800EE220(u8* rdram, guest_context* ctx) {
    // The table has to be stored first, because entry_path reads it back to find the path of entry
    // 0.
    write_u32(rdram, table, reg_u32(ctx, a0));
    write_u32(rdram, entry_index, 0);
    const u32 p = entry_path(rdram, 0);
    for (u32 i = 0; i < channel_count; i++) {
        write_f32(rdram, word_of(channel_value, i), last_value(rdram, p, i));
        // The channel times need no reset: a stopped channel's time is not read, and func_800EE730
        // sets it before starting one.
        write_u32(rdram, word_of(channel_direction, i), 0);
    }
    // Selects the branch of func_800EEAD8 that derives its view value from the sixth camera value
    // instead of using a fixed field of view.
    write_u32(rdram, field_of_view, static_cast<u32>(channel_view));
    write_u32(rdram, follow_restart, 0);
    write_u32(rdram, current_screen, static_cast<u32>(no_screen));
}

// Sets the two fixed cameras of the record pair at a0.
void func_800EE2B4(u8* rdram, guest_context* ctx) {
    const u32 cameras = reg_u32(ctx, a0);
    for (u32 k = 0; k < 2; k++) {
        // Both records, 8 bytes apart, get the same values. The floats travel as raw bits because
        // call passes plain words.
        call(rdram, ctx, func_8000D604,
             {cameras + 8 * k, bits(0.0f), bits(400.0f), bits(500.0f), bits(0.0f), bits(150.0f), bits(0.0f)});
    }
}

// Advances the running channels by the frame step; unless a0 holds them, the
// channels become the camera vector.
void func_800EE34C(u8* rdram, guest_context* ctx) {
    const u32 hold = reg_u32(ctx, a0);
    const s32 step = read_s32(rdram, game::main_loop::ticks);
    const u32 p = entry_path(rdram, read_s32(rdram, entry_index));
    for (u32 i = 0; i < channel_count; i++) {
        const s32 direction = read_s32(rdram, word_of(channel_direction, i));
        // A stopped channel keeps its last value, which still goes into the camera vector below.
        if (direction == 0) {
            continue;
        }
        s32 time = read_s32(rdram, word_of(channel_time, i));
        if (direction < 0) {
            time -= step;
            // Going backwards, an overshoot is held at 0 and ends the run: time 3 with step 5
            // gives -2, then 0. The value is still worked out below for time 0, so the channel
            // finishes at the path's start and not one step short.
            if (time < 0) {
                time = 0;
                write_u32(rdram, word_of(channel_direction, i), 0);
            }
        } else {
            time += step;
        }
        write_u32(rdram, word_of(channel_time, i), static_cast<u32>(time));
        const u32 keys = channel_keys(rdram, p, i);
        const s32 count = key_count(rdram, p, i);
        s32 k = 0;
        // Finds the first key not earlier than the time. With keys at 0, 30 and 60, time 60 stops
        // at k = 2 and still uses the spline, while time 61 gives k = 3, the count, which means
        // the path is over.
        while (k < count && read_s16(rdram, key_at(keys, k) + path::key_time) < time) {
            k++;
        }
        float value;
        // Past the final key the exact key value is taken, so the overshoot of a large step does
        // not show. Only a forward run ends here; a backward one ends at time 0 above.
        if (k == count) {
            value = last_value(rdram, p, i);
            if (direction > 0) {
                write_u32(rdram, word_of(channel_time, i), 0);
                write_u32(rdram, word_of(channel_direction, i), 0);
            }
        } else {
            // The spline block must have been prepared from these same keys by func_800EB9E0,
            // which func_800EE730 does when it starts the path. The result comes back in f0.
            call(rdram, ctx, func_800EBC30,
                 {static_cast<u32>(time), keys, static_cast<u32>(count), channel_splines + spline_bytes * i});
            value = reg_f32(ctx, 0);
        }
        write_f32(rdram, word_of(channel_value, i), value);
    }
    // Holding does not pause the channels: they have already moved on, and only the camera vector
    // and the follow angles stay as they are.
    if (hold != 0) {
        return;
    }
    copy_floats(rdram, camera_vector, channel_value, channel_count);
    // Runs once per restart request: 0 asks for the reload, and the nonzero value written below
    // keeps later frames from undoing the chase in func_800EEAD8.
    if (read_s32(rdram, follow_restart) == 0) {
        copy_floats(rdram, follow_angles, channel_value, 3);
        write_u32(rdram, follow_cleared, 0);
        write_u32(rdram, follow_restart, 0xFFFFFFFFu);
    }
}

// Jumps to the end of the last path that leads to screen a0; v0 = -1 when one does.
void func_800EE5E8(u8* rdram, guest_context* ctx) {
    const s32 screen = reg_s32(ctx, a0);
    s32 found = -1;
    for (s32 k = 0; entry_path(rdram, k) != 0; k++) {
        // The table's screen number is unsigned 16-bit, so a negative screen matches no entry and
        // the function returns 0.
        if (static_cast<s32>(read_u16(rdram, table_entry(rdram, k) + entry::to_screen)) == screen) {
            found = k;
        }
    }
    if (found < 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    // When the screen is already current nothing is written, yet v0 is still -1, since a path to
    // it exists.
    if (screen != read_s32(rdram, current_screen)) {
        const u32 p = entry_path(rdram, found);
        for (u32 i = 0; i < channel_count; i++) {
            write_f32(rdram, word_of(channel_value, i), last_value(rdram, p, i));
        }
        write_u32(rdram, current_screen, static_cast<u32>(screen));
        write_u32(rdram, entry_index, static_cast<u32>(found));
        // The camera vector is set directly, so the jump shows even if the next func_800EE34C is
        // told to hold.
        copy_floats(rdram, camera_vector, channel_value, channel_count);
    }
    set_reg(ctx, v0, 0xFFFFFFFFu);
}

// Stops the channels and forgets the current screen.
void func_800EE704(u8* rdram, guest_context*) {
    stop_channels(rdram);
}

// Starts the path from screen a0 to a1 (or back along the reverse path);
// v0 = -1 while channels run, without a path or after a jump cut.
void func_800EE730(u8* rdram, guest_context* ctx) {
    const s32 from = reg_s32(ctx, a0);
    const s32 to = reg_s32(ctx, a1);
    // This comes before the busy check, so the jump is made even while channels run. v0 is then
    // that of func_800EE5E8: -1 when a path leads to the screen, 0 when none does.
    if (from == to && from >= 0) {
        call(rdram, ctx, func_800EE5E8, {static_cast<u32>(to)});
        return;
    }
    // A single running channel is enough to refuse the request, because all six share one
    // entry_index and would otherwise continue on another path's keys.
    for (u32 i = 0; i < channel_count; i++) {
        if (read_s32(rdram, word_of(channel_direction, i)) != 0) {
            set_reg(ctx, v0, 0xFFFFFFFFu);
            return;
        }
    }
    if (from < 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    s32 forward = -1;
    s32 backward = -1;
    for (s32 k = 0; entry_path(rdram, k) != 0; k++) {
        const u32 e = table_entry(rdram, k);
        const s32 a = read_u16(rdram, e + entry::from_screen);
        const s32 b = read_u16(rdram, e + entry::to_screen);
        if (a == from && b == to) {
            forward = k;
        }
        if (a == to && b == from) {
            backward = k;
        }
    }
    // A path stored in the wanted direction wins; otherwise the opposite one is played from its
    // end to its start.
    const s32 chosen = forward >= 0 ? forward : backward;
    if (chosen < 0) {
        set_reg(ctx, v0, 0xFFFFFFFFu);
        return;
    }
    write_u32(rdram, entry_index, static_cast<u32>(chosen));
    const u32 p = entry_path(rdram, chosen);
    // Only the first channel's count decides between a cut and a movement. The jump looks up its
    // own entry by destination, so it may settle on a different one from that chosen here.
    if (key_count(rdram, p, 0) < 4) {
        call(rdram, ctx, func_800EE5E8, {static_cast<u32>(to)});
        return;
    }
    const s32 direction = forward >= 0 ? 1 : -1;
    for (u32 i = 0; i < channel_count; i++) {
        call(rdram, ctx, func_800EB9E0,
             {channel_keys(rdram, p, i), static_cast<u32>(key_count(rdram, p, i)), channel_splines + spline_bytes * i});
        // Each channel runs back from its own last key, so they can stop on different frames. With
        // last times 60 and 90 and a step of 2, the first reaches 0 after 30 frames and stops on
        // the 31st, when its time would go below 0.
        write_u32(rdram, word_of(channel_time, i), static_cast<u32>(direction > 0 ? 0 : last_time(rdram, p, i)));
        write_u32(rdram, word_of(channel_direction, i), static_cast<u32>(direction));
    }
    write_u32(rdram, follow_restart, 0);
    set_reg(ctx, v0, 0);
}

// Cuts in: stops everything, then starts the path from a0 to a1.
void func_800EE92C(u8* rdram, guest_context* ctx) {
    const u32 from = reg_u32(ctx, a0);
    const u32 to = reg_u32(ctx, a1);
    // Clearing the directions first is what keeps the busy check in func_800EE730 from turning the
    // new path down.
    stop_channels(rdram);
    call(rdram, ctx, func_800EE730, {from, to});
}

// The six channel values to the addresses a0..a3, sp+16, sp+20.
void func_800EE96C(u8* rdram, guest_context* ctx) {
    // These go on changing while func_800EE34C is told to hold, unlike the camera vector returned
    // by func_800EE9C0.
    write_six(rdram, ctx, channel_value);
}

// The six camera-vector values to the addresses a0..a3, sp+16, sp+20.
void func_800EE9C0(u8* rdram, guest_context* ctx) {
    write_six(rdram, ctx, camera_vector);
}

// Matrix a0: a translation to the look-at point.
void func_800EEA14(u8* rdram, guest_context* ctx) {
    // The point is the one left by the latest func_800EEAD8, so that has to run first for this
    // frame's view. The angles are zero and the scale is 1.
    build_matrix(rdram, ctx, reg_u32(ctx, a0), 0.0f, 0.0f, 0.0f, 1.0f, read_f32(rdram, look_at),
                 read_f32(rdram, look_at + 4), read_f32(rdram, look_at + 8));
}

// Sets the camera vector from f12, f14, a2, a3, sp+16, sp+20.
void func_800EEA70(u8* rdram, guest_context* ctx) {
    const u32 stack = reg_u32(ctx, sp);
    write_f32(rdram, camera_vector, reg_f32(ctx, 12));
    write_f32(rdram, word_of(camera_vector, 1), reg_f32(ctx, 14));
    // From the third argument on, the floats arrive as raw bits in integer registers and on the
    // stack, so they are stored as words without conversion.
    write_u32(rdram, word_of(camera_vector, 2), reg_u32(ctx, a2));
    write_u32(rdram, word_of(camera_vector, 3), reg_u32(ctx, a3));
    write_u32(rdram, word_of(camera_vector, 4), read_u32(rdram, stack + 16));
    write_u32(rdram, word_of(camera_vector, 5), read_u32(rdram, stack + 20));
}

// The point to follow, f12, f14, a2; a nonzero a3 restarts the follow angles.
void func_800EEAAC(u8* rdram, guest_context* ctx) {
    write_f32(rdram, followed_point, reg_f32(ctx, 12));
    write_f32(rdram, word_of(followed_point, 1), reg_f32(ctx, 14));
    write_u32(rdram, word_of(followed_point, 2), reg_u32(ctx, a2));
    // Without a restart the follow angles carry on from their present values towards the new
    // point.
    if (reg_u32(ctx, a3) != 0) {
        write_u32(rdram, follow_restart, 0);
    }
}

// Builds the frame's view into camera record a0 from the camera vector,
// turned towards the followed point by the follow weight.
void func_800EEAD8(u8* rdram, guest_context* ctx) {
    const u32 camera = reg_u32(ctx, a0);
    // 0x40 bytes for outgoing arguments, two 64-byte matrices, then 16 bytes for a point. The
    // longest call below passes 12 words, or 48 bytes, which fits under the first matrix.
    const Frame frame(ctx, 0x40 + 64 + 64 + 16);
    const u32 m = frame.address(0x40);
    const u32 m2 = m + 64;
    const u32 ahead = m2 + 64;
    const auto vector = [&](u32 i) { return read_f32(rdram, word_of(camera_vector, i)); };
    const auto point = [&](u32 base, u32 i) { return read_f32(rdram, word_of(base, i)); };

    // Camera values 3 to 5 are the angles and 0 to 2 the position, so transforming the origin by
    // this matrix gives the eye.
    build_matrix(rdram, ctx, m, vector(3), vector(4), vector(5), 1.0f, vector(0), vector(1), vector(2));
    game::guest_calls::transform_point(rdram, ctx, m, 0.0f, 0.0f, 0.0f, eye, eye + 4, eye + 8);
    const s32 weight = read_s32(rdram, game::attract_screens::follow_weight);
    if (weight == 0) {
        game::guest_calls::transform_point(rdram, ctx, m, 0.0f, 0.0f, look_distance, look_at, look_at + 4, look_at + 8);
    } else {
        game::guest_calls::transform_point(rdram, ctx, m, 0.0f, 0.0f, look_distance, ahead, ahead + 4, ahead + 8);
        // The unfollowed look-at point is copied out because the same scratch space takes the
        // followed one further down.
        const float p1[3] = {point(ahead, 0), point(ahead, 1), point(ahead, 2)};
        const float dx = point(followed_point, 0) - vector(0);
        const float dy = point(followed_point, 1) - vector(1);
        const float dz = point(followed_point, 2) - vector(2);
        // The distance leaves out height, so the pair (dy, d) gives the vertical angle and (dx,
        // dz) the horizontal one.
        const float d = game::guest_calls::square_root(rdram, ctx, dx * dx + dz * dz);
        const double vertical = static_cast<double>(bearing(rdram, ctx, dy, d)) * read_f64(rdram, vertical_degrees);
        const double horizontal =
            static_cast<double>(bearing(rdram, ctx, dx, dz)) * read_f64(rdram, horizontal_degrees);
        write_f32(rdram, follow_angles, chased(point(follow_angles, 0), vertical));
        write_f32(rdram, word_of(follow_angles, 1), chased(point(follow_angles, 1), horizontal));
        write_f32(rdram, word_of(follow_angles, 2), 0.0f);
        build_matrix(rdram, ctx, m2, point(follow_angles, 0), point(follow_angles, 1), point(follow_angles, 2), 1.0f,
                     point(eye, 0), point(eye, 1), point(eye, 2));
        game::guest_calls::transform_point(rdram, ctx, m2, 0.0f, 0.0f, look_distance, ahead, ahead + 4, ahead + 8);
        // The factor is 1/256, so weight 256 looks fully along the follow angles. With weight 64
        // the share is 0.25, and a coordinate of 100 unfollowed and 200 followed becomes 125.
        const float share = static_cast<float>(weight) * 0.00390625f;
        for (u32 i = 0; i < 3; i++) {
            write_f32(rdram, word_of(look_at, i), p1[i] + (point(ahead, i) - p1[i]) * share);
        }
        // The camera angles are updated only while following; with weight 0 they keep their
        // earlier values.
        copy_floats(rdram, camera_angles, follow_angles, 3);
    }

    const s32 view = read_s32(rdram, field_of_view);
    if (view == channel_view) {
        const float value = static_cast<float>(read_f64(rdram, view_scale) * static_cast<double>(vector(5)));
        call(rdram, ctx, func_8000DA28,
             {camera, bits(value), bits(point(eye, 0)), bits(point(eye, 1)), bits(point(eye, 2)),
              bits(point(look_at, 0)), bits(point(look_at, 1)), bits(point(look_at, 2))});
    } else {
        // Any other field_of_view is used as it is, converted to float, together with the fixed
        // aspect and clipping planes.
        call(rdram, ctx, func_8000DAA4,
             {camera, bits(static_cast<float>(view)), bits(aspect), bits(near_plane), bits(far_plane), bits(1.0f),
              bits(point(eye, 0)), bits(point(eye, 1)), bits(point(eye, 2)), bits(point(look_at, 0)),
              bits(point(look_at, 1)), bits(point(look_at, 2))});
    }
}

// Stores a1..a3 at a0.
void func_800EF014(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_8000DC2C, {reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2), reg_u32(ctx, a3)});
}
