// Panel 29's option grid: cursor moves by the pad, the editor toggle with its
// side boxes, and the store of the twelve values. The rule editor's step, the
// depth refresh and overlay A's list search are recorded at the link.
#include "menu_world.hpp"

#include "game/functions.hpp"
#include "game/menu_item.hpp"

#include <gtest/gtest.h>

#include <bit>

namespace menu_test {
namespace {
// Answers by function name. A name without an entry yields 0, because the map's operator[] inserts
// a zero.
std::map<std::string, u32>& grid_answers() {
    static std::map<std::string, u32> a;
    return a;
}
// Calls in the order made, each with a0 and a1; the tests check the order as well as the
// arguments.
std::vector<std::pair<std::string, std::array<u32, 2>>>& grid_calls() {
    static std::vector<std::pair<std::string, std::array<u32, 2>>> c;
    return c;
}
void grid_call(const char* name, guest_context* ctx) {
    grid_calls().push_back({name, {guest::reg_u32(ctx, guest::a0), guest::reg_u32(ctx, guest::a1)}});
    guest::set_reg(ctx, guest::v0, grid_answers()[name]);
}
} // namespace
} // namespace menu_test

// The real function is not called: the routine is replaced whole, and its one effect on the guest
// is the answer in v0. C linkage is needed so that the symbol is exactly __wrap_ plus the mangled
// name.
#define GRID_WRAP(mangled, fn)                                              \
    extern "C" void __wrap_##mangled(std::uint8_t*, guest_context* ctx) {   \
        menu_test::grid_call(#fn, ctx);                                     \
    }
GRID_WRAP(_Z13func_8014435CPhP13guest_context, func_8014435C)
GRID_WRAP(_Z13func_8011D8D8PhP13guest_context, func_8011D8D8)
GRID_WRAP(_Z13func_800F7CE4PhP13guest_context, func_800F7CE4)

namespace menu_test {
namespace {

namespace item = game::menu_item;

constexpr u32 items_at = 0x80C00000u;
constexpr u32 descriptions = 0x80C10000u;
constexpr u32 ids_at = 0x80C20000u;
constexpr u32 cursor = 0x80170FFCu;
constexpr u32 column = 0x80171002u;
constexpr u32 pressed = 0x8011C380u;
constexpr u32 sound_request = 0x80171A38u;
constexpr u32 edit_copy = 0x8016EC28u;
constexpr u16 up = 0x0800, down = 0x0400, left = 0x0200, right = 0x0100;

class OptionGrid : public ::testing::Test {
protected:
    MenuWorld w;

