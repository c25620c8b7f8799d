/*
 * Prepares world-object data in two places: the tuning doubles go into the overlay's ROM segment,
 * while render node pointers and instance states are written straight to guest memory. The doubles
 * therefore need a later overlay load to take effect, but the instance writes count at once.
 */
#include "overlay_b_objects.hpp"

#include "game/kernel/scene_object.hpp"
#include "game/overlay_b/objects/world_objects.hpp"
#include "game/scene/scene.hpp"

namespace overlay_b_test {

namespace objects = game::world_objects;
namespace sx = game::scene_extras;
namespace ps = game::prop_state;
namespace so = game::scene_object;

// Render nodes of the test's own, 16 bytes an instance.
constexpr u32 render_nodes = 0x80430000;

void place_object_doubles(RomSegment overlay) {
    overlay.put_f64(objects::least_speed, object_least_speed);
    overlay.put_f64(objects::fall_step, object_fall_step);
    overlay.put_f64(objects::packed_position_scale, object_position_scale);
    overlay.put_f64(objects::packed_angle_scale, object_angle_scale);
    overlay.put_f64(objects::attachment_factor, object_attachment_factor);
    overlay.put_f64(objects::launch_height_factor, object_height_factor);
    overlay.put_f64(objects::launch_speed_factor, object_speed_factor);
    overlay.put_f64(objects::launch_slowing_factor, object_slowing_factor);
    overlay.put_f64(objects::launch_rise_factor, object_rise_factor);
}

// Nodes lie 16 bytes apart, so instance 3 has its node at 0x80430030.
u32 instance_render_node(u32 i) {
    return render_nodes + 16 * i;
}

// Every instance gets a node of its own and starts with kind and figure -1, so a test needs
// put_instance just for those it wants shown.
void prepare_instances(OverlayBWorld& w) {
    for (u32 i = 0; i < objects::count; i++) {
        w.put_u32(sx::prop_nodes + so::size * i + so::first_node, instance_render_node(i));
        put_instance(w, i, -1, -1);
    }
}

// The casts keep the sign bits: -1 is stored as the byte 0xFF.
void put_instance(OverlayBWorld& w, u32 i, s8 kind, s8 figure) {
    w.put_u8(objects::instance(i) + ps::kind, static_cast<u8>(kind));
    w.put_u8(objects::instance(i) + ps::figure, static_cast<u8>(figure));
}

} // namespace overlay_b_test
