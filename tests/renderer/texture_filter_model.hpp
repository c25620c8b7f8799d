#pragma once

// The console's texture sampling of one 16-bit RGBA tile, computed exactly on
// the CPU from its rules: the tile's addressing of each axis (clamp, then
// mirror and mask), and the filter at a texel coordinate s, t, where texel i
// spans [i, i + 1): point sampling takes the texel the coordinate is in;
// bilinear mixes it with its right, lower and lower-right neighbours by the
// coordinate's fractions; the three-point filter takes the triangle of the
// nearer corner (fs + ft < 1: t00 + fs (t10 - t00) + ft (t01 - t00); else
// t11 + (1 - fs) (t01 - t11) + (1 - ft) (t10 - t11)).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Lanth::test::filter {

enum class Filter { Point, Bilinear, ThreePoint };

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

struct Tile {
    // RGBA16 texels, `width` to a row.
    std::vector<std::uint16_t> texels;
    int width = 0;
    Axis s;
    Axis t;

    // The texel's channels widened to 8 bits (alpha 0 or 255).
    std::array<double, 4> texel(int x, int y) const {
        const std::uint16_t word = texels[static_cast<std::size_t>(address(y, t) * width + address(x, s))];
        auto widen = [](std::uint32_t c) { return static_cast<double>((c << 3) | (c >> 2)); };
        return {widen((word >> 11) & 31u), widen((word >> 6) & 31u), widen((word >> 1) & 31u),
                (word & 1u) != 0 ? 255.0 : 0.0};
    }
};

// The filtered colour at texel coordinate (s, t), channels in 8-bit units, not rounded.
inline std::array<double, 4> sample(const Tile& tile, Filter filter, double s, double t) {
    const int i = static_cast<int>(std::floor(s));
    const int j = static_cast<int>(std::floor(t));
    if (filter == Filter::Point) {
        return tile.texel(i, j);
    }
    const double fs = s - i;
    const double ft = t - j;
    const auto t00 = tile.texel(i, j), t10 = tile.texel(i + 1, j);
    const auto t01 = tile.texel(i, j + 1), t11 = tile.texel(i + 1, j + 1);
    std::array<double, 4> out{};
    for (int c = 0; c < 4; c++) {
        if (filter == Filter::Bilinear) {
            out[c] = (t00[c] * (1 - fs) + t10[c] * fs) * (1 - ft) + (t01[c] * (1 - fs) + t11[c] * fs) * ft;
        } else if (fs + ft < 1.0) {
            out[c] = t00[c] + fs * (t10[c] - t00[c]) + ft * (t01[c] - t00[c]);
        } else {
            out[c] = t11[c] + (1 - fs) * (t01[c] - t11[c]) + (1 - ft) * (t10[c] - t11[c]);
        }
    }
    return out;
}

// An 8-bit channel as a 16-bit framebuffer keeps it without dither: its top five bits.
inline std::uint32_t fiveBits(double channel) { return static_cast<std::uint32_t>(std::floor(channel / 8.0)); }

} // namespace Lanth::test::filter
