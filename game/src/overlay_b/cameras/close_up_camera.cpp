// The close-up camera: one focus actor, or a blend of it with the pair,
// seen from a shot the request names, on an orbit whose radius and height
// each shot fixes. Its routine runs on through one entry of the section
// table, carried by the registers named below.
#include "game/functions.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/overlay_b/cameras/camera_state.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "camera_steps.hpp"
#include "../overlay_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using game::overlay_terms::half;
using game::overlay_terms::set_half;
using namespace game::camera_steps;
namespace cam = game::camera_state;
namespace match = game::match_state;
namespace setup = game::overlay_b_setup_words;

namespace {

// Tuning doubles of the overlay's data.
constexpr u32 blend_factor = 0x8014F5A8u;
constexpr u32 focus_weight = 0x8014F5B0u;
constexpr u32 pair_weight = 0x8014F5B8u;
// Wrap limits come in pairs: the first is subtracted while an angle lies above it, the second is
// added while the angle is below zero.
constexpr u32 current_turn = 0x8014F5C0u;
constexpr u32 current_turn_up = 0x8014F5C8u;
constexpr u32 heading_factor = 0x8014F5D0u;
constexpr u32 heading_turn = 0x8014F5D8u;
constexpr u32 heading_turn_up = 0x8014F5E0u;
constexpr u32 height_gap = 0x8014F628u;
constexpr u32 turning_step = 0x8014F630u;
constexpr u32 turning_turn = 0x8014F638u;
constexpr u32 turning_turn_up = 0x8014F640u;
constexpr u32 shot34_offset = 0x8014F648u;
constexpr u32 shot34_factor = 0x8014F650u;
constexpr u32 shot34_turn = 0x8014F658u;
constexpr u32 shot34_turn_up = 0x8014F660u;
constexpr u32 shot33_factor = 0x8014F668u;
constexpr u32 shot33_turn = 0x8014F670u;
constexpr u32 shot33_turn_up = 0x8014F678u;
constexpr u32 shot35_factor = 0x8014F680u;
constexpr u32 shot35_turn = 0x8014F688u;
constexpr u32 shot35_turn_up = 0x8014F690u;
constexpr u32 difference_high = 0x8014F698u;
constexpr u32 difference_high_turn = 0x8014F6A0u;
constexpr u32 difference_low = 0x8014F6A8u;
constexpr u32 difference_low_turn = 0x8014F6B0u;
constexpr u32 follow_rate = 0x8014F6B8u;
constexpr u32 outside_height = 0x8014F6C0u;
constexpr u32 outside_lift = 0x8014F6C8u;
constexpr u32 far_depth_a = 0x8014F6D0u;
constexpr u32 far_depth_b = 0x8014F6D8u;
constexpr u32 far_depth_focus = 0x8014F6E0u;
// Start of six consecutive doubles, 8 bytes apart, one for each camera component in the order eye
// x, y, z, target x, y, z.
constexpr u32 rates = 0x8014F6E8u;

// Flags just above the six-bit shot number in the event code; the high byte holds the focus actor
// plus one. For example 0x0255 means actor 1, new_run set and shot 21.
constexpr u16 new_run = 0x0040, no_easing = 0x0080;
constexpr s16 first_pair_shot = 32;
constexpr float widest_pair = 200.0f;

// Guards the indexing by j: a high byte of 0 in the event gives j = -1, which means no focus
// actor.
GUEST_INLINE bool focused(s32 j) {
    return j >= 0 && j <= 3;
}
// What the focus actor's figure record gives; with no focus actor, nothing.
GUEST_INLINE float focus_heading(const u8* rdram, s32 j) {
    return focused(j) ? f32_of(rdram, cam::figure_record(static_cast<u32>(j)) + cam::figure_heading) : 0.0f;
}
GUEST_INLINE float focus_height(const u8* rdram, s32 j) {
    return focused(j) ? f32_of(rdram, cam::figure_record(static_cast<u32>(j)) + cam::figure_height) : 0.0f;
}
GUEST_INLINE bool on_floor(const u8* rdram, u32 i) {
    return f32_of(rdram, cam::figure_record(i) + cam::figure_height) == 0.0f;
}
GUEST_INLINE float wrapped(const u8* rdram, double a, u32 p, u32 q) {
    return static_cast<float>(wrap_angle(a, k(rdram, p), k(rdram, q)));
}

// The rest of the chain once the current angle (f12, as a double) is below
// its turn: the shot, its angle, the eye on the orbit, easing, publishing.
void finish_close_up(u8* rdram, guest_context* ctx) {
    // Read f12 before anything else here, since inside() reuses it for its argument. The upper
    // limit has already been worked off by the loop through func_800ED6D0, which leaves the part
    // below zero.
    const double ac = wrap_angle(reg_f64(ctx, 12), k(rdram, current_turn), k(rdram, current_turn_up));
    float fx = reg_f32(ctx, 28);
    float fy = reg_f32(ctx, 22);
    float fz = reg_f32(ctx, 30);
    const u16 event = reg_u16(ctx, s3);
    const s16 shot_number = reg_s16(ctx, s2);
    const s32 j = static_cast<s32>(reg_u32(ctx, s1));
    const u32 list = reg_u32(ctx, s0);
    const u32 ia = static_cast<u32>(read_s16(rdram, list));
    const u32 ib = static_cast<u32>(read_s16(rdram, list + 2));
    // These points keep the stored sign of z, while fz was already negated in func_800ED464; don't
    // mix the two.
    const Point va = view(rdram, ia);
    const Point vb = view(rdram, ib);

    // last_shot keeps the requested number and current_shot the resolved one, so a request for 30
    // that became 22 isn't drawn again on the next call unless new_run is set.
    if (shot_number != half(rdram, cam::last_shot) || (event & new_run) != 0) {
        set_half(rdram, cam::last_shot, shot_number);
        s16 shot = shot_number;
        if (shot == 30 || shot == 26) {
            shot = static_cast<s16>(20 + random_mod(rdram, ctx, 6));
        }
        // This also applies to a 20 or 23 requested directly. The second random value is drawn for
        // these two shots alone, so the order of the tests affects the generator's sequence.
        if ((shot == 20 || shot == 23) && random_mod(rdram, ctx, 5) == 0) {
            shot = 26;
        }
        set_half(rdram, cam::current_shot, shot);
        if (shot == 31 || shot == 32) {
            // The turning shots start from the camera's present angle, so the orbit carries on
            // from where the camera already is.
            write_f32(rdram, cam::shot_angle, static_cast<float>(ac));
            const float gap = va.y - vb.y;
            bool lift = false;
            if ((gap < 0.0f ? -gap : gap) > 100.0f && focused(j)) {
                const Point vj = view(rdram, static_cast<u32>(j));
                lift = inside(rdram, ctx, vj.x, vj.z);
            }
            // Decided once per selection and stored, so the choice holds for later calls even if
            // the actors' heights change; shot 31 is the one that reads it.
            set_half(rdram, cam::shot_lift, lift ? 1 : 0);
        } else {
            const u32 side = static_cast<u32>(half(rdram, cam::side_index));
            // The table byte counts quarter turns: 3 gives 270, and a heading of 45 leaves 225
            // before the factor is applied.
            const float quarters = 90.0f * static_cast<float>(read_u8(rdram, cam::side_quarters + side));
            const double a = k(rdram, heading_factor) * static_cast<double>(quarters - focus_heading(rdram, j));
            write_f32(rdram, cam::shot_angle, wrapped(rdram, a, heading_turn, heading_turn_up));
            // Steps through the four sides and returns from 3 to 0. The fallback angle further
            // down reads the index after this step.
            set_half(rdram, cam::side_index, static_cast<s32>((side + 1) & 3u));
            if (half(rdram, game::hud::frozen) == 0 && read_s8(rdram, game::animation::setup_cleared) == 0) {
                write_u32(rdram, cam::extra_goal, read_u32(rdram, cam::extra_values + 4 * random_mod(rdram, ctx, 3)));
            }
        }
    }

    // From here shot is the resolved number, which indexes the radius and height tables, while
    // shot_number stays the requested one.
    const s16 shot = half(rdram, cam::current_shot);
    float rho = static_cast<float>(half(rdram, cam::shot_radii + 2 * static_cast<u32>(shot)));
    float h = static_cast<float>(half(rdram, cam::shot_heights + 2 * static_cast<u32>(shot)));
    float angle = read_f32(rdram, cam::shot_angle);
    const float heading = focus_heading(rdram, j);
    switch (shot) {
    case 22:
    case 25: {
        const float gap = h - fy;
        // Keeps the eye from being nearly level with the focus point: inside the gap, the height
        // is raised by the whole gap.
        if (static_cast<double>(gap < 0.0f ? -gap : gap) < k(rdram, height_gap)) {
            h = static_cast<float>(static_cast<double>(h) + k(rdram, height_gap));
        }
        break;
    }
    case 31:
    case 32:
        // With the lift, the target rises by 70 in all: 50 here and the 20 added below for both
        // turning shots.
        if (shot == 31 && half(rdram, cam::shot_lift) != 0) {
            rho -= 200.0f;
            h = 100.0f;
            fy += 50.0f;
        }
        // The sum is stored again after the switch, so the turn builds up by one step per call.
        angle = wrapped(rdram, static_cast<double>(angle) + k(rdram, turning_step), turning_turn, turning_turn_up);
        fy += 20.0f;
        break;
    case 33:
        angle = wrapped(rdram, k(rdram, shot33_factor) * static_cast<double>(-heading), shot33_turn, shot33_turn_up);
        fy += 20.0f;
        h += focus_height(rdram, j);
        break;
    case 34:
        angle = wrapped(rdram, k(rdram, shot34_factor) * (k(rdram, shot34_offset) - static_cast<double>(heading)),
                        shot34_turn, shot34_turn_up);
        fy += 40.0f;
        break;
    case 35:
        angle = wrapped(rdram, k(rdram, shot35_factor) * static_cast<double>(-heading), shot35_turn, shot35_turn_up);
        break;
    // Ignores the focus point: at angle 0 the eye stands at x 0 and z -1250 plus the radius.
    case 36:
        fx = 0.0f;
        fy = 200.0f;
        fz = -1250.0f;
        angle = 0.0f;
        break;
    default: break;
    }
    // Stores the shot's own angle before following and overrides, so neither feeds back into the
    // next call's turn.
    write_f32(rdram, cam::shot_angle, angle);

    float a = angle;
    if ((event & no_easing) == 0) {
        // Takes the shorter way round. From 6.1 to 0.2 the difference is -5.9; if that is below
        // the low limit, a turn is added and the camera moves forward across zero.
        double dd = static_cast<double>(angle) - ac;
        if (dd > k(rdram, difference_high)) {
            dd -= k(rdram, difference_high_turn);
        } else if (dd < k(rdram, difference_low)) {
            dd += k(rdram, difference_low_turn);
        }
        a = static_cast<float>(ac + k(rdram, follow_rate) * dd);
    }
    // Tests the requested number, matching the test that decided on the pair blend in
    // func_800ED464.
    if (shot_number >= first_pair_shot) {
        // With no focus actor there is no figure to test: the angle is 0.
        if (!focused(j) || (on_floor(rdram, static_cast<u32>(j)) &&
                            static_cast<double>(view(rdram, static_cast<u32>(j)).z) >= k(rdram, far_depth_focus))) {
            a = 0.0f;
        }
        if ((read_u32(rdram, setup::match_option) & 0x20000) != 0) {
            a = 0.0f;
        }
    } else {
        if ((!inside(rdram, ctx, va.x, va.z) || !inside(rdram, ctx, vb.x, vb.z)) &&
            static_cast<double>(h) < k(rdram, outside_height)) {
            h = static_cast<float>(static_cast<double>(h) + k(rdram, outside_lift));
        }
        // One actor on the floor at or past its depth limit is enough to replace the followed
        // angle with the side's fixed one.
        if ((on_floor(rdram, ia) && static_cast<double>(va.z) >= k(rdram, far_depth_a)) ||
            (on_floor(rdram, ib) && static_cast<double>(vb.z) >= k(rdram, far_depth_b))) {
            const u32 side = static_cast<u32>(half(rdram, cam::side_index));
            a = read_f32(rdram, cam::side_fallbacks + 4 * side);
        }
    }

    // Sine goes with x and cosine with z, so angle 0 puts the eye on the +z side of the target.
    // The height h is absolute, not relative to fy.
    const float values[6] = {fx + rho * sine(rdram, ctx, a), h, fz + rho * cosine(rdram, ctx, a), fx, fy, fz};
    for (u32 n = 0; n < 6; n++) {
        set_goal(rdram, n, values[n]);
    }
    if ((event & no_easing) != 0) {
        snap_and_publish(rdram);
    } else {
        ease_and_publish(rdram, rates);
    }
    // Undoes the frame opened in func_800ED464, so sp must be back at that frame here. The carrier
    // registers regain the caller's values at this point.
    close_chain_frame(rdram, ctx, cam::close_up_frame_size, cam::close_up_frame_saved);
}

// The first test of the current angle's loop: f12 = the angle, f2 = its turn.
void static_9_c(u8* rdram, guest_context* ctx) {
    // An angle equal to the turn goes on to the finish. Starting at 2.5 turns, two rounds through
    // func_800ED6D0 leave 0.5.
    if (reg_f64(ctx, 12) > reg_f64(ctx, 2)) {
        func_800ED6D0(rdram, ctx);
        return;
    }
    finish_close_up(rdram, ctx);
}

} // namespace

