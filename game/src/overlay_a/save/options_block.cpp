// Block 1 of the save image: the game's options as packed bits, the button
// layout of each port as nibbles, seven names and a few loose values, moved
// between the block and their live globals.
#include "game/functions.hpp"
#include "game/menu/character_group_table.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/overlay_a/save/button_assignment_row.hpp"
#include "game/overlay_a/save/options_block.hpp"
#include "game/overlay_a/save/save_image.hpp"
#include "save_access.hpp"
#include "save_records.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::options_block;
using game::save_access::image_at;
using game::save_access::write_block;
namespace row = game::button_assignment_row;

namespace {

// The two halfwords of port k's row in the image.
GUEST_INLINE u32 row_half(const u8* rdram, u32 port, u32 half) {
    return image_at(rdram) + button_rows + row::packed_size * port + 2 * half;
}

GUEST_INLINE u32 image_name(const u8* rdram, u32 n) {
    return image_at(rdram) + names + name_size * n;
}
GUEST_INLINE u32 name_buffer(u32 n) {
    return name_buffers + name_buffer_size * n;
}

GUEST_INLINE void write_options(u8* rdram, guest_context* ctx) {
    write_block(rdram, ctx, game::save_image::options_block);
}

} // namespace

// v0 = the halfword block 1 keeps in place.
void func_800F0CCC(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u16(rdram, image_at(rdram) + kept_half));
}

// Sets that halfword to a0 and writes block 1; v0 = 0.
void func_800F0CDC(u8* rdram, guest_context* ctx) {
    write_u16(rdram, image_at(rdram) + kept_half, reg_u16(ctx, a0));
    write_options(rdram, ctx);
    set_reg(ctx, v0, 0);
}

// Stores the saved word and the option bits, then writes block 1; v0 = 0.
void func_800F0D2C(u8* rdram, guest_context* ctx) {
    const u32 at = image_at(rdram);
    write_u32(rdram, at + saved_word, read_u32(rdram, game::character_group_table::unlock_mask));
    game::save_records::store_option_bits(rdram);
    write_options(rdram, ctx);
    set_reg(ctx, v0, 0);
}

// Loads the saved word, the option bytes and the four button rows; v0 = 0.
void func_800F0E20(u8* rdram, guest_context* ctx) {
    const u32 at = image_at(rdram);
    write_u32(rdram, game::character_group_table::unlock_mask, read_u32(rdram, at + saved_word));
    const u32 bits = read_u16(rdram, at + option_bits);
    for (const OptionField& field : option_fields) {
        write_u8(rdram, field.live, static_cast<u8>(srl(bits, field.shift) & field.mask));
    }
    for (u32 port = 0; port < port_count; port++) {
        call(rdram, ctx, func_800F2750, {game::menu_options::layout_records + row::size * port, port});
    }
    set_reg(ctx, v0, 0);
}

// v0 = the address of default name text a0.
void func_800F0F28(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u32(rdram, default_names + 4 * reg_u32(ctx, a0)));
}

// The first 12 bytes of each name into block 1, then writes it; v0 = 0.
void func_800F0F3C(u8* rdram, guest_context* ctx) {
    for (u32 n = 0; n < name_count; n++) {
        call(rdram, ctx, func_80007158, {image_name(rdram, n), name_buffer(n), name_size});
    }
    write_options(rdram, ctx);
    set_reg(ctx, v0, 0);
}

// The names back from block 1; each buffer keeps its terminator. v0 = 0.
void func_800F0FD8(u8* rdram, guest_context* ctx) {
    for (u32 n = 0; n < name_count; n++) {
        call(rdram, ctx, func_80007184, {name_buffer(n), image_name(rdram, n), name_size});
    }
    set_reg(ctx, v0, 0);
}

// v0 = the word block 1 keeps in place.
void func_800F1AEC(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u32(rdram, image_at(rdram) + kept_word));
}

// Sets that word to a0 in the image only; the next write of block 1 takes it along.
void func_800F1AFC(u8* rdram, guest_context* ctx) {
    write_u32(rdram, image_at(rdram) + kept_word, reg_u32(ctx, a0));
}

// Packs the eight button codes at a0 into port a1's row, 4 bits each; no write.
void func_800F26C0(u8* rdram, guest_context* ctx) {
    const u32 source = reg_u32(ctx, a0);
    const u32 port = reg_u32(ctx, a1);
    for (u32 half = 0; half < row::code_count / row::codes_per_half; half++) {
        u32 packed = 0;
        for (u32 i = 0; i < row::codes_per_half; i++) {
            const u32 code = read_u8(rdram, source + row::codes_per_half * half + i) & row::code_mask;
            packed |= sll(code, row::code_bits * i);
        }
        write_u16(rdram, row_half(rdram, port, half), static_cast<u16>(packed));
    }
}

// Unpacks port a1's row into the eight button codes at a0; byte 8 is left alone.
void func_800F2750(u8* rdram, guest_context* ctx) {
    const u32 destination = reg_u32(ctx, a0);
    const u32 port = reg_u32(ctx, a1);
    for (u32 half = 0; half < row::code_count / row::codes_per_half; half++) {
        const u32 packed = read_u16(rdram, row_half(rdram, port, half));
        for (u32 i = 0; i < row::codes_per_half; i++) {
            write_u8(rdram, destination + row::codes_per_half * half + i,
                     static_cast<u8>(srl(packed, row::code_bits * i) & row::code_mask));
        }
    }
}
