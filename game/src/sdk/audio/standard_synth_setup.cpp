// The standard synthesizer's start and stop, and the set-up of its filter
// graph: per voice a sample loader, a resampler and an envelope mixer, then an
// auxiliary bus, an optional effect, the main bus and the output save, with
// pools of voices and parameter updates, all carved from the audio heap.
#include "game/functions.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sdk/audio/audio_bus.hpp"
#include "game/sdk/audio/audio_filter.hpp"
#include "game/sdk/audio/envelope_mixer.hpp"
#include "game/sdk/audio/list_link.hpp"
#include "game/sdk/audio/output_save.hpp"
#include "game/sdk/audio/resampler.hpp"
#include "game/sdk/audio/sample_loader.hpp"
#include "game/sdk/audio/standard_synth.hpp"
#include "game/sdk/audio/standard_synth_driver.hpp"
#include "game/sdk/audio/standard_voice.hpp"
#include "game/sdk/audio/voice_update.hpp"
#include "game/sound/synth_config.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sdk;
namespace filter = game::audio_filter;
namespace bus_field = game::audio_bus;
namespace mixer_field = game::envelope_mixer;
namespace loader_field = game::sample_loader;
namespace resampler_field = game::resampler;
namespace driver_field = game::standard_synth_driver;
namespace voice_field = game::standard_voice;
namespace config_field = game::synth_config;

namespace {

GUEST_INLINE void set_base(u8* rdram, guest_context* ctx, u32 record, u32 pull, u32 parameters, s32 kind) {
    call(rdram, ctx, func_8002DB60, {record, pull, parameters, static_cast<u32>(kind)});
}

// a0 bus, a1 source array, a2 capacity.
GUEST_INLINE void set_up_bus(u8* rdram, guest_context* ctx, u32 pull, u32 parameters, s32 kind) {
    const u32 bus = reg_u32(ctx, a0);
    const u32 sources = reg_u32(ctx, a1);
    const u32 capacity = reg_u32(ctx, a2);
    set_base(rdram, ctx, bus, pull, parameters, kind);
    write_u32(rdram, bus + bus_field::source_count, 0);
    write_u32(rdram, bus + bus_field::capacity, capacity);
    write_u32(rdram, bus + bus_field::sources, sources);
}

} // namespace

// Sets up a voice's envelope mixer: silent, unpanned, volumes to be sent.
void func_8002BF9C(u8* rdram, guest_context* ctx) {
    const u32 mixer = reg_u32(ctx, a0);
    const u32 heap = reg_u32(ctx, a1);
    set_base(rdram, ctx, mixer, standard::mixer_pull, standard::mixer_parameters, filter::kind_envelope_mixer);
    write_u32(rdram, mixer + mixer_field::state, allocate_audio_block(rdram, ctx, heap, 1, mixer_field::state_size));
    write_u32(rdram, mixer + mixer_field::first_use, 1);
    write_u32(rdram, mixer + mixer_field::running, 0);
    for (u32 field :
         {mixer_field::volume, mixer_field::left_target, mixer_field::right_target, mixer_field::left_current,
          mixer_field::right_current, mixer_field::left_ratio_high, mixer_field::right_ratio_high}) {
        write_u16(rdram, mixer + field, 1);
    }
    for (u32 field : {mixer_field::dry, mixer_field::wet, mixer_field::left_ratio_low, mixer_field::right_ratio_low,
                      mixer_field::pan}) {
        write_u16(rdram, mixer + field, 0);
    }
    for (u32 field : {mixer_field::segment_elapsed, mixer_field::segment_length, mixer_field::first_update,
                      mixer_field::last_update, mixer_field::word_44}) {
        write_u32(rdram, mixer + field, 0);
    }
}

// Sets up a voice's sample loader with its decoder states and DMA callback.
void func_8002C054(u8* rdram, guest_context* ctx) {
    const u32 loader = reg_u32(ctx, a0);
    const u32 dma_new = reg_u32(ctx, a1);
    const u32 heap = reg_u32(ctx, a2);
    set_base(rdram, ctx, loader, standard::adpcm_pull, standard::loader_parameters, filter::kind_sample_loader);
    write_u32(rdram, loader + loader_field::decoder_state,
              allocate_audio_block(rdram, ctx, heap, 1, loader_field::state_size));
    write_u32(rdram, loader + loader_field::loop_state,
              allocate_audio_block(rdram, ctx, heap, 1, loader_field::state_size));
    write_u32(rdram, loader + loader_field::dma, call_address(rdram, ctx, dma_new, {loader + loader_field::dma_state}));
    write_u32(rdram, loader + loader_field::frame_phase, 0);
    write_u32(rdram, loader + loader_field::first_decode, 1);
    write_u32(rdram, loader + loader_field::next_rom, 0);
}

