// Each actor's trait bytes, gauge and meter: the trait read and change, the
// countdown behind the dropping mark, the gauge change with its empty-gauge
// event and tick, the meter change with its drift and timed states, and the
// queries of the frame's display code.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/values/gauge_meter.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "zarn/guest.hpp"

#include "../overlay_terms.hpp"

using namespace guest;
using game::overlay_terms::chance;
using game::overlay_terms::index_of;
namespace actor = game::actor_record;
namespace gm = game::gauge_meter;
namespace match = game::match_state;
namespace setup = game::overlay_b_setup_words;
namespace profile = game::profile_record;

namespace {

constexpr u16 on_plane = 0x0080;  // state_flags: no drift, a full meter may change
constexpr u16 engaged = 0x0020;   // state_flags: the -8 drift
constexpr u8 capped_meter = 0x01; // actor_flags: the meter stops at 99
constexpr u8 fading_gauge = 0x02; // actor_flags and aux_flags of func_8012B390
constexpr u8 slow_tick = 0x02;    // contact_options
constexpr s16 fading_limit = 247;

GUEST_INLINE u32 slot_of(const u8* rdram, u32 array, u32 a) {
    return gm::of(array, index_of(rdram, a));
}
GUEST_INLINE s16 timer(const u8* rdram, u32 array, u32 a) {
    return read_s16(rdram, slot_of(rdram, array, a));
}
GUEST_INLINE void set_timer(u8* rdram, u32 array, u32 a, s16 value) {
    write_u16(rdram, slot_of(rdram, array, a), static_cast<u16>(value));
}
// Lowers a timer by n; its new value.
GUEST_INLINE s16 count_down(u8* rdram, u32 array, u32 a, s16 n) {
    const s16 t = static_cast<s16>(timer(rdram, array, a) - n);
    set_timer(rdram, array, a, t);
    return t;
}
GUEST_INLINE u8 meter_flags_of(const u8* rdram, u32 a) {
    return read_u8(rdram, a + actor::meter_flags);
}
GUEST_INLINE void set_flags(u8* rdram, u32 a, u8 flags) {
    write_u8(rdram, a + actor::meter_flags, flags);
}
GUEST_INLINE s16 meter_of(const u8* rdram, u32 a) {
    return read_s16(rdram, a + actor::meter);
}
GUEST_INLINE void set_meter(u8* rdram, u32 a, s16 m) {
    write_u16(rdram, a + actor::meter, static_cast<u16>(m));
}

// The empty-gauge event of the first two actors.
void empty_gauge_event(u8* rdram, guest_context* ctx, u32 a) {
    const u32 options = read_u32(rdram, setup::match_option);
    const s32 i = index_of(rdram, a);
    if ((options & gm::empty_events) == 0 || i > 1) {
        return;
    }
    const u16 bits_a = read_u16(rdram, gm::of(gm::event_bits_a, i));
    if ((options & gm::one_shot_events) == 0) {
        if (chance(rdram, ctx, gm::event_chance)) {
            write_u16(rdram, match::shared_event_bits, read_u16(rdram, match::shared_event_bits) | bits_a);
        }
        return;
    }
    const u16 bits_b = read_u16(rdram, gm::of(gm::event_bits_b, i));
    if ((read_u16(rdram, match::shared_event_bits) & bits_b) != 0) {
        return;
    }
    if (chance(rdram, ctx, gm::one_shot_chance)) {
        write_u16(rdram, match::shared_event_bits, read_u16(rdram, match::shared_event_bits) | bits_a);
    }
    write_u16(rdram, match::shared_event_bits, read_u16(rdram, match::shared_event_bits) | bits_b);
}

// The timers of the states other than the counting one back at full.
void hold_others(u8* rdram, u32 a, u32 counting) {
    constexpr struct {
        u32 array;
        s16 full;
    } timers[] = {{gm::meter_empty_timer, gm::empty_frames},
                  {gm::meter_full_timer, gm::full_frames},
                  {gm::meter_hold_a_timer, gm::hold_a_frames},
                  {gm::meter_hold_b_timer, gm::hold_b_frames}};
    for (const auto& t : timers) {
        if (t.array != counting) {
            set_timer(rdram, t.array, a, t.full);
        }
    }
}

void drift_step(u8* rdram, u32 a, u32 linked) {
    const bool own = (read_u16(rdram, a + actor::state_flags) & engaged) != 0;
    if (!own || (read_u16(rdram, linked + actor::state_flags) & engaged) != 0) {
        const s16 m = meter_of(rdram, a);
        if (m > gm::meter_middle) {
            set_meter(rdram, a, static_cast<s16>(m - 1));
        } else if (m == gm::meter_middle) {
        } else if (m < 31) {
            set_meter(rdram, a, static_cast<s16>(m + 3));
        } else {
            set_meter(rdram, a, static_cast<s16>(m + 2));
        }
        return;
    }
    const s16 m = static_cast<s16>(meter_of(rdram, a) - 8);
    set_meter(rdram, a, m <= 0 ? s16{1} : m);
}

void state_countdown(u8* rdram, u32 a) {
    if ((meter_flags_of(rdram, a) & gm::full) != 0) {
        hold_others(rdram, a, gm::meter_full_timer);
        if (count_down(rdram, gm::meter_full_timer, a, 1) <= 0) {
            set_meter(rdram, a, gm::after_full);
            set_flags(rdram, a, meter_flags_of(rdram, a) & static_cast<u8>(~gm::full));
        } else if (meter_of(rdram, a) < gm::meter_top) {
            set_flags(rdram, a, meter_flags_of(rdram, a) & static_cast<u8>(~gm::full));
        }
    }
    if ((meter_flags_of(rdram, a) & gm::held) != 0) {
        if ((meter_flags_of(rdram, a) & gm::held_b) == 0) {
            hold_others(rdram, a, gm::meter_hold_a_timer);
            if (count_down(rdram, gm::meter_hold_a_timer, a, 1) <= 0) {
                set_meter(rdram, a, gm::after_hold);
                set_flags(rdram, a, meter_flags_of(rdram, a) & 0xFB);
            }
        } else {
            hold_others(rdram, a, gm::meter_hold_b_timer);
            if (count_down(rdram, gm::meter_hold_b_timer, a, 1) <= 0) {
                set_meter(rdram, a, gm::after_hold);
                set_flags(rdram, a, meter_flags_of(rdram, a) & 0xF3);
            }
        }
    }
    if ((meter_flags_of(rdram, a) & gm::emptied) != 0) {
        hold_others(rdram, a, gm::meter_empty_timer);
        if (count_down(rdram, gm::meter_empty_timer, a, 1) <= 0) {
            set_meter(rdram, a, gm::after_empty);
            set_flags(rdram, a, meter_flags_of(rdram, a) & 0xFE);
        }
    }
}

} // namespace

