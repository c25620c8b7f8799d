// The packed records of the save image shared by several blocks: the 19-byte
// settings record kept in 3 bytes by its kind's field list, the entry option
// record kept in 4, and the small blocks 8 and 12.
#include "game/functions.hpp"
#include "game/overlay_a/save/entry_option_record.hpp"
#include "game/overlay_a/save/save_image.hpp"
#include "game/overlay_a/save/settings_record.hpp"
#include "save_access.hpp"
#include "save_records.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::save_image;
using game::save_access::image_at;
using game::save_access::write_block;
using namespace game::save_records;
namespace settings = game::settings_record;
namespace entry_option = game::entry_option_record;

namespace {

GUEST_INLINE u32 user_slot(const u8* rdram, u32 slot) {
    return image_at(rdram) + user_settings + settings::packed_size * slot;
}

// Unpacks the packed settings record at packed into the live record.
GUEST_INLINE void unpack_live(u8* rdram, guest_context* ctx, u32 packed) {
    call(rdram, ctx, func_800F1848, {packed, live_settings});
}

} // namespace

// Packs the six bytes at a1 into the 4 bytes at a0, field by field from bit 0.
void func_800F0AB0(u8* rdram, guest_context* ctx) {
    const u32 packed = reg_u32(ctx, a0);
    const u32 record = reg_u32(ctx, a1);
    for (u32 i = 0; i < entry_option::packed_size; i++) {
        write_u8(rdram, packed + i, 0);
    }
    u32 bit = 0;
    for (u32 i = 0; i < entry_option::field_count; i++) {
        const u32 width = read_u8(rdram, entry_option_widths + i);
        put_field(rdram, ctx, read_u8(rdram, record + entry_option::field_bytes[i]), width, packed, bit);
        bit += width;
    }
}

// Unpacks the entry option record packed at a0 into the six bytes at a1; a
// choice read as 31 is none.
void func_800F0BB0(u8* rdram, guest_context* ctx) {
    const u32 packed = reg_u32(ctx, a0);
    const u32 record = reg_u32(ctx, a1);
    u32 bit = 0;
    for (u32 i = 0; i < entry_option::field_count; i++) {
        const u32 width = read_u8(rdram, entry_option_widths + i);
        const u32 value = get_field(rdram, ctx, width, packed, bit);
        write_u8(rdram, record + entry_option::field_bytes[i], static_cast<u8>(value));
        bit += width;
    }
    for (u32 choice : {entry_option::first_choice, entry_option::second_choice}) {
        if (read_u8(rdram, record + choice) == entry_option::packed_none) {
            write_u8(rdram, record + choice, entry_option::none);
        }
    }
}

// Packs the settings record at a1 into the 3 bytes at a0 with kind a2.
void func_800F1790(u8* rdram, guest_context* ctx) {
    const u32 packed = reg_u32(ctx, a0);
    const u32 record = reg_u32(ctx, a1);
    const u32 kind = reg_u32(ctx, a2);
    pack_settings(rdram, ctx, packed, record, kind);
}

// Unpacks the 3 bytes at a0 into the settings record at a1: its kind's
// template with the listed fields replaced; v0 = the kind.
void func_800F1848(u8* rdram, guest_context* ctx) {
    const u32 packed = reg_u32(ctx, a0);
    const u32 record = reg_u32(ctx, a1);
    set_reg(ctx, v0, unpack_settings(rdram, ctx, packed, record));
}

// Unpacks user slot a0 into the live settings record; a slot outside 0 to 3
// changes nothing. v0 = 0.
void func_800F1924_s4(u8* rdram, guest_context* ctx) {
    const u32 slot = reg_u32(ctx, a0);
    if (slot < user_slot_count) {
        unpack_live(rdram, ctx, user_slot(rdram, slot));
    }
    set_reg(ctx, v0, 0);
}

// Packs the live settings record into user slot a0 with the slot number as its
// kind and saves the options block; a slot outside 0 to 3 writes nothing. v0 = 0.
void func_800F1A0C(u8* rdram, guest_context* ctx) {
    const u32 slot = reg_u32(ctx, a0);
    if (slot < user_slot_count) {
        call(rdram, ctx, func_800F1790, {user_slot(rdram, slot), live_settings, slot});
        call(rdram, ctx, func_800F0D2C);
    }
    set_reg(ctx, v0, 0);
}

// Empty.
void func_800F1EAC(u8*, guest_context* ctx) {
    set_reg(ctx, v0, 0);
}

// Empty.
void func_800F1EB4(u8*, guest_context* ctx) {
    set_reg(ctx, v0, 0);
}

// Block 12's bytes back into the main segment.
void func_800F1EBC(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80031450, {image_at(rdram) + loose_bytes, loose_live, loose_size});
}

// The main segment's 64 bytes into block 12, written; v0 = 0.
void func_800F1EF0(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80031450, {loose_live, image_at(rdram) + loose_bytes, loose_size});
    write_block(rdram, ctx, loose_block);
    set_reg(ctx, v0, 0);
}

// Empty.
void func_800F1F54(u8*, guest_context* ctx) {
    set_reg(ctx, v0, 0);
}

// Empty.
void func_800F1F5C(u8*, guest_context* ctx) {
    set_reg(ctx, v0, 0);
}

// Empty.
void func_800F1F64(u8*, guest_context* ctx) {
    set_reg(ctx, v0, 0);
}

// Clears block 8 and writes it; v0 = 0.
void func_800F1F6C(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80031770, {image_at(rdram) + cleared_bytes, cleared_size});
    write_block(rdram, ctx, cleared_block);
    set_reg(ctx, v0, 0);
}

// Unpacks block 9's copy of the settings record into the live one; v0 = 0.
void func_800F2064(u8* rdram, guest_context* ctx) {
    unpack_live(rdram, ctx, image_at(rdram) + setup_settings);
    set_reg(ctx, v0, 0);
}
