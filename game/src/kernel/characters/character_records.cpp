// Character ids, indices and the record tables on the game heap.

#include "character_rules.hpp"
#include "game/functions.hpp"
#include "game/menu/character_group_table.hpp"

using namespace guest;
using namespace game::characters;
namespace record = game::character_record;
namespace sub_record = game::character_sub_record;

namespace {

// 1-based position of the id's index in a zero-terminated byte list, 0 when absent.
GUEST_INLINE void position_in_list(u8* rdram, guest_context* ctx, u32 list) {
    const s32 index = index_of_id(rdram, reg_u16(ctx, a0));
    s32 position = 0;
    for (u32 p = 0;; p++) {
        const u8 entry = read_u8(rdram, list + p);
        if (entry == 0) {
            break;
        }
        if (static_cast<s32>(entry) == index) {
            position = static_cast<s32>(p + 1);
            break;
        }
    }
    set_reg(ctx, v1, static_cast<u32>(index));
    set_reg(ctx, v0, static_cast<u32>(position));
}

} // namespace

// Character id of an index.
void func_80009EB4(u8* rdram, guest_context* ctx) {
    const s32 index = reg_s32(ctx, a0);
    u32 id = 0;
    if (is_custom_index(index)) {
        id = static_cast<u32>(index) + custom_index_bias;
    } else if (is_regular_index(index)) {
        id = definition_id(rdram, index);
    }
    set_reg(ctx, v0, id);
}

// Position of a character in list A.
void func_80009FF0(u8* rdram, guest_context* ctx) {
    position_in_list(rdram, ctx, game::character_group_table::lockable);
}

// Position of a character in list B.
void func_8000A078(u8* rdram, guest_context* ctx) {
    position_in_list(rdram, ctx, index_list_b);
}

// -1 for hidden characters, 0 for templates, 1 for the rest.
void func_8000A100(u8*, guest_context* ctx) {
    const u32 id_class = reg_u32(ctx, a0) & class_mask;
    s32 result = 1;
    if (id_class == class_hidden) {
        result = -1;
    } else if (id_class == class_template) {
        result = 0;
    }
    set_reg(ctx, v0, static_cast<u32>(result));
}

// Starts the character data: clears the defaults, allocates the regular block once
// and builds the groups; 1 when it allocated.
void func_8000A414(u8* rdram, guest_context* ctx) {
    fill_guest(rdram, default_sub_record, 0, sub_record::size);
    fill_guest(rdram, default_record, 0, record::size);
    u32 allocated = 0;
    if (read_u32(rdram, regular_record_block) == 0) {
        const u32 block = call(rdram, ctx, func_80000898, {regular_record_block_size});
        write_u32(rdram, regular_record_block, block);
        // An exhausted heap leaves the block absent; every lookup then falls back.
        if (block != 0) {
            fill_guest(rdram, block, 0, record::size);
            allocated = 1;
        }
    }
    call(rdram, ctx, func_8000A124);
    set_reg(ctx, v0, allocated);
}

// Frees the regular record block.
void func_8000A494(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800009A0, {read_u32(rdram, regular_record_block)});
    write_u32(rdram, regular_record_block, 0);
}

// Frees the two custom blocks.
void func_8000A584(u8* rdram, guest_context* ctx) {
    for (const u32 pointer : {custom_sub_record_block, custom_record_block}) {
        const u32 block = read_u32(rdram, pointer);
        if (block != 0) {
            call(rdram, ctx, func_800009A0, {block});
        }
        write_u32(rdram, pointer, 0);
    }
}

// Sub-record of an index.
void func_8000A5D4(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, sub_record_of_index(rdram, reg_s32(ctx, a0), reg_u32(ctx, a1)));
}

// Sub-record of an id.
void func_8000A63C(u8* rdram, guest_context* ctx) {
    const s32 index = index_of_id(rdram, reg_u16(ctx, a0));
    set_reg(ctx, v0, sub_record_of_index(rdram, index, reg_u32(ctx, a1)));
}

// Gives all four colour variants of a character the first one's data.
void func_8000AF38(u8* rdram, guest_context* ctx) {
    const s32 index = index_of_id(rdram, reg_u16(ctx, a0));
    const u32 first = sub_record_of_index(rdram, index, 0);
    // The shared default has no variants behind it: copying would run into the default record.
    if (first == default_sub_record) {
        return;
    }
    for (u32 sub = 1; sub < sub_record::per_character; sub++) {
        call(rdram, ctx, func_80031450, {first, first + sub_record::size * sub, sub_record::size});
    }
}
