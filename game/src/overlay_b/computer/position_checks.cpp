// The choices the computer player makes by where the pair stands: a run to
// the edge behind the actor (handler 81), the pair's offset on one side of
// the floor (79 and 80), the target near a centre line (54 to 56), and the
// two measures of the room behind the actor.
#include "game/functions.hpp"
#include "game/overlay_b/computer/decision_choosers.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "../decision_terms.hpp"
#include "zarn/guest.hpp"

#include <cmath>

using namespace guest;
using namespace game::decision_terms;
using namespace game::decision_choosers;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;
namespace geo = game::plane_geometry;
namespace profile = game::profile_record;

namespace {

constexpr u32 run_81 = 0x80000;
constexpr u32 offset_79 = 0x8000;
constexpr u32 offset_80 = 0x10000;
constexpr u32 centre_54 = 0x200;
constexpr u32 centre_55 = 0x400;
constexpr u32 centre_56 = 0x800;

// The side of the floor behind the current actor, away from its target.
GUEST_INLINE s16 side_behind(u8* rdram, guest_context* ctx) {
    const u32 d = call(rdram, ctx, func_80139F68, {cc::actor_point, cc::target_point});
    return static_cast<s16>(quot_s32(static_cast<s32>(d), 2) ^ 2);
}

struct Room {
    s16 side;
    float edge; // the distance to that side
    float step; // the actor's running step
    float run;  // the run the room must exceed
};

// The run of seven steps plus a margin, rounded to single precision.
Room measure_room(u8* rdram, guest_context* ctx, u32 margin) {
    const u32 a = game::control::controlled(rdram);
    call(rdram, ctx, func_8013DB00, {a, 0, 2});
    const float r = reg_f32(ctx, 0);
    const float run = static_cast<float>(static_cast<double>(steps_to_room * r) + read_f64(rdram, margin));
    const s16 q = side_behind(rdram, ctx);
    call(rdram, ctx, func_8010B034, {widened(q), cc::actor_point});
    return {q, reg_f32(ctx, 0), r, run};
}

void keep_room(u8* rdram, u32 record, const Room& room, u32 base) {
    if (record == 0) {
        return;
    }
    write_u16(rdram, record + room_side, static_cast<u16>(room.side));
    const double steps = (static_cast<double>(room.edge) - read_f64(rdram, base)) / static_cast<double>(room.step);
    write_u8(rdram, record + room_steps, static_cast<u8>(trunc_w(steps)));
}

// The target near a centre line: its x or its height word within the band.
GUEST_INLINE bool near_centre(const u8* rdram, u32 band) {
    return below(rdram, std::fabs(read_f32(rdram, cc::target_point)), band) ||
           below(rdram, std::fabs(read_f32(rdram, cc::target_point + 4)), band);
}

GUEST_INLINE bool beyond_product(const u8* rdram, u32 c, u32 factor, float d) {
    return static_cast<double>(field(rdram, c, rec::target_state_estimate)) >
           read_f64(rdram, factor) * static_cast<double>(d);
}

// The last tests of the offset choice: handler 79 near a centre line.
u32 offset_by_centre(u8* rdram, guest_context* ctx, u32 moves) {
    if (!any(moves, offset_79)) {
        return 0;
    }
    return near_centre(rdram, pos_last_centre) ? set_handler(rdram, ctx, 79) : 0;
}

u32 centre_by_action(u8* rdram, guest_context* ctx, u32 c, u32 a, u32 bit, u32 flags_word, u32 handler) {
    const s16 v = target_class(rdram, c);
    if (field(rdram, c, rec::target_state_estimate) < 31 && v != 1) {
        return 0;
    }
    if (!any(profile_word(rdram, a, profile::action_feature_bits), bit)) {
        return 0;
    }
    const u32 flags = read_u32(rdram, flags_word + action_set_stride * widened(index_of(rdram, a)));
    if (v == 8 && any(flags, reach_measured)) {
        return 0;
    }
    return set_handler(rdram, ctx, handler);
}

} // namespace

// Handler 81: a run to the edge behind with the target in line; v0 = 1 when chosen.
void func_801021B8(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    if (!any(control_flags(rdram, x.c), 0x0010) || !decided(rdram, ctx, func_80103F80, {0})) {
        set_reg(ctx, v0, 0);
        return;
    }
    const bool passed = target_class(rdram, x.c) == 13 && skill_test(rdram, ctx, x.c);
    const bool ahead =
        field(rdram, x.c, rec::target_state_estimate) > s16_entry(rdram, room_thresholds, trait(rdram, trait_25));
    if ((passed || ahead) && any(profile_word(rdram, x.a, profile::action_feature_bits), run_81)) {
        set_reg(ctx, v0, set_handler(rdram, ctx, 81));
        return;
    }
    set_reg(ctx, v0, 0);
}

