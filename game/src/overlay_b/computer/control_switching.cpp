// How the computer player hands over from one control handler to the next:
// a plain switch, one that runs the control step again in this frame, one
// only to a different handler, a weighted random choice from a table, and one
// that gives the new handler a parameter.
#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/actors/state_entry.hpp"

#include "../control_switch.hpp"
#include "zarn/guest.hpp"

using namespace guest;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace control = game::control;

namespace {

// A weighted table entry: s16 threshold, u16 handler, u16 flags.
constexpr u32 weighted_entry_size = 6;
constexpr u32 weighted_handler = 2;
constexpr u32 weighted_flags = 4;

} // namespace

// Switches the current record to handler a0; v0 = its control flags.
void func_8010AB14(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, control::switch_handler(rdram, reg_u16(ctx, a0)));
}

// Switches to handler a0 and has the control step run again in this frame.
void func_8010AB48(u8* rdram, guest_context* ctx) {
    control::switch_handler(rdram, reg_u16(ctx, a0));
    const u32 a = control::controlled(rdram);
    write_u16(rdram, a + actor::frame_flags,
              static_cast<u16>(read_u16(rdram, a + actor::frame_flags) | game::state_entry::run_again));
}

// Switches to handler a0 unless it already runs.
void func_8010AB90(u8* rdram, guest_context* ctx) {
    const s16 handler = reg_s16(ctx, a0);
    if (read_s16(rdram, control::record(rdram) + rec::handler) != handler) {
        control::switch_handler(rdram, static_cast<u16>(handler));
    }
}

// Switches to the handler of weighted table a0 that one draw chooses, with
// that entry's flags.
void func_8010ABE0(u8* rdram, guest_context* ctx) {
    const u32 table = reg_u32(ctx, a0);
    const auto draw = static_cast<s16>(call(rdram, ctx, func_8013B484));
    const control::ThresholdChoice chosen = control::choose_threshold_entry(rdram, table, weighted_entry_size, draw);
    // A table outside guest memory has nothing to choose: back to handler 0.
    const u16 handler = chosen.entry != 0 ? read_u16(rdram, chosen.entry + weighted_handler) : 0;
    const u16 flags = chosen.entry != 0 ? read_u16(rdram, chosen.entry + weighted_flags) : 0;
    const u16 kept = control::switch_handler(rdram, handler);
    write_u16(rdram, control::record(rdram) + rec::control_flags, static_cast<u16>(kept | flags));
}

// Switches to handler a0 with a1 as its parameter.
void func_8010AC8C(u8* rdram, guest_context* ctx) {
    const u32 c = control::record(rdram);
    write_u16(rdram, c + rec::handler, reg_u16(ctx, a0));
    write_u16(rdram, c + rec::handler_parameter, reg_u16(ctx, a1));
    control::restart_handler(rdram, c);
}
