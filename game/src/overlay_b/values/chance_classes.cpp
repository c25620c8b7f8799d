// The chance test by class: a chance in thousandths worked out from an
// actor's gauge, meter, profile and action and the overlay's tables, capped
// at 1000 and drawn from the random pool. Class 1's tail, from its table
// walk on, also stands as entries of its own inside the routine.
#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/values/actor_chances.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/values/gauge_meter.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "../actor_value_reads.hpp"
#include "../routine_frames.hpp"
#include "../step_tables.hpp"

#include "zarn/guest.hpp"

using namespace guest;
namespace actor = game::actor_record;
namespace ch = game::actor_chances;
namespace gm = game::gauge_meter;
namespace ar = game::action_records;
namespace profile = game::profile_record;
using game::actor_value_reads::action_byte;
using game::actor_value_reads::profile_byte;

namespace {

// The routine keeps actor A in s2 and actor B in s3.
constexpr unsigned frame_saved[] = {s0, s1, s2, s3, ra};
constexpr unsigned actor_a = s2;
constexpr unsigned actor_b = s3;

constexpr u32 scaled_by_gauge = 0x4; // B's status_bits_b
constexpr s32 high_gauge = 192;
constexpr s32 mid_gauge = 128;

GUEST_INLINE s32 h(const u8* rdram, u32 a, u32 field) {
    return read_s16(rdram, a + field);
}
GUEST_INLINE s32 gauge_of(u8* rdram, guest_context* ctx, u32 a) {
    return static_cast<s32>(call(rdram, ctx, func_8012A71C, {a}));
}
GUEST_INLINE bool held(const u8* rdram, u32 a) {
    return (read_u8(rdram, a + actor::meter_flags) & gm::held) != 0;
}

// The first entry whose threshold the key reaches.
GUEST_INLINE u32 entry_for(const u8* rdram, u32 table, u32 entry_size, s32 key) {
    const u32 n = game::step_tables::walk(rdram, table, entry_size, 0, [&](s16 t) { return s32{t} <= key; });
    return table + entry_size * n;
}
GUEST_INLINE s32 short_chance(const u8* rdram, u32 table, s32 key) {
    return read_u16(rdram, entry_for(rdram, table, ch::short_entry, key) + ch::entry_value);
}
GUEST_INLINE s32 long_chance(const u8* rdram, u32 table, s32 key) {
    return trunc_w_s(read_f32(rdram, entry_for(rdram, table, ch::long_entry, key) + ch::entry_float));
}
// scale x (numerator / d), in double precision.
GUEST_INLINE s32 ratio(const u8* rdram, u32 scale, u32 numerator, double d) {
    return trunc_w(read_f64(rdram, scale) * (read_f64(rdram, numerator) / d));
}

// The cap and the draw, then the routine's epilogue.
void draw_and_return(u8* rdram, guest_context* ctx, s32 chance) {
    s16 c = static_cast<s16>(chance);
    if (c >= ch::chance_cap + 1) {
        c = ch::chance_cap;
    }
    const u32 r = call(rdram, ctx, func_8013B4D4, {static_cast<u32>(s32{c})});
    set_reg(ctx, v0, static_cast<u32>(s32{static_cast<s8>(r)}));
    game::close_frame(rdram, ctx, ch::chance_frame_size, ch::chance_frame_saved, frame_saved);
}

// Without a draw, then the routine's epilogue.
void fail_and_return(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, 0);
    game::close_frame(rdram, ctx, ch::chance_frame_size, ch::chance_frame_saved, frame_saved);
}

// Class 1 from the chosen entry on (a0 = its byte offset, a2 = the doubling
// flag): doubled, scaled by A's gauge when B asks it, capped and drawn.
void class_1_chance(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, actor_a);
    const u32 b = reg_u32(ctx, actor_b);
    u32 c = read_u16(rdram, ch::class_1_steps + reg_u32(ctx, a0) + ch::entry_value);
    if (reg_s32(ctx, a2) > 0) {
        c = 2 * c;
    }
    if ((read_u32(rdram, b + actor::status_bits_b) & scaled_by_gauge) != 0) {
        const s32 val = gauge_of(rdram, ctx, a);
        if (val >= high_gauge) {
            c = 4 * (c & 0xFFFF);
        } else if (val >= mid_gauge) {
            c = 2 * (c & 0xFFFF);
        }
    }
    draw_and_return(rdram, ctx, static_cast<s32>(c));
}

// Loads the comparison of entry a1 the way the loop does: a0 = its byte
// offset, v1 = its threshold, v0 = A's meter.
void class_1_load(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, a1);
    set_reg(ctx, a0, 4 * n);
    set_reg(ctx, v1, static_cast<u32>(s32{read_s16(rdram, ch::class_1_steps + ch::short_entry * n)}));
    set_reg(ctx, v0, static_cast<u32>(h(rdram, reg_u32(ctx, actor_a), actor::meter)));
}

// Whether the loaded comparison asks for another pass; the table's last
// entry inside guest memory ends the walk.
GUEST_INLINE bool next_pass(const guest_context* ctx) {
    return reg_s32(ctx, v0) < reg_s32(ctx, v1) &&
           reg_u32(ctx, a1) < game::step_tables::last_entry(ch::class_1_steps, ch::short_entry);
}

// One comparison of class 1's walk; another pass goes on from the loop head.
void class_1_compare(u8* rdram, guest_context* ctx) {
    if (next_pass(ctx)) {
        set_reg(ctx, a1, reg_u32(ctx, a1) + 1);
        func_80120CC0(rdram, ctx);
        return;
    }
    class_1_chance(rdram, ctx);
}

