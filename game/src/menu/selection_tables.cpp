// The menu's selection entries and result records: the writers and the count
// the match set-up and the screens share.
#include "game/functions.hpp"
#include "game/menu/life_cycle.hpp"
#include "game/menu/match_setup.hpp"
#include "game/menu_panel.hpp"
#include "game/menu_selection_state.hpp"

using namespace guest;
namespace menu = game::menu;
namespace match = game::menu_match;
namespace selection = game::menu_selection_state;
namespace panel = game::menu_panel;

namespace {

constexpr u8 result_unset = 0xFF;
constexpr u8 result_neutral = 50;
constexpr u32 result_neutral_bytes = 5;

} // namespace

// An 8-byte result record as no match has left it.
void func_8011EF90(u8* rdram, guest_context* ctx) {
    const u32 r = reg_u32(ctx, a0);
    write_u8(rdram, r, result_unset);
    for (u32 i = 1; i <= result_neutral_bytes; i++) {
        write_u8(rdram, r + i, result_neutral);
    }
    write_u8(rdram, r + 6, 0);
    write_u8(rdram, r + 7, 0);
}

// Remembers the current screen and its panel's cursor as the previous ones.
void func_8011FD98(u8* rdram, guest_context*) {
    const u16 screen = read_u16(rdram, menu::screen_id);
    write_u16(rdram, match::previous_screen, screen);
    write_u16(rdram, match::previous_item, read_u16(rdram, panel::at(screen) + panel::selected));
}

// Selection entries holding a character.
void func_80120610(u8* rdram, guest_context* ctx) {
    u32 n = 0;
    for (u32 i = 0; i < selection::entry_total; i++) {
        if (read_s16(rdram, selection::entry(i) + selection::entry_id) > 0) {
            n++;
        }
    }
    set_reg(ctx, v0, n);
}

// Selection entry a0 := character a2 with slot value a3.
void func_80120648(u8* rdram, guest_context* ctx) {
    const u32 e = selection::entry(reg_u32(ctx, a0));
    write_u16(rdram, e + selection::entry_id, reg_u16(ctx, a2));
    write_u8(rdram, e + selection::entry_colour, reg_u8(ctx, a3));
}
