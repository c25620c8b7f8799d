// The match's loose world objects: their records cleared for a match, a free
// one found, the fall and flight of the free ones, each frame's hand-over to
// the drawn instances, the replay's packed copy and the point between two of
// an instance's attachment points.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/objects/world_objects.hpp"

#include "../overlay_terms.hpp"
#include "../point_layout.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::point_layout;
using namespace game::world_objects;
namespace actor = game::actor_record;
using game::overlay_terms::add_f32;
using game::overlay_terms::floor_distance;

namespace {

GUEST_INLINE void free_record(u8* rdram, u32 r) {
    write_u8(rdram, r + kind, free_kind);
    write_u8(rdram, r + model_kind, 0xFF);
    write_u8(rdram, r + owner_index, nobody);
    write_u8(rdram, r + object_flags, 0);
}

// value + step, kept above the least speed: at or below it, 1.0.
GUEST_INLINE void step_down(u8* rdram, u32 value, u32 step, double least) {
    const float v = read_f32(rdram, value) + read_f32(rdram, step);
    write_f32(rdram, value, static_cast<double>(v) > least ? v : slowest);
}

GUEST_INLINE s16 packed_half(double v, double scale) {
    return static_cast<s16>(trunc_w(v * scale));
}
GUEST_INLINE u8 packed_byte(s32 v, double scale) {
    return static_cast<u8>(trunc_w(static_cast<double>(v) * scale));
}

struct Point {
    float x, y, z;
};
GUEST_INLINE void put_point(u8* rdram, u32 at, const Point& p) {
    write_f32(rdram, at + point_x, p.x);
    write_f32(rdram, at + point_y, p.y);
    write_f32(rdram, at + point_z, p.z);
}
GUEST_INLINE Point get_point(const u8* rdram, u32 at) {
    return {read_f32(rdram, at + point_x), read_f32(rdram, at + point_y), read_f32(rdram, at + point_z)};
}
GUEST_INLINE float between(float a, float b, double k) {
    return static_cast<float>(static_cast<double>(a) + static_cast<double>(b - a) * k);
}

} // namespace

// Clears the four records: nobody's, shown nowhere, at rest at the origin.
void func_8014B678(u8* rdram, guest_context*) {
    for (u32 i = 0; i < count; i++) {
        const u32 r = record_at(i);
        free_record(rdram, r);
        for (u32 k = 0; k < placement_words; k++) {
            write_u32(rdram, r + position + 4 * k, 0);
        }
    }
}

// One frame of every free object's fall toward its floor and flight along
// its heading; an object that falls below its floor is gone.
void func_8014B73C(u8* rdram, guest_context* ctx) {
    const Frame vector(ctx, point_size);
    for (u32 i = 0; i < count; i++) {
        const u32 r = record_at(i);
        if (read_u8(rdram, r + object_flags) == 0) {
            continue;
        }
        if ((read_u8(rdram, r + object_flags) & falls) != 0) {
            const auto y =
                static_cast<float>(static_cast<double>(read_f32(rdram, r + position_y)) - read_f64(rdram, fall_step));
            write_f32(rdram, r + position_y, y);
            const float floor = (read_u8(rdram, r + object_flags) & raised_floor) != 0 ? raised_floor_height : 0.0f;
            if (y < floor) {
                free_record(rdram, r);
            }
        }
        if ((read_u8(rdram, r + object_flags) & (flies_low | flies_high)) != 0) {
            call(rdram, ctx, func_8013A0D8,
                 {read_u32(rdram, r + heading), read_u32(rdram, r + speed), vector.address()});
            add_f32(rdram, r + position_x, read_f32(rdram, vector.address(point_x)));
            add_f32(rdram, r + position_z, read_f32(rdram, vector.address(point_z)));
            add_f32(rdram, r + position_y, read_f32(rdram, r + rise));
            const double least = read_f64(rdram, least_speed);
            step_down(rdram, r + speed, r + speed_step, least);
            step_down(rdram, r + rise, r + rise_step, least);
        }
    }
}

// Frees launched objects whose instance has finished, then hands every
// record to its instance: holder, model and placement.
void func_8014B9A8(u8* rdram, guest_context* ctx) {
    for (u32 i = 0; i < count; i++) {
        const u32 r = record_at(i);
        const u8 m = read_u8(rdram, r + model_kind);
        if ((m == launched_kind || m == launched_kind_b) && read_u8(rdram, instance(i) + instance_done) == 1) {
            free_record(rdram, r);
        }
        call(rdram, ctx, func_800210A0,
             {i, static_cast<u32>(static_cast<s32>(read_s8(rdram, r + owner_index))),
              static_cast<u32>(static_cast<s32>(read_s8(rdram, r + model_kind))), r + position});
    }
}

