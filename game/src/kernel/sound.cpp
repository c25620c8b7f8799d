// Sound start-up and the kernel's wrappers around the sound driver: effects,
// the one current music and its volume, and the group volumes.
#include "game/functions.hpp"
#include "game/kernel/sound.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sound;

namespace {

// Arguments reach the driver as signed 16-bit values.
GUEST_INLINE u32 narrow(u32 value) {
    return static_cast<u32>(static_cast<s32>(static_cast<s16>(value)));
}

GUEST_INLINE u32 load_block(u8* rdram, guest_context* ctx, u32 global, u32 rom, u32 size) {
    const u32 block = call(rdram, ctx, func_80000898, {size});
    write_u32(rdram, global, block);
    call(rdram, ctx, func_80000660, {rom, block, size});
    return block;
}

// Fades the current music out over fade (signed 16-bit); the handle stays set.
GUEST_INLINE void fade_music(u8* rdram, guest_context* ctx, u32 fade) {
    const u32 handle = read_u32(rdram, music_handle);
    if (handle != 0) {
        call(rdram, ctx, func_800230D8, {handle, narrow(fade)});
    }
}

} // namespace

// Loads the sound data, starts the driver and registers the two sample banks.
void func_80003720(u8* rdram, guest_context* ctx) {
    const u32 block_a = load_block(rdram, ctx, data_block_a, rom_data_a, data_a_size);
    const u32 block_c = load_block(rdram, ctx, data_block_c, rom_data_c, data_c_size);
    const u32 block_b = load_block(rdram, ctx, data_block_b, rom_data_b, data_b_size);
    const u32 block_e = load_block(rdram, ctx, data_block_e, rom_data_e, data_e_size);
    const u32 block_d = load_block(rdram, ctx, data_block_d, rom_data_d, data_d_size);

    // The record lives in this frame; every word the driver reads starts at 0,
    // including the two the fields below leave out, so no stale stack word
    // becomes a driver address.
    const Frame frame(ctx, 16 + config::size_read);
    const u32 record = frame.address(16);
    zero_words(rdram, record, config::size_read);
    write_u32(rdram, record + config::word_00, 0);
    write_u32(rdram, record + config::word_04, 24);
    write_u32(rdram, record + config::scheduler, call(rdram, ctx, func_80000654));
    write_u32(rdram, record + config::word_0c, 80);
    write_u32(rdram, record + config::heap, driver_memory);
    write_u32(rdram, record + config::heap_size, driver_memory_size);
    write_u32(rdram, record + config::bank_a, block_a);
    write_u32(rdram, record + config::bank_a_rom_end, rom_data_a_end);
    write_u32(rdram, record + config::bank_b, block_b);
    write_u32(rdram, record + config::word_28, 256);
    write_u32(rdram, record + config::output_rate, output_rate);
    write_u32(rdram, record + config::word_30, 2048);
    write_u32(rdram, record + config::word_34, 1);
    write_u32(rdram, record + config::word_38, 256);
    write_u32(rdram, record + config::word_3c, 384);
    call(rdram, ctx, func_800228C0, {record});

    call(rdram, ctx, func_80003BD4, {static_cast<u32>(start_level)});
    call(rdram, ctx, func_80022B48, {group1, group1_volume_word});

    call(rdram, ctx, func_80023438, {block_c, rom_samples_c});
    call(rdram, ctx, func_800236B0, {block_b, block_c});
    call(rdram, ctx, func_80023600, {block_d});
    call(rdram, ctx, func_80023438, {block_e, rom_samples_e});
    call(rdram, ctx, func_800236B0, {block_d, block_e});
}

// Starts a sound effect at the default volume and pan; returns its handle.
void func_80003944(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80022DF4, {narrow(reg_u32(ctx, a0))});
}

// Starts a sound effect with explicit parameters; returns its handle.
void func_80003964(u8* rdram, guest_context* ctx) {
    const u32 fifth = read_u32(rdram, reg_u32(ctx, sp) + 16);
    call(rdram, ctx, func_80022E74,
         {narrow(reg_u32(ctx, a0)), narrow(reg_u32(ctx, a1)), narrow(reg_u32(ctx, a2)), narrow(reg_u32(ctx, a3)),
          narrow(fifth)});
}

