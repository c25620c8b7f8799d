// The control handler that chooses a move of list 6 or 7 for the computer
// player and commits to it once the target is within the move's reach.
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
using game::pad_b;
using game::pad_r;

namespace {

constexpr u16 whole_pad = 0x0F00;
constexpr u32 prefer_flagged = 1;
constexpr u32 plain_list = 6;
constexpr u32 marked_list = 7;
constexpr u32 b_slot = 14;
constexpr u8 b_only = 0x01;
constexpr u8 target_mark_08 = 0x08;

// Sets up what commit needs on later runs: the buttons go into the kept mask and the reach into
// the global chosen_move_reach, so both must be written before step 2 begins.
void choose(u8* rdram, guest_context* ctx, const Scene& s) {
    hold(rdram, s, game::pad_c_down);
    u32 slot = b_slot;
    // With the flag set and no own move being chosen, the list call is skipped and B is paired
    // with slot 14.
    if (!choosing_own_move(rdram, s) && any(read_u8(rdram, s.a + actor::stance_flags), b_only)) {
        keep(rdram, s, game::pad_b);
    } else {
        const Frame byte(ctx, 8);
        const u32 list = any(read_u8(rdram, s.t + actor::frame_marks), target_mark_08) ? marked_list : plain_list;
        keep(rdram, s, call(rdram, ctx, func_8010BD0C, {prefer_flagged, list, byte.address()}));
        // The call hands the slot back through the frame's byte, so it is read before the frame's
        // scope ends. It is sign-extended: 0xFF would reach slot_reach as 0xFFFFFFFF.
        slot = static_cast<u32>(static_cast<s32>(read_s8(rdram, byte.address())));
    }
    write_f32(rdram, data::chosen_move_reach, slot_reach(rdram, s, slot));
    set_step(rdram, s, 2);
}

// State 3 at sub-step 2: the move within reach, else the pad or R.
void commit(u8* rdram, guest_context* ctx, const Scene& s) {
    const double reach =
        static_cast<double>(read_f32(rdram, data::chosen_move_reach)) + read_f64(rdram, data::move_reach_margin);
    // The comparison is strict, so a distance equal to reach plus margin counts as out of reach.
    // The step stays at 2 here, and the kept buttons are held again on each run until the state
    // leaves 3.
    if (reach > static_cast<double>(read_f32(rdram, s.c + rec::target_floor_distance))) {
        hold(rdram, s, kept(rdram, s));
        return;
    }
    const s16 seen = target_class(rdram, s);
    if (seen == 14 || seen == 25) {
        return;
    }
    // Failing either test leaves step 2 as it is, so the choice is tried again on the next run in
    // sub-step 2.
    if (!skill_test(rdram, ctx, s) || !seen_beyond(rdram, s, data::move_choice_far)) {
        return;
    }
    // This case settles on the pad without a draw; otherwise chance picks between the pad and R.
    if (any(read_u8(rdram, s.a + actor::stance_flags), b_only) && read_s8(rdram, cc::trait_26) == 3) {
        press(rdram, s, whole_pad);
    } else if (chance(rdram, ctx, 500)) {
        press(rdram, s, whole_pad);
    } else {
        hold(rdram, s, game::pad_r);
    }
    set_step(rdram, s, 3);
}

} // namespace

// The quarter's direction while close; then C down with a move of list 6 or
// 7 and its reach; the move within reach in state 3, else the pad or R.
void func_80112C4C(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        if (seen_within(rdram, s, data::move_choice_near)) {
            // The side is a signed half used to index 16-bit entries, hence the factor 2: side 3
            // reads at offset 6.
            const auto q = static_cast<u32>(static_cast<s32>(half(rdram, s.c + rec::target_side)));
            hold(rdram, s, read_u16(rdram, data::quarter_buttons_b + 2 * q));
        } else {
            set_step(rdram, s, 1);
        }
        break;
    case 1: choose(rdram, ctx, s); break;
    case 2:
        switch (state_of(rdram, s.a)) {
        case 4:
        case 7:
        case 8: set_step(rdram, s, 3); break;
        case 3:
            if (sub_step(rdram, s.a) == 2) {
                commit(rdram, ctx, s);
            }
            break;
        // States outside 3, 4, 7 and 8 end the handler, state 6 included, though step 3 accepts
        // it.
        default: switch_to(rdram, 0); break;
        }
        break;
    case 3:
        switch (state_of(rdram, s.a)) {
        // Still in state 3, the press is repeated on each run.
        case 3: press(rdram, s, whole_pad); break;
        case 4:
        case 6:
        case 7:
        case 8: break;
        default: switch_to(rdram, 0); break;
        }
        break;
    default: break;
    }
}
