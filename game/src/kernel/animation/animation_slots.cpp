// The four animation slots: set-up and tear-down, body variants, the scale
// matrix and the attachment entries each slot holds in the attachment table.
#include "animation_calls.hpp"
#include "game/kernel/asset_file_info.hpp"

using namespace guest;
using namespace game::animation;
namespace slots = game::anim_stream_slot;
namespace file_info = game::asset_file_info;

namespace {

GUEST_INLINE void release_entry(u8* rdram, guest_context* ctx, s32 slot, s32 entry) {
    const u32 k = attachment_entry(slot, entry);
    const s32 column = read_s8(rdram, attachment_columns + k);
    if (column >= 0) {
        const s32 row = read_s8(rdram, attachment_rows + k);
        call(rdram, ctx, func_8001E640, {static_cast<u32>(slot), 0, static_cast<u32>(row), static_cast<u32>(column)});
        write_u8(rdram, attachment_columns + k, 0xFF);
    }
}

} // namespace

// Gives the slot the body variant of a variant code.
void func_80010960(u8* rdram, guest_context* ctx) {
    const s32 slot = reg_s16(ctx, a0);
    const s32 code = reg_s16(ctx, a1);
    write_u8(rdram, body_variants + static_cast<u32>(slot), read_u8(rdram, variant_codes + static_cast<u32>(code)));
}

// Loads the descriptor table and readies the four slots, their buffers and queues.
void func_800110C0(u8* rdram, guest_context* ctx) {
    {
        const Frame frame(ctx, 16 + file_info::size);
        const u32 record = frame.address(16);
        call(rdram, ctx, func_80003DD4, {record, descriptor_file});
        const u32 table = call(rdram, ctx, func_80000898, {read_u32(rdram, record + file_info::unpacked_size)});
        write_u32(rdram, descriptor_table, table);
        call(rdram, ctx, func_80003E98, {record, descriptor_file, table});
    }
    for (s32 slot = 0; slot < static_cast<s32>(slots::count); slot++) {
        const u32 s = slot_at(slot);
        const u32 n = static_cast<u32>(slot);
        for (u32 b = 0; b < 2; b++) {
            write_u32(rdram, slots::buffer_word(n, b), call(rdram, ctx, func_80000898, {slots::buffer_size}));
        }
        write_u8(rdram, s + slots::first_update, 1);
        write_u8(rdram, s + slots::same_animation, 0);
        write_u16(rdram, s + slots::animation, 0xFFFF);
        write_u16(rdram, s + slots::last_frame, 0xFFFF);
        for (u32 b = 0; b < 2; b++) {
            call(rdram, ctx, osCreateMesgQueue_ctx, {slots::queue(n, b), slots::message_slot(n, b), 1});
        }
        write_u8(rdram, s + slots::buffer_index, 0);
        write_u8(rdram, s + slots::read_outstanding, 0);
        for (s32 entry = 1; entry < static_cast<s32>(attachment_entries); entry++) {
            write_u8(rdram, attachment_columns + attachment_entry(slot, entry), 0xFF);
            write_u8(rdram, attachment_rows + attachment_entry(slot, entry), 0);
        }
        write_u8(rdram, body_variants + n, 0);
    }
    write_u32(rdram, pi_handle, call(rdram, ctx, init_cart_rom_ctx));
    write_u16(rdram, sounds_enabled, 1);
    write_u8(rdram, setup_cleared, 0);
    // Without a slot this only readies the vertex-bank table.
    call(rdram, ctx, func_800100F4, {0xFFFFFFFFu, 0, 0, 0, 0});
}

// Frees the descriptor table, the slots' buffers and the vertex banks.
void func_8001128C(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800009A0, {read_u32(rdram, descriptor_table)});
    write_u32(rdram, descriptor_table, 0);
    for (u32 slot = 0; slot < slots::count; slot++) {
        for (u32 b = 0; b < 2; b++) {
            call(rdram, ctx, func_800009A0, {read_u32(rdram, slots::buffer_word(slot, b))});
            write_u32(rdram, slots::buffer_word(slot, b), 0);
        }
    }
    call(rdram, ctx, func_80010308);
}

// Rebuilds the slot's scale matrix from its scale setting.
void func_80011434(u8* rdram, guest_context* ctx) {
    const s32 slot = reg_s16(ctx, a0);
    const u32 factor = bits(scale_factor(rdram, slot));
    call(rdram, ctx, func_800336E0, {slot_at(slot) + slots::scale_matrix, factor, factor, factor});
}

// Releases one attachment entry of the slot.
void func_80013AD4(u8* rdram, guest_context* ctx) {
    release_entry(rdram, ctx, reg_s16(ctx, a0), reg_s16(ctx, a1));
}

// Releases all attachment entries of the slot.
void func_80013B44(u8* rdram, guest_context* ctx) {
    const s32 slot = reg_s16(ctx, a0);
    for (s32 entry = 0; entry < static_cast<s32>(attachment_entries); entry++) {
        release_entry(rdram, ctx, slot, entry);
    }
}

// f0 = the slot's scale factor.
void func_80013C00(u8* rdram, guest_context* ctx) {
    set_f32(ctx, 0, scale_factor(rdram, reg_s16(ctx, a0)));
}

// Sets the slot's scale; a setting that does not fit 8 bits becomes the middle one.
void func_80013C48(u8* rdram, guest_context* ctx) {
    const s32 slot = reg_s16(ctx, a0);
    s16 setting = reg_s16(ctx, a1);
    if ((setting & 0xFF00) != 0) {
        setting = scale_setting_clamped;
    }
    write_u16(rdram, scale_settings + 2 * static_cast<u32>(slot), static_cast<u16>(setting));
    call(rdram, ctx, func_80011434, {static_cast<u32>(slot)});
}
