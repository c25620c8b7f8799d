/*
 * Computes on the CPU the colour that one pixel of a scene should get. modelPixel interpolates
 * shade and texture coordinates at the pixel, fetches up to two texels, runs one or two combiner
 * cycles, applies the alpha compare and then blends with the memory colour. Mode bits come from
 * the scene's ShaderDescription, and the values for the pixel travel in an Inputs record that has
 * to be filled before combine reads it. Channels are floats in which 1.0 stands for byte 255.
 */
#include "raster_pixel_model.hpp"

#include <algorithm>
#include <cmath>

namespace Lanth::test {

namespace {

// The count must stay below 32, since shifting a 32-bit value by 32 is undefined.
std::uint32_t bits(std::uint32_t word, std::uint32_t first, std::uint32_t count) {
    return (word >> first) & ((1u << count) - 1u);
}

float unit(std::uint32_t byte) { return static_cast<float>(byte) / 255.0f; }

Color rgba16(std::uint32_t v) {
    auto five = [](std::uint32_t c) { return unit((c << 3) | (c >> 2)); };
    return {five((v >> 11) & 31), five((v >> 6) & 31), five((v >> 1) & 31), (v & 1) != 0 ? 1.0f : 0.0f};
}

// One axis of the console's tile addressing: clamp, then mirror and mask.
int address(int i, std::int32_t mode, std::int32_t maskSize, float ul, float lr) {
    // With a mask size of 0 nothing else bounds the coordinate, so the clamp is forced. Either the
    // clamp or the mask applies, so the result is never negative.
    const bool clamp = (mode & 2) != 0 || maskSize == 0;
    if (clamp) {
        // Tile corners are in quarter texels: 0 and 12 give a top of 3. The max with 0 keeps the
        // bounds in order, which std::clamp requires.
        const int top = static_cast<int>(std::floor((lr - ul) / 4.0f));
        i = std::clamp(i, 0, std::max(top, 0));
    }
    if (maskSize != 0) {
        const bool mirror = (mode & 1) != 0;
        // The mask size must be a power of two, so that this bit tells odd repeats from even ones.
        // With size 4, coordinate 5 is in an odd repeat: ~5 is -6, and -6 & 3 gives 2, the mirror
        // image of 1.
        if (mirror && (i & maskSize) != 0) {
            i = ~i;
        }
        i &= maskSize - 1;
    }
    return i;
}

Color texel(const RasterScene& scene, std::uint32_t tileIndex, std::uint32_t slot, float u, float v) {
    const RDPTileRecord& tile = scene.tiles.at(tileIndex);
    const std::uint32_t flags = scene.description.flags;
    const std::int32_t cms = static_cast<std::int32_t>(bits(flags, 9 + 4 * slot, 2));
    const std::int32_t cmt = static_cast<std::int32_t>(bits(flags, 11 + 4 * slot, 2));
    const float s = u * tile.shifts - tile.uls / 4.0f;
    const float t = v * tile.shiftt - tile.ult / 4.0f;
    // The floor comes before the cast because a cast cuts towards zero: -0.5 has to become texel
    // -1, not 0, for wrapping and mirroring to work left of the tile.
    const int x = address(static_cast<int>(std::floor(s)), cms, tile.masks, tile.uls, tile.lrs);
    const int y = address(static_cast<int>(std::floor(t)), cmt, tile.maskt, tile.ult, tile.lrt);
    if (bits(flags, 8, 1) != 0) {
        // RGBA16 straight from texture memory; odd rows have their 32-bit words swapped.
        const std::uint32_t row = static_cast<std::uint32_t>(tile.address + y * tile.stride);
        // Flipping bit 2 of the byte offset swaps the two words of each 8-byte group: on an odd
        // row, texel 1 is read from byte 6 instead of 2. Both byte addresses below wrap at 4096.
        const std::uint32_t column = (static_cast<std::uint32_t>(x) * 2) ^ ((y & 1) != 0 ? 4u : 0u);
        const std::uint32_t at = (row + column) & 0xFFF;
        return rgba16((static_cast<std::uint32_t>(scene.tmem[at]) << 8) | scene.tmem[(at + 1) & 0xFFF]);
    }
    const std::size_t at = (static_cast<std::size_t>(y) * scene.textureWidth + static_cast<std::size_t>(x)) * 4;
    return {unit(scene.texture[at]), unit(scene.texture[at + 1]), unit(scene.texture[at + 2]),
            unit(scene.texture[at + 3])};
}

struct Inputs {
    Color combined{}, texel0{}, texel1{}, prim{}, shade{}, env{};
    // 0xFF in one-cycle mode; these draws have no texture LOD in two-cycle mode.
    float lodFraction = 0.0f;
    // Not owned. It must be set before combine runs, as the input selectors read through it
    // without a check.
    const RDPParamsRecord* params = nullptr;
};

float colorInput(char slot, std::uint32_t s, const Inputs& in, int c) {
    const Color one{1, 1, 1, 1};
    const Color zero{};
    // Returns a reference into the inputs or to the local zero, so the result must not outlive
    // this call.
    auto pick = [&](std::uint32_t v) -> const Color& {
        switch (v) {
        case 0: return in.combined;
        case 1: return in.texel0;
        case 2: return in.texel1;
        case 3: return in.prim;
        case 4: return in.shade;
        case 5: return in.env;
        default: return zero;
        }
    };
    switch (slot) {
    case 'a': return s < 6 ? pick(s)[c] : s == 6 ? 1.0f : 0.0f; // 7 noise is not modelled
    case 'b':
        return s < 6 ? pick(s)[c] : s == 6 ? in.params->keyCenter[c] : s == 7 ? unit(in.params->convertK[4]) : 0.0f;
    case 'c':
        if (s < 6) return pick(s)[c];
        if (s == 6) return in.params->keyScale[c];
        // 7 to 12 select the alpha of the same six sources that 0 to 5 select as colour: 8 is the
        // alpha of texel0, 12 that of env.
        if (s >= 7 && s <= 12) return s == 7 ? in.combined[3] : pick(s - 7)[3];
        if (s == 13) return in.lodFraction;
        if (s == 14) return in.params->primLOD[0];
        if (s == 15) return unit(in.params->convertK[5]);
        return 0.0f;
    default: return s < 6 ? pick(s)[c] : s == 6 ? one[c] : 0.0f;
    }
}

// The multiplier slot reads 0, 6 and 7 differently from the other three slots; 1 to 5 mean the
// same in all of them.
float alphaInput(bool cInput, std::uint32_t s, const Inputs& in) {
    if (cInput) {
        if (s == 0) return in.lodFraction;
        if (s == 6) return in.params->primLOD[0];
        if (s == 7) return 0.0f;
    } else if (s == 0) {
        return in.combined[3];
    }
    switch (s) {
    case 1: return in.texel0[3];
    case 2: return in.texel1[3];
    case 3: return in.prim[3];
    case 4: return in.shade[3];
    case 5: return in.env[3];
    case 6: return 1.0f;
    default: return 0.0f;
    }
}

// The console holds a combiner result in nine bits of 8-bit units (two's
// complement): 0 to 255 as they are, 256 to 383 as 255 (overflow), 384 to 511
// as 0 (negative), split at bit 7 as the renderer assumes.
float nineBits(float v) {
    // Values in range keep their fraction and are not rounded to bytes. Outside it, 300 units
    // become 1.0, 400 become 0, and -200 is held as 312 and so becomes 1.0. Larger values wrap:
    // 600 is held as 88.
    if (v >= 0.0f && v <= 1.0f) {
        return v;
    }
    const std::int32_t units = static_cast<std::int32_t>(std::lround(v * 255.0f));
    const std::uint32_t held = static_cast<std::uint32_t>(units) & 0x1FFu;
    return held < 256 ? unit(held) : held < 384 ? 1.0f : 0.0f;
}

// Evaluates (a - b) x c + d for each channel, with selectors from the fields of the given cycle.
// Wrapping is applied to the finished sum, so a negative a - b still counts in full: (0 - 1) x 1 +
// 1 gives 0.
Color combine(const ShaderDescription& d, std::uint32_t cycle, const Inputs& in) {
    std::uint32_t a, b, c, dd, aa, ab, ac, ad;
    if (cycle == 0) {
        a = bits(d.ccL, 20, 4), c = bits(d.ccL, 15, 5), aa = bits(d.ccL, 12, 3), ac = bits(d.ccL, 9, 3);
        b = bits(d.ccH, 28, 4), dd = bits(d.ccH, 15, 3), ab = bits(d.ccH, 12, 3), ad = bits(d.ccH, 9, 3);
    } else {
        a = bits(d.ccL, 5, 4), c = bits(d.ccL, 0, 5), aa = bits(d.ccH, 21, 3), ac = bits(d.ccH, 18, 3);
        b = bits(d.ccH, 24, 4), dd = bits(d.ccH, 6, 3), ab = bits(d.ccH, 3, 3), ad = bits(d.ccH, 0, 3);
    }
    Color out{};
    for (int i = 0; i < 3; i++) {
        out[i] = (colorInput('a', a, in, i) - colorInput('b', b, in, i)) * colorInput('c', c, in, i) +
                 colorInput('d', dd, in, i);
    }
    out[3] = (alphaInput(false, aa, in) - alphaInput(false, ab, in)) * alphaInput(true, ac, in) +
             alphaInput(false, ad, in);
    for (float& v : out) {
        v = nineBits(v);
    }
    return out;
}

// One blender cycle over real colours: (P·A + M·B) / (A + B), or P alone.
std::array<float, 3> blend(std::uint32_t omL, std::uint32_t cycle, bool full, const std::array<float, 3>& pixel,
                           float pixelAlpha, float shadeAlpha, const RDPParamsRecord& params,
                           const std::array<float, 3>& memory) {
    // The second cycle's selectors sit two bits below those of the first, so p moves from bit 30
    // to bit 28.
    const std::uint32_t shift = cycle == 0 ? 0 : 2;
    const std::uint32_t p = bits(omL, 30 - shift, 2), a = bits(omL, 26 - shift, 2);
    const std::uint32_t m = bits(omL, 22 - shift, 2), b = bits(omL, 18 - shift, 2);
    auto input = [&](std::uint32_t s) -> std::array<float, 3> {
        switch (s) {
        case 0: return pixel;
        case 1: return memory;
        case 2: return {params.blendColor[0], params.blendColor[1], params.blendColor[2]};
        default: return {params.fogColor[0], params.fogColor[1], params.fogColor[2]};
        }
    };
    if (!full) {
        return input(p);
    }
    const float fa = a == 0 ? pixelAlpha : a == 1 ? params.fogColor[3] : a == 2 ? shadeAlpha : 0.0f;
    const float fb = b == 0 ? 1.0f - fa : b == 1 ? 1.0f : b == 2 ? 1.0f : 0.0f;
    const float sum = fa + fb;
    std::array<float, 3> out{};
    for (int i = 0; i < 3; i++) {
        const float v = input(p)[i] * fa + input(m)[i] * fb;
        // When b selects 1 - A the sum is 1 and the division changes nothing. With A at 0.5 and B
        // at 1 it scales by 1 / 1.5. Both weights can be 0, and the test then avoids dividing by
        // zero.
        out[i] = sum > 0.0f ? v / sum : v;
    }
    return out;
}

} // namespace

// The origin is the value at pixel (0, 0) itself; no half-pixel offset is added and the result is
// not clamped.
Color shadeAt(const RasterScene& scene, std::uint32_t x, std::uint32_t y) {
    Color c{};
    for (int i = 0; i < 4; i++) {
        c[i] = scene.shadeOrigin[i] + static_cast<float>(x) * scene.shadeDx[i] + static_cast<float>(y) * scene.shadeDy[i];
    }
    return c;
}

// Returns false when the alpha compare rejects the pixel, and then leaves out untouched.
bool modelPixel(const RasterScene& scene, std::uint32_t x, std::uint32_t y, Color& out) {
    const ShaderDescription& d = scene.description;
    const std::uint32_t cycle = bits(d.omH, 20, 2);
    Inputs in;
    in.params = &scene.params;
    in.prim = scene.params.primColor;
    in.env = scene.params.envColor;
    in.shade = shadeAt(scene, x, y);
    in.lodFraction = cycle == 0 ? 1.0f : 0.0f;
    const float u = scene.uvOrigin[0] + static_cast<float>(x) * scene.uvDx[0] + static_cast<float>(y) * scene.uvDy[0];
    const float v = scene.uvOrigin[1] + static_cast<float>(x) * scene.uvDx[1] + static_cast<float>(y) * scene.uvDy[1];
    if (bits(d.flags, 17, 1) != 0) {
        in.texel0 = texel(scene, 0, 0, u, v);
    }
    if (bits(d.flags, 18, 1) != 0) {
        // With a single tile, the second texel reads tile 0 again but takes its clamp and mirror
        // modes from slot 1.
        in.texel1 = texel(scene, scene.tiles.size() > 1 ? 1 : 0, 1, u, v);
    }
    Color combined;
    if (cycle == 1) {
        // The first cycle sees a combined input of zero and the second sees the first one's
        // wrapped result. A single cycle uses the second cycle's selectors, as the other branch
        // shows.
        in.combined = combine(d, 0, in);
        combined = combine(d, 1, in);
    } else {
        combined = combine(d, 1, in);
    }
    // An alpha equal to the threshold passes.
    if (bits(d.omL, 0, 2) == 1 && combined[3] < scene.params.blendColor[3]) {
        return false;
    }
    const std::array<float, 3> memory{unit(scene.memory[0]), unit(scene.memory[1]), unit(scene.memory[2])};
    const bool forceBlend = bits(d.omL, 14, 1) != 0;
    std::array<float, 3> pixel{combined[0], combined[1], combined[2]};
    std::array<float, 3> result;
    if (cycle == 1) {
        // The first of two cycles blends in full whatever the force-blend bit says; that bit
        // decides just the last one. Both use the combiner's final alpha, and the second takes the
        // first's colour as its pixel input.
        const auto first = blend(d.omL, 0, true, pixel, combined[3], in.shade[3], scene.params, memory);
        result = blend(d.omL, 1, forceBlend, first, combined[3], in.shade[3], scene.params, memory);
    } else {
        result = blend(d.omL, 0, forceBlend, pixel, combined[3], in.shade[3], scene.params, memory);
    }
    // Blending changes the three colours; the alpha handed back is the combiner's.
    out = {result[0], result[1], result[2], combined[3]};
    return true;
}

} // namespace Lanth::test
