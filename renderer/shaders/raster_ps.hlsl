// The raster pixel stage: the console's pixel pipeline for one draw's render
// state. Texture sampling (clamp, mirror, mask, point, three-point and
// bilinear filtering, LOD, palettes from texture memory), both colour
// combiner cycles, alpha compare, the decal depth compare, coverage, and the
// blender, which hands the framebuffer term to dual-source blending: the first
// output is the colour, the second's alpha the factor of the source.
//
// RASTER_FLAT_INPUT reads the flat colour ("COLOR1"); RASTER_MULTISAMPLE
// weighs coverage by the samples the pixel covers.

#include "raster_common.hlsli"

[[vk::binding(0, 1)]] Texture2D<float4> gTextures[LANTH_RASTER_TEXTURE_CAPACITY];
[[vk::binding(0, 2)]] Texture1D<uint> gTMEM[LANTH_RASTER_TEXTURE_CAPACITY];
[[vk::binding(2, 3)]] Texture2D<float> gBackgroundDepth;

// A decal passes where its depth lies this close to the background's.
static const float DecalDepthTolerance = 1.0 / 1024.0;
// The blender reads memory coverage as full.
static const float MemoryCoverage = 1.0;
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

// Noise of the combiner and the dithered alpha compare, per pixel and frame.
float pixelNoise(uint2 p, uint salt) {
    uint h = p.x * 0x8DA6B343u ^ p.y * 0xD8163841u ^ (FrParams.frameCount + salt) * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return float(h & 0xFFFFu) * (1.0 / 65535.0);
}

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
// 1/32 steps on 8-bit texels, truncated: bilinear, or the three-point triangle
// of the nearer corner.
float4 filterTexels(float4 t00, float4 t10, float4 t01, float4 t11, float2 f, bool threePoint) {
    float4 a00 = round(t00 * 255.0);
    float4 a10 = round(t10 * 255.0);
    float4 a01 = round(t01 * 255.0);
    float4 a11 = round(t11 * 255.0);
    float n = TexelFractionSteps;
    if (threePoint) {
        float4 sum = f.x + f.y < n ? a00 * n + f.x * (a10 - a00) + f.y * (a01 - a00)
                                   : a11 * n + (n - f.x) * (a01 - a11) + (n - f.y) * (a10 - a11);
        return floor(sum / n) / 255.0;
    }
    float4 sum = (a00 * (n - f.x) + a10 * f.x) * (n - f.y) + (a01 * (n - f.x) + a11 * f.x) * f.y;
    return floor(sum / (n * n)) / 255.0;
}

// The tile's texel at texture coordinate uv (texels before the shift).
float4 sampleTile(RenderParams rp, TileSampling s, float2 uv, bool copyMode) {
    float2 st = uv * float2(s.tile.shifts, s.tile.shiftt) - float2(s.tile.uls, s.tile.ult) * 0.25;
    uint filterMode = copyMode ? FilterPoint : bitField(rp.omH, 12u, 2u);
    bool rawTMEM = bitSet(rp.flags, 8u);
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
    float2 f = filterMode == FilterAverage ? float2(0.5, 0.5) * TexelFractionSteps
                                           : steps - base * TexelFractionSteps;
    int2 i = int2(base);
    float4 t00 = tileTexel(s, native, rawTMEM, tlut, i);
    float4 t10 = tileTexel(s, native, rawTMEM, tlut, i + int2(1, 0));
    float4 t01 = tileTexel(s, native, rawTMEM, tlut, i + int2(0, 1));
    float4 t11 = tileTexel(s, native, rawTMEM, tlut, i + int2(1, 1));
    bool threePoint = !bitSet(rp.flags, 4u) && filterMode != FilterAverage;
    return filterTexels(t00, t10, t01, t11, f, threePoint);
}

TileSampling tileSampling(RenderParams rp, uint tileIndex, uint slot) {
    TileSampling s;
    s.tile = RDPTiles[tileIndex];
    s.gpu = GPUTiles[tileIndex];
    if (bitSet(rp.flags, 7u)) {
        // Tiles that differ per LOD level carry their own modes.
        s.cms = uint(s.tile.cms) & 3u;
        s.cmt = uint(s.tile.cmt) & 3u;
        s.samplerIndex = s.tile.nativeSampler & 0xFu;
    } else {
        s.cms = bitField(rp.flags, 9u + 4u * slot, 2u);
        s.cmt = bitField(rp.flags, 11u + 4u * slot, 2u);
        s.samplerIndex = bitField(rp.flags, 19u + 4u * slot, 4u);
    }
    return s;
}

