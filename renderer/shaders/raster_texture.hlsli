// The raster pixel stage's texture sampling: texels from decoded textures or
// straight from the texture memory image, the console's clamp, mirror and mask
// of each axis, and its point, three-point and bilinear filters.

#ifndef LANTH_RASTER_TEXTURE_HLSLI
#define LANTH_RASTER_TEXTURE_HLSLI

#include "raster_common.hlsli"
#include "raster_draw_data.hlsli"

[[vk::binding(0, 1)]] Texture2D<float4> gTextures[LANTH_RASTER_TEXTURE_CAPACITY];
[[vk::binding(0, 2)]] Texture1D<uint> gTMEM[LANTH_RASTER_TEXTURE_CAPACITY];

// Sampling takes the texel of the coordinate plus this much. The console
// samples a pixel at its corner, where a 1:1 draw's coordinate lies exactly on
// a texel edge, and the interpolated coordinate can fall a rounding error
// short of it. Assumed: half the finest step of a rectangle's coordinates
// (1/1024 texel), so the nudge never takes a texel the console would not.
static const float PointSampleNudge = 1.0 / 2048.0;
// The filter weighs texels by the coordinate's five fraction bits (s10.5).
static const float TexelFractionSteps = 32.0;

// Texture filter (other-mode H bits 12-13) and palette type (bits 14-15).
static const uint FilterPoint = 0u;
static const uint FilterAverage = 3u;
static const uint PaletteRGBA16 = 2u;
static const uint PaletteIA16 = 3u;

// ---- Texture memory ----

uint tmemByte(uint tmem, uint index) {
    return gTMEM[tmem].Load(int2(index & 4095u, 0)) & 0xFFu;
}

float4 rgba5551(uint v) {
    uint3 c = uint3((v >> 11) & 31u, (v >> 6) & 31u, (v >> 1) & 31u);
    return float4(float3((c << 3) | (c >> 2)) / 255.0, (v & 1u) != 0u ? 1.0 : 0.0);
}

// One texel of a tile read straight from texture memory, as the console
// addresses it: rows of stride bytes, odd rows with their 32-bit words swapped
// in pairs, palettes in the upper half.
float4 tmemTexel(uint tmem, RDPTile tile, uint tlut, int2 texel) {
    uint fmt = uint(tile.fmt);
    uint siz = uint(tile.siz);
    bool rgba32 = fmt == 0u && siz == 3u;
    bool paletted = tlut >= PaletteRGBA16;
    uint shift = rgba32 ? 2u : siz;
    uint mask = (rgba32 || paletted) ? 0x7FFu : 0xFFFu;
    uint2 p = uint2(texel);
    uint row = uint(tile.address) + p.y * uint(tile.stride);
    uint column = (p.x << shift) >> 1;
    uint swap = (p.y & 1u) != 0u ? 4u : 0u;
    uint a0 = ((row + (column ^ swap)) & mask);
    uint a1 = ((row + ((column + 1u) ^ swap)) & mask);
    uint b0 = tmemByte(tmem, a0);
    uint b1 = tmemByte(tmem, a1);
    uint nibble = (p.x & 1u) != 0u ? (b0 & 0xFu) : (b0 >> 4);
    if (paletted && siz <= 1u) {
        uint entry = siz == 0u ? 0x800u + (uint(tile.palette) << 7) + (nibble << 3) : 0x800u + (b0 << 3);
        uint v = (tmemByte(tmem, entry) << 8) | tmemByte(tmem, entry + 1u);
        if (tlut == PaletteIA16) {
            return float4(float((v >> 8) & 0xFFu).xxx, float(v & 0xFFu)) / 255.0;
        }
        return rgba5551(v);
    }
    if (siz == 0u) {
        if (fmt == 3u) {
            uint i = nibble & 0xEu;
            return float4(float((i << 4) | (i << 1) | (i >> 2)).xxx / 255.0, (nibble & 1u) != 0u ? 1.0 : 0.0);
        }
        if (fmt == 2u) {
            return float(((uint(tile.palette) << 4) | nibble) & 0xFFu).xxxx / 255.0;
        }
        return float((nibble << 4) | nibble).xxxx / 255.0;
    }
    if (siz == 1u) {
        if (fmt == 3u) {
            return float4(float((b0 >> 4) * 17u).xxx, float((b0 & 0xFu) * 17u)) / 255.0;
        }
        return float(b0).xxxx / 255.0;
    }
    if (siz == 2u) {
        if (fmt == 0u) {
            return rgba5551((b0 << 8) | b1);
        }
        if (fmt == 3u) {
            return float4(float(b0).xxx, float(b1)) / 255.0;
        }
        return float4(b0, b1, b0, b1) / 255.0;
    }
    uint b2 = tmemByte(tmem, (a0 | 0x800u) & 0xFFFu);
    uint b3 = tmemByte(tmem, (a1 | 0x800u) & 0xFFFu);
    return float4(b0, b1, b2, b3) / 255.0;
}

