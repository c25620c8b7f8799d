// Which character, with which variant, each player's model slot shows: the
// small blocks of sections 3 and 5 its variant path runs through, the writer
// of overlay A's slot words with its continuations from those blocks, and the
// two wrappers overlay A calls.
#include "game/functions.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/season/season_work_area.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/saved_registers.hpp"

using namespace guest;
namespace sel = game::menu_selection;
namespace entry = game::selection_entry;
namespace words = game::overlay_b_setup_words;
namespace title = game::title_record;
namespace holder = game::title_record::holder;
namespace preset = game::preset_setup_record;

namespace {

constexpr unsigned frame_registers[] = {s0, s1, s2, s3, s4, s5, s6, ra};
constexpr u32 shape_offset = 33;

// The shared tail: the slot words of player s6 := character s4, variant s1;
// v0 = 6 and the frame goes.
GUEST_INLINE void finish(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, s6);
    write_u32(rdram, sel::model_word(game::model_slots::driver_ids, n), reg_u32(ctx, s4));
    write_u32(rdram, sel::model_word(game::model_slots::driver_variants, n), reg_u32(ctx, s1));
    set_reg(ctx, v0, sel::model_done);
    const u32 frame = reg_u32(ctx, sp);
    game::restore_registers(rdram, ctx, frame + sel::model_frame_saved, frame_registers);
    set_reg(ctx, sp, frame + sel::model_frame_size);
}

GUEST_INLINE void add_variant(guest_context* ctx, u32 bits) {
    set_reg(ctx, s1, reg_u32(ctx, s1) | bits);
}

// The holder entry of the record at a0 in slot s7 (negative: the record's
// byte +0x7C first): slots 0 and 1 the first entry, 7 and above the sixth.
GUEST_INLINE void holder_entry(u8* rdram, guest_context* ctx) {
    const u32 r = reg_u32(ctx, a0);
    s32 slot = reg_s32(ctx, s7);
    if (slot < 0) {
        slot = read_u8(rdram, r + sel::character_shape);
        set_reg(ctx, s7, static_cast<u32>(slot));
    }
    u32 e = r;
    if (slot > static_cast<s32>(title::last_slot)) {
        e = title::holder_at(r, title::last_slot);
    } else if (slot > 0) {
        e = title::holder_at(r, static_cast<u32>(slot));
    }
    set_reg(ctx, v0, e);
}

} // namespace

// From func_80120C68_s7 with the record in s0 and its shape byte in s7: the
// record's code when this character and slot are the entry's second holder,
// the plain code when only the character is, else the variant as built.
void func_8003B510(u8* rdram, guest_context* ctx) {
    set_reg(ctx, a0, reg_u32(ctx, s0));
    func_8003B54C_s3(rdram, ctx);
    // assumed: the entry the call returns is the base (v1) the two bytes are read from.
    const u32 e = reg_u32(ctx, v0);
    set_reg(ctx, v1, e);
    const u32 b = read_u8(rdram, e + holder::second);
    if (b != reg_u32(ctx, s3)) {
        set_reg(ctx, v0, b);
        call_address(rdram, ctx, sel::shape_as_built);
    } else if (read_u8(rdram, e + holder::second_attr) == reg_u32(ctx, s5)) {
        set_reg(ctx, v0, mul_u32(reg_u32(ctx, s2), sel::character_record_size));
        call_address(rdram, ctx, sel::shape_from_record);
    } else {
        set_reg(ctx, v0, 0xFFFFFFFFu);
        call_address(rdram, ctx, sel::shape_from_code);
    }
}

// The holder entry of record a0 in slot s7.
void func_8003B54C_s2(u8* rdram, guest_context* ctx) {
    holder_entry(rdram, ctx);
}

// The same block as the lookup reaches it, in the section laid over it.
void func_8003B54C_s3(u8* rdram, guest_context* ctx) {
    holder_entry(rdram, ctx);
}

// The variant path's record R = v0 + v1 into s0; in kind 1 the preset's title
// sets R's colour set and gives the record nine on that title's holders, with
// slot s5 where one of them is character s3.
void func_80106928_s5(u8* rdram, guest_context* ctx) {
    const u32 r = add_u32(reg_u32(ctx, v0), reg_u32(ctx, v1));
    set_reg(ctx, s0, r);
    if ((read_u16(rdram, game::menu_selection_state::mode) & game::menu_selection_state::kind_mask) ==
        sel::preset_kind) {
        const u32 record = preset::at(read_s8(rdram, preset::current));
        const u32 t = static_cast<u32>(read_u8(rdram, record + sel::preset_title_byte)) >> sel::preset_title_shift;
        const u32 first = read_u8(rdram, sel::title_holders + t);
        const u32 colours = read_u8(rdram, sel::title_colour_sets + t);
        const u8 slot = reg_u8(ctx, s5);
        const u32 index = reg_u32(ctx, s3);
        write_u8(rdram, r + sel::character_variant, static_cast<u8>(colours));
        const u32 q = r + sel::preset_record_offset;
        write_u8(rdram, q + holder::first, static_cast<u8>(first));
        write_u8(rdram, q + sel::character_variant, static_cast<u8>(colours));
        if (colours == sel::pair_colour_set) {
            const u32 second = read_u8(rdram, game::season_work_area::pair_holder_second);
            write_u8(rdram, q + holder::second, static_cast<u8>(second));
            write_u8(rdram, q + sel::character_shape, 1);
            if (second == index) {
                write_u8(rdram, q + holder::second_attr, slot);
            }
        }
        if (first == index) {
            write_u8(rdram, q + holder::first_attr, slot);
        }
        write_u16(rdram, q + sel::character_history, 1);
    }
    call_address(rdram, ctx, sel::record_continued);
}