// ---- Colour combiner ----

struct CombinerInputs {
    float4 combined;
    float4 texel0;
    float4 texel1;
    float4 prim;
    float4 shade;
    float4 env;
    float3 keyCenter;
    float3 keyScale;
    float k4;
    float k5;
    float noise;
    float lodFraction;
    float primLodFraction;
};

// Selectors 0 to 5 name the same six colours in every input.
float4 sharedInput(uint s, CombinerInputs c) {
    switch (s) {
    case 0u: return c.combined;
    case 1u: return c.texel0;
    case 2u: return c.texel1;
    case 3u: return c.prim;
    case 4u: return c.shade;
    case 5u: return c.env;
    default: return float4(0.0, 0.0, 0.0, 0.0);
    }
}

float3 colorA(uint s, CombinerInputs c) {
    if (s < 6u) {
        return sharedInput(s, c).rgb;
    }
    return s == 6u ? float3(1.0, 1.0, 1.0) : (s == 7u ? c.noise.xxx : float3(0.0, 0.0, 0.0));
}

float3 colorB(uint s, CombinerInputs c) {
    if (s < 6u) {
        return sharedInput(s, c).rgb;
    }
    return s == 6u ? c.keyCenter : (s == 7u ? c.k4.xxx : float3(0.0, 0.0, 0.0));
}

float3 colorC(uint s, CombinerInputs c) {
    if (s < 6u) {
        return sharedInput(s, c).rgb;
    }
    if (s == 6u) {
        return c.keyScale;
    }
    if (s <= 12u) {
        // Alphas: combined, texel 0, texel 1, primitive, shade, environment.
        return sharedInput(s - 7u, c).aaa;
    }
    switch (s) {
    case 13u: return c.lodFraction.xxx;
    case 14u: return c.primLodFraction.xxx;
    case 15u: return c.k5.xxx;
    default: return float3(0.0, 0.0, 0.0);
    }
}

float3 colorD(uint s, CombinerInputs c) {
    if (s < 6u) {
        return sharedInput(s, c).rgb;
    }
    return s == 6u ? float3(1.0, 1.0, 1.0) : float3(0.0, 0.0, 0.0);
}

// Alpha inputs A, B and D.
float alphaABD(uint s, CombinerInputs c) {
    if (s < 6u) {
        return sharedInput(s, c).a;
    }
    return s == 6u ? 1.0 : 0.0;
}

float alphaC(uint s, CombinerInputs c) {
    if (s == 0u) {
        return c.lodFraction;
    }
    if (s < 6u) {
        return sharedInput(s, c).a;
    }
    return s == 6u ? c.primLodFraction : 0.0;
}

// A combiner result as the console keeps it, in nine bits of 8-bit units:
// 256 up to NineBitNegative saturate to 255 and the rest read 0, so a sum
// past that wraps to black and a difference below 0 reads as black or, further
// down, as full. Assumed: the split at bit 7 (0x180), which holds 300 as an
// overflow and 400 as negative.
static const uint NineBitNegative = 0x180u;

float nineBits(float v) {
    if (v >= 0.0 && v <= 1.0) {
        return v;
    }
    uint n = uint(int(round(v * 255.0))) & 0x1FFu;
    return n < 256u ? float(n) / 255.0 : (n < NineBitNegative ? 1.0 : 0.0);
}

// One combiner cycle, (A - B) * C + D, kept in nine bits as the cycle's output is.
float4 combineCycle(RenderParams rp, uint cycle, CombinerInputs c) {
    uint a, b, cc, d, aa, ab, ac, ad;
    if (cycle == 0u) {
        a = bitField(rp.ccL, 20u, 4u);
        cc = bitField(rp.ccL, 15u, 5u);
        aa = bitField(rp.ccL, 12u, 3u);
        ac = bitField(rp.ccL, 9u, 3u);
        b = bitField(rp.ccH, 28u, 4u);
        d = bitField(rp.ccH, 15u, 3u);
        ab = bitField(rp.ccH, 12u, 3u);
        ad = bitField(rp.ccH, 9u, 3u);
    } else {
        a = bitField(rp.ccL, 5u, 4u);
        cc = bitField(rp.ccL, 0u, 5u);
        aa = bitField(rp.ccH, 21u, 3u);
        ac = bitField(rp.ccH, 18u, 3u);
        b = bitField(rp.ccH, 24u, 4u);
        d = bitField(rp.ccH, 6u, 3u);
        ab = bitField(rp.ccH, 3u, 3u);
        ad = bitField(rp.ccH, 0u, 3u);
    }
    float3 rgb = (colorA(a, c) - colorB(b, c)) * colorC(cc, c) + colorD(d, c);
    float alpha = (alphaABD(aa, c) - alphaABD(ab, c)) * alphaC(ac, c) + alphaABD(ad, c);
    return float4(nineBits(rgb.r), nineBits(rgb.g), nineBits(rgb.b), nineBits(alpha));
}

