// The rule the control decisions apply while the controlled actor stands in
// state 1: retarget to the second linked actor when the target is far, push
// the stick when the partner needs it, or take the edge handlers by where
// the actor stands.
#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/decision_helpers.hpp"

#include "../control_switch.hpp"
#include "zarn/guest.hpp"

using namespace guest;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;
namespace control = game::control;
namespace helpers = game::decision_helpers;

namespace {

constexpr s16 standing_state = 1;
constexpr s16 partner_state = 27;
constexpr u8 role_lead = 0x01;
constexpr u8 needs_help = 0x20;     // meter_flags
constexpr u16 at_the_edge = 0x0020; // state_flags
constexpr u16 far_edge_handler = 63;
constexpr u16 near_edge_handler = 64;
constexpr s32 edge_index = 2;

} // namespace

// The state-1 rule of the control decisions.
void func_8010B280(u8* rdram, guest_context* ctx) {
    const u32 a = control::controlled(rdram);
    if (read_s16(rdram, a + actor::state_id) != standing_state) {
        return;
    }
    const u32 c = control::record(rdram);
    if ((read_u8(rdram, a + actor::actor_flags) & role_lead) != 0) {
        const s8 second = read_s8(rdram, a + actor::second_link_index);
        if (second != read_s8(rdram, a + actor::linked_index) &&
            static_cast<double>(read_f32(rdram, c + rec::target_floor_distance)) >
                read_f64(rdram, helpers::state1_far)) {
            write_u8(rdram, a + actor::linked_index, static_cast<u8>(second));
            return;
        }
        const u32 u = read_u32(rdram, cc::second_actor);
        const u32 ut = read_u32(rdram, cc::second_target);
        if (read_s16(rdram, u + actor::state_id) == partner_state ||
            (read_u8(rdram, u + actor::meter_flags) & needs_help) != 0 ||
            (read_u8(rdram, ut + actor::meter_flags) & needs_help) != 0) {
            call(rdram, ctx, func_80119804);
            return;
        }
    }
    if ((read_u16(rdram, a + actor::state_flags) & at_the_edge) == 0) {
        return;
    }
    if (read_f64(rdram, helpers::state1_z) <= static_cast<double>(read_f32(rdram, cc::actor_point_z))) {
        control::switch_handler(rdram, far_edge_handler);
        return;
    }
    const bool at_edge_index = read_s8(rdram, a + actor::index) == edge_index;
    const bool low_quarter = read_s16(rdram, c + rec::own_side) < 2;
    if (at_edge_index == low_quarter) {
        control::switch_handler(rdram, near_edge_handler);
    }
}
