// The decision steps the two main decisions share: the quarter follow-up,
// the attack choice with its chain of multipliers, and the chance test
// scaled by the target's strength.
#include "game/functions.hpp"
#include "game/overlay_b/computer/decision_choosers.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "../decision_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::decision_terms;
using namespace game::decision_choosers;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;
namespace profile = game::profile_record;

namespace {

constexpr float strength_unit = 0.004f;
constexpr float strength_chance = 10.0f;
// Estimates outside 100..250 are clamped, which bounds the share before strength_scale to
// 0.4..1.0.
constexpr s16 strength_low = 100;
constexpr s16 strength_high = 250;

// h scaled by the double at `factor`, kept as s16.
GUEST_INLINE s16 scaled(const u8* rdram, s16 h, u32 factor) {
    // The fraction is dropped after each multiplier, so the order of scaling can change the
    // result: 5 halved twice gives 2 and then 1.
    return static_cast<s16>(trunc_w(read_f64(rdram, factor) * static_cast<double>(h)));
}

GUEST_INLINE bool many_rules(const u8* rdram, u32 c) {
    // All three option bits must be set together. In the attack choice this adds a multiplier and
    // also switches to a different set of handlers.
    return any(control_flags(rdram, c), 0x0020) && any(mode_options(rdram), 0x0400) && any(play_options(rdram), 0x0400);
}

} // namespace

// The quarter follow-up: handlers 95, 25, 33 or 36; v0 = 1 when one was set.
void func_800FC7A8(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    if (!skill_test(rdram, ctx, x.c)) {
        set_reg(ctx, v0, 0);
        return;
    }
    const s32 t = trait(rdram, trait_26);
    // Handlers 95 and 25 are considered only for a distant target on another side. In other cases
    // the routine goes straight to the last roll.
    if (any(control_flags(rdram, x.c), 0x1000) &&
        field(rdram, x.c, rec::own_side) != field(rdram, x.c, rec::target_side) &&
        above(rdram, distance(rdram, x.c), attack_far)) {
        if (!any(byte_of(rdram, x.a, actor::stance_flags), 0x01)) {
            const float f = f32_entry(rdram, attack_f340, profile_byte(rdram, x.a, profile::object_pickup));
            // The chance combines a table entry for the actor's trait with a factor picked by its
            // profile's object_pickup byte. A failed roll still leaves handler 25 open.
            const s32 n = trunc_w_s(static_cast<float>(s16_entry(rdram, attack_t328, t)) * f);
            if (chance(rdram, ctx, n)) {
                set_reg(ctx, v0, set_handler(rdram, ctx, 95));
                return;
            }
        }
        // The roll comes before the two recent checks, so it is made even when one of them then
        // rules the handler out.
        if (chance(rdram, ctx, s16_entry(rdram, attack_t334, t)) && !recent(rdram, x.a, 27) &&
            !recent(rdram, x.a, 28)) {
            set_reg(ctx, v0, set_handler(rdram, ctx, 25));
            return;
        }
    }
    if (chance(rdram, ctx, s16_entry(rdram, attack_t31c, trait(rdram, trait_25)))) {
        set_reg(ctx, v0, set_handler(rdram, ctx, chance(rdram, ctx, 500) ? 33 : 36));
        return;
    }
    set_reg(ctx, v0, 0);
}

// The attack choice: handlers 1, 2, 3, 7, 24 or 33 by the skill scaled
// through the actors' states.
void func_800FC9C8(u8* rdram, guest_context* ctx) {
    const Scene x = scene(rdram);
    const float base =
        f32_entry(rdram, attack_f35c, trait(rdram, trait_25)) * static_cast<float>(field(rdram, x.c, rec::skill));
    // h is the chance of the main attack. The multipliers below compound, so an actor with both
    // meter bits set gets both factors.
    auto h = static_cast<s16>(trunc_w(static_cast<double>(base) * read_f64(rdram, attack_scale)));
    const u8 b = byte_of(rdram, x.a, actor::meter_flags);
    if (any(b, 0x04)) {
        h = scaled(rdram, h, attack_full_meter);
    }
    if (any(b, 0x02)) {
        h = scaled(rdram, h, attack_meter_2);
    }
    const bool many = many_rules(rdram, x.c);
    if (many) {
        h = scaled(rdram, h, attack_many);
    }
    if (any(flags_of(rdram, x.a), 0x0020)) {
        const s32 t = trait(rdram, trait_26);
        // Only trait values 2 and 3 change h here; other values leave it as it was.
        if (t == 3) {
            h = scaled(rdram, h, attack_down_t3);
        } else if (t == 2) {
            h = scaled(rdram, h, attack_down_t2);
        }
    }
    if (call(rdram, ctx, func_8010B0C8, {x.a, x.t}) == 0) {
        h = scaled(rdram, h, attack_behind);
    }
    // s is the chance of the second roll, which chooses between handler pairs once the first roll
    // has passed.
    s32 s = s16_entry(rdram, attack_t350, trait(rdram, trait_22)) + (any(control_flags(rdram, x.c), 0x0020) ? 50 : 0);
    // This replaces both chances outright, so it has to follow all the multipliers.
    if (any(byte_of(rdram, x.t, actor::contact_block_bits), 0x03)) {
        h = 100;
        s = 1000;
    }
    if (many) {
        // On this path a failed first roll returns with no handler set, whereas the ordinary path
        // below still picks 33 or 24.
        if (!chance(rdram, ctx, h)) {
            return;
        }
        if (!chance(rdram, ctx, s)) {
            set_handler(rdram, ctx, 1);
        } else {
            set_handler(rdram, ctx, decided(rdram, ctx, func_800FCD48) ? 3 : 7);
        }
        return;
    }
    if (!chance(rdram, ctx, h)) {
        set_handler(rdram, ctx, skill_test(rdram, ctx, x.c) ? 33 : 24);
        return;
    }
    const bool second = chance(rdram, ctx, s);
    // Both results are obtained before the choice, in this order, so the strength test runs even
    // when the second roll fails. Together they map to 3 or 7 when it passes, and 1 or 2 when it
    // does not.
    const bool strong = decided(rdram, ctx, func_800FCD48);
    set_handler(rdram, ctx, second ? (strong ? 3 : 7) : (strong ? 1 : 2));
}

// A chance scaled by the target's strength estimate (100..250); v0 = 1 when it passes.
void func_800FCD48(u8* rdram, guest_context* ctx) {
    const u32 c = game::control::record(rdram);
    s16 v = field(rdram, c, rec::target_gauge_estimate);
    v = v < strength_low ? strength_low : v > strength_high ? strength_high : v;
    // An estimate of 60 is raised to 100 and gives 0.4; one of 300 is cut to 250 and gives 1.0.
    // Before strength_scale, the final chance values are thus 4 and 10.
    const auto share = static_cast<float>(static_cast<double>(static_cast<float>(v) * strength_unit) *
                                          read_f64(rdram, strength_scale));
    set_reg(ctx, v0, chance(rdram, ctx, trunc_w_s(share * strength_chance)) ? 1 : 0);
}
