// The game's audio microcode in translated form. The command walk keeps its run
// state in the scalar registers it had on the signal processor, so the fatal
// jump path can show them; the kernels work on eight-lane groups as the vector
// unit did, with its saturation and rounding.

#include "rsp/vosk_audio.hpp"

#include "zarn/core/rsp_run_task.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

using std::int16_t;
using std::int32_t;
using std::int64_t;
using std::uint16_t;
using std::uint32_t;
using std::uint8_t;

using zarn::dmem_s16;
using zarn::dmem_u16;
using zarn::dmem_u32;
using zarn::dmem_u8;
using zarn::set_dmem_u16;
using zarn::set_dmem_u8;

// ---- DMEM layout ----

constexpr uint32_t loop_state_slot = 0x00E;
// The window holds 40 commands of 8 bytes and ends at 0x3F0, exactly where the codebook begins.
constexpr uint32_t window_base = 0x2B0;
constexpr int32_t window_size = 320;
// There are 256 bytes up to buffer_base, room for eight predictor books of 32 bytes.
constexpr uint32_t codebook_base = 0x3F0;
constexpr uint32_t buffer_base = 0x4F0;
constexpr uint32_t resample_alt_out = 0x660;
// The four mix buffers lie 0x170 bytes apart, which is 184 samples of 2 bytes, so they adjoin
// without gaps. Changing the group count means moving them.
constexpr uint32_t main_left = 0x9D0;
constexpr uint32_t main_right = 0xB40;
constexpr uint32_t aux_left = 0xCB0;
constexpr uint32_t aux_right = 0xE20;
// The envelope state is 80 bytes long, 0xFA0 to 0xFEF, and so takes in the 16 parameter bytes at
// 0xFE0.
constexpr uint32_t state_area = 0xFA0;
constexpr uint32_t param_area = 0xFE0;
// Lies just past the saved envelope state and shares its address with the list address. That works
// because the list address is copied to a register before the first command can write here.
constexpr uint32_t left_start_slot = 0xFF0;
constexpr uint32_t list_address_slot = 0xFF0;
constexpr uint32_t list_size_slot = 0xFF4;

// Constants of the microcode data.
constexpr uint32_t adpcm_masks = 0x020;
constexpr uint32_t adpcm_multipliers = 0x028;
constexpr uint32_t c30 = 0x030;
constexpr uint32_t c40 = 0x040;
constexpr uint32_t c50 = 0x050;
constexpr uint32_t selectors = 0x060;
constexpr uint32_t ca0 = 0x0A0;
constexpr uint32_t interp_table = 0x0B0;

constexpr int groups = 23; // 184 samples, eight per group

// ---- IMEM addresses the translation can resume at ----

enum Imem : uint32_t {
    fetch_first = 0x10B8,
    fetch_next = 0x1104,
    list_dma_done = 0x1144,
    next_uncounted = 0x10EC,
    no_operation = 0x17D4,
    load_buffer_done = 0x11F4,
    save_buffer_done = 0x1234,
    load_codebook_done = 0x1264,
    adpcm_done = 0x1640,
    resample_done = 0x1A4C,
    envelope_done = 0x1C6C,
    envelope_loaded = 0x1A98,
    clear_buffer_entry = 0x119C,
    load_buffer_entry = 0x11C8,
    save_buffer_entry = 0x1208,
    load_codebook_entry = 0x1248,
    set_volume_entry = 0x127C,
    set_rate_low_entry = 0x12B0,
    interleave_entry = 0x12D4,
    move_buffer_entry = 0x1348,
    set_loop_state_entry = 0x1384,
    decode_adpcm_entry = 0x139C,
    resample_entry = 0x17EC,
    envelope_mix_entry = 0x1A64,
    mix_entry = 0x1C84,
};

// Scalar registers of the walk.
constexpr int reg_jump = 1;       // the value of the indirect jump
// Read as a signed number, so a size with the top bit set ends the walk at once.
constexpr int reg_remaining = 23; // list bytes not yet fetched
constexpr int reg_w0 = 24;
constexpr int reg_w1 = 25;
constexpr int reg_window = 26; // DMEM address of the current command
constexpr int reg_window_left = 27;
constexpr int reg_list = 28;   // guest address of the next unread command
constexpr int reg_return = 31; // where the list DMA resumes

// ---- Vector-unit arithmetic ----

inline int16_t sat16(int64_t x) {
    return static_cast<int16_t>(std::clamp<int64_t>(x, -32768, 32767));
}

