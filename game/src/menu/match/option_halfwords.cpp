// The rule option halfwords: the option items of panels 28 and 29 filled from
// the live copy, the commits between the copies and the two screens' set-up.
#include "game/functions.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/match/option_grid.hpp"
#include "game/menu/match/option_halfwords.hpp"
#include "game/menu/picker_drawers.hpp"
#include "game/menu/editors/point_editor.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/overlay_a/characters/item_choices.hpp"
#include "game/saved_registers.hpp"
#include "zarn/guest.hpp"

using namespace guest;
namespace opt = game::option_halfwords;
namespace item = game::menu_item;
namespace panel = game::menu_panel;

namespace {

constexpr unsigned fill_kept[] = {s0, s1, s2, s3};

GUEST_INLINE u32 item_of(const u8* rdram, u32 p, u32 j) {
    return read_u32(rdram, panel::at(p) + panel::items) + mul_u32(j, item::size);
}

GUEST_INLINE u16 flags(const u8* rdram, u32 it) {
    return read_u16(rdram, it + item::flags);
}

GUEST_INLINE void set_flags(u8* rdram, u32 it, u32 f) {
    write_u16(rdram, it + item::flags, static_cast<u16>(f));
}

GUEST_INLINE void copy_halfwords(u8* rdram, u32 to, u32 from, u32 n) {
    for (u32 i = 0; i < n; i++) {
        write_u16(rdram, to + 2 * i, read_u16(rdram, from + 2 * i));
    }
}

// Class of the current character; -1 without asking in grid sub-mode 4.
s32 current_class(u8* rdram, guest_context* ctx) {
    if (read_s32(rdram, game::menu::word_8017197C) == opt::grid_mode_no_class) {
        return -1;
    }
    const u32 e = game::selection_entry::at(read_u16(rdram, game::point_editor::current_entry));
    return static_cast<s32>(call(rdram, ctx, func_8000A100, {static_cast<u32>(read_s16(rdram, e))}));
}

GUEST_INLINE void mark_class(u8* rdram, u32 it, s32 c) {
    const u16 f = flags(rdram, it);
    set_flags(rdram, it, c != 0 ? f | opt::flag_class : f & ~opt::flag_class);
}

// An option item bound to id v: its value range, extra word and value.
void bind(u8* rdram, guest_context* ctx, u32 it, u16 v) {
    const u32 r = opt::record(v);
    write_u16(rdram, it + item::kind, v);
    set_flags(rdram, it, sll(read_u16(rdram, r + opt::record_values) - 1u, 8) & 0xFFFFu);
    write_u16(rdram, it + item::extra, read_u16(rdram, r + opt::record_extra));
    const u8 value = static_cast<u8>(read_u16(rdram, opt::live(read_u16(rdram, r + opt::record_index))));
    write_u8(rdram, it + item::value, value);
    write_u8(rdram, it + item::shown_before, value);
    write_u8(rdram, it + item::shown, value);
    write_u16(rdram, it + item::display,
              static_cast<u16>(
                  call(rdram, ctx, func_8011D91C, {it, static_cast<u32>(static_cast<s32>(static_cast<s8>(value)))})));
    write_u16(rdram, it + item::parameter, 0);
}

// Panel 29's item s0: the bound fill, or the section-8 step for the list
// item and the hidden ones.
void fill_29_item(u8* rdram, guest_context* ctx) {
    const u32 k = reg_u32(ctx, s0);
    const u16 v = read_u16(rdram, reg_u32(ctx, s2) + 2 * k);
    if (v == opt::list_id) {
        func_8016CBE4(rdram, ctx);
        return;
    }
    if (v == opt::no_option) {
        func_8016CC2C(rdram, ctx);
        return;
    }
    const u32 it = reg_u32(ctx, s3) + mul_u32(k, item::size);
    bind(rdram, ctx, it, v);
    mark_class(rdram, it, reg_s32(ctx, s1));
    func_8015D960(rdram, ctx);
}

} // namespace

