// An actor on the vertical plane at a side of the floor: the frame in which
// the held direction makes it climb, hang or shift along the plane; the move
// onto a plane from the standing state; the climbing vector and animation of
// a direction; the partner's hits that may knock it off, and its fall.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/side_planes/side_plane.hpp"

#include "../side_plane_calls.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::side_plane;
namespace actor = game::actor_record;
namespace fc = game::actor_frame_context;
namespace dir = game::direction_codes;
namespace setup = game::overlay_b_setup_words;
namespace plane = game::side_plane_calls;

namespace {

// The partner states in which it pushes a hanging actor aside.
constexpr s16 partner_charging = 121;
constexpr s16 partner_standing = 2;
constexpr u32 push_mode = 0x300;
constexpr float push_divisor = 8.0f;
// mode_options: the side planes may be climbed.
constexpr u32 planes_allowed = 0x20000;
constexpr u16 side_press = 0x0001;
// Compared as a number, not as a mask: a press word passes when bit 14 or bit 15 is set, so 0x8000
// passes and 0x2000 does not.
constexpr u16 strike_presses = 0x4000;

// The values are added to a form's base animation id, and d >= sideways is used to mean either
// sideways direction, so neither the numbers nor their order can change freely.
enum Direction : s16 { up = 0, down = 1, sideways = 2, sideways_b = 3 };

GUEST_INLINE bool climbing(s16 id) {
    // Ids 6489 to 6491 lie between the two ranges and do not count as climbing.
    return (id >= 6486 && id <= 6488) || (id >= 6492 && id <= 6500);
}

// The meter each new climbing animation costs: by its place after the first base.
GUEST_INLINE s32 climb_cost(s16 id) {
    // In the first form the offset is the direction for down and sideways: down (1) is free, while
    // sideways and sideways_b (2 and 3) cost 3.
    const s32 k = id - first_form_base;
    if (k == 0 || (k >= 11 && k <= 15)) {
        return -5;
    }
    return k == 2 || k == 3 ? -3 : 0;
}

GUEST_INLINE void fall(u8* rdram, guest_context* ctx, u32 a) {
    // The animation is chosen from the actor's bits before the state changes, and func_800FA324
    // picks it so that a holding actor falls differently.
    plane::play(rdram, ctx, a, static_cast<s16>(call(rdram, ctx, func_800FA324, {a})), climb_mode);
    plane::enter(rdram, ctx, a, falling);
}

} // namespace