// Packs the four records into the 48-byte block a0: holder, model, scaled
// position and angles.
void func_8014BABC(u8* rdram, guest_context* ctx) {
    const u32 out = reg_u32(ctx, a0);
    const double ps = read_f64(rdram, packed_position_scale);
    const double as = read_f64(rdram, packed_angle_scale);
    for (u32 i = 0; i < count; i++) {
        const u32 r = record_at(i);
        const u32 o = out + packed_size * i;
        write_u8(rdram, o + packed_owner, read_u8(rdram, r + owner_index));
        write_u8(rdram, o + packed_model, read_u8(rdram, r + model_kind));
        write_u16(rdram, o + packed_x, static_cast<u16>(packed_half(read_f32(rdram, r + position_x), ps)));
        write_u16(rdram, o + packed_y, static_cast<u16>(packed_half(read_f32(rdram, r + position_y), ps)));
        write_u16(rdram, o + packed_z, static_cast<u16>(packed_half(read_f32(rdram, r + position_z), ps)));
        for (u32 k = 0; k < 3; k++) {
            write_u8(rdram, o + packed_angles + k, packed_byte(read_s32(rdram, r + angles + 4 * k), as));
        }
        write_u8(rdram, o + packed_heading, packed_byte(read_s32(rdram, r + heading), as));
    }
}

// Point a1 = between the attachment points of actor a0's object nearest to
// and farthest from the actor; f0 = the scaled distance between those two.
// An instance without points gives the actor's reference point and 0.
void func_8014BD58(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 out = reg_u32(ctx, a1);
    const Frame frame(ctx, 3 * point_size);
    const u32 candidate = frame.address(0);
    const u32 near = frame.address(point_size);
    const u32 far = frame.address(2 * point_size);
    const s32 s = read_s8(rdram, slot_of(static_cast<u32>(static_cast<s32>(read_s8(rdram, a + actor::index)))));
    const u32 inst = instance(static_cast<u32>(s));
    const s32 n = read_s8(rdram, inst + instance_points);
    if (n <= 0) {
        put_point(rdram, out, get_point(rdram, a + actor::base_position));
        set_f32(ctx, 0, 0.0f);
        return;
    }
    float near_distance = attachment_search;
    float far_distance = 0.0f;
    for (s32 i = 0; i < n; i++) {
        const u32 p = inst + instance_point_list + instance_point_size * static_cast<u32>(i);
        const Point q{-read_f32(rdram, p), read_f32(rdram, p + 4), read_f32(rdram, p + 8)};
        put_point(rdram, candidate, q);
        const float d = floor_distance(rdram, ctx, a + actor::base_position, candidate);
        if (d < near_distance) {
            near_distance = d;
            put_point(rdram, near, q);
        }
        if (d > far_distance) {
            far_distance = d;
            put_point(rdram, far, q);
        }
    }
    const double k = read_f64(rdram, attachment_factor);
    const Point p = get_point(rdram, near);
    const Point q = get_point(rdram, far);
    write_f32(rdram, out + point_x, between(p.x, q.x, k));
    write_f32(rdram, out + point_z, between(p.z, q.z, k));
    write_f32(rdram, out + point_y, between(p.y, q.y, k));
    const float d = floor_distance(rdram, ctx, near, far);
    set_f32(ctx, 0, static_cast<float>(k * static_cast<double>(d)));
}

// v0 = the lowest free record while more are free than actors are out of
// play, else -1.
void func_8014C540(u8* rdram, guest_context* ctx) {
    s32 in_play = 0;
    for (u32 i = 0; i < actor::count; i++) {
        if (read_s16(rdram, actor::at(i) + actor::pad_index) != actor::no_pad) {
            in_play++;
        }
    }
    s32 free_count = 0;
    s32 lowest = -1;
    for (u32 i = 0; i < count; i++) {
        if (read_u8(rdram, record_at(i) + kind) == free_kind) {
            if (free_count == 0) {
                lowest = static_cast<s32>(i);
            }
            free_count++;
        }
    }
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(actor::count) - in_play < free_count ? lowest : -1));
}
