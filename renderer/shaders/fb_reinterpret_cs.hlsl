// Reads a framebuffer as if it had been written in another pixel format.

#include "pixel_formats.hlsli"

struct FbReinterpretCB {
    uint2 resolution;
    float sampleScale;
    uint srcSiz;
    uint srcFmt;
    uint dstSiz;
    uint dstFmt;
    uint tlutFormat;
    uint ditherPattern;
    uint ditherRandomSeed;
    uint2 ditherOffset;
    uint usesHDR;
    // The tile's palette number, which 4-bit indices read.
    uint palette;
    // The source copy's resolution scale: each of the console's pixels is a
    // block of its texels, read at the block's first.
    float2 resolutionScale;
};

[[vk::push_constant]] ConstantBuffer<FbReinterpretCB> gConstants;
[[vk::binding(1, 0)]] Texture2D<float4> gInputColor;
[[vk::binding(2, 0)]] Texture1D<uint> gInputTLUT;
[[vk::binding(3, 0)]] RWTexture2D<float4> gOutput;

uint tlutByte(uint address) {
    return gInputTLUT.Load(int2(address & 4095u, 0)) & 0xFFu;
}

// The palette entry at `address` of texture memory, as the tile's palette
// type decodes it.
float4 paletteEntry(uint address) {
    uint entry = (tlutByte(address) << 8) | tlutByte(address + 1);
    uint tlut = gConstants.tlutFormat - 1;
    if (tlut == 0x8000) {
        return decodeRGBA5551(entry);
    }
    if (tlut == 0xC000) {
        return float4((entry >> 8).xxx, entry & 0xFFu) / 255.0;
    }
    return float4(0.0, 0.0, 0.0, 1.0);
}

// Palette entry `index` of the upper half of texture memory.
float4 paletteColor(uint index) {
    return paletteEntry(2048 + index * 8);
}

// A 4-bit texel as texture memory decodes it: through the tile's 16-entry
// palette, or by the tile's format.
float4 fourBitTexel(uint nibble, uint fmt) {
    if (gConstants.tlutFormat > 0) {
        return paletteEntry(2048 + (gConstants.palette << 7) + (nibble << 3));
    }
    if (fmt == FmtIA) {
        uint i = nibble & 0xEu;
        return float4(float((i << 4) | (i << 1) | (i >> 2)).xxx / 255.0, (nibble & 1u) != 0 ? 1.0 : 0.0);
    }
    if (fmt == FmtCI) {
        return float(((gConstants.palette << 4) | nibble) & 0xFFu).xxxx / 255.0;
    }
    if (fmt == FmtRGBA || fmt == FmtI) {
        return float((nibble << 4) | nibble).xxxx / 255.0;
    }
    return float4(0.0, 0.0, 0.0, 1.0);
}

// The pixel as the console keeps it in memory: 16-bit colour with the
// image's dither, the byte of an 8-bit image (source is the console's pixel).
uint pixelWord(uint2 source, float4 color) {
    if (gConstants.srcSiz == Siz16) {
        uint2 ditherPixel = source + gConstants.ditherOffset;
        uint dither = transferDither(gConstants.ditherPattern, ditherPixel, gConstants.ditherRandomSeed,
                                     ditherPixel.y * gConstants.resolution.x + ditherPixel.x);
        return encodeRGBA5551(color, dither, gConstants.usesHDR != 0);
    }
    return toByte(saturate((source.x & 1u) != 0 ? color.g : color.r));
}

// A scale of zero is none.
float2 copyScale() {
    float2 scale = gConstants.resolutionScale;
    return float2(scale.x > 0.0 ? scale.x : 1.0, scale.y > 0.0 ? scale.y : 1.0);
}

// The console's texel that output texel `texel` shows: the last one whose
// block, starting at floor(t x scale) as the tile is sampled, begins at or
// before it.
uint2 consoleTexel(uint2 texel) {
    return uint2(max(ceil((float2(texel) + 1.0) / copyScale()) - 1.0, float2(0.0, 0.0)));
}

// `pixel` is the console's texel of the output, so that the nibble or byte
// it takes of a pixel is the console's, at any resolution scale.
float4 reinterpret(uint2 pixel) {
    uint2 source = uint2(uint(floor(float(pixel.x) * gConstants.sampleScale)), pixel.y);
    float4 color = gInputColor.Load(int3(uint2(floor(float2(source) * copyScale())), 0));
    uint srcFmt = gConstants.srcFmt;
    uint srcSiz = gConstants.srcSiz;
    uint dstFmt = gConstants.dstFmt;
    uint dstSiz = gConstants.dstSiz;
    if (srcFmt == FmtRGBA && srcSiz == Siz16 && dstSiz == Siz8 && gConstants.tlutFormat > 0) {
        // 16-bit colour read as 8-bit palette indices.
        uint word = pixelWord(source, color);
        uint index = (pixel.x & 1u) == 0 ? (word >> 8) : (word & 0xFFu);
        return paletteColor(index);
    }
    if (dstSiz == Siz4 && ((srcFmt == FmtRGBA && srcSiz == Siz16) || srcSiz == Siz8)) {
        // Four or two 4-bit texels a pixel, the first in the high nibble.
        uint count = srcSiz == Siz16 ? 4u : 2u;
        uint nibble = (pixelWord(source, color) >> (4u * (count - 1u - pixel.x % count))) & 0xFu;
        return fourBitTexel(nibble, dstFmt);
    }
    if (srcSiz == Siz8 && dstSiz == Siz8 && (dstFmt == FmtCI || dstFmt == FmtI || dstFmt == FmtIA)) {
        uint value = pixelWord(source, color);
        // 8-bit indices read through a palette give its entries, as texture memory would.
        if (dstFmt == FmtCI && gConstants.tlutFormat > 0) {
            return paletteColor(value);
        }
        if (dstFmt != FmtIA) {
            return value.xxxx / 255.0;
        }
        uint high = value >> 4;
        uint low = value & 15u;
        return float4(((high << 4) | high).xxx, (low << 4) | low) / 255.0;
    }
    if (srcFmt == FmtRGBA && srcSiz == Siz16 && dstFmt == FmtIA && dstSiz == Siz16) {
        uint4 u = uint4(round(clamp(color * 1023.0, 0.0, 1023.0)));
        uint word = (u.r << 22) | (u.g << 12) | (u.b << 2) | (u.a > 0 ? 3u : 0u);
        float intensity = float(word >> 16) / 65535.0;
        return float4(intensity.xxx, float(word & 0xFFFFu) / 65535.0);
    }
    return color;
}

[numthreads(8, 8, 1)]
void CSMain(uint3 id : SV_DispatchThreadID) {
    if (any(id.xy >= gConstants.resolution)) {
        return;
    }
    gOutput[id.xy] = reinterpret(consoleTexel(id.xy));
}
