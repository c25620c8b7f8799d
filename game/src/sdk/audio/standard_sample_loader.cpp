// The standard voice's sample loader: per pull the voice's sample data is
// fetched through the DMA callback and decoded (4-bit ADPCM) or moved (16-bit
// PCM) into DMEM, following the sample's loop and clearing what lies past its
// end. The ADPCM walk and the parameters are shared with the game's own voices.
#include "game/functions.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sdk/audio/audio_command_list.hpp"
#include "game/sdk/audio/audio_filter.hpp"
#include "game/sdk/audio/sample_loader.hpp"
#include "game/sdk/audio/standard_synth.hpp"
#include "game/sdk/audio/wave_codebook.hpp"
#include "game/sdk/audio/wave_loop.hpp"
#include "game/sound/wave_table.hpp"
#include "standard_chain.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sdk;
using namespace game::standard_chain;
namespace loader = game::sample_loader;
namespace wave = game::wave_table;
namespace layout = game::audio_command::standard_layout;

namespace {

// Signed copies, because the sample counts below can go negative before they are limited to 0. The
// shifts by 4 and masks by 15 in this code rely on 16 samples per frame, so this value cannot
// change alone.
constexpr s32 frame_samples = static_cast<s32>(wave::frame_samples);
constexpr s32 frame_bytes = static_cast<s32>(wave::frame_bytes);
// The decoder writes its 16-sample state in front of what it decodes.
constexpr s32 state_bytes = 32;
// A loop piece of the standard chain starts one frame of state past the last decode.
constexpr s32 standard_loop_gap = 32;

// Rounds up to whole frames: 0 samples need none, 1 to 16 need one and 17 need two.
GUEST_INLINE s32 frames_for(s32 samples) {
    return sra(samples + frame_samples - 1, 4);
}

// The decoded data starts behind the unused part of the state's frame.
GUEST_INLINE void skip_state(u8* rdram, u32 pos, s32 phase) {
    // The state in front holds the last decoded frame, of which phase samples are already used. At
    // phase 5 the data starts 10 bytes in, with 11 samples left over; at phase 0 the whole frame
    // of 32 bytes is skipped.
    const s32 skip = phase != 0 ? 2 * phase : state_bytes;
    write_u16(rdram, pos, static_cast<u16>(read_s16(rdram, pos) + skip));
}

// A load needs whole doublewords past the alignment of its data: (b & ~7) + 8.
GUEST_INLINE u32 load_count(u32 bytes) {
    // For example, 12 bytes become 16 and 16 become 24, so an exact multiple of 8 still gets one
    // more doubleword.
    return bytes + 8 - (bytes & 7);
}

// The DMA callback's address of bytes of the loader's next data.
GUEST_INLINE u32 fetch(u8* rdram, guest_context* ctx, u32 l, u32 bytes) {
    // This does not advance next_rom; each caller does so itself, which lets the loop code fetch
    // from the loop's start repeatedly.
    return call_address(rdram, ctx, read_u32(rdram, l + loader::dma),
                        {read_u32(rdram, l + loader::next_rom), bytes, read_u32(rdram, l + loader::dma_state)});
}

// Bytes fetched from address into DMEM at dmem; returns the alignment the data sits at.
GUEST_INLINE u32 put_fetched(StandardList& list, u32 dmem, u32 address, u32 bytes) {
    // The load begins at the doubleword below the address. For 20 bytes at an address ending in 5,
    // it loads 32 bytes and the data sits 5 bytes into dmem, so callers must add the returned
    // alignment.
    const u32 align = address & 7;
    list.set_buffer(dmem, 0, load_count(bytes + align));
    list.put(game::audio_command::op_load, address - align);
    return align;
}

} // namespace

