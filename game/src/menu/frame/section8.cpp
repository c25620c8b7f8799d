// The short routines after S7's code: S7 jumps into them at fixed points,
// each adds a step and jumps back into S7, usually into the middle of a
// function. They run in the frame of the function that jumped in.
#include "game/functions.hpp"
#include "game/menu/editors/id_screen.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/season.hpp"
#include "game/menu/frame/section8.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/save/save_memory.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/scene/scene.hpp"
#include "zarn/guest.hpp"

using namespace guest;
namespace sec = game::section8;
namespace item = game::menu_item;

namespace {

GUEST_INLINE void request_sound(u8* rdram, u32 id) {
    write_u32(rdram, game::menu::sound_request, id);
}

GUEST_INLINE u32 screen(const u8* rdram) {
    return read_u16(rdram, game::menu::screen_id);
}

// The code of an item's description.
GUEST_INLINE u32 item_code(const u8* rdram, u32 it) {
    return read_u16(rdram, read_u32(rdram, it + item::description) + sec::description_code);
}

// The colour fill's layout: s5 is 1 for the wide one.
GUEST_INLINE u32 fill_columns(const guest_context* ctx) {
    return reg_u32(ctx, s5) != 0 ? sec::wide_columns : sec::narrow_columns;
}

GUEST_INLINE u32 fill_rows(const guest_context* ctx) {
    return reg_u32(ctx, s5) != 0 ? sec::wide_rows : sec::narrow_rows;
}

// One vertex of the fill, by mode: t7 is 1 in two-tone mode.
void fill_vertex(u8* rdram, guest_context* ctx) {
    if (reg_u32(ctx, t7) != 0) {
        func_8016D300(rdram, ctx);
    } else {
        func_8016CF44(rdram, ctx);
    }
}

// Two-tone offset of block t6, row t1.
u32 two_tone_offset(const guest_context* ctx) {
    const u32 row = reg_u32(ctx, t1);
    switch (reg_u32(ctx, t6)) {
    case 0: return sec::two_tone_offset;
    case 1: return row >= sec::block_1_split ? 0 : sec::two_tone_offset;
    case 2: return 0;
    default: return row < sec::block_3_split ? 0 : sec::two_tone_offset;
    }
}

} // namespace

// Leaving the edit: grid sub-mode v0, step -1, the back sound, result 24.
void func_8016CB5C(u8* rdram, guest_context* ctx) {
    write_u32(rdram, game::menu::word_8017197C, reg_u32(ctx, v0));
    call(rdram, ctx, func_80158C2C, {0xFFFFFFFFu});
    request_sound(rdram, sec::sound_back);
    set_reg(ctx, v0, 24);
    func_80158F20(rdram, ctx);
}

// The entry screen's cancel on code v1: 0x5116 goes on to the row step, any
// other code backs out with its sound.
void func_8016CB84(u8* rdram, guest_context* ctx) {
    if (reg_u32(ctx, v1) == sec::entry_code) {
        set_reg(ctx, v0, sec::entry_code);
        func_801572BC(rdram, ctx);
        return;
    }
    set_reg(ctx, v0, sec::sound_back);
    request_sound(rdram, sec::sound_back);
    func_8015732C(rdram, ctx);
}

// The idle step while the first set-up entry's byte is 12: the panel 29 grid.
void func_8016CC98(u8* rdram, guest_context* ctx) {
    if (read_s8(rdram, game::menu_selection_state::entries) != static_cast<guest::s8>(sec::entry_stop)) {
        func_80125FC8(rdram, ctx);
        return;
    }
    call(rdram, ctx, func_800F7660, {0xFFFFFFFFu, 0xFFFFFFFFu});
    set_reg(ctx, s1, call(rdram, ctx, func_8015DDB8));
    func_801261D4(rdram, ctx);
}

// The jump sound, then on at the address in v0.
void func_8016CCF0(u8* rdram, guest_context* ctx) {
    set_reg(ctx, a0, sec::sound_jump);
    request_sound(rdram, sec::sound_jump);
    set_reg(ctx, s5, sec::s7_page);
    call_address(rdram, ctx, reg_u32(ctx, v0));
}

// Screen 29's Start on item a2: the copy code goes to its own block; the
// editor code on an item with a value opens the editor; else no move.
void func_8016CD08(u8* rdram, guest_context* ctx) {
    const u32 it = reg_u32(ctx, a2);
    const u32 code = item_code(rdram, it);
    if (code == sec::code_copy) {
        call_address(rdram, ctx, sec::start_copy);
        return;
    }
    if (read_u16(rdram, it + item::kind) != sec::open_kind && code == sec::code_editor &&
        read_u16(rdram, it + item::parameter) != 0) {
        call(rdram, ctx, func_8015DAA8);
        set_reg(ctx, s5, sec::sound_open);
        request_sound(rdram, sec::sound_open);
    } else {
        set_reg(ctx, s2, sec::entry_stop);
    }
    func_80122788(rdram, ctx);
}