// The low 16 bits when the upper part fits a signed halfword, else pinned.
inline uint16_t narrow(int64_t x) {
    // The low bits pass through as long as x fits a signed 32-bit number: 0x12345 gives 0x2345 and
    // -1 gives 0xFFFF. Only beyond that range is the result pinned, so 0x100000000 gives 0xFFFF.
    const int64_t high = x >> 16;
    if (high >= -32768 && high <= 32767) {
        return static_cast<uint16_t>(x);
    }
    return x > 0 ? 0xFFFF : 0x0000;
}

// Fractional multiply with rounding: (2ab + 0x8000) >> 16, saturated.
inline int16_t mulf(int32_t a, int32_t b) {
    // Halved numerator: exact, and within 32 bits for 16-bit operands.
    return sat16((a * b + 0x4000) >> 15);
}

// A buffer sample scaled by k plus an input sample scaled by gain.
inline int16_t mix_sample(int32_t o, int32_t k, int32_t in, int32_t gain) {
    // Halved numerator; each product fits 32 bits, their sum needs 33.
    const int64_t x = static_cast<int64_t>(o * k) + static_cast<int64_t>(in * gain) + 0x4000;
    // With o 1000, k 32767, in 2000 and gain 16384 the sum is 65551384, and the shift gives 2000.
    // Both products are added before the one rounding and saturation.
    return sat16(x >> 15);
}

// One vector register: eight big-endian lanes.
struct Vec {
    int16_t lane[8] = {};

    // Even indexes name the high byte: a lane 0 of 0x1234 has byte 0 as 0x12 and byte 1 as 0x34.
    uint8_t byte(int b) const {
        const auto v = static_cast<uint16_t>(lane[b >> 1]);
        return static_cast<uint8_t>((b & 1) != 0 ? v : v >> 8);
    }
    void set_byte(int b, uint8_t value) {
        auto v = static_cast<uint16_t>(lane[b >> 1]);
        v = (b & 1) != 0 ? static_cast<uint16_t>((v & 0xFF00) | value)
                         : static_cast<uint16_t>((v & 0x00FF) | (value << 8));
        lane[b >> 1] = static_cast<int16_t>(v);
    }
};

// Quad-word load: from an address with low bits k only the 16 - k bytes up to
// the next boundary move, into register bytes 0..15 - k.
inline void vload(Vec& v, uint32_t address) {
    // Register bytes past the boundary keep their old content. Address 0x4F5 fills bytes 0 to 10
    // and leaves 11 to 15 alone.
    const uint32_t k = address & 15u;
    if (k == 0) {
        uint16_t raw[8];
        std::memcpy(raw, zarn::rsp_dmem + (address & 0xFF0u), 16);
        for (int i = 0; i < 8; i++) {
            // DMEM keeps the two halfwords of each 32-bit word in swapped order, so a raw copy
            // puts lane 0 in raw[1] and lane 1 in raw[0]. vstore undoes the same swap.
            v.lane[i] = static_cast<int16_t>(raw[i ^ 1]);
        }
        return;
    }
    for (int b = 0; b < static_cast<int>(16 - k); b++) {
        v.set_byte(b, dmem_u8(address + static_cast<uint32_t>(b)));
    }
}

inline void vstore(const Vec& v, uint32_t address) {
    const uint32_t k = address & 15u;
    if (k == 0) {
        uint16_t raw[8];
        for (int i = 0; i < 8; i++) {
            raw[i ^ 1] = static_cast<uint16_t>(v.lane[i]);
        }
        std::memcpy(zarn::rsp_dmem + (address & 0xFF0u), raw, 16);
        return;
    }
    // An unaligned store stops at the 16-byte boundary like the load; the last k bytes of the
    // register are not written.
    for (int b = 0; b < static_cast<int>(16 - k); b++) {
        set_dmem_u8(address + static_cast<uint32_t>(b), v.byte(b));
    }
}

inline void load_halves(int16_t (&out)[8], uint32_t address) {
    for (int i = 0; i < 8; i++) {
        out[i] = dmem_s16(address + 2u * static_cast<uint32_t>(i));
    }
}