// Sets the driver's sound flag: 1 when the argument is 0.
void func_800039D4(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80025624, {reg_u16(ctx, a0) == 0 ? 1u : 0u});
}

// 1 while the sound of a handle still has voices.
void func_800039F4(u8* rdram, guest_context* ctx) {
    const s32 voices = static_cast<s32>(call(rdram, ctx, func_8002318C, {reg_u32(ctx, a0)}));
    set_reg(ctx, v0, voices > 0 ? 1u : 0u);
}

// Starts a piece of music in place of the current one; returns the current music.
void func_80003A14(u8* rdram, guest_context* ctx) {
    const u32 music = reg_u32(ctx, a0);
    if (music != 0) {
        call(rdram, ctx, func_80003A64, {0});
        write_u32(rdram, music_handle, call(rdram, ctx, func_80022B74, {music}));
        write_u32(rdram, music_volume, static_cast<u32>(music_start_volume));
    }
    set_reg(ctx, v0, read_u32(rdram, music_handle));
}

// Fades the current music out.
void func_80003A64(u8* rdram, guest_context* ctx) {
    fade_music(rdram, ctx, reg_u32(ctx, a0));
}

// Starts a music sound of the music bank in place of the current music.
void func_80003A94(u8* rdram, guest_context* ctx) {
    const u32 id = reg_u32(ctx, a0);
    fade_music(rdram, ctx, 0);
    call(rdram, ctx, func_80023698, {read_u32(rdram, data_block_d)});
    write_u32(rdram, music_handle, call(rdram, ctx, func_80022DF4, {narrow(id)}));
}

// The same with explicit parameters; the volume becomes the current one.
void func_80003AE8(u8* rdram, guest_context* ctx) {
    const u32 id = reg_u32(ctx, a0);
    const u32 volume = reg_u32(ctx, a1);
    const u32 third = reg_u32(ctx, a2);
    const u32 fourth = reg_u32(ctx, a3);
    const u32 fifth = read_u32(rdram, reg_u32(ctx, sp) + 16);
    fade_music(rdram, ctx, 0);
    call(rdram, ctx, func_80023698, {read_u32(rdram, data_block_d)});
    const u32 handle =
        call(rdram, ctx, func_80022E74, {narrow(id), narrow(volume), narrow(third), narrow(fourth), narrow(fifth)});
    write_u32(rdram, music_handle, handle);
    write_u32(rdram, music_volume, narrow(volume));
}

// 1 while the current music plays; once it has no voices it is forgotten.
void func_80003B9C(u8* rdram, guest_context* ctx) {
    const s32 voices = static_cast<s32>(call(rdram, ctx, func_8002318C, {read_u32(rdram, music_handle)}));
    if (voices > 0) {
        set_reg(ctx, v0, 1);
        return;
    }
    write_u32(rdram, music_handle, 0);
    set_reg(ctx, v0, 0);
}

// Sets the level of volume group 2 (0 to 87); a negative level changes nothing.
void func_80003BD4(u8* rdram, guest_context* ctx) {
    s32 level = reg_s8(ctx, a0);
    if (level < 0) {
        return;
    }
    if (level > max_level) {
        level = max_level;
    }
    const u16 word = level == 0 ? u16{0} : static_cast<u16>((level << 8) | 0xFF);
    write_u16(rdram, group2_volume, word);
    call(rdram, ctx, func_80022B48, {group2, word});
}

// The level of volume group 2.
void func_80003C34(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(read_s8(rdram, group2_volume))));
}

// Sets the current music's volume (0 to 256); the driver hears only of changes.
void func_80003C48(u8* rdram, guest_context* ctx) {
    s32 volume = reg_s16(ctx, a0);
    if (volume < 0) {
        volume = 0;
    } else if (volume > full_volume) {
        volume = full_volume;
    }
    if (volume != read_s32(rdram, music_volume)) {
        write_u32(rdram, music_volume, static_cast<u32>(volume));
        call(rdram, ctx, func_800231E4, {read_u32(rdram, music_handle), static_cast<u32>(volume)});
    }
}

// Does nothing.
void func_80003CAC(u8*, guest_context*) {}

// Always 99.
void func_80003CB4(u8*, guest_context* ctx) {
    set_reg(ctx, v0, 99);
}