// One frame of actor a0's (the current-actor block) movement on its side
// plane by held buttons a1; v0 = the limits the bounds keeper pushed it from.
void func_800F8000(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u16 held = reg_u16(ctx, a1);
    const u32 a = read_u32(rdram, context + fc::current_actor);
    const u32 l = read_u32(rdram, context + fc::linked_actor);
    bool leave = false;
    // Without a direction the actor either hangs, paying and being tested for pushes, or finishes
    // the climb under way before it hangs.
    if ((held & dir::direction_bits) == 0) {
        write_u16(rdram, a + actor::press_count, 0);
        if (read_s16(rdram, a + actor::animation_id) == hanging) {
            // The hang is charged on the frame where one animation frame is left, not on each
            // hanging frame.
            if (read_s16(rdram, a + actor::animation_frames_left) == 1) {
                plane::meter(rdram, ctx, a, -2);
            }
            // Read after the charge, so an empty flag raised by it takes effect in this same
            // frame; the pushes and the hit test are then skipped.
            leave = (read_u8(rdram, a + actor::meter_flags) & meter_empty) != 0;
            if (!leave) {
                const s16 partner_state = read_s16(rdram, l + actor::state_id);
                // The two push cases need different partner states, so at most one push happens in
                // a frame. The divisor travels as the raw bits of the float because the arguments
                // are integer words.
                if (partner_state == partner_charging && read_u32(rdram, l + actor::quarter_test_bits) != 0) {
                    call(rdram, ctx, func_80138A20, {a, push_mode, bit_cast<u32>(push_divisor)});
                }
                if (partner_state == partner_standing &&
                    read_s16(rdram, l + actor::direction_quarter) == read_s16(rdram, a + actor::direction_quarter)) {
                    call(rdram, ctx, func_80138A20, {a, push_mode, bit_cast<u32>(push_divisor)});
                }
                call(rdram, ctx, func_800FA000, {context, 0});
            }
        } else {
            // After the buttons are released the actor keeps moving by the vector stored when the
            // climb began, until its animation has no frames left.
            plane::move_by_vector(rdram, ctx, a);
            plane::separate(rdram, ctx, a, 4.0f);
            if (read_s16(rdram, a + actor::animation_frames_left) < 1) {
                plane::play(rdram, ctx, a, hanging, climb_mode);
            }
            call(rdram, ctx, func_800FA000, {context, 1});
        }
    } else {
        const s16 base =
            (read_u8(rdram, a + actor::meter_flags) & second_form) != 0 ? second_form_base : first_form_base;
        s16 d = up;
        // Left wins over right, right over down, and up is what remains: left and down together
        // give sideways_b.
        if ((held & dir::left) != 0) {
            d = sideways_b;
        } else if ((held & dir::right) != 0) {
            d = sideways;
        } else if ((held & dir::down) != 0) {
            d = down;
        }
        // On quarter 2 the sideways codes are swapped so that the buttons keep their sense along
        // x. Left becomes sideways, which func_800F9D48 turns into -x at the side_speeds_b speed,
        // the same as left on quarter 0; right likewise gives +x on both.
        if (read_s16(rdram, a + actor::direction_quarter) == 2 && d >= sideways) {
            d = d == sideways ? sideways_b : sideways;
        }
        bool running = false;
        const s16 current = read_s16(rdram, a + actor::animation_id);
        // A climb under way first takes its step with the old vector; a newly held direction has
        // to wait until the animation has run out.
        if (climbing(current)) {
            plane::move_by_vector(rdram, ctx, a);
            plane::separate(rdram, ctx, a, 4.0f);
            call(rdram, ctx, func_800FA000, {context, 1});
            // Read after the hit test, because a fall started there plays another animation whose
            // frames must be the ones counted.
            running = read_s16(rdram, a + actor::animation_frames_left) > 0;
            if (!running && current != base + d) {
                write_u16(rdram, a + actor::press_count, 0);
                call(rdram, ctx, func_8013B87C, {a, static_cast<u32>(base + d), climb_mode});
            }
        }
        // Reached by an actor that was not climbing or whose climb has just run out. The latter
        // moves twice in this frame, once by the old vector and once by the new one.
        if (!running) {
            // This call also writes the velocity, so it has to come before move_by_vector.
            const auto id = static_cast<s16>(call(rdram, ctx, func_800F9D48, {a, static_cast<u32>(d)}));
            plane::play(rdram, ctx, a, id, climb_mode);
            plane::move_by_vector(rdram, ctx, a);
            plane::separate(rdram, ctx, a, 4.0f);
            write_u16(rdram, a + actor::press_count, 0);
            // The cost follows from the animation the actor now has and is taken once per new
            // climb, not per frame.
            const s32 cost = climb_cost(read_s16(rdram, a + actor::animation_id));
            if (cost != 0) {
                plane::meter(rdram, ctx, a, cost);
            }
            // Tested only when a new climb starts, so a climb already running is not cut short
            // here by an empty meter.
            leave = (read_u8(rdram, a + actor::meter_flags) & meter_empty) != 0;
        }
    }
    if (leave) {
        plane::play(rdram, ctx, a, leaving, climb_mode);
        plane::enter(rdram, ctx, a, falling);
    }
    // The bounds come last, after all movement of the frame, and v0 is set after the calls because
    // they use the same guest registers.
    set_reg(ctx, v0, plane::keep_in(rdram, ctx, a, 1.0f, 2));
}

