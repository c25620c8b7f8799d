#pragma once

// The prebuilt programs' rules, computed on the CPU from their written
// definitions, to check what the programs compute. Colours are in bytes
// (0 to 255), depth in 18-bit values (0 to 262143).

#include <array>
#include <cmath>
#include <cstdint>

namespace Lanth::model {

using Bytes = std::array<std::uint32_t, 4>;

inline std::uint32_t widen5(std::uint32_t c) {
    return (c << 3) | (c >> 2);
}

// A 16-bit colour word as bytes; alpha 255 when bit 0 is set.
inline Bytes decodeRGBA5551(std::uint32_t word) {
    return {widen5((word >> 11) & 31), widen5((word >> 6) & 31), widen5((word >> 1) & 31), (word & 1) != 0 ? 255u : 0u};
}

// The value of the dither matrix that rounds no channel up.
constexpr std::uint32_t NoDither = 7;

// From 8-bit channels: c x 255 is the byte itself, and a x 65535 is 257 times
// it. The console keeps a channel's top five bits and rounds up to the next
// step (at most 31) where its three low bits exceed the dither matrix's value
// at the pixel.
inline std::uint32_t encodeRGBA5551(const Bytes& c, std::uint32_t matrix, bool usesHDR) {
    auto channel = [matrix](std::uint32_t value) {
        return std::min((value >> 3) + ((value & 7) > matrix ? 1u : 0u), 31u);
    };
    std::uint32_t alpha = usesHDR ? c[3] * 257 : c[3];
    std::uint32_t alphaBit = ((alpha % 8) >> 2) & 1;
    return channel(c[0]) << 11 | channel(c[1]) << 6 | channel(c[2]) << 1 | alphaBit;
}

inline std::uint32_t decodeDepthValue(std::uint32_t word) {
    std::uint32_t exponent = (word >> 13) & 7;
    std::uint32_t mantissa = (word >> 2) & 0x7FF;
    std::uint32_t shift = 6 - std::min(exponent, 6u);
    return (mantissa << shift) + (0x40000 - (0x40000 >> exponent));
}

inline std::uint32_t encodeDepthValue(std::uint32_t value) {
    std::uint32_t exponent = 0;
    for (int bit = 17; bit >= 0 && exponent < 7; bit--) {
        if (((value >> bit) & 1) == 0) {
            break;
        }
        exponent++;
    }
    std::uint32_t mantissa = (value >> (6 - std::min(exponent, 6u))) & 0x7FF;
    return exponent << 13 | mantissa << 2;
}

inline std::uint32_t initRand(std::uint32_t first, std::uint32_t second) {
    std::uint32_t sum = 0;
    for (int round = 0; round < 16; round++) {
        sum += 0x9E3779B9u;
        first += ((second << 4) + 0xA341316Cu) ^ (second + sum) ^ ((second >> 5) + 0xC8013EA4u);
        second += ((first << 4) + 0xAD90777Du) ^ (first + sum) ^ ((first >> 5) + 0x7E95761Eu);
    }
    return first;
}

inline std::uint32_t dither(std::uint32_t pattern, std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    static constexpr std::uint32_t magicSquare[16] = {0, 6, 1, 7, 4, 2, 5, 3, 3, 5, 2, 4, 7, 1, 6, 0};
    static constexpr std::uint32_t bayer[16] = {0, 4, 1, 5, 4, 0, 5, 1, 3, 7, 2, 6, 7, 3, 6, 2};
    std::uint32_t index = (y & 3) * 4 + (x & 3);
    switch (pattern) {
    case 0: return magicSquare[index];
    case 1: return bayer[index];
    case 2: return seed & 7;
    default: return NoDither;
    }
}

struct Reinterpret {
    std::uint32_t resolution[2];
    float sampleScale;
    std::uint32_t srcSiz, srcFmt, dstSiz, dstFmt, tlutFormat, ditherPattern, ditherRandomSeed;
    std::uint32_t ditherOffset[2];
    std::uint32_t usesHDR;
    std::uint32_t palette;
    // Texels of the image a console pixel spans on each axis; 0 is 1.
    float resolutionScale[2] = {1.0f, 1.0f};
};
static_assert(sizeof(Reinterpret) == 64);

// The reinterpreted texel (outX, outY) of an image of 8-bit texels, and the
// scale of its channels: 255, or 65535 for the intensity-alpha case. At a
// resolution scale each console texel t is a block from floor(t x scale),
// and a console pixel is read at its block's first texel of the image.
inline Bytes reinterpret(const Reinterpret& k, const Bytes* image, std::uint32_t width, const std::uint8_t* tlut,
                         std::uint32_t outX, std::uint32_t outY, std::uint32_t& scale) {
    scale = 255;
    const auto axis = [&](std::uint32_t i) { return k.resolutionScale[i] > 0.0f ? k.resolutionScale[i] : 1.0f; };
    // The console texel whose block holds the output texel: the last t with floor(t x scale) <= out.
    const auto console = [&](std::uint32_t out, std::uint32_t i) {
        std::uint32_t t = 0;
        while (std::floor(static_cast<float>(t + 1) * axis(i)) <= static_cast<float>(out)) {
            t++;
        }
        return t;
    };
    const std::uint32_t x = console(outX, 0);
    const std::uint32_t y = console(outY, 1);
    std::uint32_t sx = static_cast<std::uint32_t>(std::floor(static_cast<float>(x) * k.sampleScale));
    const auto first = [&](std::uint32_t pixel, std::uint32_t i) {
        return static_cast<std::uint32_t>(std::floor(static_cast<float>(pixel) * axis(i)));
    };
    const Bytes& c = image[first(y, 1) * width + first(sx, 0)];
    // The entry at byte a of texture memory; an 8-bit index's is in the palette half.
    const auto paletteEntry = [&](std::uint32_t a) -> Bytes {
        std::uint32_t entry = static_cast<std::uint32_t>(tlut[a & 4095]) << 8 | tlut[(a + 1) & 4095];
        if (k.tlutFormat - 1 == 0x8000) {
            return decodeRGBA5551(entry);
        }
        if (k.tlutFormat - 1 == 0xC000) {
            return {entry >> 8, entry >> 8, entry >> 8, entry & 0xFF};
        }
        return {0, 0, 0, 255};
    };
    const auto paletteColor = [&](std::uint32_t index) { return paletteEntry(2048 + index * 8); };
    // The source pixel as memory keeps it: the 16-bit word with its dither, or the 8-bit byte.
    const auto pixelWord = [&]() {
        if (k.srcSiz == 2) {
            std::uint32_t qx = sx + k.ditherOffset[0];
            std::uint32_t qy = y + k.ditherOffset[1];
            std::uint32_t seed = initRand(k.ditherRandomSeed, qy * k.resolution[0] + qx);
            return encodeRGBA5551(c, dither(k.ditherPattern, qx, qy, seed), k.usesHDR != 0);
        }
        return (sx & 1) != 0 ? c[1] : c[0];
    };
    if (k.srcFmt == 0 && k.srcSiz == 2 && k.dstSiz == 1 && k.tlutFormat > 0) {
        std::uint32_t word = pixelWord();
        return paletteColor((x & 1) == 0 ? word >> 8 : word & 0xFF);
    }
    if (k.dstSiz == 0 && ((k.srcFmt == 0 && k.srcSiz == 2) || k.srcSiz == 1)) {
        // Four texels a 16-bit pixel, two an 8-bit one, the first in the high
        // nibble; each decoded as texture memory decodes a 4-bit texel.
        std::uint32_t count = k.srcSiz == 2 ? 4 : 2;
        std::uint32_t n = (pixelWord() >> (4 * (count - 1 - x % count))) & 15;
        if (k.tlutFormat > 0) {
            return paletteEntry(2048 + (k.palette << 7) + (n << 3));
        }
        if (k.dstFmt == 3) {
            std::uint32_t i = n & 0xE;
            std::uint32_t v = i << 4 | i << 1 | i >> 2;
            return {v, v, v, (n & 1) != 0 ? 255u : 0u};
        }
        if (k.dstFmt == 2) {
            std::uint32_t v = (k.palette << 4 | n) & 0xFF;
            return {v, v, v, v};
        }
        if (k.dstFmt == 0 || k.dstFmt == 4) {
            return {n << 4 | n, n << 4 | n, n << 4 | n, n << 4 | n};
        }
        return {0, 0, 0, 255};
    }
    if (k.srcSiz == 1 && (k.dstFmt == 2 || k.dstFmt == 4) && k.dstSiz == 1) {
        std::uint32_t v = (sx & 1) != 0 ? c[1] : c[0];
        // Colour indices through a palette read its entries.
        if (k.dstFmt == 2 && k.tlutFormat > 0) {
            return paletteColor(v);
        }
        return {v, v, v, v};
    }
    if (k.srcSiz == 1 && k.dstFmt == 3 && k.dstSiz == 1) {
        std::uint32_t v = (sx & 1) != 0 ? c[1] : c[0];
        std::uint32_t hi = v >> 4;
        std::uint32_t lo = v & 15;
        return {hi << 4 | hi, hi << 4 | hi, hi << 4 | hi, lo << 4 | lo};
    }
    if (k.srcFmt == 0 && k.srcSiz == 2 && k.dstFmt == 3 && k.dstSiz == 2) {
        auto ten = [](std::uint32_t byte) {
            return static_cast<std::uint32_t>(std::nearbyint(static_cast<double>(byte) * 1023.0 / 255.0));
        };
        std::uint32_t w = ten(c[0]) << 22 | ten(c[1]) << 12 | ten(c[2]) << 2 | (ten(c[3]) > 0 ? 3u : 0u);
        scale = 65535;
        return {w >> 16, w >> 16, w >> 16, w & 0xFFFF};
    }
    return c;
}

} // namespace Lanth::model
