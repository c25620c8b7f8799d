/*
 * Checks the picker drawers by the commands they append to the display list, the vertices they
 * take and the arguments they hand to shared routines. Wrapped routines copy their arguments into
 * one shared record and then run for real, so a request and its output can both be compared. A
 * test builds an item and template vertices in guest memory, marks the list, draws and reads the
 * results back. Later fixtures extend the base one with tables for their own drawers. Before a
 * second draw in one test the record has to be emptied, or its calls add up.
 */
#include "emitter_expectations.hpp"
#include "menu_texts.hpp"

#include "game/overlay_a/attract/character_menu_record.hpp"
#include "game/functions.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/frame/draw_words.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/menu/selection/pairing_diagram.hpp"
#include "game/menu/frame/panels.hpp"
#include "game/menu/picker_drawers.hpp"
#include "game/menu/drawers/texts.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/overlay_a/images/option_record.hpp"
#include "game/overlay_a/images/option_values.hpp"
#include "game/overlay_a/images/glyphs.hpp"
#include "game/menu/pair_record.hpp"
#include "game/menu/pairing_record.hpp"
#include "game/menu/frame/texture_image.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

// What the drawers hand to the quad emitters, the frame grid, the band loads,
// the glyph fitter and the image cache, recorded at the link before they run.
namespace {

using guest::s32;
using guest::s8;
using guest::u16;
using guest::u32;
using guest::u8;

// The edges are numbers, not pointers: the caller passes two pairs of words in guest memory, and
// they are read when the call is made.
struct Quad {
    u32 id;
    s32 x0, x1, y0, y1;
    u32 slot;
};
// The same edges as a quad, plus the sixth argument, which the tests compare with the drawn width
// held at the box's limit.
struct Fit {
    u32 image;
    s32 x0, x1, y0, y1;
    u32 slot, minimum;
};
// tmpl is a guest address, so a test names a vertex by its offset from the model's first one. A
// vertex has 16 bytes: +32 is vertex 2.
struct Glyph {
    u32 tmpl, image, flags, phase;
};
struct Band {
    u32 first_row, rows, file;
};
struct Lookup {
    u32 key, flags;
};
struct ScrollBar {
    s32 first;
    u32 shown, total;
};

// Kept per routine, so the order is known within one list but not between, say, a quad and a
// glyph.
struct Seen {
    std::vector<Quad> quads;                // func_80135B58
    std::vector<Fit> fits;                  // func_8012E844
    std::vector<std::array<s32, 4>> frames; // func_801304E0: top, bottom, left, right
    std::vector<Glyph> glyphs;              // func_801358BC
    std::vector<Band> bands;                // func_800ED53C
    std::vector<Lookup> lookups;            // func_800EBF2C
    std::vector<ScrollBar> bars;            // func_8012F7FC
};
// One record for the whole program, because the wrappers are free functions. The base fixture
// resets it, and tests that draw in a loop reset it for each case.
Seen& seen() {
    static Seen s;
    return s;
}

s32 word_at(const u8* rdram, u32 at) {
    return guest::read_s32(rdram, at);
}
// The fifth argument lies at sp + 16 and the sixth at sp + 20, since the calling convention
// reserves the 16 bytes before them for the four register arguments.
u32 stack_word(const u8* rdram, guest_context* ctx, u32 offset) {
    return guest::read_u32(rdram, guest::reg_u32(ctx, guest::sp) + offset);
}

} // namespace

// The body runs before the real function, while the argument registers and the stack still hold
// what the caller passed. The macro is variadic because the commas inside a body's braces would
// otherwise split it into several arguments.
#define PICKER_WRAP(mangled, ...)                                     \
    extern "C" void __real_##mangled(u8* rdram, guest_context* ctx);  \
    extern "C" void __wrap_##mangled(u8* rdram, guest_context* ctx) { \
        using namespace guest;                                        \
        __VA_ARGS__                                                   \
        __real_##mangled(rdram, ctx);                                 \
    }

// a2 and a3 point to {x0, x1} and {y0, y1}. The words are copied now, because the caller may reuse
// that memory for its next quad.
PICKER_WRAP(_Z13func_80135B58PhP13guest_context, {
    const u32 xs = reg_u32(ctx, a2), ys = reg_u32(ctx, a3);
    seen().quads.push_back({reg_u32(ctx, a1), word_at(rdram, xs), word_at(rdram, xs + 4), word_at(rdram, ys),
                            word_at(rdram, ys + 4), stack_word(rdram, ctx, 16)});
})
PICKER_WRAP(_Z13func_8012E844PhP13guest_context, {
    const u32 xs = reg_u32(ctx, a2), ys = reg_u32(ctx, a3);
    seen().fits.push_back({reg_u32(ctx, a1), word_at(rdram, xs), word_at(rdram, xs + 4), word_at(rdram, ys),
                           word_at(rdram, ys + 4), stack_word(rdram, ctx, 16), stack_word(rdram, ctx, 20)});
})
PICKER_WRAP(_Z13func_801304E0PhP13guest_context, {
    const u32 r = reg_u32(ctx, a1);
    seen().frames.push_back({word_at(rdram, r), word_at(rdram, r + 4), word_at(rdram, r + 8), word_at(rdram, r + 12)});
})
PICKER_WRAP(_Z13func_801358BCPhP13guest_context, {
    seen().glyphs.push_back(
        {reg_u32(ctx, a2), reg_u32(ctx, a3), stack_word(rdram, ctx, 16), stack_word(rdram, ctx, 20)});
})
PICKER_WRAP(_Z13func_800ED53CPhP13guest_context, {
    seen().bands.push_back({reg_u32(ctx, a1), reg_u32(ctx, a2), reg_u32(ctx, a3)});
})
PICKER_WRAP(_Z13func_800EBF2CPhP13guest_context, { seen().lookups.push_back({reg_u32(ctx, a0), reg_u32(ctx, a1)}); })
PICKER_WRAP(_Z13func_8012F7FCPhP13guest_context, {
    seen().bars.push_back({reg_s32(ctx, a1), reg_u32(ctx, a2), reg_u32(ctx, a3)});
})

namespace {

using namespace menu_test;
using emitter_test::Commands;
namespace mi = game::menu_item;
namespace texts = game::menu_texts;
namespace grid = game::menu_key_grid;
namespace bracket = game::menu_bracket;
namespace box = game::menu_image_box;
namespace drawers = game::menu_drawers;
namespace state = game::menu_selection_state;

constexpr u32 frame_file_id = 151;
constexpr u32 first_glyph_key = 0xC0000300;
// The fixture places glyphs for codes 0x200 to 0x20F; a test uses 0x220 as a code that has none.
constexpr u32 key_code_base = 0x200; // resident codes of the key glyphs
constexpr u32 label_code = 0x1B8;
constexpr u32 set_index = 0x05;
constexpr u32 first_key = 40;
// Both factors are exact in binary, so truncating to whole pixels gives the same result here and
// in the guest: column 1 fully open is at 0.75 * (1 * (0.5 * 128)) = 48.
constexpr double d1 = 0.5;
constexpr double d2 = 0.75;

// The low byte is the alpha and the three above it are the colour: grey(0xC8) is 0x808080C8.
constexpr Command grey(u32 a) {
    return {0xFA000000u, 0x80808000u | a};
}
// Leaves the three colour bytes at 0, which is how it is told from grey with the same alpha.
constexpr Command alpha(u32 a) {
    return {0xFA000000u, a};
}

// Base for the drawers' fixtures. It writes the scale factors, the frame file's number and the key
// glyphs, but does not cache the frame's texture: a test that expects a cursor frame calls
// cached_file for it first.
class Pickers : public MenuTexts {
protected:
    Pickers() {
        seen() = Seen{};
        put_f64(grid::column_scale, d1);
        put_f64(grid::column_step, d2);
        w.put_u16(drawers::frame_file, frame_file_id);
        // The key grid's cursor frame relative to a key: {top, bottom, left, right}.
        const s16 rect[4] = {-6, 30, 4, 60};
        for (u32 i = 0; i < 4; i++) {
            w.put_u16(grid::frame_rect + 2 * i, static_cast<u16>(rect[i]));
        }
        // Screen 5 gives the keys the same background as screen 0; screen 29 selects the other
        // file, which a test checks by overwriting this word.
        w.put_u16(game::menu::screen_id, 5);
        for (u32 k = 0; k < 16; k++) {
            glyph(key_code_base + k, 0);
        }
    }
    // The guest is big-endian, so the high word of the double goes to the lower address.
    void put_f64(u32 at, double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        w.put_u32(at, static_cast<u32>(bits >> 32));
        w.put_u32(at + 4, static_cast<u32>(bits));
    }
    // A cached text image answering glyph code `code` for request flags `style`.
    void glyph(u32 code, u32 style, u16 drawn = 20) {
        // A fresh key per call keeps two codes from sharing an image, which would let a test pass
        // with the wrong glyph.
        const u32 k = next_key++;
        w.put_u32(game::glyphs::resident_table + 4 * code, k);
        w.place_text_image(k, style, 32, 16, drawn, 0x80A7F000);
    }
    // Key set `set_index`: n keys from `first_key`, icon entry 3 with label entry 12.
    u32 key_item(u32 n, s16 motion, s8 cursor, s8 chosen, u16 word) {
        // The low byte of the item's kind, 5, selects this set, and the set names a range of the
        // shared key table by its first key and its count. With 40 as the first key, chosen key 6
        // is table entry 46. A count of 0 makes an empty set.
        const u32 set = game::menu_options::option_records + grid::set_size * set_index;
        w.put_u16(set + grid::set_first_key, first_key);
        w.put_u16(set + grid::set_key_count, static_cast<u16>(n));
        w.put_u16(set + grid::set_icon, 3);
        w.put_u16(texts::icons + 4 * 3, 0);
        w.put_u16(texts::icons + 4 * 3 + 2, 12);
        // Index 12 is the one just written into the icon entry's second halfword; the two must
        // stay equal, or the label is looked up elsewhere.
        w.put_u16(game::menu_panels::glyph_codes + 4 * 12, label_code);
        w.put_u16(game::menu_panels::glyph_flags + 4 * 12, 0);
        // Sixteen records are written whatever n is, each a glyph code followed by its request
        // flags.
        for (u32 k = 0; k < 16; k++) {
            w.put_u16(grid::keys + 4 * (first_key + k), static_cast<u16>(key_code_base + k));
            w.put_u16(grid::keys + 4 * (first_key + k) + 2, 0);
        }
        const u32 it = item(static_cast<u16>(0x6200 | set_index), 1);
        // Vertices 0 and 1 span the key box from (10, 20) to (50, 40); its top left corner is what
        // key_offsets subtracts.
        put_template(1, 0, 10, 20, 0, 0);
        put_template(1, 1, 50, 40, 0, 0); // s = 0: no minimum width
        put_template(1, 2, 100, 20, 0, 0);
        put_template(1, 3, 140, 40, 0, 0);
        w.put_u16(it + mi::motion, static_cast<u16>(motion));
        w.put_u8(it + mi::value, static_cast<u8>(cursor));
        w.put_u8(it + mi::shown_before, static_cast<u8>(chosen));
        w.put_u16(it + mi::parameter, word);
        w.put_u8(it + mi::alpha, 0xC8);
        return it;
    }
    // The key backgrounds drawn, as (dx, dy) from the key box at (10, 20).
    std::vector<std::pair<s32, s32>> key_offsets() const {
        std::vector<std::pair<s32, s32>> out;
        // Quads with another id are passed over, so the result holds one pair per key background,
        // in the order drawn.
        for (const Quad& q : seen().quads) {
            if (q.id == grid::background_other || q.id == grid::background_that_screen) {
                out.push_back({q.x0 - 10, q.y0 - 20});
            }
        }
        return out;
    }
    // Calls f with a0 = the menu's list word and any number of further arguments.
    void draw_all(zarn::GuestFunction* f, std::initializer_list<u32> rest) {
        // For routines whose arguments go past the four registers. With six further arguments
        // there are seven in all: the frame is 16 + 28 = 44 bytes, rounded up to 48 to keep the
        // stack aligned to 8, and the fifth to seventh go to sp + 16, + 20 and + 24.
        std::vector<u32> args{game::menu_draw::list_write};
        args.insert(args.end(), rest.begin(), rest.end());
        const u32 frame = 16 + 4 * static_cast<u32>(args.size());
        const u32 sp = guest::reg_u32(w.ctx(), guest::sp) - ((frame + 7) & ~7u);
        for (std::size_t i = 0; i < args.size(); i++) {
            if (i < 4) {
                guest::set_reg(w.ctx(), guest::a0 + static_cast<unsigned>(i), args[i]);
            } else {
                w.put_u32(sp + 16 + 4 * static_cast<u32>(i - 4), args[i]);
            }
        }
        // The stack arguments were written below the old stack pointer, so it has to move down
        // before the call. It is put back afterwards, so calls in a loop do not creep down the
        // stack.
        const u32 old_sp = guest::reg_u32(w.ctx(), guest::sp);
        guest::set_reg(w.ctx(), guest::sp, sp);
        f(w.rdram(), w.ctx());
        guest::set_reg(w.ctx(), guest::sp, old_sp);
    }
    s32 read_s16_of(u32 at) const { return static_cast<s16>(w.u16_at(at)); }
    u32 next_key = first_glyph_key;
};

// ---- Key grid ----

TEST_F(Pickers, OpenGridVisitsTheFarthestKeysFirstAndTheCursorKeyLast) {
    cached_file(frame_file_id, 64, 64);
    // Key 9 is the cursor and none is chosen (-1). Item word 1 means that the grid is open, and
    // motion 0 that it rests fully open.
    const u32 it = key_item(10, 0, 9, -1, 1);
    mark();
    draw(func_80136310, {it});
    // Key n sits in column n / 8 at position n % 8: dy = 14 p, dx = trunc(D2 x (q x (D1 x 128))).
    const u32 order[] = {7, 6, 5, 4, 3, 0, 2, 1, 8, 9};
    // The cursor is in column 1 at position 1, so column 0 comes first. There the distance falls
    // from 6 for key 7 to 2 for key 3; keys 0 and 2 tie at 1 and the lower goes first, then key 1.
    // Column 1 follows with 8 and ends with 9, so the cursor key lies on top.
    std::vector<std::pair<s32, s32>> expected;
    for (u32 n : order) {
        const s32 q = static_cast<s32>(n / 8), p = static_cast<s32>(n % 8);
        expected.push_back({static_cast<s32>(d2 * (q * (d1 * 128))), 14 * p});
    }
    EXPECT_EQ(key_offsets(), expected);
    // Only the cursor key (9: dx 48, dy 14) at the full open amount gets the frame.
    ASSERT_EQ(seen().frames.size(), 1u);
    // The rectangle is moved by the key's offset: top -6 + 14 = 8, bottom 44, left 4 + 48 = 52 and
    // right 108.
    EXPECT_EQ(seen().frames[0], (std::array<s32, 4>{-6 + 14, 30 + 14, 4 + 48, 60 + 48}));
    const Commands list = appended();
    EXPECT_EQ(std::count(list.begin(), list.end(), Command{0xDE000000u, 0x00162BD0u}), 1);
    // The icon is grey, then the alpha colour; nine keys are dimmed.
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], grey(0xC8));
    // One for the icon and one for each of the nine keys that are not under the cursor.
    EXPECT_EQ(std::count(list.begin(), list.end(), grey(0xC8)), 1 + 9);
}

