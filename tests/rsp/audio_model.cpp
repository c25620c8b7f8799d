/*
 * Interprets an audio command list in exact integer arithmetic over a 4096-byte DMEM and guest
 * memory, so that its results can be compared byte for byte with another implementation. The walk
 * copies commands into DMEM in chunks, looks each opcode up in a table there and calls the handler
 * for the target found. Handlers pass samples to one another through fixed DMEM buffers and move
 * state with dma_in and dma_out, so the order of commands matters. Masks, filter taps and mixing
 * factors come from DMEM too, which is why the data image has to be in place before the walk
 * starts.
 */
#include "audio_model.hpp"

#include <algorithm>
#include <stdexcept>

namespace audio_model {

namespace {

using i64 = std::int64_t;
using u32 = std::uint32_t;

// Integer division truncates toward zero, while the arithmetic modelled here rounds down, so an
// inexact quotient of mixed signs is lowered by one: -1 / 65536 yields 0 first and then -1.
i64 floor_div(i64 x, i64 d) {
    i64 q = x / d;
    if ((x % d != 0) && ((x < 0) != (d < 0))) {
        q -= 1;
    }
    return q;
}
i64 sat(i64 x) {
    return std::min<i64>(32767, std::max<i64>(-32768, x));
}
// Keeps the low 16 bits when the value fits a signed 32-bit accumulator, and otherwise clamps by
// sign. 0x18000 gives 0x8000, 0x80000000 gives 0xFFFF, and anything below -0x80000000 gives 0.
i64 narrow(i64 x) {
    const i64 high = floor_div(x, 65536);
    if (high >= -32768 && high <= 32767) {
        return ((x % 65536) + 65536) % 65536;
    }
    return x > 0 ? 0xFFFF : 0;
}
// A Q15 product with rounding: 0x4000 times 0x4000 gives 0x2000. The clamp matters for -32768
// times -32768, which would otherwise reach 32768.
i64 mulf(i64 a, i64 b) {
    return sat(floor_div(2 * a * b + 0x8000, 65536));
}
i64 as_signed16(i64 v) {
    return v >= 32768 ? v - 65536 : v;
}

// Works on the caller's Machine by reference, so what a command writes stays there after the walk.
// DMEM addresses wrap at 4096, whereas a guest address beyond ram throws std::out_of_range.
struct Model {
    Machine& m;

    u32 at(u32 a) const { return a % 4096; }
    i64 byte(u32 a) const { return m.dmem[at(a)]; }
    void set_byte(u32 a, i64 v) { m.dmem[at(a)] = static_cast<std::uint8_t>(v & 0xFF); }
    i64 u(u32 a) const { return byte(a) * 256 + byte(a + 1); }
    i64 s(u32 a) const { return as_signed16(u(a)); }
    void set_half(u32 a, i64 v) {
        // A remainder takes the sign of its dividend, so 65536 is added before the second
        // remainder: -2 is stored as 0xFFFE.
        const i64 w = ((v % 65536) + 65536) % 65536;
        set_byte(a, w / 256);
        set_byte(a + 1, w % 256);
    }
    u32 word(u32 a) const { return static_cast<u32>((u(a) << 16) | u(a + 2)); }

    std::uint8_t& ram(u32 physical) {
        if (physical >= m.ram.size()) {
            throw std::out_of_range("model guest address outside its memory");
        }
        return m.ram[physical];
    }
    // Length value L moves L + 1 bytes.
    void dma_in(u32 dmem, u32 physical, u32 length) {
        const u32 count = length + 1; // all ones wraps to nothing
        // The mask drops the low three bits and everything above bit 23, so 0x80100004 reads from
        // 0x100000. The DMEM address is not aligned.
        const u32 base = physical & 0xFFFFF8u;
        for (std::uint64_t k = 0; k < count; k++) {
            set_byte(dmem + static_cast<u32>(k), ram(base + static_cast<u32>(k)));
        }
    }
    void dma_out(u32 dmem, u32 physical, u32 length) {
        const u32 count = length + 1; // all ones wraps to nothing
        const u32 base = physical & 0xFFFFF8u;
        for (std::uint64_t k = 0; k < count; k++) {
            ram(base + static_cast<u32>(k)) = static_cast<std::uint8_t>(byte(dmem + static_cast<u32>(k)));
        }
    }

