// The control handler that, against a target in situation 5, looks every
// frame for room ahead (handler 109), room behind (handler 82) or the
// target's signal (a handler of a short reaction list).
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "../../control_handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace cc = game::control_context;
namespace data = game::control_handlers;
namespace profile = game::profile_record;

namespace {

constexpr u16 room_ahead_handler = 109;
constexpr u16 room_behind_handler = 82;
constexpr s16 backstep_move = 278;
constexpr s16 weak_reaction = 12;
// Both lengths apply to the same list, so the short choice is the first 3 of the 7 entries.
constexpr u32 short_list = 3;
constexpr u32 long_list = 7;
// match_options
constexpr u32 room_rules = 0x20100;
// profile words
constexpr u32 ahead_moves = 0x380000;
constexpr u32 behind_move = 0x80000;
constexpr u32 weak_move = 0x10;
// move_style_bits of the target
constexpr u16 signal = 0x0020;
constexpr u16 second_signal = 0x0040;
constexpr u8 weakened = 0x04;

// The quarter of the direction toward the target.
GUEST_INLINE s32 target_quarter(u8* rdram, guest_context* ctx) {
    // Halves the eighth and drops the remainder: eighths 0 and 1 give quarter 0, and 5 gives 2.
    return quot_s32(eighth_toward(rdram, ctx, cc::actor_point, cc::target_point), 2);
}
// The way left from the actor's point to the limit in quarter q. The near limit is added to the
// coordinate, so it works as a distance on the negative side: with near at 300 and z at -200,
// quarter 2 leaves 100. Quarter 3 shares the last case with any other value.
GUEST_INLINE float room(u8* rdram, s32 q, u32 far, u32 near) {
    const double x = read_f32(rdram, cc::actor_point);
    const double z = read_f32(rdram, cc::actor_point_z);
    switch (q) {
    case 0: return static_cast<float>(read_f64(rdram, far) - z);
    case 1: return static_cast<float>(read_f64(rdram, far) - x);
    case 2: return static_cast<float>(read_f64(rdram, near) + z);
    default: return static_cast<float>(read_f64(rdram, near) + x);
    }
}
// The room behind: the opposite quarter, measured to its own limits.
GUEST_INLINE float room_behind(u8* rdram, s32 q) {
    // Flipping bit 1 swaps 0 with 2 and 1 with 3.
    return room(rdram, q ^ 2, data::room_behind_far, data::room_behind_near);
}

GUEST_INLINE u32 entry(u32 list, s32 e) {
    return list + data::reaction_entry_size * static_cast<u32>(e);
}
GUEST_INLINE s16 entry_handler(const u8* rdram, u32 list, s32 e) {
    // An entry begins with the 16-bit move id that the searches compare; the handler number
    // follows 2 bytes in.
    return read_s16(rdram, entry(list, e) + 2);
}

bool room_ahead(u8* rdram, guest_context* ctx, const Scene& s) {
    const u32 options = read_u32(rdram, game::overlay_b_setup_words::match_option);
    // One of the two rule bits, 0x20000 or 0x0100, or else the option lock, is enough to open this
    // choice.
    if (!any(options, room_rules) && !option_lock(rdram)) {
        return false;
    }
    if (!any(profile_word(rdram, s.a, profile::profile_bits), ahead_moves) ||
        call(rdram, ctx, func_800FB11C, {room_ahead_handler, 5}) != 0) {
        return false;
    }
    const float ahead = room(rdram, target_quarter(rdram, ctx), data::room_ahead_far, data::room_ahead_near);
    // The room must exceed the needed amount, not just equal it, and level 0 rules the choice out.
    // chance() is not reached when an earlier test fails.
    return static_cast<double>(ahead) > read_f64(rdram, data::room_ahead_needed) &&
           half(rdram, s.c + rec::level) != 0 && chance(rdram, ctx, 450);
}

bool room_behind_taken(u8* rdram, guest_context* ctx, const Scene& s) {
    // func_80103E5C gets 0 here, where the run along the side passes it the address of a pair to
    // fill; this caller uses just the returned flag.
    if (!any(profile_word(rdram, s.a, profile::action_feature_bits), behind_move) ||
        call(rdram, ctx, func_80103E5C, {0}) == 0) {
        return false;
    }
    // The chance value is 200, or 400 when move 278 is flagged. An own move that is itself 278
    // replaces either with 1000.
    s32 c = flagged_move(rdram, s, backstep_move) ? 400 : 200;
    if (choosing_own_move(rdram, s) && own_profile_id(rdram, s) == backstep_move) {
        c = 1000;
    }
    return chance(rdram, ctx, c);
}

} // namespace

