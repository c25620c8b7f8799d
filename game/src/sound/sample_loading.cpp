// One chunk of a voice's sample brought into DMEM: the ADPCM frames it needs,
// fetched through the voice's DMA routine and decoded, following the loop and
// clearing what lies past the end of a sample, then resampled to the chunk at
// the voice's pitch (or moved unchanged at unity pitch).
#include "game/functions.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sdk/audio/audio_command_list.hpp"
#include "game/sound/physical_voice.hpp"
#include "game/sound/synth.hpp"
#include "game/sound/wave_table.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sound;
using namespace game::audio_command;
namespace pv_field = game::physical_voice;
namespace wave = game::wave_table;

namespace {

constexpr u32 loop_flag = 2;
// A loop piece starts a frame and a half of state past the decode before it.
constexpr s32 loop_gap = 48;

} // namespace

// Loads and decodes count samples of the voice into DMEM at *pos, wrapping at
// the loop and clearing the samples past the end of a sample without one.
void func_800282A0(u8* rdram, guest_context* ctx) {
    const u32 pv = reg_u32(ctx, a0);
    set_reg(ctx, v0,
            game::sdk::load_adpcm(rdram, ctx, pv, pv - pv_field::loader_fields_shift, reg_u32(ctx, a1),
                                  reg_s32(ctx, a2), reg_u32(ctx, a3), {func_80028874, loop_gap}));
}

// One fetch and decode: the frames' bytes through the voice's DMA routine into
// DMEM at in, then the decode of samples to out.
void func_80028874(u8* rdram, guest_context* ctx) {
    game::AudioCommandWriter list(rdram, reg_u32(ctx, a0));
    const u32 pv = reg_u32(ctx, a1);
    const s32 samples = reg_s32(ctx, a2);
    const s32 bytes = reg_s32(ctx, a3);
    const u32 frame = reg_u32(ctx, sp);
    const u32 out = read_u16(rdram, frame + 0x10 + 2);
    const u32 in = read_u32(rdram, frame + 0x14);
    const u32 flags = read_u32(rdram, frame + 0x18);
    u32 align = 0;
    if (bytes > 0) {
        const u32 address = call_address(rdram, ctx, read_u32(rdram, pv + pv_field::dma_routine),
                                         {read_u32(rdram, pv + pv_field::next_rom), static_cast<u32>(bytes),
                                          read_u32(rdram, pv + pv_field::dma_state)});
        align = address & 7;
        const u32 fetched = align + static_cast<u32>(bytes);
        list.put(op_load | ((((fetched & ~7u) + 8) & dmem_field) << 12) | (in & dmem_field), address & ~7u);
    }
    if ((flags & loop_flag) != 0) {
        list.put(op_loop_state, read_u32(rdram, pv + pv_field::loop_state) & rdram_mask);
    }
    list.put(op_decode | (read_u32(rdram, pv + pv_field::decoder_state) & low24),
             sll(flags, 28) | (sll(static_cast<u32>(samples), 17) & decode_count_field) | (align << 12) |
                 (out & dmem_field));
    write_u32(rdram, pv + pv_field::first_decode, 0);
    set_reg(ctx, v0, list.cursor());
}

// One chunk of the voice's sample into DMEM at *out: loaded and decoded at
// 0x170, then resampled at the voice's pitch, or moved at unity pitch.
void func_800289C0(u8* rdram, guest_context* ctx) {
    const u32 pv = reg_u32(ctx, a0);
    const u32 out = reg_u32(ctx, a1);
    u32 cur = reg_u32(ctx, a2);
    const Frame frame(ctx, 24);
    const u32 decoded = frame.address(16);
    write_u16(rdram, decoded, static_cast<u16>(dmem_decoded));
    if (read_u32(rdram, pv + pv_field::unity) != 0) {
        cur = call(rdram, ctx, func_800282A0, {pv, decoded, static_cast<u32>(chunk_samples), cur});
        game::AudioCommandWriter list(rdram, cur);
        list.put(op_move | (static_cast<u32>(static_cast<s32>(read_s16(rdram, decoded))) & low24),
                 (static_cast<u32>(read_u16(rdram, out)) << 16) | chunk_bytes);
        set_reg(ctx, v0, list.cursor());
        return;
    }
    const game::sdk::PitchStep step = game::sdk::pitch_step(rdram, pv + pv_field::pitch, pv + pv_field::pitch_carry,
                                                            pitch_limit, max_pitch_bits, chunk_samples);
    cur = call(rdram, ctx, func_800282A0, {pv, decoded, static_cast<u32>(step.input), cur});
    const u32 p = step.pitch;
    const u32 state = call(rdram, ctx, virtual_to_physical_ctx, {read_u32(rdram, pv + pv_field::resampler_state)});
    game::AudioCommandWriter list(rdram, cur);
    list.put(op_resample | (state & low24), sll(read_u32(rdram, pv + pv_field::resampler_first), 30) | (p << 14) |
                                                (sll(read_u16(rdram, decoded), 2) & resample_input_field));
    write_u32(rdram, pv + pv_field::resampler_first, 0);
    set_reg(ctx, v0, list.cursor());
}
