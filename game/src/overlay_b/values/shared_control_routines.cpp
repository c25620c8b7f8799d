// What many control handlers share: the chance factor from the controlled
// actor's estimated gauge and meter, and a random push of the stick along
// one of the four axes.
#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"

#include "zarn/guest.hpp"

using namespace guest;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

namespace {

// The factor's bases by the gauge estimate, single-precision constants.
constexpr u32 low_gauge_base = 0x3F400000u;  // 0.75
constexpr u32 mid_gauge_base = 0x3F266666u;  // 0.65
constexpr u32 high_gauge_base = 0x3F0CCCCDu; // 0.55
constexpr s16 high_gauge = 128;
constexpr s16 mid_gauge = 65;
constexpr s8 push = 80;

} // namespace

// f0 = the chance factor of control record a0: a base by its gauge estimate
// plus the slope times the current record's meter estimate in sixteenths
// about the middle.
void func_80115B8C(u8* rdram, guest_context* ctx) {
    const s16 v = read_s16(rdram, reg_u32(ctx, a0) + rec::own_gauge_estimate);
    const u32 base = v > high_gauge ? high_gauge_base : v >= mid_gauge ? mid_gauge_base : low_gauge_base;
    const double b = static_cast<double>(bit_cast<float>(base));
    const s16 d = read_s16(rdram, read_u32(rdram, cc::current_record) + rec::own_meter_estimate);
    const s16 q = static_cast<s16>(quot_s32(16 * s32{d}, 100) - 8);
    set_f32(ctx, 0, static_cast<float>(read_f64(rdram, cc::chance_factor_slope) * static_cast<double>(q) + b));
}

// Pushes the current record's stick fully along a random axis direction.
void func_80119804(u8* rdram, guest_context* ctx) {
    const s16 r = static_cast<s16>(call(rdram, ctx, func_8013B484));
    const s32 k = rem_s32(r, 4);
    s8 x = 0;
    s8 y = 0;
    if (k == 0) {
        y = push;
    } else if (k == 1) {
        y = -push;
    } else if (k == 2) {
        x = push;
    } else {
        x = -push;
    }
    const u32 c = read_u32(rdram, cc::current_record);
    write_u8(rdram, c + rec::stick_x, static_cast<u8>(x));
    write_u8(rdram, c + rec::stick_y, static_cast<u8>(y));
}