// Against a target in situation 5 (or state 30): handler 109 with room
// ahead, 82 with room behind, or a reaction to the target's signal.
void func_8010C9D0(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        switch (state_of(rdram, s.a)) {
        case 11:
        case 51: break;
        case 1: {
            const s16 target_state = state_of(rdram, s.t);
            if (target_state == 12) {
                // Target state 12 is waited out: the step stays 0, and the situation is judged
                // once that state has passed.
                break;
            }
            if (target_class(rdram, s) == 5 || target_state == 30) {
                advance(rdram, s);
            } else {
                switch_to(rdram, 0);
            }
            break;
        }
        default: switch_to(rdram, 0); break;
        }
        break;
    case 1: {
        if (any(read_u16(rdram, s.a + actor::state_flags), 0x0020)) {
            switch_to(rdram, 0);
            break;
        }
        // Room ahead goes before room behind, and both go before the signal. A failed chance is
        // not remembered: the step stays 1, so the tests are made again on the next call.
        if (room_ahead(rdram, ctx, s)) {
            switch_to(rdram, room_ahead_handler);
            break;
        }
        if (room_behind_taken(rdram, ctx, s)) {
            switch_to(rdram, room_behind_handler);
            break;
        }
        const u16 style = read_u16(rdram, s.t + actor::move_style_bits);
        if (any(style, signal)) {
            // Style 0x0060 picks list 1 and 0x0020 picks list 0; 0x0040 without 0x0020 does not
            // get here.
            const u32 variant = any(style, second_signal) ? 1 : 0;
            switch_to(rdram, static_cast<u16>(call(rdram, ctx, func_8010CDD4, {variant})));
        }
        break;
    }
    default: break;
    }
}

// v0 = the handler of the reaction list a0 (0 or 1) that answers the
// target's signal: the weak reaction, the profile's move, 101 or 102 under
// the option lock, a flagged move, or a random entry.
void func_8010CDD4(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const u32 list = data::reaction_lists[(reg_u32(ctx, a0) & 0xFF) != 0 ? 1 : 0];
    const bool own_move = choosing_own_move(rdram, s);
    // A weakened actor that fails the inner test is not turned away; it goes on to the choices
    // below.
    if (any(read_u8(rdram, s.a + actor::meter_flags), weakened)) {
        if (own_move ? own_profile_id(rdram, s) == 102
                     : any(profile_word(rdram, s.a, profile::action_presence_bits), weak_move)) {
            set_reg(ctx, v0, static_cast<u32>(weak_reaction));
            return;
        }
    }
    const float behind = room_behind(rdram, target_quarter(rdram, ctx));
    // Less room behind than the limit opens all 7 entries; at the limit or above it, just the
    // first 3 are used.
    const s32 n = read_f64(rdram, data::room_long_list) > static_cast<double>(behind) ? long_list : short_list;
    if (own_move) {
        const s16 id = own_profile_id(rdram, s);
        // The first matching entry wins. An id that is not among the first n entries falls through
        // to the choices below.
        for (s32 e = 0; e < n; e++) {
            if (read_s16(rdram, entry(list, e)) == id) {
                set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(entry_handler(rdram, list, e))));
                return;
            }
        }
    }
    // chance() is evaluated before the list length, so under the lock it is called even when the
    // short list then rejects the branch. Swapping the two tests would change how many draws are
    // used.
    if (option_lock(rdram) && chance(rdram, ctx, 850) && n == static_cast<s32>(long_list)) {
        set_reg(ctx, v0, chance(rdram, ctx, 500) ? 101u : 102u);
        return;
    }
    if (chance(rdram, ctx, 400)) {
        // List order sets the priority among flagged moves; with none flagged, the random entry
        // below decides.
        for (s32 e = 0; e < n; e++) {
            if (flagged_move(rdram, s, read_s16(rdram, entry(list, e)))) {
                set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(entry_handler(rdram, list, e))));
                return;
            }
        }
    }
    // The remainder picks the entry: a draw of 500 gives 3 with 7 entries and 2 with 3. n is 3 or
    // 7, so the divisor cannot be 0.
    const s32 r = rem_s32(draw(rdram, ctx), n);
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(entry_handler(rdram, list, r))));
}