// The confirm sound by the item kind in t0: an opener kind 0x62xx other than
// 0x6236 opens, everything else confirms.
void func_8016CD78(u8* rdram, guest_context* ctx) {
    const u32 kind = reg_u32(ctx, t0);
    const bool opens = kind != sec::open_kind && srl(kind, 8) == sec::open_kind_group;
    set_reg(ctx, v0, opens ? sec::sound_open : sec::sound_confirm);
    if (read_s32(rdram, game::menu::sound_request) < 0) {
        func_80126378(rdram, ctx);
    } else {
        func_801264BC(rdram, ctx);
    }
}

// The editor's opening places item a0 at y = v0.
void func_8016CDCC(u8* rdram, guest_context* ctx) {
    write_f32(rdram, reg_u32(ctx, a0) + item::y, static_cast<float>(reg_s32(ctx, v0)));
    set_reg(ctx, v0, sec::item_step_result);
    func_8015DBD8(rdram, ctx);
}

// After the history push: on screen 29 only while the switch is 1, elsewhere
// always, the record word takes s1 when the switch halfword is 0x0101; s1 is
// then the focused item's code.
void func_8016CDF0(u8* rdram, guest_context* ctx) {
    bool check = true;
    if (screen(rdram) == sec::option_screen) {
        set_reg(ctx, s5, static_cast<u32>(static_cast<s32>(read_s8(rdram, game::menu_history::entries))));
        set_reg(ctx, s6, 1);
        check = reg_s32(ctx, s5) == 1;
    } else {
        set_reg(ctx, s5, add_u32(reg_u32(ctx, s5), 2));
    }
    if (check && read_s16(rdram, game::menu_history::entries) == sec::history_pair) {
        write_u32(rdram, game::title_record::current, reg_u32(ctx, s1));
    }
    set_reg(ctx, s1,
            static_cast<u32>(static_cast<s32>(
                read_s16(rdram, read_u32(rdram, reg_u32(ctx, s2) + item::description) + sec::description_code))));
    func_80126288(rdram, ctx);
}

// The rule derivation's tail: with panel 1 on row 3 the stored record's
// option byte replaces the option byte unless it is unset (0xFF).
void func_8016CE8C(u8* rdram, guest_context* ctx) {
    if (read_s16(rdram, sec::panel_1_cursor) == 3) {
        const s32 b = read_s8(rdram, game::menu_season::slot);
        const u32 at =
            read_u32(rdram, game::save_memory::image) + static_cast<u32>(b) * sec::record_size + sec::record_option_at;
        const u8 c = read_u8(rdram, at);
        if (c != 0xFF) {
            write_u8(rdram, game::menu_match::option_match, c);
        }
    }
    set_reg(ctx, v0, read_u8(rdram, game::menu_match::option_match));
    call_address(rdram, ctx, sec::rule_tail);
}

// The entry screen's B: the end value into W[a0] and the entry sound.
void func_8016CEF4(u8* rdram, guest_context* ctx) {
    write_u32(rdram, reg_u32(ctx, a0), sec::entry_end_code);
    set_reg(ctx, v0, sec::sound_entry);
    func_80157324(rdram, ctx);
}

// The vertex colour fill for option value v0 over the four blocks of the
// model's vertex records. Registers: s2 column, t1 row, t6 block, s7 the
// block's record offset, s0 the vertex colour address, s5 wide layout, t7
// two-tone mode; t8 keeps the colour offset of the one-tone modes.
void func_8016CF08(u8* rdram, guest_context* ctx) {
    const u32 value = reg_u32(ctx, v0);
    write_u8(rdram, game::overlay_b_setup_words::option_copy, static_cast<u8>(value));
    const u32 n = read_u8(rdram, game::ropes::rope_style_codes + (value & 0xFFu));
    if (n == sec::two_tone_code) {
        func_8016D270(rdram, ctx);
        return;
    }
    set_reg(ctx, t7, 0);
    if (n > sec::last_narrow_code) {
        set_reg(ctx, s5, 1);
        set_reg(ctx, t8, sub_u32(mul_u32(n, 12), 64));
    } else {
        set_reg(ctx, s5, 0);
        set_reg(ctx, t8, mul_u32(n, 4));
    }
    func_8016CF24(rdram, ctx);
}

// Block 0.
void func_8016CF24(u8* rdram, guest_context* ctx) {
    set_reg(ctx, t6, 0);
    set_reg(ctx, s7, 0);
    func_8016CF2C(rdram, ctx);
}

// The block at record offset s7: its first vertex's colour, row and column 0.
void func_8016CF2C(u8* rdram, guest_context* ctx) {
    const u32 record = sec::vertex_records + reg_u32(ctx, s7);
    set_reg(ctx, s0, read_u32(rdram, record) + sec::vertex_colour);
    set_reg(ctx, t1, 0);
    set_reg(ctx, s2, 0);
    fill_vertex(rdram, ctx);
}

// One-tone vertex: column s2 at offset t8.
void func_8016CF44(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, reg_u32(ctx, s2));
    set_reg(ctx, a1, reg_u32(ctx, t8));
    func_8016CF50(rdram, ctx);
}