    // A vector register as sixteen bytes; lane i is bytes 2i (high) and 2i + 1.
    struct Reg {
        std::array<i64, 16> b{};
        i64 lane(int i) const { return as_signed16(b[2 * i] * 256 + b[2 * i + 1]); }
        void set_lane(int i, i64 v) {
            const i64 w = ((v % 65536) + 65536) % 65536;
            b[2 * i] = w / 256;
            b[2 * i + 1] = w % 256;
        }
    };
    // Reads only up to the next 16-byte boundary, and the remaining bytes of the register keep
    // their old values. An address ending in 4 fills bytes 0 to 11. quad_store stops at the same
    // boundary.
    void quad_load(Reg& r, u32 a) {
        const u32 k = at(a) % 16;
        for (u32 i = 0; i < 16 - k; i++) {
            r.b[i] = byte(a + i);
        }
    }
    void quad_store(const Reg& r, u32 a) {
        const u32 k = at(a) % 16;
        for (u32 i = 0; i < 16 - k; i++) {
            set_byte(a + i, r.b[i]);
        }
    }

    // ---- Simple commands ----

    void clear(u32 w0, u32 w1) {
        // The count is rounded up to whole 16-byte blocks with a minimum of one, so a count of 0
        // still clears 16 bytes and 20 clears 32.
        const i64 n = w1 & 0xFFFF;
        const i64 blocks = std::max<i64>(1, (n + 15) / 16);
        for (i64 i = 0; i < 16 * blocks; i++) {
            set_byte(0x4F0 + (w0 & 0xFFF) + static_cast<u32>(i), 0);
        }
    }
    void load(u32 w0, u32 w1) {
        const u32 n = (w0 >> 12) & 0xFFF;
        if (n > 0) {
            dma_in(0x4F0 + (w0 & 0xFFF), w1, n - 1);
        }
    }
    void save(u32 w0, u32 w1) {
        const u32 n = (w0 >> 12) & 0xFFF;
        if (n > 0) {
            dma_out(0x4F0 + (w0 & 0xFFF), w1, n - 1);
        }
    }
    void codebook(u32 w0, u32 w1) {
        const u32 n = w0 & 0xFFFF;
        if (n > 0) {
            dma_in(0x3F0, w1, n - 1);
        }
    }
    // The 24-bit address goes into bytes 0x00E to 0x011, where adpcm reads it back as one word.
    // Those bytes are also the opcode table entries for 7 and 8, so this command changes where
    // these two opcodes lead.
    void loop_state(u32 w1) {
        set_byte(0x00E, 0);
        set_byte(0x00F, (w1 >> 16) & 0xFF);
        set_byte(0x010, (w1 >> 8) & 0xFF);
        set_byte(0x011, w1 & 0xFF);
    }
    // The settings share DMEM with the task record at 0xFC0. The start value lands on 0xFF0, where
    // the list address was, so run has to take that address into a local before the first command.
    void volume(u32 w0, u32 w1) {
        const bool b18 = ((w0 >> 18) & 1) != 0;
        const bool b17 = ((w0 >> 17) & 1) != 0;
        if (!b18) {
            set_half(0xFE0, w0 & 0xFFFF);
            set_half(0xFE2, w1 >> 16);
            set_half(0xFE4, w1 & 0xFFFF);
        } else if (b17) {
            set_half(0xFF0, w0 & 0xFFFF);
            set_half(0xFEC, w1 >> 16);
            set_half(0xFEE, w1 & 0xFFFF);
        } else {
            set_half(0xFE6, w0 & 0xFFFF);
            set_half(0xFE8, w1 >> 16);
            set_half(0xFEA, w1 & 0xFFFF);
        }
    }
    void move(u32 w0, u32 w1) {
        const i64 n = w1 & 0xFFFF;
        const i64 blocks = std::max<i64>(1, (n + 15) / 16);
        const u32 src = 0x4F0 + (w0 & 0xFFFF);
        const u32 dst = 0x4F0 + (w1 >> 16);
        for (i64 blk = 0; blk < blocks; blk++) {
            // Each block is read whole before it is written, so overlap acts per block: a target
            // 16 bytes above the source repeats the first block throughout.
            std::array<i64, 16> tmp{};
            for (u32 i = 0; i < 16; i++) {
                tmp[i] = byte(src + static_cast<u32>(16 * blk) + i);
            }
            for (u32 i = 0; i < 16; i++) {
                set_byte(dst + static_cast<u32>(16 * blk) + i, tmp[i]);
            }
        }
    }
    // Takes 184 samples from each main buffer, left at 0x9D0 and right at 0xB40. The 736 bytes of
    // output end at 0x7D0, below both sources, so no input is overwritten before it is read.
    void interleave() {
        for (u32 i = 0; i < 184; i++) {
            set_half(0x4F0 + 4 * i, u(0x9D0 + 2 * i));
            set_half(0x4F2 + 4 * i, u(0xB40 + 2 * i));
        }
    }
    // Both products are added before the single clamp, so a large input can be cancelled by the
    // old output. With k = 0x7FFF and no gain, 1000 stays 1000, but 32767 becomes 32766.
    i64 blend(i64 o, i64 k, i64 in, i64 gain) { return sat(floor_div(2 * o * k + 0x8000 + 2 * in * gain, 65536)); }
    void mix(u32 w0, u32 w1) {
        const i64 gain = as_signed16(w0 & 0xFFFF);
        const u32 out = 0x4F0 + (w1 & 0xFFFF);
        const u32 in = 0x4F0 + (w1 >> 16);
        const i64 k = s(0x05A);
        Reg o;
        Reg x;
        Reg r;
        // The length is fixed: 23 groups of 8 samples, or 368 bytes per buffer, whatever the
        // command holds.
        for (u32 g = 0; g < 23; g++) {
            quad_load(o, out + 16 * g);
            quad_load(x, in + 16 * g);
            for (int i = 0; i < 8; i++) {
                r.set_lane(i, blend(o.lane(i), k, x.lane(i), gain));
            }
            quad_store(r, out + 16 * g);
        }
    }

