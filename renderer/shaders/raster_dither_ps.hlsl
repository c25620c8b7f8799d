// Dither noise drawn over a draw's triangles a second time. DITHER_ADD writes
// the positive part of the noise, DITHER_SUBTRACT its negative part (drawn
// with reverse subtraction), DITHER_SUBTRACT_ONLY a darkening of up to K.

#include "raster_common.hlsli"
#include "raster_draw_data.hlsli"

// The fixed key of the noise hash.
static const uint DitherKey0 = 0xA341316Cu;
static const uint DitherKey1 = 0xC8013EA4u;
static const uint DitherKey2 = 0xAD90777Du;
static const uint DitherKey3 = 0x7E95761Eu;

uint ditherHash(uint frame, uint value) {
    uint h0 = frame;
    uint h1 = value;
    uint sum = 0u;
    for (uint i = 0u; i < 16u; i++) {
        sum += 0x9E3779B9u;
        h0 += ((h1 << 4) + DitherKey0) ^ (h1 + sum) ^ ((h1 >> 5) + DitherKey1);
        h1 += ((h0 << 4) + DitherKey2) ^ (h0 + sum) ^ ((h0 >> 5) + DitherKey3);
    }
    return h0;
}

float nextRandom(inout uint state) {
    state = 1664525u * state + 1013904223u;
    return float(state & 0xFFFFFFu) * (1.0 / 16777216.0);
}

float4 PSMain(in float4 position : SV_POSITION, in float2 uv : TEXCOORD, in float4 smoothColor : COLOR0,
              nointerpolation in float4 flatColor : COLOR1, in DrawData draw) : SV_TARGET {
    // The interface matches the raster vertex stage's outputs; this never discards.
    if (uv.x < -3.0e38 && smoothColor.a < -3.0e38 && flatColor.a < -3.0e38 && drawDataWords(draw) == 0x5A5A5A5Au) {
        discard;
    }
    uint2 p = uint2(floor(position.xy));
    uint state = ditherHash(FrParams.frameCount, (p.y * 65536u + p.x) * draw.indices.w);
    float r1 = nextRandom(state);
    float r2 = nextRandom(state);
    float r3 = nextRandom(state);
    float k = FrParams.ditherNoiseStrength * (7.0 / 255.0);
#ifdef DITHER_SUBTRACT_ONLY
    float h = k;
#else
    float h = FrParams.ditherNoiseStrength * (3.5 / 255.0);
#endif
    float4 c = float4(r1 * k - h, r2 * k - h, r3 * k - h, 0.0);
#ifdef DITHER_ADD
    return max(c, 0.0);
#else
    return max(-c, 0.0);
#endif
}
