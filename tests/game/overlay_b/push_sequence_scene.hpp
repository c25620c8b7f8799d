#pragma once

// The axis push, press-and-wait, index-keyed sequence and edge handlers run
// by the real control step (control_handler_scene.hpp), with their direction
// tables and doubles placed here and the handlers installed under the indices
// their code tests.

#include "control_handler_scene.hpp"
#include "overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/computer/handlers/push_sequence_handlers.hpp"

#include <gtest/gtest.h>

namespace overlay_b_test {

namespace push_scene {

namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;
namespace data = game::control_handlers;
namespace push = game::push_sequence_handlers;

// The scene's tables (the game image has its own values).
inline constexpr u16 quarter_pad[4] = {0x0080, 0x0040, 0x1000, 0x0200};
inline constexpr u16 quarter_pad_c[4] = {0x0011, 0x0022, 0x0044, 0x0088};
inline constexpr u16 quarter_pad_b[4] = {0x0101, 0x0202, 0x0404, 0x0808};
inline constexpr u16 eighth_pad[8] = {0x0800, 0x0900, 0x0100, 0x0500, 0x0400, 0x0600, 0x0200, 0x0A00};

} // namespace push_scene

class PushScene : public ::testing::Test, public HandlerScene {
protected:
    PushScene() {
        namespace s = push_scene;
        for (u32 q = 0; q < 4; q++) {
            w.put_u16(s::data::quarter_buttons + 2 * q, s::quarter_pad[q]);
            w.put_u16(s::data::quarter_buttons_c + 2 * q, s::quarter_pad_c[q]);
            w.put_u16(s::data::quarter_buttons_b + 2 * q, s::quarter_pad_b[q]);
        }
        for (u32 e = 0; e < 8; e++) {
            w.put_u16(s::data::eighth_buttons + 2 * e, s::eighth_pad[e]);
        }
    }
    void own_state(s16 state) { w.put_u16(a + push_scene::actor::state_id, static_cast<u16>(state)); }
    void target_state(s16 state) { w.put_u16(t + push_scene::actor::state_id, static_cast<u16>(state)); }
    void place_actor(float x, float z) {
        w.put_point(a + push_scene::actor::position, x, 0.0f, z);
        w.put_point(a + push_scene::actor::base_position, x, 0.0f, z);
    }
    s16 record_half(u32 field) const { return static_cast<s16>(w.u16_at(c + field)); }
    void put_record_half(u32 field, s32 value) { w.put_u16(c + field, static_cast<u16>(value)); }
    u16 kept() const { return w.u16_at(c + push_scene::rec::kept_buttons); }
    void keep(u16 buttons) { w.put_u16(c + push_scene::rec::kept_buttons, buttons); }
    // The band bounds x upper, x lower, z upper, z lower.
    void bounds(const u32 (&at)[4], double xhi, double xlo, double zhi, double zlo) {
        w.put_f64(at[0], xhi);
        w.put_f64(at[1], xlo);
        w.put_f64(at[2], zhi);
        w.put_f64(at[3], zlo);
    }
    // A handler called once more in the context the last control step left
    // (a record field set by the test stays as set); returns its draws.
    u32 call_again(zarn::GuestFunction* fn, const std::vector<s16>& draws = {}) {
        w.put_u16(c + push_scene::rec::buttons_held, 0);
        w.put_u16(c + push_scene::rec::buttons_pressed, 0);
        w.pool().script(draws);
        w.call(fn);
        return w.pool().draws();
    }
    // The eighth from the actor's point toward the target's, by the geometry.
    s32 eighth_to_target() {
        return static_cast<s32>(
            w.call(func_80139F68, {a + push_scene::actor::base_position, t + push_scene::actor::base_position}) & 7);
    }
};

} // namespace overlay_b_test
