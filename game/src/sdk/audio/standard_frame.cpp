// The standard synthesizer's frame: every player whose event falls inside the
// frame runs first, then the output save filter is pulled once per chunk so
// that the whole graph writes its commands; with the driver's pools of
// parameter updates and voices and its time conversions. The pools and the
// conversion are shared with the game's own synthesizer.
#include "game/functions.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sdk/audio/audio_command_list.hpp"
#include "game/sdk/audio/audio_filter.hpp"
#include "game/sdk/audio/list_link.hpp"
#include "game/sdk/audio/output_save.hpp"
#include "game/sdk/audio/standard_synth.hpp"
#include "game/sdk/audio/standard_synth_driver.hpp"
#include "game/sdk/audio/synth_player.hpp"
#include "game/sdk/audio/voice_update.hpp"
#include "standard_chain.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sdk;
using namespace game::standard_chain;
namespace driver_field = game::standard_synth_driver;
namespace player = game::synth_player;

namespace {

constexpr u32 sixteen_samples = ~15u;

GUEST_INLINE u32 next_player(u8* rdram, guest_context* ctx, u32 d, u32 slot) {
    return call(rdram, ctx, func_8002F378, {d, slot});
}

} // namespace

namespace game::sdk {

s32 microseconds_to_samples(const u8* rdram, s32 microseconds, s32 rate, u32 divisor, u32 rounding) {
    const float product = static_cast<float>(microseconds) * static_cast<float>(rate);
    const double samples = static_cast<double>(product) / read_f64(rdram, divisor) + read_f64(rdram, rounding);
    return trunc_w_s(static_cast<float>(samples));
}

u32 take_update(u8* rdram, u32 free_list) {
    const u32 record = read_u32(rdram, free_list);
    if (record != 0) {
        write_u32(rdram, free_list, read_u32(rdram, record + game::voice_update::next));
        write_u32(rdram, record + game::voice_update::next, 0);
    }
    return record;
}

void give_update(u8* rdram, u32 free_list, u32 record) {
    write_u32(rdram, record + game::voice_update::next, read_u32(rdram, free_list));
    write_u32(rdram, free_list, record);
}

void move_voice(u8* rdram, guest_context* ctx, u32 voice, u32 head) {
    call(rdram, ctx, func_8002EC8C, {voice});
    call(rdram, ctx, func_8002EC6C, {voice, head});
}

void move_all_voices(u8* rdram, guest_context* ctx, u32 from, u32 head) {
    for (u32 voice = read_u32(rdram, from + game::list_link::next); voice != 0;
         voice = read_u32(rdram, from + game::list_link::next)) {
        move_voice(rdram, ctx, voice, head);
    }
}

} // namespace game::sdk

