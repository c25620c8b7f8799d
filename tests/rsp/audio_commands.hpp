#pragma once

// Audio command words as the game's synthesizer packs them, the microcode data
// image the game hands each task (opcode table, constants, interpolation
// table), and the command list of a game-like audio frame.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace audio_test {

struct Cmd {
    std::uint32_t w0;
    std::uint32_t w1;
};

// Opcodes as the game issues them; 14 is routed to the rate-low entry here.
inline Cmd noop() {
    return {0x00000000u, 0};
}
inline Cmd decode_adpcm(std::uint32_t state, std::uint32_t flags, std::uint32_t count, std::uint32_t align,
                        std::uint32_t out) {
    return {0x01000000u | (state & 0xFFFFFF),
            (flags << 28) | ((count & 0xFFF) << 16) | ((align & 0xF) << 12) | (out & 0xFFF)};
}
inline Cmd clear_buffer(std::uint32_t offset, std::uint32_t count) {
    return {0x02000000u | offset, count};
}
inline Cmd envelope_mix(bool init, std::uint16_t right_start, std::uint32_t state) {
    return {0x03000000u | (init ? 0x10000u : 0u) | right_start, state};
}
inline Cmd load_buffer(std::uint32_t offset, std::uint32_t count, std::uint32_t physical) {
    return {0x04000000u | ((count & 0xFFF) << 12) | (offset & 0xFFF), physical};
}
inline Cmd resample(std::uint32_t state, bool init, std::uint16_t pitch, std::uint32_t in, std::uint32_t out_select) {
    return {0x05000000u | (state & 0xFFFFFF),
            (init ? 0x40000000u : 0u) | (std::uint32_t{pitch} << 14) | ((in & 0xFFF) << 2) | (out_select & 3)};
}
inline Cmd save_buffer(std::uint32_t offset, std::uint32_t count, std::uint32_t physical) {
    return {0x06000000u | ((count & 0xFFF) << 12) | (offset & 0xFFF), physical};
}
// form: 0 left target and rate, 6 left start with dry and wet, 4 right target and rate.
inline Cmd set_volume(std::uint32_t form, std::uint16_t value, std::uint16_t high, std::uint16_t low) {
    return {0x09000000u | (form << 16) | value, (std::uint32_t{high} << 16) | low};
}
inline Cmd move_buffer(std::uint32_t source, std::uint32_t target, std::uint32_t count) {
    return {0x0A000000u | source, (target << 16) | count};
}
inline Cmd load_codebook(std::uint32_t count, std::uint32_t physical) {
    return {0x0B000000u | count, physical};
}
inline Cmd mix(std::uint16_t gain, std::uint32_t in, std::uint32_t out) {
    return {0x0C000000u | gain, (in << 16) | out};
}
inline Cmd interleave() {
    return {0x0D000000u, 0};
}
inline Cmd set_rate_low(std::uint16_t value) {
    return {0x0E000000u, value};
}
inline Cmd set_loop_state(std::uint32_t physical) {
    return {0x0F000000u, physical};
}

// Command entries by opcode 0..15 (7 and 8 are the loop-state slot).
inline constexpr std::uint16_t game_opcode_table[16] = {
    0x17D4, 0x139C, 0x119C, 0x1A64, 0x11C8, 0x17EC, 0x1208, 0x0000,
    0x0000, 0x127C, 0x1348, 0x1248, 0x1C84, 0x12D4, 0x12B0, 0x1384,
};

// The 3968 bytes copied to DMEM 0x000 at each task start, in big-endian order.
struct UcodeImage {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(0xF80, 0);

    void set_u16(std::uint32_t address, std::uint16_t value) {
        bytes.at(address) = static_cast<std::uint8_t>(value >> 8);
        bytes.at(address + 1) = static_cast<std::uint8_t>(value);
    }
    void set_s16(std::uint32_t address, std::int16_t value) { set_u16(address, static_cast<std::uint16_t>(value)); }
    void set_lanes(std::uint32_t address, std::initializer_list<int> lanes) {
        for (int v : lanes) {
            set_u16(address, static_cast<std::uint16_t>(v));
            address += 2;
        }
    }
    void set_table() {
        for (std::uint32_t op = 0; op < 16; op++) {
            if (op != 7 && op != 8) {
                set_u16(2 * op, game_opcode_table[op]);
            }
        }
    }
};

// The game's constants: 4-bit codes, Q11 predictor, unity resampler lanes
// stepping in Q15 pitch units, identity selectors, ramp lanes an eighth of a
// step apart, a cubic interpolation table and the mixing constant 0x7FFF.
inline UcodeImage game_ucode_image() {
    UcodeImage image;
    image.set_table();
    image.set_lanes(0x020, {0xF000, 0x0F00, 0x00F0, 0x000F, 1, 16, 256, 4096});
    image.set_lanes(0x030, {2, 4, 6, 8, 10, 12, 14, 16});
    image.set_lanes(0x040, {1, 1, 1, 1, 1, 1, 1, 1});
    image.set_lanes(0x050, {0, 32, 2, 2048, 8, 0x7FFF, 0, 0});
    for (std::uint32_t j = 0; j < 4; j++) {
        for (std::uint32_t k = 0; k < 8; k++) {
            image.set_u16(0x060 + 16 * j + 2 * k, (k % 4) == j ? 1 : 0);
        }
    }
    for (std::uint32_t k = 0; k < 8; k++) {
        image.set_u16(0x0A0 + 2 * k, static_cast<std::uint16_t>(k * 0x2000));
    }
    for (std::uint32_t phase = 0; phase < 64; phase++) {
        const double t = phase / 64.0;
        const double taps[4] = {(-t * t * t + 2 * t * t - t) / 2, (3 * t * t * t - 5 * t * t + 2) / 2,
                                (-3 * t * t * t + 4 * t * t + t) / 2, (t * t * t - t * t) / 2};
        for (std::uint32_t c = 0; c < 4; c++) {
            const double q15 = std::clamp(std::round(taps[c] * 32768.0), -32768.0, 32767.0);
            image.set_s16(0x0B0 + 8 * phase + 2 * c, static_cast<std::int16_t>(q15));
        }
    }
    return image;
}

