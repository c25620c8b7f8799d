// The state-1 rule of the control decisions: retargeting a far target, the
// stick push for a partner in need, and the edge handlers 63 and 64 by the
// actor's z, index and side; nothing outside state 1.
#include "../control_world.hpp"
#include "../overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace control_rules_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;

// Both limits are written into the world's memory for each case. They differ at the edge: a
// distance of exactly 150 is not yet far, while a z of exactly 100 is already enough for handler
// 63.
constexpr double far_limit = 150.0;
constexpr double z_limit = 100.0;
// Different from handlers 63 and 64, so a case that must not switch can be told from one that did.
constexpr u16 unchanged = 77;

// With the defaults the actor is in state 1 and at the edge, but without the role bit and in
// quarter 0, so nothing happens until a case changes something.
struct Case {
    const char* name;
    u32 i = 0; // the controlled actor
    s16 state = 1;
    u8 role = 0x00;
    // 1 stands for the same actor as the first link; any other value selects the actor two places
    // on.
    u8 second_link = 2;
    float distance = 200.0f;
    s16 partner_state = 1;
    u8 partner_condition = 0, partner_target_condition = 0;
    u16 flags = 0x0020;
    float z = 0.0f;
    s16 quarter = 0;
    // Expected.
    u16 handler = unchanged;
    // 1 means the first link is kept, 2 that it now equals the second link.
    u8 target_after = 1;
    bool pushes = false;
};

TEST(StateOneRule, RetargetPushOrEdgeHandlers) {
    // The rule tries its steps in order. With role bit 0x01, a far target is swapped for the
    // second link if the two differ; otherwise a partner in need gets the push. State 27, or
    // condition bit 0x20 on the partner or its target, counts as need. Without the role bit both
    // are skipped, even with the partner in state 27, and the edge rule decides. There index 0
    // switches in quarters 2 and 3, index 2 in quarter 1 but not in 3.
    const Case cases[] = {
        {.name = "another state: nothing", .state = 2, .role = 0x01},
        {.name = "far second target: retarget", .role = 0x01, .target_after = 2},
        {.name = "at the limit: no retarget, the edge rule",
         .role = 0x01,
         .distance = 150.0f,
         .quarter = 3,
         .handler = 64},
        {.name = "links equal: the partner test",
         .role = 0x01,
         .second_link = 1,
         .partner_state = 27,
         .target_after = 1,
         .pushes = true},
        {.name = "partner in need", .role = 0x01, .distance = 10.0f, .partner_condition = 0x20, .pushes = true},
        {.name = "partner's target in need",
         .role = 0x01,
         .distance = 10.0f,
         .partner_target_condition = 0x20,
         .pushes = true},
        {.name = "no lead role: straight to the edge rule", .partner_state = 27, .quarter = 3, .handler = 64},
        {.name = "not at the edge", .flags = 0xFFDF, .quarter = 3},
        {.name = "z at the limit: handler 63", .z = 100.0f, .handler = 63},
        {.name = "z below the limit, index 0, quarter 1: no switch", .z = 99.9f, .quarter = 1},
        {.name = "index 0, quarter 3: handler 64", .quarter = 3, .handler = 64},
        {.name = "index 0, quarter 2: handler 64", .quarter = 2, .handler = 64},
        {.name = "index 2, quarter 3: no switch", .i = 2, .quarter = 3},
        {.name = "index 2, quarter 1: handler 64", .i = 2, .quarter = 1, .handler = 64},
    };
    for (const Case& k : cases) {
        ControlWorld w;
        w.put_f64(0x80150D48, far_limit);
        w.put_f64(0x80150D50, z_limit);
        const u32 a = OverlayBWorld::actor(k.i);
        // Pairs 0 with 1 and 2 with 3, so the target of actor 2 is actor 3.
        const u32 target = k.i ^ 1;
        w.put_u8(a + actor::linked_index, static_cast<u8>(target));
        w.put_u8(a + actor::second_link_index,
                 k.second_link == 1 ? static_cast<u8>(target) : static_cast<u8>((k.i + 2) % 4));
        w.publish(k.i);
        const u32 c = ControlWorld::record(k.i);
        // Read back from the byte written above, so this has to come after the links are set. When
        // the links are equal, the second actor is the target itself.
        const u32 second = OverlayBWorld::actor(w.u8_at(a + actor::second_link_index));
        w.put_u16(a + actor::state_id, static_cast<u16>(k.state));
        w.put_u8(a + actor::actor_flags, k.role);
        w.put_f32(c + rec::target_floor_distance, k.distance);
        w.put_u16(second + actor::state_id, static_cast<u16>(k.partner_state));
        w.put_u8(second + actor::meter_flags, k.partner_condition);
        w.put_u8(OverlayBWorld::actor(w.u8_at(second + actor::linked_index)) + actor::meter_flags,
                 k.partner_target_condition);
        w.put_u16(a + actor::state_flags, k.flags);
        // The z compared with the limit comes from this fixed address, not from the actor's
        // record.
        w.put_f32(0x80166FE0, k.z);
        w.put_u16(c + rec::own_side, static_cast<u16>(k.quarter));
        w.put_u16(c + rec::handler, unchanged);
        // A switch of handler has to restart its steps at 0. Starting from 5 shows both that reset
        // and that the step is left alone when the handler stays.
        w.put_u16(c + rec::handler_step, 5);
        w.pool().script({});
        // The recorded calls are shared by all cases, so without this reset a push from an earlier
        // case would be counted again.
        neighbours() = Neighbours{};
        w.call(func_8010B280);
        EXPECT_EQ(w.u16_at(c + rec::handler), k.handler) << k.name;
        EXPECT_EQ(w.u16_at(c + rec::handler_step), k.handler == unchanged ? 5u : 0u) << k.name;
        const u8 expected_target =
            k.target_after == 2 ? w.u8_at(a + actor::second_link_index) : static_cast<u8>(target);
        EXPECT_EQ(w.u8_at(a + actor::linked_index), expected_target) << k.name;
        // The push is seen as one call of this neighbour together with one draw. The other
        // outcomes make neither, which also shows that the retarget and the edge rule leave the
        // draws alone.
        EXPECT_EQ(calls_of("func_80119804").size(), k.pushes ? 1u : 0u) << k.name;
        EXPECT_EQ(w.pool().draws(), k.pushes ? 1u : 0u) << k.name << ": the push's own draw only";
    }
}

} // namespace
} // namespace control_rules_cases
