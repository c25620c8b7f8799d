#pragma once

// A game synthesizer in guest memory for the sound tests and benchmarks: the
// game data its code reads (gain table, ramp and conversion constants, effect
// presets; the values are ours, the ROM's are not in the tree), stand-ins for
// the sample DMA cache and the sequence player that are not this code's, and
// synthetic ADPCM samples in a small fake ROM.

#include "zarn/guest.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace synth_scene {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using s32 = std::int32_t;

// Where the scene puts its records; clear of the game's globals.
inline constexpr u32 heap_record = 0x801FFF00u;
inline constexpr u32 config_at = 0x801FFE00u;
inline constexpr u32 player_at = 0x801FFD00u;
inline constexpr u32 voices_at = 0x801FE000u;   // the driver's 28-byte Voice records
inline constexpr u32 requests_at = 0x801FDF00u; // VoiceRequestConfig records
inline constexpr u32 heap_start = 0x80200000u;
inline constexpr u32 heap_size = 0x40000u;
inline constexpr u32 list_at = 0x80300000u; // 2048 commands
inline constexpr u32 count_at = 0x802FFFF0u;
inline constexpr u32 output_at = 0x80310000u;
inline constexpr u32 tables_at = 0x80380000u;  // wave tables, loops and codebooks
inline constexpr u32 rom_window = 0x80400000u; // the fake ROM: ROM address r lies at rom_window + r

// Stand-in code addresses.
inline constexpr u32 dma_new_callback = 0x81000000u;
inline constexpr u32 dma_routine = 0x81000010u;
inline constexpr u32 player_handler = 0x81000020u;
inline constexpr u32 output_filter_stand_in = 0x81000030u;

inline constexpr s32 output_rate = 28805;
inline constexpr u32 command_capacity = 2048;

// Our values for the game data.
inline constexpr double ramp_unit = 1.0;
inline constexpr double ramp_interval = 8.0;
inline constexpr double ramp_fraction_scale = 65536.0;
inline constexpr double ramp_fraction_offset = 2147483648.0;
inline constexpr double microseconds_per_second = 1000000.0;
inline constexpr double conversion_rounding = 0.5;
inline constexpr double pitch_limit = 1.99996;
inline constexpr double depth_divisor = 1000.0;
inline constexpr double span_wrap = 4294967296.0;
inline constexpr double modulation_limit = 2.0;
inline constexpr double modulation_period = 4.0;
inline constexpr double modulation_centre = 1.0;
inline constexpr double low_pass_scale = 16384.0;

// Entry p of the gain table: a constant-power law, full gain at 0.
s32 pan_gain(s32 p);

// One delay section as its eight parameter words.
struct Section {
    u32 input, output, feedback, feed_forward, gain, rate, depth, cutoff;
};
std::vector<u32> effect_table(u32 length, const std::vector<Section>& sections);

// Places the constants and the gain table, the presets at their list (the
// first one at the table the game's set-up names, the others after it), and
// registers the main segment's functions with the stand-ins.
void place_game_data(u8* rdram);
void place_presets(u8* rdram, const std::vector<std::vector<u32>>& tables);
void install_functions();

// Builds the synthesizer as the audio manager does: P physical voices, U
// update records, the game's effect, the given DMA-new callback. Returns the
// driver.
u32 build(u8* rdram, guest_context* ctx, s32 voices = 24, s32 updates = 256, s32 rate = output_rate,
          u32 dma_new = dma_new_callback);

// The game's sample DMA cache of 256 buffers of 384 bytes in place of the DMA
// stand-ins, in the audio manager's heap; the first size bytes of the fake ROM
// become the cartridge ROM the runtime's DMA reads (publish after placing).
// Returns the DMA-new callback to build with.
u32 create_sample_dma_cache(u8* rdram, guest_context* ctx);
void publish_rom(const u8* rdram, u32 size);

// The sequence player's stand-in: registered, and run by the frame with this
// body (returns microseconds to its next call).
void register_player(u8* rdram, guest_context* ctx, std::function<u32(u8*, guest_context*)> body);

// What the DMA routine was asked for, in order.
struct Fetch {
    u32 rom;
    u32 length;
};
std::vector<Fetch>& fetches();
// The addresses the DMA-new callback was called with.
std::vector<u32>& dma_new_calls();

// A looping or one-shot ADPCM square wave at a ROM address: frames of 16
// samples alternating between +code and -code at scale 11, every
// half_period_frames frames. Zero predictors, so each sample is code x 2048.
struct Wave {
    u32 table;
    u32 loop;
    u32 codebook;
};
Wave place_square_wave(u8* rdram, u32 table_at, u32 rom, u32 frames, u32 half_period_frames, bool looped,
                       u32 loop_count = 0xFFFFFFFFu);

// The driver's Voice n, bound through the Part's binding with this priority.
u32 bind_voice(u8* rdram, guest_context* ctx, u32 n, s32 priority);

// Runs one synthesizer frame of n samples; returns the command words written.
struct Command {
    u32 w0;
    u32 w1;
    bool operator==(const Command&) const = default;
};
std::vector<Command> frame(u8* rdram, guest_context* ctx, s32 n, u32 out = output_at);

} // namespace synth_scene