// 16-byte blocks of zeros, at least one.
void zero_blocks(uint32_t start, uint32_t count) {
    // A count of 0 clears 16 bytes and a count of 17 clears 32.
    const uint32_t bytes = 16u * std::max<uint32_t>(1, (count + 15) / 16);
    const uint32_t at = start & zarn::rsp_dmem_mask;
    // memset works on raw bytes, whose order inside a word differs from DMEM addresses, so it
    // covers the right bytes only when it starts on a word. The second test keeps it from running
    // past the end of DMEM; other cases go byte by byte.
    if ((at & 3u) == 0 && at + bytes <= zarn::rsp_dmem_size) {
        std::memset(zarn::rsp_dmem + at, 0, bytes);
        return;
    }
    for (uint32_t b = 0; b < bytes; b++) {
        set_dmem_u8(start + b, 0);
    }
}

// ---- Buffer commands ----

void clear_buffer(uint32_t w0, uint32_t w1) {
    zero_blocks(buffer_base + (w0 & 0xFFF), w1 & 0xFFFF);
}

void load_buffer(const uint8_t* rdram, uint32_t w0, uint32_t w1) {
    // The DMA takes the length less one. A field of 0x170 moves 368 bytes and passes 367, while 0
    // is skipped because n - 1 would wrap.
    const uint32_t n = (w0 >> 12) & 0xFFF;
    if (n != 0) {
        zarn::rsp_dma_to_dmem(rdram, buffer_base + (w0 & 0xFFF), w1, n - 1);
    }
}

void save_buffer(uint8_t* rdram, uint32_t w0, uint32_t w1) {
    const uint32_t n = (w0 >> 12) & 0xFFF;
    if (n != 0) {
        zarn::rsp_dma_to_guest(rdram, buffer_base + (w0 & 0xFFF), w1, n - 1);
    }
}

void load_codebook(const uint8_t* rdram, uint32_t w0, uint32_t w1) {
    // A count of 0 gives the length value 0xFFFFFFFF, which moves nothing.
    zarn::rsp_dma_to_dmem(rdram, codebook_base, w1, (w0 & 0xFFFF) - 1);
}

void set_loop_state(uint32_t w1) {
    // Stores a 24-bit guest address in big-endian order with a zero top byte. decode_adpcm reads
    // it back as one word when its loop flag is set.
    set_dmem_u8(loop_state_slot, 0);
    set_dmem_u8(loop_state_slot + 1, static_cast<uint8_t>(w1 >> 16));
    set_dmem_u8(loop_state_slot + 2, static_cast<uint8_t>(w1 >> 8));
    set_dmem_u8(loop_state_slot + 3, static_cast<uint8_t>(w1));
}

// The two flag bits of w0 choose the destination, and w1 supplies two adjacent halfwords. For the
// ramps these form a 16.16 rate: w1 of 0x00018000 means 1.5 per step. Bit 17 without bit 18 falls
// to the left target and rate.
void set_volume(uint32_t w0, uint32_t w1) {
    const bool bit18 = (w0 & (1u << 18)) != 0;
    const bool bit17 = (w0 & (1u << 17)) != 0;
    uint32_t first = param_area; // left target and rate
    uint32_t second = param_area + 2;
    if (bit18 && bit17) { // left start, dry and wet
        first = left_start_slot;
        second = param_area + 0xC;
    } else if (bit18) { // right target and rate
        first = param_area + 6;
        second = param_area + 8;
    }
    set_dmem_u16(first, static_cast<uint16_t>(w0));
    set_dmem_u16(second, static_cast<uint16_t>(w1 >> 16));
    set_dmem_u16(second + 2, static_cast<uint16_t>(w1));
}

void set_rate_low(uint32_t w1) {
    // Replaces only the fraction of the right rate. A later set_volume for the right side writes
    // the same halfword, so the order of the two commands matters.
    set_dmem_u16(param_area + 0xA, static_cast<uint16_t>(w1));
}

void move_buffer(uint32_t w0, uint32_t w1) {
    const uint32_t n = w1 & 0xFFFF;
    const uint32_t source = buffer_base + (w0 & 0xFFFF);
    const uint32_t target = buffer_base + (w1 >> 16);
    // The length is rounded up to whole blocks, and 0 still moves one.
    const uint32_t blocks = std::max<uint32_t>(1, (n + 15) / 16);
    for (uint32_t block = 0; block < blocks; block++) {
        uint8_t bytes[16];
        for (uint32_t b = 0; b < 16; b++) {
            // A block is read completely before it is written, so overlap within it does no harm.
            // If the target lies 8 bytes above the source, though, the second block reads 8 bytes
            // that the first has just written.
            bytes[b] = dmem_u8(source + 16 * block + b);
        }
        for (uint32_t b = 0; b < 16; b++) {
            set_dmem_u8(target + 16 * block + b, bytes[b]);
        }
    }
}

