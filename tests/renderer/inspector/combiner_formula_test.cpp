// Combiner formulas of both cycles from the two combiner words.

#include "lanth/inspector/debugger_inspector.hpp"

#include <gtest/gtest.h>

namespace Lanth {
namespace {

// Places colour fields a, b, c, d and alpha fields of one cycle in the words.
struct Fields {
    std::uint32_t a, b, c, d, alphaA, alphaB, alphaC, alphaD;
};

// ORs the fields in, so the words must start at zero and each value must fit its field. The two
// cycles use separate bits and can be placed in the same pair of words.
void place(std::uint32_t words[2], std::uint32_t cycle, const Fields& f) {
    if (cycle == 0) {
        words[0] |= f.a << 20 | f.c << 15 | f.alphaA << 12 | f.alphaC << 9;
        words[1] |= f.b << 28 | f.d << 15 | f.alphaB << 12 | f.alphaD << 9;
    } else {
        words[0] |= f.a << 5 | f.c;
        words[1] |= f.b << 24 | f.d << 6 | f.alphaA << 21 | f.alphaC << 18 | f.alphaB << 3 | f.alphaD;
    }
}

// Each formula reads (a - b) * c + d with the raw number in brackets. A number's meaning depends
// on its slot: 6 is ONE as colour a or d, but KEY_CENTER as colour b.
TEST(CombinerFormulaTest, ColourAndAlphaOfEachCycle) {
    std::uint32_t words[2] = {};
    place(words, 0, {1, 15, 4, 7, 1, 7, 0, 4});
    place(words, 1, {6, 6, 31, 6, 6, 2, 6, 5});
    EXPECT_EQ(combinerColorFormula(words, 0), "(C_TEXEL0(1) - C_ZERO(15)) * C_SHADE(4) + C_ZERO(7)");
    EXPECT_EQ(combinerColorFormula(words, 1), "(C_ONE(6) - C_KEY_CENTER(6)) * C_ZERO(31) + C_ONE(6)");
    EXPECT_EQ(combinerAlphaFormula(words, 0), "(A_TEXEL0(1) - A_ZERO(7)) * A_LOD_FRACTION(0) + A_SHADE(4)");
    EXPECT_EQ(combinerAlphaFormula(words, 1), "(A_ONE(6) - A_TEXEL1(2)) * A_PRIM_LOD_FRAC(6) + A_ENVIRONMENT(5)");
}

// Covers the slots' special values and those past their last input. As c, 15 is still K5 while 16
// already reads as zero.
TEST(CombinerFormulaTest, InputMappings) {
    struct Case {
        Fields fields;
        const char* expected;
    } cases[] = {
        {{7, 7, 6, 0, 0, 0, 0, 0}, "(C_NOISE(7) - C_K4(7)) * C_KEY_SCALE(6) + C_COMBINED(0)"},
        {{8, 9, 15, 5, 0, 0, 0, 0}, "(C_ZERO(8) - C_ZERO(9)) * C_K5(15) + C_ENVIRONMENT(5)"},
        {{5, 3, 11, 2, 0, 0, 0, 0}, "(C_ENVIRONMENT(5) - C_PRIMITIVE(3)) * C_SHADE_ALPHA(11) + C_TEXEL1(2)"},
        {{0, 0, 16, 1, 0, 0, 0, 0}, "(C_COMBINED(0) - C_COMBINED(0)) * C_ZERO(16) + C_TEXEL0(1)"},
    };
    for (const Case& c : cases) {
        std::uint32_t words[2] = {};
        place(words, 0, c.fields);
        EXPECT_EQ(combinerColorFormula(words, 0), c.expected);
    }
    // This function takes an input number, not a raw field: 20 is the last known one and 21 is
    // unknown, although a raw c of 31 above prints as zero.
    EXPECT_EQ(combinerColorInputName(20), "C_ZERO");
    EXPECT_EQ(combinerColorInputName(21), "C_UNKNOWN");
}

} // namespace
} // namespace Lanth
