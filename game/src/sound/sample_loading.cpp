// One chunk of a voice's sample brought into DMEM: the ADPCM frames it needs,
// fetched through the voice's DMA routine and decoded, following the loop and
// clearing what lies past the end of a sample, then resampled to the chunk at
// the voice's pitch (or moved unchanged at unity pitch).
#include "game/audio_command_list.hpp"
#include "game/functions.hpp"
#include "game/physical_voice.hpp"
#include "game/sound/synth.hpp"
#include "game/wave_table.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sound;
using namespace game::audio_command;
namespace pv_field = game::physical_voice;
namespace wave = game::wave_table;

namespace {

constexpr u32 loop_flag = 2;
constexpr float q15 = 32768.0f;
constexpr float inverse_q15 = 1.0f / 32768.0f;
constexpr s32 frame_samples = static_cast<s32>(wave::frame_samples);
constexpr s32 frame_bytes = static_cast<s32>(wave::frame_bytes);
// The decoder writes its 16-sample state in front of what it decodes.
constexpr s32 state_bytes = 32;

GUEST_INLINE s32 frames_for(s32 samples) {
    return sra(samples + frame_samples - 1, 4);
}

GUEST_INLINE u32 decode(u8* rdram, guest_context* ctx, u32 cur, u32 pv, s32 samples, s32 bytes, u32 out, u32 flags) {
    return call(rdram, ctx, func_80028874,
                {cur, pv, static_cast<u32>(samples), static_cast<u32>(bytes), out, 0, flags});
}

// The decoded data starts behind the unused part of the state's frame.
GUEST_INLINE void skip_state(u8* rdram, u32 pos, s32 phase) {
    const s32 skip = phase != 0 ? 2 * phase : state_bytes;
    write_u16(rdram, pos, static_cast<u16>(read_s16(rdram, pos) + skip));
}

} // namespace

