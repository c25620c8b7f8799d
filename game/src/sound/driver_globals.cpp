// The sound driver's start-up, its small accessors of one global or one record
// word, and the channel reset.
#include "audio_blocks.hpp"
#include "driver_common.hpp"

#include "game/kernel/sound.hpp"
#include "game/sdk/audio/synth_player.hpp"
#include "game/sound/audio_manager.hpp"
#include "game/sound/instrument_bank.hpp"
#include "game/sound/sound_effect_table.hpp"
#include "game/sound/sound_song.hpp"
#include "game/sound/voice_request_config.hpp"
#include "zarn/core/low_memory.hpp"

using namespace guest;
using namespace game::sound;

namespace {

namespace bank_field = game::instrument_bank;
namespace song_field = game::sound_song;
namespace table_field = game::sound_effect_table;
namespace request = game::voice_request_config;

constexpr u32 volume_effects = 1u;
constexpr u32 volume_music = 2u;
constexpr u32 fx_kind = 2;

GUEST_INLINE bool relocated_bank(const u8* rdram, u32 bank) {
    return bank != 0 && read_s32(rdram, bank + bank_field::relocated) < 0;
}

// The first channel of handle h, or 0.
GUEST_INLINE u32 first_of(const u8* rdram, u32 h, s32& index) {
    if (h == 0) {
        return 0;
    }
    for (s32 k = 0; k < channel_count(rdram); k++) {
        const u32 c = channel_at(rdram, k);
        if (read_u32(rdram, c + ch::handle) == h) {
            index = k;
            return c;
        }
    }
    return 0;
}

// A word of the record the channel's sound plays from: its song's, or its effect table's.
// A channel with neither has no such word (0).
GUEST_INLINE u32 sound_word(const u8* rdram, u32 h, u32 song_word, u32 table_word) {
    s32 k = 0;
    const u32 c = first_of(rdram, h, k);
    if (c == 0) {
        return 0;
    }
    const u32 song = read_u32(rdram, c + ch::song);
    if (song != 0) {
        return read_u32(rdram, song + song_word);
    }
    const u32 table = read_u32(rdram, c + ch::effect_table);
    return table != 0 ? read_u32(rdram, table + table_word) : 0;
}

} // namespace