// Moves actor a0 (the current-actor block) onto a side plane when the
// options allow it and its presses and direction code a1 ask for it; v0 = 1
// when it entered the state that gets it there.
void func_800F8310(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u16 code = reg_u16(ctx, a1);
    const u32 a = read_u32(rdram, context + fc::current_actor);
    const u32 l = read_u32(rdram, context + fc::linked_actor);
    const u16 held = read_u16(rdram, context + fc::buttons_a);
    const u16 pressed = read_u16(rdram, context + fc::buttons_b);
    if ((read_u32(rdram, setup::match_option) & planes_allowed) == 0 ||
        (read_u16(rdram, a + actor::state_flags) & place_3) == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    // First way on: this press alone is enough, wherever the partner is, and the direction code
    // decides the quarter.
    if ((pressed & side_press) != 0) {
        write_u16(rdram, a + actor::target_quarter, static_cast<u16>(call(rdram, ctx, func_800F5FF8, {a, code})));
        plane::enter(rdram, ctx, a, getting_on);
        set_reg(ctx, v0, 1);
        return;
    }
    const s16 side = read_s16(rdram, l + actor::direction_quarter);
    // Near needs both a short distance and a low partner; one close by but high up does not count
    // as near and can still be followed.
    const bool near =
        static_cast<double>(read_f32(rdram, context + fc::linked_distance)) <= read_f64(rdram, reach_limit) &&
        static_cast<double>(read_f32(rdram, l + actor::position_y)) <= read_f64(rdram, height_limit);
    // Second way on, following the partner: it needs a strike press, a partner already on a plane
    // and not near, and one direction bit common to the held buttons, the code and the table entry
    // of the partner's quarter.
    if (pressed < strike_presses || (read_u16(rdram, l + actor::state_flags) & on_plane) == 0 || near ||
        (held & code &
         read_u16(rdram, game::control_handlers::quarter_buttons + 2 * static_cast<u32>(static_cast<s32>(side)))) ==
            0) {
        set_reg(ctx, v0, 0);
        return;
    }
    write_u16(rdram, a + actor::target_quarter, static_cast<u16>(side));
    plane::enter(rdram, ctx, a, getting_on);
    set_reg(ctx, v0, 1);
}

// Sets actor a0's climbing vector for direction a1; v0 = its animation.
void func_800F9D48(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const s16 d = reg_s16(ctx, a1);
    const u32 form = (read_u8(rdram, a + actor::meter_flags) & second_form) != 0 ? 1 : 0;
    const s16 side = read_s16(rdram, a + actor::direction_quarter);
    const float u = read_f32(rdram, up_speeds + 4 * form);
    const float s1 = read_f32(rdram, side_speeds + 4 * form);
    const float dn = read_f32(rdram, down_speeds + 4 * form);
    const float s2 = read_f32(rdram, side_speeds_b + 4 * form);
    // A direction or quarter without a case leaves the vector at zero, so the actor stays in place
    // but still gets an animation id.
    float v[3] = {0.0f, 0.0f, 0.0f};
    s32 n = 0;
    const auto store = [&] {
        write_f32(rdram, a + actor::velocity_x, v[0]);
        write_f32(rdram, a + actor::velocity_y, v[1]);
        write_f32(rdram, a + actor::velocity_z, v[2]);
    };
    switch (d) {
    case up:
        v[1] = u;
        // The second form climbs at the table speed whatever the meter, with a single animation.
        if (form == 1) {
            store();
            set_reg(ctx, v0, static_cast<u32>(second_form_base));
            return;
        }
        // The meter in steps of 20, at most 4, sets both speed and animation: a meter of 50 gives
        // n = 2, and 100 gives 5, cut to 4. Each step below up_meter_top takes one up_meter_step
        // off the speed.
        n = quot_s32(read_s16(rdram, a + actor::meter), 20);
        n = n > 4 ? 4 : n;
        v[1] = static_cast<float>(static_cast<double>(u) -
                                  read_f64(rdram, up_meter_step) * (read_f64(rdram, up_meter_top) - n));
        break;
    case down: v[1] = -dn; break;
    case sideways:
        // Quarters 0 and 2 shift along x, 1 and 3 along z. Quarter 2 takes the other speed table
        // in both sideways cases, which undoes the caller's swap: right uses side_speeds and left
        // side_speeds_b on each plane.
        switch (side) {
        case 0: v[0] = s1; break;
        case 1: v[2] = -s1; break;
        case 2: v[0] = -s2; break;
        case 3: v[2] = s1; break;
        default: break;
        }
        break;
    case sideways_b:
        switch (side) {
        case 0: v[0] = -s2; break;
        case 1: v[2] = s2; break;
        case 2: v[0] = s1; break;
        case 3: v[2] = -s2; break;
        default: break;
        }
        break;
    default: break;
    }
    s32 id = second_form_base + d;
    if (form == 0) {
        // Two signed attribute bytes scale the whole vector, in the first form only; the product
        // is worked out in double and narrowed per component.
        const s32 traits = read_s8(rdram, a + actor::attributes + 2) + read_s8(rdram, a + actor::attributes + 3);
        const double factor =
            read_f64(rdram, trait_factor) * (read_f64(rdram, trait_base) + read_f64(rdram, trait_scale) * traits);
        for (float& c : v) {
            c = static_cast<float>(static_cast<double>(c) * factor);
        }
        id = d == up ? climbing_up_base + n : first_form_base + d;
    }
    store();
    set_reg(ctx, v0, static_cast<u32>(id));
}

// The partner's hit events may knock actor a0 (the current-actor block) off
// its plane; a1 = 1 while the actor moves.
void func_800FA000(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const bool moving = reg_u16(ctx, a1) != 0;
    const u32 a = read_u32(rdram, context + fc::current_actor);
    const u32 l = read_u32(rdram, context + fc::linked_actor);
    if ((read_u16(rdram, a + actor::state_flags) & on_plane) == 0) {
        return;
    }
    const u32 q = (read_u8(rdram, l + actor::meter_flags) & second_form) != 0 ? 1 : 0;
    // Columns 0 and 1 are for a still actor, 2 and 3 for a moving one, the odd ones for a partner
    // in its second form. The knock tables are read by q alone, so movement does not matter there.
    const u32 p = q + (moving ? 2 : 0);
    const auto chance = [&](u32 table, u32 column) {
        return plane::chance(rdram, ctx, read_s16(rdram, table + 2 * column));
    };
    const u16 own = read_u16(rdram, a + actor::feedback_bits);
    const u16 events = read_u16(rdram, l + actor::feedback_bits);
    // An event 0 aimed at another quarter is left set. A matching one is cleared before the draw,
    // so it gets one draw, and a failed draw goes on to the later events.
    if ((events & hit_event_0) != 0 &&
        read_s16(rdram, a + actor::direction_quarter) == read_s16(rdram, l + actor::target_quarter)) {
        write_u16(rdram, l + actor::feedback_bits, static_cast<u16>(events & ~hit_event_0));
        if ((own & stunned) == 0) {
            if (chance(fall_chances[0], p)) {
                fall(rdram, ctx, a);
                return;
            }
        } else if (chance(knock_chances[0], q)) {
            plane::enter(rdram, ctx, a, knocked);
            return;
        }
    }
    // Read again because event 0 may have been cleared above; writing back from the older copy
    // would set it again.
    const u16 later = read_u16(rdram, l + actor::feedback_bits);
    // Event 1 goes before event 2 and returns, leaving a pending event 2 for a later call. Unlike
    // event 0, it changes the actor's state even when the draw fails.
    if ((later & hit_event_1) != 0) {
        write_u16(rdram, l + actor::feedback_bits, static_cast<u16>(later & ~hit_event_1));
        call(rdram, ctx, func_8012018C, {l, l, a});
        if ((own & stunned) != 0) {
            if (chance(knock_chances[1], q)) {
                plane::enter(rdram, ctx, a, knocked);
            } else {
                plane::enter(rdram, ctx, a, shaken);
                // Written after the state is entered so that the entry cannot overwrite it; a
                // stunned actor goes on from sub-step 2.
                write_u16(rdram, a + actor::sub_step, 2);
            }
        } else if (chance(fall_chances[1], p)) {
            fall(rdram, ctx, a);
        } else {
            plane::enter(rdram, ctx, a, shaken);
        }
        return;
    }
    if ((later & hit_event_2) != 0) {
        write_u16(rdram, l + actor::feedback_bits, static_cast<u16>(later & ~(hit_event_1 | hit_event_2)));
        call(rdram, ctx, func_8012018C, {l, l, a});
        // A holding actor falls without a draw, even when it is also stunned.
        if ((own & holding) != 0) {
            fall(rdram, ctx, a);
        } else if ((own & stunned) != 0) {
            if (chance(knock_chances[2], q)) {
                plane::enter(rdram, ctx, a, knocked);
            } else {
                plane::enter(rdram, ctx, a, shaken);
                write_u16(rdram, a + actor::sub_step, 2);
            }
        } else if (chance(fall_chances[2], p)) {
            fall(rdram, ctx, a);
        } else {
            plane::enter(rdram, ctx, a, shaken);
        }
    }
}

// v0 = the animation of actor a0's fall from its plane.
void func_800FA324(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    s32 id = leaving;
    if ((read_u16(rdram, a + actor::feedback_bits) & holding) != 0) {
        // Bit 0 of state_marks chooses between two animations four ids apart: held_fall_base when
        // clear, held_fall_base + 4 when set.
        id = held_fall_base + 4 * (read_u16(rdram, a + actor::state_marks) & 1);
    }
    set_reg(ctx, v0, static_cast<u32>(id));
}
