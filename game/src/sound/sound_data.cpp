// Registering the sound data: instrument banks (relocated with their waves and
// tunings) and effect tables.
#include "driver_common.hpp"

#include "game/sound/instrument_bank.hpp"
#include "game/sound/sound_effect_table.hpp"
#include "game/sound/wave_table.hpp"

using namespace guest;
using namespace game::sound;

namespace {

namespace bank_field = game::instrument_bank;
namespace table_field = game::sound_effect_table;
namespace wave = game::wave_table;

constexpr u32 wave_relocated = 0x09; // u8 of a WaveTable: 1 once relocated
// Compared with the top byte of a wave's ROM word: 0xFF001234 would stay as it is, while
// 0x00001234 gets the sample base added.
constexpr u32 unrelocated_rom = 0xFFu;

} // namespace

// Relocates a bank; the first one becomes the default. Returns the default before.
void func_80023438(u8* rdram, guest_context* ctx) {
    const u32 bank = reg_u32(ctx, a0);
    // A bank that is already relocated returns early from this call, but the default check below
    // still runs for it.
    call(rdram, ctx, func_80024BA4, {bank, reg_u32(ctx, a1)});
    const u32 before = read_u32(rdram, sound_default_bank);
    if (before == 0) {
        write_u32(rdram, sound_default_bank, bank);
    }
    // Zero here means no default was set until this call.
    set_reg(ctx, v0, before);
}

// Registers an effect table once; the first one becomes the default.
void func_80023600(u8* rdram, guest_context* ctx) {
    const u32 t = reg_u32(ctx, a0);
    // The addresses below are made by adding t in place, so a second pass would add it twice. A
    // registered table also leaves before the default is considered.
    if ((read_u32(rdram, t + table_field::flags) & table_field::registered) != 0) {
        return;
    }
    if (read_u32(rdram, sound_default_effect_table) == 0) {
        write_u32(rdram, sound_default_effect_table, t);
    }
    // Replaces the whole flags word, so no other flag bit survives registration.
    write_u32(rdram, t + table_field::flags, table_field::registered);
    write_u32(rdram, t + table_field::bank, 0);
    write_u32(rdram, t + table_field::remap, t + read_u32(rdram, t + table_field::remap));
    for (s32 e = 0; e < read_s32(rdram, t + table_field::count); e++) {
        const u32 entry = t + table_field::entries + table_field::entry_size * static_cast<u32>(e);
        // Stream offsets count from the table's start: 0x40 in a table at 0x80100000 becomes
        // 0x80100040.
        write_u32(rdram, entry + table_field::entry_stream, t + read_u32(rdram, entry + table_field::entry_stream));
    }
}

// Bank relocation: its tables, its waves' addresses and its tunings in semitones.
void func_80024BA4(u8* rdram, guest_context* ctx) {
    const u32 b = reg_u32(ctx, a0);
    const u32 samples = reg_u32(ctx, a1);
    const u32 mark = read_u32(rdram, b + bank_field::relocated);
    // The mark is the word's sign bit; the other bits are kept when it is written back.
    if (static_cast<s32>(mark) < 0) {
        return;
    }
    write_u32(rdram, b + bank_field::relocated, mark | bank_field::relocated_bit);
    // Relocates three consecutive words starting at the keys pointer. This must come first, as the
    // next call reads the wave list through its relocated pointer.
    call(rdram, ctx, func_800250D4, {b + bank_field::keys, b, 3});
    const s32 n = read_s32(rdram, b + bank_field::count);
    call(rdram, ctx, func_800250D4, {read_u32(rdram, b + bank_field::waves), b, static_cast<u32>(n)});
    const double divisor = read_f64(rdram, fine_tune_divisor);
    for (s32 i = 0; i < n; i++) {
        const u32 t = read_u32(rdram, b + bank_field::tunings) + 4 * static_cast<u32>(i);
        // The entry's first byte is a signed fine tune, and the float result overwrites all four
        // bytes, so the conversion can run only once per bank.
        const float fine = static_cast<float>(static_cast<double>(static_cast<float>(read_s8(rdram, t))) / divisor);
        write_f32(rdram, t, fine);
        // Whole semitones from the centre key: a key byte 12 above it with a fine tune of 0 gives
        // 12.0.
        const s8 key = static_cast<s8>(read_u8(rdram, read_u32(rdram, b + bank_field::keys) + static_cast<u32>(i)) -
                                       bank_field::key_centre);
        write_f32(rdram, t, static_cast<float>(key) + read_f32(rdram, t));
        const u32 w = read_u32(rdram, read_u32(rdram, b + bank_field::waves) + 4 * static_cast<u32>(i));
        // Entries may point to the same wave; its own mark keeps the bases from being added again,
        // while each entry still gets its tuning.
        if (read_u8(rdram, w + wave_relocated) == 0) {
            const u32 rom = read_u32(rdram, w + wave::rom_address);
            if (srl(rom, 24) != unrelocated_rom) {
                write_u32(rdram, w + wave::rom_address, rom + samples);
            }
            write_u8(rdram, w + wave_relocated, 1);
            const u32 loop = read_u32(rdram, w + wave::loop);
            // Zero means no loop and must stay zero.
            if (loop != 0) {
                write_u32(rdram, w + wave::loop, loop + b);
            }
            if (read_u8(rdram, w + wave::kind) == wave::kind_adpcm) {
                write_u32(rdram, w + wave::codebook, read_u32(rdram, w + wave::codebook) + b);
            }
        }
    }
    call(rdram, ctx, func_8002F630);
}

// Adds a base to every non-zero word of an array.
void func_800250D4(u8* rdram, guest_context* ctx) {
    const u32 words = reg_u32(ctx, a0);
    const u32 base = reg_u32(ctx, a1);
    const s32 count = reg_s32(ctx, a2);
    for (s32 i = 0; i < count; i++) {
        const u32 at = words + 4 * static_cast<u32>(i);
        const u32 value = read_u32(rdram, at);
        // Zero stays zero, so an absent entry can still be told from an address. A count of zero
        // or less changes nothing.
        if (value != 0) {
            write_u32(rdram, at, value + base);
        }
    }
}