TEST_F(Pickers, ColumnsAndPositionsGoFarthestFirstLowerSideFirst) {
    // Twenty keys in three columns, cursor 10 (column 1, position 2): by falling
    // distance from the cursor's column and position, the lower side first at
    // equal distance.
    const u32 it = key_item(20, 0, 10, -1, 1);
    // Columns 0 and 2 are both one away, so 0 goes before 2 and column 1 comes last. Column 0 runs
    // 7, 6, 5, 0, 4, 1, 3, 2; column 2 has four keys and runs 16, 17, 19, 18; column 1 ends with
    // key 10.
    draw(func_80136310, {it});
    std::vector<u32> keys;
    for (u32 n = 0; n < 20; n++) {
        keys.push_back(n);
    }
    const auto rank = [](u32 n) {
        const s32 q = static_cast<s32>(n / 8), p = static_cast<s32>(n % 8);
        // The distances are negated so that an ascending sort puts the farthest first, while the
        // plain column and position break ties toward the lower one.
        return std::tuple{-std::abs(q - 1), q, -std::abs(p - 2), p};
    };
    std::sort(keys.begin(), keys.end(), [&](u32 a, u32 b) { return rank(a) < rank(b); });
    std::vector<std::pair<s32, s32>> expected;
    for (u32 n : keys) {
        const s32 q = static_cast<s32>(n / 8), p = static_cast<s32>(n % 8);
        expected.push_back({static_cast<s32>(d2 * (q * (d1 * 128))), 14 * p});
    }
    EXPECT_EQ(key_offsets(), expected);
}

TEST_F(Pickers, TheOpenCounterSpreadsTheKeys) {
    struct Case {
        s16 motion;
        s32 s;
        bool frame;
    };
    cached_file(frame_file_id, 64, 64);
    // From 0 upward the spread is 128 - motion, and a negative motion gives its magnitude: 100 is
    // spread 28 and -20 is spread 20. The cursor's frame appears just in the case with the full
    // 128.
    const Case cases[] = {{128, 0, false}, {-20, 20, false}, {0, 128, true}, {100, 28, false}};
    for (const Case& c : cases) {
        seen() = Seen{};
        const u32 it = key_item(9, c.motion, 8, -1, 1);
        draw(func_80136310, {it});
        std::vector<std::pair<s32, s32>> expected;
        for (u32 n : {7u, 6u, 5u, 4u, 3u, 2u, 1u, 0u, 8u}) {
            const s32 q = static_cast<s32>(n / 8), p = static_cast<s32>(n % 8);
            // Each axis is truncated on its own: at spread 20 key 8 has dx = 0.75 * 10 = 7.5,
            // hence 7, and key 7 has dy = 7 * 14 * 20 / 128 = 15.
            expected.push_back({static_cast<s32>(d2 * (q * (d1 * c.s))), (p * 14 * c.s) / 128});
        }
        EXPECT_EQ(key_offsets(), expected) << c.motion;
        EXPECT_EQ(seen().frames.size(), c.frame ? 1u : 0u) << c.motion;
    }
}

TEST_F(Pickers, AnOpenGridWithoutKeysStillShowsIconColoursAndLabel) {
    glyph(label_code, 0);
    // With a count of 0 no key is visited, yet the parts outside the key walk are still drawn.
    // Cursor and chosen number 0 then name no key of the set.
    const u32 it = key_item(0, 0, 0, 0, 1);
    mark();
    draw(func_80136310, {it});
    EXPECT_TRUE(key_offsets().empty());
    const Commands list = appended();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], grey(0xC8));
    EXPECT_NE(std::find(list.begin(), list.end(), alpha(0xC8)), list.end());
    ASSERT_EQ(seen().glyphs.size(), 1u) << "the label";
    EXPECT_EQ(seen().glyphs[0].tmpl, model_vertices(1) + 32);
    EXPECT_EQ(seen().glyphs[0].image, w.u32_at(game::glyphs::resident_table + 4 * label_code));
}

TEST_F(Pickers, TheClosedGridShowsTheChosenKeyInTheBox) {
    // Cursor 2 and chosen key 6 differ, so the test can tell them apart: a closed grid has to show
    // table entry 40 + 6, with that entry's own flags 0x0021 and the item's highlight as the
    // phase.
    const u32 it = key_item(10, 0, 2, 6, 0);
    w.put_u16(it + mi::highlight, 9);
    w.put_u8(it + mi::shade, 0x40);
    w.put_u16(grid::keys + 4 * (first_key + 6) + 2, 0x0021);
    mark();
    draw(func_80136310, {it});
    EXPECT_TRUE(key_offsets().empty());
    const Commands list = appended();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], (Command{0xFA000000u, 0x404040C8u})) << "tinted by the grey level";
    ASSERT_EQ(seen().glyphs.size(), 2u);
    EXPECT_EQ(seen().glyphs[0].tmpl, model_vertices(1) + 32) << "the label first";
    const Glyph& chosen = seen().glyphs[1];
    EXPECT_EQ(chosen.tmpl, model_vertices(1));
    EXPECT_EQ(chosen.image, w.u32_at(game::glyphs::resident_table + 4 * (key_code_base + 6)));
    EXPECT_EQ(chosen.flags, 0x0021u);
    EXPECT_EQ(chosen.phase, 9u);
}

TEST_F(Pickers, PictureSubKindsDrawTheItemWordsPictureBetweenIconAndLabel) {
    // The key set is still in place, but this kind does not use it: word 0x0123 goes to
    // func_800F7660, whose answer is the image expected. The picture's template is vertex 10, as
    // 160 / 16 = 10.
    const u32 it = key_item(10, 0, 0, 0, 0x0123);
    w.put_u16(it + mi::kind, 0x6236);
    w.put_u16(it + mi::highlight, 4);
    const u32 picture = w.call(func_800F7660, {0x0123, 0xFFFFFFFFu});
    draw(func_80136310, {it});
    ASSERT_EQ(seen().glyphs.size(), 2u);
    EXPECT_EQ(seen().glyphs[0].tmpl, model_vertices(1) + 160);
    EXPECT_EQ(seen().glyphs[0].image, picture);
    EXPECT_EQ(seen().glyphs[0].flags, 0x30u);
    EXPECT_EQ(seen().glyphs[0].phase, 4u);
    EXPECT_EQ(seen().glyphs[1].tmpl, model_vertices(1) + 192) << "the label over vertex 12";
}

TEST_F(Pickers, TheKeyRoutineTakesItsBackgroundByScreenAndDimsByItsFlags) {
    cached_file(85, 32, 32);
    cached_file(86, 32, 32);
    const u32 it = key_item(10, 0, 0, 0, 1);
    struct Case {
        u16 screen;
        u32 flags;
        u32 background;
        bool dimmed;
    };
    // Bit 0 of the flags makes the key pulse and bit 1 dims it, so 3 does both. The background
    // depends on the screen and not on the flags: 29 takes 85 with flags 0 and 3 alike.
    const Case cases[] = {{29, 0, 85, false}, {5, 2, 86, true}, {0, 1, 86, false}, {29, 3, 85, true}};
    for (const Case& c : cases) {
        seen() = Seen{};
        w.put_u16(game::menu::screen_id, c.screen);
        mark();
        // The key is passed as a halfword index, 2 * (40 + 2) = 84, because a key record is two
        // halfwords. The shift down, 7, comes before the shift right, 3.
        draw_all(func_80136044, {model_vertices(1), it, 2 * (first_key + 2), 7, 3, c.flags});
        ASSERT_EQ(seen().quads.size(), 1u);
        EXPECT_EQ(seen().quads[0].id, c.background) << c.screen;
        const Commands list = appended();
        // The background ends with its quad; a dimmed key is grey before it and alpha after.
        const auto quad = std::find(list.begin(), list.end(), Command{0x07000206u, 0x00000604u});
        ASSERT_NE(quad, list.end()) << c.flags;
        if (c.dimmed) {
            EXPECT_EQ(list[0], grey(0xC8)) << c.flags;
            // Guards the read of the command after the quad on the next line.
            ASSERT_NE(quad + 1, list.end());
            EXPECT_EQ(quad[1], alpha(0xC8)) << c.flags;
        } else {
            EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const Command& x) { return x.w0 == 0xFA000000u; }), 0)
                << c.flags;
        }
        ASSERT_EQ(seen().fits.size(), 1u) << "the glyph";
        // The box moved by (3, 7), pulsed at phase 0 for flags bit 0.
        const bool pulsed = (c.flags & 1) != 0;
        // Unpulsed, the left edge is 10 + 3 = 13, the top 20 + 7 = 27 and the bottom 40 + 7 = 47.
        // Each edge pulses at its own phase: 0 for the left, 4 back for the top and 7 back for the
        // bottom.
        EXPECT_EQ(seen().fits[0].x0, 13 - (pulsed ? pulse(0) : 0)) << c.flags;
        EXPECT_EQ(seen().fits[0].y0, 27 - (pulsed ? pulse(-4) : 0)) << c.flags;
        EXPECT_EQ(seen().fits[0].y1, 47 + (pulsed ? pulse(-7) : 0)) << c.flags;
    }
}

