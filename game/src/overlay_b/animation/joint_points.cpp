// The actors' body points: copied once a frame from the posed models' joints,
// and moved with the actor whenever a state body moves it bodily, so that
// range tests between actors never need the models.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/joint_record.hpp"

#include "../overlay_terms.hpp"
#include "../point_layout.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::point_layout;
namespace actor = game::actor_record;
namespace joint = game::joint_record;
using game::overlay_terms::add_f32;

namespace {

constexpr u32 first_joint = 1;

GUEST_INLINE void copy_point(u8* rdram, u32 to, u32 from) {
    write_u32(rdram, to + point_x, read_u32(rdram, from + point_x));
    write_u32(rdram, to + point_z, read_u32(rdram, from + point_z));
    write_u32(rdram, to + point_y, read_u32(rdram, from + point_y));
}

// Moves the position and both point tables by (vx, vz), and by vy when asked.
GUEST_INLINE void move(u8* rdram, u32 a, u32 vector, bool with_y) {
    const float vx = read_f32(rdram, vector + point_x);
    const float vy = read_f32(rdram, vector + point_y);
    const float vz = read_f32(rdram, vector + point_z);
    const auto move_point = [&](u32 p) {
        add_f32(rdram, p + point_x, vx);
        add_f32(rdram, p + point_z, vz);
        if (with_y) {
            add_f32(rdram, p + point_y, vy);
        }
    };
    move_point(a + actor::position);
    for (u32 j = first_joint; j < actor::joint_point_count; j++) {
        move_point(a + actor::joint_point(j));
        move_point(a + actor::joint_point_b(j));
    }
}

} // namespace

// Copies every actor's body points from its model's joints (their world
// centroid and top), whether or not the actor is in play.
void func_8013BE5C(u8* rdram, guest_context*) {
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = actor::at(i);
        for (u32 j = first_joint; j < actor::joint_point_count; j++) {
            const u32 model = joint::address(i, j);
            copy_point(rdram, a + actor::joint_point(j), model + joint::world_centroid);
            copy_point(rdram, a + actor::joint_point_b(j), model + joint::world_top);
        }
    }
}

// Moves actor a0 on the floor by vector a1 (x and z): its position and body points.
void func_8013D9B0(u8* rdram, guest_context* ctx) {
    move(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1), false);
}

// Moves actor a0 by vector a1 in all three axes: its position and body points.
void func_8013DA40(u8* rdram, guest_context* ctx) {
    move(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1), true);
}