// Builds one frame's command list for n sample frames into the output at out;
// the command count goes to *count.
void func_8002F05C(u8* rdram, guest_context* ctx) {
    const u32 list = reg_u32(ctx, a0);
    const u32 count_out = reg_u32(ctx, a1);
    u32 out = reg_u32(ctx, a2);
    s32 left = reg_s32(ctx, a3);
    const u32 d = driver(rdram);
    if (read_u32(rdram, d + driver_field::first_player) == 0) {
        write_u32(rdram, count_out, 0);
        set_reg(ctx, v0, list);
        return;
    }
    const Frame frame(ctx, 24);
    const u32 chosen = frame.address(16);
    const u32 offset = frame.address(20);

    // Every event due before the frame's end happens before a command is written.
    write_u32(rdram, d + driver_field::next_event, next_player(rdram, ctx, d, chosen));
    while (static_cast<s32>(read_u32(rdram, d + driver_field::next_event) -
                            read_u32(rdram, d + driver_field::sample_time)) < left) {
        write_u32(rdram, d + driver_field::next_event, read_u32(rdram, d + driver_field::next_event) & sixteen_samples);
        const u32 p = read_u32(rdram, chosen);
        const u32 wait = call_address(rdram, ctx, read_u32(rdram, p + player::handler), {p});
        const u32 samples = call(rdram, ctx, func_8002F2E4, {d, wait});
        write_u32(rdram, p + player::due, read_u32(rdram, p + player::due) + samples);
        write_u32(rdram, d + driver_field::next_event, next_player(rdram, ctx, d, chosen));
    }
    write_u32(rdram, d + driver_field::next_event, read_u32(rdram, d + driver_field::next_event) & sixteen_samples);

    write_u16(rdram, offset, 0);
    u32 cur = list;
    const u32 save = read_u32(rdram, d + driver_field::output_save);
    while (left > 0) {
        const s32 limit = read_s32(rdram, d + driver_field::chunk_samples);
        const s32 n = left < limit ? left : limit;
        game::AudioCommandWriter segment(rdram, cur);
        segment.put(game::audio_command::op_segment, 0);
        set_parameter(rdram, ctx, save, game::audio_filter::set_output, out);
        cur = pull(rdram, ctx, save, offset, static_cast<u32>(n), read_u32(rdram, d + driver_field::sample_time),
                   segment.cursor());
        write_u32(rdram, d + driver_field::sample_time,
                  read_u32(rdram, d + driver_field::sample_time) + static_cast<u32>(n));
        out += 4 * static_cast<u32>(n);
        left -= n;
    }
    write_u32(rdram, count_out, static_cast<u32>(sra(static_cast<s32>(cur - list), 3)));
    call(rdram, ctx, func_8002F250, {d});
    set_reg(ctx, v0, cur);
}

// Takes a free parameter-update record; 0 when none is left.
void func_8002F20C(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, take_update(rdram, driver(rdram) + driver_field::free_updates));
}

// Gives a parameter-update record back to the free list.
void func_8002F238(u8* rdram, guest_context* ctx) {
    give_update(rdram, driver(rdram) + driver_field::free_updates, reg_u32(ctx, a0));
}

// At the end of a frame the voices waiting to be freed become free.
void func_8002F250(u8* rdram, guest_context* ctx) {
    const u32 d = reg_u32(ctx, a0);
    move_all_voices(rdram, ctx, d + driver_field::waiting_voices, d + driver_field::free_voices);
}

// A voice waits to be freed at the end of the frame.
void func_8002F2A4(u8* rdram, guest_context* ctx) {
    const u32 d = reg_u32(ctx, a0);
    move_voice(rdram, ctx, reg_u32(ctx, a1), d + driver_field::waiting_voices);
}

// Microseconds to output samples.
void func_8002F2E4(u8* rdram, guest_context* ctx) {
    const s32 rate = read_s32(rdram, reg_u32(ctx, a0) + driver_field::output_rate);
    set_reg(ctx, v0,
            static_cast<u32>(microseconds_to_samples(rdram, reg_s32(ctx, a1), rate, standard::samples_divisor,
                                                     standard::samples_rounding)));
}

// Microseconds to output samples, a multiple of 16.
void func_8002F32C(u8* rdram, guest_context* ctx) {
    const s32 rate = read_s32(rdram, reg_u32(ctx, a0) + driver_field::output_rate);
    const s32 samples = microseconds_to_samples(rdram, reg_s32(ctx, a1), rate, standard::aligned_samples_divisor,
                                                standard::aligned_samples_rounding);
    set_reg(ctx, v0, static_cast<u32>(samples) & sixteen_samples);
}

// The player whose event comes first (the first of equals) into *slot; v0 its event time.
void func_8002F378(u8* rdram, guest_context* ctx) {
    const u32 d = reg_u32(ctx, a0);
    const u32 slot = reg_u32(ctx, a1);
    const u32 now = read_u32(rdram, d + driver_field::sample_time);
    const auto distance = [&](u32 p) { return static_cast<s32>(read_u32(rdram, p + player::due) - now); };
    u32 best = read_u32(rdram, d + driver_field::first_player);
    for (u32 p = read_u32(rdram, best + player::next); p != 0; p = read_u32(rdram, p + player::next)) {
        if (distance(p) < distance(best)) {
            best = p;
        }
    }
    write_u32(rdram, slot, best);
    set_reg(ctx, v0, read_u32(rdram, best + player::due));
}