namespace game::sdk {

void set_loader_parameter(u8* rdram, guest_context* ctx, u32 fields, u32 id, u32 value) {
    // A reset rewinds to the sample's beginning. The loop count is read again from the wave table
    // because playing uses it up, while the loop's start and end still stand from when the table
    // was set.
    if (id == audio_filter::reset) {
        write_u32(rdram, fields + loader::frame_phase, 0);
        write_u32(rdram, fields + loader::first_decode, 1);
        write_u32(rdram, fields + loader::position, 0);
        const u32 table = read_u32(rdram, fields + loader::wave_table);
        // A reset can arrive before any wave table is set, and then there is nothing to rewind to.
        if (table != 0) {
            write_u32(rdram, fields + loader::next_rom, read_u32(rdram, table + wave::rom_address));
            const u32 loop = read_u32(rdram, table + wave::loop);
            if (read_u8(rdram, table + wave::kind) <= wave::kind_raw16 && loop != 0) {
                write_u32(rdram, fields + loader::loop_count, read_u32(rdram, loop + wave_loop::count));
            }
        }
        return;
    }
    // Other parameters end here and are not passed any further.
    if (id != audio_filter::set_wave_table) {
        return;
    }
    write_u32(rdram, fields + loader::wave_table, value);
    write_u32(rdram, fields + loader::next_rom, read_u32(rdram, value + wave::rom_address));
    write_u32(rdram, fields + loader::position, 0);
    const u8 data = read_u8(rdram, value + wave::kind);
    const u32 loop = read_u32(rdram, value + wave::loop);
    const auto take_loop = [&] {
        // Zeroed first so that a sample without a loop does not inherit the previous one's; a loop
        // count of 0 is what turns looping off in both pulls.
        for (u32 field : {loader::loop_start, loader::loop_end, loader::loop_count}) {
            write_u32(rdram, fields + field, 0);
        }
        if (loop != 0) {
            write_u32(rdram, fields + loader::loop_start, read_u32(rdram, loop + wave_loop::start));
            write_u32(rdram, fields + loader::loop_end, read_u32(rdram, loop + wave_loop::end));
            write_u32(rdram, fields + loader::loop_count, read_u32(rdram, loop + wave_loop::count));
        }
    };
    if (data == wave::kind_raw16) {
        take_loop();
    } else if (data == wave::kind_adpcm) {
        // The length is cut to whole frames and written back into the wave table itself, so the
        // pull's end check always falls on a frame boundary. Doing this again for the same table
        // changes nothing.
        const s32 length = read_s32(rdram, value + wave::length);
        const s32 frames = quot_s32(length, frame_bytes);
        write_u32(rdram, value + wave::length, static_cast<u32>(frames * frame_bytes));
        const u32 book = read_u32(rdram, value + wave::codebook);
        // Each predictor has order rows of eight 16-bit coefficients, or 16 bytes a row: order 2
        // with 4 predictors takes 128 bytes.
        const s32 size =
            read_s32(rdram, book + wave_codebook::order) * read_s32(rdram, book + wave_codebook::predictors) * 16;
        write_u32(rdram, fields + loader::codebook_size, static_cast<u32>(size));
        take_loop();
        if (loop != 0) {
            // The loop's decoder state goes to the loader's own loop_state, which a decode with
            // the loop flag refers to.
            call(rdram, ctx, func_8002ED50,
                 {loop + wave_loop::state, read_u32(rdram, fields + loader::loop_state), wave_loop::state_size});
        }
    }
}

u32 load_adpcm(u8* rdram, guest_context* ctx, u32 record, u32 f, u32 pos, s32 count, u32 cur, const AdpcmLoad& load) {
    using namespace game::audio_command;
    if (count == 0) {
        return cur;
    }
    // Each decode appends its commands and moves cur on, so any writer must be created from cur
    // after it. Encoded bytes go to DMEM address 0.
    const auto decode = [&](s32 samples, s32 bytes, u32 out, u32 flags) {
        cur = call(rdram, ctx, load.decode,
                   {cur, record, static_cast<u32>(samples), static_cast<u32>(bytes), out, 0, flags});
    };
    const u32 table = read_u32(rdram, f + loader::wave_table);
    AudioCommandWriter book(rdram, cur);
    // The coefficients start 8 bytes into the codebook, behind its header.
    book.put(op_load_table | (read_u32(rdram, f + loader::codebook_size) & low24),
             (read_u32(rdram, table + wave::codebook) + 8) & rdram_mask);
    cur = book.cursor();

    const u32 loop_start = read_u32(rdram, f + loader::loop_start);
    const u32 loop_end = read_u32(rdram, f + loader::loop_end);
    const u32 loops = read_u32(rdram, f + loader::loop_count);
    u32 position = read_u32(rdram, f + loader::position);
    s32 phase = read_s32(rdram, f + loader::frame_phase);
    // Looping needs the pull to run past the loop's end, not just reach it. If a pull stops
    // exactly there, the next one finds n = 0 and goes on directly from the loop's start.
    const bool looped = loop_end < position + static_cast<u32>(count) && loops != 0;
    s32 n = looped ? static_cast<s32>(loop_end - position) : count;
    // Samples left over from the last frame are used before new ones are decoded. With phase 5 and
    // 100 samples wanted, 11 are left over, 89 are new, and those take 6 frames.
    const s32 left = phase != 0 ? frame_samples - phase : 0;
    s32 t = n - left > 0 ? n - left : 0;
    s32 frames = frames_for(t);
    s32 bytes = frame_bytes * frames;
    const u32 rom = read_u32(rdram, table + wave::rom_address);

    if (looped) {
        decode(t, bytes, read_u16(rdram, pos), read_u32(rdram, f + loader::first_decode));
        skip_state(rdram, pos, phase);
        phase = static_cast<s32>(loop_start & 15u);
        position = loop_start;
        // The frame that contains the loop's start is not fetched, since the loop state supplies
        // its samples. A start of 40 gives phase 8 and continues with frame 3.
        write_u32(rdram, f + loader::next_rom, rom + wave::frame_bytes * (srl(loop_start, 4) + 1));
        s32 e = read_s16(rdram, pos);
        u32 remaining_loops = loops;
        while (n < count) {
            // The decoder writes its state in front of the new samples, so a loop piece cannot be
            // decoded right where it belongs. It goes to a 32-byte boundary further on: 42 with 2
            // frames and a gap of 32 gives 138, rounded down to 128.
            const s32 o = (e + state_bytes * frames + load.loop_gap) & ~31;
            e += 2 * n;
            // One repeat is used up on every return to the loop's start, except for an endless
            // loop.
            if (remaining_loops != 0 && remaining_loops != loader::endless) {
                remaining_loops--;
                write_u32(rdram, f + loader::loop_count, remaining_loops);
            }
            count -= n;
            const u32 span = loop_end - loop_start;
            n = static_cast<u32>(count) < span ? count : static_cast<s32>(span);
            // The state already supplies the samples from phase to the end of its frame, so only
            // the rest is decoded: phase 8 and 100 samples leave 92.
            t = phase + n - frame_samples > 0 ? phase + n - frame_samples : 0;
            frames = frames_for(t);
            bytes = frame_bytes * frames;
            // first_decode is read again for each piece because the decode before it clears the
            // field.
            decode(t, bytes, static_cast<u32>(o), read_u32(rdram, f + loader::first_decode) | layout::loop);
            AudioCommandWriter move(rdram, cur);
            // Closes the gap: the piece moves from behind its unused state samples to e, where the
            // output so far ends.
            move.put(op_move | (static_cast<u32>(o + 2 * phase) & low24),
                     (static_cast<u32>(e) << 16) | static_cast<u16>(2 * n));
            cur = move.cursor();
        }
        // By now count is only the length of the last piece. next_rom stayed at the loop's start
        // throughout, because every piece begins there, and moves on just once for this last one.
        position += static_cast<u32>(count);
        phase = (phase + count) & 15;
        write_u32(rdram, f + loader::next_rom,
                  read_u32(rdram, f + loader::next_rom) + static_cast<u32>(frame_bytes * frames));
    } else {
        n = frame_samples * frames;
        // How many of the bytes wanted lie past the sample's end. With 6 frames wanted and 2 of
        // them past it, 32 samples are silent and 64 are decoded.
        s32 over = static_cast<s32>(read_u32(rdram, f + loader::next_rom) + static_cast<u32>(bytes) -
                                    (rom + read_u32(rdram, table + wave::length)));
        if (over < 0) {
            over = 0;
        }
        s32 silent = quot_s32(over, frame_bytes) * frame_samples;
        if (silent > left + n) {
            silent = left + n;
        }
        bool decoded = false;
        // When everything wanted lies past the end, nothing is decoded and the position stays, but
        // next_rom still advances below, so later pulls find themselves past the end too.
        if ((silent & ~15) < count) {
            decode(n - silent, bytes - over, read_u16(rdram, pos), read_u32(rdram, f + loader::first_decode));
            skip_state(rdram, pos, phase);
            position += static_cast<u32>(count);
            phase = (phase + count) & 15;
            decoded = true;
        } else {
            phase = 0;
        }
        write_u32(rdram, f + loader::next_rom,
                  read_u32(rdram, f + loader::next_rom) + static_cast<u32>(frame_bytes * frames));
        if (silent > 0) {
            // The last frame was not fully decoded, so the next pull must not take leftover
            // samples from it.
            phase = 0;
            // Silence follows the real samples, leftovers included, or fills the output from its
            // start when nothing was decoded.
            const s32 s = decoded ? 2 * (left + n - silent) : 0;
            AudioCommandWriter clear(rdram, cur);
            clear.put(op_clear | (static_cast<u32>(read_s16(rdram, pos) + s) & low24), static_cast<u32>(2 * silent));
            cur = clear.cursor();
        }
    }
    write_u32(rdram, f + loader::position, position);
    write_u32(rdram, f + loader::frame_phase, static_cast<u32>(phase));
    return cur;
}

} // namespace game::sdk

