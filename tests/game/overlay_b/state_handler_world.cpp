#include "state_handler_world.hpp"

#include "overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"

namespace overlay_b_test {

namespace actor = game::actor_record;
namespace input = game::actor_input_record;

StateHandlerWorld::StateHandlerWorld(std::initializer_list<std::pair<u32, u32>> slots) {
    for (u32 s = 0; s < state_count; s++) {
        rom().overlay().put_u32(state_table + 4 * s, filler_handler);
    }
    for (const auto& [state, handler] : slots) {
        rom().overlay().put_u32(state_table + 4 * state, handler);
    }
    reload();
}

void StateHandlerWorld::reload() {
    load_overlay();
    place_actors();
}

void StateHandlerWorld::place_actors() {
    for (u32 i = 0; i < 4; i++) {
        const u32 a = put_actor(i, 40.0f * static_cast<float>(i), 0.0f);
        put_u32(a + actor::profile_record, profile(i));
        for (const u32 link : {actor::leader_index, actor::aux_link_index, actor::target_index,
                               actor::second_link_index, actor::hold_partner_index,
                               actor::hold_second_partner_index}) {
            put_u8(a + link, actor::no_link);
        }
        put_u8(a + actor::linked_index, static_cast<u8>(i ^ 1));
        // Action 0 of its own set is its current action.
        put_u32(a + actor::action_record, 0x8009FDC0 + 0x4480 * i);
    }
    neighbours() = Neighbours{};
    neighbours().answers["func_800F7BD8"] = {0};
}

void StateHandlerWorld::put_state(u32 i, u16 state, u16 sub_step) {
    const u32 a = actor(i);
    put_u16(a + actor::state_id, state);
    put_u16(a + actor::sub_step, sub_step);
    put_u16(a + actor::state_frames, 0);
    put_u16(a + actor::state_marks, 0);
    put_u16(a + actor::pair_step_bits, 0);
}

int StateHandlerWorld::step(u32 i) {
    int steps = 0;
    do {
        call(func_800EE5D0, {i});
        steps++;
    } while ((u16_at(actor(i) + actor::frame_flags) & 1) != 0 && steps < 8);
    return steps;
}

int StateHandlerWorld::frame(u32 i) {
    const int steps = step(i);
    const u32 a = actor(i);
    put_u16(a + actor::animation_frames_left, static_cast<u16>(u16_at(a + actor::animation_frames_left) - 1));
    put_u16(a + actor::animation_frame, static_cast<u16>(u16_at(a + actor::animation_frame) + 1));
    return steps;
}

void StateHandlerWorld::input(u32 i, u16 held, u16 pressed, s16 x, s16 y) {
    const u32 n = input::at(i);
    put_u16(n + input::buttons_a, held);
    put_u16(n + input::buttons_b, pressed);
    put_u16(n + input::stick_x, static_cast<u16>(x));
    put_u16(n + input::stick_y, static_cast<u16>(y));
    const bool active = x > input::stick_threshold || x < -input::stick_threshold ||
                        y > input::stick_threshold || y < -input::stick_threshold;
    put_u8(n + input::stick_active, active ? 1 : 0);
}

} // namespace overlay_b_test
