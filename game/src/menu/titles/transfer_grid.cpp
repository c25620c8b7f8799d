// The grid cursor of the transfer screen: two columns of slots, cartridge and
// pak, walked by the d-pad with wrap-around; the picked slot and a pak column
// without a readable file are stepped over.
#include "game/functions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/titles/titles.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "title_steps.hpp"

using namespace guest;
using namespace game::title_steps;
namespace titles = game::menu_titles;
namespace item = game::menu_item;

namespace {

// Each repeated move reaches another slot of the 2 x rows grid, so a walk
// longer than the grid only goes round; it is cut there rather than hang on
// a cursor that stands where the screen keeps it out.
constexpr u32 walk_limit = 2 * titles::character_rows + 2;

} // namespace

// Moves the grid cursor by the directions of a0 and points the detail items
// at the slot under it; v0 = 11 when it moved, else -1.
void func_801555C8(u8* rdram, guest_context* ctx) {
    u32 mask = reg_u32(ctx, a0);
    const bool of_characters = (read_u16(rdram, titles::transfer_flags) & titles::kind_characters) != 0;
    const s32 rows = static_cast<s32>(of_characters ? titles::character_rows : titles::title_rows);
    const s32 step = static_cast<s32>(titles::column_step);
    const s32 column0 = read_s32(rdram, game::menu_entry::column);
    const s32 row0 = read_s32(rdram, game::menu_entry::row);
    s32 column = column0;
    s32 row = row0;
    u32 r = 0xFFFFFFFFu;
    const s32 picked = read_s32(rdram, game::menu_entry::step);
    const bool pak = read_s32(rdram, titles::column_flag(titles::pak_column)) != 0;
    for (u32 walk = 0; walk < walk_limit; walk++) {
        if (mask & game::pad_up) {
            row = row - 1 < 0 ? rows - 1 : row - 1;
        } else if (mask & game::pad_down) {
            row = row + 1 >= rows ? 0 : row + 1;
        } else if (mask & game::pad_right) {
            row += step;
            if (row >= rows) {
                row -= rows;
                column += 1;
            }
        } else if (mask & game::pad_left) {
            row -= step;
            if (row < 0) {
                row += rows;
                column -= 1;
            }
        }
        if (mask & (game::pad_up | game::pad_down | game::pad_right | game::pad_left)) {
            r = titles::transfer_screen;
        }
        if (column >= 2) {
            column = 0;
        } else if (column < 0) {
            column = 1;
        }
        if (column * rows + row == picked) {
            if ((mask & (game::pad_up | game::pad_down)) == 0) {
                mask |= (row & 7) >= 4 ? game::pad_up : game::pad_down;
            }
            continue;
        }
        if (column == 1 && !pak) {
            continue;
        }
        break;
    }
    write_u32(rdram, game::menu_entry::column, static_cast<u32>(column));
    write_u32(rdram, game::menu_entry::row, static_cast<u32>(row));
    write_u16(rdram, titles::transfer_cursor, static_cast<u16>(column + static_cast<s32>(titles::column_cursor_base)));
    const u32 detail = item_of(rdram, titles::transfer_items, titles::detail_item);
    const u32 second = item_of(rdram, titles::transfer_items, titles::second_detail_item);
    if (of_characters) {
        const u32 slot = static_cast<u32>(16 * column + row);
        set_kind(rdram, detail, titles::character_detail_kind + slot);
        set_kind(rdram, second, titles::character_second_kind + slot);
    } else {
        const u32 slot = static_cast<u32>(8 * column + row);
        set_kind(rdram, detail, titles::record_kind + slot);
        const u32 lock = column == 1 ? 0 : call(rdram, ctx, func_80153990, {static_cast<u32>(row), 0});
        write_u16(rdram, detail + item::target_x, static_cast<u16>(lock));
        set_kind(rdram, second, titles::history_kind + slot);
    }
    if (column != column0 || row != row0) {
        request_sound(rdram, titles::sound_moved);
    }
    set_reg(ctx, v0, r);
}