    OptionGrid() {
        grid_answers().clear();
        grid_calls().clear();
        // The item list is reached through this pointer. Items 0 to 12 make the grid; 13 and 14
        // are the side boxes that opening an item may use.
        w.put_u32(0x8017100Cu, items_at);
        for (u32 j = 0; j < 15; j++) {
            const u32 it = at(j);
            // Kind 0x6101 with parameter 0 is an item whose editor is closed, so by default the
            // pad moves the cursor.
            w.put_u16(it + item::kind, 0x6101);
            w.put_u16(it + item::parameter, 0);
            w.put_u16(it + item::flags, 0);
            w.put_u32(it + item::description, descriptions + 0x20 * j);
        }
        // Item 0's description position: x 120, y -31.
        w.put_u16(descriptions, 120);
        w.put_u16(descriptions + 2, static_cast<u16>(-31));
        w.put_u32(sound_request, 0xFFFFFFFFu);
    }
    static u32 at(u32 j) { return items_at + 136 * j; }
    // Clears the sound request before each press, so a request seen afterwards belongs to this
    // press.
    u32 press(u32 c, u32 f, u16 buttons) {
        w.put_u16(cursor, static_cast<u16>(c));
        w.put_u16(column, static_cast<u16>(f));
        w.put_u16(pressed, buttons);
        w.put_u32(sound_request, 0xFFFFFFFFu);
        return w.call(func_8015DDB8);
    }
    u16 flags(u32 j) const { return w.u16_at(at(j) + item::flags); }
};

TEST_F(OptionGrid, PadMovesFollowTheGrid) {
    struct Case {
        u32 from;
        u32 f;
        u16 buttons;
        u32 to;
        u32 f_after;
    };
    // Items 0, 5 and 12 stand alone; the others form the pairs 1-2, 3-4, 6-7, 8-9 and 10-11. Up
    // and down wrap between 0 and 12. The column remembers the side: going up from item 2 to 0
    // sets it to 1, and going down from there leads back to 2. Sideways, either direction swaps to
    // the partner and leaves the column alone.
    const Case cases[] = {
        {12, 0, up, 10, 0}, {12, 1, up, 11, 1}, {12, 0, down, 0, 0}, {0, 0, up, 12, 0}, {0, 1, up, 12, 1},
        {1, 1, up, 0, 0},   {2, 0, up, 0, 1},   {6, 1, up, 5, 0},    {7, 0, up, 5, 1},  {5, 0, up, 3, 0},
        {5, 1, up, 4, 1},   {9, 0, up, 7, 0},   {3, 0, up, 1, 0},    {0, 0, down, 1, 0}, {0, 1, down, 2, 1},
        {5, 0, down, 6, 0}, {5, 1, down, 7, 1}, {3, 1, down, 5, 0},  {4, 0, down, 5, 1}, {10, 1, down, 12, 0},
        {11, 0, down, 12, 1}, {8, 0, down, 10, 0}, {1, 0, right, 2, 0}, {2, 0, left, 1, 0}, {3, 0, left, 4, 0},
        {7, 1, right, 6, 1}, {8, 0, left, 9, 0}, {11, 0, right, 10, 0},
        {6, 0, up | down, 5, 0}, // up wins
    };
    for (const Case& c : cases) {
        // Starts with both 0x60 bits set: 0x0161 without them is 0x0101, and with 0x90 added it is
        // the expected 0x0191.
        w.put_u16(at(c.to) + item::flags, 0x0161);
        EXPECT_EQ(press(c.from, c.f, c.buttons), 29u) << c.from << " " << c.buttons;
        EXPECT_EQ(w.u16_at(cursor), c.to) << c.from << " " << c.buttons;
        EXPECT_EQ(w.u16_at(column), c.f_after) << c.from << " " << c.buttons;
        EXPECT_EQ(static_cast<s32>(w.u32_at(sound_request)), 1025);
        EXPECT_EQ(w.u16_at(at(c.to) + item::motion), 8u);
        EXPECT_EQ(w.u8_at(at(c.to) + item::velocity), 0u);
        EXPECT_EQ(flags(c.to), 0x0191u) << "highlight bits 0x90 set, 0x60 cleared";
    }
}

// A single item has no partner to swap to, so the answer is -1 and neither the cursor nor the
// sound request changes.
TEST_F(OptionGrid, SidewaysOnTheSingleItemsDoesNothing) {
    for (const u32 c : {0u, 5u, 12u}) {
        for (const u16 b : {left, right}) {
            EXPECT_EQ(press(c, 1, b), 0xFFFFFFFFu);
            EXPECT_EQ(w.u16_at(cursor), c);
            EXPECT_EQ(static_cast<s32>(w.u32_at(sound_request)), -1) << "no sound";
        }
    }
    EXPECT_EQ(press(7, 0, 0), 0xFFFFFFFFu) << "no button";
}

// Parameter 1 marks the editor as open, and the pad then goes to func_8014435C with the item. Its
// answer 0 becomes -1, and its answer -1 becomes panel 29.
TEST_F(OptionGrid, AnOpenEditorTakesThePad) {
    w.put_u16(at(3) + item::parameter, 1);
    for (const u32 answer : {0u, 0xFFFFFFFFu}) {
        grid_calls().clear();
        grid_answers()["func_8014435C"] = answer;
        EXPECT_EQ(press(3, 0, up), answer != 0 ? 29u : 0xFFFFFFFFu);
        EXPECT_EQ(w.u16_at(cursor), 3u) << "the cursor stays";
        ASSERT_EQ(grid_calls().size(), 1u);
        EXPECT_EQ(grid_calls()[0].first, "func_8014435C");
        EXPECT_EQ(grid_calls()[0].second[0], at(3));
    }
    // The list kinds are no editor: they move.
    w.put_u16(at(3) + item::kind, 0x6239);
    EXPECT_EQ(press(3, 0, up), 29u);
    EXPECT_EQ(w.u16_at(cursor), 1u);
}

TEST_F(OptionGrid, OpeningOnItems1To4UsesASideBox) {
    struct Case {
        u32 c;
        s32 box;
    };
    // Box -1 means no side box. Items 1 and 2 share box 13, items 3 and 4 share 14, while 0 and 8
    // open alone.
    for (const Case& k : {Case{1, 13}, Case{2, 13}, Case{3, 14}, Case{4, 14}, Case{0, -1}, Case{8, -1}}) {
        for (u32 j = 0; j < 15; j++) {
            w.put_u16(at(j) + item::parameter, 0);
            w.put_u16(at(j) + item::flags, 0x0100);
            w.put_f32(at(j) + item::x, 1.0f);
        }
        // 0xFD is -3 as a signed byte, so the halfword checked below must read 0xFFFD.
        w.put_u8(at(k.c) + item::value, 0xFD);
        w.put_u16(cursor, static_cast<u16>(k.c));
        grid_calls().clear();
        const u32 s0 = w.reg(guest::s0);
        const u32 sp = w.reg(guest::sp);
        EXPECT_EQ(w.call(func_8015DAA8), 29u);
        EXPECT_EQ(w.reg(guest::s0), s0);
        EXPECT_EQ(w.reg(guest::sp), sp);
        const u32 it = at(k.c);
        EXPECT_EQ(w.u16_at(it + item::parameter), 1u);
        // Without a side box x is half of the description's 120; with one it is 49.
        const float x = k.box >= 0 ? 49.0f : 60.0f;
        EXPECT_EQ(std::bit_cast<u32>(w.f32_at(it + item::x)), std::bit_cast<u32>(x)) << k.c;
        // y = -31 / 2 + 7 (the quotient truncated toward 0).
        EXPECT_EQ(std::bit_cast<u32>(w.f32_at(it + item::y)), std::bit_cast<u32>(-8.0f)) << k.c;
        EXPECT_EQ(w.u16_at(it + item::scale), 1280u);
        EXPECT_EQ(w.u16_at(it + item::motion), 128u);
        EXPECT_EQ(w.u8_at(it + item::velocity), 26u);
        EXPECT_EQ(flags(k.c), 0x0110u);
        EXPECT_EQ(w.u16_at(0x8011A810u), 0xFFFDu) << "the value byte, signed";
        if (k.box >= 0) {
            const u32 b = at(static_cast<u32>(k.box));
            EXPECT_EQ(std::bit_cast<u32>(w.f32_at(b + item::y)), std::bit_cast<u32>(-13.0f));
            EXPECT_EQ(w.u16_at(b + item::scale), 1280u);
            EXPECT_EQ(flags(static_cast<u32>(k.box)), 0x0110u);
        }
        // With a side box 13 items are hidden, without one 14. The call list must hold exactly one
        // call more, for the opened item.
        u32 hidden = 0;
        for (u32 j = 0; j < 15; j++) {
            if (j == k.c || static_cast<s32>(j) == k.box) {
                continue;
            }
            EXPECT_EQ(flags(j) & 0x0002u, 2u) << j;
            hidden++;
        }
        // The item to the front first, then each hidden one to the back.
        ASSERT_EQ(grid_calls().size(), 1 + hidden);
        EXPECT_EQ(grid_calls()[0].second, (std::array<u32, 2>{it, 0xFFFFFFFEu}));
        EXPECT_EQ(grid_calls()[1].second[1], 0u);
    }
}

// Closing is the reverse move: parameter 1 becomes 2 and the motion is -128 instead of 128. Item 2
// and its box 13 keep bit 0x0002 and gain 0x50, while the checked others, 0 and 14, lose the bit.
TEST_F(OptionGrid, ClosingShowsTheOthersAgain) {
    w.put_u16(cursor, 2);
    w.put_u16(at(2) + item::parameter, 1);
    for (u32 j = 0; j < 15; j++) {
        w.put_u16(at(j) + item::flags, 0x0002);
    }
    EXPECT_EQ(w.call(func_8015DAA8), 29u);
    EXPECT_EQ(w.u16_at(at(2) + item::parameter), 2u);
    EXPECT_EQ(w.u16_at(at(2) + item::motion), 0xFF80u);
    EXPECT_EQ(w.u8_at(at(2) + item::velocity), 26u);
    EXPECT_EQ(flags(2), 0x0052u);
    EXPECT_EQ(flags(13), 0x0052u);
    EXPECT_EQ(flags(14), 0x0000u);
    EXPECT_EQ(flags(0), 0x0000u);
}

// This kind opens no editor. Its parameter is copied with bit 15 set, 0x0123 to 0x8123, and the
// answer is panel 27, while the item's own word stays.
TEST_F(OptionGrid, TheListItemHandsItsChoiceToPanel27) {
    w.put_u16(cursor, 6);
    w.put_u16(at(6) + item::kind, 0x6236);
    w.put_u16(at(6) + item::parameter, 0x0123);
    EXPECT_EQ(w.call(func_8015DAA8), 27u);
    EXPECT_EQ(w.u16_at(0x80170D92u), 0x8123u);
    EXPECT_EQ(w.u16_at(at(6) + item::parameter), 0x0123u);
}

TEST_F(OptionGrid, StoreWritesEachValueToItsOption) {
    w.put_u32(0x80167CFCu, ids_at);
    // The low byte of item k's id, 0x10 + k, picks a 10-byte option record, and the halfword at +4
    // there names the destination. So item 0 stores into option 2 and item 11 into option 13. Item
    // 4's 0xFE must arrive sign-extended as 0xFFFE.
    for (u32 k = 0; k < 12; k++) {
        w.put_u16(ids_at + 2 * k, static_cast<u16>(0x6100 + 0x10 + k));
        w.put_u16(0x801679C4u + 10 * (0x10 + k) + 4, static_cast<u16>(2 + k));
        w.put_u8(at(k) + item::shown, static_cast<u8>(k == 4 ? 0xFE : k + 1));
        w.put_u8(at(k) + item::value, 0x55); // not the stored byte
    }
    w.put_u16(at(9) + item::kind, 0x6236);
    w.put_u16(at(9) + item::parameter, 140);
    // The list item's 140 goes to option 40 when the search answers 0 and to option 43 when it
    // answers 1; the other of the two is set to 0.
    for (const u32 found : {0u, 1u}) {
        for (u32 n = 0; n < 50; n++) {
            // Refilled for both passes, so a value left by the first cannot satisfy the second.
            w.put_u16(edit_copy + 2 * n, 0x7777);
        }
        grid_answers()["func_800F7CE4"] = found;
        w.call(func_8015DFD4);
        for (u32 k = 0; k < 12; k++) {
            if (k == 9) {
                continue;
            }
            EXPECT_EQ(w.u16_at(edit_copy + 2 * (2 + k)), k == 4 ? 0xFFFEu : k + 1) << k;
        }
        EXPECT_EQ(w.u16_at(edit_copy + 2 * 40), found != 0 ? 0u : 140u);
        EXPECT_EQ(w.u16_at(edit_copy + 2 * 43), found != 0 ? 140u : 0u);
        EXPECT_EQ(w.u16_at(edit_copy + 2 * 11), 0x7777u) << "the list item's own option is left";
        EXPECT_EQ(grid_calls().back().second[0], 140u);
    }
}

} // namespace
} // namespace menu_test