// ---- Blender ----

// A blender value as X + k × memory colour, so the framebuffer term can be
// left to the hardware.
struct BlendTerm {
    float3 x;
    float k;
};

BlendTerm blendTerm(float3 x, float k) {
    BlendTerm t;
    t.x = x;
    t.k = k;
    return t;
}

BlendTerm blendColorInput(uint s, BlendTerm pixel, RDPParams params) {
    switch (s) {
    case 0u: return pixel;
    case 1u: return blendTerm(float3(0.0, 0.0, 0.0), 1.0);
    case 2u: return blendTerm(params.blendColor.rgb, 0.0);
    default: return blendTerm(params.fogColor.rgb, 0.0);
    }
}

float blendAlphaA(uint s, float pixelAlpha, float shadeAlpha, RDPParams params) {
    switch (s) {
    case 0u: return pixelAlpha;
    case 1u: return params.fogColor.a;
    case 2u: return shadeAlpha;
    default: return 0.0;
    }
}

float blendAlphaB(uint s, float a) {
    switch (s) {
    case 0u: return 1.0 - a;
    case 1u: return MemoryCoverage;
    case 2u: return 1.0;
    default: return 0.0;
    }
}

// One blender cycle: (P × A + M × B) / (A + B), or P alone when it does not blend.
BlendTerm blendCycle(RenderParams rp, uint cycle, bool blends, BlendTerm pixel, float pixelAlpha, float shadeAlpha,
                     RDPParams params) {
    uint shift = cycle == 0u ? 0u : 2u;
    uint p = bitField(rp.omL, 30u - shift, 2u);
    uint a = bitField(rp.omL, 26u - shift, 2u);
    uint m = bitField(rp.omL, 22u - shift, 2u);
    uint b = bitField(rp.omL, 18u - shift, 2u);
    BlendTerm tp = blendColorInput(p, pixel, params);
    if (!blends) {
        return tp;
    }
    BlendTerm tm = blendColorInput(m, pixel, params);
    float fa = blendAlphaA(a, pixelAlpha, shadeAlpha, params);
    float fb = blendAlphaB(b, fa);
    float sum = fa + fb;
    float scale = sum > 0.0 ? 1.0 / sum : 1.0;
    return blendTerm((tp.x * fa + tm.x * fb) * scale, (tp.k * fa + tm.k * fb) * scale);
}

// ---- The pixel ----

// The share of the pixel's samples the primitive covers; one sample covers it fully.
static float pixelCoverage = 1.0;