// ADPCM pull: count samples of the voice's sample decoded into DMEM at *out.
void func_8002C290(u8* rdram, guest_context* ctx) {
    const PullArgs p = pull_args(rdram, ctx);
    set_reg(ctx, v0,
            load_adpcm(rdram, ctx, p.filter, p.filter, p.out, p.count, p.cur, {func_8002CC1C, standard_loop_gap}));
}

// 16-bit PCM pull: count samples of the voice's sample moved into DMEM at *out.
void func_8002C6D4(u8* rdram, guest_context* ctx) {
    const PullArgs p = pull_args(rdram, ctx);
    const u32 l = p.filter;
    s32 count = p.count;
    if (count == 0) {
        set_reg(ctx, v0, p.cur);
        return;
    }
    StandardList list(rdram, p.cur);
    const u32 table = read_u32(rdram, l + loader::wave_table);
    const u32 rom = read_u32(rdram, table + wave::rom_address);
    const u32 loop_start = read_u32(rdram, l + loader::loop_start);
    const u32 loop_end = read_u32(rdram, l + loader::loop_end);
    const u32 position = read_u32(rdram, l + loader::position);
    const bool looped = loop_end < position + static_cast<u32>(count) && read_u32(rdram, l + loader::loop_count) != 0;

    if (looped) {
        s32 n = static_cast<s32>(loop_end - position);
        // The position may already be at the loop's end, and then there is nothing to fetch before
        // the first return.
        if (n > 0) {
            const u32 bytes = 2 * static_cast<u32>(n);
            const u32 align = put_fetched(list, read_u16(rdram, p.out), fetch(rdram, ctx, l, bytes), bytes);
            // The samples sit behind the alignment bytes, so the caller's offset is moved to where
            // they really begin.
            write_u16(rdram, p.out, static_cast<u16>(read_u16(rdram, p.out) + align));
        }
        write_u32(rdram, l + loader::position, loop_start);
        write_u32(rdram, l + loader::next_rom, rom + 2 * loop_start);
        u32 e = static_cast<u32>(read_s16(rdram, p.out));
        while (n < count) {
            e += 2 * static_cast<u32>(n);
            const u32 loops = read_u32(rdram, l + loader::loop_count);
            if (loops != 0 && loops != loader::endless) {
                write_u32(rdram, l + loader::loop_count, loops - 1);
            }
            count -= n;
            const u32 span = loop_end - loop_start;
            n = static_cast<u32>(count) < span ? count : static_cast<s32>(span);
            const u32 bytes = 2 * static_cast<u32>(n);
            const u32 address = fetch(rdram, ctx, l, bytes);
            // The load goes to a multiple of 8 in DMEM and the data is then moved back. An end at
            // 42 needs 6 bytes of padding, so it loads at 48; with an alignment of 4 the data sits
            // at 52 and moves to 42.
            const u32 pad = (e & 7) != 0 ? 8 - (e & 7) : 0;
            const u32 align = put_fetched(list, e + pad, address, bytes);
            if (pad != 0 || align != 0) {
                list.move(e + pad + align, e, bytes);
            }
        }
        // count now covers just the last piece, so this is its distance from the loop's start.
        write_u32(rdram, l + loader::position, read_u32(rdram, l + loader::position) + static_cast<u32>(count));
        write_u32(rdram, l + loader::next_rom, read_u32(rdram, l + loader::next_rom) + 2 * static_cast<u32>(count));
    } else {
        const s32 bytes = 2 * count;
        const u32 next = read_u32(rdram, l + loader::next_rom);
        s32 over = static_cast<s32>(next + static_cast<u32>(bytes) - (rom + read_u32(rdram, table + wave::length)));
        if (over < 0) {
            over = 0;
        }
        // Only the part inside the sample is fetched: of 200 bytes with 40 past the end, 160 are
        // loaded and 40 cleared behind them. If all lie past it, the whole output is cleared and
        // the position stays.
        if (over < bytes) {
            const u32 fetched = static_cast<u32>(bytes - over);
            const u32 align = put_fetched(list, read_u16(rdram, p.out), fetch(rdram, ctx, l, fetched), fetched);
            write_u16(rdram, p.out, static_cast<u16>(read_u16(rdram, p.out) + align));
            write_u32(rdram, l + loader::position, position + static_cast<u32>(count));
        }
        write_u32(rdram, l + loader::next_rom, next + static_cast<u32>(bytes));
        if (over > 0) {
            const s32 kept = bytes - over > 0 ? bytes - over : 0;
            const s32 cleared = over < bytes ? over : bytes;
            list.clear(static_cast<u32>(read_s16(rdram, p.out) + kept), static_cast<u32>(cleared));
        }
    }
    set_reg(ctx, v0, list.cursor());
}

