// The raster pixel stage's blender, on the console's 8-bit units and its 5-bit
// factors: each cycle is (P x (A >> 3) + M x ((~A >> 3) + 1)) / 32, the
// quotient's fraction dropped, for a given memory colour M. The factor's A is
// the alpha after the draw's alpha dither; a one-cycle pixel over memory by
// its own alpha is written whole where that alpha is full.

#ifndef LANTH_RASTER_BLENDER_HLSLI
#define LANTH_RASTER_BLENDER_HLSLI

#include "raster_common.hlsli"

// The blender reads memory coverage as full. Assumed: full coverage weighs
// memory as the factor one does.
static const float MemoryCoverageFactor = 32.0;

struct BlenderInputs {
    // The combiner's colour and alpha (the alpha dither added), the shade's alpha.
    float3 pixel;
    uint pixelAlpha;
    uint shadeAlpha;
    float3 memory;
    float3 blendColor;
    float3 fogColor;
    uint fogAlpha;
};

float3 blendColorInput(uint s, float3 pixel, BlenderInputs b) {
    switch (s) {
    case 0u: return pixel;
    case 1u: return b.memory;
    case 2u: return b.blendColor;
    default: return b.fogColor;
    }
}

uint blendAlphaA(uint s, BlenderInputs b) {
    switch (s) {
    case 0u: return b.pixelAlpha;
    case 1u: return b.fogAlpha;
    case 2u: return b.shadeAlpha;
    default: return 0u;
    }
}

// The 5-bit factor of the B input: one minus A as (~A >> 3) + 1, memory
// coverage and one as 32 (all), zero as 0.
float blendFactorB(uint s, uint alpha) {
    switch (s) {
    case 0u: return float(((~alpha & 0xFFu) >> 3) + 1u);
    case 1u: return MemoryCoverageFactor;
    case 2u: return 32.0;
    default: return 0.0;
    }
}

// One blender cycle, or its P input alone when it does not blend.
float3 blendCycle(RenderParams rp, uint cycle, bool blends, float3 pixel, BlenderInputs b) {
    uint shift = cycle == 0u ? 0u : 2u;
    uint p = bitField(rp.omL, 30u - shift, 2u);
    uint a = bitField(rp.omL, 26u - shift, 2u);
    uint m = bitField(rp.omL, 22u - shift, 2u);
    uint bs = bitField(rp.omL, 18u - shift, 2u);
    float3 tp = blendColorInput(p, pixel, b);
    if (!blends) {
        return tp;
    }
    uint alpha = blendAlphaA(a, b);
    float3 sum = tp * float(alpha >> 3) + blendColorInput(m, pixel, b) * blendFactorB(bs, alpha);
    // Assumed: a sum past full saturates.
    return min(floor(sum / 32.0), 255.0);
}

// The one-cycle blend of the pixel over memory by the pixel's alpha
// (P pixel, A pixel alpha, M memory, B one minus A): at full alpha the pixel
// is written as it is, not at 31/32. assumed: only this blend, and only in one
// cycle (a two-cycle draw's first cycle blends at full alpha; what its second
// cycle does is not known); the alpha tested is the one the factor takes,
// after the alpha dither.
bool writesPixelWhole(RenderParams rp, uint cycle, BlenderInputs b) {
    bool pixelOverMemory = bitField(rp.omL, 30u, 2u) == 0u && bitField(rp.omL, 26u, 2u) == 0u &&
                           bitField(rp.omL, 22u, 2u) == 1u && bitField(rp.omL, 18u, 2u) == 0u;
    return cycle == CycleOne && pixelOverMemory && b.pixelAlpha >= 255u;
}

// The blender's colour over the memory colour in b. Two-cycle mode always
// blends in its first cycle; the last cycle blends when the force-blend bit
// is set and passes P through otherwise.
float3 blendPixel(RenderParams rp, uint cycle, BlenderInputs b) {
    bool forceBlend = bitSet(rp.omL, 14u);
    if (cycle == CycleTwo) {
        float3 first = blendCycle(rp, 0u, true, b.pixel, b);
        return blendCycle(rp, 1u, forceBlend, first, b);
    }
    return blendCycle(rp, 0u, forceBlend && !writesPixelWhole(rp, cycle, b), b.pixel, b);
}

#endif
