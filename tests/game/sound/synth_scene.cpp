#include "synth_scene.hpp"

#include "game/functions.hpp"
#include "game/kernel/sound.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sdk/audio/synth_player.hpp"
#include "game/sdk/audio/wave_codebook.hpp"
#include "game/sdk/audio/wave_loop.hpp"
#include "game/sound/synth.hpp"
#include "game/sound/synth_config.hpp"
#include "game/sound/voice.hpp"
#include "game/sound/voice_request_config.hpp"
#include "game/sound/wave_table.hpp"
#include "zarn/overlays.hpp"
#include "zarn/core/rom_image.hpp"
#include "zarn/sections.hpp"

#include <cmath>
#include <numbers>

namespace synth_scene {

namespace {

using namespace game::sound;
namespace sdk = game::sdk;

// player_stand_in has a fixed signature with no room for captures, so the callable is kept here.
// The reference lets register_player assign it and install_functions clear it.
std::function<u32(u8*, guest_context*)>& player_body() {
    static std::function<u32(u8*, guest_context*)> body;
    return body;
}

// Answers with the same routine address for each voice and logs the state address it was given, so
// a test can check which voices asked and in what order.
void dma_new_stand_in(u8*, guest_context* ctx) {
    dma_new_calls().push_back(guest::reg_u32(ctx, guest::a0));
    guest::set_reg(ctx, guest::v0, dma_routine);
}

// Copies nothing: the sample bytes already lie in guest memory, so the answer is the physical
// address of the byte itself. A request for ROM address 0x1000 yields the physical form of
// 0x80401000.
void dma_stand_in(u8*, guest_context* ctx) {
    const u32 rom = guest::reg_u32(ctx, guest::a0);
    fetches().push_back({rom, guest::reg_u32(ctx, guest::a1)});
    guest::set_reg(ctx, guest::v0, guest::physical(rom_window + rom));
}

void player_stand_in(u8* rdram, guest_context* ctx) {
    // With no body registered the player still has to name its next call, so it waits 1000000 / 60
    // = 16666 microseconds, about one video frame.
    const u32 wait = player_body() ? player_body()(rdram, ctx) : 1000000u / 60;
    guest::set_reg(ctx, guest::v0, wait);
}

void put_f64(u8* rdram, u32 address, double value) {
    guest::write_f64(rdram, address, value);
}

} // namespace

// A quarter cosine over 0 to 127: 32767 at p = 0, about 23026 at p = 64 and 0 at p = 127. The
// squares of the gains at p and 127 - p add up to full power, apart from rounding.
s32 pan_gain(s32 p) {
    return static_cast<s32>(std::lround(32767.0 * std::cos(p / 127.0 * std::numbers::pi / 2)));
}

// The section count comes before the length in the table, the reverse of the argument order, and
// eight words follow for each section. One section therefore gives 2 + 8 = 10 words.
std::vector<u32> effect_table(u32 length, const std::vector<Section>& sections) {
    std::vector<u32> words{static_cast<u32>(sections.size()), length};
    for (const Section& s : sections) {
        words.insert(words.end(), {s.input, s.output, s.feedback, s.feed_forward, s.gain, s.rate, s.depth, s.cutoff});
    }
    return words;
}

void place_game_data(u8* rdram) {
    // The bound is inclusive, so the table has pan_span + 1 halfword entries.
    for (s32 p = 0; p <= pan_span; p++) {
        guest::write_u16(rdram, pan_gain_table + 2 * static_cast<u32>(p), static_cast<u16>(pan_gain(p)));
    }
    // The names come in pairs: the game::sound constant is the guest address, the synth_scene
    // constant the double stored there. Unqualified, the name would find the value, which would
    // convert silently to an address.
    put_f64(rdram, game::sound::ramp_unit, synth_scene::ramp_unit);
    put_f64(rdram, game::sound::ramp_interval, synth_scene::ramp_interval);
    put_f64(rdram, game::sound::ramp_fraction_scale, synth_scene::ramp_fraction_scale);
    put_f64(rdram, game::sound::ramp_fraction_offset, synth_scene::ramp_fraction_offset);
    for (u32 divisor : {sdk::samples_divisor, sdk::ramp_samples_divisor}) {
        put_f64(rdram, divisor, microseconds_per_second);
    }
    for (u32 rounding : {sdk::samples_rounding, sdk::ramp_samples_rounding}) {
        put_f64(rdram, rounding, conversion_rounding);
    }
    put_f64(rdram, game::sound::pitch_limit, synth_scene::pitch_limit);
    put_f64(rdram, chorus_ratio_base, 1.0);
    for (u32 divisor : {fx_depth_divisor, chain_depth_divisor, spare_depth_divisor, sdk::setup_depth_divisor,
                        sdk::handler_depth_divisor}) {
        put_f64(rdram, divisor, depth_divisor);
    }
    for (u32 wrap :
         {fx_depth_wrap, chain_depth_wrap, spare_depth_wrap, sdk::setup_depth_wrap, sdk::handler_depth_wrap}) {
        put_f64(rdram, wrap, span_wrap);
    }
    put_f64(rdram, sdk::modulation_limit, synth_scene::modulation_limit);
    put_f64(rdram, sdk::modulation_period, synth_scene::modulation_period);
    put_f64(rdram, sdk::modulation_centre, synth_scene::modulation_centre);
    put_f64(rdram, sdk::low_pass_scale, synth_scene::low_pass_scale);
    put_f64(rdram, sdk::setup_low_pass_scale, synth_scene::low_pass_scale);
    // One echo: the input again six chunks later at a quarter of its level.
    place_presets(rdram, {effect_table(2944, {{0, 1104, 0, 0, 0x2000, 0, 0, 0}})});
}

// Packs the tables back to back from game_fx_table and lists their addresses in order. After a
// first table of 10 words the second starts 40 bytes further on.
void place_presets(u8* rdram, const std::vector<std::vector<u32>>& tables) {
    u32 at = game_fx_table;
    for (std::size_t i = 0; i < tables.size(); i++) {
        guest::write_u32(rdram, sound_fx_preset_table + 4 * static_cast<u32>(i), at);
        for (u32 word : tables[i]) {
            guest::write_u32(rdram, at, word);
            at += 4;
        }
    }
    // A zero word ends the list, so with no tables the list is just this word.
    guest::write_u32(rdram, sound_fx_preset_table + 4 * static_cast<u32>(tables.size()), 0);
}

void install_functions() {
    game::register_game_sections();
    zarn::init_function_map();
    zarn::load_overlays(0x1000, 0x80000400, 0x100000);
    zarn::set_function(dma_new_callback, dma_new_stand_in);
    zarn::set_function(dma_routine, dma_stand_in);
    zarn::set_function(player_handler, player_stand_in);
    // build does not clear these logs, so two builds after one installation add to the same list.
    fetches().clear();
    dma_new_calls().clear();
    // A body may capture a test's locals by reference, as the render test's does, so it must not
    // outlive that test.
    player_body() = nullptr;
}

u32 build(u8* rdram, guest_context* ctx, s32 voices, s32 updates, s32 rate, u32 dma_new) {
    namespace config = game::synth_config;
    guest::write_u32(rdram, config_at + config::virtual_voices, static_cast<u32>(voices));
    guest::write_u32(rdram, config_at + config::physical_voices, static_cast<u32>(voices));
    guest::write_u32(rdram, config_at + config::updates, static_cast<u32>(updates));
    guest::write_u32(rdram, config_at + config::dma_new, dma_new);
    guest::write_u32(rdram, config_at + config::heap, heap_record);
    guest::write_u32(rdram, config_at + config::output_rate, static_cast<u32>(rate));
    // This value does not survive func_80025F80: the set-up tests read back 6 and the address of
    // the game's own table.
    guest::write_u8(rdram, config_at + config::effect_kind, 2);
    // The heap must be ready before the next call, which carves the bus, effect, voices and
    // updates from it.
    guest::call(rdram, ctx, func_8002ECC0, {heap_record, heap_start, heap_size});
    guest::call(rdram, ctx, func_80025F80, {synth_globals, config_at});
    return synth_globals;
}

// Call this before build, which takes the returned callback address as its dma_new argument.
u32 create_sample_dma_cache(u8* rdram, guest_context* ctx) {
    guest::call(rdram, ctx, func_800270A0, {game::sound::driver_memory, game::sound::driver_memory_size});
    return guest::call(rdram, ctx, func_800267D0, {256, 384});
}

// Takes a snapshot: later writes to the window do not reach the ROM image. The render test relies
// on this when it zeroes the window after publishing.
void publish_rom(const u8* rdram, u32 size) {
    std::vector<u8> rom(size);
    guest::copy_from_guest(rdram, rom_window, rom.data(), size);
    zarn::set_rom_image(std::move(rom));
}

// There is one player record and one body, so a second call replaces the body for both
// registrations. The handler word is written before the record is handed to the driver.
void register_player(u8* rdram, guest_context* ctx, std::function<u32(u8*, guest_context*)> body) {
    player_body() = std::move(body);
    guest::write_u32(rdram, player_at + game::synth_player::handler, player_handler);
    guest::call(rdram, ctx, func_80029610, {player_at});
}

std::vector<u32>& dma_new_calls() {
    static std::vector<u32> list;
    return list;
}

std::vector<Fetch>& fetches() {
    static std::vector<Fetch> list;
    return list;
}

// Each frame is 9 bytes: a header and eight bytes of two codes each, 16 samples in all.
// half_period_frames is a divisor and must not be zero. A loop joins without a break when frames
// is a multiple of twice half_period_frames: with 64 and 1, frame 63 is low and frame 0 high
// again.
Wave place_square_wave(u8* rdram, u32 table_at, u32 rom, u32 frames, u32 half_period_frames, bool looped,
                       u32 loop_count) {
    namespace wave = game::wave_table;
    const Wave w{table_at, table_at + 0x20, table_at + 0x50};
    constexpr u8 header = 11 << 4; // scale 11, predictor 0
    for (u32 f = 0; f < frames; f++) {
        const bool high = (f / half_period_frames) % 2 == 0;
        guest::write_u8(rdram, rom_window + rom + 9 * f, header);
        for (u32 b = 1; b < 9; b++) {
            // Each nibble is a signed 4-bit code: 7 is +7 and 9 is -7, giving samples of +14336
            // and -14336 at scale 11.
            guest::write_u8(rdram, rom_window + rom + 9 * f + b, high ? 0x77 : 0x99);
        }
    }
    guest::write_u32(rdram, w.table + wave::rom_address, rom);
    guest::write_u32(rdram, w.table + wave::length, 9 * frames);
    guest::write_u8(rdram, w.table + wave::kind, wave::kind_adpcm);
    // The loop record is filled in either way; a zero pointer here is what marks a one-shot wave.
    guest::write_u32(rdram, w.table + wave::loop, looped ? w.loop : 0);
    guest::write_u32(rdram, w.table + wave::codebook, w.codebook);
    guest::write_u32(rdram, w.loop + game::wave_loop::start, 0);
    // The loop end counts samples while the table's length counts bytes: 64 frames are 1024
    // samples but 576 bytes.
    guest::write_u32(rdram, w.loop + game::wave_loop::end, 16 * frames);
    guest::write_u32(rdram, w.loop + game::wave_loop::count, loop_count);
    // The decoder state at the loop start: the first frame's samples.
    for (u32 i = 0; i < 16; i++) {
        guest::write_u16(rdram, w.loop + game::wave_loop::state + 2 * i, static_cast<u16>(7 * 2048));
    }
    // Just the codebook's header is written. The plain code x 2048 samples depend on the
    // coefficients after it being zero in memory.
    guest::write_u32(rdram, w.codebook + game::wave_codebook::order, 2);
    guest::write_u32(rdram, w.codebook + game::wave_codebook::predictors, 1);
    return w;
}

// Needs a driver already built. Request records are 8 bytes apart and there are 0x100 bytes from
// requests_at to voices_at, so n must stay below 32.
u32 bind_voice(u8* rdram, guest_context* ctx, u32 n, s32 priority) {
    namespace request = game::voice_request_config;
    const u32 cfg = requests_at + 8 * n;
    guest::write_u16(rdram, cfg + request::priority, static_cast<u16>(priority));
    guest::write_u16(rdram, cfg + request::effect_bus, 0);
    guest::write_u8(rdram, cfg + request::unity, 0);
    const u32 v = voices_at + game::voice::size * n;
    guest::call(rdram, ctx, func_80029660, {v, cfg});
    return v;
}

// The guest call returns the address just past the last command, so a frame without commands gives
// an empty list. Every call writes from list_at again; the returned copy stays valid after the
// next frame.
std::vector<Command> frame(u8* rdram, guest_context* ctx, s32 n, u32 out) {
    const u32 end =
        guest::call(rdram, ctx, func_80029E40, {list_at, count_at, guest::physical(out), static_cast<u32>(n)});
    std::vector<Command> list;
    for (u32 at = list_at; at < end; at += 8) {
        list.push_back({guest::read_u32(rdram, at), guest::read_u32(rdram, at + 4)});
    }
    return list;
}

} // namespace synth_scene