TEST_F(Pickers, AKeyWhoseGlyphIsNotCachedKeepsOnlyItsFrame) {
    cached_file(frame_file_id, 64, 64);
    const u32 it = key_item(10, 0, 0, 0, 1);
    w.put_u16(grid::keys + 4 * (first_key + 20), static_cast<u16>(key_code_base + 0x20)); // no glyph placed
    mark();
    // Flag 4 asks for the cursor frame, which does not depend on the glyph. With no image for the
    // key neither its background nor its glyph is drawn, so the fixed list called after the frame
    // is the last command.
    draw_all(func_80136044, {model_vertices(1), it, 2 * (first_key + 20), 0, 0, 4});
    EXPECT_EQ(seen().frames.size(), 1u);
    EXPECT_TRUE(seen().quads.empty());
    const Commands list = appended();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back(), (Command{0xDE000000u, 0x00162BD0u}));
}

// ---- Rows and the bracket ----

class Rows : public Pickers {
protected:
    // Both models get the same vertices, so an expected edge is worked out the same way for a row
    // of the item and for a bracket entry, which takes its template from model 2.
    Rows() {
        w.put_u16(state::mode, 7);
        w.put_u16(state::side_a, 0x7F);
        w.put_u16(state::side_b, 0x7F);
        // The row template of the item and of the bracket entries: vertices 8 and 9
        // the plate, 0 and 7 the rows, 0..3 the columns, 4 the marker's lower edge.
        for (u32 model : {1u, 2u}) {
            const s16 xs[12] = {0, 10, 60, 70, 0, 64, 0, 0, -20, 80, 12, 58};
            const s16 ys[12] = {0, 0, 0, 0, 12, 0, 0, 16, -4, 20, 0, 0};
            for (u32 k = 0; k < 12; k++) {
                put_template(model, k, xs[k], ys[k], 0, 0);
            }
        }
        w.put_u32(bracket::entry_template, model_vertices(2));
    }
    u32 row_item(u16 kind) {
        const u32 it = item(kind, 1);
        w.put_u8(it + mi::alpha, 0xB4);
        return it;
    }
    // The name of slot n (game mode 7: record n + 1 of the name records); its drawn width.
    s32 name(u32 n, const std::string& text) {
        // The image is requested here so that it is cached and its drawn width known before the
        // drawer runs. That request passes through the recorded lookup, so the list is cleared
        // again. A failed request is reported and gives width 0.
        const u32 at = game::pair_record::table + bracket::name_size * (n + 1);
        w.put_u8(game::menu_match::side_a_pair + n, static_cast<u8>(n + 1));
        put_string(at, text);
        w.put_u8(at + static_cast<u32>(text.size()), 0);
        const u32 image = w.image(static_cast<s32>(at), bracket::name_request);
        EXPECT_NE(image, 0u) << text;
        seen().lookups.clear();
        return image == 0 ? 0 : static_cast<s16>(w.u16_at(image + game::texture_image::drawn_width));
    }
    std::vector<u32> quad_ids() const {
        std::vector<u32> ids;
        for (const Quad& q : seen().quads) {
            ids.push_back(q.id);
        }
        return ids;
    }
};

TEST_F(Rows, ABackgroundOnlyRowDrawsOnlyItsPlate) {
    const u32 it = row_item(0x1300);
    // 0x0800 in the flag word asks for the background alone, so no band or name follows. The plate
    // is moved by the last two arguments: from (-20 + 5, -4 + 6) to (80 + 5, 20 + 6).
    draw_all(func_80137098, {it, model_vertices(1), 0x0803, 88, 130, 5, 6});
    ASSERT_EQ(seen().quads.size(), 1u);
    EXPECT_EQ(seen().quads[0].id, 88u);
    EXPECT_EQ((std::array<s32, 4>{seen().quads[0].x0, seen().quads[0].x1, seen().quads[0].y0, seen().quads[0].y1}),
              (std::array<s32, 4>{-15, 85, 2, 26}));
    EXPECT_TRUE(seen().bands.empty());
    EXPECT_TRUE(seen().fits.empty());
    // Selected as well: the plate pulses with the menu frame counter.
    seen() = Seen{};
    // With 0x0100 added the plate pulses, and the phase comes from the frame counter. The left,
    // right, top and bottom edges lag it by 0, 3, 4 and 7.
    w.put_u16(drawers::frame_counter, 2);
    draw_all(func_80137098, {it, model_vertices(1), 0x0903, 88, 130, 5, 6});
    ASSERT_EQ(seen().quads.size(), 1u);
    EXPECT_EQ(seen().quads[0].x0, -15 - pulse(2));
    EXPECT_EQ(seen().quads[0].x1, 85 + pulse(2 - 3));
    EXPECT_EQ(seen().quads[0].y0, 2 - pulse(2 - 4));
    EXPECT_EQ(seen().quads[0].y1, 26 + pulse(2 - 7));
    EXPECT_TRUE(seen().fits.empty());
}

TEST_F(Rows, NamesNarrowerThanTheColumnAreCentred) {
    // Column {T1.x, T3.x} = {10, 70} moved by 5: span 60; the name's limit is 128.
    const u32 it = row_item(0x1300);
    // Records which side of the limit the names fell on. The widths come from the game, so the
    // texts themselves do not prove that both cases ran.
    bool narrow = false, wide = false;
    for (const std::string text : {"Al", "Bea Bo", "WWWWWWWWWWWWWWWWWWWW"}) {
        seen() = Seen{};
        const s32 drawn = name(3, text);
        draw_all(func_80137098, {it, model_vertices(1), 0x0013, 0, 130, 5, 6});
        ASSERT_EQ(seen().fits.size(), 1u) << text;
        // A name 64 wide would fill half of the 60-pixel span and get margins of (60 - 30) / 2 =
        // 15, running from 30 to 60. From 128 on the name takes the whole column and the minimum
        // stays at 128.
        const s32 m = drawn < 128 ? (60 - 60 * drawn / 128) / 2 : 0;
        narrow = narrow || drawn < 128;
        wide = wide || drawn >= 128;
        EXPECT_EQ(seen().fits[0].x0, 15 + m) << text;
        EXPECT_EQ(seen().fits[0].x1, 75 - m) << text;
        EXPECT_EQ(seen().fits[0].y0, 6);
        EXPECT_EQ(seen().fits[0].y1, 22);
        EXPECT_EQ(seen().fits[0].slot, 4u);
        EXPECT_EQ(seen().fits[0].minimum, static_cast<u32>(std::min(drawn, 128))) << text;
    }
    EXPECT_TRUE(narrow && wide) << "names on both sides of the limit";
}

TEST_F(Rows, BandsAndTheMarkerComeFromTheSlotAndTheCursorRow) {
    const u32 it = row_item(0x1300);
    w.put_u8(it + mi::value, 2);
    cached_file(130, 16, 256);
    cached_file(132, 32, 256);
    draw_all(func_80137098, {it, model_vertices(1), 0x00C4, 0, 130, 0, 0});
    ASSERT_EQ(seen().bands.size(), 2u);
    // The low digit 4 of the flag word is the slot, and a slot has 16 rows in the file, so its
    // band starts at row 64. The marker follows the cursor row 2, starting at row 32, but is 32
    // rows high.
    EXPECT_EQ(seen().bands[0].first_row, 4u * 16);
    EXPECT_EQ(seen().bands[0].rows, 16u);
    EXPECT_EQ(seen().bands[0].file, 130u);
    EXPECT_EQ(seen().bands[1].first_row, 2u * 16);
    EXPECT_EQ(seen().bands[1].rows, 32u);
    EXPECT_EQ(seen().bands[1].file, 132u);
    // The first band over the alternate columns {T2.x, T3.x}, laid on its side;
    // the marker over {T2.x, T11.x} (the kind lacks 0x80).
    const std::vector<Corner> pool = pool_corners();
    ASSERT_GE(pool.size(), 8u) << "two bands, then the name";
    // Texture coordinates count 32 per texel, so 480 is texel 15, the last of 16, and 992 is texel
    // 31. In the first band t grows from left to right and s falls from top to bottom, which is
    // the turn; the marker below is upright.
    EXPECT_EQ(std::vector<Corner>(pool.begin(), pool.begin() + 4),
              (std::vector<Corner>{{60, 0, 480, 0}, {70, 0, 480, 480}, {60, 16, 0, 0}, {70, 16, 0, 480}}));
    EXPECT_EQ(std::vector<Corner>(pool.begin() + 4, pool.begin() + 8),
              (std::vector<Corner>{{60, 0, 0, 0}, {58, 0, 992, 0}, {60, 16, 0, 480}, {58, 16, 992, 480}}));
}

TEST_F(Rows, BracketEntriesTakeTheirBackgroundFromNumberAndCount) {
    struct Case {
        s32 e;
        u32 g;
        u32 background;
        bool only_background;
    };
    // The low byte of g is the entry count, and 0x0800 leaves just the plate. Number -1 gives the
    // same bare plate 91 without that bit. Entry 9 lies past the count of 8 and still has its
    // name.
    const Case cases[] = {
        {3, 8, 88, false}, {4, 8, 90, false},    {9, 8, 88, false},
        {-1, 8, 91, true}, {2, 0x808, 91, true}, {10, 0x808, 91, true},
    };
    const u32 it = row_item(0x1200);
    const u32 position = pair(draw_data_at + 0x40, 0, 0);
    w.put_u16(position, 100);
    w.put_u16(position + 2, 50);
    for (const Case& c : cases) {
        seen() = Seen{};
        // Masked to four bits, so that -1 names slot 15 and the index stays small.
        const s32 drawn = name(static_cast<u32>(c.e) & 0x0F, "Al");
        draw(func_80137990, {it, position, static_cast<u32>(c.e), c.g});
        EXPECT_EQ(quad_ids(), std::vector<u32>{c.background}) << c.e;
        ASSERT_FALSE(seen().quads.empty());
        EXPECT_EQ(seen().quads[0].x0, 80) << "the entry's position moves the plate";
        EXPECT_EQ(seen().quads[0].y0, 46);
        EXPECT_EQ(seen().fits.empty(), c.only_background) << c.e;
        if (!seen().fits.empty()) {
            // Entries past the count take the alternate columns {T0.x, T2.x}.
            const bool beyond = c.e >= static_cast<s32>(c.g & 0xFF);
            const s32 left = beyond ? 100 : 110; // span 60
            EXPECT_EQ(seen().fits[0].x0, left + (60 - 60 * drawn / 128) / 2) << c.e;
        }
    }
}

