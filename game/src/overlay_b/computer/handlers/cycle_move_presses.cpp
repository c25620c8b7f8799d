// Control handlers that press a move in states 84, 90 and 94: one of nine
// button lists chosen by the state and the actor's ability bits, pressed
// while the state lasts; and the short wait in state 90 or 94 with its
// answer (the stick, A and B, handler 18, or B with a move of five).
#include "game/functions.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../control_handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace cc = game::control_context;
namespace data = game::control_handlers;
namespace profile = game::profile_record;
using game::pad_b;

namespace {

constexpr u16 buttons_a_b = 0xC000;
constexpr u8 stick_up = 80;
constexpr u16 handler_18 = 18;
constexpr u32 entry_size = 4; // {s16 move, u16 buttons}
constexpr s32 five = 5;

struct MoveList {
    u32 address;
    s32 entries;
};
constexpr MoveList run_list = {0x8014DC44u, 4};
// By the ability bits 0x100, 0x080 and 0x004 of the actor (bit 2, 1, 0 of
// the index).
constexpr MoveList cycle_lists[8] = {
    {0x8014DC54u, 8}, {0x8014DC84u, 8}, {0x8014DC74u, 4}, {0x8014DCA4u, 4},
    {0x8014DCB4u, 2}, {0x8014DCBCu, 2}, {0x8014DCC4u, 2}, {0x8014DCCCu, 2},
};

GUEST_INLINE bool move_state(s16 state) {
    return state == 84 || state == 90 || state == 94;
}
GUEST_INLINE u32 entry(u32 list, s32 e) {
    return list + entry_size * static_cast<u32>(e);
}
GUEST_INLINE u16 buttons_of(const u8* rdram, u32 list, s32 e) {
    return read_u16(rdram, entry(list, e) + 2);
}
// The first of n entries whose move is m, or -1.
s32 entry_with_move(const u8* rdram, u32 list, s32 n, s16 m) {
    for (s32 e = 0; e < n; e++) {
        if (read_s16(rdram, entry(list, e)) == m) {
            return e;
        }
    }
    return -1;
}
s32 flagged_entry(const u8* rdram, const Scene& s, u32 list, s32 n) {
    for (s32 e = 0; e < n; e++) {
        if (flagged_move(rdram, s, read_s16(rdram, entry(list, e)))) {
            return e;
        }
    }
    return -1;
}

// The profile's move, or a flagged one by chance(300), else one at random.
u16 list_choice(u8* rdram, guest_context* ctx, const Scene& s, u32 list, s32 n) {
    s32 e = -1;
    if (choosing_own_move(rdram, s)) {
        e = entry_with_move(rdram, list, n, own_profile_id(rdram, s));
    } else if (chance(rdram, ctx, 300)) {
        e = flagged_entry(rdram, s, list, n);
    }
    if (e < 0) {
        e = rem_s32(draw(rdram, ctx), n);
    }
    return buttons_of(rdram, list, e);
}

// B with a move of the five: the profile's or a flagged one by chance(300)
// each, else one at random.
void b_with_move(u8* rdram, guest_context* ctx, const Scene& s) {
    press(rdram, s, game::pad_b);
    s32 e = -1;
    if (choosing_own_move(rdram, s) && chance(rdram, ctx, 300)) {
        e = entry_with_move(rdram, data::five_moves, five, own_profile_id(rdram, s));
    }
    if (e < 0 && chance(rdram, ctx, 300)) {
        e = flagged_entry(rdram, s, data::five_moves, five);
    }
    if (e < 0) {
        e = rem_s32(draw(rdram, ctx), five);
    }
    hold(rdram, s, buttons_of(rdram, data::five_moves, e));
}

// The answer in state 90 or 94 once the wait has run out.
void answer(u8* rdram, guest_context* ctx, const Scene& s) {
    if (count_down(rdram, s) >= 0) {
        return;
    }
    const u32 w = read_u32(rdram, s.a + actor::status_bits_b);
    if (any(w, 0x001)) {
        const s16 r = draw(rdram, ctx);
        const auto t = static_cast<s16>(call(rdram, ctx, func_8010A7BC, {index_arg(rdram, s.a)}));
        if (r < read_s16(rdram, data::switch_chances - 2 * static_cast<u32>(static_cast<s32>(t)))) {
            if (choosing_own_move(rdram, s)) {
                const s16 id = own_profile_id(rdram, s);
                if (id == 70) {
                    write_u8(rdram, s.c + rec::stick_y, stick_up);
                } else if (id == 72) {
                    press(rdram, s, buttons_a_b);
                } else {
                    switch_to(rdram, handler_18);
                }
            } else if (half(rdram, s.c + rec::target_meter_estimate) < 10 && chance(rdram, ctx, 100)) {
                press(rdram, s, buttons_a_b);
            } else if (any(profile_word(rdram, s.a, profile::action_presence_bits), 0x01)) {
                write_u8(rdram, s.c + rec::stick_y, stick_up);
            } else {
                switch_to(rdram, handler_18);
            }
            return;
        }
    } else {
        const auto v = static_cast<s16>(call(rdram, ctx, func_8010A81C, {index_arg(rdram, s.t)}));
        const s16 skill = half(rdram, s.c + rec::skill);
        const s32 c = v == 2 ? quot_s32(skill, 2) : v >= 3 ? skill : 0;
        if (chance(rdram, ctx, c)) {
            switch_to(rdram, handler_18);
            return;
        }
    }
    b_with_move(rdram, ctx, s);
}

} // namespace

// A move of the state's list, pressed while the state is 84, 90 or 94.
void func_8010EB94(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0: {
        const Frame word(ctx, 8);
        const auto n = static_cast<s32>(call(rdram, ctx, func_8010EE4C, {word.address()}));
        if (move_state(state_of(rdram, s.a))) {
            keep(rdram, s, list_choice(rdram, ctx, s, read_u32(rdram, word.address()), n));
            advance(rdram, s);
        } else {
            switch_to(rdram, 0);
        }
        break;
    }
    case 1:
        if (move_state(state_of(rdram, s.a))) {
            press(rdram, s, kept(rdram, s));
        } else {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}

// The list of the controlled actor's state and ability bits to word a0;
// v0 = its entries.
void func_8010EE4C(u8* rdram, guest_context* ctx) {
    const u32 a = game::control::controlled(rdram);
    const s16 state = read_s16(rdram, a + actor::state_id);
    MoveList list = run_list;
    if (state != 90 && state != 94) {
        const u32 w = read_u32(rdram, a + actor::status_bits_b);
        list = cycle_lists[(any(w, 0x100) ? 4 : 0) | (any(w, 0x080) ? 2 : 0) | (any(w, 0x004) ? 1 : 0)];
    }
    write_u32(rdram, reg_u32(ctx, a0), list.address);
    set_reg(ctx, v0, static_cast<u32>(list.entries));
}

// A wait of 3 to 6 calls in state 90 or 94, then the answer every call.
void func_8010F9B4(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        set_half(rdram, s.c + rec::countdown, (draw(rdram, ctx) & 3) + 3);
        advance(rdram, s);
        break;
    case 1:
        switch (state_of(rdram, s.a)) {
        case 92: break;
        case 90:
        case 94: answer(rdram, ctx, s); break;
        default: switch_to(rdram, 0); break;
        }
        break;
    default: break;
    }
}
