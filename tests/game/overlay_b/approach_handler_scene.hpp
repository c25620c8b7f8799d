#pragma once

// The handler scene of control_handler_scene.hpp with the direction tables
// the approach, edge-run, tracking and timed handlers read, synthetic and
// distinct per entry, and the record fields, actor fields and doubles those
// tests set by name. The perception is exact (skill 1000), so what a test
// puts in the actors is what the handler sees.

#include "control_handler_scene.hpp"
#include "overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"

#include <gtest/gtest.h>

#include <initializer_list>

namespace overlay_b_test {

inline constexpr u16 quarter_pad[4] = {0x0800, 0x0100, 0x0400, 0x0200};
inline constexpr u16 quarter_pad_c[4] = {0x0820, 0x0120, 0x0420, 0x0220};
inline constexpr u16 corner_pad[4] = {0x0900, 0x0500, 0x0600, 0x0A00};
inline constexpr u16 eighth_pad[8] = {0x0800, 0x0900, 0x0100, 0x0500, 0x0400, 0x0600, 0x0200, 0x0A00};
inline constexpr s32 quarter_angle[4] = {0, 1024, 2048, -1024};

class ApproachScene : public HandlerScene {
public:
    ApproachScene() {
        for (u32 q = 0; q < 4; q++) {
            w.put_u16(0x8014E630 + 2 * q, quarter_pad[q]);
            w.put_u16(0x8014E638 + 2 * q, quarter_pad_c[q]);
            w.put_u16(0x8014E640 + 2 * q, corner_pad[q]);
            w.put_u32(0x8014E600 + 4 * q, static_cast<u32>(quarter_angle[q]));
        }
        for (u32 e = 0; e < 8; e++) {
            w.put_u16(0x8014E670 + 2 * e, eighth_pad[e]);
            w.put_u32(0x8014E650 + 4 * e, 512 * e);
        }
    }

    // The handler frames of each (step, own state) case from a fresh entry.
    void own_state(s16 state) { w.put_u16(a + game::actor_record::state_id, static_cast<u16>(state)); }
    void target_state(s16 state) { w.put_u16(t + game::actor_record::state_id, static_cast<u16>(state)); }
    s16 record_half(u32 field) const { return static_cast<s16>(w.u16_at(c + field)); }
    void set_record_half(u32 field, s32 v) { w.put_u16(c + field, static_cast<u16>(v)); }
    u16 kept_buttons() const { return w.u16_at(c + game::actor_control_record::kept_buttons); }
    s16 countdown() const { return record_half(game::actor_control_record::countdown); }
    void place_actor(u32 i, float x, float z) {
        const u32 x_at = OverlayBWorld::actor(i);
        w.put_point(x_at + game::actor_record::position, x, 0.0f, z);
        w.put_point(x_at + game::actor_record::base_position, x, 0.0f, z);
    }
    // The controlled actor's flag half A, the target's, and the target's flag half C.
    void own_flags(u16 f) { w.put_u16(a + game::actor_record::state_flags, f); }
    void target_flags(u16 f) { w.put_u16(t + game::actor_record::state_flags, f); }
    void target_flags_c(u16 f) { w.put_u16(t + game::actor_record::motion_flags, f); }
    void direction_mask(u32 m) { w.put_u32(a + game::actor_record::quarter_test_bits, m); }
    // The reach of move slot k of the controlled actor.
    void slot_reach(u32 k, float reach) {
        w.put_f32(game::control_context::move_slot(0, k) + game::control_context::move_slot_reach, reach);
    }
    // The perceived quarter of a point as the control step gives it.
    s16 quarter_of(u32 actor_at) {
        return static_cast<s16>(w.call(func_800F60EC, {actor_at + game::actor_record::base_position}));
    }
    s16 quadrant_of(u32 actor_at) { return static_cast<s16>(w.call(func_8010ACC4, {actor_at})); }
    // The words and point copies the control step publishes for actor 0, for
    // a routine called alone.
    void publish_scene() {
        w.publish(0);
        for (u32 k = 0; k < 4; k++) {
            w.put_u32(game::control_context::actor_point + 4 * k,
                      w.u32_at(a + game::actor_record::base_position + 4 * k));
            w.put_u32(game::control_context::target_point + 4 * k,
                      w.u32_at(t + game::actor_record::base_position + 4 * k));
        }
    }
    // The profile byte +0x27 of the controlled actor.
    void own_trait_27(s8 v) { w.put_u8(profile_at(0) + 0x27, static_cast<u8>(v)); }
};

// One case of a (step, state) table: from handler h at step k with the own
// state and target state given, the frame the step leaves.
struct StepCase {
    s16 step;
    s16 own_state;
    s16 target_state;
    HandlerFrame expected;
};
inline void PrintTo(const StepCase& k, std::ostream* out) {
    *out << "step " << k.step << " own state " << k.own_state << " target state " << k.target_state;
}

} // namespace overlay_b_test
