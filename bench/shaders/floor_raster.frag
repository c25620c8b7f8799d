#version 450
#extension GL_EXT_samplerless_texture_functions : require
#ifdef TEXTURE_ARRAY
#extension GL_GOOGLE_include_directive : require
#include "lanth/shaders/raster_texture_capacity.h"
#endif
// A pixel program of the console's kind for a draw whose render state is
// fixed when its pipeline is made (specialization constants, as the renderer
// builds a pipeline of its own for each render state it draws), taking the
// same turns on it:
// the texture slots the combiner uses (the nearest texel of point sampling,
// or four filtered in 1/32 steps, addressed by hand by the slot's clamp and
// mirror); the combiner's cycles the cycle type runs, on 8-bit units, their
// inputs picked by the combine words; the alpha compare; the blender's cycles
// over black and over white memory where they blend (one cycle only with
// force blend); the ordered dither and the 5-bit rounding; the memory's share
// handed to dual-source blending.
layout(push_constant) uniform Draw {
    vec2 targetSize;
    float scale;
    // The draw's texture in the bound array (TEXTURE_ARRAY).
    uint textureIndex;
    vec4 prim;
    vec4 env;
    vec4 blendColor;
    vec4 fog;
    // The draw's texture in texels, as the draw's tile record gives it.
    vec2 textureSize;
} draw;
// Bit 0: 5-bit colour; bits 1 and 2: the combiner uses texel 0, texel 1;
// bits 3 to 6: slot 0's S and T modes, 7 to 10 slot 1's (bit 1 of each
// clamps, bit 0 mirrors).
layout(constant_id = 0) const uint stateFlags = 0u;
// Combine low, combine high, other modes low, other modes high.
layout(constant_id = 1) const uint combineLow = 0u;
layout(constant_id = 2) const uint combineHigh = 0u;
layout(constant_id = 3) const uint otherModesLow = 0u;
layout(constant_id = 4) const uint otherModesHigh = 0u;
#ifdef TEXTURE_ARRAY
// As many as the renderer's raster programs see at once; a draw picks its own.
layout(set = 0, binding = 0) uniform texture2D textureArray[LANTH_RASTER_TEXTURE_CAPACITY];
#define texels textureArray[draw.textureIndex]
#else
layout(set = 0, binding = 0) uniform texture2D texels;
#endif
layout(location = 0) in vec4 shade;
// The texture coordinate in texels.
layout(location = 1) in vec2 uv;
layout(location = 0, index = 0) out vec4 color;
layout(location = 0, index = 1) out vec4 share;

uint field(uint word, uint shift, uint bits) {
    return (word >> shift) & ((1u << bits) - 1u);
}

uint pixelHash(uvec2 p, uint salt) {
    uint h = p.x * 0x8da6b343u ^ p.y * 0xd8163841u ^ salt * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    return h ^ (h >> 16);
}

// Clamp, or mirror and mask, per axis: bit 1 clamps, bit 0 mirrors. The
// clamp keeps the texel inside the texture, the mask's size, where neither
// mirror nor mask changes it (the renderer's program clamps alone there too).
int address(int i, uint mode, int size) {
    if ((mode & 2u) != 0u) {
        return clamp(i, 0, size - 1);
    }
    if ((mode & 1u) != 0u && (i & size) != 0) {
        i = ~i;
    }
    return i & (size - 1);
}

vec4 texel(ivec2 t, uint cms, uint cmt, ivec2 size) {
    return round(texelFetch(texels, ivec2(address(t.x, cms, size.x), address(t.y, cmt, size.y)), 0) * 255.0);
}

// The texel at st, or the four around it, three-point or bilinear, in 1/32 steps.
vec4 sampleSlot(vec2 st, uint cms, uint cmt, uint filterMode) {
    const ivec2 size = max(ivec2(draw.textureSize), ivec2(1));
    if (filterMode == 0u) {
        // A rectangle's coordinate may fall a rounding error short of a texel edge.
        return texel(ivec2(floor(st + 1.0 / 2048.0)), cms, cmt, size);
    }
    const vec2 steps = floor((st - 0.5) * 32.0);
    const vec2 base = floor(steps / 32.0);
    const vec2 f = steps - base * 32.0;
    const ivec2 i = ivec2(base);
    const vec4 t00 = texel(i, cms, cmt, size);
    const vec4 t10 = texel(i + ivec2(1, 0), cms, cmt, size);
    const vec4 t01 = texel(i + ivec2(0, 1), cms, cmt, size);
    const vec4 t11 = texel(i + ivec2(1, 1), cms, cmt, size);
    if (filterMode != 2u) {
        const vec4 sum = f.x + f.y < 32.0 ? t00 * 32.0 + f.x * (t10 - t00) + f.y * (t01 - t00)
                                          : t11 * 32.0 + (32.0 - f.x) * (t01 - t11) + (32.0 - f.y) * (t10 - t11);
        return floor((sum + 16.0) / 32.0);
    }
    const vec4 sum = (t00 * (32.0 - f.x) + t10 * f.x) * (32.0 - f.y) + (t01 * (32.0 - f.x) + t11 * f.x) * f.y;
    return floor((sum + 512.0) / 1024.0);
}

