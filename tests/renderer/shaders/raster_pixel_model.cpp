#include "raster_pixel_model.hpp"

#include "shader_program_model.hpp"

#include <algorithm>
#include <cmath>

// The console's rules for one pixel, as this model takes them:
// - every colour is in 8-bit units, 255 being full;
// - a combiner cycle takes whole units (a shade to the nearest one) and is
//   ((A - B) x C + (D << 8) + 0x80) >> 8, the shift flooring, kept
//   in nine bits, two's complement from 384 on: 256 to 383 stay above full,
//   384 to 511 are -128 to -1; the second cycle reads the first's so, and only
//   the combiner's output is clamped to 0 to 255;
// - a blender cycle is (P x (A >> 3) + M x ((~A >> 3) + 1)) >> 5 for the B
//   input "1 - A", with 32 for the inputs one and memory coverage and 0 for
//   zero; a sum past 255 stays 255; a one-cycle draw, or the second cycle,
//   passes P through unless the force-blend bit is set;
// - the memory colour of a 16-bit image enters the blender as its five bits
//   shifted left by three, the low bits zero;
// - a one-cycle blend of the pixel over memory by the pixel's alpha writes the
//   pixel whole where that alpha is 255 (a two-cycle draw's first cycle still
//   blends);
// - the alpha the blender's factor takes is the combiner's plus the alpha
//   dither (other-mode H bits 4-5), held at 255: the RGB dither's matrix value
//   M at the pixel (pattern; the magic square where the RGB dither is noise or
//   off), 7 - M (not pattern), or nothing (the noise is not modelled);
// - a 16-bit image keeps each channel's top five bits, one more (at most 31)
//   where the three low bits exceed the dither matrix's value at the pixel.