// Handlers 79 and 80 by the pair's offset along the side both stand on; v0 = 1 when chosen.
void func_8010229C(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const s16 own_side = field(rdram, x.c, rec::own_side);
    if (counted_match_ending(rdram) || above(rdram, read_f32(rdram, cc::target_point_z), pos_z_limit) ||
        own_side != field(rdram, x.c, rec::target_side)) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 word = 4 * static_cast<u32>(own_side & 1);
    const float d = std::fabs(read_f32(rdram, cc::actor_point + word) - read_f32(rdram, cc::target_point + word));
    const u32 moves = profile_word(rdram, x.a, profile::action_feature_bits);
    const s16 v = target_class(rdram, x.c);
    u32 result = 0;
    if (v == 8 || v == 9 || v == 13) {
        if (above(rdram, d, pos_close_far)) {
            if (beyond_product(rdram, x.c, pos_close_factor, d) && any(moves, offset_80)) {
                set_reg(ctx, v0, set_handler(rdram, ctx, 80));
                return;
            }
        } else if (below(rdram, d, pos_close_near) && any(moves, offset_79) && near_centre(rdram, pos_close_centre)) {
            set_reg(ctx, v0, set_handler(rdram, ctx, 79));
            return;
        }
        result = beyond_product(rdram, x.c, pos_close_rest, d) ? offset_by_centre(rdram, ctx, moves) : 0;
    } else if (above(rdram, d, pos_other_far)) {
        result = any(moves, offset_80) ? set_handler(rdram, ctx, 80) : offset_by_centre(rdram, ctx, moves);
    } else if (below(rdram, d, pos_other_near)) {
        if (!any(moves, offset_79)) {
            result = 0;
        } else {
            result = near_centre(rdram, pos_other_centre) ? set_handler(rdram, ctx, 79)
                                                          : offset_by_centre(rdram, ctx, moves);
        }
    } else {
        result = offset_by_centre(rdram, ctx, moves);
    }
    set_reg(ctx, v0, result);
}

// Handlers 54, 55 and 56 with the target near a centre line, by selector a0
// (1, 0 and 2); v0 = 1 when chosen.
void func_80102604(u8* rdram, guest_context* ctx) {
    const s8 selector = reg_s8(ctx, a0);
    const Scene x = scene(rdram);
    const float tx = read_f32(rdram, cc::target_point);
    const float tz = read_f32(rdram, cc::target_point_z);
    if ((!below(rdram, std::fabs(tx), centre_band) && !below(rdram, std::fabs(tz), centre_band)) ||
        !below(rdram, tz, centre_z_limit)) {
        set_reg(ctx, v0, 0);
        return;
    }
    u32 result = 0;
    switch (selector) {
    case 1: result = centre_by_action(rdram, ctx, x.c, x.a, centre_54, action_flags_265, 54); break;
    case 0: result = centre_by_action(rdram, ctx, x.c, x.a, centre_55, action_flags_266, 55); break;
    case 2:
        if (!any(byte_of(rdram, x.a, actor::meter_flags), 0x02) && trait(rdram, trait_27) != 2 &&
            any(profile_word(rdram, x.a, profile::action_feature_bits), centre_56)) {
            result = set_handler(rdram, ctx, 56);
        }
        break;
    default: break;
    }
    set_reg(ctx, v0, result);
}

// v0 = 1 when the room behind the current actor lies within the band; then
// the side and the steps to its edge go to record a0 (when not 0).
void func_80103E5C(u8* rdram, guest_context* ctx) {
    const u32 record = reg_u32(ctx, a0);
    const Room room = measure_room(rdram, ctx, band_margin);
    if (!(room.edge > room.run) || !below(rdram, room.edge, band_far)) {
        set_reg(ctx, v0, 0);
        return;
    }
    keep_room(rdram, record, room, band_margin);
    set_reg(ctx, v0, 1);
}

// v0 = 1 when there is room behind the current actor and the target stands
// in line with the run and within reach of its end; then the side and the
// steps go to record a0 (when not 0).
void func_80103F80(u8* rdram, guest_context* ctx) {
    const u32 record = reg_u32(ctx, a0);
    const Room room = measure_room(rdram, ctx, room_margin);
    if (!(room.edge > room.run)) {
        set_reg(ctx, v0, 0);
        return;
    }
    const Frame frame(ctx, 2 * geo::offset_record_size);
    const u32 edge_point = frame.address();
    const u32 offset = frame.address(geo::offset_record_size);
    for (u32 w = 0; w < cc::point_words; w++) {
        write_u32(rdram, edge_point + 4 * w, read_u32(rdram, cc::actor_point + 4 * w));
    }
    const bool on_z = (room.side & 1) == 0;
    const float line = room.side < 2 ? edge_line : -edge_line;
    write_f32(rdram, edge_point + (on_z ? 8u : 0u), line);
    call(rdram, ctx, func_8013A1A8, {edge_point, cc::target_point, offset});
    const float s = reg_f32(ctx, 0);
    const u32 turn = call(rdram, ctx, func_80139F9C,
                          {read_u32(rdram, offset + geo::offset_angle),
                           read_u32(rdram, game::direction_codes::quarter_angles_b + 4 * widened(room.side))});
    const auto off_line = static_cast<s32>(call(rdram, ctx, func_80139E50, {turn}));
    const u32 a = game::control::controlled(rdram);
    const float reach =
        read_f32(rdram, cc::move_slot(static_cast<u32>(index_of(rdram, a)), reach_slot) + cc::move_slot_reach);
    if (off_line > in_line_turn ||
        !(static_cast<double>(s) < static_cast<double>(reach) + read_f64(rdram, room_reach))) {
        set_reg(ctx, v0, 0);
        return;
    }
    keep_room(rdram, record, room, room_step_base);
    set_reg(ctx, v0, 1);
}
