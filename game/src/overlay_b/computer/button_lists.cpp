// Which move a control handler has the actor make next: one entry of eight
// fixed button lists, the profile's own move while the actor's move choice
// flag is up, else perhaps a flagged move, else a random one, or the move it
// has used least.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/control_moves.hpp"

#include "../control_switch.hpp"
#include "../overlay_terms.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using game::overlay_terms::chance;
namespace actor = game::actor_record;
namespace cc = game::control_context;
namespace moves = game::control_moves;

namespace {

// assumed: the routine's own entry stands for its list switch, whose jump
// table's address is not known.
constexpr u32 list_switch_at = 0x8010BD0Cu;
constexpr u32 list_switch_table = 0;

} // namespace

// v0 = the buttons of the entry of button list a1 chosen by flags a0; the
// entry's move slot goes to byte a2 when it is not 0.
void func_8010BD0C(u8* rdram, guest_context* ctx) {
    const u32 flags = reg_u32(ctx, a0);
    const s8 list_number = reg_s8(ctx, a1);
    const u32 slot_out = reg_u32(ctx, a2);
    if (list_number < 0 || list_number >= moves::button_list_count) {
        switch_error("func_8010BD0C", list_switch_at, list_switch_table);
    }
    const moves::ButtonList& list = moves::button_lists[list_number];
    const auto entry = [&](s32 c) { return list.address + moves::button_entry_size * static_cast<u32>(c); };
    const auto i = static_cast<u32>(static_cast<s32>(read_s8(rdram, game::control::controlled(rdram) + actor::index)));
    const s32 n = list.entries;

    s32 c = 0;
    bool pick_random = false;
    if (read_s8(rdram, cc::move_choice_flag(i)) != 0) {
        const u16 own = read_u16(rdram, cc::profile_id(i));
        for (s32 e = 0; e < n; e++) {
            if (read_u16(rdram, entry(e) + moves::button_move) == own) {
                c = e;
            }
        }
        pick_random = true;
    } else if ((flags & moves::prefer_flagged) != 0) {
        if (chance(rdram, ctx, moves::flagged_chance)) {
            for (s32 e = 0; e < n; e++) {
                const s16 move = read_s16(rdram, entry(e) + moves::button_move);
                if ((read_u8(rdram, cc::move_flag_byte(i, static_cast<u32>(static_cast<s32>(move)))) &
                     cc::flagged_move) != 0) {
                    c = e;
                }
            }
        }
        pick_random = true;
    }
    if (pick_random && c == 0) {
        c = rem_s32(static_cast<s16>(call(rdram, ctx, func_8013B484)), n);
    }
    if ((flags & moves::least_used) != 0) {
        const auto uses = [&](s32 e) {
            const s8 slot = read_s8(rdram, entry(e) + moves::button_slot);
            return read_s16(rdram, cc::move_slot(i, static_cast<u32>(static_cast<s32>(slot))) + cc::move_slot_uses);
        };
        c = 0;
        for (s32 e = 1; e < n; e++) {
            if (uses(e) < uses(c)) {
                c = e;
            }
            if (uses(e) == uses(c) && chance(rdram, ctx, moves::tie_chance)) {
                c = e;
            }
        }
    }
    if (slot_out != 0) {
        write_u8(rdram, slot_out, read_u8(rdram, entry(c) + moves::button_slot));
    }
    set_reg(ctx, v0, read_u16(rdram, entry(c) + moves::button_bits));
}