// Sets up a voice's resampler at pitch 1.
void func_8002C104(u8* rdram, guest_context* ctx) {
    const u32 resampler = reg_u32(ctx, a0);
    const u32 heap = reg_u32(ctx, a1);
    set_base(rdram, ctx, resampler, standard::resampler_pull, standard::resampler_parameters, filter::kind_resampler);
    write_u32(rdram, resampler + resampler_field::state,
              allocate_audio_block(rdram, ctx, heap, 1, resampler_field::state_size));
    write_f32(rdram, resampler + resampler_field::ratio, 1.0f);
    write_u32(rdram, resampler + resampler_field::unity, 0);
    write_f32(rdram, resampler + resampler_field::position, 0.0f);
    write_u32(rdram, resampler + resampler_field::first_use, 1);
    for (u32 field : {resampler_field::word_28, resampler_field::word_2c, resampler_field::running}) {
        write_u32(rdram, resampler + field, 0);
    }
}

// Sets up the auxiliary bus over a source array of a capacity.
void func_8002C190(u8* rdram, guest_context* ctx) {
    set_up_bus(rdram, ctx, standard::auxiliary_bus_pull, standard::auxiliary_bus_parameters,
               filter::kind_auxiliary_bus);
}

// Sets up the main bus over a source array of a capacity.
void func_8002C1EC(u8* rdram, guest_context* ctx) {
    set_up_bus(rdram, ctx, standard::main_bus_pull, standard::main_bus_parameters, filter::kind_main_bus);
}

// Sets up the output save filter, with no output yet.
void func_8002C248(u8* rdram, guest_context* ctx) {
    const u32 save = reg_u32(ctx, a0);
    set_base(rdram, ctx, save, standard::output_save_pull, standard::output_save_parameters, filter::kind_output_save);
    write_u32(rdram, save + game::output_save::output, 0);
    write_u32(rdram, save + game::output_save::word_18, 1);
}

// Starts the standard synthesizer once: the driver becomes the chain's and its graph is built.
void func_8002EC10(u8* rdram, guest_context* ctx) {
    const u32 driver = reg_u32(ctx, a0);
    if (read_u32(rdram, standard_synth_driver) == 0) {
        write_u32(rdram, standard_synth_driver, driver);
        call(rdram, ctx, func_8002ED90, {driver, reg_u32(ctx, a1)});
    }
}

// Stops the standard synthesizer: the given driver loses its players.
void func_8002EC3C(u8* rdram, guest_context* ctx) {
    if (read_u32(rdram, standard_synth_driver) != 0) {
        call(rdram, ctx, func_8002F3D0, {reg_u32(ctx, a0)});
        write_u32(rdram, standard_synth_driver, 0);
    }
}

