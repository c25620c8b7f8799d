/*
 * Checks how func_80121DBC turns a caption, a two-word header pointing at an array of twelve-byte
 * entries, into colour commands and drawer calls. draw builds the caption in guest memory, opens
 * the long list and makes the call; drawn then filters the recorded calls down to the two drawers.
 * The call log is shared, so draw empties it just before the call and glyph_of just after its own.
 */
#include "drawing_world.hpp"

#include "game/functions.hpp"
#include "game/s6/frame_drawing.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

namespace drawing_test {
namespace {

namespace dr = game::s6_drawing;
using overlay_a_test::list_pointer;
using overlay_a_test::long_list_start;

constexpr u32 list = captions_at;
constexpr u32 entries = captions_at + 0x10;

struct Entry {
    u32 code;
    s16 x, y;
    u16 extra;
};

class S6Captions : public testing::Test {
protected:
    DrawingWorld w;
    void draw(const std::vector<Entry>& es, u32 alpha = 0x80, u32 style = 0xC02) {
        w.put_u32(list, entries);
        w.put_u32(list + 4, static_cast<u32>(es.size()));
        u32 e = entries;
        for (const Entry& x : es) {
            w.put_u32(e, x.code);
            // The third halfword is filler: 0xBEEF turns up in no expected call, so passing it on
            // to a drawer would fail the comparison.
            w.put_halves(e + 4, {static_cast<u16>(x.x), static_cast<u16>(x.y), 0xBEEF, x.extra});
            e += 12;
        }
        w.open_long_list();
        calls().clear();
        w.call(func_80121DBC, {list_pointer, list, alpha, style});
    }
    u32 glyph_of(u32 code) {
        const u32 g = w.call(func_800E50DC, {code});
        calls().clear();
        return g;
    }
    // The drawers called, with their arguments after the list word.
    std::vector<Call> drawn() const {
        std::vector<Call> out;
        for (const Call& c : calls()) {
            if (c.name == "glyph" || c.name == "small") {
                out.push_back({c.name, std::vector<u32>(c.args.begin() + 1, c.args.end())});
            }
        }
        return out;
    }
};

TEST_F(S6Captions, EmptyCaptionSetsOnlyItsColours) {
    draw({}, 0x1C0);
    // Alpha 0x1C0 reaches the colour command as its low byte, 0xC0.
    EXPECT_EQ(w.long_list_commands(), (Commands{{0xFA000000, 0xC0}, {0xFB000000, 0xFFFFFF00}}));
    EXPECT_TRUE(drawn().empty());
}

TEST_F(S6Captions, CodesChooseTheirDrawerByRange) {
    w.put_halves(dr::indirect_codes + 4 * 0x1A7, {0x1C0, 0x0400});
    w.put_u16(dr::small_images + 2 * 0x05, 0x1234);
    const u32 g1a8 = glyph_of(0x1A8), g548 = glyph_of(0x548), g1c0 = glyph_of(0x1C0), g200 = glyph_of(0x200);
    // 0x1A8 and 0x548 are the two ends of the direct glyph range. 0x1A7 goes through the indirect
    // table, which swaps in 0x1C0 and merges 0x400 into the extra value, so 0x3 becomes 0x403;
    // 0x549 draws nothing. Bit 28 drops out of the code, so 0x10000005 finds the same small image
    // as 0x05.
    draw({{0x1A8, 10, 20, 0x1},
          {0x548, 11, 21, 0x2},
          {0x1A7, 12, 22, 0x3},
          {0x549, 13, 23, 0x4},
          {0x10000200, 14, 24, 0x5},
          {0x80000300, 15, 25, 0x6},
          {0x90000300, 16, 26, 0x7},
          {0x05, 17, 27, 0x8},
          {0x10000005, 18, 28, 0x9}},
         0xFFFD, 0xC02);
    // Glyphs get alpha 0xFFFD as it is, while small images get it sign-extended to 0xFFFFFFFD.
    const std::vector<Call> want = {
        {"glyph", {g1a8, 10, 20, 0xFFFD, 0x1, 0xC02}},
        {"glyph", {g548, 11, 21, 0xFFFD, 0x2, 0xC02}},
        {"glyph", {g1c0, 12, 22, 0xFFFD, 0x403, 0xC02}},
        {"glyph", {g200, 14, 24, 0xFFFD, 0x5, 0xC02}},
        {"glyph", {0x80000300 - 0x1A8, 15, 25, 0xFFFD, 0x6, 0xC02}},
        {"glyph", {0x80000300 - 0x1A8, 16, 26, 0xFFFD, 0x7, 0xC02}},
        {"small", {0x1234, 17, 27, 0xFFFFFFFD, 0x8, 0xC02}},
        {"small", {0x1234, 18, 28, 0xFFFFFFFD, 0x9, 0xC02}},
    };
    EXPECT_EQ(drawn(), want);
    EXPECT_EQ(w.long_list_commands(), (Commands{{0xFA000000, 0xFD}, {0xFB000000, 0xFFFFFF00}}));
}

TEST_F(S6Captions, NegativeCoordinatesReachTheDrawerSignExtended) {
    draw({{0x1A8, -5, -7, 0}});
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawn()[0].args[1], static_cast<u32>(-5));
    EXPECT_EQ(drawn()[0].args[2], static_cast<u32>(-7));
}

} // namespace
} // namespace drawing_test