// The close-up camera for event code a0 (s16) and the actors listed at a1.
void func_800ED464(u8* rdram, guest_context* ctx) {
    const u16 event = reg_u16(ctx, a0);
    const u32 list = reg_u32(ctx, a1);
    // Must come before the carrier registers are written below, because it saves the caller's
    // values of them.
    open_chain_frame(rdram, ctx, cam::close_up_frame_size, cam::close_up_frame_saved);
    const s32 j = static_cast<s8>(static_cast<u8>(event >> 8)) - 1;
    const s16 shot_number = static_cast<s16>(event & 0x3F);
    Point f{0.0f, 0.0f, 0.0f};
    if (focused(j)) {
        const Point v = view(rdram, static_cast<u32>(j));
        f = {v.x, v.y, -v.z};
    }
    // A frozen HUD or a pair shot keeps the focus actor's point alone; with no focus actor, that
    // is the origin.
    if (shot_number < first_pair_shot && half(rdram, game::hud::frozen) == 0) {
        const Point va = view(rdram, static_cast<u32>(read_s16(rdram, list)));
        const Point vb = view(rdram, static_cast<u32>(read_s16(rdram, list + 2)));
        const float dx = va.x - vb.x, dz = va.z - vb.z;
        float d = sqrt_s(dx * dx + dz * dz);
        // The clamp limits how far the weight moves from the focus to the pair: a distance of 300
        // counts as 200, and at 0 the pair has no weight.
        d = d < widest_pair ? d : widest_pair;
        const auto w = static_cast<float>(k(rdram, blend_factor) * static_cast<double>(d));
        const auto fw = static_cast<float>(k(rdram, focus_weight) - static_cast<double>(w));
        const auto pw = static_cast<float>(k(rdram, pair_weight) * static_cast<double>(w));
        f = {(va.x + vb.x) * pw + f.x * fw, (va.y + vb.y) * pw + f.y * fw, -(va.z + vb.z) * pw + f.z * fw};
    }
    set_f32(ctx, 28, f.x);
    set_f32(ctx, 22, f.y);
    set_f32(ctx, 30, f.z);
    set_reg(ctx, s3, static_cast<u32>(static_cast<s32>(static_cast<s16>(event))));
    set_reg(ctx, s2, static_cast<u32>(static_cast<s32>(shot_number)));
    set_reg(ctx, s1, static_cast<u32>(j));
    set_reg(ctx, s0, list);
    // f12 and f2 are set last, since camera_angle loads f12 with its own argument and its call may
    // change f2.
    set_f64(ctx, 12, static_cast<double>(camera_angle(rdram, ctx)));
    set_f64(ctx, 2, k(rdram, current_turn));
    static_9_c(rdram, ctx);
}

// The close-up camera's current-angle loop: one turn (f2) off the angle (f12).
void func_800ED6D0(u8* rdram, guest_context* ctx) {
    // Relies on the open frame and on the carrier registers as func_800ED464 left them; f2 must be
    // positive for the loop to end.
    set_f64(ctx, 12, reg_f64(ctx, 12) - reg_f64(ctx, 2));
    static_9_c(rdram, ctx);
}