void interleave() {
    // Writes 736 bytes from 0x4F0 up to 0x7CF, which stays below the main buffers it reads from
    // but replaces whatever the work buffer held.
    for (uint32_t i = 0; i < 8 * groups; i++) {
        set_dmem_u16(buffer_base + 4 * i, dmem_u16(main_left + 2 * i));
        set_dmem_u16(buffer_base + 4 * i + 2, dmem_u16(main_right + 2 * i));
    }
}

void mix(uint32_t w0, uint32_t w1) {
    const int32_t gain = static_cast<int16_t>(w0 & 0xFFFF);
    const uint32_t out = buffer_base + (w1 & 0xFFFF);
    const uint32_t in = buffer_base + (w1 >> 16);
    const int32_t k = dmem_s16(c50 + 0xA);
    // These live outside the loop like the registers they stand for: with an unaligned address,
    // the lanes a load does not reach keep the previous group's values.
    Vec o;
    Vec x;
    Vec r;
    for (uint32_t g = 0; g < groups; g++) {
        vload(o, out + 16 * g);
        vload(x, in + 16 * g);
        for (int i = 0; i < 8; i++) {
            r.lane[i] = mix_sample(o.lane[i], k, x.lane[i], gain);
        }
        vstore(r, out + 16 * g);
    }
}

// ---- ADPCM decoding ----

struct AdpcmConstants {
    uint16_t mask[4];
    int16_t multiplier[4];
    int32_t k_out;
    int32_t k_cur;
};

// Eight samples from two code words, then the second-order predictor.
void decode_half(const AdpcmConstants& c, uint16_t d_low, uint16_t d_high, uint32_t scale, const int16_t (&a)[8],
                 const int16_t (&b)[8], Vec& prev) {
    int32_t x[8];
    for (int j = 0; j < 4; j++) {
        const auto multiplier = static_cast<uint32_t>(static_cast<int32_t>(c.multiplier[j]));
        // Only the low 16 bits of the product count, read as signed. Masked bits of 0x0F00 times
        // 16 give 0xF000, which is -4096. The unsigned arithmetic lets the product wrap without
        // undefined behaviour.
        x[j] = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(d_low & c.mask[j]) * multiplier));
        x[4 + j] = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(d_high & c.mask[j]) * multiplier));
    }
    // Scales down by 12 - scale bits. A value of -4096 becomes -1 at scale 0 and -2048 at scale
    // 11; from 12 upwards it stays as it is.
    if (scale <= 11) {
        const int32_t f = 0x8000 >> (11 - scale);
        for (int32_t& v : x) {
            v = (v * f) >> 16;
        }
    }
    // Copied first because the loop below overwrites prev lane by lane, and lane 7 still needs the
    // old lane 6.
    const int32_t p6 = prev.lane[6];
    const int32_t p7 = prev.lane[7];
    for (int i = 0; i < 8; i++) {
        // Exact products summed modulo 2^32.
        uint32_t acc =
            static_cast<uint32_t>(a[i] * p6) + static_cast<uint32_t>(b[i] * p7) + static_cast<uint32_t>(c.k_cur * x[i]);
        // Instead of feeding back finished outputs, the earlier inputs of this half are weighted
        // with b shifted by their distance. For i = 2 this adds b[1] * x[0] and b[0] * x[1].
        for (int j = 0; j < i; j++) {
            acc += static_cast<uint32_t>(b[i - 1 - j] * x[j]);
        }
        // The wrapped sum is read as signed again before the output scale, and saturation comes
        // last. The eight results become the history of the next half.
        prev.lane[i] = sat16((static_cast<int64_t>(c.k_out) * static_cast<int32_t>(acc)) >> 16);
    }
}