// Brings the sound system up: driver globals, heap, channels and voices, the
// command queue, the default bank and effect table, the audio manager, the
// player; returns the audio-heap bytes used.
void func_800228C0(u8* rdram, guest_context* ctx) {
    const u32 config = reg_u32(ctx, a0);
    write_u32(rdram, audio_alt_handle, read_u32(rdram, config + config::sample_base));
    write_u32(rdram, sound_startup_flags, read_u32(rdram, config + config::word_00));
    write_s32(rdram, sound_channel_count,
              read_s32(rdram, config + config::word_04) + static_cast<s32>(master_channels));
    const s32 rate = read_u32(rdram, zarn::low_memory::tv_type) == 0 ? pal_rate : ntsc_rate;
    write_s32(rdram, sound_frame_rate, rate);
    write_s32(rdram, sound_frame_usec, quot_s32(usec_per_second, rate));

    call(rdram, ctx, func_800270A0,
         {read_u32(rdram, config + config::heap), read_u32(rdram, config + config::heap_size)});
    call(rdram, ctx, func_80026C30, {read_u32(rdram, config + config::scheduler)});
    const u32 voiced = static_cast<u32>(channel_count(rdram)) - master_channels;
    write_u32(rdram, sound_voice_array, take_audio_block(rdram, ctx, mul_u32(game::voice::size, voiced)));
    const u32 channels = take_audio_block(rdram, ctx, mul_u32(ch::size, static_cast<u32>(channel_count(rdram))));
    write_u32(rdram, sound_channel_array, channels);
    write_u32(rdram, sound_voiced_channels, channels + ch::size * master_channels);

    call(rdram, ctx, func_800237B4, {read_u32(rdram, config + config::queue_slots)});

    write_u32(rdram, sound_pending_bank, 0);
    write_u32(rdram, sound_default_bank, 0);
    const u32 bank = read_u32(rdram, config + config::bank_a);
    const u32 samples = read_u32(rdram, config + config::bank_a_rom_end);
    if (bank != 0 && samples != 0) {
        call(rdram, ctx, func_80023438, {bank, samples});
    }
    write_u32(rdram, sound_next_effect_table, 0);
    write_u32(rdram, sound_default_effect_table, 0);
    const u32 table = read_u32(rdram, config + config::bank_b);
    if (table != 0) {
        call(rdram, ctx, func_80023600, {table});
    }

    write_u32(rdram, sound_marker_callback, 0);
    write_s32(rdram, sound_fx_preset, default_fx_preset);
    call(rdram, ctx, func_80026DE0, {config, static_cast<u32>(read_s32(rdram, sound_frame_rate)), fx_kind});
    call(rdram, ctx, func_80022B48, {volume_effects | volume_music, full_master_volume});

    write_s32(rdram, sound_serial, 1);
    write_u32(rdram, sound_random_seed, random_seed_start);
    write_u32(rdram, sound_client + game::synth_player::next, 0);
    write_u32(rdram, sound_client + game::synth_player::handler, player_handler);
    write_u32(rdram, sound_client + game::synth_player::client_data, sound_client);
    call(rdram, ctx, func_80029610, {sound_client});

    const Frame frame(ctx, 16 + 8);
    const u32 cfg = frame.address(16);
    for (s32 i = 0; i < channel_count(rdram); i++) {
        const u32 c = channel_at(rdram, i);
        write_u8(rdram, c + ch::voice_in_use, 0);
        call(rdram, ctx, func_80024DD0, {c});
        write_u16(rdram, cfg + request::priority, read_u16(rdram, config + config::word_0c + 2));
        write_u16(rdram, cfg + request::effect_bus, 0);
        write_u8(rdram, cfg + request::unity, 0);
        if (i >= static_cast<s32>(master_channels)) {
            call(rdram, ctx, func_80029660, {voice_at(rdram, i - static_cast<s32>(master_channels)), cfg});
        }
    }
    call(rdram, ctx, func_8002711C);
}

// Master volumes: bit 0 of a0 the effects', bit 1 the music's.
void func_80022B48(u8* rdram, guest_context* ctx) {
    const u32 which = reg_u32(ctx, a0);
    const u16 volume = reg_u16(ctx, a1);
    if ((which & volume_effects) != 0) {
        write_u16(rdram, sound_effect_volume, volume);
    }
    if ((which & volume_music) != 0) {
        write_u16(rdram, sound_music_volume, volume);
    }
}

// Makes a relocated bank the one the next start's channels play from; returns that bank.
void func_80023474(u8* rdram, guest_context* ctx) {
    const u32 bank = reg_u32(ctx, a0);
    if (relocated_bank(rdram, bank)) {
        write_u32(rdram, sound_pending_bank, bank);
    }
    set_reg(ctx, v0, read_u32(rdram, sound_pending_bank));
}

// Makes a relocated bank the default.
void func_8002349C(u8* rdram, guest_context* ctx) {
    const u32 bank = reg_u32(ctx, a0);
    if (relocated_bank(rdram, bank)) {
        write_u32(rdram, sound_default_bank, bank);
    }
}

void func_800234C0(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u32(rdram, sound_default_bank));
}

// The bank a handle's first channel plays from, and that channel's number plus 1 in v1.
void func_800234CC(u8* rdram, guest_context* ctx) {
    s32 k = 0;
    const u32 c = first_of(rdram, reg_u32(ctx, a0), k);
    set_reg(ctx, v0, c != 0 ? read_u32(rdram, c + ch::bank) : 0);
    if (c != 0) {
        set_reg(ctx, v1, static_cast<u32>(k + 1));
    }
}

void func_80023684(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u32(rdram, reg_u32(ctx, a0) + table_field::word_04));
}