namespace Lanth::test {

namespace {

using Units = std::array<double, 4>;

std::uint32_t bits(std::uint32_t word, std::uint32_t first, std::uint32_t count) {
    return (word >> first) & ((1u << count) - 1u);
}

// An 8-bit value held as a float of the renderer's records (k / 255).
double byteOf(float v) {
    return std::floor(static_cast<double>(v) * 255.0 + 0.5);
}

Units unitsOf(const Color& c) {
    return {byteOf(c[0]), byteOf(c[1]), byteOf(c[2]), byteOf(c[3])};
}

Units rgba16(std::uint32_t v) {
    auto five = [](std::uint32_t c) { return static_cast<double>((c << 3) | (c >> 2)); };
    return {five((v >> 11) & 31), five((v >> 6) & 31), five((v >> 1) & 31), (v & 1) != 0 ? 255.0 : 0.0};
}

// One axis of the console's tile addressing: clamp, then mirror and mask.
int address(int i, std::int32_t mode, std::int32_t maskSize, float ul, float lr) {
    const bool clamp = (mode & 2) != 0 || maskSize == 0;
    if (clamp) {
        const int top = static_cast<int>(std::floor((lr - ul) / 4.0f));
        i = std::clamp(i, 0, std::max(top, 0));
    }
    if (maskSize != 0) {
        const bool mirror = (mode & 1) != 0;
        if (mirror && (i & maskSize) != 0) {
            i = ~i;
        }
        i &= maskSize - 1;
    }
    return i;
}

Units texel(const RasterScene& scene, std::uint32_t tileIndex, std::uint32_t slot, float u, float v) {
    const RDPTileRecord& tile = scene.tiles.at(tileIndex);
    const std::uint32_t flags = scene.description.flags;
    const std::int32_t cms = static_cast<std::int32_t>(bits(flags, 9 + 4 * slot, 2));
    const std::int32_t cmt = static_cast<std::int32_t>(bits(flags, 11 + 4 * slot, 2));
    const float s = u * tile.shifts - tile.uls / 4.0f;
    const float t = v * tile.shiftt - tile.ult / 4.0f;
    const int x = address(static_cast<int>(std::floor(s)), cms, tile.masks, tile.uls, tile.lrs);
    const int y = address(static_cast<int>(std::floor(t)), cmt, tile.maskt, tile.ult, tile.lrt);
    if (bits(flags, 8, 1) != 0) {
        // RGBA16 straight from texture memory; odd rows have their 32-bit words swapped.
        const std::uint32_t row = static_cast<std::uint32_t>(tile.address + y * tile.stride);
        const std::uint32_t column = (static_cast<std::uint32_t>(x) * 2) ^ ((y & 1) != 0 ? 4u : 0u);
        const std::uint32_t at = (row + column) & 0xFFF;
        return rgba16((static_cast<std::uint32_t>(scene.tmem[at]) << 8) | scene.tmem[(at + 1) & 0xFFF]);
    }
    const std::size_t at = (static_cast<std::size_t>(y) * scene.textureWidth + static_cast<std::size_t>(x)) * 4;
    return {static_cast<double>(scene.texture[at]), static_cast<double>(scene.texture[at + 1]),
            static_cast<double>(scene.texture[at + 2]), static_cast<double>(scene.texture[at + 3])};
}

struct Inputs {
    Units combined{}, texel0{}, texel1{}, prim{}, shade{}, env{};
    // Full (255) in one-cycle mode; these draws have no texture LOD in two-cycle mode.
    double lodFraction = 0.0;
    const RDPParamsRecord* params = nullptr;
};

double colorInput(char slot, std::uint32_t s, const Inputs& in, int c) {
    const Units zero{};
    auto pick = [&](std::uint32_t v) -> const Units& {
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
    const RDPParamsRecord& p = *in.params;
    switch (slot) {
    case 'a': return s < 6 ? pick(s)[c] : s == 6 ? 255.0 : 0.0; // 7 noise is not modelled
    case 'b': return s < 6 ? pick(s)[c] : s == 6 ? p.keyCenter[c] * 255.0 : s == 7 ? p.convertK[4] : 0.0;
    case 'c':
        if (s < 6)
            return pick(s)[c];
        if (s == 6)
            return p.keyScale[c] * 255.0;
        if (s >= 7 && s <= 12)
            return pick(s - 7)[3];
        if (s == 13)
            return in.lodFraction;
        if (s == 14)
            return byteOf(p.primLOD[0]);
        if (s == 15)
            return p.convertK[5];
        return 0.0;
    default: return s < 6 ? pick(s)[c] : s == 6 ? 255.0 : 0.0;
    }
}

double alphaInput(bool cInput, std::uint32_t s, const Inputs& in) {
    if (cInput) {
        if (s == 0)
            return in.lodFraction;
        if (s == 6)
            return byteOf(in.params->primLOD[0]);
        if (s == 7)
            return 0.0;
    } else if (s == 0) {
        return in.combined[3];
    }
    switch (s) {
    case 1: return in.texel0[3];
    case 2: return in.texel1[3];
    case 3: return in.prim[3];
    case 4: return in.shade[3];
    case 5: return in.env[3];
    case 6: return 255.0;
    default: return 0.0;
    }
}

// A cycle's value as nine bits hold it.
double nineBits(std::int64_t v) {
    const std::int64_t held = v & 0x1FF;
    return static_cast<double>(held >= 384 ? held - 512 : held);
}

std::int64_t wholeUnits(double v) {
    return static_cast<std::int64_t>(std::floor(v + 0.5));
}

// ((A - B) x C + (D << 8) + 0x80) >> 8, the shift an arithmetic one.
double multiplyAdd(double a, double b, double c, double d) {
    const std::int64_t sum = (wholeUnits(a) - wholeUnits(b)) * wholeUnits(c) + wholeUnits(d) * 256 + 0x80;
    const std::int64_t shifted = sum >= 0 ? sum / 256 : -((-sum + 255) / 256);
    return nineBits(shifted);
}

Units combine(const ShaderDescription& d, std::uint32_t cycle, const Inputs& in) {
    std::uint32_t a, b, c, dd, aa, ab, ac, ad;
    if (cycle == 0) {
        a = bits(d.ccL, 20, 4), c = bits(d.ccL, 15, 5), aa = bits(d.ccL, 12, 3), ac = bits(d.ccL, 9, 3);
        b = bits(d.ccH, 28, 4), dd = bits(d.ccH, 15, 3), ab = bits(d.ccH, 12, 3), ad = bits(d.ccH, 9, 3);
    } else {
        a = bits(d.ccL, 5, 4), c = bits(d.ccL, 0, 5), aa = bits(d.ccH, 21, 3), ac = bits(d.ccH, 18, 3);
        b = bits(d.ccH, 24, 4), dd = bits(d.ccH, 6, 3), ab = bits(d.ccH, 3, 3), ad = bits(d.ccH, 0, 3);
    }
    Units out{};
    for (int i = 0; i < 3; i++) {
        out[i] = multiplyAdd(colorInput('a', a, in, i), colorInput('b', b, in, i), colorInput('c', c, in, i),
                             colorInput('d', dd, in, i));
    }
    out[3] = multiplyAdd(alphaInput(false, aa, in), alphaInput(false, ab, in), alphaInput(true, ac, in),
                         alphaInput(false, ad, in));
    return out;
}

using Rgb = std::array<std::uint32_t, 3>;

struct Blend {
    Rgb pixel{};
    std::uint32_t pixelAlpha = 0;
    std::uint32_t shadeAlpha = 0;
    Rgb memory{};
    const RDPParamsRecord* params = nullptr;
};

Rgb byteColor(const Color& c) {
    return {static_cast<std::uint32_t>(byteOf(c[0])), static_cast<std::uint32_t>(byteOf(c[1])),
            static_cast<std::uint32_t>(byteOf(c[2]))};
}

// One blender cycle in 5-bit factors, or P alone.
Rgb blend(std::uint32_t omL, std::uint32_t cycle, bool blends, const Rgb& pixel, const Blend& in) {
    const std::uint32_t shift = cycle == 0 ? 0 : 2;
    const std::uint32_t p = bits(omL, 30 - shift, 2), a = bits(omL, 26 - shift, 2);
    const std::uint32_t m = bits(omL, 22 - shift, 2), b = bits(omL, 18 - shift, 2);
    auto input = [&](std::uint32_t s) -> Rgb {
        switch (s) {
        case 0: return pixel;
        case 1: return in.memory;
        case 2: return byteColor(in.params->blendColor);
        default: return byteColor(in.params->fogColor);
        }
    };
    if (!blends) {
        return input(p);
    }
    const std::uint32_t fogAlpha = static_cast<std::uint32_t>(byteOf(in.params->fogColor[3]));
    const std::uint32_t alpha = a == 0 ? in.pixelAlpha : a == 1 ? fogAlpha : a == 2 ? in.shadeAlpha : 0;
    const std::uint32_t fa = alpha >> 3;
    const std::uint32_t fb = b == 0 ? ((~alpha & 0xFFu) >> 3) + 1 : b == 3 ? 0 : 32;
    Rgb out{};
    for (int i = 0; i < 3; i++) {
        out[i] = std::min((input(p)[i] * fa + input(m)[i] * fb) >> 5, 255u);
    }
    return out;
}

// What the alpha dither adds to the blender's alpha at pixel (x, y).
std::uint32_t alphaDither(std::uint32_t omH, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t select = bits(omH, 4, 2);
    if (select >= 2) {
        return 0;
    }
    const std::uint32_t m = model::dither(bits(omH, 6, 2) == 1 ? 1 : 0, x, y, 0);
    return select == 0 ? m : 7 - m;
}

// The one-cycle pixel over memory by its own alpha, at full alpha.
bool writtenWhole(std::uint32_t omL, std::uint32_t cycle, std::uint32_t alpha) {
    const bool pixelOverMemory =
        bits(omL, 30, 2) == 0 && bits(omL, 26, 2) == 0 && bits(omL, 22, 2) == 1 && bits(omL, 18, 2) == 0;
    return cycle == 0 && pixelOverMemory && alpha == 255;
}

} // namespace

Color shadeAt(const RasterScene& scene, std::uint32_t x, std::uint32_t y) {
    Color c{};
    for (int i = 0; i < 4; i++) {
        c[i] =
            scene.shadeOrigin[i] + static_cast<float>(x) * scene.shadeDx[i] + static_cast<float>(y) * scene.shadeDy[i];
    }
    return c;
}

bool modelPixel(const RasterScene& scene, std::uint32_t x, std::uint32_t y, ModelPixel& out) {
    const ShaderDescription& d = scene.description;
    const std::uint32_t cycle = bits(d.omH, 20, 2);
    Inputs in;
    in.params = &scene.params;
    in.prim = unitsOf(scene.params.primColor);
    in.env = unitsOf(scene.params.envColor);
    const Color shade = shadeAt(scene, x, y);
    for (int i = 0; i < 4; i++) {
        in.shade[i] = static_cast<double>(shade[i]) * 255.0;
    }
    in.lodFraction = cycle == 0 ? 255.0 : 0.0;
    const float u = scene.uvOrigin[0] + static_cast<float>(x) * scene.uvDx[0] + static_cast<float>(y) * scene.uvDy[0];
    const float v = scene.uvOrigin[1] + static_cast<float>(x) * scene.uvDx[1] + static_cast<float>(y) * scene.uvDy[1];
    if (bits(d.flags, 17, 1) != 0) {
        in.texel0 = texel(scene, 0, 0, u, v);
    }
    if (bits(d.flags, 18, 1) != 0) {
        in.texel1 = texel(scene, scene.tiles.size() > 1 ? 1 : 0, 1, u, v);
    }
    Units held;
    if (cycle == 1) {
        in.combined = combine(d, 0, in);
        held = combine(d, 1, in);
    } else {
        held = combine(d, 1, in);
    }
    std::array<std::uint32_t, 4> combined{};
    for (int i = 0; i < 4; i++) {
        combined[i] = static_cast<std::uint32_t>(std::clamp(held[i], 0.0, 255.0));
    }
    if (bits(d.omL, 0, 2) == 1 && combined[3] < byteOf(scene.params.blendColor[3])) {
        return false;
    }
    Blend b;
    b.pixel = {combined[0], combined[1], combined[2]};
    b.pixelAlpha = std::min(combined[3] + alphaDither(d.omH, x, y), 255u);
    b.shadeAlpha = static_cast<std::uint32_t>(std::floor(std::clamp(shade[3], 0.0f, 1.0f) * 255.0 + 0.5));
    for (std::size_t i = 0; i < 3; i++) {
        b.memory[i] = scene.fiveBitColor ? (scene.memory[i] >> 3u) << 3u : scene.memory[i];
    }
    b.params = &scene.params;
    const bool forceBlend = bits(d.omL, 14, 1) != 0;
    Rgb result;
    if (cycle == 1) {
        result = blend(d.omL, 1, forceBlend, blend(d.omL, 0, true, b.pixel, b), b);
    } else {
        result = blend(d.omL, 0, forceBlend && !writtenWhole(d.omL, cycle, b.pixelAlpha), b.pixel, b);
    }
    if (scene.fiveBitColor) {
        const std::uint32_t matrix = model::dither(bits(d.omH, 6, 2), x, y, 0);
        for (std::uint32_t& c : result) {
            c = std::min((c >> 3) + ((c & 7) > matrix ? 1u : 0u), 31u);
        }
    }
    const std::uint32_t alpha = bits(d.omL, 8, 2) == 2 ? 255u : combined[3];
    out.rgba = {result[0], result[1], result[2], alpha};
    return true;
}

} // namespace Lanth::test
