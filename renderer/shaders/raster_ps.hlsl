// The raster pixel stage: the console's pixel pipeline for one draw's render
// state, by stage: texture sampling (raster_texture.hlsli), both colour
// combiner cycles (raster_combiner.hlsli), alpha compare, the decal depth
// compare and coverage (here), the blender (raster_blender.hlsli) and the
// output with the dither (raster_output.hlsli). Where the target is read
// (set 4) the blender runs over the memory colour itself; elsewhere the output
// hands the framebuffer term to dual-source blending: the first output is the
// colour, the second the share of memory per channel.
//
// RASTER_FLAT_INPUT reads the flat colour ("COLOR1"); RASTER_MULTISAMPLE
// weighs coverage by the samples the pixel covers.

#include "raster_blender.hlsli"
#include "raster_combiner.hlsli"
#include "raster_draw_data.hlsli"
#include "raster_output.hlsli"
#include "raster_texture.hlsli"

[[vk::binding(2, 3)]] Texture2D<float> gBackgroundDepth;

// The memory colour under the pixel, where the device reads the target in
// raster order and the draw's blender reads memory: the uber form built with
// RASTER_MEMORY_READ, and a specialised module whose constant 5 is set. Every
// other form never names set 4, so no set holding the target is bound for it.
#if defined(RASTER_MEMORY_READ) || defined(RASTER_SPEC)
[[vk::input_attachment_index(0)]] [[vk::binding(1, 4)]] SubpassInput<float4> gMemory;
#endif
#ifdef RASTER_SPEC
[[vk::constant_id(5)]] const uint rpMemoryRead = 0;
#endif

bool readsMemory() {
#if defined(RASTER_MEMORY_READ)
    return true;
#elif defined(RASTER_SPEC)
    // Copied first, so that the compare is an ordinary instruction the specialiser folds.
    uint memoryRead = rpMemoryRead;
    return memoryRead != 0u;
#else
    return false;
#endif
}

float3 memoryColor() {
#if defined(RASTER_MEMORY_READ) || defined(RASTER_SPEC)
    return gMemory.SubpassLoad().rgb;
#else
    return float3(0.0, 0.0, 0.0);
#endif
}

// A decal passes where its depth lies this close to the background's.
static const float DecalDepthTolerance = 1.0 / 1024.0;

// A noise input in [0, 1], per pixel and frame.
float pixelNoise(uint2 p, uint salt) {
    return float(pixelHash(p, salt) & 0xFFFFu) * (1.0 / 65535.0);
}

// Tile slot 0 or 1 of the draw: from the vertex stage, or read here where the
// level of detail picks it per pixel.
TileSampling pixelTile(RenderParams rp, bool perPixel, uint tileIndex, uint slot) {
    if (perPixel) {
        return tileSampling(rp, tileIndex, slot);
    }
    RDPTile tile;
    GPUTile gpu;
    drawTile(slot, tile, gpu);
    return tileSamplingOf(rp, tile, gpu, slot);
}

// An input colour in [0, 1] as 8-bit units.
float4 units(float4 c) {
    return round(c * 255.0);
}

// ---- The pixel ----

// The share of the pixel's samples the primitive covers; one sample covers it fully.
static float pixelCoverage = 1.0;