void decode_adpcm(uint8_t* rdram, uint32_t w0, uint32_t w1) {
    const uint32_t state = w0 & 0xFFFFFF;
    const bool init = (w1 & (1u << 28)) != 0;
    const bool loop = (w1 & (1u << 29)) != 0;
    // Counts output bytes: a frame of 9 input bytes yields 16 samples, 32 bytes.
    uint32_t count = (w1 >> 16) & 0xFFF;
    const uint32_t in = buffer_base + ((w1 >> 12) & 0xF);
    const uint32_t out = buffer_base + (w1 & 0xFFF);

    // The 32 bytes at out hold the history and the decoded frames follow them. The init flag wins
    // over the loop flag, which only changes where the history is read from; it is saved to state
    // in either case.
    if (init) {
        const Vec zero;
        vstore(zero, out);
        vstore(zero, out + 16);
    } else {
        const uint32_t source = loop ? dmem_u32(loop_state_slot) : state;
        zarn::rsp_dma_to_dmem(rdram, out, source, 31);
    }
    Vec prev;
    // Only lanes 6 and 7 of this register, the two newest samples, feed the predictor.
    vload(prev, out + 16);

    // With a count of 0 no frame is decoded and the history itself is written back.
    uint32_t last = out;
    if (count != 0) {
        AdpcmConstants c{};
        for (uint32_t j = 0; j < 4; j++) {
            c.mask[j] = dmem_u16(adpcm_masks + 2 * j);
            c.multiplier[j] = dmem_s16(adpcm_multipliers + 2 * j);
        }
        c.k_out = dmem_s16(c50 + 2);
        c.k_cur = dmem_s16(c50 + 6);
        for (uint32_t f = 0;; f++) {
            const uint32_t frame = in + 9 * f;
            const uint8_t header = dmem_u8(frame);
            // A header of 0x52 means scale 5 and book 2, which lies at 0x430. The first 16 bytes
            // of a book are the weights for the older sample, the next 16 those for the newer one.
            const uint32_t book = codebook_base + 32u * (header & 15u);
            int16_t a[8];
            int16_t b[8];
            load_halves(a, book);
            load_halves(b, book + 16);
            uint16_t d[4];
            for (uint32_t q = 0; q < 4; q++) {
                d[q] = static_cast<uint16_t>((dmem_u8(frame + 1 + 2 * q) << 8) | dmem_u8(frame + 2 + 2 * q));
            }
            const uint32_t scale = header >> 4;
            decode_half(c, d[0], d[1], scale, a, b, prev);
            vstore(prev, out + 32 + 32 * f);
            decode_half(c, d[2], d[3], scale, a, b, prev);
            vstore(prev, out + 48 + 32 * f);
            // The last frame is decoded whole even if less was asked for. A count of 368 runs 12
            // frames and writes 384 bytes.
            if (count < 33) {
                last = out + 32 + 32 * f;
                break;
            }
            count -= 32;
        }
    }
    zarn::rsp_dma_to_guest(rdram, last, state, 31);
}

// ---- Resampling ----

struct Lanes {
    int16_t integer[8];
    uint16_t frac[8];
    uint16_t addr[8];
    uint16_t taddr[8];
};

struct ResampleConstants {
    int16_t c30[8];
    int16_t c40[8];
    int32_t frac_offset; // C50 lane 0
    int32_t sample_step; // C50 lane 2
    int32_t phase_step;  // C50 lane 4
    int32_t in_minus_8;
};

inline void derive(const ResampleConstants& c, int k, int64_t a, Lanes& out) {
    const int64_t c40u = static_cast<uint16_t>(c.c40[k]);
    const int16_t integer = sat16(a >> 16);
    const uint16_t frac = narrow(a + c40u * c.frac_offset);
    // The top six bits of the fraction select one of 64 coefficient rows, so 0x8000 selects row
    // 32.
    const int64_t phase = frac >> 10;
    out.integer[k] = integer;
    out.frac[k] = frac;
    out.addr[k] = narrow(c40u * c.in_minus_8 + static_cast<int64_t>(static_cast<uint16_t>(integer)) * c.sample_step);
    out.taddr[k] = narrow(phase * c.phase_step + c40u * interp_table);
}

