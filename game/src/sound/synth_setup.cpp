// Building the game's synthesizer once at start-up: the driver record, the voice
// bus with its delay-line effect, the physical voices and the parameter-update
// records, all carved from the audio heap; and the player registration.
#include "game/functions.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sdk/audio/audio_command_list.hpp"
#include "game/sdk/audio/audio_filter.hpp"
#include "game/sdk/audio/list_link.hpp"
#include "game/sdk/audio/synth_player.hpp"
#include "game/sdk/audio/voice_update.hpp"
#include "game/sound/physical_voice.hpp"
#include "game/sound/synth.hpp"
#include "game/sound/synth_config.hpp"
#include "game/sound/synth_driver.hpp"
#include "game/sound/voice_bus.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sound;
using game::sdk::allocate_audio_block;
namespace config_field = game::synth_config;
namespace driver_field = game::synth_driver;
namespace bus_field = game::voice_bus;
namespace pv = game::physical_voice;

namespace {

constexpr u32 filter_record_size = 20;
constexpr u32 bus_source_size = 4;

GUEST_INLINE u32 driver(const u8* rdram) {
    return read_u32(rdram, synth_driver_pointer);
}

// The driver, its bus, effect, voices and update records; effect_setup creates
// the effect in the bus's slot 0.
void build_driver(u8* rdram, guest_context* ctx, u32 config, zarn::GuestFunction* effect_setup) {
    const u32 d = driver(rdram);
    const u32 heap = read_u32(rdram, config + config_field::heap);
    const u32 voices = read_u32(rdram, config + config_field::physical_voices);
    const u32 callback = read_u32(rdram, config + config_field::dma_new);

    write_u32(rdram, d + driver_field::first_player, 0);
    write_u32(rdram, d + driver_field::sample_time, 0);
    write_u32(rdram, d + driver_field::parameter_time, 0);
    write_u32(rdram, d + driver_field::voice_count, voices);
    write_u32(rdram, d + driver_field::chunk_samples, static_cast<u32>(game::audio_command::chunk_samples));
    write_u32(rdram, d + driver_field::output_rate, read_u32(rdram, config + config_field::output_rate));
    write_u32(rdram, d + driver_field::word_4c, 1);
    write_u32(rdram, d + driver_field::chunk_output, 0);
    write_u32(rdram, d + driver_field::dma_new, callback);

    const u32 bus = allocate_audio_block(rdram, ctx, heap, 1, bus_field::size);
    write_u32(rdram, d + driver_field::bus, bus);
    write_u32(rdram, bus + bus_field::source_count, 0);
    write_u32(rdram, bus + bus_field::source_limit, voices);
    write_u32(rdram, bus + bus_field::sources, allocate_audio_block(rdram, ctx, heap, voices, bus_source_size));

    const u32 output_filter = allocate_audio_block(rdram, ctx, heap, 1, filter_record_size);
    write_u32(rdram, d + driver_field::output_filter, output_filter);
    u32 handler = voice_bus_handler;
    if (read_u8(rdram, config + config_field::effect_kind) != 0) {
        write_u32(rdram, bus + bus_field::effect, call(rdram, ctx, effect_setup, {0, config, heap}));
        handler = effect_handler;
    }
    write_u32(rdram, output_filter + game::audio_filter::pull_handler, handler);

    for (u32 offset : {driver_field::free_voices, driver_field::free_voices + 4, driver_field::released_voices,
                       driver_field::released_voices + 4, driver_field::used_voices, driver_field::used_voices + 4}) {
        write_u32(rdram, d + offset, 0);
    }

    const u32 block = allocate_audio_block(rdram, ctx, heap, voices, pv::size);
    for (u32 i = 0; i < voices; i++) {
        const u32 v = block + i * pv::size;
        call(rdram, ctx, func_8002EC6C, {v, d + driver_field::free_voices});
        write_u32(rdram, v + pv::owner, 0);
        call(rdram, ctx, func_8002779C, {v, callback, heap});
        const u32 count = read_u32(rdram, bus + bus_field::source_count);
        write_u32(rdram, read_u32(rdram, bus + bus_field::sources) + bus_source_size * count, v);
        write_u32(rdram, bus + bus_field::source_count, count + 1);
    }

    const u32 updates = read_u32(rdram, config + config_field::updates);
    const u32 records = allocate_audio_block(rdram, ctx, heap, updates, game::voice_update::size);
    write_u32(rdram, d + driver_field::free_updates, 0);
    for (u32 i = 0; i < updates; i++) {
        const u32 r = records + i * game::voice_update::size;
        write_u32(rdram, r + game::voice_update::next, read_u32(rdram, d + driver_field::free_updates));
        write_u32(rdram, d + driver_field::free_updates, r);
    }
    write_u32(rdram, d + driver_field::heap, heap);
}

// Builds the synthesizer in the globals block once; the game's entry forces its
// own effect and gives the effect code the driver, the second entry does neither.
void start(u8* rdram, guest_context* ctx, u32 block, u32 config, bool game_entry) {
    if (read_u32(rdram, synth_globals_pointer) != 0) {
        return;
    }
    write_u32(rdram, synth_globals_pointer, block);
    if (read_u32(rdram, synth_driver_pointer) != 0) {
        return;
    }
    if (game_entry) {
        call(rdram, ctx, func_800266D0, {config});
        write_u32(rdram, fx_driver_pointer, block);
    }
    write_u32(rdram, synth_driver_pointer, block);
    call(rdram, ctx, game_entry ? func_80025FE8 : func_80029BD0, {config});
}

} // namespace

