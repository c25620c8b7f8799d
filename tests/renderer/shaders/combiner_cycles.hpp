#pragma once

// The colour combiner's selectors of one cycle as the set-combine command
// packs them: the low word's 24 bits and the high word.

#include <cstdint>

namespace Lanth::test {

// Colour selectors a, b, c, d, then alpha selectors aa, ab, ac, ad.
struct CombinerCycle {
    std::uint32_t a, b, c, d, aa, ab, ac, ad;
};

struct CombinerWords {
    std::uint32_t low, high;
};

inline CombinerWords combinerWords(const CombinerCycle& first, const CombinerCycle& second) {
    return {first.a << 20 | first.c << 15 | first.aa << 12 | first.ac << 9 | second.a << 5 | second.c,
            first.b << 28 | second.b << 24 | second.aa << 21 | second.ac << 18 | first.d << 15 | first.ab << 12 |
                first.ad << 9 | second.d << 6 | second.ab << 3 | second.ad};
}

} // namespace Lanth::test