void resample(uint8_t* rdram, uint32_t w0, uint32_t w1) {
    const uint32_t state = w0 & 0xFFFFFF;
    // True if either of the top two bits is set. The saved state is then not read, and history and
    // fraction start at 0.
    const bool init = w1 >= 0x40000000u;
    const int64_t pitch = (w1 >> 14) & 0xFFFF;
    const uint32_t in = buffer_base + ((w1 >> 2) & 0xFFF);
    const uint32_t out = (w1 & 3u) == 0 ? buffer_base : resample_alt_out;

    int16_t history[4] = {};
    int64_t fraction = 0;
    if (!init) {
        zarn::rsp_dma_to_dmem(rdram, state_area, state, 15);
        for (uint32_t i = 0; i < 4; i++) {
            history[i] = dmem_s16(state_area + 2 * i);
        }
        fraction = dmem_u16(state_area + 8);
    }
    // The last four input samples of the previous call go directly in front of the new input, so
    // the first filter windows can reach back across the seam.
    for (uint32_t i = 0; i < 4; i++) {
        set_dmem_u16(in - 8 + 2 * i, static_cast<uint16_t>(history[i]));
    }

    ResampleConstants c{};
    load_halves(c.c30, c30);
    load_halves(c.c40, c40);
    c.frac_offset = dmem_s16(c50);
    c.sample_step = dmem_s16(c50 + 4);
    c.phase_step = dmem_s16(c50 + 8);
    c.in_minus_8 = static_cast<int16_t>(static_cast<uint16_t>(in - 8));
    uint16_t g[4][8];
    for (uint32_t j = 0; j < 4; j++) {
        for (uint32_t k = 0; k < 8; k++) {
            g[j][k] = dmem_u16(selectors + 16 * j + 2 * k);
        }
    }

    Lanes lanes{};
    for (int k = 0; k < 8; k++) {
        // The first group counts from the saved fraction, not from a preceding lane 7, so its
        // pitch multiples are smaller than those of later groups by twice c40. Both subtractions
        // saturate, as the vector unit does.
        const int32_t d = sat16(sat16(c.c30[k] - c.c40[k]) - c.c40[k]);
        derive(c, k, c.c40[k] * fraction + d * pitch, lanes);
    }
    for (uint32_t group = 0; group < groups; group++) {
        int32_t s[8];
        for (int k = 0; k < 8; k++) {
            int32_t p[4];
            for (uint32_t t = 0; t < 4; t++) {
                p[t] = mulf(dmem_s16(lanes.addr[k] + 2 * t), dmem_s16(lanes.taddr[k] + 2 * t));
            }
            // The order of saturation shows in loud passages: 30000 + 10000 is clipped to 32767
            // before the other pair is added, so a second pair of -20000 gives 12767 and not
            // 20000.
            s[k] = sat16(sat16(p[0] + p[1]) + sat16(p[2] + p[3]));
        }
        // All lanes of the next group count on from the last lane of this one, so the position
        // runs on without a jump. This comes after the filter, which still needs the old
        // addresses.
        const int64_t int7 = lanes.integer[7];
        const int64_t frac7 = lanes.frac[7];
        for (int k = 0; k < 8; k++) {
            derive(c, k, c.c40[k] * frac7 + c.c40[k] * int7 * 65536 + c.c30[k] * pitch, lanes);
        }
        for (uint32_t k = 0; k < 8; k++) {
            // Output lanes 0 to 3 are weighted sums of s[0] to s[3], and lanes 4 to 7 of s[4] to
            // s[7]. The weights are unsigned; with a single weight of 1 a sample of -5 passes
            // through as 0xFFFB.
            const int32_t* source = k < 4 ? s : s + 4;
            int64_t sum = 0;
            for (uint32_t j = 0; j < 4; j++) {
                sum += static_cast<int64_t>(g[j][k]) * source[j];
            }
            set_dmem_u16(out + 16 * group + 2 * k, narrow(sum));
        }
    }

    // The next call starts where a 24th group's first lane would.
    uint16_t saved[4];
    // All four are read before the first is stored, so the save cannot disturb its own source.
    for (uint32_t i = 0; i < 4; i++) {
        saved[i] = dmem_u16(lanes.addr[0] + 2 * i);
    }
    for (uint32_t i = 0; i < 4; i++) {
        set_dmem_u16(state_area + 2 * i, saved[i]);
    }
    set_dmem_u16(state_area + 8, lanes.frac[0]);
    zarn::rsp_dma_to_guest(rdram, state_area, state, 15);
}

// ---- Envelope mixer ----

struct Side {
    int16_t v[8];
    uint16_t f[8];
    int16_t target;
    int16_t rate_high;
    uint16_t rate_low;
};

// The start of a ramp: every lane offset by its share of one step.
void start_ramp(Side& side, int16_t start) {
    for (uint32_t k = 0; k < 8; k++) {
        // The share is a fraction of 0x10000. A share of 0x2000 with a rate of 8 adds 0x10000,
        // which is 1.0 in 16.16.
        const int64_t lane_share = dmem_u16(ca0 + 2 * k);
        const int64_t a = ((lane_share * side.rate_low) >> 16) + lane_share * side.rate_high +
                          static_cast<int64_t>(dmem_s16(c40 + 2 * k)) * start * 65536;
        side.v[k] = sat16(a >> 16);
        side.f[k] = narrow(a);
    }
}

