// The raster pixel stage's colour combiner: ((A - B) x C + (D << 8) + 0x80) >> 8
// per cycle, on the console's 8-bit units (255 is full, so C = 255 scales by
// 255/256), each cycle's result held as the console holds it, a signed
// nine-bit whole number.

#ifndef LANTH_RASTER_COMBINER_HLSLI
#define LANTH_RASTER_COMBINER_HLSLI

#include "raster_common.hlsli"

// Every input in 8-bit units; COMBINED is cycle 0's nine-bit result, which
// may lie above 255 or below 0.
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
    return s == 6u ? float3(255.0, 255.0, 255.0) : (s == 7u ? c.noise.xxx : float3(0.0, 0.0, 0.0));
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
    return s == 6u ? float3(255.0, 255.0, 255.0) : float3(0.0, 0.0, 0.0);
}

// Alpha inputs A, B and D.
float alphaABD(uint s, CombinerInputs c) {
    if (s < 6u) {
        return sharedInput(s, c).a;
    }
    return s == 6u ? 255.0 : 0.0;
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

// A cycle's result as the console keeps it: a whole number of 8-bit units in
// nine bits, two's complement from 384 on, so 256 to 383 stay above full and
// 384 to 511 read as -128 to -1. The next cycle reads it so; only the
// combiner's output is clamped to 0 to 255.
static const int NineBitNegative = 384;

int nineBits(int v) {
    int n = v & 0x1FF;
    return n < NineBitNegative ? n : n - 512;
}

// An input as the whole number of units the console's combiner takes.
int whole(float v) {
    return int(floor(v + 0.5));
}

int3 whole(float3 v) {
    return int3(floor(v + 0.5));
}

// The console's multiply-add: the shift floors, the 0x80 rounds.
int3 multiplyAdd(int3 a, int3 b, int3 c, int3 d) {
    return (((a - b) * c + 0x80) >> 8) + d;
}

// One combiner cycle, kept in nine bits as the cycle's output is.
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
    int3 rgb = multiplyAdd(whole(colorA(a, c)), whole(colorB(b, c)), whole(colorC(cc, c)), whole(colorD(d, c)));
    int alpha = multiplyAdd(whole(alphaABD(aa, c)).xxx, whole(alphaABD(ab, c)).xxx, whole(alphaC(ac, c)).xxx,
                            whole(alphaABD(ad, c)).xxx).x;
    return float4(nineBits(rgb.r), nineBits(rgb.g), nineBits(rgb.b), nineBits(alpha));
}

// The combiner's output: the last cycle's result clamped to 0 to 255.
float4 combinerOutput(float4 held) {
    return clamp(held, 0.0, 255.0);
}

#endif
