// What the computer player perceives: the quadrant of a point, and the
// actors' values and distances copied into the control record with an error
// that shrinks as the record's skill grows, together with the bits that say
// how the two actors' postures pair up.
#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"

#include "../control_switch.hpp"
#include "../overlay_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using game::overlay_terms::any;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace control = game::control;
namespace cc = game::control_context;

namespace {

// How wide each value's error may be, as a share of the value.
constexpr float own_share = 0.1f;
constexpr float target_value_10_share = 0.3f;
constexpr float target_value_14_share = 0.2f;
constexpr float distance_share = 0.2f;
constexpr float height_share = 0.1f;
constexpr float target_countdown_share = 0.3f;
// The target's state value in its waiting state.
constexpr s16 waiting_state = 49;
constexpr s16 waiting_value = 60;

// state_flags bits the posture pairs are read from.
constexpr u16 posture_08 = 0x0008;
constexpr u16 posture_10 = 0x0010;
constexpr u16 posture_20 = 0x0020;
constexpr u16 posture_80 = 0x0080;

GUEST_INLINE float blurred(u8* rdram, guest_context* ctx, float value, float share) {
    set_f32(ctx, 12, value);
    set_f32(ctx, 14, share);
    call(rdram, ctx, func_8010B114);
    return reg_f32(ctx, 0);
}
GUEST_INLINE void blur_half(u8* rdram, guest_context* ctx, u32 to, u32 from, float share) {
    const float value = blurred(rdram, ctx, static_cast<float>(read_s16(rdram, from)), share);
    write_u16(rdram, to, static_cast<u16>(trunc_w_s(value)));
}

// The posture-pair bit: the row by the controlled actor's first posture bit,
// the column by the target's.
GUEST_INLINE u16 posture_pair(u16 own, u16 other) {
    if (any(own, posture_08)) {
        if (any(other, posture_08)) {
            return 0x0010;
        }
        if (any(other, posture_80)) {
            return 0x2000;
        }
        return any(other, posture_10) ? 0x0020 : 0x0040;
    }
    if (any(own, posture_10)) {
        if (any(other, posture_08)) {
            return 0x0080;
        }
        return any(other, posture_10) ? 0x0100 : 0x0200;
    }
    if (any(own, posture_20)) {
        if (any(other, posture_08)) {
            return 0x0400;
        }
        return any(other, posture_10) ? 0x0800 : 0x1000;
    }
    if (any(own, posture_80)) {
        if (any(other, posture_08)) {
            return 0x4000;
        }
        return any(other, posture_80) ? 0x8000 : 0;
    }
    return 0;
}

} // namespace

// v0 = the quadrant 0..3 of actor a0's reference point: 0 for +x +z, then
// clockwise; a coordinate that is not above 0 (NaN included) counts as below.
void func_8010ACC4(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const bool east = read_f32(rdram, a + actor::base_x) > 0.0f;
    const bool north = read_f32(rdram, a + actor::base_z) > 0.0f;
    u32 quadrant = 0;
    if (east) {
        quadrant = north ? 0 : 1;
    } else {
        quadrant = north ? 3 : 2;
    }
    set_reg(ctx, v0, quadrant);
}

// Blurs both actors' values, the distance and the height gap into the
// current record, in the order the draws are taken, and rebuilds its
// posture-pair bits.
void func_8010AD24(u8* rdram, guest_context* ctx) {
    const u32 c = control::record(rdram);
    const u32 a = control::controlled(rdram);
    const u32 t = control::target(rdram);
    blur_half(rdram, ctx, c + rec::own_gauge_estimate, a + actor::gauge, own_share);
    blur_half(rdram, ctx, c + rec::target_gauge_estimate, t + actor::gauge, target_value_10_share);
    blur_half(rdram, ctx, c + rec::own_meter_estimate, a + actor::meter, own_share);
    blur_half(rdram, ctx, c + rec::target_meter_estimate, t + actor::meter, target_value_14_share);
    write_f32(rdram, c + rec::target_distance,
              blurred(rdram, ctx, read_f32(rdram, c + rec::target_floor_distance), distance_share));
    write_f32(rdram, c + rec::height_gap, blurred(rdram, ctx, read_f32(rdram, c + rec::height_gap), height_share));
    switch (read_s16(rdram, t + actor::state_id)) {
    case 24:
    case 52:
    case 53:
    case 55:
        blur_half(rdram, ctx, c + rec::target_state_estimate, t + actor::recovery_count, target_countdown_share);
        break;
    case waiting_state: write_u16(rdram, c + rec::target_state_estimate, static_cast<u16>(waiting_value)); break;
    default: write_u16(rdram, c + rec::target_state_estimate, 0); break;
    }
    const u16 kept = static_cast<u16>(read_u16(rdram, c + rec::control_flags) & rec::kept_flags);
    const u16 pair = posture_pair(read_u16(rdram, a + actor::state_flags), read_u16(rdram, t + actor::state_flags));
    write_u16(rdram, c + rec::control_flags, static_cast<u16>(kept | pair));
}

// f0 = value f12 with a random error of at most share f14 of it, smaller the
// higher the current record's skill; never below 0. One draw.
void func_8010B114(u8* rdram, guest_context* ctx) {
    const float value = reg_f32(ctx, 12);
    const float share = reg_f32(ctx, 14);
    const double scale = read_f64(rdram, cc::blur_a);
    const double base = read_f64(rdram, cc::blur_b);
    const double centre = read_f64(rdram, cc::blur_c);
    const s16 skill = read_s16(rdram, control::record(rdram) + rec::skill);
    float width = static_cast<float>(base - scale * static_cast<double>(skill)) * value;
    const float cap = value * share;
    if (width > cap) {
        width = cap;
    }
    const auto draw = static_cast<s16>(call(rdram, ctx, func_8013B484));
    const double w = width;
    const auto result =
        static_cast<float>(static_cast<double>(value) + scale * w * static_cast<double>(draw) - centre * w);
    set_f32(ctx, 0, result < 0.0f ? 0.0f : result);
}