TEST_F(Rows, TheRowKindTakesBandAndBackgroundFromTheMode) {
    struct Case {
        u16 mode;
        u16 kind;
        u32 band;
        std::vector<u32> backgrounds;
    };
    // Of these modes 6 takes band file 131 and the others 130. In mode 2 the band is drawn without
    // a plate, so its list of backgrounds is empty.
    const Case cases[] = {
        {6, 0x1307, 131, {88}}, {6, 0x1302, 131, {90}}, {5, 0x1301, 130, {88}},
        {7, 0x1302, 130, {90}}, {2, 0x1302, 130, {}},
    };
    for (const Case& c : cases) {
        seen() = Seen{};
        w.put_u16(state::mode, c.mode);
        cached_file(c.band, 16, 256);
        const u32 it = row_item(c.kind);
        draw(func_80137668, {it});
        EXPECT_EQ(quad_ids(), c.backgrounds) << c.mode << " " << std::hex << c.kind;
        ASSERT_FALSE(seen().bands.empty());
        EXPECT_EQ(seen().bands[0].file, c.band);
    }
}

TEST_F(Rows, ABarIsTheSameWithItsEndsSwapped) {
    // The second call names the same two end points in the opposite order. The vertices are
    // compared in full, so the drawer has to put the ends in order itself.
    mark();
    draw(func_80137B08, {20, 30, 200, 70});
    const std::vector<Vertex> forward = pool();
    const Commands forward_list = appended();
    mark();
    draw(func_80137B08, {200, 70, 20, 30});
    const std::vector<Vertex> backward = pool();
    ASSERT_EQ(forward.size(), 6u);
    EXPECT_EQ(forward, backward);
    // The ends are pulled in by 48, from 20 to 68 and from 200 to 152. Each end has three
    // vertices, 3 above it, on it and 3 below; the middle ones are lighter, so the bar is shaded
    // across its thickness.
    const s32 ys[6] = {27, 67, 30, 70, 33, 73};
    for (u32 i = 0; i < 6; i++) {
        EXPECT_EQ(forward[i].x, i % 2 == 0 ? 68 : 152) << i;
        EXPECT_EQ(forward[i].y, ys[i]) << i;
        const u8 g = i == 2 || i == 3 ? 192 : 64;
        EXPECT_EQ((std::array<u8, 4>{forward[i].r, forward[i].g, forward[i].b, forward[i].a}),
                  (std::array<u8, 4>{g, g, g, 255}))
            << i;
    }
    ASSERT_EQ(forward_list.size(), 3u);
    EXPECT_EQ(forward_list[0].w0, 0x0100600Cu);
    EXPECT_EQ(forward_list[1], (Command{0x07000206u, 0x00000604u}));
    EXPECT_EQ(forward_list[2], (Command{0x0704060Au, 0x00040A08u}));
}

class Bracket : public Rows {
protected:
    // Sets one group of eight entries and sixteen unplayed nodes. The trophy's texture is cached
    // for each test, so a missing trophy is due to the points and not to its image.
    Bracket() {
        w.put_u32(game::pairing_record::column_1_count, 8);
        w.put_u32(game::pairing_record::column_1_count + 4, 0);
        cached_file(bracket::trophy_file, 64, 64);
        for (u32 k = 0; k < 16; k++) {
            const u32 n = game::pairing_record::at(k);
            w.put_u8(n + game::pairing_record::played, 0);
            w.put_u8(n + game::pairing_record::side_a, static_cast<u8>(k));
            w.put_u8(n + game::pairing_record::side_b, static_cast<u8>(k + 1));
        }
    }
    // Node k's three points in the pairing diagram's layout of one group of n0
    // entries (as floats, read through the diagram's own lookup).
    void node(s32 n0, s32 k, s32 x0, s32 y0, s32 x1, s32 y1, s32 x2, s32 y2) {
        namespace diagram = game::menu_diagram;
        // Writes the group's count too, so the last call of node() decides which layout the drawer
        // reads. The entry count in the menu state is a separate word that the test sets.
        w.put_u32(game::pairing_record::column_1_count, static_cast<u32>(n0));
        w.put_u32(game::pairing_record::column_1_count + 4, 0);
        const u32 rec = diagram::single_layouts[static_cast<u32>(n0 - diagram::first_single)] +
                        diagram::record_size * static_cast<u32>(k);
        const s32 values[6] = {x0, y0, x1, y1, x2, y2};
        // form_a lists the field offsets in the order x0, y0, x1, y1, x2, y2, so the values above
        // must keep that order.
        for (u32 i = 0; i < 6; i++) {
            const float f = static_cast<float>(values[i]);
            u32 bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            w.put_u32(rec + diagram::form_a[i], bits);
        }
    }
    // The trophy quad: the four vertices a load of its file's corners names.
    std::vector<Corner> trophy() const {
        std::vector<Corner> all = pool_corners();
        // Steps by one vertex, since the quad may start anywhere in the pool. 2016 is texel 63 at
        // 32 per texel, the last of a 64-texel image. If nothing matches the result is empty,
        // which the test of nodes without points relies on.
        for (std::size_t i = 0; i + 4 <= all.size(); i++) {
            if (all[i].s == 0 && all[i].t == 0 && all[i + 1].s == 2016 && all[i + 3].t == 2016) {
                return {all.begin() + static_cast<std::ptrdiff_t>(i), all.begin() + static_cast<std::ptrdiff_t>(i) + 4};
            }
        }
        return {};
    }
    // Plates drawn, as entry positions (the entry template's plate starts at (-20, -4)).
    std::vector<std::pair<s32, s32>> entries() const {
        std::vector<std::pair<s32, s32>> out;
        for (const Quad& q : seen().quads) {
            out.push_back({q.x0 + 20, q.y0 + 4});
        }
        return out;
    }
};

TEST_F(Bracket, EightEntriesEndAtTheLastNodesPointWithTheTrophyAbove) {
    w.put_u16(state::entry_count, 8);
    // Node k's third point is (k, 10 k + 2), different for each node, so an entry's position tells
    // which node it came from.
    for (s32 k = 0; k <= 6; k++) {
        node(8, k, -100 + k, 10 * k, 100 + k, 10 * k + 5, k, 10 * k + 2);
    }
    const u32 it = row_item(0x1200);
    mark();
    draw(func_80137D4C, {it});
    const std::vector<Corner> t = trophy();
    ASSERT_EQ(t.size(), 4u);
    // Node L - 2 = 6: P2 = (6, 62).
    EXPECT_EQ(t[0].x, 6 - 24);
    EXPECT_EQ(t[0].y, -36 - 24);
    EXPECT_EQ(t[3].x, 6 + 24);
    EXPECT_EQ(t[3].y, -36 + 24);
    const auto e = entries();
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e[0], (std::pair<s32, s32>{6, 62})) << "the final entry first";
    // Then nodes 6 down to 0, each a joint and its two ends.
    EXPECT_EQ(e.size(), 1u + 7u * 3u);
    EXPECT_EQ(w.u32_at(bracket::drawn_alpha), 0xB4u);
}

TEST_F(Bracket, NineEntriesAddTwoEntriesAndCentreTheTrophy) {
    w.put_u16(state::entry_count, 9);
    // The layout is still that of an eight-entry group although the entry count is 9. The two
    // added entries take the third points of nodes 5 and 6, while the final entry at (0, 24) and
    // the trophy around (0, -12) match no node's point.
    for (s32 k = 0; k <= 6; k++) {
        node(8, k, -100 + k, 10 * k, 100 + k, 10 * k + 5, k, 10 * k + 2);
    }
    const u32 it = row_item(0x1200);
    mark();
    draw(func_80137D4C, {it});
    const std::vector<Corner> t = trophy();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].x, -24);
    EXPECT_EQ(t[0].y, -12 - 24);
    const auto e = entries();
    ASSERT_GE(e.size(), 3u);
    EXPECT_EQ(e[0], (std::pair<s32, s32>{5, 52})) << "P2 of node 5";
    EXPECT_EQ(e[1], (std::pair<s32, s32>{6, 62})) << "P2 of node 6";
    EXPECT_EQ(e[2], (std::pair<s32, s32>{0, 24})) << "the final entry";
    EXPECT_EQ(e.size(), 3u + 7u * 3u) << "the loop starts at node 6";
}

TEST_F(Bracket, NodesWithoutPointsAreSkipped) {
    // The diagram lays out nodes 0..3 of a five-entry group only: nodes 4..6
    // (the final node L - 2 = 6 among them) have no points.
    w.put_u16(state::entry_count, 8);
    for (s32 k = 0; k <= 3; k++) {
        // Leaves the group's count at 5 while the entry count is 8, so the drawer walks to nodes
        // for which the layout has no points.
        node(5, k, -100 + k, 10 * k, 100 + k, 10 * k + 5, k, 10 * k + 2);
    }
    const u32 it = row_item(0x1200);
    mark();
    draw(func_80137D4C, {it});
    EXPECT_EQ(entries().size(), 4u * 3u) << "no final entry, four nodes of three entries";
    EXPECT_TRUE(trophy().empty());
    // Two bars below each joint, a third across it, for four nodes.
    const Commands list = appended();
    // A bar loads its six vertices with one such command, so the four nodes give 12 and a skipped
    // node adds none.
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const Command& c) { return c.w0 == 0x0100600Cu; }), 4 * 3);
}

// ---- Image box ----

class ImageBox : public Pickers {
protected:
    // The box runs from x = 20 to 120, and vertex 5 also carries the picture's limit of 80 texels.
    // Texture numbers are shifted left by 5 because they count 32 per texel.
    ImageBox() {
        // V2.x the background's left edge, V3 its texture size, V4 and V5 the box.
        put_template(1, 2, 16, 0, 0, 0);
        put_template(1, 3, 0, 0, 64 << 5, 32 << 5);
        put_template(1, 4, 20, 10, 0, 0);
        put_template(1, 5, 120, 50, 80 << 5, 0);
    }
    u32 box_item(u16 kind, u8 fill) {
        const u32 it = item(kind, 1);
        w.put_u8(it + mi::alpha, 0xA0);
        // The table index is twice the kind's low byte with bit 7 dropped, so 0x5184 shares its
        // level with 0x5104: both give index 8.
        w.put_u8(game::menu_data::fill_levels + ((2u * (kind & 0xFF7Fu)) & 0xFFu), fill);
        return it;
    }
    bool looked_up(u32 key, u32 flags) const {
        return std::any_of(seen().lookups.begin(), seen().lookups.end(),
                           [&](const Lookup& l) { return l.key == key && l.flags == flags; });
    }
};

TEST_F(ImageBox, TheFillLevelNarrowsTheBox) {
    struct Case {
        u8 fill;
        s32 right;
        u32 minimum;
    };
    // Level 20 is a full box: the right edge is 20 + 100 * fill / 20 and the limit 80 * fill / 20.
    // Level 10 gives 70 and 40, level 1 gives 25 and 4, and 25 is held at the full box. The
    // picture ends 4 before the right edge.
    const Case cases[] = {{10, 70, 40}, {20, 120, 80}, {25, 120, 80}, {1, 25, 4}};
    for (const Case& c : cases) {
        seen() = Seen{};
        const u32 it = box_item(0x5106, c.fill);
        w.put_u8(it + mi::value, 0x12);
        w.place_text_image(0xC0000012u, box::picture_request, 64, 16, 64, 0x80A7F000);
        draw(func_80138B20, {it});
        ASSERT_EQ(seen().fits.size(), 1u) << +c.fill;
        EXPECT_EQ(seen().fits[0].x0, 20);
        EXPECT_EQ(seen().fits[0].x1, c.right - 4) << +c.fill;
        EXPECT_EQ(seen().fits[0].minimum, c.minimum) << +c.fill;
        // Emptied so that the next case finds the image it places itself and not this one.
        w.empty_cache();
    }
    seen() = Seen{};
    mark();
    draw(func_80138B20, {box_item(0x5106, 0)});
    EXPECT_TRUE(appended().empty()) << "fill 0 draws nothing";
    EXPECT_TRUE(seen().fits.empty());
}