// ---- Tile addressing ----

struct TileSampling {
    RDPTile tile;
    GPUTile gpu;
    // Clamp/mirror bits (bit 1 clamp, bit 0 mirror) and hardware sampler index.
    uint cms;
    uint cmt;
    uint samplerIndex;
};

// The clamp, mirror and mask of one axis, in the console's order.
int wrapAxis(int i, uint cm, uint maskSize, int clampMax) {
    if ((cm & 2u) != 0u) {
        i = clamp(i, 0, max(clampMax, 0));
    }
    if (maskSize != 0u) {
        if ((cm & 1u) != 0u && (uint(i) & maskSize) != 0u) {
            i = ~i;
        }
        i = int(uint(i) & (maskSize - 1u));
    }
    return i;
}

float4 fetchTexel(TileSampling s, bool rawTMEM, uint tlut, int2 texel) {
    int clampS = int(floor((s.tile.lrs - s.tile.uls) * 0.25));
    int clampT = int(floor((s.tile.lrt - s.tile.ult) * 0.25));
    int2 t = int2(wrapAxis(texel.x, s.cms, uint(s.tile.masks), clampS),
                  wrapAxis(texel.y, s.cmt, uint(s.tile.maskt), clampT));
    if (rawTMEM) {
        return tmemTexel(s.gpu.textureIndex, s.tile, tlut, t);
    }
    int2 scaled = int2(floor(float2(t) * float2(s.gpu.tcScaleX, s.gpu.tcScaleY)));
    return gTextures[s.gpu.textureIndex].Load(int3(scaled, 0));
}

// One axis of a hardware sampler's addressing: 0 wrap, 1 mirror, 2 clamp.
int samplerAddress(int i, uint mode, int size) {
    if (mode == 0u) {
        return ((i % size) + size) % size;
    }
    if (mode == 1u) {
        int m = ((i % (2 * size)) + 2 * size) % (2 * size);
        return m < size ? m : 2 * size - 1 - m;
    }
    return clamp(i, 0, size - 1);
}

// One texel of a tile whose addressing a hardware sampler reproduces (the
// sampler index is 1 + 3 × S mode + T mode), at a texel of the decoded
// texture. The addressing is done by hand and the texel loaded: sampling a
// texture picked from the array at run time went wrong on the software
// rasteriser these programs are tested on.
float4 samplerTexel(TileSampling s, int2 texel) {
    int2 size = max(int2(float2(s.gpu.textureWidth, s.gpu.textureHeight)), int2(1, 1));
    uint mode = s.samplerIndex - 1u;
    int2 t = int2(samplerAddress(texel.x, min(mode / 3u, 2u), size.x), samplerAddress(texel.y, mode % 3u, size.y));
    return gTextures[s.gpu.textureIndex].Load(int3(t, 0));
}

float4 tileTexel(TileSampling s, bool native, bool rawTMEM, uint tlut, int2 texel) {
    return native ? samplerTexel(s, texel) : fetchTexel(s, rawTMEM, tlut, texel);
}