// v0 = trait a1 of actor a0, or the even value while a held state is on.
void func_8012A650(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const s16 n = reg_s16(ctx, a1);
    if ((meter_flags_of(rdram, a) & gm::held_either) != 0) {
        set_reg(ctx, v0, static_cast<u32>(gm::even_trait));
        return;
    }
    set_reg(ctx, v0,
            static_cast<u32>(static_cast<s32>(read_s8(rdram, a + actor::attributes + static_cast<u32>(s32{n})))));
}

// Adds a2 to trait a1 of actor a0; a trait never goes below 0.
void func_8012A678(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 at = a + actor::attributes + static_cast<u32>(s32{reg_s16(ctx, a1)});
    const u8 t = static_cast<u8>(read_u8(rdram, at) + reg_u8(ctx, a2));
    write_u8(rdram, at, static_cast<s8>(t) < 0 ? u8{0} : t);
}

// Counts down actor a0's dropping frames; the dropping mark stays while any are left.
void func_8012A6BC(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    set_flags(rdram, a, meter_flags_of(rdram, a) & static_cast<u8>(~gm::dropping));
    if (count_down(rdram, gm::gauge_drop_frames, a, 1) >= 0) {
        set_flags(rdram, a, meter_flags_of(rdram, a) | gm::dropping);
    } else {
        set_timer(rdram, gm::gauge_drop_frames, a, 0);
    }
}

