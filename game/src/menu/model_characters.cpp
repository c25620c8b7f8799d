// Which character, with which variant, each player's model slot shows: the
// writer of overlay A's slot words, its continuations from the small blocks
// of sections 5 and 3, and the two wrappers overlay A calls.
#include "game/functions.hpp"
#include "game/menu/selection.hpp"
#include "game/overlay_b_setup_words.hpp"
#include "game/saved_registers.hpp"
#include "game/selection_entry.hpp"

using namespace guest;
namespace sel = game::menu_selection;
namespace entry = game::selection_entry;
namespace words = game::overlay_b_setup_words;

namespace {

constexpr unsigned frame_registers[] = {s0, s1, s2, s3, s4, s5, s6, ra};
constexpr u32 shape_offset = 33;

// The shared tail: the slot words of player s6 := character s4, variant s1;
// v0 = 6 and the frame goes.
GUEST_INLINE void finish(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, s6);
    write_u32(rdram, sel::model_word(sel::model_characters, n), reg_u32(ctx, s4));
    write_u32(rdram, sel::model_word(sel::model_variants, n), reg_u32(ctx, s1));
    set_reg(ctx, v0, sel::model_done);
    const u32 frame = reg_u32(ctx, sp);
    game::restore_registers(rdram, ctx, frame + sel::model_frame_saved, frame_registers);
    set_reg(ctx, sp, frame + sel::model_frame_size);
}

GUEST_INLINE void add_variant(guest_context* ctx, u32 bits) {
    set_reg(ctx, s1, reg_u32(ctx, s1) | bits);
}

} // namespace

// Player a0's model slot := character a1 with variant word a2, for a model
// step a3 of 6 or more; v0 = 6 when written, else a3. Variant bits 8-11 all
// set take the code from the current character record.
void func_80120B84_s7(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, a0);
    const u32 id = reg_u32(ctx, a1);
    u32 c = reg_u32(ctx, a2);
    const s32 t = reg_s32(ctx, a3);
    const s32 mode = read_s32(rdram, sel::model_mode);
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
    if (mode == sel::model_mode_portrait && n == read_u32(rdram, sel::model_player)) {
        const u32 x = call(rdram, ctx, func_80009EF4, {id});
        call(rdram, ctx, func_800E4E68, {((c & entry::slot_mask) << 16) | x | sel::portrait_code, 0, 0, 0, 0});
    }
    if ((c & sel::variant_code_mask) != sel::variant_from_record) {
        set_reg(ctx, s1, c);
        finish(rdram, ctx);
        return;
    }
    c &= ~sel::variant_code_mask;
    const u32 k = read_u32(rdram, sel::record_index);
    const u32 x = call(rdram, ctx, func_80009EF4, {id});
    set_reg(ctx, s1, c);
    set_reg(ctx, s2, k);
    set_reg(ctx, s3, x);
    set_reg(ctx, a3, sel::model_done);
    set_reg(ctx, v0, sel::character_records);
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
        call_address(rdram, ctx, sel::shape_block);
        return;
    }
    add_variant(ctx, b);
    finish(rdram, ctx);
}

// From section 3: the code of the record at offset v0, shifted past 33.
void func_80120CB8_s7(u8* rdram, guest_context* ctx) {
    const u32 code = read_u8(rdram, sel::character_records + sel::character_variant + reg_u32(ctx, v0));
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