// One voice of a game-like frame; addresses are physical.
struct Voice {
    std::uint32_t codebook;       // 64 bytes: two predictors
    std::uint32_t samples;        // ADPCM frames for this audio frame
    std::uint32_t adpcm_state;    // 32 bytes
    std::uint32_t resample_state; // 16 bytes
    std::uint32_t envelope_state; // 80 bytes
    std::uint16_t pitch;
    std::uint32_t frames; // ADPCM frames decoded (16 samples each)
    bool first;
};

// Clears the mix buffers, decodes, resamples and envelope-mixes each voice,
// adds the auxiliary buffers to the main ones, interleaves and saves 736 bytes.
inline std::vector<Cmd> game_frame(const std::vector<Voice>& voices, std::uint32_t output) {
    std::vector<Cmd> list{clear_buffer(0x7C0, 736), clear_buffer(0x4E0, 736)};
    for (const Voice& v : voices) {
        list.push_back(load_codebook(64, v.codebook));
        list.push_back(load_buffer(0, (9 * v.frames + 7) & ~7u, v.samples));
        list.push_back(decode_adpcm(v.adpcm_state, v.first ? 1 : 0, 32 * v.frames, 0, 0x2C0));
        list.push_back(resample(v.resample_state, v.first, v.pitch, 0x2E0, 0));
        if (v.first) {
            list.push_back(set_volume(0, 0x6000, 0x0000, 0x4000));
            list.push_back(set_volume(6, 0x1000, 0x7000, 0x2000));
            list.push_back(set_volume(4, 0x5000, 0x0001, 0x0000));
        }
        list.push_back(envelope_mix(v.first, 0x0800, v.envelope_state));
    }
    list.push_back(mix(0x7FFF, 0x7C0, 0x4E0));
    list.push_back(mix(0x7FFF, 0x930, 0x650));
    list.push_back(interleave());
    list.push_back(save_buffer(0, 736, output));
    return list;
}

// A two-predictor codebook of smooth second-order predictors, in Q11.
inline std::vector<std::uint8_t> game_codebook() {
    const int a1[2] = {3600, 2900};
    const int a2[2] = {-1700, -1100};
    std::vector<std::uint8_t> bytes;
    for (int p = 0; p < 2; p++) {
        // Row A: the response to the older sample prev[6], row B to prev[7].
        std::vector<int> rows[2];
        for (int which = 0; which < 2; which++) {
            int y2 = which == 0 ? 2048 : 0;
            int y1 = which == 0 ? 0 : 2048;
            for (int i = 0; i < 8; i++) {
                const int y = (a1[p] * y1 + a2[p] * y2) >> 11;
                rows[which].push_back(std::clamp(y, -32768, 32767));
                y2 = y1;
                y1 = y;
            }
        }
        for (int which = 0; which < 2; which++) {
            for (int v : rows[which]) {
                bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
                bytes.push_back(static_cast<std::uint8_t>(v));
            }
        }
    }
    return bytes;
}

// Voices laid out from a physical base, 0x400 bytes each: codebook, 15 ADPCM
// frames of seeded random codes, then the three states; pitches from 0.75 up.
struct PlacedVoice {
    Voice voice;
    std::vector<std::uint8_t> frames;
};

inline std::vector<PlacedVoice> game_voices(int count, std::uint32_t base, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<PlacedVoice> placed;
    for (int v = 0; v < count; v++) {
        const auto n = static_cast<std::uint32_t>(v);
        PlacedVoice p{};
        p.voice.codebook = base + 0x400 * n;
        p.voice.samples = p.voice.codebook + 0x100;
        p.voice.adpcm_state = p.voice.codebook + 0x200;
        p.voice.resample_state = p.voice.adpcm_state + 0x40;
        p.voice.envelope_state = p.voice.adpcm_state + 0x60;
        p.voice.pitch = static_cast<std::uint16_t>(0x6000 + 0x700 * (n % 8));
        p.voice.frames = 15;
        p.voice.first = true;
        for (std::uint32_t f = 0; f < p.voice.frames; f++) {
            p.frames.push_back(static_cast<std::uint8_t>((f % 2) | ((6 + f % 5) << 4)));
            for (int b = 0; b < 8; b++) {
                p.frames.push_back(static_cast<std::uint8_t>(rng()));
            }
        }
        placed.push_back(p);
    }
    return placed;
}

} // namespace audio_test