s32 class_chance(u8* rdram, guest_context* ctx, u32 a, u32 b, s16 k, s32 val, bool& drawn) {
    const s32 meter = h(rdram, a, actor::meter);
    switch (k) {
    case 0: return short_chance(rdram, ch::class_0_steps, meter);
    case 2:
        if (held(rdram, a)) {
            drawn = false;
            return 0;
        }
        return long_chance(rdram, ch::class_2_steps, val);
    case 3: return short_chance(rdram, ch::class_3_steps, meter);
    case 4: {
        const s32 d = 15 - profile_byte(rdram, b, profile::level_class) - action_byte(rdram, a, ar::level_byte_b) -
                      quot_s32(meter, 30);
        return ratio(rdram, ch::scale_a, ch::class_4_numerator, static_cast<double>(d));
    }
    case 5:
        return trunc_w_s(
            read_f32(rdram, ch::class_5_chances + 4 * static_cast<u32>(action_byte(rdram, a, ar::level_byte_a))));
    case 6: {
        const u32 at = ch::class_6_divisors + 2 * static_cast<u32>(profile_byte(rdram, a, profile::divisor_class));
        const s16 d = static_cast<s16>(read_u16(rdram, at) + 6 * (h(rdram, a, actor::get_up_attempts) - 1));
        return ratio(rdram, ch::scale_b, ch::class_6_numerator, static_cast<double>(static_cast<float>(d)));
    }
    case 7: return long_chance(rdram, ch::class_7_steps, val);
    case 8: {
        if (held(rdram, a)) {
            drawn = false;
            return 0;
        }
        const float e = read_f32(rdram, entry_for(rdram, ch::class_8_steps, ch::long_entry, val) + ch::entry_float);
        const float q = static_cast<float>(quot_s32(100 - meter, 10));
        return trunc_w(read_f64(rdram, ch::class_8_scale) * static_cast<double>(q / e));
    }
    case 9: return long_chance(rdram, ch::class_9_steps, meter);
    case 10:
        return ratio(rdram, ch::scale_a, ch::class_10_numerator,
                     static_cast<double>(4 - profile_byte(rdram, a, profile::object_pickup)));
    case 11: {
        if (held(rdram, a)) {
            return ch::chance_cap;
        }
        const s32 r =
            quot_s32(profile_byte(rdram, b, profile::rank), 3) - quot_s32(profile_byte(rdram, a, profile::rank), 3);
        const u32 row = r < 0 ? 0u : static_cast<u32>(r + 1);
        return short_chance(rdram, ch::class_11_rows + ch::class_11_row_size * row, gauge_of(rdram, ctx, b));
    }
    case 12: return short_chance(rdram, ch::class_12_steps, meter);
    case 13: {
        const s32 d = quot_s32(val, 10) + quot_s32(meter, 10) + 1;
        return ratio(rdram, ch::scale_b, ch::class_13_numerator, static_cast<double>(static_cast<float>(d)));
    }
    case 14: return short_chance(rdram, ch::class_14_steps, h(rdram, a, actor::recovery_count));
    case 15: return 700;
    case 16: return 500;
    case 17: return 600;
    case 18:
    case 19: return 100 * read_s8(rdram, a + actor::byte_5F);
    default: return 0;
    }
}

} // namespace

// v0 = 1 when actor a0 passes the chance test of class a2 (a1 the second
// actor of classes 1, 4 and 11).
void func_80120BA0(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const s16 k = reg_s16(ctx, a2);
    game::open_frame(rdram, ctx, ch::chance_frame_size, ch::chance_frame_saved, frame_saved);
    set_reg(ctx, actor_a, a);
    set_reg(ctx, actor_b, b);
    const s32 val = gauge_of(rdram, ctx, a);
    if (k == 1) {
        const s32 doubling =
            quot_s32(profile_byte(rdram, a, profile::rank), 3) - quot_s32(profile_byte(rdram, b, profile::rank), 3);
        set_reg(ctx, v0, static_cast<u32>(doubling));
        set_reg(ctx, a1, 0);
        func_80120CB8_s9(rdram, ctx);
        return;
    }
    bool drawn = true;
    const s32 c = class_chance(rdram, ctx, a, b, k, val, drawn);
    if (!drawn) {
        fail_and_return(rdram, ctx);
        return;
    }
    draw_and_return(rdram, ctx, c);
}

// Class 1's tail with the doubling flag in v0.
void func_80120CB8_s9(u8* rdram, guest_context* ctx) {
    set_reg(ctx, a2, static_cast<u32>(s32{reg_s16(ctx, v0)}));
    func_80120CC0(rdram, ctx);
}

// Class 1's walk from entry a1, the doubling flag in a2.
void func_80120CC0(u8* rdram, guest_context* ctx) {
    class_1_load(rdram, ctx);
    while (next_pass(ctx)) {
        set_reg(ctx, a1, reg_u32(ctx, a1) + 1);
        class_1_load(rdram, ctx);
    }
    class_1_chance(rdram, ctx);
}

// Class 1's walk with entry a1's index already shifted into v0.
void func_80120CC4_s9(u8* rdram, guest_context* ctx) {
    set_reg(ctx, a1, static_cast<u32>(sra(reg_s32(ctx, v0), 16)));
    class_1_load(rdram, ctx);
    class_1_compare(rdram, ctx);
}

// Class 1's walk at its comparison of entry a1.
void func_80120CD8_s9(u8* rdram, guest_context* ctx) {
    class_1_compare(rdram, ctx);
}