// v0 = actor a0's gauge, or its maximum while a held state is on.
void func_8012A71C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 field = (meter_flags_of(rdram, a) & gm::held_either) != 0 ? actor::gauge_max : actor::gauge;
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(read_s16(rdram, a + field))));
}

// Changes actor a0's gauge by a1 in mode a2: mode 2 only records the change,
// mode 1 only applies it, mode 0 does both.
void func_8012A740(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 change = reg_u32(ctx, a1);
    const s16 mode = reg_s16(ctx, a2);
    if (mode != 2) {
        s16 g = static_cast<s16>(read_u16(rdram, a + actor::gauge) + change);
        write_u16(rdram, a + actor::gauge, static_cast<u16>(g));
        const s16 top = read_s16(rdram, a + actor::gauge_max);
        if (top < g) {
            g = top;
            write_u16(rdram, a + actor::gauge, static_cast<u16>(g));
        }
        if (g <= 0) {
            write_u16(rdram, a + actor::gauge, 0);
            empty_gauge_event(rdram, ctx, a);
        }
    }
    if (mode != 0 && mode != 2) {
        return;
    }
    const s16 c = static_cast<s16>(change);
    const u32 size = call(rdram, ctx, func_80139E50, {static_cast<u32>(s32{c})});
    set_timer(rdram, gm::gauge_last_change, a, static_cast<s16>(size));
    if (c < 0) {
        set_flags(rdram, a, meter_flags_of(rdram, a) | gm::dropping);
        set_timer(rdram, gm::gauge_drop_frames, a, gm::drop_frames);
    }
}

// The gauge tick of actor a0: mode 0 restarts the count, mode 1 counts a call
// and every 60th (90th with the slow tick) adds the profile's amount.
void func_8012A92C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const s16 mode = reg_s16(ctx, a1);
    if (mode == 0) {
        set_timer(rdram, gm::gauge_tick_count, a, 0);
        return;
    }
    if (mode != 1) {
        return;
    }
    const s16 n = count_down(rdram, gm::gauge_tick_count, a, -1);
    const bool slow = (read_u8(rdram, a + actor::contact_options) & slow_tick) != 0;
    const s16 threshold = slow ? gm::slow_tick_calls : gm::tick_calls;
    const u32 profile = read_u32(rdram, a + actor::profile_record);
    const s8 amount = read_s8(rdram, profile + (slow ? profile::slow_tick_amount : profile::tick_amount));
    if (n >= threshold) {
        set_timer(rdram, gm::gauge_tick_count, a, 0);
        call(rdram, ctx, func_8012A740, {a, static_cast<u32>(s32{amount}), 1});
    }
}

// Changes actor a0's meter by a1 unless a state holds it; its ends start the
// full and emptied states.
void func_8012A9F4(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u8 flags = meter_flags_of(rdram, a);
    const bool movable_full = (read_u16(rdram, a + actor::state_flags) & on_plane) != 0;
    if ((flags & (gm::emptied | gm::held | gm::held_b)) != 0 || ((flags & gm::full) != 0 && !movable_full)) {
        return;
    }
    s16 m = static_cast<s16>(read_u16(rdram, a + actor::meter) + reg_u32(ctx, a1));
    set_meter(rdram, a, m);
    if (m >= gm::meter_top) {
        if ((read_u8(rdram, a + actor::actor_flags) & capped_meter) != 0) {
            m = gm::meter_capped;
            set_meter(rdram, a, m);
        } else {
            m = gm::meter_top;
            set_meter(rdram, a, m);
            set_flags(rdram, a, meter_flags_of(rdram, a) | gm::full);
        }
    }
    if (m <= 0) {
        set_meter(rdram, a, 0);
        set_flags(rdram, a, meter_flags_of(rdram, a) | gm::emptied);
    }
}

