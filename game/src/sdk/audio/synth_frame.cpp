// The game synthesizer's frame: the player catches up with the frame, then the
// command list is written chunk by chunk through the output filter; with the
// lists of free parameter updates and released voices and the conversions from
// the sound driver's microseconds to output samples.
#include "game/functions.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sdk/audio/audio_command_list.hpp"
#include "game/sdk/audio/audio_filter.hpp"
#include "game/sdk/audio/synth_player.hpp"
#include "game/sound/synth.hpp"
#include "game/sound/synth_driver.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sdk;
using namespace game::audio_command;
namespace driver_field = game::synth_driver;
namespace player = game::synth_player;

namespace {

constexpr u32 sixteen_samples = ~15u;

GUEST_INLINE u32 driver(const u8* rdram) {
    return read_u32(rdram, game::sound::synth_driver_pointer);
}

GUEST_INLINE s32 to_samples(const u8* rdram, s32 microseconds, u32 divisor, u32 rounding) {
    return microseconds_to_samples(rdram, microseconds, read_s32(rdram, driver(rdram) + driver_field::output_rate),
                                   divisor, rounding);
}

} // namespace

// Builds one frame's command list for n sample frames into the output at out.
void func_80029E40(u8* rdram, guest_context* ctx) {
    const u32 list = reg_u32(ctx, a0);
    const u32 count_out = reg_u32(ctx, a1);
    u32 out = reg_u32(ctx, a2);
    s32 n = reg_s32(ctx, a3);
    const u32 d = driver(rdram);
    const u32 p = read_u32(rdram, d + driver_field::first_player);
    if (p == 0) {
        write_u32(rdram, count_out, 0);
        set_reg(ctx, v0, list);
        return;
    }

    // Every event due before the frame's end happens before a command is written.
    while (n > read_s32(rdram, p + player::due) - read_s32(rdram, d + driver_field::sample_time)) {
        write_u32(rdram, d + driver_field::parameter_time, read_u32(rdram, p + player::due) & sixteen_samples);
        const u32 wait = call_address(rdram, ctx, read_u32(rdram, p + player::handler), {p});
        const u32 samples = call(rdram, ctx, func_8002A084, {wait});
        write_u32(rdram, p + player::due, read_u32(rdram, p + player::due) + samples);
    }
    write_u32(rdram, d + driver_field::parameter_time,
              read_u32(rdram, d + driver_field::parameter_time) & sixteen_samples);

    u32 cur = list;
    while (n > 0) {
        const s32 limit = read_s32(rdram, d + driver_field::chunk_samples);
        const s32 c = n < limit ? n : limit;
        write_u32(rdram, d + driver_field::chunk_output, out);
        cur = call(rdram, ctx, func_8002A130, {read_u32(rdram, d + driver_field::sample_time), cur});
        n -= c;
        out += 4 * static_cast<u32>(c);
        write_u32(rdram, d + driver_field::sample_time,
                  read_u32(rdram, d + driver_field::sample_time) + static_cast<u32>(c));
    }
    write_u32(rdram, count_out, static_cast<u32>(sra(static_cast<s32>(cur - list), 3)));
    call(rdram, ctx, func_80029FEC);
    set_reg(ctx, v0, cur);
}

// Takes a free parameter-update record; 0 when none is left.
void func_80029FA8(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, take_update(rdram, driver(rdram) + driver_field::free_updates));
}

// Gives a parameter-update record back to the free list.
void func_80029FD4(u8* rdram, guest_context* ctx) {
    give_update(rdram, driver(rdram) + driver_field::free_updates, reg_u32(ctx, a0));
}

// At the end of a frame the voices released during it become free.
void func_80029FEC(u8* rdram, guest_context* ctx) {
    const u32 d = driver(rdram);
    move_all_voices(rdram, ctx, d + driver_field::released_voices, d + driver_field::free_voices);
}

// Moves a physical voice to the list of voices released this frame.
void func_8002A04C(u8* rdram, guest_context* ctx) {
    move_voice(rdram, ctx, reg_u32(ctx, a0), driver(rdram) + driver_field::released_voices);
}

// Microseconds to output sample frames.
void func_8002A084(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(to_samples(rdram, reg_s32(ctx, a0), samples_divisor, samples_rounding)));
}

// Microseconds to output sample frames, a multiple of 16: the length of a ramp.
void func_8002A0D4(u8* rdram, guest_context* ctx) {
    const s32 samples = to_samples(rdram, reg_s32(ctx, a0), ramp_samples_divisor, ramp_samples_rounding);
    set_reg(ctx, v0, static_cast<u32>(samples) & sixteen_samples);
}

// One chunk: its mixes, then the interleaved chunk saved to the output.
void func_8002A130(u8* rdram, guest_context* ctx) {
    const u32 t = reg_u32(ctx, a0);
    const u32 cur = call(rdram, ctx, func_8002A1D0, {t, reg_u32(ctx, a1)});
    game::AudioCommandWriter list(rdram, cur);
    // The interleave's second word keeps what the buffer held.
    list.put(op_interleave, read_u32(rdram, cur + 4));
    list.put(save_frame, read_u32(rdram, driver(rdram) + driver_field::chunk_output));
    set_reg(ctx, v0, list.cursor());
}

// The chunk's mixing: the main buffers cleared, the output filter's commands,
// then both wet buffers added into the main ones.
void func_8002A1D0(u8* rdram, guest_context* ctx) {
    const u32 t = reg_u32(ctx, a0);
    game::AudioCommandWriter start(rdram, reg_u32(ctx, a1));
    start.put(clear_main, stereo_chunk_bytes);
    const u32 filter = read_u32(rdram, driver(rdram) + game::synth_driver::output_filter);
    const u32 cur =
        call_address(rdram, ctx, read_u32(rdram, filter + game::audio_filter::pull_handler), {t, start.cursor()});
    game::AudioCommandWriter list(rdram, cur);
    list.put(mix_unity, wet_left_into_main);
    list.put(mix_unity, wet_right_into_main);
    set_reg(ctx, v0, list.cursor());
}