TEST_F(ImageBox, NumberPicturesTakeTheirKeyAndFlagsFromTheValue) {
    struct Case {
        u16 kind;
        s16 value;
        u32 key, flags;
    };
    // Asked of the game before the loop: the lookup it may cause is dropped when the first case
    // resets the record.
    const u32 no_picture = w.call(func_800E50DC, {box::no_picture_code});
    // Value 0x5F is the last with a picture for kind 0x5104, and 699 the last for 0x5105; one more
    // falls back to the no-picture image with other flags. Kind 0x5184 takes its key and flags the
    // way 0x5104 does.
    const Case cases[] = {
        {0x5104, 0x60, no_picture, 0x8030}, {0x5104, 0x5F, 0xC000005F, 0x8830}, {0x5105, 699, 0xC00002BB, 0x8870},
        {0x5105, 700, no_picture, 0x8030},  {0x5184, 0x10, 0xC0000010, 0x8830},
    };
    for (const Case& c : cases) {
        seen() = Seen{};
        const u32 it = box_item(c.kind, 20);
        w.put_u16(it + mi::target_x, static_cast<u16>(c.value));
        draw(func_80138B20, {it});
        EXPECT_TRUE(looked_up(c.key, c.flags)) << std::hex << c.kind << " " << c.value;
    }
}

TEST_F(ImageBox, AStripOfTheListDrawsEveryPictureButTheCurrentSlot) {
    w.put_u16(drawers::frame_file, frame_file_id);
    cached_file(frame_file_id, 64, 64);
    const s16 rect[4] = {-8, 8, 0, 90};
    for (u32 i = 0; i < 4; i++) {
        w.put_u16(box::strip_rect + 2 * i, static_cast<u16>(rect[i]));
    }
    // Position j of the list leads to record j, and each record has its own cached glyph, so a
    // picture missing from the strip cannot be due to the cache.
    for (u32 j = 0; j < 16; j++) {
        w.put_u8(game::character_edit::height_list + j, static_cast<u8>(j));
        w.put_u16(game::character_menu_record::table + box::record_size * j + box::record_code,
                  static_cast<u16>(key_code_base + j));
        glyph(key_code_base + j, box::picture_request);
    }
    struct Case {
        s16 value;
        u32 pictures;
        bool cursor;
        s32 frame_top;
    };
    // Spread 128 (motion 0), first index 2: slot s = value - 2; step 14 x 128 per slot.
    const Case cases[] = {
        {12, 8, false, 0}, {20, 8, false, 0}, {5, 7 + 1, true, -8 + 3 * 14}, {0, 8 + 1, true, -8 - 2 * 14}};
    // Slots 0 to 7 are in view. Value 5 is slot 3: seven others, then the current picture with its
    // frame at -8 + 42 = 34. Value 0 is slot -2, above the strip, and is still drawn as a ninth
    // picture with its frame at -36. Values 12 and 20 are slots 10 and 18, below the strip, and
    // draw no cursor.
    for (const Case& c : cases) {
        seen() = Seen{};
        const u32 it = box_item(0x5108, 20);
        w.put_u16(it + mi::parameter, 1);
        w.put_u8(it + mi::value, 2);
        w.put_u16(it + mi::target_x, static_cast<u16>(c.value));
        w.put_u16(it + mi::target_y, 30);
        draw(func_80138B20, {it});
        EXPECT_EQ(seen().fits.size(), c.pictures) << c.value;
        EXPECT_EQ(static_cast<u32>(std::count_if(seen().quads.begin(), seen().quads.end(),
                                                 [](const Quad& q) { return q.id == box::frame_file; })),
                  c.pictures)
            << c.value;
        EXPECT_EQ(seen().frames.size(), c.cursor ? 1u : 0u) << c.value;
        if (c.cursor && !seen().frames.empty()) {
            EXPECT_EQ(seen().frames[0][0], c.frame_top) << c.value;
        }
        ASSERT_EQ(seen().bars.size(), 1u) << "the scroll bar stays";
        EXPECT_EQ(seen().bars[0].first, 2);
        EXPECT_EQ(seen().bars[0].shown, 8u);
        EXPECT_EQ(seen().bars[0].total, 30u);
    }
    // Closed (+0x62 = 0): the single picture of the value instead.
    seen() = Seen{};
    const u32 it = box_item(0x5108, 20);
    w.put_u16(it + mi::parameter, 0);
    w.put_u16(it + mi::target_x, 3);
    draw(func_80138B20, {it});
    EXPECT_EQ(seen().fits.size(), 1u);
    EXPECT_TRUE(seen().bars.empty());
    EXPECT_TRUE(seen().quads.empty());
}

TEST_F(ImageBox, ABackgroundWithoutLabelStillEndsWithTheAlphaColour) {
    const u32 it = box_item(0x5101, 20);
    // Sub-kind 1 picks background entry 1, which names icon 7, and that icon's label index is 0,
    // so no glyph may be drawn. The alpha colour still has to follow, since a colour set in the
    // list stays in force for what is drawn next.
    w.put_u16(box::backgrounds + 4 * 1, 0x0007);
    w.put_u16(texts::icons + 4 * 7, 0);
    w.put_u16(texts::icons + 4 * 7 + 2, 0);
    w.put_u32(game::character_edit::current_text, 0);
    mark();
    draw(func_80138B20, {it});
    EXPECT_TRUE(seen().glyphs.empty());
    const Commands list = appended();
    ASSERT_GE(list.size(), 4u);
    EXPECT_EQ(list[0], (Command{0xFC5196A3u, 0x112CFE7Fu}));
    EXPECT_EQ(list.back(), alpha(0xA0));
    // The background quad: from V2.x to the box's right, the texture's whole size.
    const std::vector<Corner> pool = pool_corners();
    ASSERT_EQ(pool.size(), 4u);
    // The first corner pulses at phases 0 and 4 back, the last at 3 and 7 back. The right edge 120
    // and the bottom 50 are those of vertex 5.
    EXPECT_EQ(pool[0], (Corner{16 - pulse(0), 10 - pulse(-4), 0, 0}));
    EXPECT_EQ(pool[3], (Corner{120 + pulse(-3), 50 + pulse(-7), 64 << 5, 32 << 5}));
}

} // namespace

// ---- Colour reel and option drawers ----

namespace {

namespace reel = game::menu_colour_reel;
namespace option = game::menu_option_box;
namespace record = game::option_record;

// A 15-bit colour word's channels.
std::array<u8, 3> channels(u16 c) {
    // Five bits per channel with red lowest, shifted up by 3, so the brightest value is 248 and
    // not 255. 0x021F has red 31, green 16 and blue 0: (248, 128, 0).
    return {static_cast<u8>((c & 0x1F) << 3), static_cast<u8>(((c >> 5) & 0x1F) << 3),
            static_cast<u8>(((c >> 10) & 0x1F) << 3)};
}

class ColourReel : public Pickers {
protected:
    ColourReel() {
        // V0-V1 one tile, V2-V4 the row box, V2-V3 the row picture.
        put_template(1, 0, 0, 0, 0, 0);
        put_template(1, 1, 6, 10, 0, 0);
        put_template(1, 2, 20, 0, 0, 0);
        put_template(1, 3, 50, 12, 0, 0);
        put_template(1, 4, 200, 14, 0, 0);
        // Three banks of the long palette, then the five and seven colours of the others.
        for (u32 i = 0; i < 48; i++) {
            // Three banks of 16 colours. The entries of the three colour tables start at 0x0400,
            // 0x0800 and 0x7C00, so a tile's colour shows which table and entry it came from.
            w.put_u16(reel::palette_long + 2 * i, static_cast<u16>(0x0400 + i));
        }
        for (u32 i = 0; i < 5; i++) {
            w.put_u16(reel::palette_short + 2 * i, static_cast<u16>(0x0800 + i));
        }
        for (u32 r = 0; r < 6; r++) {
            w.put_u16(game::character_edit::chosen_colours + 2 * r, static_cast<u16>(0x7C00 + r));
        }
    }
    u32 reel_item(u16 word, s16 motion, std::initializer_list<u8> values) {
        // In the words used here the lowest bits name the rows, 0x07 for three, bit 0x40 opens the
        // reels, and a high byte of 2 selects the long palette. The colour bytes lie one per row
        // from target_x on, with the bank in bits 4-5.
        const u32 it = item(0x5400, 1);
        w.put_u16(it + mi::parameter, word);
        w.put_u16(it + mi::motion, static_cast<u16>(motion));
        w.put_u8(it + mi::value, 0);
        u32 r = 0;
        for (u8 b : values) {
            w.put_u8(it + mi::target_x + r++, b);
        }
        return it;
    }
    // The colour tiles drawn: quads whose first vertex is the dark shade (not white).
    struct Tile {
        s32 x, y;
        std::array<u8, 3> full;
    };
    std::vector<Tile> tiles() const {
        std::vector<Tile> out;
        const std::vector<Vertex> v = pool();
        for (std::size_t i = 0; i + 4 <= v.size(); i += 4) {
            // A tile's first vertex has its colour halved, so it is not white even for the
            // brightest colour. The full colour is read from the second vertex.
            if (v[i].a != 255 || (v[i].r == 255 && v[i].g == 255 && v[i].b == 255)) {
                continue; // a box's texture quad, or an outline
            }
            out.push_back({v[i].x, v[i].y, {v[i + 1].r, v[i + 1].g, v[i + 1].b}});
        }
        return out;
    }
};

TEST_F(ColourReel, AShutReelDrawsTheFirstBoxAndEveryCurrentTileUnmoved) {
    // The motion is 40, yet nothing spreads, because the reels are shut. Byte 0x13 is colour 3 of
    // bank 1, palette entry 16 + 3 = 19.
    const u32 it = reel_item(0x0207, 40, {0x02, 0x13, 0x05});
    draw(func_80139C6C, {it});
    ASSERT_EQ(seen().quads.size(), 1u) << "only the first row's box";
    EXPECT_EQ(seen().quads[0].id, reel::box_file);
    EXPECT_TRUE(std::none_of(seen().lookups.begin(), seen().lookups.end(), [](const Lookup& l) {
        return l.flags == reel::picture_request;
    })) << "no row picture";
    const auto t = tiles();
    ASSERT_EQ(t.size(), 3u) << "no reel, three current tiles";
    // X = 8 (r - 2) at spread 0; the tiles' colours from the palette (bank by bits 4-5).
    const s32 xs[3] = {-16, -8, 0};
    const u16 colours[3] = {0x0400 + 2, 0x0400 + 0x13, 0x0400 + 5};
    for (u32 r = 0; r < 3; r++) {
        EXPECT_EQ(t[r].x, xs[r]) << r;
        EXPECT_EQ(t[r].y, 0) << r;
        EXPECT_EQ(t[r].full, channels(colours[r])) << r;
    }
}

TEST_F(ColourReel, OpenReelsLayEveryColourAtEightPixelsEach) {
    // Spread 128 (motion 0, resting): the reel of row r and its current tile at x = 8 m.
    const u32 it = reel_item(0x0041, 0, {0x03});
    draw(func_80139C6C, {it});
    const auto t = tiles();
    ASSERT_EQ(t.size(), 4u + 1u) << "four neighbours of the five-colour palette, then the current tile";
    // Neighbours outside the palette are dropped, not wrapped round. Colour 3 itself is missing
    // from this list because it is drawn last, as the current tile.
    const std::vector<s32> order = {0, 1, 2, 4}; // -3, -2, -1, +1 of colour 3 within 0..4
    for (std::size_t i = 0; i < order.size(); i++) {
        EXPECT_EQ(t[i].x, 8 * order[i]) << i;
        EXPECT_EQ(t[i].full, channels(static_cast<u16>(0x0800 + order[i]))) << i;
    }
    EXPECT_EQ(t[4].x, 8 * 3);
    // Resting: a white outline one pixel larger before the current tile.
    const std::vector<Vertex> v = pool();
    ASSERT_GE(v.size(), 8u);
    // The pool ends with the outline's four vertices and then the tile's four, so the outline
    // starts eight from the end. Being drawn first, it stays visible only as a border.
    const Vertex& outline = v[v.size() - 8];
    EXPECT_EQ((std::array<u8, 4>{outline.r, outline.g, outline.b, outline.a}), (std::array<u8, 4>{255, 255, 255, 255}));
    EXPECT_EQ(outline.x, 8 * 3 - 1);
    EXPECT_EQ(outline.y, -1);
}

TEST_F(ColourReel, ColourZeroTakesTheRowsDefaultAndTilesAreShaded) {
    // Byte 0x10 is colour 0 of bank 1. It has to give row 1's default just as 0x00 gives row 0's,
    // and not palette entry 16.
    const u32 it = reel_item(0x0203, 0, {0x00, 0x10});
    w.put_u16(game::character_edit::chosen_colours + 2, 0x021F); // row 1's default: (248, 128, 0)
    w.put_u16(game::character_edit::chosen_colours, 0x0A1F);     // row 0's: (248, 128, 16)
    mark();
    draw(func_80139C6C, {it});
    const auto t = tiles();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].full, channels(0x0A1F)) << "colour 0 of row 0: its default";
    EXPECT_EQ(t[1].full, channels(0x021F)) << "colour 0 of bank 1 on row 1: row 1's default";
    // Dark (half) at the top left, light (halfway to white) at the bottom right.
    const std::vector<Vertex> v = pool();
    ASSERT_EQ(v.size(), 8u);
    // Both shades are whole-number halves taken from (248, 128, 16). Dark is (124, 64, 8); light
    // is (248 + 255) / 2 = 251, (128 + 255) / 2 = 191 and (16 + 255) / 2 = 135.
    EXPECT_EQ((std::array<u8, 3>{v[0].r, v[0].g, v[0].b}), (std::array<u8, 3>{124, 64, 8}));
    EXPECT_EQ((std::array<u8, 3>{v[3].r, v[3].g, v[3].b}), (std::array<u8, 3>{251, 191, 135}));
    EXPECT_EQ(v[0].a, 255);
}

