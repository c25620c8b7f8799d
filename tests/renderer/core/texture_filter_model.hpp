#pragma once

// The console's texture sampling of one 16-bit RGBA tile, computed exactly on
// the CPU from its rules: the tile's addressing of each axis (clamp, then
// mirror and mask), and the filter at a texel coordinate s, t, where texel i
// spans [i, i + 1). The filter works on 8-bit texels and the coordinate's five
// fraction bits (s10.5): fs and ft are the fractions in 1/32 steps. Point
// sampling takes the texel the coordinate is in; bilinear weighs it and its
// right, lower and lower-right neighbours by (32 - fs, fs) x (32 - ft, ft);
// the three-point filter takes the triangle of the nearer corner (fs + ft < 32:
// t00 + fs (t10 - t00) + ft (t01 - t00) over 32; else t11 + (32 - fs) (t01 -
// t11) + (32 - ft) (t10 - t11) over 32). The weighted sum rounds to the nearest
// step: half a step is added before the shift. In the average mode the
// three-point filter takes the mean of the four texels where both fractions
// are a half, rounded the same way.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Lanth::test::filter {

enum class Filter { Point, Bilinear, ThreePoint, Average };

// One axis of a tile: clamp/mirror bits (bit 1 clamp, bit 0 mirror), mask
// (log2 of the wrap size, 0 for none) and the last texel of the tile's size.
struct Axis {
    std::uint32_t cm = 0;
    std::uint32_t mask = 0;
    int last = 0;
};

inline int address(int i, const Axis& axis) {
    // Without a mask the tile clamps whatever its clamp bit says.
    if ((axis.cm & 2u) != 0 || axis.mask == 0) {
        i = std::clamp(i, 0, std::max(axis.last, 0));
    }
    if (axis.mask != 0) {
        const int size = 1 << axis.mask;
        if ((axis.cm & 1u) != 0 && (i & size) != 0) {
            i = ~i;
        }
        i &= size - 1;
    }
    return i;
}

using Texel = std::array<std::int32_t, 4>;

struct Tile {
    // RGBA16 texels, `width` to a row.
    std::vector<std::uint16_t> texels;
    int width = 0;
    Axis s;
    Axis t;

    // The texel's channels widened to 8 bits (alpha 0 or 255).
    Texel texel(int x, int y) const {
        const std::uint16_t word = texels[static_cast<std::size_t>(address(y, t) * width + address(x, s))];
        auto widen = [](std::uint32_t c) { return static_cast<std::int32_t>((c << 3) | (c >> 2)); };
        return {widen((word >> 11) & 31u), widen((word >> 6) & 31u), widen((word >> 1) & 31u),
                (word & 1u) != 0 ? 255 : 0};
    }
};

// The filtered colour at texel coordinate (s, t), channels in 8-bit units.
// The coordinate is taken to its 1/32 step (s10.5), as the console holds it.
inline Texel sample(const Tile& tile, Filter filter, double s, double t) {
    const auto s32 = static_cast<std::int64_t>(std::floor(s * 32.0));
    const auto t32 = static_cast<std::int64_t>(std::floor(t * 32.0));
    const int i = static_cast<int>(s32 >> 5);
    const int j = static_cast<int>(t32 >> 5);
    if (filter == Filter::Point) {
        return tile.texel(i, j);
    }
    const std::int32_t fs = static_cast<std::int32_t>(s32 & 31);
    const std::int32_t ft = static_cast<std::int32_t>(t32 & 31);
    const Texel t00 = tile.texel(i, j), t10 = tile.texel(i + 1, j);
    const Texel t01 = tile.texel(i, j + 1), t11 = tile.texel(i + 1, j + 1);
    Texel out{};
    for (int c = 0; c < 4; c++) {
        if (filter == Filter::Bilinear) {
            const std::int32_t sum =
                (t00[c] * (32 - fs) + t10[c] * fs) * (32 - ft) + (t01[c] * (32 - fs) + t11[c] * fs) * ft;
            out[c] = (sum + 512) >> 10;
        } else if (filter == Filter::Average && fs == 16 && ft == 16) {
            out[c] = (t00[c] + t10[c] + t01[c] + t11[c] + 2) >> 2;
        } else if (fs + ft < 32) {
            out[c] = (32 * t00[c] + fs * (t10[c] - t00[c]) + ft * (t01[c] - t00[c]) + 16) >> 5;
        } else {
            out[c] = (32 * t11[c] + (32 - fs) * (t01[c] - t11[c]) + (32 - ft) * (t10[c] - t11[c]) + 16) >> 5;
        }
    }
    return out;
}

// An 8-bit channel as a 16-bit framebuffer keeps it without dither: its top five bits.
inline std::uint32_t fiveBits(std::int32_t channel) {
    return static_cast<std::uint32_t>(channel) >> 3;
}

} // namespace Lanth::test::filter