bool RasterPS(const RenderParams rp, float4 vertexPosition, float2 vertexUV, float4 vertexSmoothColor,
              float4 vertexFlatColor, bool highlight, out float4 resultColor, out float4 resultAlpha) {
    resultColor = float4(0.0, 0.0, 0.0, 0.0);
    resultAlpha = float4(0.0, 0.0, 0.0, 0.0);
    RenderIndices indices = drawIndices();
    RDPParams params = drawParams();
    uint cycle = cycleType(rp);
    float4 shade = hasFlag(rp, FlagSmoothShading) ? vertexSmoothColor : vertexFlatColor;
    if (cycle == CycleFill) {
        resultColor = shade;
        resultAlpha = float4(1.0, 1.0, 1.0, 1.0);
        return true;
    }

    uint2 pixel = uint2(floor(vertexPosition.xy));
    if (!hasFlag(rp, FlagUpscale)) {
        // Not upscaled: the noise and the dither follow the console's own pixels.
        pixel = uint2(floor(vertexPosition.xy / max(FbParams.resolutionScale, float2(1.0, 1.0))));
    }

    CombinerInputs c;
    c.combined = float4(0.0, 0.0, 0.0, 0.0);
    c.texel0 = float4(0.0, 0.0, 0.0, 0.0);
    c.texel1 = float4(0.0, 0.0, 0.0, 0.0);
    c.prim = units(params.primColor);
    c.shade = shade * 255.0;
    c.env = units(params.envColor);
    c.keyCenter = float3(params.keyCenterR, params.keyCenterG, params.keyCenterB) * 255.0;
    c.keyScale = float3(params.keyScaleR, params.keyScaleG, params.keyScaleB) * 255.0;
    c.k4 = float(params.convertK4);
    c.k5 = float(params.convertK5);
    c.noise = pixelNoise(pixel, 0u) * 255.0;
    // One-cycle mode has no level-of-detail stage: its LOD fraction reads full (0xFF).
    c.lodFraction = cycle == CycleOne ? 255.0 : 0.0;
    c.primLodFraction = params.primLOD.x * 255.0;

    // Tiles, with the level of detail choosing the pair in two-cycle mode.
    uint tile0 = indices.rdpTileIndex;
    uint tile1 = indices.rdpTileCount > 1u ? tile0 + 1u : tile0;
    bool textureLOD = bitSet(rp.omH, 16u) && cycle == CycleTwo && !hasFlag(rp, FlagRectangle) &&
                      indices.rdpTileCount > 1u;
    if (textureLOD) {
        float2 scale = hasFlag(rp, FlagScaledLOD) ? float2(1.0, 1.0) : FbParams.resolutionScale;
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
        c.lodFraction = fraction * 255.0;
        uint first = detail == 2u && lod >= 1.0 ? min(level + 1u, maxLevel) : level;
        tile0 = indices.rdpTileIndex + first;
        tile1 = indices.rdpTileIndex + min(first + 1u, maxLevel);
    }
    bool copyMode = cycle == CycleCopy;
    if (hasFlag(rp, FlagTexel0) || copyMode) {
        c.texel0 = units(sampleTile(rp, pixelTile(rp, textureLOD, tile0, 0u), vertexUV, copyMode));
    }
    if (hasFlag(rp, FlagTexel1) && !copyMode) {
        c.texel1 = units(sampleTile(rp, pixelTile(rp, textureLOD, tile1, 1u), vertexUV, false));
    }

    float4 combined;
    if (copyMode) {
        combined = c.texel0;
    } else if (cycle == CycleTwo) {
        c.combined = combineCycle(rp, 0u, c);
        combined = combinerOutput(combineCycle(rp, 1u, c));
    } else {
        // One cycle runs the second cycle's selectors.
        combined = combinerOutput(combineCycle(rp, 1u, c));
    }

    // Coverage: one sample covers the pixel fully.
    float alpha = combined.a / 255.0;
    if (bitSet(rp.omL, 12u)) {
        alpha *= pixelCoverage;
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
        if (hasFlag(rp, FlagNoNearClipping)) {
            z = saturate(z);
        }
        float background = gBackgroundDepth.Load(int3(int2(floor(vertexPosition.xy)), 0));
        if (abs(z - background) > DecalDepthTolerance) {
            return false;
        }
    }

    // Blender, over the memory colour where the target is read, else over black
    // and over white memory; copy mode writes its texels as they are.
    float3 atBlack = combined.rgb;
    float3 atWhite = combined.rgb;
    uint dither = 0u;
    bool fiveBitColor = FbParams.fiveBitColor != 0u && !copyMode;
    bool overMemory = !copyMode && readsMemory();
    if (!copyMode) {
        BlenderInputs b;
        b.pixel = combined.rgb;
        b.pixelAlpha = min(uint(combined.a) + alphaDither(rp, pixel), 255u);
        b.shadeAlpha = uint(round(saturate(shade.a) * 255.0));
        b.blendColor = units(params.blendColor).rgb;
        b.fogColor = units(params.fogColor).rgb;
        b.fogAlpha = uint(units(params.fogColor).a);
        dither = rasterDither(rp, pixel);
        if (overMemory) {
            b.memory = memoryUnits(memoryColor(), fiveBitColor);
            atBlack = blendPixel(rp, cycle, b);
            atWhite = atBlack;
        } else {
            // White memory of a 16-bit image enters as 31 << 3.
            b.memory = float3(0.0, 0.0, 0.0);
            atBlack = blendPixel(rp, cycle, b);
            b.memory = memoryUnits(float3(1.0, 1.0, 1.0), fiveBitColor);
            atWhite = blendPixel(rp, cycle, b);
        }
    }
    RasterOutput o = overMemory ? rasterOutputOverMemory(atBlack, dither, fiveBitColor)
                                : rasterOutput(atBlack, atWhite, dither, fiveBitColor);
    float3 color = o.color;
    if (highlight) {
        uint h = indices.highlightColor;
        float4 tint = float4((h >> 24) & 0xFFu, (h >> 16) & 0xFFu, (h >> 8) & 0xFFu, h & 0xFFu) / 255.0;
        color = lerp(color, tint.rgb, tint.a);
    }
    float outputAlpha = bitField(rp.omL, 8u, 2u) == 2u ? 1.0 : alpha;
    resultColor = float4(color, outputAlpha);
    resultAlpha = float4(1.0 - o.memoryShare, 1.0);
    return true;
}

#ifdef RASTER_MULTISAMPLE
#define RASTER_COVERAGE_INPUT , in uint coverageMask : SV_Coverage
#else
#define RASTER_COVERAGE_INPUT
#endif

#ifdef RASTER_FLAT_INPUT
void PSMain(in float4 vertexPosition : SV_POSITION, in float2 vertexUV : TEXCOORD, in float4 vertexSmoothColor : COLOR0,
            nointerpolation in float4 vertexFlatColor : COLOR1,
            in DrawData vertexDraw RASTER_COVERAGE_INPUT,
            out float4 pixelColor : SV_TARGET0, out float4 pixelAlpha : SV_TARGET1) {
#else
void PSMain(in float4 vertexPosition : SV_POSITION, in float2 vertexUV : TEXCOORD,
            in float4 vertexSmoothColor : COLOR0,
            in DrawData vertexDraw RASTER_COVERAGE_INPUT,
            out float4 pixelColor : SV_TARGET0, out float4 pixelAlpha : SV_TARGET1) {
    float4 vertexFlatColor = vertexSmoothColor;
#endif
    takeDrawData(vertexDraw);
#ifdef RASTER_SPEC
    RenderParams rp = getRenderParams();
#else
    RenderParams rp = drawRenderParams();
#endif
#ifdef RASTER_MULTISAMPLE
    uint samples = 1u << bitField(rp.flags, FlagSampleCountShift, 2u);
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