// Player a0's model slot := character a1 with variant word a2, for a model
// step a3 of 6 or more; v0 = 6 when written, else a3. Variant bits 8-11 all
// set take the code from the current character record.
void func_80120B84_s7(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, a0);
    const u32 id = reg_u32(ctx, a1);
    u32 c = reg_u32(ctx, a2);
    const s32 t = reg_s32(ctx, a3);
    const s32 mode = read_s32(rdram, game::model_slots::menu_mode);
    if (t < static_cast<s32>(sel::model_done) || mode == sel::model_mode_fixed) {
        set_reg(ctx, v0, static_cast<u32>(t));
        return;
    }
    const u32 frame = reg_u32(ctx, sp) - sel::model_frame_size;
    set_reg(ctx, sp, frame);
    game::save_registers(rdram, ctx, frame + sel::model_frame_saved, frame_registers);
    set_reg(ctx, s6, n);
    set_reg(ctx, s4, id);
    set_reg(ctx, s5, c & entry::slot_mask);
    if (mode == sel::model_mode_portrait && n == read_u32(rdram, game::menu_commands::effect_flag)) {
        const u32 x = call(rdram, ctx, func_80009EF4, {id});
        call(rdram, ctx, func_800E4E68, {((c & entry::slot_mask) << 16) | x | sel::portrait_code, 0, 0, 0, 0});
    }
    if ((c & sel::variant_code_mask) != sel::variant_from_record) {
        set_reg(ctx, s1, c);
        finish(rdram, ctx);
        return;
    }
    c &= ~sel::variant_code_mask;
    const u32 k = read_u32(rdram, title::current);
    const u32 x = call(rdram, ctx, func_80009EF4, {id});
    set_reg(ctx, s1, c);
    set_reg(ctx, s2, k);
    set_reg(ctx, s3, x);
    set_reg(ctx, a3, sel::model_done);
    set_reg(ctx, v0, title::area);
    set_reg(ctx, v1, mul_u32(sel::character_record_size, k));
    call_address(rdram, ctx, sel::record_block);
}

// From section 5 with the character record in s0: the variant code from the
// record's latest history entry, its shape byte (through section 3) or the plain code.
void func_80120C68_s7(u8* rdram, guest_context* ctx) {
    const u32 r = reg_u32(ctx, s0);
    u32 b = sel::variant_plain;
    if (read_u16(rdram, r + sel::character_history) != 0) {
        set_reg(ctx, v0, 0xFFFFFFFFu);
        const u32 latest = call(rdram, ctx, func_8015394C, {r, 0xFFFFFFFFu});
        if (read_u8(rdram, latest + 2) == reg_u32(ctx, s3) && read_u8(rdram, latest + 4) == reg_u32(ctx, s5)) {
            b = read_u8(rdram, r + sel::character_variant) * 256u + sel::variant_base;
        }
    } else if (const u8 shape = read_u8(rdram, r + sel::character_shape); shape != 0) {
        set_reg(ctx, s7, shape);
        set_reg(ctx, v0, 0xFFFFFFFFu);
        func_8003B510(rdram, ctx);
        return;
    }
    add_variant(ctx, b);
    finish(rdram, ctx);
}

// From section 3: the code of the record at offset v0, shifted past 33.
void func_80120CB8_s7(u8* rdram, guest_context* ctx) {
    const u32 code = read_u8(rdram, title::area + sel::character_variant + reg_u32(ctx, v0));
    add_variant(ctx, ((code + shape_offset) & 0xFFu) << 8);
    finish(rdram, ctx);
}

// From section 3: code v0 on the variant base.
void func_80120CC4_s7(u8* rdram, guest_context* ctx) {
    add_variant(ctx, (reg_u32(ctx, v0) * 256u + sel::variant_base) & 0xFFFFu);
    finish(rdram, ctx);
}

// From section 3: the variant as built.
void func_80120CD8_s7(u8* rdram, guest_context* ctx) {
    finish(rdram, ctx);
}

// The model slot of player a0 from selection entry a1.
void func_80120D20_s7(u8* rdram, guest_context* ctx) {
    const u32 e = entry::at(reg_u32(ctx, a1));
    const u32 id = static_cast<u32>(static_cast<s32>(read_s16(rdram, e + entry::id)));
    const u32 c = reg_u32(ctx, a2) | read_u8(rdram, e + entry::slot_value);
    call(rdram, ctx, func_80120B84_s7, {reg_u32(ctx, a0), id, c, reg_u32(ctx, a3)});
}

// The model slot of player a0 from hand-over slot a1.
void func_80120D60_s7(u8* rdram, guest_context* ctx) {
    const u32 k = reg_u32(ctx, a1);
    const u32 id = read_u32(rdram, words::slot(words::slot_ids, k));
    const u32 c = reg_u32(ctx, a2) | read_u32(rdram, words::slot(words::slot_colours, k));
    call(rdram, ctx, func_80120B84_s7, {reg_u32(ctx, a0), id, c, reg_u32(ctx, a3)});
}
