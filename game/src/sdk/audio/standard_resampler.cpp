// The standard voice's resampler: per pull it asks its source for as many
// input samples as the pitch needs, carries the fractional input position to
// the next pull and resamples into the output; at unity pitch it only moves
// the source's samples. The pitch step is shared with the game's own voices.
#include "game/functions.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sdk/audio/audio_command_list.hpp"
#include "game/sdk/audio/audio_filter.hpp"
#include "game/sdk/audio/resampler.hpp"
#include "game/sdk/audio/standard_synth.hpp"
#include "standard_chain.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sdk;
using namespace game::standard_chain;
namespace resampler = game::resampler;
namespace filter = game::audio_filter;
namespace layout = game::audio_command::standard_layout;

namespace {

constexpr float q15 = 32768.0f;
constexpr float inverse_q15 = 1.0f / 32768.0f;

} // namespace

namespace game::sdk {

PitchStep pitch_step(u8* rdram, u32 ratio_at, u32 carry_at, u32 limit, u32 clamp_bits, s32 count) {
    float ratio = read_f32(rdram, ratio_at);
    if (static_cast<double>(ratio) > read_f64(rdram, limit)) {
        ratio = bit_cast<float>(clamp_bits);
        write_f32(rdram, ratio_at, ratio);
    }
    ratio = static_cast<float>(trunc_w_s(ratio * q15)) * inverse_q15;
    write_f32(rdram, ratio_at, ratio);
    const float need = static_cast<float>(count) * ratio + read_f32(rdram, carry_at);
    const s32 input = trunc_w_s(need);
    write_f32(rdram, carry_at, need - static_cast<float>(input));
    return {input, static_cast<u16>(trunc_w_s(ratio * q15))};
}

} // namespace game::sdk

// Pull: count output samples at the voice's pitch into the output offset.
void func_8002DCF0(u8* rdram, guest_context* ctx) {
    const PullArgs p = pull_args(rdram, ctx);
    if (p.count == 0) {
        set_reg(ctx, v0, p.cur);
        return;
    }
    const Frame frame(ctx, 24);
    const u32 source_at = frame.address(16);
    write_u16(rdram, source_at, static_cast<u16>(layout::dmem_source));
    const u32 source = read_u32(rdram, p.filter + filter::source);
    const u32 bytes = 2 * static_cast<u32>(p.count);
    if (read_u32(rdram, p.filter + resampler::unity) != 0) {
        const u32 cur = pull(rdram, ctx, source, source_at, static_cast<u32>(p.count), p.offset, p.cur);
        StandardList list(rdram, cur);
        list.move(read_u16(rdram, source_at), read_u16(rdram, p.out), bytes);
        set_reg(ctx, v0, list.cursor());
        return;
    }
    const PitchStep step = pitch_step(rdram, p.filter + resampler::ratio, p.filter + resampler::position,
                                      standard::pitch_limit, standard::pitch_clamp_bits, p.count);
    const u32 cur = pull(rdram, ctx, source, source_at, static_cast<u32>(step.input), p.offset, p.cur);
    StandardList list(rdram, cur);
    list.set_buffer(read_u16(rdram, source_at), read_u16(rdram, p.out), bytes);
    const u32 first = read_u32(rdram, p.filter + resampler::first_use) & 0xFF;
    list.put(game::audio_command::op_resample + (first << 16) + step.pitch,
             physical_of(rdram, ctx, read_u32(rdram, p.filter + resampler::state)));
    write_u32(rdram, p.filter + resampler::first_use, 0);
    set_reg(ctx, v0, list.cursor());
}

// Parameters: the source, a reset, the pitch, unity pitch and the start; the
// rest go to the source.
void func_8002DEDC(u8* rdram, guest_context* ctx) {
    const u32 r = reg_u32(ctx, a0);
    const u32 id = reg_u32(ctx, a1);
    const u32 value = reg_u32(ctx, a2);
    switch (id) {
    case filter::set_source: write_u32(rdram, r + filter::source, value); break;
    case filter::reset:
        write_f32(rdram, r + resampler::position, 0.0f);
        write_u32(rdram, r + resampler::first_use, 1);
        write_u32(rdram, r + resampler::running, 0);
        write_u32(rdram, r + resampler::unity, 0);
        pass_to_source(rdram, ctx, r, filter::reset, 0);
        break;
    case filter::set_pitch: write_u32(rdram, r + resampler::ratio, value); break;
    case filter::unity_pitch: write_u32(rdram, r + resampler::unity, 1); break;
    case filter::start:
        write_u32(rdram, r + resampler::running, 1);
        pass_to_source(rdram, ctx, r, filter::start, 0);
        break;
    default: pass_to_source(rdram, ctx, r, id, value); break;
    }
    set_reg(ctx, v0, 0);
}
