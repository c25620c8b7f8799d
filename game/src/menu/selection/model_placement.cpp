// Where the menu's character models stand: the path follower of the walking
// modes, the placement table of the cycling scene, and the placement step of
// one slot for the current model mode.
#include "model_helpers.hpp"

#include "game/menu/selection/model_placement_entry.hpp"
#include "game/menu/match/setup_steps.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_a/attract/preview_placement_record.hpp"

using namespace guest;
using namespace game::menu_model_helpers;
namespace entry = game::model_placement_entry;
namespace overlay = game::model_slots;

namespace {

// Distances per call. Walking takes the speed byte shifted right by 5, which is at most 7, so a
// running model always covers more ground than a walking one.
constexpr s32 run_speed = 12;
constexpr u32 speed_shift = 5;
constexpr float low_point_y = -400.0f;
// Limits the vertical move per call in the lift mode, up or down.
constexpr s32 lift_step = 4;
// Length of the waiting window just below a point's pause count; while the counter is inside it,
// func_8012BFC0 does not move the model.
constexpr s32 pause_window = 3;

constexpr float table_turn = 45.0f;
// 512 of the 4096 heading units are 45 degrees, the same angle as table_turn with the opposite
// sign.
constexpr s32 table_heading_offset = -512;
constexpr s32 turn_scale = 120;
constexpr float animation_turn_units = 11.377778f; // 4096 / 360

// Readings from -4 to 4 count as 0. Larger ones pass unreduced, so 5 is the smallest deflection
// that has an effect.
constexpr s32 stick_dead = 4;
// The zoom runs from 0 to 128 in one word shared by all slots; only the focused slot's stick
// changes it.
constexpr s32 zoom_max = 128;
constexpr float approach_step = 30.0f;
// Largest turns per call in heading units: 128 is 11.25 degrees, 64 is 5.625 degrees.
constexpr s32 placement_turn = 128;
constexpr s32 path_turn = 64;
constexpr s32 full_circle_degrees = 360;

constexpr s32 facing_front = 2304;
constexpr s32 facing_left = 1792;
constexpr s32 facing_back = 2048;
constexpr float pair_x = 50.0f;
constexpr float stand_y = 90.0f;

// The other models of the single-model mode stand here.
constexpr float aside_x = 48.0f;
constexpr float aside_y = 80.0f;
constexpr float aside_z = -512.0f;

struct Target {
    float x;
    float y;
    float z;
};

GUEST_INLINE float to_float(s32 value) {
    return static_cast<float>(value);
}

// Gives the address of the x float, not its value; y and z follow at 4 and 8.
GUEST_INLINE u32 position(u32 r) {
    return r + slot::position;
}

// The callers here take a negative result as no heading and then leave the facing as it is.
GUEST_INLINE s32 heading_of(u8* rdram, guest_context* ctx, s32 dx, s32 dz) {
    return static_cast<s32>(call(rdram, ctx, func_800EBD3C, {static_cast<u32>(dx), static_cast<u32>(dz)}));
}

GUEST_INLINE u32 entry_at(u32 n) {
    return game::preview_placement_record::first + entry::size * n;
}

GUEST_INLINE s32 stick(const u8* rdram, u32 address) {
    const s32 v = read_s8(rdram, address);
    return v >= -stick_dead && v <= stick_dead ? 0 : v;
}

// The zoomed target of the two side-by-side models and of the focused single model.
GUEST_INLINE s32 zoomed(s32 factor, s32 zoom, s32 base) {
    // Multiplies before dividing so that small factors keep their precision. With factor -24 and
    // base 97, zoom 0 gives 97, zoom 64 gives 85 and zoom 128 gives 73.
    return quot_s32(wrap_mul(factor, zoom), zoom_max) + base;
}

// Mode change: the heading and zoom a mode starts with.
void start_mode(u8* rdram, u32 n, u32 r, s32 mode) {
    // Compares the current mode with the copy of the last one. The copy is only read here, so the
    // starting values are written on each call until it matches the mode.
    const s32 previous = read_s32(rdram, overlay::mode_copy);
    if (mode == models::mode_fixed || mode == previous) {
        return;
    }
    const bool focused = n == read_u32(rdram, game::menu_commands::effect_flag);
    if (mode == models::mode_side_by_side) {
        // The two models are turned to opposite sides of 2048, slot 0 by +256 and the other by
        // -256.
        write_u32(rdram, r + slot::facing, static_cast<u32>(n != 0 ? facing_left : facing_front));
        write_u32(rdram, game::attract_screens::variant_word, 0);
    } else if (mode < models::mode_side_by_side) {
        // The heading is reset only when coming from side by side or a later mode; moving among
        // the lower modes keeps the turn the player gave the model.
        if (previous >= models::mode_side_by_side) {
            write_u32(rdram, r + slot::facing, facing_front);
        }
        write_u32(rdram, game::attract_screens::variant_word, 0);
    } else if (mode == models::mode_single && focused) {
        // The single mode starts fully zoomed, and only the focused slot sets this up; the others
        // get their heading from follow_stick.
        write_u32(rdram, r + slot::facing, facing_front);
        write_u32(rdram, game::attract_screens::variant_word, zoom_max);
    }
}

GUEST_INLINE void put_position(u8* rdram, u32 r, float x, float y, float z) {
    write_f32(rdram, position(r), x);
    write_f32(rdram, position(r) + 4, y);
    write_f32(rdram, position(r) + 8, z);
}

// A spot of four halfwords: x, y, z, heading.
GUEST_INLINE void stand_at(u8* rdram, u32 r, u32 spot) {
    put_position(rdram, r, to_float(half(rdram, spot)), to_float(half(rdram, spot + 2)),
                 to_float(half(rdram, spot + 4)));
    // The heading halfword is stored directly, so the model faces its spot at once instead of
    // turning toward it.
    write_u32(rdram, r + slot::facing, static_cast<u32>(half(rdram, spot + 6)));
}

// Steps 4 to 6 of the placement: the stick, the target, the move toward it.
void follow_stick(u8* rdram, guest_context* ctx, u32 n, u32 r, s32 mode) {
    // Works out a target position and heading for the mode, then moves the model there by limited
    // steps. Only the focused slot reads the stick; the others get d = 0 but share the same zoom.
    s32 d = 0;
    s32 z = read_s32(rdram, game::attract_screens::variant_word);
    const bool focused = n == read_u32(rdram, game::menu_commands::effect_flag);
    if (focused) {
        const s32 sx = stick(rdram, game::menu_setup::pad_pressed);
        const s32 sy = stick(rdram, models::stick_y);
        // The zoom is stored as a whole number, so the fraction of each step is dropped; it is
        // then held within 0 to 128, the range the interpolation expects.
        z = trunc_w(static_cast<double>(z) - read_f64(rdram, models::zoom_rate) * static_cast<double>(sy));
        if (z <= 0) {
            z = 0;
        } else if (z > zoom_max) {
            z = zoom_max;
        }
        write_u32(rdram, game::attract_screens::variant_word, static_cast<u32>(z));
        d = -sx;
    }
    // This is the heading to reach and may leave the 0 to 4095 range here; turn_toward masks its
    // result.
    s32 th = wrap_add(read_s32(rdram, r + slot::facing), d);
    Target t{};
    if (mode < models::mode_side_by_side) {
        // The entries lie backwards in memory: mode 0 uses orbit_entries itself and mode 1 the
        // spot just below it.
        const u32 e = models::orbit_entries - models::spot_size * static_cast<u32>(mode);
        const float ry = static_cast<float>(read_f64(rdram, models::orbit_degrees) *
                                            static_cast<double>(wrap_mul(th, full_circle_degrees)));
        Frame out(ctx, 12);
        // The entry's first three halfwords are the centre and the fourth the distance from it, so
        // changing the heading swings the model around that centre as well as turning it.
        place_point(rdram, ctx, ry, to_float(half(rdram, e)), to_float(half(rdram, e + 2)),
                    to_float(half(rdram, e + 4)), to_float(half(rdram, e + 6)), 0.0f, 0.0f, out.address());
        t = {read_f32(rdram, out.address()), read_f32(rdram, out.address(4)), read_f32(rdram, out.address(8))};
    } else if (mode == models::mode_side_by_side) {
        // Zooming brings the pair together: the side offset goes from 57 at zoom 0 to 35 at zoom
        // 128, positive for slot 0 and negative otherwise.
        const s32 side = quot_s32(wrap_mul(22, z), zoom_max);
        t.x = to_float(n == 0 ? 57 - side : side - 57);
        t.y = to_float(zoomed(-24, z, 97));
        t.z = to_float(zoomed(-144, z, -896));
    } else if (!focused) {
        // Unfocused models wait at a fixed place, whatever the zoom, and turn back to the front.
        th = facing_front;
        t = {aside_x, aside_y, aside_z};
    } else {
        // Zoom 0 puts the focused model at (108, 96, -708) and zoom 128 at (45, 64, -1051).
        t = {to_float(zoomed(-63, z, 108)), to_float(zoomed(-32, z, 96)), to_float(zoomed(-343, z, -708))};
    }
    // While the load countdown runs the model is put straight on its target, so it does not glide
    // in from an old position once the countdown ends.
    if (read_s16(rdram, r + slot::load_countdown) != 0) {
        put_position(rdram, r, t.x, t.y, t.z);
        write_u32(rdram, r + slot::facing, static_cast<u32>(th));
        return;
    }
    const float x = read_f32(rdram, position(r));
    const float y = read_f32(rdram, position(r) + 4);
    const float zz = read_f32(rdram, position(r) + 8);
    const float dx = t.x - x;
    const float dy = t.y - y;
    const float dz = t.z - zz;
    const float dist = call_f32(rdram, ctx, func_8002FCB0, dx * dx + dy * dy + dz * dz);
    if (dist != 0.0f) {
        // Closer than 30 units the model lands exactly on the target, so it cannot overshoot and
        // swing back and forth.
        if (dist < approach_step) {
            put_position(rdram, r, t.x, t.y, t.z);
        } else {
            // Scales all three differences alike to keep the direction: at distance 120 the factor
            // is 0.25, so the move is exactly 30 long.
            const float s = approach_step / dist;
            put_position(rdram, r, x + dx * s, y + dy * s, zz + dz * s);
        }
    }
    const s32 h = read_s32(rdram, r + slot::facing);
    // The stick changes the heading by at most 128 units, the limit used here, so a focused model
    // follows it fully within the call; larger gaps close over several calls.
    write_u32(rdram, r + slot::facing, static_cast<u32>(turn_toward(h, th, placement_turn)));
}

} // namespace