bool RasterPS(const RenderParams rp, float4 vertexPosition, float2 vertexUV, float4 vertexSmoothColor,
              float4 vertexFlatColor, bool highlight, out float4 resultColor, out float4 resultAlpha) {
    resultColor = float4(0.0, 0.0, 0.0, 0.0);
    resultAlpha = float4(0.0, 0.0, 0.0, 0.0);
    RenderIndices indices = instanceRenderIndices[gConstants.renderIndex];
    RDPParams params = instanceRDPParams[indices.instanceIndex];
    uint cycle = cycleType(rp);
    float4 shade = bitSet(rp.flags, 3u) ? vertexSmoothColor : vertexFlatColor;
    if (cycle == CycleFill) {
        resultColor = shade;
        resultAlpha = float4(1.0, 1.0, 1.0, 1.0);
        return true;
    }

    uint2 pixel = uint2(floor(vertexPosition.xy));
    if (!bitSet(rp.flags, 27u)) {
        // Not upscaled: the noise follows the console's own pixels.
        pixel = uint2(floor(vertexPosition.xy / max(FbParams.resolutionScale, float2(1.0, 1.0))));
    }

    CombinerInputs c;
    c.combined = float4(0.0, 0.0, 0.0, 0.0);
    c.texel0 = float4(0.0, 0.0, 0.0, 0.0);
    c.texel1 = float4(0.0, 0.0, 0.0, 0.0);
    c.prim = params.primColor;
    c.shade = shade;
    c.env = params.envColor;
    c.keyCenter = float3(params.keyCenterR, params.keyCenterG, params.keyCenterB);
    c.keyScale = float3(params.keyScaleR, params.keyScaleG, params.keyScaleB);
    c.k4 = float(params.convertK4) / 255.0;
    c.k5 = float(params.convertK5) / 255.0;
    c.noise = pixelNoise(pixel, 0u);
    // One-cycle mode has no level-of-detail stage: its LOD fraction reads full (0xFF).
    c.lodFraction = cycle == CycleOne ? 1.0 : 0.0;
    c.primLodFraction = params.primLOD.x;

    // Tiles, with the level of detail choosing the pair in two-cycle mode.
    uint tile0 = indices.rdpTileIndex;
    uint tile1 = indices.rdpTileCount > 1u ? tile0 + 1u : tile0;
    bool textureLOD = bitSet(rp.omH, 16u) && cycle == CycleTwo && !bitSet(rp.flags, 0u) &&
                      indices.rdpTileCount > 1u;
    if (textureLOD) {
        float2 scale = bitSet(rp.flags, 28u) ? float2(1.0, 1.0) : FbParams.resolutionScale;
        float2 dx = ddx(vertexUV) * scale;
        float2 dy = ddy(vertexUV) * scale;
        float lod = max(max(abs(dx.x), abs(dx.y)), max(abs(dy.x), abs(dy.y)));
        uint detail = bitField(rp.omH, 17u, 2u);
        uint maxLevel = indices.rdpTileCount - 1u;
        float minLevel = max(params.primLOD.y, 1.0 / 32.0);
        lod = max(lod, minLevel);
        uint level = 0u;
        if (lod >= 2.0) {
            level = min(uint(floor(log2(lod))), maxLevel);
        }
        float fraction = saturate(lod / exp2(float(level)) - 1.0);
        if (lod < 1.0) {
            // Sharpen extrapolates below level 0; detail blends the detail tile in.
            fraction = detail == 1u ? lod - 1.0 : (detail == 2u ? lod : 0.0);
        }
        c.lodFraction = fraction;
        uint first = detail == 2u && lod >= 1.0 ? min(level + 1u, maxLevel) : level;
        tile0 = indices.rdpTileIndex + first;
        tile1 = indices.rdpTileIndex + min(first + 1u, maxLevel);
    }
    bool copyMode = cycle == CycleCopy;
    if (bitSet(rp.flags, 17u) || copyMode) {
        c.texel0 = sampleTile(rp, tileSampling(rp, tile0, 0u), vertexUV, copyMode);
    }
    if (bitSet(rp.flags, 18u) && !copyMode) {
        c.texel1 = sampleTile(rp, tileSampling(rp, tile1, 1u), vertexUV, false);
    }

    float4 combined;
    if (copyMode) {
        combined = c.texel0;
    } else if (cycle == CycleTwo) {
        c.combined = combineCycle(rp, 0u, c);
        combined = combineCycle(rp, 1u, c);
    } else {
        // One cycle runs the second cycle's selectors.
        combined = combineCycle(rp, 1u, c);
    }

    // Coverage: one sample covers the pixel fully.
    float coverage = pixelCoverage;
    float alpha = combined.a;
    if (bitSet(rp.omL, 12u)) {
        alpha *= coverage;
    }

    // Alpha compare. Copy mode writes only the texels whose alpha is set.
    uint alphaCompare = bitField(rp.omL, 0u, 2u);
    if (copyMode) {
        if ((alphaCompare & 1u) != 0u && alpha <= 0.0) {
            return false;
        }
    } else if (alphaCompare == 1u && alpha < params.blendColor.a) {
        return false;
    } else if (alphaCompare == 3u && alpha < pixelNoise(pixel, 1u)) {
        return false;
    }

    // Decal depth compares against the background's depth.
    bool depthCompare = bitSet(rp.omL, 4u);
    if (!copyMode && depthCompare && bitField(rp.omL, 10u, 2u) == 3u) {
        float z = bitSet(rp.omL, 2u) ? params.primDepth.x : vertexPosition.z;
        if (bitSet(rp.flags, 1u)) {
            z = saturate(z);
        }
        float background = gBackgroundDepth.Load(int3(int2(floor(vertexPosition.xy)), 0));
        if (abs(z - background) > DecalDepthTolerance) {
            return false;
        }
    }

    // Blender.
    float outputAlpha = bitField(rp.omL, 8u, 2u) == 2u ? 1.0 : alpha;
    BlendTerm result;
    if (copyMode) {
        result = blendTerm(combined.rgb, 0.0);
    } else {
        bool forceBlend = bitSet(rp.omL, 14u);
        BlendTerm pixelTerm = blendTerm(combined.rgb, 0.0);
        // The renderer marks the two recognised two-cycle forms; a mark on any
        // other form is ignored, so the result never depends on it.
        uint p0 = bitField(rp.omL, 30u, 2u);
        uint a0 = bitField(rp.omL, 26u, 2u);
        uint m0 = bitField(rp.omL, 22u, 2u);
        uint b0 = bitField(rp.omL, 18u, 2u);
        uint p1 = bitField(rp.omL, 28u, 2u);
        uint a1 = bitField(rp.omL, 24u, 2u);
        uint m1 = bitField(rp.omL, 20u, 2u);
        uint b1 = bitField(rp.omL, 16u, 2u);
        bool memoryForm = cycle == CycleTwo && forceBlend && m0 == 1u && m1 == 1u && p1 == 0u && b0 == 0u && b1 == 0u;
        bool standardForm = memoryForm && bitSet(rp.flags, 5u) && p0 == 0u && a0 == 0u && a1 == 0u;
        bool secondForm = memoryForm && bitSet(rp.flags, 6u) && p0 != 1u;
        if (standardForm) {
            // Standard two-cycle blend: pixel × a² + memory × (1 − a²).
            float a2 = combined.a * combined.a;
            result = blendTerm(combined.rgb * a2, 1.0 - a2);
        } else if (secondForm) {
            BlendTerm first = blendCycle(rp, 0u, true, pixelTerm, combined.a, shade.a, params);
            float secondAlpha = blendAlphaA(a1, combined.a, shade.a, params);
            result = blendTerm(first.x * secondAlpha, first.k * secondAlpha + (1.0 - secondAlpha));
        } else if (cycle == CycleTwo) {
            BlendTerm first = blendCycle(rp, 0u, true, pixelTerm, combined.a, shade.a, params);
            result = blendCycle(rp, 1u, forceBlend, first, combined.a, shade.a, params);
        } else {
            result = blendCycle(rp, 0u, forceBlend, pixelTerm, combined.a, shade.a, params);
        }
    }
    float factor = saturate(1.0 - result.k);
    if (!bitSet(rp.flags, 29u)) {
        factor = round(factor * 255.0) / 255.0;
    }
    float3 color = factor > 0.0 ? saturate(result.x / factor) : float3(0.0, 0.0, 0.0);
    if (highlight) {
        uint h = indices.highlightColor;
        float4 tint = float4((h >> 24) & 0xFFu, (h >> 16) & 0xFFu, (h >> 8) & 0xFFu, h & 0xFFu) / 255.0;
        color = lerp(color, tint.rgb, tint.a);
    }
    resultColor = float4(color, outputAlpha);
    resultAlpha = float4(factor, factor, factor, factor);
    return true;
}