// The loader's parameters: a restart, or a new wave table with the pull for its format.
void func_8002CA70(u8* rdram, guest_context* ctx) {
    const u32 l = reg_u32(ctx, a0);
    const u32 id = reg_u32(ctx, a1);
    const u32 value = reg_u32(ctx, a2);
    set_loader_parameter(rdram, ctx, l, id, value);
    if (id != game::audio_filter::set_wave_table) {
        return;
    }
    // The handler follows the format, so the next pull already suits the new table. Any other kind
    // leaves the handler as it was.
    const u8 data = read_u8(rdram, value + wave::kind);
    if (data == wave::kind_raw16) {
        write_u32(rdram, l + game::audio_filter::pull_handler, standard::pcm_pull);
    } else if (data == wave::kind_adpcm) {
        write_u32(rdram, l + game::audio_filter::pull_handler, standard::adpcm_pull);
    }
}

// One fetch and decode: the frames' bytes through the DMA callback into DMEM at
// in, then samples decoded to out.
void func_8002CC1C(u8* rdram, guest_context* ctx) {
    StandardList list(rdram, reg_u32(ctx, a0));
    const u32 l = reg_u32(ctx, a1);
    const u32 samples = reg_u32(ctx, a2);
    const s32 bytes = reg_s32(ctx, a3);
    const u32 frame = reg_u32(ctx, sp);
    const u32 out = read_u32(rdram, frame + 0x10);
    const u32 in = read_u32(rdram, frame + 0x14);
    const u32 flags = read_u32(rdram, frame + 0x18);
    u32 align = 0;
    // Without bytes there is no fetch, but the decode is still issued, since leftover samples
    // reach the output through the decoder's state.
    if (bytes > 0) {
        align = put_fetched(list, in, fetch(rdram, ctx, l, static_cast<u32>(bytes)), static_cast<u32>(bytes));
    }
    if ((flags & layout::loop) != 0) {
        // The loop state's address must be set before the decode command that starts from it.
        list.put(game::audio_command::op_loop_state,
                 read_u32(rdram, l + loader::loop_state) & game::audio_command::rdram_mask);
    }
    list.set_buffer(in + align, out, 2 * samples);
    list.put(game::audio_command::op_decode + sll(flags, 16),
             read_u32(rdram, l + loader::decoder_state) & game::audio_command::rdram_mask);
    // Later decodes then continue from decoder_state until a reset sets the flag again.
    write_u32(rdram, l + loader::first_decode, 0);
    set_reg(ctx, v0, list.cursor());
}
