#pragma once

// The standing actor's checks and turn bodies, one frame at a time: actor 0
// (C) and its linked actor 1 (L) in the frame context with this frame's
// input, the overlay's quarter, eighth and press tables and the pair
// distance limits placed by the scene, the game's animations behind the
// animation setter. Neighbours of other parts and a few written ones a test
// steers are answered at the link (overlay_b_answer in the CMake list).

#include "overlay_b_animations.hpp"
#include "overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/actors/standing_checks.hpp"
#include "game/overlay_b/moves/walking_step.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace overlay_b_test {

namespace standing_scene {

namespace actor = game::actor_record;
namespace fc = game::actor_frame_context;
namespace codes = game::direction_codes;
namespace checks = game::standing_checks;

// The scene's tables (values chosen here; the game image has its own).
inline constexpr u16 input_masks[4] = {0x0001, 0x0002, 0x0004, 0x0008};
inline constexpr u16 direction_masks[4] = {0x0800, 0x0100, 0x0400, 0x0200};
inline constexpr u16 press_codes[4] = {0x0900, 0x0500, 0x0600, 0x0A00};
inline constexpr u16 press_masks[4] = {0x0800, 0x0100, 0x0400, 0x0200};
// Eight-way codes 1..8, clockwise from up: their masks and angles.
inline constexpr u16 eighth_masks[8] = {0x0800, 0x0900, 0x0100, 0x0500, 0x0400, 0x0600, 0x0200, 0x0A00};
inline constexpr s32 eighth_angles[9] = {0, 2048, -1536, 1024, 512, 0, -512, -1024, 1536};
inline constexpr s32 side_facings[4] = {2048 - 1, 1024 + 8, 16, -1024 + 4};
inline constexpr double limits[7] = {50.0, 58.0, 60.0, 68.0, 70.0, 78.0, 80.0};
inline constexpr u32 limit_at[7] = {
    checks::close_pair_limit,    checks::marked_pair_limit,   checks::lifted_pair_limit, checks::close_pair_limit_b,
    checks::marked_pair_limit_b, checks::lifted_pair_limit_b, checks::close_pair_limit_c};

} // namespace standing_scene

class StandingCheckScene : public AnimatedMatch {
protected:
    StandingCheckScene() {
        namespace s = standing_scene;
        RomSegment d = data();
        for (u32 q = 0; q < 4; q++) {
            d.put_u16(game::control_handlers::quarter_buttons + 2 * q, s::input_masks[q]);
            d.put_u16(game::control_handlers::quarter_buttons_c + 2 * q, s::direction_masks[q]);
            d.put_u16(s::checks::quarter_press_codes + 2 * q, s::press_codes[q]);
            d.put_u16(s::checks::quarter_press_masks + 2 * q, s::press_masks[q]);
            d.put_u32(s::codes::quarter_angles_b + 4 * q, static_cast<u32>(s::side_facings[q]));
        }
        for (u32 m = 0; m < 9; m++) {
            d.put_u32(game::walking_step::eight_way_angles + 4 * m, static_cast<u32>(s::eighth_angles[m]));
        }
        for (u32 m = 1; m <= 8; m++) {
            d.put_u16(s::codes::eighth_input_mask(m), s::eighth_masks[m - 1]);
        }
        for (u32 k = 0; k < 7; k++) {
            d.put_f64(s::limit_at[k], s::limits[k]);
        }
        add_animations();
        load_data_and_animations();
        for (u32 i = 0; i < 4; i++) {
            const u32 a = w.put_actor(i, 200.0f * static_cast<float>(i) - 300.0f, 150.0f);
            w.put_u32(a + s::actor::profile_record, game::profile_record::at(i));
            w.put_u8(a + s::actor::target_index, 0xFF);
            w.put_u16(a + s::actor::state_id, 1);
        }
        c = OverlayBWorld::actor(0);
        l = OverlayBWorld::actor(1);
        w.put_u8(c + s::actor::linked_index, 1);
        w.put_u8(l + s::actor::linked_index, 0);
        set_context(c, l);
        neighbours() = Neighbours{};
    }
    // The animations the turn and step bodies play, 20 frames each.
    void add_animations() {
        for (const s16 id : {5981, 5982, 5983, 5984, 5985, 5988, 5989, 5990, 5997, 5998, 6002, 6003, 6051,
                             6052, 6053, 6076, 6077, 6078, 6079, 5968, 5969, 5970, 5971, 5972, 5973}) {
            animations.add({.id = id, .frames = 20});
        }
    }

    void input(u16 held, u16 pressed = 0, s16 stick = 0) {
        namespace fc = standing_scene::fc;
        w.put_u16(frame_context + fc::buttons_a, held);
        w.put_u16(frame_context + fc::buttons_b, pressed);
        w.put_u16(frame_context + fc::stick_active, static_cast<u16>(stick));
    }
    void partner_at(float distance, s32 angle) {
        namespace fc = standing_scene::fc;
        w.put_f32(frame_context + fc::linked_distance, distance);
        w.put_u32(frame_context + fc::linked_angle, static_cast<u32>(angle));
    }
    // A check's result as its callers read it: the low byte.
    u32 check(zarn::GuestFunction* fn) { return w.call(fn, {frame_context}) & 0xFF; }
    u32 check(zarn::GuestFunction* fn, u32 code) { return w.call(fn, {frame_context, code}) & 0xFF; }
    s16 state(u32 a) const { return static_cast<s16>(w.u16_at(a + standing_scene::actor::state_id)); }
    s16 step(u32 a) const { return static_cast<s16>(w.u16_at(a + standing_scene::actor::sub_step)); }
    u16 half(u32 a, u32 field) const { return w.u16_at(a + field); }
    void flags(u32 a, u16 state_flags) { w.put_u16(a + standing_scene::actor::state_flags, state_flags); }
    void profile_bits(u32 a, u32 field, u32 bits) {
        w.put_u32(w.u32_at(a + standing_scene::actor::profile_record) + field, bits);
    }
    void answer(const std::string& fn, u32 value) { neighbours().answers[fn] = {value}; }
    std::size_t count(const std::string& fn) const { return calls_of(fn).size(); }
    bool dropped() const { return !calls_of("func_8014BC98").empty(); }

    u32 c = 0, l = 0;
};

} // namespace overlay_b_test