TEST_F(ColourReel, AnEmptyMaskSetsOnlyTheCombiners) {
    // With no row bit set there are no boxes or tiles, but the combiner is still switched over and
    // back: the last command equals the first, so later drawing finds the same mode.
    const u32 it = reel_item(0x0000, 0, {});
    mark();
    draw(func_80139C6C, {it});
    EXPECT_EQ(appended(), (Commands{{0xFC5196A3u, 0x112CFE7Fu},
                                    {0xE7000000u, 0},
                                    {0xFC51FEA3u, 0x44FE773Bu},
                                    {0xE7000000u, 0},
                                    {0xFC5196A3u, 0x112CFE7Fu}}));
}

class OptionDrawers : public Pickers {
protected:
    static constexpr u32 set = 9;
    static constexpr u32 choices_at = draw_data_at + 0x600;
    // Twelve choices are written while the record counts three, so a test can lengthen the list
    // with count() alone. Choice i has code 0x20 + i and bank 0. The title's glyph is cached with
    // a drawn width of 60.
    OptionDrawers() {
        const s16 xs[9] = {0, 40, 10, 90, 30, 94, 100, 104, 164};
        const s16 ys[9] = {0, 12, 0, 14, 2, 0, 0, 40, 16};
        for (u32 k = 0; k < 9; k++) {
            put_template(1, k, xs[k], ys[k], 0, 0);
        }
        const u32 r = game::character_edit::part_records + record::size * set;
        w.put_u32(r + record::values, choices_at);
        w.put_u16(r + record::title_code, label_code);
        w.put_u8(r + record::choice_count, 3);
        for (u32 i = 0; i < 12; i++) {
            w.put_u8(choices_at + 4 * i + record::choice_code, static_cast<u8>(0x20 + i));
            w.put_u8(choices_at + 4 * i + record::choice_text, 0);
            w.put_u16(choices_at + 4 * i + record::choice_bank, 0);
        }
        glyph(label_code, option::glyph_request, 60);
        w.put_u16(drawers::frame_file, frame_file_id);
    }
    u32 option_item(u16 kind, u16 word) {
        const u32 it = item(kind, 1);
        w.put_u16(it + mi::parameter, word);
        w.put_u8(it + mi::shade, 0x30);
        w.put_u8(it + mi::alpha, 0x90);
        return it;
    }
    void count(u8 n) { w.put_u8(game::character_edit::part_records + record::size * set + record::choice_count, n); }
    bool looked_up(u32 key, u32 flags) const {
        return std::any_of(seen().lookups.begin(), seen().lookups.end(),
                           [&](const Lookup& l) { return l.key == key && l.flags == flags; });
    }
};

TEST_F(OptionDrawers, ABoxOnlyWordShowsTheFrameColoursAndTitle) {
    // Bit 15 of the item word leaves out the choice's picture, so the 5 in its low bits must not
    // lead to a lookup of 0xC0000005. The box's colour is built from the item's shade 0x30 and
    // alpha 0x90.
    const u32 it = option_item(0x5509, 0x8005);
    mark();
    draw(func_80139E78, {it, set});
    ASSERT_EQ(seen().quads.size(), 1u);
    EXPECT_EQ(seen().quads[0].id, option::frame_file);
    const Commands list = appended();
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[1], (Command{0xFA000000u, 0x30303090u}));
    EXPECT_NE(std::find(list.begin(), list.end(), alpha(0x90)), list.end());
    ASSERT_EQ(seen().fits.size(), 1u) << "the title only";
    // Title box {0, 40}: a 60-texel glyph within the limit 80 is centred to 30 wide.
    EXPECT_EQ(seen().fits[0].x0, 5);
    EXPECT_EQ(seen().fits[0].x1, 35);
    EXPECT_EQ(seen().fits[0].minimum, 60u);
    EXPECT_FALSE(looked_up(0xC0000005u, option::picture_request));
}

TEST_F(OptionDrawers, AnUnmatchedChoiceShowsTheFirstEntrysPicture) {
    struct Case {
        u16 word;
        u32 picture;
    };
    // 0x21 is in the list and shows its own picture. 0x7F is in no entry, and 0x0120 has a high
    // byte of 1 where the entries have bank 0; both show the first entry, 0x20.
    const Case cases[] = {{0x21, 0xC0000021u}, {0x7F, 0xC0000020u}, {0x0120, 0xC0000020u}};
    for (const Case& c : cases) {
        seen() = Seen{};
        draw(func_80139E78, {option_item(0x5509, c.word), set});
        EXPECT_TRUE(looked_up(c.picture, option::picture_request)) << std::hex << c.word;
    }
    // A set without a list names the picture by the word itself.
    count(0);
    seen() = Seen{};
    draw(func_80139E78, {option_item(0x5509, 0x0042), set});
    EXPECT_TRUE(looked_up(0xC0000042u, option::picture_request));
}

TEST_F(OptionDrawers, PicturesNarrowerThanTheLimitAreCentred) {
    // Picture box {V6.x, V8.x} = {100, 164}: 64 wide, limit 32.
    struct Case {
        u16 drawn;
        s32 x0, x1;
        u32 minimum;
    };
    // The picture's width is 64 * drawn / 32: 16 gives 32 pixels, from 116 to 148, and 8 gives 16,
    // from 124 to 140. From 32 on the box is filled, and the minimum is the drawn width held at
    // 32.
    const Case cases[] = {{16, 116, 148, 16}, {8, 124, 140, 8}, {32, 100, 164, 32}, {40, 100, 164, 32}};
    count(12);
    // A new code per case, so an image placed for an earlier width is not found again. The list of
    // twelve covers the codes 0x21 to 0x24 used here.
    u16 code = 0x21;
    for (const Case& c : cases) {
        seen() = Seen{};
        w.place_text_image(0xC0000000u | code, option::picture_request, 64, 16, c.drawn, 0x80A7F000);
        draw(func_80139E78, {option_item(0x5509, code++), set});
        // The title is fitted as well, in a box from y = 0 to 12; the picture is told from it by
        // its bottom edge at 16.
        const auto fit =
            std::find_if(seen().fits.begin(), seen().fits.end(), [](const Fit& f) { return f.y0 == 0 && f.y1 == 16; });
        ASSERT_NE(fit, seen().fits.end()) << c.drawn;
        EXPECT_EQ(fit->x0, c.x0) << c.drawn;
        EXPECT_EQ(fit->x1, c.x1) << c.drawn;
        EXPECT_EQ(fit->minimum, c.minimum) << c.drawn;
    }
}

TEST_F(OptionDrawers, TheListDrawsTheCursorRowLastAndScrollsPastEight) {
    cached_file(frame_file_id, 64, 64);
    struct Case {
        s16 n;
        s8 cursor;
        std::vector<s32> rows;
        bool bar;
    };
    // At most eight rows are drawn, by falling distance from the cursor row and the upper one
    // first at equal distance: with cursor 3, row 7 is 4 away, then 0 and 6 are both 3 away. The
    // scroll bar appears for 9 and 12 entries but not for 3.
    const Case cases[] = {
        {3, 1, {0, 2, 1}, false},
        {9, 3, {7, 0, 6, 1, 5, 2, 4, 3}, true},
        {12, 0, {7, 6, 5, 4, 3, 2, 1, 0}, true},
    };
    count(12);
    for (const Case& c : cases) {
        seen() = Seen{};
        const u32 it = option_item(0x5609, 0);
        w.put_u16(it + mi::target_y, static_cast<u16>(c.n));
        // The first entry shown, which the scroll bar receives. It does not move the rows, and the
        // cursor counts from the top of the window, not from the start of the list.
        w.put_u16(it + mi::target_x, 2);
        w.put_u8(it + mi::value, static_cast<u8>(c.cursor));
        w.put_u16(it + mi::motion, 0);
        draw(func_8013A2D0, {it, set});
        // Spread 128: row r's box at V2.y + 16 r, the cursor row's pulsed at phase 0.
        std::vector<s32> tops, expected;
        for (const Quad& q : seen().quads) {
            tops.push_back(q.y0);
        }
        for (s32 r : c.rows) {
            expected.push_back(16 * r - (r == c.cursor ? pulse(-4) : 0));
        }
        EXPECT_EQ(tops, expected) << c.n;
        EXPECT_EQ(seen().bars.size(), c.bar ? 1u : 0u) << c.n;
        if (c.bar && !seen().bars.empty()) {
            EXPECT_EQ(seen().bars[0].first, 2);
            EXPECT_EQ(seen().bars[0].shown, 8u);
            EXPECT_EQ(seen().bars[0].total, static_cast<u32>(c.n));
        }
        ASSERT_EQ(seen().frames.size(), 1u) << "the cursor row's frame while the item rests";
        // The rectangle's top is read from guest memory and moved by 16 pixels per row, without
        // the cursor row's pulse.
        EXPECT_EQ(seen().frames[0][0], read_s16_of(option::cursor_rect) + 16 * c.cursor);
    }
}