    // ---- ADPCM ----

    void adpcm(u32 w0, u32 w1) {
        // The output area opens with 32 bytes of history and the decoded samples follow from out +
        // 32. Each 9-byte frame, a header and eight bytes of codes, becomes 16 samples or 32
        // bytes.
        const u32 state = w0 & 0xFFFFFF;
        const bool init = ((w1 >> 28) & 1) != 0;
        const bool looped = ((w1 >> 29) & 1) != 0;
        i64 n = (w1 >> 16) & 0xFFF;
        const u32 in = 0x4F0 + ((w1 >> 12) & 0xF);
        const u32 out = 0x4F0 + (w1 & 0xFFF);
        if (init) {
            const Reg zero;
            quad_store(zero, out);
            quad_store(zero, out + 16);
        } else {
            // A looped start takes its history from the address kept by loop_state, but the
            // closing dma_out still writes to state.
            dma_in(out, looped ? word(0x00E) : state, 31);
        }
        Reg prev;
        quad_load(prev, out + 16);
        u32 last = out;
        if (n != 0) {
            for (u32 f = 0;; f++) {
                const u32 fr = in + 9 * f;
                const i64 h = byte(fr);
                const i64 scale = h / 16;
                const u32 p = static_cast<u32>(h % 16);
                i64 d[4];
                for (u32 q = 0; q < 4; q++) {
                    d[q] = byte(fr + 1 + 2 * q) * 256 + byte(fr + 2 + 2 * q);
                }
                for (u32 half = 0; half < 2; half++) {
                    i64 x[8];
                    for (u32 j = 0; j < 4; j++) {
                        // With the game's masks and multipliers each 4-bit code ends up in the top
                        // bits of a lane, which also gives it its sign: code 0xF becomes 0xF000,
                        // or -4096.
                        const i64 mask = u(0x020 + 2 * j);
                        const i64 mul = s(0x028 + 2 * j);
                        x[j] = as_signed16((((d[2 * half] & mask) * mul) % 65536 + 65536) % 65536);
                        x[4 + j] = as_signed16((((d[2 * half + 1] & mask) * mul) % 65536 + 65536) % 65536);
                    }
                    // Code c at scale s comes out as c * 2^s: at scale 3 the factor is 0x80, and
                    // code 2, held as 0x2000, becomes 16. From scale 12 up the lane is left as it
                    // is, at c * 4096.
                    if (scale <= 11) {
                        const i64 factor = 0x8000 >> (11 - scale);
                        for (i64& v : x) {
                            v = floor_div(v * factor, 65536);
                        }
                    }
                    const i64 p6 = prev.lane(6);
                    const i64 p7 = prev.lane(7);
                    Reg y;
                    for (int i = 0; i < 8; i++) {
                        const i64 a = s(0x3F0 + 32 * p + 2 * static_cast<u32>(i));
                        const i64 bi = s(0x400 + 32 * p + 2 * static_cast<u32>(i));
                        // Eight samples are predicted at once from the last two of the previous
                        // half. The inner loop adds the effect of earlier codes in this half
                        // through the second codebook row, which stands in for feeding each output
                        // back. With zero history, x[0] = 100 gives 204800, and the factor of 32
                        // below brings that back to 100.
                        i64 acc = a * p6 + bi * p7 + s(0x056) * x[i];
                        for (int j = 0; j < i; j++) {
                            acc += s(0x400 + 32 * p + 2 * static_cast<u32>(i - 1 - j)) * x[j];
                        }
                        // Modulo 2^32, read as signed.
                        acc = ((acc % 4294967296LL) + 4294967296LL) % 4294967296LL;
                        if (acc >= 2147483648LL) {
                            acc -= 4294967296LL;
                        }
                        y.set_lane(i, sat(floor_div(s(0x052) * acc, 65536)));
                    }
                    quad_store(y, out + 32 + 32 * f + 16 * half);
                    // The next half predicts from these clamped samples, so the halves can't be
                    // computed independently.
                    prev = y;
                }
                // n counts output bytes, and a partial frame is decoded in full: 40 gives two
                // frames. An n of zero skips the loop and leaves last at the history, which is
                // then saved unchanged.
                if (n < 33) {
                    last = out + 32 + 32 * f;
                    break;
                }
                n -= 32;
            }
        }
        dma_out(last, state, 31);
    }