// Colours the vertex at s0 from the tables at v0 + a1, then the column advance.
void func_8016CF50(u8* rdram, guest_context* ctx) {
    const u32 at = add_u32(reg_u32(ctx, v0), reg_u32(ctx, a1));
    const u32 p = reg_u32(ctx, s0);
    write_u8(rdram, p, read_u8(rdram, game::ropes::rope_reds + at));
    write_u8(rdram, p + 1, read_u8(rdram, game::ropes::rope_greens + at));
    write_u8(rdram, p + 2, read_u8(rdram, game::ropes::rope_blues + at));
    write_u8(rdram, p + 3, 0xFF);
    func_8016D2B8(rdram, ctx);
}

// Row advance.
void func_8016CF90(u8* rdram, guest_context* ctx) {
    set_reg(ctx, t1, add_u32(reg_u32(ctx, t1), 1));
    set_reg(ctx, s2, 0);
    if (reg_u32(ctx, t1) < fill_rows(ctx)) {
        fill_vertex(rdram, ctx);
        return;
    }
    func_8016CFA0(rdram, ctx);
}

// Block advance; after block 3 the caller's tail.
void func_8016CFA0(u8* rdram, guest_context* ctx) {
    set_reg(ctx, t6, add_u32(reg_u32(ctx, t6), 1));
    set_reg(ctx, s7, add_u32(reg_u32(ctx, s7), sec::vertex_record_size));
    if (reg_u32(ctx, t6) < sec::block_count) {
        func_8016CF2C(rdram, ctx);
        return;
    }
    func_80146BC0(rdram, ctx);
}

// The grid's cursor store: H[s1 +4] := s0, v0 := a0 + v0, the jump sound.
void func_8016CFC0(u8* rdram, guest_context* ctx) {
    write_u16(rdram, reg_u32(ctx, s1) + game::menu_panel::selected, reg_u16(ctx, s0));
    set_reg(ctx, v0, add_u32(reg_u32(ctx, a0), reg_u32(ctx, v0)));
    set_reg(ctx, s4, sec::sound_jump);
    request_sound(rdram, sec::sound_jump);
    func_8015DF50(rdram, ctx);
}

// The entry action's prompt: chosen by panel 27's item 7.
void func_8016CFE0(u8* rdram, guest_context* ctx) {
    write_u32(rdram, reg_u32(ctx, sp) + 16, reg_u32(ctx, v0));
    const u32 choice = read_u16(rdram, read_u32(rdram, game::id_screen::items) + sec::panel_27_choice);
    set_reg(ctx, s5, choice);
    set_reg(ctx, a0, choice == sec::option_screen ? sec::prompt_29 : sec::prompt_other);
    set_reg(ctx, s6, sec::option_screen);
    func_801253A4(rdram, ctx);
}

// The confirm buttons: on screen 27 also bit 0x1000.
void func_8016D130(u8* rdram, guest_context* ctx) {
    const u32 pressed = read_u16(rdram, game::message_box::buttons_pressed);
    const u32 mask = screen(rdram) == sec::grid_screen ? sec::confirm_mask_27 : sec::confirm_mask;
    set_reg(ctx, v0, mask & (pressed | reg_u32(ctx, v0)));
    set_reg(ctx, v1, pressed);
    set_reg(ctx, t9, screen(rdram));
    set_reg(ctx, s5, sec::grid_screen);
    func_8012639C(rdram, ctx);
}

// The enter buttons: on screen 27 only bit 0x8000.
void func_8016D164(u8* rdram, guest_context* ctx) {
    const u32 pressed = read_u16(rdram, game::message_box::buttons_pressed);
    const u32 mask = screen(rdram) == sec::grid_screen ? sec::enter_mask_27 : sec::enter_mask;
    set_reg(ctx, v0, mask & pressed);
    set_reg(ctx, v1, pressed);
    set_reg(ctx, t9, screen(rdram));
    set_reg(ctx, s5, sec::grid_screen);
    func_801261E8(rdram, ctx);
}

// Two-tone mode: narrow layout, offsets by block and row.
void func_8016D270(u8* rdram, guest_context* ctx) {
    set_reg(ctx, t7, 1);
    set_reg(ctx, s5, 0);
    set_reg(ctx, t8, 0);
    func_8016CF24(rdram, ctx);
}

// Column advance.
void func_8016D2B8(u8* rdram, guest_context* ctx) {
    set_reg(ctx, s0, add_u32(reg_u32(ctx, s0), sec::vertex_size));
    set_reg(ctx, s2, add_u32(reg_u32(ctx, s2), 1));
    if (reg_u32(ctx, s2) < fill_columns(ctx)) {
        fill_vertex(rdram, ctx);
        return;
    }
    if (reg_u32(ctx, t7) != 0) {
        func_8016D2DC(rdram, ctx);
    } else {
        func_8016CF90(rdram, ctx);
    }
}

// Row advance of the two-tone mode.
void func_8016D2DC(u8* rdram, guest_context* ctx) {
    func_8016CF90(rdram, ctx);
}

// Two-tone vertex: column s2 at its block and row's offset.
void func_8016D300(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, reg_u32(ctx, s2));
    set_reg(ctx, a1, two_tone_offset(ctx));
    func_8016CF50(rdram, ctx);
}