// The meter timers of actor a0 in mode a2: 0 reset, 1 drift toward the middle
// (a1 the linked actor), 2 count the states down, 3 shorten them, 4 the held
// state's frames left (v0), 5 empty the meter.
void func_8012AA8C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 linked = reg_u32(ctx, a1);
    const s16 mode = reg_s16(ctx, a2);
    set_reg(ctx, v0, 0);
    switch (mode) {
    case 0:
        set_timer(rdram, gm::meter_drift_timer, a, gm::drift_frames);
        hold_others(rdram, a, 0);
        break;
    case 1:
        if ((meter_flags_of(rdram, a) & 0x0F) != 0) {
            break;
        }
        hold_others(rdram, a, 0);
        if ((read_u16(rdram, a + actor::state_flags) & on_plane) != 0) {
            break;
        }
        if (count_down(rdram, gm::meter_drift_timer, a, 1) <= 0) {
            set_timer(rdram, gm::meter_drift_timer, a, gm::drift_frames);
            drift_step(rdram, a, linked);
        }
        break;
    case 2: state_countdown(rdram, a); break;
    case 3:
        if ((meter_flags_of(rdram, a) & gm::full) != 0) {
            count_down(rdram, gm::meter_full_timer, a, gm::shortening);
        }
        if ((meter_flags_of(rdram, a) & gm::held) != 0) {
            const bool b = (meter_flags_of(rdram, a) & gm::held_b) != 0;
            count_down(rdram, b ? gm::meter_hold_b_timer : gm::meter_hold_a_timer, a, gm::shortening);
        }
        break;
    case 4: {
        const bool b = (meter_flags_of(rdram, a) & gm::held_b) != 0;
        set_reg(ctx, v0, static_cast<u32>(s32{timer(rdram, b ? gm::meter_hold_b_timer : gm::meter_hold_a_timer, a)}));
        break;
    }
    case 5:
        set_meter(rdram, a, 0);
        set_flags(rdram, a, meter_flags_of(rdram, a) | gm::emptied);
        set_timer(rdram, gm::meter_empty_timer, a, gm::empty_frames);
        break;
    default: break;
    }
}

// The meter of actor a0 (an index) as the display shows it into the half at
// a1 and the held state's frames left into the half at a2; v0 = the shown mark.
void func_8012AEF4(u8* rdram, guest_context* ctx) {
    const u32 a = actor::at(static_cast<u32>(s32{reg_s8(ctx, a0)}));
    const u32 shown = reg_u32(ctx, a1);
    const u32 time = reg_u32(ctx, a2);
    const u8 flags = meter_flags_of(rdram, a);
    if ((flags & gm::held) != 0) {
        write_u16(rdram, shown, static_cast<u16>(gm::meter_top));
        const u32 left = call(rdram, ctx, func_8012AA8C, {a, 0, 4});
        write_u16(rdram, time, static_cast<u16>(left));
    } else {
        const s16 m = meter_of(rdram, a);
        s16 s = m;
        if (m >= gm::meter_top) {
            s = gm::meter_capped;
        } else if (m < 1 && (flags & gm::emptied) == 0) {
            s = 1;
        }
        write_u16(rdram, shown, static_cast<u16>(s));
        write_u16(rdram, time, 0);
    }
    set_reg(ctx, v0, (meter_flags_of(rdram, a) >> 4) & 1u);
}

// v0 = 1 while actor a0 (an index) has a full meter.
void func_8012B008(u8* rdram, guest_context* ctx) {
    const u32 a = actor::at(static_cast<u32>(s32{reg_s8(ctx, a0)}));
    set_reg(ctx, v0, (meter_flags_of(rdram, a) >> 1) & 1u);
}

// v0 = 1 while actor a0 (an index) is in held state B.
void func_8012B044(u8* rdram, guest_context* ctx) {
    const u32 a = actor::at(static_cast<u32>(s32{reg_s8(ctx, a0)}));
    set_reg(ctx, v0, (meter_flags_of(rdram, a) >> 3) & 1u);
}

// Ends actor a0's fading mark once its gauge maximum has come down to 247.
void func_8012B390(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    if ((read_u8(rdram, a + actor::actor_flags) & fading_gauge) != 0 &&
        (read_u8(rdram, a + actor::aux_flags) & fading_gauge) != 0 &&
        read_s16(rdram, a + actor::gauge_max) <= fading_limit) {
        write_u8(rdram, a + actor::aux_flags, read_u8(rdram, a + actor::aux_flags) & static_cast<u8>(~fading_gauge));
    }
}