// The synthesizer's start: builds it once, always with the game's effect.
void func_80025F80(u8* rdram, guest_context* ctx) {
    start(rdram, ctx, reg_u32(ctx, a0), reg_u32(ctx, a1), true);
}

// Builds the driver with the game's effect.
void func_80025FE8(u8* rdram, guest_context* ctx) {
    build_driver(rdram, ctx, reg_u32(ctx, a0), func_80026258);
}

// The game always asks for its own effect table.
void func_800266D0(u8* rdram, guest_context* ctx) {
    const u32 config = reg_u32(ctx, a0);
    write_u8(rdram, config + config_field::effect_kind, config_field::effect_kind_custom);
    write_u32(rdram, config + config_field::effect_table, game_fx_table);
}

// Sets up one physical voice: its state blocks, its DMA routine and silence.
void func_8002779C(u8* rdram, guest_context* ctx) {
    const u32 v = reg_u32(ctx, a0);
    const u32 callback = reg_u32(ctx, a1);
    const u32 heap = reg_u32(ctx, a2);
    write_u32(rdram, v + pv::decoder_state, allocate_audio_block(rdram, ctx, heap, 1, pv::state_size));
    write_u32(rdram, v + pv::loop_state, allocate_audio_block(rdram, ctx, heap, 1, pv::state_size));
    write_u32(rdram, v + pv::dma_routine, call_address(rdram, ctx, callback, {v + pv::dma_state}));
    write_u32(rdram, v + pv::owner, 0);
    write_u32(rdram, v + pv::frame_phase, 0);
    write_u32(rdram, v + pv::first_decode, 1);
    write_u32(rdram, v + pv::next_rom, 0);
    write_u32(rdram, v + pv::resampler_state, allocate_audio_block(rdram, ctx, heap, 1, pv::state_size));
    write_f32(rdram, v + pv::pitch, 1.0f);
    write_u32(rdram, v + pv::unity, 0);
    write_f32(rdram, v + pv::pitch_carry, 0.0f);
    write_u32(rdram, v + pv::resampler_first, 1);
    write_u32(rdram, v + pv::mixer_state, allocate_audio_block(rdram, ctx, heap, 1, pv::mixer_state_size));
    write_u16(rdram, v + pv::pan, 0);
    write_u16(rdram, v + pv::volume, 1);
    write_u16(rdram, v + pv::gain_a, 1);
    write_u16(rdram, v + pv::gain_b, 1);
    write_u16(rdram, v + pv::dry, 0);
    write_u16(rdram, v + pv::wet, 0);
    write_u16(rdram, v + pv::step_a_fraction, 0);
    write_u16(rdram, v + pv::step_a, 1);
    write_u16(rdram, v + pv::target_a, 1);
    write_u16(rdram, v + pv::target_b, 1);
    write_u32(rdram, v + pv::ramp_elapsed, 0);
    write_u32(rdram, v + pv::ramp_length, 0);
    write_u32(rdram, v + pv::ramps_due, 1);
    write_u32(rdram, v + pv::first_update, 0);
    write_u32(rdram, v + pv::last_update, 0);
    write_u32(rdram, v + pv::playing, 0);
}

// The second start-up entry: the same, with the effect the configuration names.
void func_80029590(u8* rdram, guest_context* ctx) {
    start(rdram, ctx, reg_u32(ctx, a0), reg_u32(ctx, a1), false);
}

// Shuts the synthesizer down: no player, no driver.
void func_800295D4(u8* rdram, guest_context* ctx) {
    if (read_u32(rdram, synth_globals_pointer) != 0) {
        call(rdram, ctx, func_80029840);
        write_u32(rdram, synth_globals_pointer, 0);
        write_u32(rdram, synth_driver_pointer, 0);
    }
}

// Registers a player: it becomes the first and is due at once.
void func_80029610(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    const u32 d = driver(rdram);
    const u32 mask = call(rdram, ctx, noop_8002A2E0_ctx, {1});
    write_u32(rdram, p + game::synth_player::due, read_u32(rdram, d + driver_field::sample_time));
    write_u32(rdram, p + game::synth_player::next, read_u32(rdram, d + driver_field::first_player));
    write_u32(rdram, d + driver_field::first_player, p);
    call(rdram, ctx, noop_8002A2E0_ctx, {mask});
}

// Drops the driver's player.
void func_80029840(u8* rdram, guest_context*) {
    write_u32(rdram, driver(rdram) + driver_field::first_player, 0);
}

// Builds the driver with the standard kind of effect.
void func_80029BD0(u8* rdram, guest_context* ctx) {
    build_driver(rdram, ctx, reg_u32(ctx, a0), func_8002A180);
}
