// The sound system's data: the synthesizer's and the driver's game data as the
// sound tests give them, the audio thread's hooks and microcode data, three
// instrument banks of one looped square wave with their samples, the two
// effect tables, and a music track that is a note held for as long as it runs.
#include "game_cartridge_parts.hpp"

#include "audio_commands.hpp"
#include "driver_data.hpp"
#include "synth_scene.hpp"

#include "game/kernel/sound.hpp"
#include "game/sdk/audio/wave_codebook.hpp"
#include "game/sdk/audio/wave_loop.hpp"
#include "game/sound/audio_manager.hpp"
#include "game/sound/driver.hpp"
#include "game/sound/events.hpp"
#include "game/sound/instrument_bank.hpp"
#include "game/sound/sound_effect_table.hpp"
#include "game/sound/wave_table.hpp"

namespace game_cartridge {

namespace {

namespace sound = game::sound;
namespace bank = game::instrument_bank;
namespace table = game::sound_effect_table;
namespace wave = game::wave_table;
using namespace driver_test;

// The square wave: 64 ADPCM frames of 16 samples, high and low for 16
// samples each (scale 11, predictor 0: 7 << 11 and -7 << 11).
constexpr u32 wave_frames = 64;
constexpr u32 half_period_frames = 1;

std::vector<u8> square_wave_samples() {
    std::vector<u8> bytes;
    for (u32 f = 0; f < wave_frames; f++) {
        const bool high = (f / half_period_frames) % 2 == 0;
        bytes.push_back(11 << 4);
        for (u32 b = 1; b < wave::frame_bytes; b++) {
            bytes.push_back(high ? 0x77 : 0x99);
        }
    }
    return bytes;
}

// A bank of one instrument, bank-relative as the ROM holds it: key 60 plays
// the wave at its own pitch; the wave's samples lie at the bank's sample base.
std::vector<u8> one_wave_bank() {
    Blob b;
    constexpr u32 keys = 0x40, tunings = 0x44, waves = 0x48, table_at = 0x50, loop = 0x70, codebook = 0xA0;
    b.word(bank::relocated, 0);
    b.word(bank::count, 1);
    b.word(bank::keys, keys);
    b.word(bank::tunings, tunings);
    b.word(bank::waves, waves);
    b.byte(keys, 0xF4);
    b.word(tunings, 0);
    b.word(waves, table_at);
    b.word(table_at + wave::rom_address, 0);
    b.word(table_at + wave::length, wave::frame_bytes * wave_frames);
    b.byte(table_at + wave::kind, wave::kind_adpcm);
    b.word(table_at + wave::loop, loop);
    b.word(table_at + wave::codebook, codebook);
    b.word(loop + game::wave_loop::start, 0);
    b.word(loop + game::wave_loop::end, wave::frame_samples * wave_frames);
    b.word(loop + game::wave_loop::count, 0xFFFFFFFFu);
    for (u32 i = 0; i < 16; i++) {
        b.half(loop + game::wave_loop::state + 2 * i, 7 * 2048);
    }
    b.word(codebook + game::wave_codebook::order, 2);
    b.word(codebook + game::wave_codebook::predictors, 1);
    b.bytes(codebook + game::wave_codebook::table, std::vector<u8>(2 * 16, 0));
    return b.data();
}

// A table of n effects whose streams all play this stream, instrument 0.
std::vector<u8> effect_table(u32 n, const std::vector<u8>& stream) {
    Blob t;
    t.word(table::count, n);
    const u32 remap = table::entries + table::entry_size * n;
    t.word(table::remap, remap);
    t.half(remap, 0);
    const u32 at = remap + 4;
    t.bytes(at, stream);
    for (u32 e = 0; e < n; e++) {
        t.word(table::entries + table::entry_size * e + table::entry_stream, at);
        t.word(table::entries + table::entry_size * e + table::entry_priority, 5);
    }
    return t.data();
}

// Full velocity, an envelope at full level at once, the note, and the
// stream's end: without it the interpreter would read on past the table,
// taking whatever lies there for notes and commands.
std::vector<u8> note_stream(u8 key, u8 length_high, u8 length_low) {
    return {cmd_fixed_velocity, 0x7F,   cmd_inline_envelope, 1, 0, 1, 127, 1, 127, 15, key, length_high,
            length_low,         cmd_end};
}

// Menu sounds: a short note each. The music: one of the longest length a stream
// gives (0x7FFF ticks), held for minutes.
constexpr u32 menu_effects = 150;
constexpr u32 music_effects = 8;
constexpr u32 music_effect = 0;
constexpr u16 track_volume = 32; // times 4 on its way to the driver

} // namespace

void put_sound(Parts& p) {
    GuestMachine& m = p.m;
    synth_scene::place_game_data(m.rdram());
    place_driver_data(m.rdram());

    // The audio thread's hooks and the data its audio tasks hand the microcode.
    const u32 hooks = p.resident.take(12);
    m.put_words(hooks, {0x80026C3Cu, 0x80026CA0u, 0x80026D00u});
    m.put_u32(sound::audio_task_hooks, hooks);
    const std::vector<u8> ucode = audio_test::game_ucode_image().bytes;
    // Only the opcode table, the constants and the interpolation table carry anything.
    m.put_bytes(sound::audio_ucode_data, std::vector<u8>(ucode.begin(), ucode.begin() + 0x2B0));

    // Banks a, c and e with the same wave; effect tables b (menu sounds) and d (music).
    const std::vector<u8> samples = square_wave_samples();
    const std::vector<u8> one_bank = one_wave_bank();
    p.rom.put_rom(sound::rom_data_a, one_bank);
    p.rom.put_rom(sound::rom_data_a_end, samples);
    p.rom.put_rom(sound::rom_data_c, one_bank);
    p.rom.put_rom(sound::rom_samples_c, samples);
    p.rom.put_rom(sound::rom_data_e, one_bank);
    p.rom.put_rom(sound::rom_samples_e, samples);
    p.rom.put_rom(sound::rom_data_b, effect_table(menu_effects, note_stream(72, 0, 12)));
    p.rom.put_rom(sound::rom_data_d, effect_table(music_effects, note_stream(60, 0xFF, 0xFF)));

    // No music has been asked for when the game starts.
    m.put_u16(game::sound_events::music_current_track, 0xFFFF);
    m.put_u16(game::sound_events::music_track_assets, music_effect);
    m.put_u16(game::sound_events::music_track_volumes, track_volume);
}

void put_menu_sound_fault(GameCartridge& cart, u32 address) {
    cart.resident().put_u32(sound::sound_command_table + 4 * (fault_command & 0x7Fu), address);
    const u32 stream = sound::rom_data_b + table::entries + table::entry_size * menu_effects + 4;
    const u8 command = fault_command;
    cart.rom().put_rom(stream, std::span<const u8>(&command, 1));
}

} // namespace game_cartridge