inline void step_ramp(Side& side) {
    for (int k = 0; k < 8; k++) {
        // The fraction's carry moves into the whole part: 0xC000 plus a rate_low of 0x8000 leaves
        // 0x4000 and adds 1 to v.
        const uint32_t sum = static_cast<uint32_t>(side.f[k]) + side.rate_low;
        side.f[k] = static_cast<uint16_t>(sum);
        side.v[k] = sat16(static_cast<int32_t>(side.v[k]) + side.rate_high + static_cast<int32_t>(sum >> 16));
    }
}

inline void clamp_ramp(Side& side) {
    for (int16_t& v : side.v) {
        // The sign of the rate's high half gives the direction, which also holds for -0.5, stored
        // as -1 and 0x8000. The fraction is not clamped, but a lane at its target is pinned there
        // again after the next step.
        v = side.rate_high >= 0 ? std::min(v, side.target) : std::max(v, side.target);
    }
}

// The mix buffers and the input are 16-byte aligned: whole-register moves.
inline void mix_group(uint32_t address, const Vec& in, const int16_t (&gain)[8], int32_t k) {
    Vec o;
    vload(o, address);
    for (int i = 0; i < 8; i++) {
        o.lane[i] = mix_sample(o.lane[i], k, in.lane[i], gain[i]);
    }
    vstore(o, address);
}

void envelope_mix(uint8_t* rdram, uint32_t w0, uint32_t w1, bool state_loaded) {
    // When entered with the state already loaded, the init flag is ignored and the DMA is not
    // repeated.
    const bool init = !state_loaded && (w0 & (1u << 16)) != 0;
    const uint32_t state = w1 & 0xFFFFFF;
    if (!init && !state_loaded) {
        // This has to come before the parameters are read: the 80 bytes also replace 0xFE0 to
        // 0xFEF. A continued ramp thus uses the targets, rates, dry and wet saved with its state,
        // and volume commands take effect through an init call.
        zarn::rsp_dma_to_dmem(rdram, state_area, state, 79);
    }

    Side left{};
    Side right{};
    left.target = dmem_s16(param_area);
    left.rate_high = dmem_s16(param_area + 2);
    left.rate_low = dmem_u16(param_area + 4);
    right.target = dmem_s16(param_area + 6);
    right.rate_high = dmem_s16(param_area + 8);
    right.rate_low = dmem_u16(param_area + 0xA);
    const int32_t dry = dmem_s16(param_area + 0xC);
    const int32_t wet = dmem_s16(param_area + 0xE);
    const int32_t k = dmem_s16(c50 + 0xA);

    if (init) {
        // The left start comes from an earlier set_volume, the right start from this command's own
        // low halfword.
        start_ramp(left, dmem_s16(left_start_slot));
        start_ramp(right, static_cast<int16_t>(w0 & 0xFFFF));
    } else {
        for (uint32_t i = 0; i < 8; i++) {
            left.v[i] = dmem_s16(state_area + 2 * i);
            left.f[i] = dmem_u16(state_area + 0x10 + 2 * i);
            right.v[i] = dmem_s16(state_area + 0x20 + 2 * i);
            right.f[i] = dmem_u16(state_area + 0x30 + 2 * i);
        }
    }

    for (uint32_t g = 0; g < groups; g++) {
        // start_ramp already gives the volumes of the first group. A continued call has to step
        // first, because its state holds the volumes last used.
        if (!(init && g == 0)) {
            step_ramp(left);
            step_ramp(right);
        }
        clamp_ramp(left);
        clamp_ramp(right);
        int16_t left_dry[8];
        int16_t left_wet[8];
        int16_t right_dry[8];
        int16_t right_wet[8];
        for (int i = 0; i < 8; i++) {
            // The volume is first scaled by dry and wet, giving four gains per lane. The same
            // input group is then added to the main buffers with the dry gains and to the aux
            // buffers with the wet ones.
            left_dry[i] = mulf(left.v[i], dry);
            left_wet[i] = mulf(left.v[i], wet);
            right_dry[i] = mulf(right.v[i], dry);
            right_wet[i] = mulf(right.v[i], wet);
        }
        Vec in;
        vload(in, buffer_base + 16 * g);
        mix_group(main_left + 16 * g, in, left_dry, k);
        mix_group(main_right + 16 * g, in, right_dry, k);
        mix_group(aux_left + 16 * g, in, left_wet, k);
        mix_group(aux_right + 16 * g, in, right_wet, k);
    }

    // The parameters at 0xFE0 stay as they are and travel with the state.
    for (uint32_t i = 0; i < 8; i++) {
        set_dmem_u16(state_area + 2 * i, static_cast<uint16_t>(left.v[i]));
        set_dmem_u16(state_area + 0x10 + 2 * i, left.f[i]);
        set_dmem_u16(state_area + 0x20 + 2 * i, static_cast<uint16_t>(right.v[i]));
        set_dmem_u16(state_area + 0x30 + 2 * i, right.f[i]);
    }
    zarn::rsp_dma_to_guest(rdram, state_area, state, 79);
}

} // namespace