// One step of slot a0 along its path; v0 = the units it walked.
void func_8012BFC0(u8* rdram, guest_context* ctx) {
    // The state lives in words per slot: the path number, the index of the point being walked to,
    // and a counter that times the pause at that point. Each call advances the slot by at most one
    // point.
    const u32 n = reg_u32(ctx, a0);
    const u32 r = slot_at(rdram, n);
    const s32 mode = read_s32(rdram, overlay::menu_mode);
    const s32 speed = half(rdram, r + slot::next_request) == models::code_run
                          ? run_speed
                          : static_cast<s32>(read_u8(rdram, models::walk_speed) >> speed_shift);
    s32 moved = 0;
    const u32 p = read_u32(rdram, models::slot_word(game::attract_screens::screen_words, n));
    // A negative path number means the slot has no path: it stays put and reports 0 units.
    if (static_cast<s32>(p) < 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    s32 k = slot_s32(rdram, game::attract_screens::animation_ids, n);
    const u32 counter = models::slot_word(game::attract_screens::model_phases, n);
    // Fills in the coordinates and kept flags of point i and returns its pause count. Points store
    // no height: y is -400 with the low-point flag, otherwise 0. The pause bits count in fours, so
    // 10 means a pause count of 40.
    const auto target = [&](s32 i, float& tx, float& ty, float& tz, u32& fq) {
        const u32 q = path_point(rdram, p, i);
        const u16 flags = read_u16(rdram, q + point::flags);
        tx = to_float(half(rdram, q + point::x));
        tz = to_float(half(rdram, q + point::z));
        ty = (flags & point::low_point) != 0 ? low_point_y : 0.0f;
        fq = flags & point::kept_flags;
        return 4 * static_cast<s32>(flags & point::pause_mask);
    };
    float tx = 0.0f;
    float ty = 0.0f;
    float tz = 0.0f;
    u32 fq = 0;
    const s32 pause = target(k, tx, ty, tz, fq);
    // Index 0 means the path has not started: the model is set down on the first point and already
    // aimed at the second, without walking in this call.
    if (k == 0) {
        put_position(rdram, r, to_float(trunc_w_s(tx)), to_float(trunc_w_s(ty)), to_float(trunc_w_s(tz)));
        write_u32(rdram, r + slot::facing, fq & point::facing_mask);
        k = 1;
        set_slot_word(rdram, game::attract_screens::animation_ids, n, 1);
        target(k, tx, ty, tz, fq);
        // Needs the position written just above, since the heading runs from there to point 1. A
        // negative result keeps the facing taken from the first point's flags.
        const s32 h = heading_of(rdram, ctx, trunc_w_s(tx - read_f32(rdram, position(r))),
                                 trunc_w_s(tz - read_f32(rdram, position(r) + 8)));
        if (h >= 0) {
            write_u32(rdram, r + slot::facing, static_cast<u32>(h));
        }
    } else if (const s32 t = read_s32(rdram, counter); !(t < pause && t >= pause - pause_window)) {
        // Reached only when the counter is outside the pause window. The old position is copied
        // out first because place_point later writes its result over it.
        const float x = read_f32(rdram, position(r));
        const float y = read_f32(rdram, position(r) + 4);
        const float z = read_f32(rdram, position(r) + 8);
        const s32 dx = trunc_w_s(tx - x);
        s32 dy = trunc_w_s(ty - y);
        const s32 dz = trunc_w_s(tz - z);
        const s32 h = heading_of(rdram, ctx, dx, dz);
        bool arrived = false;
        s32 c = read_s32(rdram, r + slot::facing);
        // On a lift the model first closes the height difference, up to 4 units per call, without
        // turning, walking or arriving. In the other modes, or with no height left, dy is not
        // limited.
        if (mode == models::mode_lifts && dy != 0) {
            dy = dy < -lift_step ? -lift_step : (dy > lift_step ? lift_step : dy);
        } else if (h < 0) {
            // With no heading left to follow, the model already stands over the point, which
            // counts as arrival.
            arrived = true;
        } else {
            const s32 turned = turn_toward(c, h, path_turn);
            write_u32(rdram, r + slot::facing, static_cast<u32>(turned));
            const float dist =
                call_f32(rdram, ctx, func_8002FCB0, to_float(wrap_add(wrap_mul(dx, dx), wrap_mul(dz, dz))));
            moved = trunc_w_s(dist);
            // Arrival is tested against the uncut distance: at speed 7, a distance of 5 walks 5
            // and arrives, while 20 walks 7 and does not.
            arrived = moved < speed;
            if (moved > speed) {
                moved = speed;
            }
            // This value only steers the current step; the stored facing remains the turned
            // heading.
            c = quot_s32(wrap_add(turned, h), 2);
        }
        const float ry = static_cast<float>(static_cast<double>(c) * read_f64(rdram, models::heading_degrees));
        // The step is a point moved units ahead and dy up in the model's own frame, turned by the
        // heading and added to the old position.
        place_point(rdram, ctx, ry, x, y, z, 0.0f, to_float(dy), to_float(moved), position(r));
        // A point with this flag also demands a facing: a running model drops to a walk, and
        // arrival is held back until the turn, at most 128 units per call, is complete.
        if (arrived && (fq & point::face_on_arrival) != 0) {
            if (half(rdram, r + slot::next_request) == models::code_run) {
                set_half(rdram, r + slot::next_request, models::code_walk);
            }
            const s32 facing = static_cast<s32>(fq & point::facing_mask);
            const s32 turned = turn_toward(read_s32(rdram, r + slot::facing), facing, placement_turn);
            write_u32(rdram, r + slot::facing, static_cast<u32>(turned));
            arrived = turned == facing;
        }
        if (arrived) {
            // With a pause count of 40, arriving at counter 0 sets it to 37. Calls at 37 to 39 do
            // not move the model, and once the counter is 40 or more the next arrival selects the
            // following point. A pause of 0 goes on at once.
            if (t < pause) {
                if (t < pause - pause_window) {
                    write_u32(rdram, counter, static_cast<u32>(pause - pause_window));
                }
            } else {
                set_slot_word(rdram, game::attract_screens::animation_ids, n, add_u32(static_cast<u32>(k), 1));
            }
        }
    }
    // Runs for every call in these two modes that has a path, even while the model is pausing, and
    // after the new position is in place.
    if (mode == models::mode_walk_in || mode == models::mode_stances) {
        call(rdram, ctx, func_800F4EA0, {position(r), p & models::path_walkway});
    }
    set_reg(ctx, v0, static_cast<u32>(moved));
}

// Slot a0 at its place in the cycling scene's table, when the phase bits of a1 are 0.
void func_8012C608(u8* rdram, guest_context* ctx) {
    // Any phase bit under the mask leaves the slot's position and heading untouched.
    const u32 n = reg_u32(ctx, a0);
    if ((reg_u32(ctx, a1) & models::phase_mask) != 0) {
        return;
    }
    // Stored before use because both the heading below and func_8012C7A0 read the offset from this
    // word.
    write_u32(rdram, game::main_loop::setup_word_c, static_cast<u32>(table_heading_offset));
    const u32 r = slot_at(rdram, n);
    const u32 e = entry_at(n);
    const u32 c = game::attract_screens::camera_point;
    // The table holds places relative to the camera point: they are turned by 45 degrees and then
    // moved by that point.
    place_point(rdram, ctx, table_turn, to_float(half(rdram, c)), to_float(half(rdram, c + 2)),
                to_float(half(rdram, c + 4)), to_float(half(rdram, e + entry::x)), to_float(half(rdram, e + entry::y)),
                to_float(half(rdram, e + entry::z)), position(r));
    write_u32(
        rdram, r + slot::facing,
        static_cast<u32>(wrap_add(half(rdram, e + entry::heading), read_s32(rdram, game::main_loop::setup_word_c))));
}

// Slot a0's table place: back to its base (a1 = 0), or where its animation took it.
void func_8012C7A0(u8* rdram, guest_context* ctx) {
    // Updates the table that func_8012C608 places models from, so the change shows only when that
    // function next runs for this slot.
    const u32 n = reg_u32(ctx, a0);
    const u32 e = entry_at(n);
    if (reg_u32(ctx, a1) == 0) {
        // Copies the four base halfwords over the entry's current place and heading, dropping
        // whatever earlier animations added.
        for (u32 h = 0; h < 4; h++) {
            write_u16(rdram, e + 2 * h, read_u16(rdram, e + entry::base + 2 * h));
        }
        return;
    }
    const u32 r = slot_at(rdram, n);
    const s32 offset = read_s32(rdram, game::main_loop::setup_word_c);
    const float ry =
        static_cast<float>(read_f64(rdram, models::turn_degrees) *
                           static_cast<double>(wrap_mul(wrap_add(wrap_mul(-3, offset), -3072), turn_scale)));
    const u32 body = overlay::body_records + overlay::body_record_size * n + overlay::body_root;
    const float ax = read_f32(rdram, body);
    const float az = read_f32(rdram, body + 8);
    const u32 c = game::attract_screens::camera_point;
    Frame out(ctx, 12);
    // Turns the body root's offset from the camera point about the origin, giving table
    // coordinates again. The height goes in as 0 and is not written back, so the entry keeps its
    // y.
    place_point(rdram, ctx, ry, 0.0f, 0.0f, 0.0f, ax - to_float(half(rdram, c)), 0.0f,
                az - to_float(half(rdram, c + 4)), out.address());
    set_half(rdram, e + entry::x, trunc_w_s(read_f32(rdram, out.address())));
    set_half(rdram, e + entry::z, trunc_w_s(read_f32(rdram, out.address(8))));
    call(rdram, ctx, func_80010EA8, {sext16(half(rdram, r + slot::animation_id))});
    // The call leaves its float result in floating-point register 0, so it must be read before
    // another call can replace it.
    const float turn = reg_f32(ctx, 0);
    // Built on the base heading, not the current one, so repeated calls do not add up. A turn of
    // 90 degrees adds 1024 units.
    set_half(rdram, e + entry::heading,
             trunc_w_s(to_float(half(rdram, e + entry::base + entry::heading)) + turn * animation_turn_units));
}

// Places slot a0 for the current model mode.
void func_8012CCCC(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, a0);
    const u32 r = slot_at(rdram, n);
    const s32 mode = read_s32(rdram, overlay::menu_mode);
    // Runs before the checks below, so the starting heading and zoom are set even for a slot
    // without a character.
    start_mode(rdram, n, r, mode);
    // A negative character id marks an empty slot; from mode_fixed upward the models are not
    // placed here at all.
    if (slot_s32(rdram, overlay::driver_ids, n) < 0 || mode >= models::mode_fixed) {
        return;
    }
    if (mode < models::mode_side_by_side || mode == models::mode_side_by_side || mode == models::mode_single) {
        follow_stick(rdram, ctx, n, r, mode);
        return;
    }
    switch (mode) {
    case models::mode_cycling:
        call(rdram, ctx, func_8012C608, {n, read_u32(rdram, game::attract_screens::phase_word)});
        break;
    case models::mode_pair: {
        float x = pair_x;
        if (n == 0) {
            // Slot 0 stands in the middle when slot 1 is empty, otherwise at -50 with the other
            // model at 50.
            x = slot_s32(rdram, overlay::driver_ids, 1) < 0 ? 0.0f : -pair_x;
        }
        write_f32(rdram, position(r), x);
        write_f32(rdram, position(r) + 8, 0.0f);
        write_u32(rdram, r + slot::facing, facing_back);
        write_f32(rdram, position(r) + 4, stand_y);
        break;
    }
    case models::mode_walk_in:
    case models::mode_lifts:
    case models::mode_lifts + 1: call(rdram, ctx, func_8012BFC0, {n}); break;
    case models::mode_stances: {
        const u32 w = read_u32(rdram, models::slot_word(game::attract_screens::chosen_styles, n));
        // The style word counts halfwords, not spots: a spot is four halfwords long, so a word of
        // 4 selects the second one.
        stand_at(rdram, r, models::mode7_spots + 2 * w);
        break;
    }
    case models::mode_spots:
        // The config word shifts the whole group along the table: with 4 there, slot 1 takes the
        // spot at index 5.
        stand_at(rdram, r,
                 models::mode6_spots + models::spot_size * (n + read_u32(rdram, game::attract_screens::config_word)));
        break;
    default: break;
    }
}