    // ---- Resampling ----

    struct Lane {
        i64 integer, frac, addr, taddr;
    };
    // Splits a 16.16 position into a sample address and a row of the interpolation table. With the
    // game's constants, a = 0x18000 gives integer 1 and fraction 0x8000, so addr is in - 6 and
    // taddr is 0x0B0 + 32 * 8 = 0x1B0. Counting starts at in - 8, where the history begins.
    Lane derive(i64 a, int k, u32 in) {
        const i64 c40u = u(0x040 + 2 * static_cast<u32>(k));
        Lane l{};
        l.integer = sat(floor_div(a, 65536));
        l.frac = narrow(a + c40u * s(0x050));
        const i64 in8 = as_signed16((in - 8) & 0xFFFF);
        l.addr = narrow(c40u * in8 + (l.integer & 0xFFFF) * s(0x054));
        const i64 phase = floor_div(l.frac * 64, 65536);
        l.taddr = narrow(phase * s(0x058) + c40u * 0x0B0);
        return l;
    }
    void resample(u32 w0, u32 w1) {
        const u32 state = w0 & 0xFFFFFF;
        const bool init = w1 >= 0x40000000u;
        const i64 pitch = (w1 >> 14) & 0xFFFF;
        const u32 in = 0x4F0 + ((w1 >> 2) & 0xFFF);
        const u32 out = (w1 & 3) == 0 ? 0x4F0 : 0x660;
        i64 hist[4] = {0, 0, 0, 0};
        i64 frac = 0;
        if (!init) {
            dma_in(0xFA0, state, 15);
            for (u32 i = 0; i < 4; i++) {
                hist[i] = s(0xFA0 + 2 * i);
            }
            frac = u(0xFA8);
        }
        // The four history samples go directly before the input. In the game's frame layout that
        // is the tail of the decoder's own history area, so decoding has to come first.
        for (u32 i = 0; i < 4; i++) {
            set_half(in - 8 + 2 * i, hist[i]);
        }
        Lane lanes[8];
        for (int k = 0; k < 8; k++) {
            const i64 c40s = s(0x040 + 2 * static_cast<u32>(k));
            // Turns the lane constants 2, 4, ... 16 into 0, 2, ... 14, because the first group
            // starts at the saved fraction itself. Pitch is Q15, so at 0x6000 lane 2 starts at 4 *
            // 0x6000 = 0x18000, which is sample 1.5.
            const i64 d = sat(sat(s(0x030 + 2 * static_cast<u32>(k)) - c40s) - c40s);
            lanes[k] = derive(c40s * frac + d * pitch, k, in);
        }
        for (u32 g = 0; g < 23; g++) {
            i64 sum[8];
            for (int k = 0; k < 8; k++) {
                i64 p[4];
                for (u32 t = 0; t < 4; t++) {
                    const i64 x = s(static_cast<u32>(lanes[k].addr) + 2 * t);
                    const i64 c = s(static_cast<u32>(lanes[k].taddr) + 2 * t);
                    p[t] = sat(floor_div(2 * x * c + 0x8000, 65536));
                }
                // The taps are summed in clamped pairs, and the grouping shows: 30000 + 10000
                // clamps to 32767, and a second pair of -10000 then gives 22767 instead of 30000.
                sum[k] = sat(sat(p[0] + p[1]) + sat(p[2] + p[3]));
            }
            const Lane l7 = lanes[7];
            for (int k = 0; k < 8; k++) {
                const i64 c40s = s(0x040 + 2 * static_cast<u32>(k));
                // All eight lanes advance from the old lane 7, lane k by k + 1 steps. The update
                // also runs after the last group, leaving lane 0 where the next call must resume.
                const i64 a = c40s * l7.frac + c40s * l7.integer * 65536 + s(0x030 + 2 * static_cast<u32>(k)) * pitch;
                lanes[k] = derive(a, k, in);
            }
            for (u32 k = 0; k < 8; k++) {
                i64 acc = 0;
                for (u32 j = 0; j < 4; j++) {
                    // With the game's identity selectors each lane receives its own sum; other
                    // selectors would mix sums within the same half of the register.
                    acc += u(0x060 + 16 * j + 2 * k) * sum[k < 4 ? j : 4 + j];
                }
                set_half(out + 16 * g + 2 * k, narrow(acc));
            }
        }
        i64 saved[4];
        for (u32 i = 0; i < 4; i++) {
            saved[i] = u(static_cast<u32>(lanes[0].addr) + 2 * i);
        }
        for (u32 i = 0; i < 4; i++) {
            set_half(0xFA0 + 2 * i, saved[i]);
        }
        // Only ten of the sixteen bytes saved are set here. The last six go out with whatever DMEM
        // holds at 0xFAA.
        set_half(0xFA8, lanes[0].frac);
        dma_out(0xFA0, state, 15);
    }

