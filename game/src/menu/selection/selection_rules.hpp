#pragma once

// Pieces the selection accessors, the slot screens and the back step share:
// the reset of one selection entry, the history push and the pair-mode test.

#include "game/functions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"
#include "zarn/guest.hpp"

namespace game::menu_selection_rules {

using namespace guest;
namespace entry = game::selection_entry;
namespace history = game::menu_history;

GUEST_INLINE void reset_settings(u8* rdram, u32 settings) {
    write_u8(rdram, settings, entry::setting_unset);
    for (u32 b = 1; b <= entry::neutral_settings; b++) {
        write_u8(rdram, settings + b, entry::setting_neutral);
    }
    write_u8(rdram, settings + 6, 0);
    write_u8(rdram, settings + 7, 0);
}

// Entry i emptied through its writer, then its setting bytes reset.
GUEST_INLINE void reset_entry(u8* rdram, guest_context* ctx, u32 i) {
    call(rdram, ctx, func_80120648, {i, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 5});
    reset_settings(rdram, entry::at(i) + entry::settings);
}

GUEST_INLINE void reset_entries(u8* rdram, guest_context* ctx) {
    for (u32 i = 0; i < entry::count; i++) {
        reset_entry(rdram, ctx, i);
    }
}

// Pushes a history entry; a negative depth counts as 0, the depth wraps at 64.
GUEST_INLINE void push(u8* rdram, u32 value) {
    s32 d = read_s16(rdram, game::menu::history_depth);
    if (d < 0) {
        d = 0;
    }
    write_u16(rdram, history::entry(static_cast<u32>(d)), static_cast<u16>(value));
    d++;
    write_u16(rdram, game::menu::history_depth, d >= static_cast<s32>(history::count) ? 0 : static_cast<u16>(d));
}

GUEST_INLINE bool pair_mode(const u8* rdram) {
    return (read_u16(rdram, game::menu_selection_state::mode) & menu_selection::mode_pairs) != 0;
}

GUEST_INLINE u32 mode_number(const u8* rdram) {
    return read_u16(rdram, game::menu_selection_state::mode) & menu_selection_state::kind_mask;
}

} // namespace game::menu_selection_rules
