// The effects of an action that lands: the amount from the action's strength
// and the two actors' traits, profiles and meters, taken off the receiver's
// gauge and booked in its statistics, the receiver's gauge maximum and traits
// lowered, both meters moved and both actors marked.
#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/values/actor_chances.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/values/gauge_meter.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "../actor_value_reads.hpp"

#include "zarn/guest.hpp"

using namespace guest;
namespace actor = game::actor_record;
namespace ch = game::actor_chances;
namespace gm = game::gauge_meter;
namespace setup = game::overlay_b_setup_words;
namespace profile = game::profile_record;
namespace ar = game::action_records;
using game::actor_value_reads::non_negative;
using game::actor_value_reads::profile_byte;

namespace {

constexpr s16 held_state = 76;
constexpr s16 carried_state = 72;
constexpr s16 thrown_state = 78;
constexpr u8 meter_bonus = 0x02; // contact_options
constexpr s16 low_gauge = 49;
constexpr s32 low_gauge_bonus = 3;
constexpr s32 last_trait = 4;

GUEST_INLINE s32 record_byte(const u8* rdram, u32 record, u32 offset) {
    return read_s8(rdram, record + offset);
}
// Reads the stored byte directly, unlike func_8012A650, which answers with the even value while a
// held state is on.
GUEST_INLINE s32 trait(const u8* rdram, u32 a, s32 n) {
    return read_s8(rdram, a + actor::attributes + static_cast<u32>(n));
}
// The meter bonus of the actor's profile class.
GUEST_INLINE s32 bonus(const u8* rdram, u32 a) {
    // The table entry is a signed byte, so a class can lower a meter change as well as raise it.
    return read_s8(rdram, ch::meter_bonuses + static_cast<u32>(profile_byte(rdram, a, profile::bonus_class)));
}
GUEST_INLINE bool has_bonus(const u8* rdram, u32 a) {
    return (read_u8(rdram, a + actor::contact_options) & meter_bonus) != 0;
}

// Sums a trait term, a profile term and a meter term, then scales the sum. With strength 20, own
// trait 50, profile edge 3 and a meter lead of 40, the terms are 20, 6 and 2, so 28 goes into the
// scaling.
s16 amount_of(u8* rdram, guest_context* ctx, u32 record, u32 y, u32 z) {
    const s32 p = record_byte(rdram, record, ar::strength);
    const s32 i = record_byte(rdram, record, ar::own_trait);
    const s32 j = record_byte(rdram, record, ar::receiver_trait);
    const s32 own = static_cast<s32>(call(rdram, ctx, func_8012A650, {y, static_cast<u32>(i)}));
    const s16 t0 = non_negative(quot_s32((own + 50) * p, 100));
    s16 t1 = 0;
    s16 t2 = 0;
    // Without this test an action of strength 0 could still gain an amount from the meter lead,
    // the one term that strength does not multiply.
    if (p != 0) {
        const s32 edge = profile_byte(rdram, y, profile::attack_traits + static_cast<u32>(i)) -
                         profile_byte(rdram, z, profile::defence_traits + static_cast<u32>(j));
        t1 = non_negative(quot_s32(p * edge, 10));
        t2 = non_negative(quot_s32(read_s16(rdram, y + actor::meter) - read_s16(rdram, z + actor::meter), 20));
    }
    s16 s = static_cast<s16>(t0 + t1 + t2);
    if ((read_u8(rdram, y + actor::meter_flags) & gm::held) != 0) {
        s = static_cast<s16>(trunc_w(read_f64(rdram, ch::weakened_scale) * static_cast<double>(s)));
    }
    // The scale follows the setup slot of the landing actor y, not that of the receiver.
    const s32 w =
        read_s32(rdram, setup::slot(setup::slot_scales, static_cast<u32>(s32{read_s8(rdram, y + actor::index)})));
    const float scale = read_f32(rdram, ch::amount_scales + 4 * static_cast<u32>(w));
    return static_cast<s16>(trunc_w_s(scale * static_cast<float>(s)));
}

} // namespace