// Fills panel 28's sixteen option items from the live copy.
void func_8015CAD8(u8* rdram, guest_context* ctx) {
    const s32 c = current_class(rdram, ctx);
    const u32 ids = read_u32(rdram, opt::list_28);
    for (u32 k = 0; k < opt::items_28; k++) {
        const u32 it = item_of(rdram, opt::panel_28, k);
        const u16 v = read_u16(rdram, ids + 2 * k);
        if (v == opt::no_option) {
            set_flags(rdram, it, flags(rdram, it) | opt::flag_hidden);
            continue;
        }
        bind(rdram, ctx, it, v);
        mark_class(rdram, it, c);
    }
}

// Entering screen 28: the edit copy goes live and the panel is set up.
void func_8015CC64(u8* rdram, guest_context* ctx) {
    copy_halfwords(rdram, opt::live_copy, game::character_edit::profile_view, opt::count);
    write_u16(rdram, panel::at(opt::panel_28) + panel::state, 0);
    call(rdram, ctx, func_8015CAD8);
    for (const u32 j : opt::group_items) {
        const u32 it = item_of(rdram, opt::panel_28, j);
        const u32 d = read_u32(rdram, it + item::description);
        write_f32(rdram, it + item::x, static_cast<float>(read_s16(rdram, d)));
        write_f32(rdram, it + item::y, static_cast<float>(read_s16(rdram, d + 2)));
    }
    const u32 editor = item_of(rdram, opt::panel_28, opt::editor_item);
    write_u16(rdram, editor + item::target_x, 0xFFFF);
    write_u8(rdram, editor + item::value, 0);
    set_flags(rdram, editor, flags(rdram, editor) | opt::flag_hidden);
    write_u16(rdram, item_of(rdram, opt::panel_28, opt::header_item) + item::parameter, 0);
    write_u16(rdram, panel::at(opt::panel_28) + panel::selected, opt::focus_28);
}

// Stores the point pool into the live copy for group a0, or with a0 = 0 the
// option items of panel 28 into the edit copy.
void func_8015D4E4(u8* rdram, guest_context* ctx) {
    const u32 code = reg_u32(ctx, a0);
    if (code == 0) {
        const u32 ids = read_u32(rdram, opt::list_28);
        for (u32 k = 0; k < opt::items_28; k++) {
            const u16 v = read_u16(rdram, ids + 2 * k);
            if (v == opt::no_option) {
                continue;
            }
            const u32 it = item_of(rdram, opt::panel_28, k);
            const u32 n = read_u16(rdram, opt::record(v) + opt::record_index);
            write_u16(rdram, opt::edit(n), static_cast<u16>(static_cast<s16>(read_s8(rdram, it + item::shown))));
        }
        func_8015D600(rdram, ctx);
        return;
    }
    if (code == opt::group_3) {
        for (u32 i = 0; i < 3; i++) {
            write_u16(rdram, opt::live(opt::group_3_first + i),
                      read_u16(rdram, game::menu_slot_column::slot_words + 2 * i));
        }
        write_u16(rdram, opt::live(opt::points_last),
                  read_u16(rdram, game::menu_slot_column::slot_words + 2 * opt::pool_last));
        return;
    }
    const u32 first = code == opt::group_1 ? opt::group_1_first : opt::group_2_first;
    copy_halfwords(rdram, opt::live(first), game::menu_slot_column::slot_words, opt::group_size);
}

// The point options 21..34 of the live copy go to the edit copy.
void func_8015D600(u8* rdram, guest_context*) {
    copy_halfwords(rdram, opt::edit(opt::points_first), opt::live(opt::points_first),
                   opt::points_last - opt::points_first + 1);
}

void func_8015D644(u8*, guest_context*) {}

// Fills panel 29's twelve option items from the live copy; v0 = the class
// of the current character.
void func_8015D8D8(u8* rdram, guest_context* ctx) {
    const s32 c = current_class(rdram, ctx);
    const u32 frame = reg_u32(ctx, sp) - opt::fill_frame_size;
    set_reg(ctx, sp, frame);
    game::save_registers(rdram, ctx, frame + opt::fill_frame_saved, fill_kept);
    set_reg(ctx, s0, 0);
    set_reg(ctx, s1, static_cast<u32>(c));
    set_reg(ctx, s2, read_u32(rdram, game::option_grid::id_list));
    set_reg(ctx, s3, item_of(rdram, opt::panel_29, 0));
    fill_29_item(rdram, ctx);
}