// Loads and decodes count samples of the voice into DMEM at *pos, wrapping at
// the loop and clearing the samples past the end of a sample without one.
void func_800282A0(u8* rdram, guest_context* ctx) {
    const u32 pv = reg_u32(ctx, a0);
    const u32 pos = reg_u32(ctx, a1);
    s32 count = reg_s32(ctx, a2);
    u32 cur = reg_u32(ctx, a3);
    if (count == 0) {
        set_reg(ctx, v0, cur);
        return;
    }
    const u32 table = read_u32(rdram, pv + pv_field::wave_table);
    game::AudioCommandWriter book(rdram, cur);
    book.put(op_load_table | (read_u32(rdram, pv + pv_field::codebook_size) & low24),
             (read_u32(rdram, table + wave::codebook) + 8) & rdram_mask);
    cur = book.cursor();

    const u32 loop_start = read_u32(rdram, pv + pv_field::loop_start);
    const u32 loop_end = read_u32(rdram, pv + pv_field::loop_end);
    const u32 loops = read_u32(rdram, pv + pv_field::loop_count);
    u32 position = read_u32(rdram, pv + pv_field::position);
    s32 phase = read_s32(rdram, pv + pv_field::frame_phase);
    const bool looped = loop_end < position + static_cast<u32>(count) && loops != 0;
    s32 n = looped ? static_cast<s32>(loop_end - position) : count;
    const s32 left = phase != 0 ? frame_samples - phase : 0;
    s32 t = n - left > 0 ? n - left : 0;
    s32 frames = frames_for(t);
    s32 bytes = frame_bytes * frames;
    const u32 rom = read_u32(rdram, table + wave::rom_address);

    if (looped) {
        cur = decode(rdram, ctx, cur, pv, t, bytes, read_u16(rdram, pos), read_u32(rdram, pv + pv_field::first_decode));
        skip_state(rdram, pos, phase);
        phase = static_cast<s32>(loop_start & 15u);
        position = loop_start;
        write_u32(rdram, pv + pv_field::next_rom,
                  rom + wave::frame_bytes * (srl(loop_start, 4) + 1));
        s32 e = read_s16(rdram, pos);
        u32 remaining_loops = loops;
        while (n < count) {
            const s32 o = (e + state_bytes * frames + 48) & ~31;
            e += 2 * n;
            if (remaining_loops != 0 && remaining_loops != pv_field::endless) {
                remaining_loops--;
                write_u32(rdram, pv + pv_field::loop_count, remaining_loops);
            }
            count -= n;
            const u32 span = loop_end - loop_start;
            n = static_cast<u32>(count) < span ? count : static_cast<s32>(span);
            t = phase + n - frame_samples > 0 ? phase + n - frame_samples : 0;
            frames = frames_for(t);
            bytes = frame_bytes * frames;
            cur = decode(rdram, ctx, cur, pv, t, bytes, static_cast<u32>(o),
                         read_u32(rdram, pv + pv_field::first_decode) | loop_flag);
            game::AudioCommandWriter move(rdram, cur);
            move.put(op_move | (static_cast<u32>(o + 2 * phase) & low24),
                     (static_cast<u32>(e) << 16) | static_cast<u16>(2 * n));
            cur = move.cursor();
        }
        position += static_cast<u32>(count);
        phase = (phase + count) & 15;
        write_u32(rdram, pv + pv_field::next_rom,
                  read_u32(rdram, pv + pv_field::next_rom) + static_cast<u32>(frame_bytes * frames));
    } else {
        n = frame_samples * frames;
        s32 over = static_cast<s32>(read_u32(rdram, pv + pv_field::next_rom) + static_cast<u32>(bytes) -
                                    (rom + read_u32(rdram, table + wave::length)));
        if (over < 0) {
            over = 0;
        }
        s32 silent = quot_s32(over, frame_bytes) * frame_samples;
        if (silent > left + n) {
            silent = left + n;
        }
        bool decoded = false;
        if ((silent & ~15) < count) {
            cur = decode(rdram, ctx, cur, pv, n - silent, bytes - over, read_u16(rdram, pos),
                         read_u32(rdram, pv + pv_field::first_decode));
            skip_state(rdram, pos, phase);
            position += static_cast<u32>(count);
            phase = (phase + count) & 15;
            decoded = true;
        } else {
            phase = 0;
        }
        write_u32(rdram, pv + pv_field::next_rom,
                  read_u32(rdram, pv + pv_field::next_rom) + static_cast<u32>(frame_bytes * frames));
        if (silent > 0) {
            phase = 0;
            const s32 s = decoded ? 2 * (left + n - silent) : 0;
            game::AudioCommandWriter clear(rdram, cur);
            clear.put(op_clear | (static_cast<u32>(read_s16(rdram, pos) + s) & low24), static_cast<u32>(2 * silent));
            cur = clear.cursor();
        }
    }
    write_u32(rdram, pv + pv_field::position, position);
    write_u32(rdram, pv + pv_field::frame_phase, static_cast<u32>(phase));
    set_reg(ctx, v0, cur);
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
    float pitch = read_f32(rdram, pv + pv_field::pitch);
    if (static_cast<double>(pitch) > read_f64(rdram, pitch_limit)) {
        pitch = bit_cast<float>(max_pitch_bits);
        write_f32(rdram, pv + pv_field::pitch, pitch);
    }
    const float quantised = static_cast<float>(trunc_w_s(pitch * q15)) * inverse_q15;
    const float need = static_cast<float>(chunk_samples) * quantised + read_f32(rdram, pv + pv_field::pitch_carry);
    const s32 k = trunc_w_s(need);
    write_f32(rdram, pv + pv_field::pitch, quantised);
    write_f32(rdram, pv + pv_field::pitch_carry, need - static_cast<float>(k));
    cur = call(rdram, ctx, func_800282A0, {pv, decoded, static_cast<u32>(k), cur});
    const u32 p = static_cast<u16>(trunc_w_s(q15 * read_f32(rdram, pv + pv_field::pitch)));
    const u32 state = call(rdram, ctx, virtual_to_physical_ctx, {read_u32(rdram, pv + pv_field::resampler_state)});
    game::AudioCommandWriter list(rdram, cur);
    list.put(op_resample | (state & low24), sll(read_u32(rdram, pv + pv_field::resampler_first), 30) | (p << 14) |
                                                (sll(read_u16(rdram, decoded), 2) & resample_input_field));
    write_u32(rdram, pv + pv_field::resampler_first, 0);
    set_reg(ctx, v0, list.cursor());
}