TEST_F(OptionDrawers, TheCursorFrameNeedsRestAndItsTexture) {
    count(12);
    // The frame needs both its texture and motion 0. The steps below first lack the texture, then
    // supply it and take away the rest; the four rows are drawn each time.
    const u32 it = option_item(0x5609, 0);
    w.put_u16(it + mi::target_y, 4);
    w.put_u8(it + mi::value, 1);
    // Its texture not cached: no frame and no fixed list, the rows stay.
    mark();
    draw(func_8013A2D0, {it, set});
    EXPECT_TRUE(seen().frames.empty());
    Commands list = appended();
    EXPECT_EQ(std::count(list.begin(), list.end(), Command{0xDE000000u, 0x00162BD0u}), 0);
    EXPECT_EQ(seen().quads.size(), 4u);
    // Cached but moving: still none.
    cached_file(frame_file_id, 64, 64);
    seen() = Seen{};
    w.put_u16(it + mi::motion, 5);
    draw(func_8013A2D0, {it, set});
    EXPECT_TRUE(seen().frames.empty());
    EXPECT_EQ(seen().quads.size(), 4u);
}

} // namespace

// ---- Slot column ----

namespace {

namespace column = game::menu_slot_column;

class SlotColumn : public Pickers {
protected:
    static constexpr u32 rows_at = draw_data_at + 0x800;
    // The layouts share one row table, so a selector changes just the frame file, 90 + selector.
    // That lets a test see which layout was read while the expected rows stay the same.
    SlotColumn() {
        for (u32 s = 0; s <= column::last_layout; s++) {
            const u32 l = column::layouts + column::layout_size * s;
            w.put_u32(l + column::layout_rows, rows_at);
            w.put_u16(l + column::layout_frame, static_cast<u16>(90 + s));
            w.put_u16(l + column::layout_flags, 0x0030);
        }
        for (u32 i = 0; i < 6; i++) {
            w.put_u16(rows_at + 4 * i, static_cast<u16>(label_code));
            w.put_u16(rows_at + 4 * i + 2, static_cast<u16>(i)); // y step i: dy = 13 i when open
        }
        put_template(1, 2, 10, 0, 0, 0);
        put_template(1, 3, 90, 12, 0, 0);
    }
    u32 column_item(u16 kind, u16 selector, s16 left_out) {
        const u32 it = item(kind, 1);
        w.put_u16(it + mi::parameter, selector);
        w.put_u16(it + mi::target_x, static_cast<u16>(left_out));
        w.put_u8(it + mi::value, 0xFF); // no cursor row
        w.put_u16(it + mi::motion, 0);
        return it;
    }
    std::vector<s32> drawn_rows() const {
        std::vector<s32> rows;
        for (const Quad& q : seen().quads) {
            // Works only while no row pulses and the column is fully open: the template's top is
            // 0, so an unpulsed top edge is exactly 13 times the row number.
            rows.push_back(q.y0 / 13);
        }
        return rows;
    }
};

TEST_F(SlotColumn, RowsRunDownFromTheLastAndLeaveOneOut) {
    mark();
    // Kind 0x5B00 starts at row 5 and kind 0x5B01 at row 4, both going down to 0. target_x names
    // the row to leave out, and -1 matches none.
    draw(func_8013BF9C, {column_item(0x5B00, 0, 3)});
    EXPECT_EQ(drawn_rows(), (std::vector<s32>{5, 4, 2, 1, 0}));
    ASSERT_FALSE(appended().empty());
    EXPECT_EQ(appended().back(), (Command{0xDF000000u, 0}));
    seen() = Seen{};
    draw(func_8013BF9C, {column_item(0x5B01, 0, -1)});
    EXPECT_EQ(drawn_rows(), (std::vector<s32>{4, 3, 2, 1, 0}));
    // A row whose label code is 0 is skipped, frame and all.
    w.put_u16(rows_at + 4 * 2, 0);
    seen() = Seen{};
    draw(func_8013BF9C, {column_item(0x5B01, 1, -1)});
    EXPECT_EQ(drawn_rows(), (std::vector<s32>{4, 3, 1, 0}));
    EXPECT_EQ(seen().quads[0].id, 91u) << "selector 1's own frame";
}

TEST_F(SlotColumn, EveryRowSkippedStillEndsTheList) {
    // With no row left the end command must still be appended, or whatever runs this list would go
    // on past its end.
    for (u32 i = 0; i < 6; i++) {
        w.put_u16(rows_at + 4 * i, 0);
    }
    mark();
    draw(func_8013BF9C, {column_item(0x5B00, 2, -1)});
    EXPECT_EQ(appended(), (Commands{{0xDF000000u, 0}}));
}

TEST_F(SlotColumn, PicturesBySelectorAndSlotWord) {
    // Rows 5 and 4 take their pictures from these words: 0x8005, with bit 15 set, becomes key
    // 0xC03F8005, while plain 7 becomes 0xC0000007.
    w.put_u16(column::slot_words + 2 * 5, 0x8005);
    w.put_u16(column::slot_words + 2 * 4, 0x0007);
    draw(func_8013BF9C, {column_item(0x5B00, 0, -1)});
    EXPECT_TRUE(std::any_of(seen().lookups.begin(), seen().lookups.end(), [](const Lookup& l) {
        return l.key == 0xC03F8005u && l.flags == 0x8030u;
    })) << "bit 15 marks the lookup of a width-limit-0x130 picture";
    EXPECT_TRUE(std::any_of(seen().lookups.begin(), seen().lookups.end(),
                            [](const Lookup& l) { return l.key == 0xC0000007u && l.flags == 0x8030u; }));
    // Selectors 2 and above: an empty slot shows the placeholder glyph, a
    // filled one its character's image or, when unknown, the other glyph.
    seen() = Seen{};
    // Row 5 is now empty while row 4 still holds 7, so a single draw shows both the empty and the
    // filled case.
    w.put_u16(column::slot_words + 2 * 5, 0);
    draw(func_8013BF9C, {column_item(0x5B00, 4, -1)});
    const u32 empty = w.call(func_800E50DC, {column::empty_slot_code});
    const u32 record = w.call(func_80009EB4, {7});
    // The game is asked which image applies: if func_80147AAC answers 0 for the record it is the
    // unknown-character glyph, otherwise the character's image. The check therefore holds for
    // either answer.
    const u32 filled = w.call(func_80147AAC, {record}) == 0 ? w.call(func_800E50DC, {column::unknown_character_code})
                                                            : w.call(func_80009980, {w.call(func_80009EB4, {7}), 0});
    EXPECT_TRUE(std::any_of(seen().lookups.begin(), seen().lookups.end(),
                            [&](const Lookup& l) { return l.key == empty && l.flags == 0x0030u; }));
    EXPECT_TRUE(std::any_of(seen().lookups.begin(), seen().lookups.end(),
                            [&](const Lookup& l) { return l.key == filled && l.flags == 0x0030u; }));
}

TEST_F(SlotColumn, TheCursorRowPulsesItsFrameAndPicture) {
    const u32 it = column_item(0x5B00, 0, -1);
    w.put_u8(it + mi::value, 2);
    w.put_u16(it + mi::highlight, 6);
    w.put_u16(column::slot_words + 2 * 2, 0x0011);
    // A drawn width of 400 makes the picture fill its box and its minimum equal the limit, which
    // is how it is found among the fits further down.
    w.place_text_image(0xC0000011u, 0x8030, 64, 16, 400, 0x80A7F000); // wider than the limit
    put_template(1, 4, 20, 2, 0, 0);
    put_template(1, 5, 80, 10, 0, 0);
    draw(func_8013BF9C, {it});
    // Found by its bottom edge: the template's 12, plus 2 * 13 = 26 for row 2, plus the pulse at
    // the highlight phase 6 less 7.
    const auto frame = std::find_if(seen().quads.begin(), seen().quads.end(),
                                    [](const Quad& q) { return q.y1 == 12 + 26 + pulse(6 - 7); });
    ASSERT_NE(frame, seen().quads.end()) << "row 2's frame pulsed";
    EXPECT_EQ(frame->x0, 10 - pulse(6));
    const auto picture = std::find_if(seen().fits.begin(), seen().fits.end(),
                                      [](const Fit& f) { return f.minimum == column::index_limit; });
    ASSERT_NE(picture, seen().fits.end());
    EXPECT_EQ(picture->x0, 20 - pulse(6));
    EXPECT_EQ(picture->y0, 2 + 26 - pulse(6 - 4));
}

} // namespace

// ---- Icon cells ----

namespace {

namespace cells = game::menu_icon_cells;

class IconCells : public Pickers {
protected:
    IconCells() {
        // Two signed bytes per cell, x before y: cell 0 is at (-40, 0) and cell 6 at (8, 4).
        for (u32 i = 0; i < 24; i++) {
            w.put_u8(cells::cells + 2 * i, static_cast<u8>(static_cast<s8>(-40 + 8 * static_cast<s32>(i))));
            w.put_u8(cells::cells + 2 * i + 1, static_cast<u8>(static_cast<s8>(4 * static_cast<s32>(i % 5))));
        }
        for (u32 j = 0; j < 16; j++) {
            w.put_u16(state::entry(j), static_cast<u16>(1 + j)); // every entry a character
        }
        put_template(1, 0, -60, -20, 0, 0);
        put_template(1, 1, 60, 20, 64 << 5, 16 << 5);
    }
    // The value is the low byte of the kind and the mode is the item word, so a test can vary the
    // two separately.
    u32 board(u8 value, u16 mode) {
        const u32 it = item(static_cast<u16>(0x8200 | value), 1);
        w.put_u16(it + mi::parameter, mode);
        return it;
    }
    static long count(const Commands& list, const Command& c) { return std::count(list.begin(), list.end(), c); }
    long requests(u32 flags) const {
        return std::count_if(seen().lookups.begin(), seen().lookups.end(),
                             [&](const Lookup& l) { return l.flags == flags; });
    }
};

constexpr Command sync{0xE7000000u, 0};
// Vertex numbers are doubled in these commands: this one joins vertices 4 to 7, the next 8 to 11.
// Vertices 0 to 3 are the background's, so the two are the first and the second icon.
constexpr Command slots_4{0x07080A0Eu, 0x00080E0Cu};
constexpr Command slots_8{0x07101216u, 0x00101614u};

TEST_F(IconCells, AFlaggedValueDrawsEveryIconAndNoTexts) {
    // The background and two icons take four vertices each, and the twelve are loaded with one
    // command.
    mark();
    draw(func_8013C2B8, {board(0x80, 0)});
    const Commands list = appended();
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const Command& c) { return c.w0 == 0x0100C018u; }), 1);
    EXPECT_EQ(count(list, slots_4), 1);
    EXPECT_EQ(count(list, slots_8), 1);
    EXPECT_EQ(count(list, sync), 2);
    EXPECT_TRUE(seen().fits.empty()) << "k & 0xC0 set: no texts or images";
    // Icon quads cut from the strip below the background rows.
    const std::vector<Corner> pool = pool_corners();
    ASSERT_EQ(pool.size(), 12u);
    EXPECT_EQ(pool[0], (Corner{-60, -20, 0, 0}));
    EXPECT_EQ(pool[3], (Corner{60, 20, 0xFE0, 0x200}));
    // 0x200 is texel row 16, where the background ends, so the icon is cut from rows 16 to 32 of
    // the same image; 768 is a width of 24 texels.
    EXPECT_EQ(pool[4].t, 0x200);
    EXPECT_EQ(pool[7].t, 0x400);
    EXPECT_EQ(pool[7].s - pool[4].s, 768);
}

