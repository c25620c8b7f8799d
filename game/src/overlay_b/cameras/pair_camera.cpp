// The pair camera: frames the first two listed actors from a shot kind the
// event or the actors' characters choose, swings round the target when the
// goal direction changes much, and eases. Its routine runs on through two
// entries of the section table, carried by the registers named below.
#include "game/functions.hpp"
#include "game/overlay_b/cameras/camera_state.hpp"

#include "camera_steps.hpp"
#include "../overlay_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using game::overlay_terms::absolute;
using game::overlay_terms::half;
using game::overlay_terms::set_half;
using namespace game::camera_steps;
namespace cam = game::camera_state;

namespace {

// Tuning doubles of the overlay's data.
constexpr u32 width_factor = 0x8014F458u;
constexpr u32 size_factor = 0x8014F460u;
constexpr u32 centre_factor = 0x8014F468u;
// close_size is tested first, then middle_size and wide_size in rising order, and those two only
// when the centre is at least far_depth deep. Changing their order in value would make a zoom step
// unreachable.
constexpr u32 close_size = 0x8014F470u;
constexpr u32 low_height = 0x8014F478u;
constexpr u32 far_depth = 0x8014F480u;
constexpr u32 middle_size = 0x8014F488u;
constexpr u32 wide_size = 0x8014F490u;
constexpr u32 zoom_per_size = 0x8014F498u;
constexpr u32 zoom_rate = 0x8014F4A0u;
// Beyond this pair distance a randomly drawn kind is dropped for kind 0.
constexpr u32 kind_reach = 0x8014F4A8u;
constexpr u32 outside_factor = 0x8014F4F8u;
constexpr u32 far_depth_a = 0x8014F500u;
constexpr u32 far_depth_b = 0x8014F508u;
constexpr u32 near_depth = 0x8014F510u;
constexpr u32 raised_centre_factor = 0x8014F518u;
// Each angle has its own pair of turn values: one taken off while the angle is too large, the
// other handed to wrap_angle for the low side.
constexpr u32 current_turn = 0x8014F520u;
constexpr u32 current_turn_up = 0x8014F528u;
constexpr u32 goal_turn = 0x8014F530u;
constexpr u32 goal_turn_up = 0x8014F538u;
constexpr u32 difference_high = 0x8014F540u;
constexpr u32 difference_high_turn = 0x8014F548u;
constexpr u32 difference_low = 0x8014F550u;
constexpr u32 difference_low_turn = 0x8014F558u;
constexpr u32 swing_limit = 0x8014F560u;
constexpr u32 swing_factor = 0x8014F568u;
constexpr u32 high_target_factor = 0x8014F570u;
constexpr u32 rates = 0x8014F578u;

// This bit of the event code makes both the zoom and the camera jump to their goals. It lies
// outside the 0x3F mask that extracts the kind, so it can accompany any kind.
constexpr u16 no_easing = 0x0080;
constexpr float latch_band = 80.0f;
constexpr float high_target = 250.0f;
// kind_frames starts at 0 on the call that picks the kind, so a count of 41 is reached 41 calls
// later.
constexpr s16 kind_cut_frames = 41;

GUEST_INLINE float scaled(const u8* rdram, u32 factor, float v) {
    // The product is formed in double and narrowed once. Doing it in float could round differently
    // and move comparisons that sit on a limit.
    return static_cast<float>(k(rdram, factor) * static_cast<double>(v));
}

// A random kind 7..11 other than the last one drawn.
s16 fresh_random_kind(u8* rdram, guest_context* ctx) {
    s16 kind = 0;
    do {
        kind = static_cast<s16>(7 + random_mod(rdram, ctx, 5));
    } while (kind == half(rdram, cam::last_random_kind));
    set_half(rdram, cam::last_random_kind, kind);
    return kind;
}

struct PairMeasures {
    u32 ia, ib; // the listed actors
    Point a, b;
    // dx, dy and dz are absolute differences, while cz has the opposite sign to the actors' own z.
    // r is measured on the floor plane with its x part already scaled by width_factor.
    float dx, dy, dz, cx, cy, cz, r;
    bool either_outside;
};

// Step 4 with event code 0: the kind from the actors' characters.
void kind_from_characters(u8* rdram, guest_context* ctx, const PairMeasures& p, s32 ia, s32 ib) {
    const u32 m = call(rdram, ctx, func_80122C88);
    u32 v = 0;
    for (const s32 x : {ia, ib}) {
        // The result is read as a signed byte and masked to 0..31 before the shift, which keeps
        // the shift defined for negative values: -1 tests bit 31.
        const s32 partner = static_cast<s8>(call(rdram, ctx, func_800F7A58, {static_cast<u32>(x)}) & 0xFF);
        if ((m & (1u << (static_cast<u32>(partner) & 31u))) != 0) {
            // The two actors' values are merged by OR, so 1 from one and 8 from the other give 9,
            // which selects a different group of kinds below.
            v |= call(rdram, ctx, func_80010F08, {static_cast<u32>(x)});
        }
    }
    if (v == 0) {
        // Clearing kind_active ends the running kind, so the next non-zero v makes a new choice.
        set_half(rdram, cam::kind_active, 0);
        set_half(rdram, cam::shot_kind, 0);
        return;
    }
    // A running kind is kept and only its frames are counted. Without this early return a new
    // random shot would be drawn on every call.
    if (half(rdram, cam::kind_active) != 0) {
        set_half(rdram, cam::kind_frames, half(rdram, cam::kind_frames) + 1);
        return;
    }
    set_half(rdram, cam::kind_active, 1);
    s16 kind = 0;
    if (v >= 9) {
        // Exactly 9 draws one of kinds 15 to 18. A larger value gives kind 0, yet kind_active
        // stays 1, so that choice holds until v falls to 0 or an event replaces it.
        kind = v == 9 ? static_cast<s16>(15 + random_mod(rdram, ctx, 4)) : 0;
    } else {
        kind = fresh_random_kind(rdram, ctx);
        if (v == 8) {
            const u32 ca = call(rdram, ctx, func_800F799C, {static_cast<u32>(ia)});
            const u32 cb = call(rdram, ctx, func_800F799C, {static_cast<u32>(ib)});
            if (((ca | cb) & 0x10) == 0) {
                // Neither actor has bit 0x10, so the kind is released at once and the choice is
                // tried again on the next call with event code 0.
                set_half(rdram, cam::kind_active, 0);
                kind = 0;
            } else {
                // Kind 13 is the shot that turns around the pair by side_angle, which is written
                // just below. It takes the place of kind 10, whose eye stays at the pair's x.
                if (kind == 10) {
                    kind = 13;
                }
                // When both actors carry the bit, a is taken as the leader. The angle uses the
                // signed x difference from the other actor to the leader, but the absolute depth
                // difference, negated.
                const bool a_leads = (ca & 0x10) != 0;
                const Point& s = a_leads ? p.a : p.b;
                const Point& u = a_leads ? p.b : p.a;
                write_f32(rdram, cam::side_angle, direction(rdram, ctx, s.x - u.x, -p.dz));
            }
        } else if (static_cast<double>(p.r) > k(rdram, kind_reach)) {
            kind = 0;
        }
    }
    set_half(rdram, cam::shot_kind, kind);
    set_half(rdram, cam::kind_frames, 0);
}

struct Goals {
    // The order is that of camera components 0 to 5: eye x, y, z, then target x, y, z. The loops
    // that write them by index depend on it.
    float ex, ey, ez, tx, ty, tz;
};

// Step 5: the goals of the running kind.
Goals kind_goals(u8* rdram, guest_context* ctx, const PairMeasures& p, float zoom) {
    // The low eye heights are used only while both actors are inside. Kind 4, for example, sets
    // the eye at 130 then, and at 400 otherwise.
    const bool low = !p.either_outside;
    float cx = p.cx, cy = p.cy, cz = p.cz;
    // The target starts as the pair's centre, so a case that sets only the eye still looks at the
    // pair.
    Goals g{0, 0, 0, cx, cy, cz};
    const auto eye = [&](float x, float y, float z) {
        g.ex = x;
        g.ey = y;
        g.ez = z;
    };
    const s16 kind = half(rdram, cam::shot_kind);
    switch (kind) {
    case 1: eye(cx - 380.0f, 300.0f, cz + 380.0f); break;
    case 2: eye(cx - 600.0f, 500.0f, cz + 600.0f); break;
    case 3: eye(cx - 700.0f, 800.0f, cz + 700.0f); break;
    case 4: eye(cx - 100.0f, low ? 130.0f : 400.0f, cz + 300.0f); break;
    case 5:
        // This shot ignores the pair. Its six values also go straight into the current components,
        // so the camera cuts to it instead of easing across.
        eye(-500.0f, 500.0f, -500.0f);
        g.tx = 0.0f;
        g.ty = 200.0f;
        g.tz = 0.0f;
        for (u32 n = 0; n < 6; n++) {
            const float values[6] = {g.ex, g.ey, g.ez, g.tx, g.ty, g.tz};
            write_f32(rdram, cam::component(cam::current, n), values[n]);
        }
        break;
    case 6: eye(250.0f, 350.0f, 250.0f); break;
    case 7: eye(cx + 100.0f, cy + 300.0f, cz + 200.0f); break;
    case 8: eye(cx + 400.0f, low ? 200.0f : 300.0f, cz); break;
    case 9: eye(cx - 400.0f, low ? 150.0f : 300.0f, cz + 100.0f); break;
    case 10: eye(cx, low ? 130.0f : 400.0f, cz + 300.0f); break;
    case 11: eye(cx, low ? 700.0f - cy : 400.0f, cz + 100.0f); break;
    case 12:
        // The low eye is used only when cy is above 120. With cy = 150 the eye sits at height 30
        // and at cz + 150.
        if (low && 180.0f - cy < 60.0f) {
            eye(cx + 10.0f, 180.0f - cy, cz + 300.0f - cy);
        } else {
            eye(cx + 10.0f, 400.0f, cz + 100.0f);
        }
        if (low && half(rdram, cam::kind_frames) >= kind_cut_frames) {
            // The eye set above still serves this call. This draw bypasses last_random_kind, so it
            // may repeat the kind drawn last.
            set_half(rdram, cam::shot_kind, static_cast<s32>(7 + random_mod(rdram, ctx, 5)));
        }
        break;
    case 13: {
        const float a = read_f32(rdram, cam::side_angle);
        // The eye stays 300 from the centre on the floor plane, in the direction stored when the
        // kind was chosen.
        eye(cx + 300.0f * sine(rdram, ctx, a), low ? 130.0f : 400.0f, cz - 300.0f * cosine(rdram, ctx, a));
        break;
    }
    case 14: {
        // This shot follows actor 1 by index, whichever two actors are listed. Both depths are
        // negated like cz, which leaves the eye 20 in z from the target: 50 against 30.
        const Point v1 = view(rdram, 1);
        eye(v1.x, 50.0f - v1.y, 50.0f - v1.z);
        g.tx = v1.x;
        g.ty = v1.y;
        g.tz = 30.0f - v1.z;
        break;
    }
    case 15:
        // For a pair at 230 or higher the eye drops to 120 and looks up; otherwise it looks down
        // from 400.
        if (cy >= 230.0f) {
            eye(cx + 200.0f, 120.0f, cz + 200.0f);
        } else {
            eye(cx, 400.0f, cz + 400.0f);
        }
        break;
    case 16: eye(cx, cy + 400.0f, cz + 200.0f); break;
    case 17:
        // The eye stands at a fixed spot 430 from the origin: on the z axis for cz of 0 or more,
        // else on the x axis on the pair's side. The target remains the pair's centre.
        if (cz >= 0.0f) {
            eye(0.0f, 150.0f, 430.0f);
        } else {
            eye(cx >= 0.0f ? 430.0f : -430.0f, 150.0f, 0.0f);
        }
        break;
    case 18:
        if (cy >= 230.0f) {
            eye(cx >= 0.0f ? 430.0f : -430.0f, 600.0f, cz >= 0.0f ? 430.0f : -430.0f);
        } else {
            eye(cx >= 0.0f ? 480.0f : -480.0f, 120.0f, cz + 150.0f);
        }
        break;
    default: {
        // No kind, the follow kind, and any kind the table does not name: follow the pair.
        if (!inside(rdram, ctx, cx, cz)) {
            cx = scaled(rdram, outside_factor, cx);
            cz = scaled(rdram, outside_factor, cz);
        }
        float ey = 40.0f * zoom + 300.0f;
        float ez = 350.0f + cz + 80.0f * zoom;
        // Either actor can satisfy this, but its own figure height must be exactly 0 and its own
        // depth limit must be reached. The near test has no height condition.
        const bool far = (f32_of(rdram, cam::figure_record(p.ia) + cam::figure_height) == 0.0f &&
                          static_cast<double>(p.a.z) >= k(rdram, far_depth_a)) ||
                         (f32_of(rdram, cam::figure_record(p.ib) + cam::figure_height) == 0.0f &&
                          static_cast<double>(p.b.z) >= k(rdram, far_depth_b));
        const bool near =
            static_cast<double>(p.a.z) <= k(rdram, near_depth) || static_cast<double>(p.b.z) <= k(rdram, near_depth);
        if (far && near) {
            // The eye is raised by 200 and brought 200 closer. Since ez was computed from the old
            // cz, the last step changes only where the camera looks.
            ey += 200.0f;
            ez -= 200.0f;
            cz = scaled(rdram, raised_centre_factor, cz + 50.0f);
        }
        g = {cx, ey, ez, cx, cy, cz};
        break;
    }
    }
    return g;
}

// The rest of the chain once the goal angle (f12, as a double) is wrapped
// below its turn: the swing, the latching, the easing and the publishing.
void finish_pair(u8* rdram, guest_context* ctx) {
    // The routine's values arrive in registers: f12 holds the goal angle, s0 the current angle,
    // f24, f22 and f26 the eye, s3, fp and f30 the target. s0, s3 and fp carry float bit patterns.
    const double ag = wrap_angle(reg_f64(ctx, 12), k(rdram, goal_turn), k(rdram, goal_turn_up));
    const auto ac = static_cast<double>(as_float(reg_u32(ctx, s0)));
    const u32 frame = reg_u32(ctx, sp);
    const u16 event = read_u16(rdram, frame + cam::pair_frame_event);
    float ex = reg_f32(ctx, 24);
    const float ey = reg_f32(ctx, 22);
    float ez = reg_f32(ctx, 26);
    const float tx = as_float(reg_u32(ctx, s3));
    const float ty = as_float(reg_u32(ctx, fp));
    const float tz = reg_f32(ctx, 30);

    double d = ac - ag;
    // Two directions on either side of the wrap point differ by almost a full turn in plain
    // subtraction. This correction makes them count as close, so the camera does not swing the
    // long way round.
    if (d > k(rdram, difference_high)) {
        d -= k(rdram, difference_high_turn);
    } else if (d < k(rdram, difference_low)) {
        d += k(rdram, difference_low_turn);
    }
    if ((d < 0.0 ? -d : d) > k(rdram, swing_limit)) {
        const auto swung = static_cast<float>(ag + k(rdram, swing_factor) * d);
        // The swing changes only the eye's direction around the target. Offsets of 300 and 400
        // give a distance of 500, which is kept at the new angle, and the eye height is untouched.
        const float rho = sqrt_s((ex - tx) * (ex - tx) + (ez - tz) * (ez - tz));
        ex = tx + rho * sine(rdram, ctx, swung);
        ez = tz + rho * cosine(rdram, ctx, swung);
    } else if (ac != 0.0 && half(rdram, cam::shot_kind) == 0) {
        // The follow kind shares the default case of kind_goals with kind 0, so this marks the
        // state without changing the framing rule.
        set_half(rdram, cam::shot_kind, cam::follow_kind);
    }

    // The drift mixes the eye's x and z with the target's height, component 4. A change in eye
    // height alone therefore does not latch new goals.
    const float ox = current(rdram, 0) - ex, oy = current(rdram, 4) - ty, oz = current(rdram, 2) - ez;
    // Kinds above 3 write their goals on every call. Lower kinds wait until the drift reaches 80.
    if (half(rdram, cam::shot_kind) > 3 || sqrt_s(ox * ox + oy * oy + oz * oz) >= latch_band) {
        const float values[6] = {ex, ey, ez, tx, ty, tz};
        for (u32 n = 0; n < 6; n++) {
            set_goal(rdram, n, values[n]);
        }
    }
    // This follows the latching so that it overrides the target height just written. It applies
    // even when the latch did not fire.
    if (ty >= high_target) {
        set_goal(rdram, 4, scaled(rdram, high_target_factor, ty));
    }
    if ((event & no_easing) != 0) {
        snap_and_publish(rdram);
    } else {
        ease_and_publish(rdram, rates);
    }
    // This releases the frame that func_800EBEFC opened, so each path through the chain must end
    // here, after the event has been read from that frame.
    close_chain_frame(rdram, ctx, cam::pair_frame_size, cam::pair_frame_saved);
}

// The first test of the goal angle's loop: f12 = the goal angle, f2 = its turn.
void static_9_b(u8* rdram, guest_context* ctx) {
    // func_800ECE10 takes one turn off and comes back here, so an angle of 2.5 turns passes twice
    // before finish_pair. The test is strict: an angle of exactly one turn is left alone.
    if (reg_f64(ctx, 12) > reg_f64(ctx, 2)) {
        func_800ECE10(rdram, ctx);
        return;
    }
    finish_pair(rdram, ctx);
}

// The current angle wrapped below zero too, kept in s0; the goal angle from
// the goal eye and target; then its loop.
void goal_angle(u8* rdram, guest_context* ctx) {
    const double ac = wrap_angle(reg_f64(ctx, 2), k(rdram, current_turn), k(rdram, current_turn_up));
    // The angle moves to s0 because f2 is about to be reused for the goal angle's turn.
    set_reg(ctx, s0, bits(static_cast<float>(ac)));
    const float ag =
        direction(rdram, ctx, reg_f32(ctx, 24) - as_float(reg_u32(ctx, s3)), reg_f32(ctx, 26) - reg_f32(ctx, 30));
    set_f64(ctx, 12, static_cast<double>(ag));
    set_f64(ctx, 2, k(rdram, goal_turn));
    static_9_b(rdram, ctx);
}

// The first test of the current angle's loop: f2 = the angle, f4 = its turn.
void static_9_a(u8* rdram, guest_context* ctx) {
    // func_800ECD88 subtracts one turn and re-enters this test until the angle no longer exceeds
    // f4; then the goal angle is worked out.
    if (reg_f64(ctx, 2) > reg_f64(ctx, 4)) {
        func_800ECD88(rdram, ctx);
        return;
    }
    goal_angle(rdram, ctx);
}

} // namespace

