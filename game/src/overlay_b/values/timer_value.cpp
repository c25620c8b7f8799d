// The frame count a timed state starts from, by mode, from the actor's gauge,
// meter, walk count and last gauge change, and for some modes a second
// actor's meter.
#include "game/functions.hpp"
#include "game/overlay_b/values/actor_chances.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/values/gauge_meter.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "../actor_value_reads.hpp"
#include "../step_tables.hpp"

#include "zarn/guest.hpp"

using namespace guest;
namespace actor = game::actor_record;
namespace ch = game::actor_chances;
namespace gm = game::gauge_meter;
namespace match = game::match_state;
using game::actor_value_reads::non_negative;
namespace setup = game::overlay_b_setup_words;

namespace {

constexpr u32 option_mode = 0x200;      // mode_options
constexpr u16 engaged = 0x0020;         // state_flags
constexpr u16 on_plane_scaled = 0x0010; // state_flags
constexpr u16 raised_walk = 0x0004;     // the second actor's action_entry_flags
constexpr u32 doubled_count = 0x4;      // status_bits_b
constexpr u32 stat_pair_count = 30;
// Not a plain clamp: at a meter of 90 or more, a result of 89 stays 89 while 90 and anything above
// it becomes 87.
constexpr s16 capped_result = 87;
constexpr s16 cap_from = 90;
constexpr s32 least_count = 6;

// A view of one actor record in guest memory. Nothing is cached, so each read sees the record as
// it is then; h sign-extends its halfword.
struct Actor {
    const u8* rdram;
    u32 a;
    s32 h(u32 field) const { return read_s16(rdram, a + field); }
    bool held() const { return (read_u8(rdram, a + actor::meter_flags) & gm::held) != 0; }
};

GUEST_INLINE s32 q(s32 n, s32 d) {
    return quot_s32(n, d);
}
GUEST_INLINE s32 scaled(const u8* rdram, u32 factor, s32 v) {
    return trunc_w(read_f64(rdram, factor) * static_cast<double>(v));
}

// With no gauge change, gauge 40, meter 20 and count 1, this gives 180 - 30 - 80 = 70. A held
// meter gives 0 before anything else is read.
s16 mode_0(const u8* rdram, const Actor& x, u32 b) {
    if (x.held()) {
        return 0;
    }
    const s32 change = read_s16(rdram, gm::of(gm::gauge_last_change, read_s8(rdram, x.a + actor::index)));
    const s32 t0 = 3 * change + 180;
    const s32 t1 = q(x.h(actor::gauge) + x.h(actor::meter), 2);
    const s32 walk = x.h(actor::landing_count);
    // The flag comes from the second actor but the count from the first. With the flag set, a
    // count below 2 makes the term negative, so it lengthens the time: count 1 adds 80 instead of
    // taking 80 off.
    const s32 t2 = (read_u16(rdram, b + actor::action_entry_flags) & raised_walk) != 0 ? 80 * (walk - 2) : 80 * walk;
    s32 v = t0 - t1 - t2;
    const u16 flags = read_u16(rdram, x.a + actor::state_flags);
    // Both scales can apply, one after the other, and each truncates to a whole number, so
    // swapping them could change the result.
    if ((read_u32(rdram, setup::match_option) & option_mode) != 0 && (flags & engaged) != 0) {
        v = scaled(rdram, ch::engaged_scale, v);
    }
    if ((flags & on_plane_scaled) != 0) {
        v = scaled(rdram, ch::plane_scale, v);
    }
    return non_negative(v);
}

s16 mode_1(const u8* rdram, const Actor& x, u32 b) {
    const s16 change = read_s16(rdram, gm::of(gm::gauge_last_change, read_s8(rdram, x.a + actor::index)));
    // The index the walk returns selects the table entry whose unsigned value starts the sum.
    const u32 k = game::step_tables::walk(rdram, ch::timer_steps, ch::short_entry, 0,
                                          [&](s16 threshold) { return threshold >= change; });
    const s32 value = read_u16(rdram, ch::timer_steps + ch::short_entry * k + ch::entry_value);
    const s32 t0 = value + q(read_s16(rdram, b + actor::meter), 5) + 95;
    const s32 t1 = 2 * x.h(actor::half_1E);
    const s32 t2 = q(x.h(actor::meter), 3) + q(x.h(actor::gauge), 2);
    // The even bytes add up to the divisor and the odd bytes to the dividend. Thirty bytes reach
    // at most 7650, so neither 16-bit sum can overflow.
    s16 c = 0;
    s16 s = 0;
    for (u32 n = 0; n < stat_pair_count; n++) {
        c = static_cast<s16>(c + read_u8(rdram, x.a + actor::stat_pairs + 2 * n));
        s = static_cast<s16>(s + read_u8(rdram, x.a + actor::stat_pairs + 2 * n + 1));
    }
    // An empty record has a zero divisor and counts as average 0. Only the part above 15 adds
    // time: 600 over 30 is 20, which adds 5.
    const s32 average = c != 0 ? static_cast<s16>(q(s, c)) : 0;
    const s32 t3 = average - 15 < 0 ? 0 : average - 15;
    // The total is cut to 16 bits before the cap is tested.
    const s16 v = static_cast<s16>(t0 + t1 - t2 + t3);
    if (v >= cap_from && x.h(actor::meter) >= cap_from) {
        return capped_result;
    }
    return non_negative(v);
}

// The share of the actor's gauge and meter that modes 2, 7 and 8 take off 100.
GUEST_INLINE s32 from_hundred(const Actor& x) {
    // Meter 60 and gauge 80 leave 100 - (30 + 20) = 50. Large values go below zero, so callers
    // pass the result through non_negative.
    return 100 - (q(x.h(actor::meter), 2) + q(x.h(actor::gauge), 4));
}

s16 mode_4(const u8* rdram, const Actor& x) {
    if (x.held()) {
        return 0;
    }
    const s16 v = non_negative(180 - (q(x.h(actor::gauge), 4) + q(x.h(actor::meter), 2)));
    if (read_s8(rdram, setup::match_style) == 0) {
        return v;
    }
    // Under a nonzero match style, the time counts only while at least six remain; otherwise it is
    // 0.
    return read_s8(rdram, game::match_rules::count_remaining) >= least_count ? v : s16{0};
}

// Mode 5 starts from 200, modes 3 and 6 from 300. With both meters at 40 and gauge 60, mode 5
// gives (220 - 70) / 2 = 75 and mode 3 gives 125.
s16 shared_base(const u8* rdram, const Actor& x, u32 b, s16 mode) {
    if (x.held()) {
        return mode == 3 ? s16{60} : s16{0};
    }
    const s32 f = mode == 5 ? 200 : 300;
    return non_negative(
        q((f + q(read_s16(rdram, b + actor::meter), 2)) - (q(x.h(actor::meter), 4) + x.h(actor::gauge)), 2));
}

s16 multiple(const Actor& x, s32 times) {
    if (x.held()) {
        return 0;
    }
    return non_negative(static_cast<s16>(times * from_hundred(x)));
}

} // namespace

// v0 = the frames of mode a2 for actor a0 with second actor a1, never negative.
void func_8012062C(u8* rdram, guest_context* ctx) {
    const Actor x{rdram, reg_u32(ctx, a0)};
    const u32 b = reg_u32(ctx, a1);
    const s16 mode = reg_s16(ctx, a2);
    // A mode outside 0 to 8 keeps this 0.
    s16 v = 0;
    switch (mode) {
    case 0: v = mode_0(rdram, x, b); break;
    case 1: v = mode_1(rdram, x, b); break;
    case 2: v = x.held() ? s16{0} : non_negative(from_hundred(x)); break;
    case 3:
    case 5:
    case 6: v = shared_base(rdram, x, b, mode); break;
    case 4: v = mode_4(rdram, x); break;
    // Without the status bit, mode 7 equals mode 8.
    case 7: v = multiple(x, (read_u32(rdram, x.a + actor::status_bits_b) & doubled_count) != 0 ? 8 : 4); break;
    case 8: v = multiple(x, 4); break;
    default: break;
    }
    set_reg(ctx, v0, static_cast<u32>(s32{v}));
}