    // ---- Envelope mixer ----

    void envelope(u32 w0, u32 w1, bool loaded) {
        const bool init = !loaded && ((w0 >> 16) & 1) != 0;
        const u32 state = w1 & 0xFFFFFF;
        // The 80 bytes cover the ramps at 0xFA0 and the volume settings up to 0xFEF. Loading them
        // before the settings are read lets a continuing voice run without new volume commands.
        // With loaded set, DMEM is used as it stands and the init bit is ignored.
        if (!init && !loaded) {
            dma_in(0xFA0, state, 79);
        }
        i64 v[2][8];
        i64 fr[2][8];
        const i64 target[2] = {s(0xFE0), s(0xFE6)};
        const i64 high[2] = {s(0xFE2), s(0xFE8)};
        const i64 low[2] = {u(0xFE4), u(0xFEA)};
        const i64 dry = s(0xFEC);
        const i64 wet = s(0xFEE);
        const i64 k = s(0x05A);
        for (int side = 0; side < 2; side++) {
            for (u32 l = 0; l < 8; l++) {
                if (init) {
                    const i64 start = side == 0 ? s(0xFF0) : as_signed16(w0 & 0xFFFF);
                    const i64 share = u(0x0A0 + 2 * l);
                    // The rate is a 16.16 step per group of eight samples, and lane l starts l
                    // eighths of a step in. With rate 0x0000:0x4000 and start 0x1000, lane 4 has
                    // share 0x8000 and begins at 0x1000 with fraction 0x2000.
                    const i64 a =
                        floor_div(share * low[side], 65536) + share * high[side] + s(0x040 + 2 * l) * start * 65536;
                    v[side][l] = sat(floor_div(a, 65536));
                    fr[side][l] = narrow(a);
                } else {
                    v[side][l] = s(0xFA0 + 0x20 * static_cast<u32>(side) + 2 * l);
                    fr[side][l] = u(0xFB0 + 0x20 * static_cast<u32>(side) + 2 * l);
                }
            }
        }
        const u32 buffers[4] = {0x9D0, 0xB40, 0xCB0, 0xE20};
        for (u32 g = 0; g < 23; g++) {
            for (int side = 0; side < 2; side++) {
                for (int l = 0; l < 8; l++) {
                    // On init the first group already holds its starting values, so stepping
                    // begins with the second.
                    if (!(init && g == 0)) {
                        const i64 sum = fr[side][l] + low[side];
                        fr[side][l] = sum % 65536;
                        v[side][l] = sat(v[side][l] + high[side] + (sum >= 65536 ? 1 : 0));
                    }
                    // The sign of the rate decides which side of the target is cut off. Only the
                    // integer part is held, and the fraction keeps running.
                    v[side][l] =
                        high[side] >= 0 ? std::min(v[side][l], target[side]) : std::max(v[side][l], target[side]);
                }
            }
            for (u32 l = 0; l < 8; l++) {
                // The order matches buffers: dry left, dry right, wet left, wet right.
                const i64 gains[4] = {mulf(v[0][l], dry), mulf(v[1][l], dry), mulf(v[0][l], wet), mulf(v[1][l], wet)};
                const i64 in = s(0x4F0 + 16 * g + 2 * l);
                for (int b = 0; b < 4; b++) {
                    const u32 a = buffers[b] + 16 * g + 2 * l;
                    set_half(a, blend(s(a), k, in, gains[b]));
                }
            }
        }
        for (u32 side = 0; side < 2; side++) {
            for (u32 l = 0; l < 8; l++) {
                set_half(0xFA0 + 0x20 * side + 2 * l, v[side][l]);
                set_half(0xFB0 + 0x20 * side + 2 * l, fr[side][l]);
            }
        }
        dma_out(0xFA0, state, 79);
    }