// The console's filter of the four texels around a coordinate, by weights in
// 1/32 steps on 8-bit texels, rounded to the nearest step (half a step added
// before the shift): bilinear, or the three-point triangle of the nearer
// corner. In the average mode the three-point filter takes the mean of all
// four at the texel's middle (both fractions a half).
float4 filterTexels(float4 t00, float4 t10, float4 t01, float4 t11, float2 f, bool threePoint, bool average) {
    float4 a00 = round(t00 * 255.0);
    float4 a10 = round(t10 * 255.0);
    float4 a01 = round(t01 * 255.0);
    float4 a11 = round(t11 * 255.0);
    float n = TexelFractionSteps;
    if (threePoint) {
        if (average && f.x == 0.5 * n && f.y == 0.5 * n) {
            return floor((a00 + a10 + a01 + a11 + 2.0) * 0.25) / 255.0;
        }
        float4 sum = f.x + f.y < n ? a00 * n + f.x * (a10 - a00) + f.y * (a01 - a00)
                                   : a11 * n + (n - f.x) * (a01 - a11) + (n - f.y) * (a10 - a11);
        return floor((sum + 0.5 * n) / n) / 255.0;
    }
    float4 sum = (a00 * (n - f.x) + a10 * f.x) * (n - f.y) + (a01 * (n - f.x) + a11 * f.x) * f.y;
    return floor((sum + 0.5 * n * n) / (n * n)) / 255.0;
}

// The tile's texel at texture coordinate uv (texels before the shift).
float4 sampleTile(RenderParams rp, TileSampling s, float2 uv, bool copyMode) {
    float2 st = uv * float2(s.tile.shifts, s.tile.shiftt) - float2(s.tile.uls, s.tile.ult) * 0.25;
    uint filterMode = copyMode ? FilterPoint : bitField(rp.omH, 12u, 2u);
    bool rawTMEM = hasFlag(rp, FlagTMEMOverflow);
    uint tlut = bitField(rp.omH, 14u, 2u);
    // A sampler's tile is addressed in the decoded texture, which may be larger than the tile.
    bool native = s.samplerIndex != 0u && !rawTMEM;
    float2 scale = native ? float2(s.gpu.tcScaleX, s.gpu.tcScaleY) : float2(1.0, 1.0);
    if (filterMode == FilterPoint) {
        return tileTexel(s, native, rawTMEM, tlut, int2(floor((st + PointSampleNudge) * scale)));
    }
    // The coordinate already lies where the console samples (the pixel's
    // corner): texel i spans [i, i + 1) and the fraction weighs its neighbours.
    float2 p = (st + 0.5) * scale - 0.5;
    float2 steps = floor((p + PointSampleNudge) * TexelFractionSteps);
    float2 base = floor(steps / TexelFractionSteps);
    float2 f = steps - base * TexelFractionSteps;
    int2 i = int2(base);
    float4 t00 = tileTexel(s, native, rawTMEM, tlut, i);
    float4 t10 = tileTexel(s, native, rawTMEM, tlut, i + int2(1, 0));
    float4 t01 = tileTexel(s, native, rawTMEM, tlut, i + int2(0, 1));
    float4 t11 = tileTexel(s, native, rawTMEM, tlut, i + int2(1, 1));
    return filterTexels(t00, t10, t01, t11, f, !hasFlag(rp, FlagNoThreePoint), filterMode == FilterAverage);
}

TileSampling tileSamplingOf(RenderParams rp, RDPTile tile, GPUTile gpu, uint slot) {
    TileSampling s;
    s.tile = tile;
    s.gpu = gpu;
    if (hasFlag(rp, FlagDynamicTiles)) {
        // Tiles that differ per LOD level carry their own modes.
        s.cms = uint(s.tile.cms) & 3u;
        s.cmt = uint(s.tile.cmt) & 3u;
        s.samplerIndex = s.tile.nativeSampler & 0xFu;
    } else {
        s.cms = bitField(rp.flags, FlagTileModesShift + 4u * slot, 2u);
        s.cmt = bitField(rp.flags, FlagTileModesShift + 2u + 4u * slot, 2u);
        s.samplerIndex = bitField(rp.flags, FlagTileSamplerShift + 4u * slot, 4u);
    }
    return s;
}

TileSampling tileSampling(RenderParams rp, uint tileIndex, uint slot) {
    RDPTile tile;
    GPUTile gpu;
    unpackTile(tileWords(tileIndex), tile, gpu);
    return tileSamplingOf(rp, tile, gpu, slot);
}

#endif
