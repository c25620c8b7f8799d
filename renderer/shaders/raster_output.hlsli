// The raster pixel stage's output: the blender's colour as the console writes
// it, dithered to five bits a channel in a 16-bit image, handed to dual-source
// blending as a colour and, per channel, the share of the memory colour.

#ifndef LANTH_RASTER_OUTPUT_HLSLI
#define LANTH_RASTER_OUTPUT_HLSLI

#include "pixel_formats.hlsli"
#include "raster_common.hlsli"

// A hash of a pixel and the frame, for the noise inputs and the noise dither.
uint pixelHash(uint2 p, uint salt) {
    uint h = p.x * 0x8DA6B343u ^ p.y * 0xD8163841u ^ (FrParams.frameCount + salt) * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

// The amount the draw's RGB dither (other-mode H bits 6-7) adds at the pixel
// before a 16-bit image drops three bits of each channel.
uint rasterDither(RenderParams rp, uint2 pixel) {
    return ditherValue(bitField(rp.omH, 6u, 2u), pixel, pixelHash(pixel, 2u));
}

// The amount the draw's alpha dither (other-mode H bits 4-5) adds to the
// combiner's alpha before the blender takes its factor from it, the sum held
// at 255: the matrix value M of the RGB dither's pattern at the pixel
// (pattern), 7 - M (not pattern), a random 0 to 7 (noise), or nothing.
// assumed: the pattern adds M itself, where the RGB dither's rounding adds
// 7 - M (the two change as many pixels); where the RGB dither is noise or off,
// the pattern is the magic square; the shade's alpha, as the blender's A
// input, takes no dither.
uint alphaDither(RenderParams rp, uint2 pixel) {
    uint select = bitField(rp.omH, 4u, 2u);
    if (select == 3u) {
        return 0u;
    }
    if (select == 2u) {
        return pixelHash(pixel, 3u) & 7u;
    }
    uint2 pattern = bitField(rp.omH, 6u, 2u) == 1u ? DitherPatternBayer : DitherPatternMagicSquare;
    uint m = ditherPatternEntry(pattern, (pixel.y & 3u) * 4u + (pixel.x & 3u));
    return select == 0u ? m : 7u - m;
}

struct RasterOutput {
    float3 color;
    // The share of the memory colour each channel keeps.
    float3 memoryShare;
};

// The pixel from the blender's results over black memory (atBlack) and over
// white memory (atWhite), in 8-bit units. The GPU's blending mixes the colour with
// memory by a share of 1/255 steps, which meets both results exactly and lies
// between them elsewhere. In a 16-bit image the dither is added and, where
// memory does not show, the channel is written as the 16-bit pixel the
// console keeps; where it shows, the three bits dropped on the way to guest
// memory hold what the dither added.
RasterOutput rasterOutput(float3 atBlack, float3 atWhite, uint dither, bool fiveBitColor) {
    if (fiveBitColor) {
        float3 b = min(atBlack + float(dither), 255.0);
        float3 w = min(atWhite + float(dither), 255.0);
        uint3 five = uint3(b) >> 3;
        float3 kept = float3((five << 3) | (five >> 2));
        bool3 still = atBlack == atWhite;
        atBlack = still ? kept : b;
        atWhite = still ? kept : w;
    }
    RasterOutput o;
    float3 share = atWhite - atBlack;
    float3 own = 255.0 - share;
    o.color = own > 0.0 ? atBlack / own : float3(0.0, 0.0, 0.0);
    o.memoryShare = share / 255.0;
    return o;
}

// The 8-bit memory colour as the blender reads it: a 16-bit image keeps five
// bits a channel, which enter as c << 3, the low bits zero.
float3 memoryUnits(float3 stored, bool fiveBitColor) {
    uint3 m = uint3(round(saturate(stored) * 255.0));
    if (fiveBitColor) {
        m = (m >> 3) << 3;
    }
    return float3(m);
}

// The pixel from the blender's result over the memory colour itself, in 8-bit
// units: written as it is, dithered to five bits a channel in a 16-bit image;
// memory no longer shows through the GPU's blending.
RasterOutput rasterOutputOverMemory(float3 blended, uint dither, bool fiveBitColor) {
    if (fiveBitColor) {
        uint3 five = uint3(min(blended + float(dither), 255.0)) >> 3;
        blended = float3((five << 3) | (five >> 2));
    }
    RasterOutput o;
    o.color = blended / 255.0;
    o.memoryShare = float3(0.0, 0.0, 0.0);
    return o;
}

#endif