// Applies the action record of actor a0 as landed by actor a1 on actor a2;
// v0 = the amount taken off a2's gauge.
void func_8012018C(u8* rdram, guest_context* ctx) {
    const u32 x = reg_u32(ctx, a0);
    const u32 y = reg_u32(ctx, a1);
    const u32 z = reg_u32(ctx, a2);
    const u32 record = read_u32(rdram, x + actor::action_record);
    // Must be worked out before the calls below, since they change the traits and meters it reads.
    const s16 amount = amount_of(rdram, ctx, record, y, z);

    const s16 state = read_s16(rdram, z + actor::state_id);
    // In these three states the gauge still falls, but mode 1 leaves the last change, the dropping
    // mark and the statistics alone.
    s16 mode = state == carried_state || state == held_state || state == thrown_state ? 1 : 0;
    // Overrides the choice by state: mode 2 keeps the gauge as it is, while the maximum, traits
    // and meters below still change.
    if ((read_u32(rdram, record + ar::action_bits) & ar::recorded_only) != 0) {
        mode = 2;
    }
    call(rdram, ctx, func_8012A740, {z, static_cast<u32>(-s32{amount}), static_cast<u32>(s32{mode})});
    if (mode == 0 && amount != 0) {
        // Two bytes per statistic: the number of landed actions, then the sum of their amounts.
        // Index 3 uses offsets 6 and 7, and both bytes wrap past 255.
        const u32 pair = z + actor::stat_pairs + 2 * static_cast<u32>(s32{read_s8(rdram, z + actor::stat_index)});
        write_u8(rdram, pair, static_cast<u8>(read_u8(rdram, pair) + 1));
        write_u8(rdram, pair + 1, static_cast<u8>(read_u8(rdram, pair + 1) + static_cast<u8>(amount)));
    }

    // The maximum loses a quarter of the amount but at least 1, in every mode: 28 takes 7, while 7
    // or even 0 takes 1.
    s32 d = quot_s32(amount, 4);
    if (d < 2) {
        d = 1;
    }
    const s16 top = static_cast<s16>(read_s16(rdram, z + actor::gauge_max) - d);
    write_u16(rdram, z + actor::gauge_max, static_cast<u16>(top <= ch::least_max_gauge ? ch::least_max_gauge : top));

    for (u32 n = 0; n < gm::trait_count; n++) {
        // The drop is negated because func_8012A678 adds; it also stops the trait at 0.
        const s32 drop = record_byte(rdram, record, ar::trait_drops + n);
        call(rdram, ctx, func_8012A678, {z, n, static_cast<u32>(-drop)});
    }
    const s32 j = record_byte(rdram, record, ar::receiver_trait);
    // Trait j is noted only if, after the drops above, it is no higher than any of traits 0 to 3
    // nor the even value. Ties count: with traits 40, 30, 30, 45 and an even value of at least 30,
    // j = 2 is noted. Trait 4 never is.
    if (j != last_trait) {
        s32 m = gm::even_trait;
        for (s32 n = 0; n < last_trait; n++) {
            m = trait(rdram, z, n) < m ? trait(rdram, z, n) : m;
        }
        if (m >= trait(rdram, z, j)) {
            write_u8(rdram, z + actor::attribute_slot, static_cast<u8>(j));
        }
    }

    s32 own = record_byte(rdram, record, ar::own_meter_change);
    // A gauge of 48 earns the extra 3, 49 does not.
    if (read_s16(rdram, y + actor::state_id) != held_state && read_s16(rdram, y + actor::gauge) < low_gauge) {
        own += low_gauge_bonus;
    }
    if (has_bonus(rdram, y)) {
        own += bonus(rdram, y);
        // Only the landing actor's change is kept from going negative, and only when its bonus
        // applies; the receiver's may stay below 0.
        if (own < 0) {
            own = 0;
        }
    }
    call(rdram, ctx, func_8012A9F4, {y, static_cast<u32>(own)});
    s32 theirs = record_byte(rdram, record, ar::receiver_meter_change);
    if (has_bonus(rdram, z)) {
        theirs += bonus(rdram, z);
    }
    call(rdram, ctx, func_8012A9F4, {z, static_cast<u32>(theirs)});
    // Mode 3 only shortens the receiver's running full or held timer; the state ends in a later
    // mode 2 countdown. Coming after the meter change, it also shortens a full state begun by this
    // very action.
    call(rdram, ctx, func_8012AA8C, {z, 0, 3});

    // The flags are read afresh because func_8012A9F4 may just have set the full or emptied bit.
    write_u8(rdram, y + actor::meter_flags, read_u8(rdram, y + actor::meter_flags) | gm::shown_mark);
    write_u8(rdram, z + actor::meter_flags, read_u8(rdram, z + actor::meter_flags) | gm::shown_mark);
    set_reg(ctx, v0, static_cast<u32>(s32{amount}));
}