// The pair camera for event code a0 (s16) and the actors listed at a1.
void func_800EBEFC(u8* rdram, guest_context* ctx) {
    const u16 event = reg_u16(ctx, a0);
    const u32 list = reg_u32(ctx, a1);
    const u32 frame = open_chain_frame(rdram, ctx, cam::pair_frame_size, cam::pair_frame_saved);
    // The event is kept in the frame because finish_pair needs it after control has passed through
    // the angle loops, which carry only registers.
    write_u16(rdram, frame + cam::pair_frame_event, event);
    const s32 ia = read_s16(rdram, list);
    const s32 ib = read_s16(rdram, list + 2);

    PairMeasures p{};
    p.ia = static_cast<u32>(ia);
    p.ib = static_cast<u32>(ib);
    p.a = view(rdram, static_cast<u32>(ia));
    p.b = view(rdram, static_cast<u32>(ib));
    p.dx = absolute(p.a.x - p.b.x);
    p.dy = absolute(p.a.y - p.b.y);
    p.dz = absolute(p.a.z - p.b.z);
    const float wide = scaled(rdram, width_factor, p.dx);
    // The widest of the three separations decides the size, so a pair far apart in height alone
    // also widens the shot.
    float largest = wide > p.dz ? wide : p.dz;
    largest = largest > p.dy ? largest : p.dy;
    const float size = scaled(rdram, size_factor, largest);
    p.cx = scaled(rdram, centre_factor, p.a.x + p.b.x);
    p.cy = scaled(rdram, centre_factor, p.a.y + p.b.y);
    p.cz = -scaled(rdram, centre_factor, p.a.z + p.b.z);

    float c = 0.0f;
    // c is the zoom goal. A close pair gets 2 or 4 by height difference, a deep pair 8, 16 or 21
    // by size, and the remaining pairs a value proportional to their size.
    if (static_cast<double>(size) < k(rdram, close_size)) {
        c = static_cast<double>(p.dy) < k(rdram, low_height) ? 2.0f : 4.0f;
    } else if (static_cast<double>(p.cz) >= k(rdram, far_depth)) {
        if (static_cast<double>(size) < k(rdram, middle_size)) {
            c = 8.0f;
        } else if (static_cast<double>(size) < k(rdram, wide_size)) {
            c = 16.0f;
            // The centre factor is applied a second time here, on top of the centre already found.
            // The widest case below goes further and uses the origin.
            p.cx = scaled(rdram, centre_factor, p.cx);
            p.cz = scaled(rdram, centre_factor, p.cz);
        } else {
            c = 21.0f;
            p.cx = 0.0f;
            p.cz = 0.0f;
        }
    } else {
        c = scaled(rdram, zoom_per_size, size);
    }
    float zoom = c;
    if ((event & no_easing) == 0) {
        const float z = read_f32(rdram, cam::zoom);
        // Only a share of the gap to c is closed per call. With the no-easing bit set, zoom takes
        // c directly.
        zoom = static_cast<float>(static_cast<double>(z) - k(rdram, zoom_rate) * static_cast<double>(z - c));
    }
    write_f32(rdram, cam::zoom, zoom);

    p.r = sqrt_s(wide * wide + p.dz * p.dz);
    p.either_outside = !inside(rdram, ctx, p.a.x, p.a.z) || !inside(rdram, ctx, p.b.x, p.b.z);

    if (event != 0) {
        // Event 0x0085 gives kind 5 with no easing. Repeating the running kind only advances its
        // frame count, while a different one restarts the count at 0.
        const s16 q = static_cast<s16>(event & 0x3F);
        if (half(rdram, cam::kind_active) != 0 && q == half(rdram, cam::shot_kind)) {
            set_half(rdram, cam::kind_frames, half(rdram, cam::kind_frames) + 1);
        } else {
            set_half(rdram, cam::kind_frames, 0);
            set_half(rdram, cam::shot_kind, q);
            set_half(rdram, cam::kind_active, 1);
        }
    } else {
        kind_from_characters(rdram, ctx, p, ia, ib);
    }

    const Goals g = kind_goals(rdram, ctx, p, zoom);
    set_f32(ctx, 24, g.ex);
    set_f32(ctx, 22, g.ey);
    set_f32(ctx, 26, g.ez);
    set_reg(ctx, s3, bits(g.tx));
    set_reg(ctx, fp, bits(g.ty));
    set_f32(ctx, 30, g.tz);
    set_reg(ctx, s7, p.either_outside ? 1 : 0);
    // static_9_a expects the current angle in f2 and its turn in f4, so both must be loaded after
    // the last use of the goals' helpers.
    set_f64(ctx, 2, static_cast<double>(camera_angle(rdram, ctx)));
    set_f64(ctx, 4, k(rdram, current_turn));
    static_9_a(rdram, ctx);
}

// The pair camera's current-angle loop: one turn (f4) off the angle (f2).
void func_800ECD88(u8* rdram, guest_context* ctx) {
    // Here f2 is the angle and f4 the turn. In the goal-angle loop f2 is the turn instead, so the
    // two entries cannot share their registers' meaning.
    set_f64(ctx, 2, reg_f64(ctx, 2) - reg_f64(ctx, 4));
    static_9_a(rdram, ctx);
}

// The pair camera's goal-angle loop: one turn (f2) off the angle (f12).
void func_800ECE10(u8* rdram, guest_context* ctx) {
    set_f64(ctx, 12, reg_f64(ctx, 12) - reg_f64(ctx, 2));
    static_9_b(rdram, ctx);
}

// Empty in the game.
void func_800ED454(u8*, guest_context*) {}