TEST_F(IconCells, ModeFourCountsItsCellsFromTheEntryCounts) {
    // The two counts differ, so the number of requests tells which one was used: values 0xFF and
    // 0x02 take the first, 3, and 0x07 takes the second, 7.
    w.put_u16(state::entry_count, 3);
    w.put_u16(state::second_count, 7);
    struct Case {
        u8 value;
        long cells;
    };
    for (const Case c : {Case{0xFF, 3}, Case{0x02, 3}, Case{0x07, 7}}) {
        seen() = Seen{};
        mark();
        draw(func_8013C2B8, {board(c.value, 4)});
        EXPECT_EQ(requests(cells::image_request), c.cells) << +c.value << ": one character image per cell";
        const Commands list = appended();
        const auto load = std::find_if(list.begin(), list.end(), [](const Command& x) { return (x.w0 >> 24) == 1; });
        ASSERT_NE(load, list.end());
        EXPECT_EQ(load->w0, 0x01004008u) << "text kind 4 or 5: the background's vertices alone";
    }
}

TEST_F(IconCells, ModeTwoShowsOnlyTheFirstCellsIcon) {
    mark();
    // Twelve vertices are still loaded, so the second icon's corners are there, but its quad
    // command is left out.
    draw(func_8013C2B8, {board(0x03, 2)});
    const Commands list = appended();
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const Command& c) { return c.w0 == 0x0100C018u; }), 1);
    EXPECT_EQ(count(list, slots_4), 1);
    EXPECT_EQ(count(list, slots_8), 0);
}

TEST_F(IconCells, ModesBeyondEightDrawTheBackgroundOnly) {
    // Value 0x80 draws both icons in mode 0, so their absence here is due to the mode.
    for (u16 mode : {9, 12, 15}) {
        seen() = Seen{};
        mark();
        draw(func_8013C2B8, {board(0x80, mode)});
        const Commands list = appended();
        EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const Command& c) { return c.w0 == 0x01004008u; }), 1)
            << mode;
        EXPECT_EQ(count(list, slots_4), 0) << mode;
        EXPECT_EQ(vertices_taken(), 4u) << mode;
    }
}

TEST_F(IconCells, IconSetsOfKindSevenByTheirLastIcons) {
    struct Case {
        std::array<s8, 4> icons;
        u32 load;
        long quads;
    };
    // The first entry that is not an icon ends the set: {1, 2, -1, 3} gives two although a valid 3
    // follows, and a 5 in front gives none. The load covers 4 + 4 * icons vertices: 12, 16, 20 and
    // 4.
    const Case cases[] = {{{1, 2, -1, 3}, 0x0100C018u, 2},
                          {{1, 2, 3, -1}, 0x01010020u, 3},
                          {{1, 2, 3, 4}, 0x01014028u, 4},
                          {{5, 2, 3, 4}, 0x01004008u, 0}};
    u8 k = 1;
    for (const Case& c : cases) {
        seen() = Seen{};
        // A new k per case, so each goes through a record of its own: record k names icon set 10 +
        // k.
        w.put_u8(cells::set_records + cells::set_record_stride * k, static_cast<u8>(10 + k));
        for (u32 i = 0; i < 4; i++) {
            w.put_u8(cells::icon_sets + 4 * (10u + k) + i, static_cast<u8>(c.icons[i]));
        }
        const u32 it = item(static_cast<u16>(0x0700 | k), 1);
        mark();
        draw(func_8013CFD4, {it});
        const Commands list = appended();
        EXPECT_EQ(std::count_if(list.begin(), list.end(), [&](const Command& x) { return x.w0 == c.load; }), 1) << +k;
        // Icons one to four start at vertices 4, 8, 12 and 16, and each has its own quad command,
        // so the four counts add up to the icons drawn.
        const long quads = count(list, slots_4) + count(list, slots_8) +
                           count(list, Command{0x07181A1Eu, 0x00181E1Cu}) +
                           count(list, Command{0x07202226u, 0x00202624u});
        EXPECT_EQ(quads, c.quads) << +k;
        EXPECT_EQ(vertices_taken(), 4u + 4u * static_cast<u32>(c.quads)) << +k;
        k++;
    }
}

} // namespace

// ---- Record lists ----

namespace {

namespace records = game::menu_record_list;

class RecordLists : public Pickers {
protected:
    // The x of an edge names its vertex: a frame whose left is 120 comes from vertex 12. Grade i
    // gets the key 0xC0000100 + i, so a lookup shows which grade was chosen.
    RecordLists() {
        // Twenty template vertices, vertex k at x = 10 k, y = k.
        for (u32 k = 0; k < 20; k++) {
            put_template(1, k, static_cast<s16>(10 * k), static_cast<s16>(k), 0, 0);
        }
        for (u32 i = 0; i < 6; i++) {
            w.put_u32(records::grades + 4 * i, 0xC0000100u + i);
        }
    }
    // target_x takes the first position shown and target_y the number of entries, while the cursor
    // counts from the first row shown. In the words used here bit 15 disables the list and bit 0
    // forces the title row.
    u32 list_item(u16 kind, u16 word, s16 motion, s8 cursor, s16 first, s16 count) {
        const u32 it = item(kind, 1);
        w.put_u16(it + mi::parameter, word);
        w.put_u16(it + mi::motion, static_cast<u16>(motion));
        w.put_u8(it + mi::value, static_cast<u8>(cursor));
        w.put_u16(it + mi::target_x, static_cast<u16>(first));
        w.put_u16(it + mi::target_y, static_cast<u16>(count));
        w.put_u8(it + mi::shade, 0x60);
        w.put_u8(it + mi::alpha, 0xF0);
        return it;
    }
    // Row frames drawn, by their left x (class 0x57: V12 = 120, 0x58: V14 = 140, 0x59: V0, 0x5A: V5 = 50).
    std::vector<s32> frame_lefts() const {
        std::vector<s32> out;
        for (const Quad& q : seen().quads) {
            out.push_back(q.x0);
        }
        return out;
    }
    bool looked_up(u32 key) const {
        return std::any_of(seen().lookups.begin(), seen().lookups.end(), [&](const Lookup& l) { return l.key == key; });
    }
};

TEST_F(RecordLists, TheGlyphListShowsItsTitleRowOnlyAtRestOrWhenForced) {
    draw(func_8013B298, {list_item(0x5803, 0, 5, 0, 0, 2), 3});
    EXPECT_EQ(std::count(frame_lefts().begin(), frame_lefts().end(), 120), 0) << "moving: no title row";
    EXPECT_EQ(frame_lefts().size(), 2u);
    seen() = Seen{};
    // At rest the two entries and the title row make three frames. While the list moves the title
    // is left out, unless the item word asks for it as in the last draw.
    draw(func_8013B298, {list_item(0x5803, 0, 0, 0, 0, 2), 3});
    auto lefts = frame_lefts();
    ASSERT_EQ(lefts.size(), 3u);
    EXPECT_EQ(lefts[0], 120) << "the title row first, in mode 1 (no pulse)";
    seen() = Seen{};
    draw(func_8013B298, {list_item(0x5803, 1, 5, 0, 0, 2), 3});
    EXPECT_EQ(frame_lefts().size(), 3u) << "forced by the item word";
}

TEST_F(RecordLists, ADisabledRestingRecordListIsOneGreyRow) {
    // First position 4 and cursor 2 make entry 6, shown as 7 because positions count from 1. Of
    // the twelve entries just this one is drawn, at the template's own place.
    const u32 it = list_item(0x5901, 0x8000, 0, 2, 4, 12);
    cached_file(frame_file_id, 64, 64);
    mark();
    draw(func_8013B298, {it, 1});
    EXPECT_EQ(frame_lefts(), std::vector<s32>{0}) << "one row, no offsets";
    EXPECT_TRUE(seen().frames.empty()) << "no cursor frame";
    EXPECT_TRUE(seen().bars.empty()) << "no scroll bar";
    const Commands list = appended();
    EXPECT_NE(std::find(list.begin(), list.end(), Command{0xFA000000u, 0x808080F0u}), list.end()) << "mode 3 grey";
    // Its one row shows position 4 + 2 (+ 1 shown), marks C and D and the disabled grade.
    EXPECT_TRUE(looked_up(0xC0000007u)) << "position 7";
    EXPECT_TRUE(looked_up(records::disabled_grade));
    EXPECT_TRUE(looked_up(records::mark_c));
    EXPECT_TRUE(looked_up(records::mark_d));
    EXPECT_FALSE(looked_up(records::status_c)) << "no status image";
}

TEST_F(RecordLists, NineRowsAndAScrollBarOnlyPastNine) {
    // Nine rows is the height of the window: 12 entries draw nine rows and a bar, while 9 entries
    // fit exactly and need no bar.
    for (const s16 count : {12, 9}) {
        seen() = Seen{};
        draw(func_8013B298, {list_item(0x5A00, 0, 0, 0, 0, count), 0});
        EXPECT_EQ(frame_lefts().size(), 9u) << count;
        EXPECT_EQ(seen().bars.size(), count > 9 ? 1u : 0u) << count;
        if (!seen().bars.empty()) {
            EXPECT_EQ(seen().bars[0].shown, 9u);
            EXPECT_EQ(seen().bars[0].total, 12u);
        }
    }
}

TEST_F(RecordLists, CellsDrawABoxInPassZeroAndNothingWithoutAnImage) {
    const u32 at = model_vertices(1);
    mark();
    // Bit 0 of the last argument is the pass, 0 in 0x30 and 1 in 0x31. There are seven arguments
    // with the list word, so the last three go on the stack. The address is that of vertex 5,
    // hence the box's left edge at 50.
    draw_all(func_8013A728, {at + 16 * 5, 1, 0, 8, 10, 0x30});
    EXPECT_EQ(vertices_taken(), 4u) << "pass 0: a shaded box even for image 0";
    const std::vector<Vertex> box = pool();
    ASSERT_EQ(box.size(), 4u);
    EXPECT_EQ((std::array<s32, 4>{box[0].x, box[0].y, box[3].x, box[3].y}), (std::array<s32, 4>{50, 4, 60, 16}));
    EXPECT_EQ((std::array<u8, 4>{box[0].r, box[1].r, box[2].r, box[3].a}), (std::array<u8, 4>{0x40, 0xBF, 0xBF, 0x80}));
    mark();
    // Taken right before the call: the write word must not move at all, so not even a colour or
    // sync command may be added.
    const u32 before = w.u32_at(game::menu_draw::list_write);
    draw_all(func_8013A728, {at + 16 * 5, 1, 0, 8, 10, 0x31});
    EXPECT_EQ(w.u32_at(game::menu_draw::list_write), before) << "pass 1 without an image: nothing";
    EXPECT_EQ(vertices_taken(), 0u);
}

TEST_F(RecordLists, GradesByLevelBracket) {
    struct Case {
        s8 level;
        u32 word;
    };
    // The brackets start at 36, 26, 16 and 6, and both sides of each border are tried. Level 0 has
    // its own grade, 5, and is not part of the lowest bracket. The byte is read as signed: -3 gets
    // grade 4, while as 253 it would reach the top.
    const Case cases[] = {{0, 5}, {36, 0}, {35, 1}, {26, 1}, {25, 2}, {16, 2}, {15, 3}, {6, 3}, {5, 4}, {-3, 4}};
    for (const Case& c : cases) {
        seen() = Seen{};
        w.put_u8(choice_records_at, static_cast<u8>(c.level)); // choice record 0's level
        draw(func_8013B298, {list_item(0x5A00, 0, 0, 0, 0, 1), 0});
        EXPECT_TRUE(looked_up(0xC0000100u + c.word)) << +c.level;
        // The others are checked too, since a drawer that looked up several grades would satisfy
        // the first check.
        for (u32 other = 0; other < 6; other++) {
            if (other != c.word) {
                EXPECT_FALSE(looked_up(0xC0000100u + other)) << +c.level << " " << other;
            }
        }
    }
    w.put_u8(choice_records_at, 0);
}

} // namespace
