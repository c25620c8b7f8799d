// Control handlers that press by chance for the computer player: the chord
// of A, B, L and R by a chance scaled from two profile tables, A or B after
// three tests, the chord while a pressed direction is held against the
// target, a random stick push, and a button chosen by a second chance.
#include "game/functions.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../control_handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace cc = game::control_context;
namespace data = game::control_handlers;
using game::pad_a;
using game::pad_b;
using game::pad_l;
using game::pad_r;

namespace {

constexpr u16 chord = 0xC030;

// The profile bytes the control step copies.
using game::control_context::trait_24;
using game::control_context::trait_25;
using game::control_context::trait_27;

constexpr s16 pushing = 76;
// state_flags
constexpr u16 ready_bit = 0x0008;
constexpr u16 cornered = 0x0080;
// meter_flags
constexpr u8 no_push = 0x02;
constexpr u16 quick_flags = 0xEE40;

GUEST_INLINE float table_f32(const u8* rdram, u32 table, u32 trait) {
    return read_f32(rdram, table + 4 * static_cast<u32>(static_cast<s32>(read_s8(rdram, trait))));
}
GUEST_INLINE float scaled(const u8* rdram, float value, u32 scale) {
    return static_cast<float>(static_cast<double>(value) * read_f64(rdram, scale));
}

// Step 1 of the held-direction chord against a target in these situations.
bool chord_situation(const u8* rdram, const Scene& s) {
    const s16 own = own_class(rdram, s);
    switch (own) {
    case 4:
    case 8:
    case 14:
    case 30:
    case 31:
    case 32:
    case 33: return true;
    case 35: {
        const s16 target_state = state_of(rdram, s.t);
        if (!any(read_u16(rdram, s.t + actor::state_flags), cornered) || target_state == 173) {
            return false;
        }
        return target_state != 172 || half(rdram, s.c + rec::own_meter_estimate) < 51;
    }
    default: return false;
    }
}

// The button of the second chance, by the target's situation.
u16 second_chance_button(u8* rdram, guest_context* ctx, const Scene& s) {
    const auto c2 = static_cast<s16>(
        trunc_w(read_f64(rdram, data::second_chance_scale) * static_cast<double>(half(rdram, s.c + rec::skill))));
    if (!chance(rdram, ctx, c2)) {
        return game::pad_b;
    }
    switch (target_class(rdram, s)) {
    case 10: return chance(rdram, ctx, 500) ? game::pad_a : game::pad_l;
    case 6:
    case 17:
    case 22: return game::pad_r;
    default: return game::pad_b;
    }
}

} // namespace

// The chord by a chance from the profile's tables; handler 0 unless the
// actor's own situation is 3.
void func_801101D0(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    float f = table_f32(rdram, data::chord_factors, trait_24);
    const s16 value = half(rdram, s.c + rec::own_gauge_estimate);
    if (value < 65) {
        f = scaled(rdram, f, data::low_value_scale);
    } else if (value < 128) {
        f = scaled(rdram, f, data::middle_value_scale);
    }
    float p = table_f32(rdram, data::chord_chances, trait_25) * f;
    if (half(rdram, s.c + rec::skill) < 700) {
        p = scaled(rdram, p, data::low_skill_scale);
    }
    if (chance(rdram, ctx, scaled_skill(rdram, s, p))) {
        press(rdram, s, chord);
    }
    if (own_class(rdram, s) != 3) {
        switch_to(rdram, 0);
    }
}

// A or B after three tests; then, unless the own situation is 5, handler
// 103 or 104 from a ready state 3, else handler 0.
void func_801102FC(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    if (factor_test(rdram, ctx, s) && chance(rdram, ctx, 900)) {
        press(rdram, s, chance(rdram, ctx, 500) ? game::pad_b : game::pad_a);
    }
    if (own_class(rdram, s) == 5) {
        return;
    }
    if (state_of(rdram, s.a) == 3 && any(read_u16(rdram, s.a + actor::state_flags), ready_bit)) {
        switch_to(rdram, chance(rdram, ctx, 500) ? 103 : 104);
        return;
    }
    switch_to(rdram, 0);
}

// A pad direction by the two actors' positions, then the chord by chance
// while the own situation allows, the direction held while it pushes.
void func_80110484(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        if (state_of(rdram, s.a) == pushing) {
            switch (half(rdram, s.c + rec::own_side)) {
            case 1:
            case 3:
                keep(rdram, s,
                     read_f32(rdram, cc::actor_point_z) > read_f32(rdram, cc::target_point_z) ? game::pad_up
                                                                                              : game::pad_down);
                break;
            case 0:
            case 2:
                keep(rdram, s,
                     read_f32(rdram, cc::actor_point) > read_f32(rdram, cc::target_point) ? game::pad_right
                                                                                          : game::pad_left);
                break;
            default: break;
            }
        }
        set_step(rdram, s, 1);
        break;
    case 1: {
        if (!chord_situation(rdram, s)) {
            switch_to(rdram, 0);
            break;
        }
        const s16 quarter = half(rdram, s.c + rec::own_side);
        if (state_of(rdram, s.a) == pushing &&
            any(quarter_button(rdram, quarter), read_u32(rdram, s.t + actor::quarter_test_bits))) {
            hold(rdram, s, kept(rdram, s));
        }
        if (factor_test(rdram, ctx, s)) {
            press(rdram, s, chord);
        }
        break;
    }
    default: break;
    }
}

// A random push of the stick, then handler 0.
void func_8011179C(u8* rdram, guest_context* ctx) {
    if (!any(read_u8(rdram, game::control::controlled(rdram) + actor::meter_flags), no_push) &&
        read_s8(rdram, trait_27) != 2) {
        call(rdram, ctx, func_80119804);
    }
    switch_to(rdram, 0);
}

// B, A, L or R by a second chance and the target's situation, pressed while
// the actor is held in state 53, 54 or 56.
void func_80113030(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    if (!factor_test(rdram, ctx, s)) {
        return;
    }
    keep(rdram, s, second_chance_button(rdram, ctx, s));
    const s16 state = state_of(rdram, s.a);
    u32 timer = 0;
    if (state == 54 || state == 56) {
        timer = s.a + actor::animation_frames_left;
    } else if (state == 53) {
        timer = s.a + actor::recovery_count;
    } else {
        switch_to(rdram, 0);
        return;
    }
    if (any(control_flags(rdram, s), quick_flags) && half(rdram, timer) < 3) {
        return;
    }
    press(rdram, s, kept(rdram, s));
    hold(rdram, s, kept(rdram, s));
}
