/*
 * Builds a match in guest memory and runs state handlers in it frame by frame. The constructor
 * writes the state table into the ROM's overlay image; reload() then loads the overlay, lays
 * neutral geometry and puts four actors in play. A test gives an actor a state and pad input, and
 * frame() runs step(), which sets up added animations and calls the state step while the run-again
 * bit stays set, then moves the animation counters on. Handlers and tests share the actor records,
 * so a test reads the results there.
 */
#include "state_handler_world.hpp"

#include "overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/animation/wall_constraint.hpp"
#include "game/overlay_b/animation/zone_overlap.hpp"

namespace overlay_b_test {

namespace actor = game::actor_record;
namespace input = game::actor_input_record;

StateHandlerWorld::StateHandlerWorld(std::initializer_list<std::pair<u32, u32>> slots) {
    // The filler goes into all 189 slots first, so that the named handlers written after it win;
    // state 17 has its slot at 0x8014CD00 + 4 * 17 = 0x8014CD44.
    for (u32 s = 0; s < state_count; s++) {
        rom().overlay().put_u32(state_table + 4 * s, filler_handler);
    }
    for (const auto& [state, handler] : slots) {
        rom().overlay().put_u32(state_table + 4 * state, handler);
    }
    reload();
}

// The load comes first because it would overwrite a floor value that lies in the overlay's data.
void StateHandlerWorld::reload() {
    load_overlay();
    put_floor();
    place_actors();
}

void StateHandlerWorld::put_floor() {
    namespace wall = game::wall_constraint;
    namespace anim = game::actor_animation;
    for (u32 k = 0; k <= wall::kind_near_band; k++) {
        const u32 r = wall::wall_rectangles + wall::wall_rectangle_size * k;
        put_f32(r + wall::rect_z_upper, 1000.0f);
        put_f32(r + wall::rect_x_upper, 1000.0f);
        put_f32(r + wall::rect_z_lower, -1000.0f);
        put_f32(r + wall::rect_x_lower, -1000.0f);
    }
    for (u32 k = wall::kind_floor; k < wall::kind_floor + 4; k++) {
        put_u32(wall::wall_masks + 4 * k, 0x0F00);
    }
    put_point(wall::region_reference_point, 0.0f, 0.0f, 0.0f);
    put_f64(wall::widen_lower, -3.0);
    put_f64(wall::widen_upper, 5.0);
    put_f64(wall::half_extent_factor, 0.5);
    put_f64(wall::far_side_z, 2000.0);
    put_f64(wall::near_band_low_x, 0.0);
    put_f64(wall::near_band_high_x, 0.0);
    put_f64(wall::height_low_limit, -1000.0);
    put_f64(wall::height_high_limit, 1000.0);
    // One point on each half axis, five times as far out as the walls.
    const float far[4][2] = {{5000.0f, 0.0f}, {0.0f, 5000.0f}, {-5000.0f, 0.0f}, {0.0f, -5000.0f}};
    for (u32 q = 0; q < 4; q++) {
        put_f32(game::direction_codes::quarter_points + game::direction_codes::quarter_point_size * q, far[q][0]);
        put_f32(game::direction_codes::quarter_points + game::direction_codes::quarter_point_size * q + 4, far[q][1]);
    }
    // Zones that do not touch are no contact; a guarded actor reaches 7 further.
    put_f64(game::zone_overlap::extra_reach, 7.0);
    put_f64(game::zone_overlap::no_contact, -1.0);
    const float divisors[4] = {1.0f, 2.0f, 4.0f, 8.0f};
    for (u32 d = 0; d < 4; d++) {
        put_f32(game::zone_overlap::push_divisors + 4 * d, divisors[d]);
    }
    // First frame 1 and last frame 0 make an empty range, which no frame number falls in.
    for (u32 e = 0; e < 2; e++) {
        const u32 range = anim::frame_mark_ranges + anim::frame_mark_range_size * e;
        put_u16(range + anim::range_first, 1);
        put_u16(range + anim::range_last, 0);
    }
}

// Resetting the neighbours at the end drops their answers, so a test has to give its answers again
// after reload().
void StateHandlerWorld::place_actors() {
    for (u32 i = 0; i < 4; i++) {
        const u32 a = put_actor(i, 40.0f * static_cast<float>(i), 0.0f);
        put_u32(a + actor::profile_record, profile(i));
        for (const u32 link : {actor::leader_index, actor::aux_link_index, actor::target_index,
                               actor::second_link_index, actor::hold_partner_index, actor::hold_second_partner_index}) {
            put_u8(a + link, actor::no_link);
        }
        put_u8(a + actor::linked_index, static_cast<u8>(i ^ 1));
        // Action 0 of its own set is its current action.
        put_u32(a + actor::action_record, 0x8009FDC0 + 0x4480 * i);
    }
    neighbours() = Neighbours{};
}

// ready() runs first so that an id added just before is set up when the setter gets it. The id is
// sign-extended to a whole register: -1 goes in as 0xFFFFFFFF.
void StateHandlerWorld::start_animation(u32 a, s16 id, u32 mode) {
    animations.ready();
    call(func_8013B744, {a, static_cast<u32>(static_cast<s32>(id)), mode});
}

u32 StateHandlerWorld::stance(u32 i, s16 code, u32 angle) {
    namespace context = game::actor_frame_context;
    // A block of its own, so the frame's block stays as the step left it.
    const u32 block = scratch_at + 0x800;
    put_u32(block + context::current_actor, actor(i));
    put_u32(block + context::linked_actor, actor(i ^ 1));
    return call(func_8013C3C0, {block, static_cast<u32>(static_cast<s32>(code)), angle});
}

void StateHandlerWorld::put_state(u32 i, u16 state, u16 sub_step) {
    const u32 a = actor(i);
    put_u16(a + actor::state_id, state);
    put_u16(a + actor::sub_step, sub_step);
    put_u16(a + actor::state_frames, 0);
    put_u16(a + actor::state_marks, 0);
    put_u16(a + actor::pair_step_bits, 0);
}

// The bit is tested after the call, so at least one step runs. A result of 8 can mean that the bit
// cleared on the eighth step or that the limit cut a longer run short.
int StateHandlerWorld::step(u32 i) {
    animations.ready();
    int steps = 0;
    do {
        call(func_800EE5D0, {i});
        steps++;
    } while ((u16_at(actor(i) + actor::frame_flags) & 1) != 0 && steps < 8);
    return steps;
}

// The counters move once however many steps ran. Both wrap at 16 bits: 0 frames left becomes
// 0xFFFF, which is -1 as a signed half.
int StateHandlerWorld::frame(u32 i) {
    const int steps = step(i);
    const u32 a = actor(i);
    put_u16(a + actor::animation_frames_left, static_cast<u16>(u16_at(a + actor::animation_frames_left) - 1));
    put_u16(a + actor::animation_frame, static_cast<u16>(u16_at(a + actor::animation_frame) + 1));
    return steps;
}

// The compares are strict, so a stick exactly at the threshold counts as at rest.
void StateHandlerWorld::input(u32 i, u16 held, u16 pressed, s16 x, s16 y) {
    const u32 n = input::at(i);
    put_u16(n + input::buttons_a, held);
    put_u16(n + input::buttons_b, pressed);
    put_u16(n + input::stick_x, static_cast<u16>(x));
    put_u16(n + input::stick_y, static_cast<u16>(y));
    const bool active = x > input::stick_threshold || x < -input::stick_threshold || y > input::stick_threshold ||
                        y < -input::stick_threshold;
    put_u8(n + input::stick_active, active ? 1 : 0);
}

} // namespace overlay_b_test
