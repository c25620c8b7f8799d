#include "control_world.hpp"

#include "game/overlay_b/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/control_context.hpp"

namespace overlay_b_test {

namespace {

namespace actor = game::actor_record;
namespace cc = game::control_context;

struct Placed {
    float x, z;
    s32 facing;
};
constexpr Placed placed[4] = {{-60.0f, 20.0f, 300}, {45.5f, -35.0f, -1700}, {70.0f, 95.0f, 2047},
                              {-15.0f, -110.0f, -900}};

} // namespace

ControlWorld::ControlWorld() {
    RomSegment overlay = rom().overlay();
    overlay.put_f64(cc::blur_a, blur_a);
    overlay.put_f64(cc::blur_b, blur_b);
    overlay.put_f64(cc::blur_c, blur_c);
    overlay.put_f64(cc::side_far, side_far);
    overlay.put_f64(cc::side_near, side_near);
    load_overlay();
    for (u32 i = 0; i < 4; i++) {
        const u32 a = put_actor(i, placed[i].x, placed[i].z, placed[i].facing);
        put_u8(a + actor::linked_index, static_cast<u8>(i ^ 1));
        put_u8(a + actor::second_link_index, static_cast<u8>((i + 2) % 4));
    }
}

u32 ControlWorld::record(u32 i) {
    return game::actor_control_record::at(i);
}

void ControlWorld::publish(u32 i) {
    const u32 a = actor(i);
    const u32 second = actor::linked(static_cast<s8>(u8_at(a + actor::second_link_index)));
    put_u32(cc::controlled_actor, a);
    put_u32(cc::target, actor::linked(static_cast<s8>(u8_at(a + actor::linked_index))));
    put_u32(cc::second_actor, second);
    put_u32(cc::second_target, actor::linked(static_cast<s8>(u8_at(second + actor::linked_index))));
    put_u32(cc::current_record, record(i));
}

} // namespace overlay_b_test