void func_8002368C(u8* rdram, guest_context* ctx) {
    write_u32(rdram, sound_default_effect_table, reg_u32(ctx, a0));
}

// The effect table of the next effect start only.
void func_80023698(u8* rdram, guest_context* ctx) {
    write_u32(rdram, sound_next_effect_table, reg_u32(ctx, a0));
}

void func_800236A4(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u32(rdram, sound_default_effect_table));
}

// The bank an effect table's effects play from.
void func_800236B0(u8* rdram, guest_context* ctx) {
    write_u32(rdram, reg_u32(ctx, a0) + table_field::bank, reg_u32(ctx, a1));
}

void func_800236B8(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u32(rdram, reg_u32(ctx, a0) + table_field::bank));
}

void func_800236C0(u8* rdram, guest_context* ctx) {
    write_u32(rdram, audio_task_hooks, reg_u32(ctx, a0));
}

// Word +0x08 of the song or effect table a handle plays.
void func_800236CC(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, sound_word(rdram, reg_u32(ctx, a0), song_field::word_08, table_field::word_08));
}

// The instrument remap table of the sound a handle plays.
void func_80023730(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, sound_word(rdram, reg_u32(ctx, a0), song_field::remap, table_field::remap));
}

void func_800237A8(u8* rdram, guest_context* ctx) {
    write_u32(rdram, sound_marker_callback, reg_u32(ctx, a0));
}

// Channel reset: every byte to its default, the voice-in-use byte kept.
void func_80024DD0(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    const u8 in_use = read_u8(rdram, c + ch::voice_in_use);
    write_u32(rdram, c + ch::stream, 0);
    zero_words(rdram, c, ch::size);
    write_u8(rdram, c + ch::mix_sent, 0xFF);
    write_u8(rdram, c + ch::pan_sent, 0xFF);
    const u16 t = static_cast<u16>(quot_s32(static_cast<s32>(tempo_unit), read_s32(rdram, sound_frame_rate)));
    for (u32 field : {ch::fixed_velocity, ch::volume, ch::peak_level}) {
        write_u8(rdram, c + field, 127);
    }
    write_u8(rdram, c + ch::decay_time, 255);
    write_u8(rdram, c + ch::sustain_level, 127);
    write_u8(rdram, c + ch::pan, 64);
    write_u8(rdram, c + ch::envelope_rate, 1);
    write_u8(rdram, c + ch::attack_time, 1);
    write_u8(rdram, c + ch::release_time, 15);
    write_u16(rdram, c + ch::volume_sent, 0xFFFF);
    for (u32 field : {ch::note_length, ch::aux_a_ticks, ch::aux_b_ticks}) {
        write_u16(rdram, c + field, 1);
    }
    write_s32(rdram, c + ch::stop_countdown, -1);
    for (u32 field : {ch::volume_scale, ch::pan_scale, ch::tempo_scale}) {
        write_u16(rdram, c + field, 128);
    }
    write_u32(rdram, c + ch::pitch_sent, 0x42C7CCCDu);   // 99.9
    write_u32(rdram, c + ch::bend_range, 0x3D000000u);   // 1/32
    write_u32(rdram, c + ch::attack_slope, 0x3F800000u); // 1.0
    write_u32(rdram, c + ch::decay_slope, 0x3B808081u);  // 1/255
    write_u32(rdram, c + ch::release_rate, 0x3D888889u); // 1/15
    write_u16(rdram, c + ch::tempo_base, t);
    write_u16(rdram, c + ch::tempo_increment, t);
    const u32 pending = read_u32(rdram, sound_pending_bank);
    write_u32(rdram, c + ch::bank, pending != 0 ? pending : read_u32(rdram, sound_default_bank));
    write_u8(rdram, c + ch::voice_in_use, in_use);
}

// Every pan sent to a voice is the centre while a0 is not 0.
void func_80025624(u8* rdram, guest_context* ctx) {
    write_u32(rdram, sound_mono, reg_u32(ctx, a0));
}
