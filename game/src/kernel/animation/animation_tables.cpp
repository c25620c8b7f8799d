// The animation tables: the head table built from the first word of every
// animation file, the descriptor table, and the questions callers ask of both.
#include "animation_calls.hpp"
#include "game/kernel/animation/anim_info.hpp"
#include "game/kernel/asset_file_info.hpp"

using namespace guest;
using namespace game::animation;
namespace head = game::anim_head_entry;
namespace desc = game::anim_descriptor;
namespace info = game::anim_info;
namespace file_info = game::asset_file_info;

// v0 = the slot's animation id.
void func_80010D94(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(slot_animation(rdram, reg_s16(ctx, a0))));
}

// v0 = the last frame the slot posed.
void func_80010DB8(u8* rdram, guest_context* ctx) {
    const s32 slot = reg_s16(ctx, a0);
    set_reg(ctx, v0, static_cast<u32>(read_s16(rdram, slot_at(slot) + game::anim_stream_slot::last_frame)));
}

// Builds the head table once: the first two halfwords of every animation file.
void func_80010DDC(u8* rdram, guest_context* ctx) {
    if (read_u32(rdram, head_table_pending) == 0) {
        return;
    }
    const u32 table = call(rdram, ctx, func_80000898, {head_table_size});
    write_u32(rdram, head_table, table);
    const u32 scratch = call(rdram, ctx, func_80000898, {4});
    const Frame frame(ctx, 16 + file_info::size);
    const u32 record = frame.address(16);
    for (u32 k = 0; k < animation_count; k++) {
        call(rdram, ctx, func_80003DD4, {record, static_cast<u32>(first_animation) + k});
        call(rdram, ctx, func_80000660, {read_u32(rdram, record + file_info::rom_start), scratch, 4});
        const u32 entry = table + head::size * k;
        write_u16(rdram, entry + head::timing, read_u16(rdram, scratch));
        write_u16(rdram, entry + head::frame_count, read_u16(rdram, scratch + 2));
    }
    call(rdram, ctx, func_800009A0, {scratch});
    write_u32(rdram, head_table_pending, 0);
}

// v0 = the animation's frame count.
void func_80010E8C(u8* rdram, guest_context* ctx) {
    const s32 id = reg_s16(ctx, a0);
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(read_s16(rdram, head_entry(rdram, id) + head::frame_count))));
}

// f0 = the animation's duration count in the game's time units.
void func_80010EA8(u8* rdram, guest_context* ctx) {
    const s32 id = reg_s16(ctx, a0);
    const s32 count = read_u16(rdram, head_entry(rdram, id) + head::timing) & head::duration_mask;
    set_f32(ctx, 0, static_cast<float>(static_cast<double>(count) * read_f64(rdram, duration_scale)));
}

// v0 = the animation's head class.
void func_80010EE8(u8* rdram, guest_context* ctx) {
    const s32 id = reg_s16(ctx, a0);
    set_reg(ctx, v0, static_cast<u32>(read_u16(rdram, head_entry(rdram, id) + head::timing) >> head::class_shift));
}

// v0 = the class in the high nibble of the slot's animation's descriptor.
void func_80010F08(u8* rdram, guest_context* ctx) {
    const s32 id = slot_animation(rdram, reg_s16(ctx, a0));
    set_reg(ctx, v0, static_cast<u32>(read_u8(rdram, descriptor_entry(rdram, id) + desc::classes) >> 4));
}

// Fills an AnimInfo for an animation; ids below the first animation leave it alone.
void func_80010F58(u8* rdram, guest_context* ctx) {
    const u32 out = reg_u32(ctx, a0);
    const s32 id = reg_s16(ctx, a1);
    if (id < first_animation) {
        return;
    }
    const u32 h = head_entry(rdram, id);
    const u32 d = descriptor_entry(rdram, id);
    const u16 timing = read_u16(rdram, h + head::timing);
    const auto byte = [&](u32 k) { return read_u8(rdram, d + k); };
    const auto copy = [&](u32 to, u32 from) { write_u8(rdram, out + to, byte(from)); };
    write_u32(rdram, out + info::duration, static_cast<u32>(timing & head::duration_mask) << 2);
    write_u8(rdram, out + info::frames, static_cast<u8>(read_u16(rdram, h + head::frame_count)));
    write_u8(rdram, out + info::flag, static_cast<u8>(byte(desc::flag_byte) >> 7));
    write_u8(rdram, out + info::low_class, static_cast<u8>(byte(desc::classes) & 0x0F));
    write_u8(rdram, out + info::head_class, static_cast<u8>(timing >> head::class_shift));
    copy(info::params_a, 3);
    copy(info::params_a + 1, 4);
    copy(info::params_b, 18);
    copy(info::params_b + 1, 19);
    for (u32 k = 0; k < 8; k++) {
        copy(info::params_c + k, 5 + k);
    }
    copy(info::params_d, 17);
    copy(info::params_d + 1, 16);
    copy(info::param_e, 2);
    write_u8(rdram, out + info::high_class, static_cast<u8>(byte(desc::classes) >> 4));
    for (u32 k = 0; k < 3; k++) {
        copy(info::params_f + k, 13 + k);
    }
}

// v0 = the address of the animation's eight frame events.
void func_8001108C(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, descriptor_entry(rdram, reg_s16(ctx, a0)) + desc::events);
}