#ifdef RASTER_MULTISAMPLE
#define RASTER_COVERAGE_INPUT , in uint coverageMask : SV_Coverage
#else
#define RASTER_COVERAGE_INPUT
#endif

#ifdef RASTER_FLAT_INPUT
void PSMain(in float4 vertexPosition : SV_POSITION, in float2 vertexUV : TEXCOORD, in float4 vertexSmoothColor : COLOR0,
            nointerpolation in float4 vertexFlatColor : COLOR1 RASTER_COVERAGE_INPUT,
            out float4 pixelColor : SV_TARGET0, out float4 pixelAlpha : SV_TARGET1) {
#else
void PSMain(in float4 vertexPosition : SV_POSITION, in float2 vertexUV : TEXCOORD,
            in float4 vertexSmoothColor : COLOR0 RASTER_COVERAGE_INPUT, out float4 pixelColor : SV_TARGET0,
            out float4 pixelAlpha : SV_TARGET1) {
    float4 vertexFlatColor = vertexSmoothColor;
#endif
    RenderParams rp = getRenderParams();
#ifdef RASTER_MULTISAMPLE
    uint samples = 1u << bitField(rp.flags, 30u, 2u);
    pixelCoverage = float(countbits(coverageMask & ((1u << samples) - 1u))) / float(samples);
#endif
    float4 resultColor;
    float4 resultAlpha;
    bool highlight = false;
#ifndef RASTER_SPEC
    // The developer view marks draws that still use the uber shader.
    highlight = FrParams.viewUbershaders != 0u;
#endif
    if (!RasterPS(rp, vertexPosition, vertexUV, vertexSmoothColor, vertexFlatColor, highlight, resultColor,
                  resultAlpha)) {
        discard;
    }
    pixelColor = resultColor;
    pixelAlpha = resultAlpha;
}
