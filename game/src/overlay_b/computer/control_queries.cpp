// Small questions the control handlers ask: the frame counts of actors in
// the edge-run states, how far a point is from a side of the floor, whether
// an actor has turned its back, and a value drawn from a threshold table.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"

#include "../angle_rules.hpp"
#include "../control_switch.hpp"
#include "zarn/guest.hpp"

using namespace guest;
namespace actor = game::actor_record;
namespace cc = game::control_context;
namespace geo = game::plane_geometry;

namespace {

// The run states: 90 and 94 differ only in bit 2.
constexpr u16 run_state_mask = 0xFFFB;
constexpr s16 run_state = 90;
constexpr s16 no_run = -1;
constexpr s16 glide_states[] = {91, 95, 99};

// A value table entry: s16 threshold, s16 value.
constexpr u32 value_entry_size = 4;
constexpr u32 value_entry_value = 2;

GUEST_INLINE u32 actor_at(const guest_context* ctx) {
    return actor::at(static_cast<u32>(static_cast<s32>(reg_s16(ctx, a0))));
}

} // namespace

// v0 = the step frames of actor a0 (index) in a run state, else -1.
void func_8010A7BC(u8* rdram, guest_context* ctx) {
    const u32 a = actor_at(ctx);
    const bool running = (read_u16(rdram, a + actor::state_id) & run_state_mask) == static_cast<u16>(run_state);
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(running ? read_s16(rdram, a + actor::step_frames) : no_run)));
}

// v0 = the glide frames of actor a0 (index) in a glide state, else 0.
void func_8010A81C(u8* rdram, guest_context* ctx) {
    const u32 a = actor_at(ctx);
    const s16 state = read_s16(rdram, a + actor::state_id);
    s16 frames = 0;
    for (const s16 s : glide_states) {
        if (state == s) {
            frames = read_s16(rdram, a + actor::glide_frames);
        }
    }
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(frames)));
}

// f0 = the distance from point a1 to side a0 of the floor; 0 for a side that
// is none of the four.
void func_8010B034(u8* rdram, guest_context* ctx) {
    const s16 side = reg_s16(ctx, a0);
    const u32 p = reg_u32(ctx, a1);
    const double x = read_f32(rdram, p + 0);
    const double z = read_f32(rdram, p + 8);
    double distance = 0.0;
    switch (side) {
    case 0: distance = read_f64(rdram, cc::side_far) - z; break;
    case 1: distance = read_f64(rdram, cc::side_far) - x; break;
    case 2: distance = read_f64(rdram, cc::side_near) + z; break;
    case 3: distance = read_f64(rdram, cc::side_near) + x; break;
    default: break;
    }
    set_f32(ctx, 0, static_cast<float>(distance));
}

// v0 = 1 when actor a1 faces a quarter turn or more away from the direction
// from actor a0 to it.
void func_8010B0C8(u8* rdram, guest_context* ctx) {
    const u32 from = reg_u32(ctx, a0);
    const u32 to = reg_u32(ctx, a1);
    const Frame record(ctx, geo::offset_record_size);
    call(rdram, ctx, func_8013A1A8, {from + actor::base_position, to + actor::base_position, record.address()});
    const u32 direction = read_u32(rdram, record.address(geo::offset_angle));
    const auto d = static_cast<s32>(call(rdram, ctx, func_80139F9C, {direction, read_u32(rdram, to + actor::facing)}));
    set_reg(ctx, v0, game::angles::magnitude(d) >= game::angles::quarter_turn ? 1u : 0u);
}

// v0 = the value of value table a0 that one draw chooses; 0 past its last threshold.
void func_8010B208(u8* rdram, guest_context* ctx) {
    const u32 table = reg_u32(ctx, a0);
    const auto draw = static_cast<s16>(call(rdram, ctx, func_8013B484));
    const game::control::ThresholdChoice chosen =
        game::control::choose_threshold_entry(rdram, table, value_entry_size, draw);
    const s16 value = chosen.terminator ? 0 : read_s16(rdram, chosen.entry + value_entry_value);
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(value)));
}