    // ---- The walk ----

    int run() {
        // Both words are copied to locals because volume commands overwrite part of the task
        // record.
        i64 remaining = as_signed32(word(0xFF4));
        u32 list = word(0xFF0);
        for (;;) {
            if (remaining < 8) {
                return 1;
            }
            // At most 40 commands are fetched at a time: 320 bytes from 0x2B0 end at 0x3F0, where
            // the codebook starts.
            const i64 chunk = remaining - 320 > 0 ? 320 : remaining;
            dma_in(0x2B0, list, static_cast<u32>(chunk - 1));
            i64 left = chunk;
            u32 window = 0x2B0;
            for (;;) {
                // Catches a list whose size is no multiple of 8: with 12 bytes, one command runs
                // and the remaining 4 end the walk with 1.
                if (remaining < 8) {
                    return 1;
                }
                const u32 w0 = word(window);
                const u32 w1 = word(window + 4);
                list += 8;
                remaining -= 8;
                // The table is read from DMEM for each command, and only the low 12 bits of an
                // entry count. Opcodes from 16 up index past the table into the constants, and 128
                // wraps round to entry 0.
                const u32 target = (static_cast<u32>(u((w0 >> 24) * 2 % 256)) % 4096) | 0x1000;
                switch (target) {
                case 0x17D4:
                case 0x10EC:
                case 0x11F4:
                case 0x1234:
                case 0x1264:
                case 0x1640:
                case 0x1A4C:
                case 0x1C6C: break;
                case 0x119C: clear(w0, w1); break;
                case 0x11C8: load(w0, w1); break;
                case 0x1208: save(w0, w1); break;
                case 0x1248: codebook(w0, w1); break;
                case 0x127C: volume(w0, w1); break;
                case 0x12B0: set_half(0xFEA, w1 & 0xFFFF); break;
                case 0x12D4: interleave(); break;
                case 0x1348: move(w0, w1); break;
                case 0x1384: loop_state(w1); break;
                case 0x139C: adpcm(w0, w1); break;
                case 0x17EC: resample(w0, w1); break;
                case 0x1A64: envelope(w0, w1, false); break;
                case 0x1A98: envelope(w0, w1, true); break;
                case 0x1C84: mix(w0, w1); break;
                // An unknown target stops the walk with 3, keeping the effects of the commands
                // before it.
                default: return 3;
                }
                left -= 8;
                if (left <= 0) {
                    break;
                }
                window += 8;
            }
            if (remaining <= 0) {
                return 1;
            }
        }
    }
    static i64 as_signed32(u32 v) { return v >= 0x80000000u ? static_cast<i64>(v) - 4294967296LL : v; }
};

} // namespace

// Expects the opcode table, the constants and the list words at 0xFF0 and 0xFF4 to be in DMEM
// already.
int Machine::run_list() {
    Model model{*this};
    return model.run();
}

int Machine::run_task(const std::array<std::uint32_t, 16>& task) {
    Model model{*this};
    for (u32 k = 0; k < 16; k++) {
        for (u32 b = 0; b < 4; b++) {
            dmem[0xFC0 + 4 * k + b] = static_cast<std::uint8_t>(task[k] >> (24 - 8 * b));
        }
    }
    // Fills DMEM 0x000 to 0xF7F, which ends below the task record just written. Bytes 0xF80 to
    // 0xFBF keep what an earlier run left there.
    model.dma_in(0, task[6], 0xF7F);
    return model.run();
}

} // namespace audio_model