// The next item of panel 29's fill.
void func_8015D960(u8* rdram, guest_context* ctx) {
    set_reg(ctx, s0, add_u32(reg_u32(ctx, s0), 1));
    if (reg_u32(ctx, s0) < opt::items_29) {
        fill_29_item(rdram, ctx);
        return;
    }
    func_8015D9DC(rdram, ctx);
}

// The fill's return: v0 = the class.
void func_8015D9DC(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, reg_u32(ctx, s1));
    const u32 frame = reg_u32(ctx, sp);
    game::restore_registers(rdram, ctx, frame + opt::fill_frame_saved, fill_kept);
    set_reg(ctx, sp, frame + opt::fill_frame_size);
}

// Entering screen 29: the edit copy goes live, the per-id halfwords come
// back from the saved copy, the availability table is rebuilt and the
// panel is filled with the cursor on item 12.
void func_8015DA0C(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp) - opt::setup_frame_size;
    set_reg(ctx, sp, frame);
    write_u32(rdram, frame + opt::setup_frame_s0, reg_u32(ctx, s0));
    write_u32(rdram, frame + opt::setup_frame_ra, reg_u32(ctx, ra));
    copy_halfwords(rdram, opt::live_copy, game::character_edit::profile_view, opt::count);
    copy_halfwords(rdram, game::item_choices::edited_items, game::character_edit::items_view, opt::id_halfword_count);
    call(rdram, ctx, func_800F62E8, {read_u16(rdram, opt::edit(0))});
    write_u16(rdram, panel::at(opt::panel_29) + panel::state, 0);
    call(rdram, ctx, func_8015D8D8);
    func_8016CCD4(rdram, ctx);
}

// Screen 29's set-up returns.
void func_8015DA9C(u8*, guest_context* ctx) {
    set_reg(ctx, sp, add_u32(reg_u32(ctx, sp), opt::setup_frame_size));
}

// Section 8: panel 29's list item (s3 + 136 s0) shows the id chosen in
// list 29: option 40, or option 43 when 40 is 0; it has no value byte.
void func_8016CBE4(u8* rdram, guest_context* ctx) {
    const u32 it = reg_u32(ctx, s3) + mul_u32(reg_u32(ctx, s0), item::size);
    bind(rdram, ctx, it, opt::list_id);
    const u16 chosen = read_u16(rdram, opt::live(opt::chosen));
    write_u16(rdram, it + item::parameter, chosen != 0 ? chosen : read_u16(rdram, opt::live(opt::chosen_other)));
    write_u16(rdram, it + item::display, 0);
    write_u8(rdram, it + item::value, 0);
    write_u8(rdram, it + item::shown_before, 0);
    write_u8(rdram, it + item::shown, 0);
    mark_class(rdram, it, reg_s32(ctx, s1));
    func_8015D960(rdram, ctx);
}

// Section 8: a hidden item of panel 29. Its range byte and extra word are
// cleared rather than taken from a record past the table.
void func_8016CC2C(u8* rdram, guest_context* ctx) {
    const u32 it = reg_u32(ctx, s3) + mul_u32(reg_u32(ctx, s0), item::size);
    write_u16(rdram, it + item::kind, opt::no_option);
    write_u16(rdram, it + item::parameter, 0);
    write_u16(rdram, it + item::extra, 0);
    set_flags(rdram, it, (flags(rdram, it) & 0x00FFu) | opt::flag_hidden);
    mark_class(rdram, it, reg_s32(ctx, s1));
    func_8015D960(rdram, ctx);
}

// Section 8: screen 29's set-up ends with the cursor on item 12.
void func_8016CCD4(u8* rdram, guest_context* ctx) {
    write_u16(rdram, panel::at(opt::panel_29) + panel::selected, opt::focus_29);
    const u32 frame = reg_u32(ctx, sp);
    set_reg(ctx, ra, read_u32(rdram, frame + opt::setup_frame_ra));
    set_reg(ctx, s0, read_u32(rdram, frame + opt::setup_frame_s0));
    func_8015DA9C(rdram, ctx);
}