struct Inputs {
    vec4 combined;
    vec4 texel0;
    vec4 texel1;
    vec4 prim;
    vec4 shade;
    vec4 env;
    float noise;
};

vec4 pick(uint s, Inputs c) {
    switch (s) {
    case 0u: return c.combined;
    case 1u: return c.texel0;
    case 2u: return c.texel1;
    case 3u: return c.prim;
    case 4u: return c.shade;
    case 5u: return c.env;
    default: return vec4(0.0);
    }
}

vec3 colorTerm(uint s, Inputs c, vec3 six, vec3 seven) {
    if (s < 6u) {
        return pick(s, c).rgb;
    }
    if (s == 6u) {
        return six;
    }
    if (s == 7u) {
        return seven;
    }
    return vec3(0.0);
}

vec3 colorFactor(uint s, Inputs c) {
    if (s < 6u) {
        return pick(s, c).rgb;
    }
    if (s >= 7u && s <= 12u) {
        return pick(s - 7u, c).aaa;
    }
    return vec3(0.0);
}

float alphaTerm(uint s, Inputs c) {
    if (s < 6u) {
        return pick(s, c).a;
    }
    if (s == 6u) {
        return 255.0;
    }
    return 0.0;
}

int wrapNine(int v) {
    const int n = v & 0x1FF;
    return n < 384 ? n : n - 512;
}

// (a - b) * c + d on 8-bit units, rounded, as signed 9-bit results.
vec4 cycle(uint n, Inputs c) {
    const uint low = combineLow;
    const uint high = combineHigh;
    const uint a = n == 0u ? field(low, 20u, 4u) : field(low, 5u, 4u);
    const uint cc = n == 0u ? field(low, 15u, 5u) : field(low, 0u, 5u);
    const uint b = n == 0u ? field(high, 28u, 4u) : field(high, 24u, 4u);
    const uint d = n == 0u ? field(high, 15u, 3u) : field(high, 6u, 3u);
    const uint aa = n == 0u ? field(low, 12u, 3u) : field(high, 21u, 3u);
    const uint ab = n == 0u ? field(high, 12u, 3u) : field(high, 3u, 3u);
    const uint ac = n == 0u ? field(low, 9u, 3u) : field(high, 18u, 3u);
    const uint ad = n == 0u ? field(high, 9u, 3u) : field(high, 0u, 3u);
    const ivec3 ca = ivec3(colorTerm(a, c, vec3(255.0), vec3(c.noise)));
    const ivec3 cb = ivec3(colorTerm(b, c, vec3(0.0), vec3(0.0)));
    const ivec3 cf = ivec3(colorFactor(cc, c));
    const ivec3 rgb = (((ca - cb) * cf + 0x80) >> 8) + ivec3(colorTerm(d, c, vec3(255.0), vec3(0.0)));
    const int product = (int(alphaTerm(aa, c)) - int(alphaTerm(ab, c))) * int(alphaTerm(ac, c));
    const int alpha = ((product + 0x80) >> 8) + int(alphaTerm(ad, c));
    return vec4(wrapNine(rgb.r), wrapNine(rgb.g), wrapNine(rgb.b), wrapNine(alpha));
}

vec3 blendSource(uint s, vec3 pixel, vec3 memory) {
    switch (s) {
    case 0u: return pixel;
    case 1u: return memory;
    case 2u: return draw.blendColor.rgb * 255.0;
    default: return draw.fog.rgb * 255.0;
    }
}

float blendFactor(uint s, float pixelAlpha) {
    switch (s) {
    case 0u: return pixelAlpha;
    case 1u: return draw.fog.a * 255.0;
    case 2u: return shade.a * 255.0;
    default: return 0.0;
    }
}