// Two nested loops: the outer one refills the command window by DMA, the inner one runs its
// commands. Register values are kept current so that the fatal exit can report them.
int vosk_audio_ucode(uint8_t* rdram, uint32_t /*ucode_address*/) {
    uint32_t regs[32] = {};
    regs[reg_remaining] = dmem_u32(list_size_slot);
    regs[reg_list] = dmem_u32(list_address_slot);
    regs[reg_return] = fetch_first;

    auto remaining = [&] { return static_cast<int32_t>(regs[reg_remaining]); };
    for (;;) {
        // A command that lies even partly outside the list is not run.
        if (remaining() < 8) {
            return zarn::rsp_exit_done;
        }
        // Takes the smaller of the window and what is left: a list of 400 bytes is fetched as 320
        // and then 80.
        const int32_t chunk = static_cast<int32_t>(regs[reg_remaining] - window_size) > 0 ? window_size : remaining();
        zarn::rsp_dma_to_dmem(rdram, window_base, regs[reg_list], static_cast<uint32_t>(chunk) - 1);
        regs[reg_window_left] = static_cast<uint32_t>(chunk);
        regs[reg_window] = window_base;
        // The DMA's end (0x1144) resumes at the saved return target.
        regs[reg_return] = fetch_next;

        for (;;) {
            // A 12-byte list runs one command and then stops here with 4 bytes left over.
            if (remaining() < 8) {
                return zarn::rsp_exit_done;
            }
            const uint32_t w0 = dmem_u32(regs[reg_window]);
            const uint32_t w1 = dmem_u32(regs[reg_window] + 4);
            regs[reg_w0] = w0;
            regs[reg_w1] = w1;
            // Advanced per command, so the next refill finds the address of the first unread
            // command already in place.
            regs[reg_list] += 8;
            regs[reg_remaining] -= 8;
            // The command number is the top byte of w0 without its highest bit, used as a halfword
            // index into the table at DMEM 0. A w0 of 0x05000000 reads the entry at 0x00A.
            regs[reg_jump] = static_cast<uint32_t>(static_cast<int32_t>(dmem_s16((w0 >> 23) & 0xFE)));

            switch (zarn::rsp_jump_target(regs[reg_jump])) {
            case no_operation:
            // These addresses lie behind a command's work, so nothing is left to do but go on to
            // the next command.
            case next_uncounted: // counted like any other command
            case load_buffer_done:
            case save_buffer_done:
            case load_codebook_done:
            case adpcm_done:
            case resample_done:
            case envelope_done: break;
            case clear_buffer_entry: clear_buffer(w0, w1); break;
            case load_buffer_entry: load_buffer(rdram, w0, w1); break;
            case save_buffer_entry: save_buffer(rdram, w0, w1); break;
            case load_codebook_entry: load_codebook(rdram, w0, w1); break;
            case set_volume_entry: set_volume(w0, w1); break;
            case set_rate_low_entry: set_rate_low(w1); break;
            case mix_entry: mix(w0, w1); break;
            case interleave_entry: interleave(); break;
            case move_buffer_entry: move_buffer(w0, w1); break;
            case set_loop_state_entry: set_loop_state(w1); break;
            case decode_adpcm_entry: decode_adpcm(rdram, w0, w1); break;
            case resample_entry: resample(rdram, w0, w1); break;
            case envelope_mix_entry: envelope_mix(rdram, w0, w1, false); break;
            case envelope_loaded: envelope_mix(rdram, w0, w1, true); break;
            case fetch_first:
            case fetch_next:
            case list_dma_done:
                // These fetch the same command again, forever: fatal like an unknown target.
            default: return zarn::rsp_unhandled_jump("vosk_audio_ucode", regs[reg_jump], __FILE__, __LINE__, regs);
            }

            // An emptied window returns to the outer loop for a refill, while the list count
            // decides whether the task is over.
            regs[reg_window_left] -= 8;
            if (static_cast<int32_t>(regs[reg_window_left]) <= 0) {
                break;
            }
            regs[reg_window] += 8;
        }
        if (remaining() <= 0) {
            return zarn::rsp_exit_done;
        }
    }
}
