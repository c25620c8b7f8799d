// The console's pixel and depth encodings, its byte order and its dither, as
// the framebuffer passes share them. Rounding is to nearest even throughout
// (round() is round-half-even).

#ifndef LANTH_PIXEL_FORMATS_HLSLI
#define LANTH_PIXEL_FORMATS_HLSLI

static const uint FmtRGBA = 0;
static const uint FmtCI = 2;
static const uint FmtIA = 3;
static const uint FmtI = 4;
static const uint FmtDepth = 5;

static const uint Siz4 = 0;
static const uint Siz8 = 1;
static const uint Siz16 = 2;
static const uint Siz32 = 3;

// Guest images are big-endian: a 16-bit pixel has its two bytes swapped, a
// 32-bit pixel its four bytes reversed.
uint swapPixelBytes(uint value, uint siz) {
    if (siz == Siz16) {
        return ((value & 0xFFu) << 8) | ((value >> 8) & 0xFFu);
    }
    if (siz == Siz32) {
        return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
    }
    return value;
}

uint widen5(uint c) {
    return (c << 3) | (c >> 2);
}

float4 decodeRGBA5551(uint value) {
    uint3 c = uint3((value >> 11) & 31u, (value >> 6) & 31u, (value >> 1) & 31u);
    return float4(float3(widen5(c.r), widen5(c.g), widen5(c.b)) / 255.0, (value & 1u) != 0 ? 1.0 : 0.0);
}

uint toByte(float c) {
    return uint(round(clamp(c * 255.0, 0.0, 255.0)));
}

// The dither is the amount added before the three low bits go (see ditherValue).
uint encodeRGBA5551(float4 color, uint dither, bool usesHDR) {
    uint r = min(toByte(color.r) + dither, 255u) >> 3;
    uint g = min(toByte(color.g) + dither, 255u) >> 3;
    uint b = min(toByte(color.b) + dither, 255u) >> 3;
    float range = usesHDR ? 65535.0 : 255.0;
    uint alpha = (uint(round(saturate(color.a) * range)) % 8u) >> 2;
    return (r << 11) | (g << 6) | (b << 1) | alpha;
}

float4 decodeRGBA32(uint value) {
    return float4((value >> 24) & 0xFFu, (value >> 16) & 0xFFu, (value >> 8) & 0xFFu, value & 0xFFu) / 255.0;
}

uint encodeRGBA32(float4 color) {
    return (toByte(color.r) << 24) | (toByte(color.g) << 16) | (toByte(color.b) << 8) | toByte(color.a);
}

float4 decode8Bit(uint value) {
    return (value & 0xFFu).xxxx / 255.0;
}

// 8-bit images keep even columns in red and odd columns in green.
uint encode8Bit(float4 color, uint fmt, bool oddColumn) {
    if (fmt != FmtCI && fmt != FmtI) {
        return 0;
    }
    return toByte(oddColumn ? color.g : color.r);
}

// A depth word: 3-bit exponent, 11-bit mantissa and 2 bits of slope.
float decodeDepth(uint word) {
    uint exponent = (word >> 13) & 7u;
    uint mantissa = (word >> 2) & 0x7FFu;
    uint value = (mantissa << (6 - min(exponent, 6u))) + (0x40000u - (0x40000u >> exponent));
    return float(value) / 262143.0;
}

// From an 18-bit depth value: the exponent counts its leading ones.
uint encodeDepthValue(uint value) {
    // The exponent counts the value's leading ones from bit 17, at most 7:
    // the bits below the first zero, found without a loop per pixel.
    uint zeros = ~value & 0x3F800u;
    uint exponent = zeros == 0u ? 7u : min(17u - firstbithigh(zeros), 7u);
    uint mantissa = (value >> (6 - min(exponent, 6u))) & 0x7FFu;
    return (exponent << 13) | (mantissa << 2);
}

uint encodeDepth(float depth) {
    return encodeDepthValue(uint(round(clamp(depth, 0.0, 1.0) * 262143.0)));
}

// The 4 x 4 patterns, row by row: magic square 0 6 1 7 / 4 2 5 3 / 3 5 2 4 / 7 1 6 0
// and Bayer 0 4 1 5 / 4 0 5 1 / 3 7 2 6 / 7 3 6 2, one hex digit an entry from the
// lowest, the first two rows in the first word. Words, not arrays: a shader
// array is filled anew by every invocation before it is read.
static const uint2 DitherPatternMagicSquare = uint2(0x35247160u, 0x06174253u);
static const uint2 DitherPatternBayer = uint2(0x15045140u, 0x26376273u);

uint ditherPatternEntry(uint2 pattern, uint index) {
    return ((index < 8u ? pattern.x : pattern.y) >> ((index & 7u) * 4u)) & 0xFu;
}

// Sixteen rounds of the TEA mix over (seed, pixel index).
uint initRand(uint first, uint second) {
    uint sum = 0;
    for (uint i = 0; i < 16; i++) {
        sum += 0x9E3779B9u;
        first += ((second << 4) + 0xA341316Cu) ^ (second + sum) ^ ((second >> 5) + 0xC8013EA4u);
        second += ((first << 4) + 0xAD90777Du) ^ (first + sum) ^ ((first >> 5) + 0x7E95761Eu);
    }
    return first;
}

// The console rounds a channel up to the next 16-bit step where its three low
// bits exceed the pattern's value M at the pixel, so the amount added before
// they are dropped is 7 - M. Pattern 2 draws M from the seed; any other
// pattern adds nothing.
static const uint DitherPatternNone = 3u;

uint ditherValue(uint pattern, uint2 pixel, uint randomSeed) {
    uint index = (pixel.y & 3u) * 4 + (pixel.x & 3u);
    if (pattern == 0) {
        return 7u - ditherPatternEntry(DitherPatternMagicSquare, index);
    }
    if (pattern == 1) {
        return 7u - ditherPatternEntry(DitherPatternBayer, index);
    }
    if (pattern == 2) {
        return 7u - (randomSeed & 7u);
    }
    return 0;
}

// The dither of a RAM transfer at a pixel (index: its place in the image).
// Only the random pattern's seed is worth its sixteen rounds: the other
// patterns never read it.
uint transferDither(uint pattern, uint2 pixel, uint seed, uint index) {
    if (pattern != 2u) {
        return ditherValue(pattern, pixel, 0u);
    }
    return ditherValue(pattern, pixel, initRand(seed, index));
}

// The push constants of the RAM transfers.
struct FbCommonCB {
    uint2 offset;
    uint2 resolution;
    uint fmt;
    uint siz;
    uint ditherPattern;
    uint ditherRandomSeed;
    uint usesHDR;
};

#endif