// Builds the driver's filter graph and pools from the configuration.
void func_8002ED90(u8* rdram, guest_context* ctx) {
    const u32 d = reg_u32(ctx, a0);
    const u32 config = reg_u32(ctx, a1);
    const u32 heap = read_u32(rdram, config + config_field::heap);
    const u32 voices = read_u32(rdram, config + config_field::physical_voices);
    const u32 dma_new = read_u32(rdram, config + config_field::dma_new);

    write_u32(rdram, d + driver_field::first_player, 0);
    write_u32(rdram, d + driver_field::sample_time, 0);
    write_u32(rdram, d + driver_field::next_event, 0);
    write_u32(rdram, d + driver_field::voice_count, voices);
    write_u32(rdram, d + driver_field::chunk_samples, static_cast<u32>(standard::largest_chunk));
    write_u32(rdram, d + driver_field::output_rate, read_u32(rdram, config + config_field::output_rate));
    write_u32(rdram, d + driver_field::dma_new, dma_new);

    const u32 save = allocate_audio_block(rdram, ctx, heap, 1, game::output_save::size);
    call(rdram, ctx, func_8002C248, {save});
    write_u32(rdram, d + driver_field::output_save, save);

    const u32 aux = allocate_audio_block(rdram, ctx, heap, 1, bus_field::auxiliary_size);
    write_u32(rdram, d + driver_field::auxiliary_buses, aux);
    write_u32(rdram, d + driver_field::auxiliary_count, 1);
    const u32 aux_sources = allocate_audio_block(rdram, ctx, heap, voices, bus_field::source_size);
    call(rdram, ctx, func_8002C190, {aux, aux_sources, voices});

    // The main bus always gets one source; with no voices its array would be
    // empty and that source would land in the next block.
    const u32 main_room = voices != 0 ? voices : 1;
    const u32 main = allocate_audio_block(rdram, ctx, heap, 1, bus_field::size);
    write_u32(rdram, d + driver_field::main_bus, main);
    const u32 main_sources = allocate_audio_block(rdram, ctx, heap, main_room, bus_field::source_size);
    call(rdram, ctx, func_8002C1EC, {main, main_sources, main_room});

    if (read_u8(rdram, config + config_field::effect_kind) != 0) {
        call(rdram, ctx, func_8002F3E0, {d, 0, config, heap});
    } else {
        call(rdram, ctx, func_8002DCC0, {main, filter::add_source, aux});
    }

    for (u32 offset = driver_field::free_voices; offset < driver_field::next_event; offset += 4) {
        write_u32(rdram, d + offset, 0);
    }
    const u32 block = allocate_audio_block(rdram, ctx, heap, voices, voice_field::size);
    for (u32 i = 0; i < voices; i++) {
        const u32 v = block + i * voice_field::size;
        const u32 loader = v + voice_field::loader;
        const u32 resampler = v + voice_field::resampler;
        const u32 mixer = v + voice_field::mixer;
        call(rdram, ctx, func_8002EC6C, {v, d + driver_field::free_voices});
        write_u32(rdram, v + voice_field::owner, 0);
        call(rdram, ctx, func_8002C054, {loader, dma_new, heap});
        call(rdram, ctx, func_8002CA70, {loader, filter::set_source, 0});
        call(rdram, ctx, func_8002C104, {resampler, heap});
        call(rdram, ctx, func_8002DEDC, {resampler, filter::set_source, loader});
        call(rdram, ctx, func_8002BF9C, {mixer, heap});
        call(rdram, ctx, func_8002D3B0, {mixer, filter::set_source, resampler});
        call(rdram, ctx, func_8002CE7C, {aux, filter::add_source, mixer});
        write_u32(rdram, v + voice_field::channel, mixer);
    }

    call(rdram, ctx, func_8002EBE8, {save, filter::set_source, main});

    const u32 updates = read_u32(rdram, config + config_field::updates);
    const u32 records = allocate_audio_block(rdram, ctx, heap, updates, game::voice_update::size);
    write_u32(rdram, d + driver_field::free_updates, 0);
    for (u32 i = 0; i < updates; i++) {
        give_update(rdram, d + driver_field::free_updates, records + i * game::voice_update::size);
    }
    write_u32(rdram, d + driver_field::heap, heap);
}

// The driver loses its players.
void func_8002F3D0(u8* rdram, guest_context* ctx) {
    write_u32(rdram, reg_u32(ctx, a0) + driver_field::first_player, 0);
}

// Puts the effect behind an auxiliary bus: it pulls the bus and feeds the main
// bus. Returns the effect record.
void func_8002F3E0(u8* rdram, guest_context* ctx) {
    const u32 d = reg_u32(ctx, a0);
    const u32 index = static_cast<u32>(static_cast<s32>(reg_s16(ctx, a1)));
    const u32 config = reg_u32(ctx, a2);
    const u32 heap = reg_u32(ctx, a3);
    const u32 aux = read_u32(rdram, d + driver_field::auxiliary_buses) + index * bus_field::auxiliary_size;
    const u32 effect = aux + bus_field::effect;
    call(rdram, ctx, func_8002BB04, {effect, config, heap});
    call(rdram, ctx, func_8002E314, {effect, filter::set_source, aux});
    call(rdram, ctx, func_8002DCC0, {read_u32(rdram, d + driver_field::main_bus), filter::add_source, effect});
    set_reg(ctx, v0, effect);
}