uint cycleType() {
    return field(otherModesHigh, 20u, 2u);
}

// One blender cycle: (P * A + M * B) / (A + B) on 8-bit units.
vec3 blendCycle(uint n, vec3 pixel, float pixelAlpha, vec3 memory) {
    const uint om = otherModesLow;
    const uint p = field(om, n == 0u ? 30u : 28u, 2u);
    const uint a = field(om, n == 0u ? 26u : 24u, 2u);
    const uint m = field(om, n == 0u ? 22u : 20u, 2u);
    const uint b = field(om, n == 0u ? 18u : 16u, 2u);
    const float fa = blendFactor(a, pixelAlpha);
    float fb = 0.0;
    if (b == 0u) {
        fb = 255.0 - fa;
    } else if (b != 3u) {
        fb = 255.0;
    }
    const vec3 sum = blendSource(p, pixel, memory) * fa + blendSource(m, pixel, memory) * fb;
    return floor(sum / max(fa + fb, 1.0));
}

// Two cycles blend in the first; the last cycle blends with force blend and
// passes its pixel input through otherwise.
vec3 blend(vec3 pixel, float pixelAlpha, vec3 memory) {
    const bool forceBlend = field(otherModesLow, 14u, 1u) != 0u;
    if (cycleType() != 1u) {
        return forceBlend ? blendCycle(0u, pixel, pixelAlpha, memory)
                          : blendSource(field(otherModesLow, 30u, 2u), pixel, memory);
    }
    pixel = blendCycle(0u, pixel, pixelAlpha, memory);
    return forceBlend ? blendCycle(1u, pixel, pixelAlpha, memory)
                      : blendSource(field(otherModesLow, 28u, 2u), pixel, memory);
}

void main() {
    if (cycleType() == 3u) {
        // Fill: the shade as it is.
        color = shade;
        share = vec4(1.0);
        return;
    }
    const uvec2 pixel = uvec2(gl_FragCoord.xy / max(draw.scale, 1.0));
    Inputs c;
    c.combined = vec4(0.0);
    c.texel0 = vec4(0.0);
    c.texel1 = vec4(0.0);
    c.prim = round(draw.prim * 255.0);
    c.shade = shade * 255.0;
    c.env = round(draw.env * 255.0);
    c.noise = float(pixelHash(pixel, 0u) & 0xFFu);
    const uint omH = otherModesHigh;
    const uint filterMode = field(omH, 12u, 2u);
    if ((stateFlags & 2u) != 0u) {
        c.texel0 = sampleSlot(uv, field(stateFlags, 3u, 2u), field(stateFlags, 5u, 2u), filterMode);
    }
    if ((stateFlags & 4u) != 0u) {
        c.texel1 = sampleSlot(uv + 0.5, field(stateFlags, 7u, 2u), field(stateFlags, 9u, 2u), filterMode);
    }
    if (cycleType() == 1u) {
        c.combined = cycle(0u, c);
    }
    // One cycle runs the second cycle's selectors.
    const vec4 combined = clamp(cycle(1u, c), 0.0, 255.0);

    const uint compare = field(otherModesLow, 0u, 2u);
    if ((compare == 1u && combined.a < draw.blendColor.a * 255.0) ||
        (compare == 3u && combined.a < float(pixelHash(pixel, 1u) & 0xFFu))) {
        discard;
    }

    const vec3 atBlack = blend(combined.rgb, combined.a, vec3(0.0));
    const vec3 atWhite = blend(combined.rgb, combined.a, vec3(255.0));
    const uint bayer = (0x5D7F4C6Eu >> (((pixel.y & 3u) * 4u + (pixel.x & 3u)) * 2u)) & 3u;
    vec3 rgb = atBlack;
    if (field(omH, 6u, 2u) != 3u) {
        rgb += float(bayer * 2u);
    }
    if ((stateFlags & 1u) != 0u) {
        // Five bits a channel, widened back as the image keeps them.
        const vec3 five = floor(min(rgb, vec3(255.0)) / 8.0);
        rgb = five * 8.0 + floor(five / 4.0);
    }
    const vec3 memoryShare = clamp((atWhite - atBlack) / 255.0, 0.0, 1.0);
    color = vec4(min(rgb, vec3(255.0)) / 255.0, combined.a / 255.0);
    share = vec4(1.0 - memoryShare, 1.0);
}
