// Panel 29's option grid: cursor moves by the pad, the editor toggle with its
// side boxes, and the store of the twelve values. The rule editor's step, the
// depth refresh and overlay A's list search are recorded at the link.
#include "../menu_world.hpp"

#include "game/functions.hpp"
#include "game/menu/menu_item.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <functional>

namespace menu_test {
namespace {
// Held in a function so that the link-time wrappers, which are plain functions without a fixture,
// can reach it. It outlives a test, so the OptionGrid constructor clears it.
std::map<std::string, u32>& grid_answers() {
    static std::map<std::string, u32> a;
    return a;
}
// One element per wrapped call, in call order: the function's name and its first two arguments.
// Tests use the order as well as the contents.
std::vector<std::pair<std::string, std::array<u32, 2>>>& grid_calls() {
    static std::vector<std::pair<std::string, std::array<u32, 2>>> c;
    return c;
}
// Answers by argument, where a test gives them.
std::map<std::string, std::function<u32(u32, u32)>>& grid_rules() {
    static std::map<std::string, std::function<u32(u32, u32)>> r;
    return r;
}
// Stands in for a guest function. It records the call, then puts a result in v0: a rule by name
// comes before a fixed answer, and a name with neither yields 0, since operator[] creates a zero
// element. Nothing else in guest memory or the registers changes, so a test must write any data
// the real function would have left.
void grid_call(const char* name, guest_context* ctx) {
    const u32 a = guest::reg_u32(ctx, guest::a0);
    const u32 b = guest::reg_u32(ctx, guest::a1);
    grid_calls().push_back({name, {a, b}});
    const auto rule = grid_rules().find(name);
    guest::set_reg(ctx, guest::v0, rule != grid_rules().end() ? rule->second(a, b) : grid_answers()[name]);
}
} // namespace
} // namespace menu_test

// The linker's wrap option sends calls of a symbol to __wrap_ plus that symbol. The wrapper is
// extern "C" so that its name is not mangled again, and the first macro argument must be the exact
// mangled name: a 13-character function name, then the two pointer parameters. A wrong spelling
// would leave the real function in place.
#define GRID_WRAP(mangled, fn)                                            \
    extern "C" void __wrap_##mangled(std::uint8_t*, guest_context* ctx) { \
        menu_test::grid_call(#fn, ctx);                                   \
    }
GRID_WRAP(_Z13func_8014435CPhP13guest_context, func_8014435C)
GRID_WRAP(_Z13func_8011D8D8PhP13guest_context, func_8011D8D8)
GRID_WRAP(_Z13func_800F7CE4PhP13guest_context, func_800F7CE4)
GRID_WRAP(_Z13func_8000A100PhP13guest_context, func_8000A100)
GRID_WRAP(_Z13func_8011D91CPhP13guest_context, func_8011D91C)
GRID_WRAP(_Z13func_800F62E8PhP13guest_context, func_800F62E8)
GRID_WRAP(_Z13func_80009EF4PhP13guest_context, func_80009EF4)
GRID_WRAP(_Z13func_80009FF0PhP13guest_context, func_80009FF0)
GRID_WRAP(_Z13func_80009EB4PhP13guest_context, func_80009EB4)
GRID_WRAP(_Z13func_80009DBCPhP13guest_context, func_80009DBC)
GRID_WRAP(_Z13func_80009F40PhP13guest_context, func_80009F40)
GRID_WRAP(_Z13func_80144188PhP13guest_context, func_80144188)
GRID_WRAP(_Z13func_800F7334PhP13guest_context, func_800F7334)
GRID_WRAP(_Z13func_800F73E0PhP13guest_context, func_800F73E0)
GRID_WRAP(_Z13func_800F75CCPhP13guest_context, func_800F75CC)
GRID_WRAP(_Z13func_800F752CPhP13guest_context, func_800F752C)

namespace menu_test {
namespace {

namespace item = game::menu_item;

// Test data is placed in blocks 0x10000 bytes apart. Fifteen items of 136 bytes take 2040 bytes,
// so items, descriptions and ids cannot overlap.
constexpr u32 items_at = 0x80C00000u;
constexpr u32 descriptions = 0x80C10000u;
constexpr u32 ids_at = 0x80C20000u;
constexpr u32 cursor = 0x80170FFCu;
constexpr u32 column = 0x80171002u;
constexpr u32 pressed = 0x8011C380u;
constexpr u32 sound_request = 0x80171A38u;
constexpr u32 edit_copy = 0x8016EC28u;
// Pad bits as the pressed halfword holds them. Cases may combine them to test which one wins.
constexpr u16 up = 0x0800, down = 0x0400, left = 0x0200, right = 0x0100;

// Builds panel 29: items 0 to 12 are the places the cursor can stand on, and 13 and 14 are the
// side boxes an open editor uses. Each item gets its own description, 0x20 bytes apart. The later
// fixtures derive from this one and add their own screens to the same world.
class OptionGrid : public ::testing::Test {
protected:
    MenuWorld w;

    OptionGrid() {
        // The three stores are static and would otherwise hand one test's answers and calls to the
        // next.
        grid_answers().clear();
        grid_rules().clear();
        grid_calls().clear();
        w.put_u32(0x8017100Cu, items_at);
        for (u32 j = 0; j < 15; j++) {
            const u32 it = at(j);
            w.put_u16(it + item::kind, 0x6101);
            w.put_u16(it + item::parameter, 0);
            w.put_u16(it + item::flags, 0);
            w.put_u32(it + item::description, descriptions + 0x20 * j);
        }
        // Item 0's description position: x 120, y -31.
        w.put_u16(descriptions, 120);
        w.put_u16(descriptions + 2, static_cast<u16>(-31));
        // -1 means no sound requested, so a test can tell silence from any sound number.
        w.put_u32(sound_request, 0xFFFFFFFFu);
    }
    static u32 at(u32 j) { return items_at + 136 * j; }
    // Writes the complete input of one pad step, cursor, column and buttons, so cases do not
    // depend on what the step before left. The sound request is reset as well.
    u32 press(u32 c, u32 f, u16 buttons) {
        w.put_u16(cursor, static_cast<u16>(c));
        w.put_u16(column, static_cast<u16>(f));
        w.put_u16(pressed, buttons);
        w.put_u32(sound_request, 0xFFFFFFFFu);
        return w.call(func_8015DDB8);
    }
    u16 flags(u32 j) const { return w.u16_at(at(j) + item::flags); }
};

// The grid's rows are 0, 1-2, 3-4, 5, 6-7, 8-9, 10-11 and 12, and up and down wrap between 0 and
// 12. The column halfword remembers the side while the cursor stands on a single item: from item
// 7, up goes to 5 with column 1, and up again from there goes to 4.
TEST_F(OptionGrid, PadMovesFollowTheGrid) {
    struct Case {
        u32 from;
        // The column before the step. On a paired item it is not trusted for moves up and down but
        // set from the item itself: 2 with column 0 still reaches item 0 with column 1. Sideways
        // moves leave it as it was.
        u32 f;
        u16 buttons;
        u32 to;
        u32 f_after;
    };
    const Case cases[] = {
        {12, 0, up, 10, 0},   {12, 1, up, 11, 1},  {12, 0, down, 0, 0},   {0, 0, up, 12, 0},       {0, 1, up, 12, 1},
        {1, 1, up, 0, 0},     {2, 0, up, 0, 1},    {6, 1, up, 5, 0},      {7, 0, up, 5, 1},        {5, 0, up, 3, 0},
        {5, 1, up, 4, 1},     {9, 0, up, 7, 0},    {3, 0, up, 1, 0},      {0, 0, down, 1, 0},      {0, 1, down, 2, 1},
        {5, 0, down, 6, 0},   {5, 1, down, 7, 1},  {3, 1, down, 5, 0},    {4, 0, down, 5, 1},      {10, 1, down, 12, 0},
        {11, 0, down, 12, 1}, {8, 0, down, 10, 0}, {1, 0, right, 2, 0},   {2, 0, left, 1, 0},      {3, 0, left, 4, 0},
        {7, 1, right, 6, 1},  {8, 0, left, 9, 0},  {11, 0, right, 10, 0}, {6, 0, up | down, 5, 0}, // up wins
    };
    for (const Case& c : cases) {
        // The target starts with bits that must go and bits that must stay: 0x0161 loses 0x60,
        // gains 0x90 and ends as 0x0191, with 0x0101 untouched.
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

// Items 0, 5 and 12 have a row to themselves, so left and right have nowhere to go. The result is
// then -1 instead of the panel's 29, and no sound is requested.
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

// Parameter 1 marks the editor as open. The pad step then goes to func_8014435C with the item's
// address, and the cursor stays. A result of 0 from it becomes -1 and any other becomes 29.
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

// Opening moves the item to a place worked out from item 0's description, hides the items not in
// use and copies the value to the editor. Items 1 and 2 bring up box 13 and items 3 and 4 box 14;
// other items open alone.
TEST_F(OptionGrid, OpeningOnItems1To4UsesASideBox) {
    struct Case {
        u32 c;
        s32 box;
    };
    for (const Case& k : {Case{1, 13}, Case{2, 13}, Case{3, 14}, Case{4, 14}, Case{0, -1}, Case{8, -1}}) {
        for (u32 j = 0; j < 15; j++) {
            w.put_u16(at(j) + item::parameter, 0);
            w.put_u16(at(j) + item::flags, 0x0100);
            w.put_f32(at(j) + item::x, 1.0f);
        }
        // 0xFD is -3 as a signed byte, so the halfword for the editor must be 0xFFFD. A plain copy
        // would give 0x00FD.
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
        // Item 0's x of 120 halved gives 60. An item that shares the screen with a side box stands
        // 11 further left, at 49.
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
            // The box stands 5 above the opened item: -8 - 5 = -13.
            EXPECT_EQ(std::bit_cast<u32>(w.f32_at(b + item::y)), std::bit_cast<u32>(-13.0f));
            EXPECT_EQ(w.u16_at(b + item::scale), 1280u);
            EXPECT_EQ(flags(static_cast<u32>(k.box)), 0x0110u);
        }
        // Thirteen items are hidden when a side box is used and fourteen when not. The depth calls
        // must number one more than that, for the opened item itself.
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

// The second call of the same function closes: parameter 1 becomes 2 and the motion is -128, the
// reverse of the 128 used for opening. The item and its box 13 gain 0x50 for the way back. Box 14
// belongs to items 3 and 4, so here it is only shown again like the rest.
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

TEST_F(OptionGrid, TheListItemHandsItsChoiceToPanel27) {
    w.put_u16(cursor, 6);
    w.put_u16(at(6) + item::kind, 0x6236);
    w.put_u16(at(6) + item::parameter, 0x0123);
    EXPECT_EQ(w.call(func_8015DAA8), 27u);
    // Panel 27 gets the item's id with the top bit set, 0x0123 | 0x8000, in the halfword that its
    // set-up reads. The item keeps its own copy unchanged.
    EXPECT_EQ(w.u16_at(0x80170D92u), 0x8123u);
    EXPECT_EQ(w.u16_at(at(6) + item::parameter), 0x0123u);
}

// An id's low byte picks a ten-byte option record, whose halfword at +4 names the option to write.
// Here item k leads to record 0x10 + k and so to option 2 + k. The stored byte is signed: 0xFE on
// item 4 arrives as 0xFFFE.
TEST_F(OptionGrid, StoreWritesEachValueToItsOption) {
    w.put_u32(0x80167CFCu, ids_at);
    for (u32 k = 0; k < 12; k++) {
        w.put_u16(ids_at + 2 * k, static_cast<u16>(0x6100 + 0x10 + k));
        w.put_u16(0x801679C4u + 10 * (0x10 + k) + 4, static_cast<u16>(2 + k));
        w.put_u8(at(k) + item::shown, static_cast<u8>(k == 4 ? 0xFE : k + 1));
        w.put_u8(at(k) + item::value, 0x55); // not the stored byte
    }
    w.put_u16(at(9) + item::kind, 0x6236);
    // The list item's id goes to one of two options instead of its record's: option 40 when
    // func_800F7CE4 answers 0, option 43 otherwise. The other of the two is cleared, so at most
    // one holds an id.
    w.put_u16(at(9) + item::parameter, 140);
    for (const u32 found : {0u, 1u}) {
        for (u32 n = 0; n < 50; n++) {
            // Refilled for each answer, so a value stored in the first pass cannot satisfy the
            // second.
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

// ---- The option halfwords and the two option panels' fills ----

constexpr u32 live_copy = 0x8011C890u;
constexpr u32 records = 0x801679C4u;
constexpr u32 list_28_at = 0x80C30000u;
constexpr u32 list_29_at = 0x80C30100u;
constexpr u32 items_28 = 0x80C40000u;

// Adds screen 28 with its 21 items, the two id lists and the option records. The edit copy holds
// 0x100 + n and the live copy 0x200 + n, so any halfword read back tells both its option and the
// copy it came from.
class OptionHalfwords : public OptionGrid {
protected:
    OptionHalfwords() {
        w.put_u32(0x80167CF8u, list_28_at);
        w.put_u32(0x80167CFCu, list_29_at);
        w.put_u32(0x80170ED4u, items_28);
        for (u32 j = 0; j < 21; j++) {
            w.put_u32(items_28 + 136 * j + item::description, descriptions + 0x20 * j);
        }
        for (u32 n = 0; n < 50; n++) {
            w.put_u16(edit_copy + 2 * n, static_cast<u16>(0x100 + n));
            w.put_u16(live_copy + 2 * n, static_cast<u16>(0x200 + n));
        }
        // Option record id: 3 + id % 4 values, index id % 50, extra 0x4000 +
        // id; 80 records end before the item list words.
        for (u32 id = 0; id < 80; id++) {
            w.put_u16(records + 10 * id + 2, static_cast<u16>(3 + id % 4));
            w.put_u16(records + 10 * id + 4, static_cast<u16>(id % 50));
            w.put_u16(records + 10 * id + 6, static_cast<u16>(0x4000 + id));
        }
        grid_answers()["func_8011D91C"] = 0x0777;
    }
    // Writes the given ids and fills the list up to n with 0xFFFF, which marks a hidden item. The
    // lists must be filled to the end because the code walks their full length, 16 for screen 28
    // and 12 for screen 29.
    void list(u32 at, u32 n, std::initializer_list<u16> ids) {
        u32 k = 0;
        for (u16 v : ids) {
            w.put_u16(at + 2 * k++, v);
        }
        for (; k < n; k++) {
            w.put_u16(at + 2 * k, 0xFFFF);
        }
    }
    static u32 item28(u32 j) { return items_28 + 136 * j; }
};

// Options 21 to 34 are the three point groups, which are edited in the live copy. A store with
// code 0 brings them over to the edit copy; with every item hidden, the other options must stay as
// they were.
TEST_F(OptionHalfwords, AllHiddenListHidesEveryItemAndTheStoreChangesOnlyThePointOptions) {
    list(list_28_at, 16, {});
    for (u32 j = 0; j < 16; j++) {
        w.put_u16(item28(j) + item::flags, 0x0300);
    }
    w.call(func_8015CAD8);
    for (u32 j = 0; j < 16; j++) {
        EXPECT_EQ(w.u16_at(item28(j) + item::flags), 0x0301u) << "hidden, other bits kept " << j;
    }
    w.call(func_8015D4E4, {0});
    for (u32 n = 0; n < 50; n++) {
        const u32 expected = n >= 21 && n <= 34 ? 0x200 + n : 0x100 + n;
        EXPECT_EQ(w.u16_at(edit_copy + 2 * n), expected) << n;
    }
}

TEST_F(OptionHalfwords, StoreTakesEachItemsStoredByte) {
    list(list_28_at, 16, {0x6105, 0xFFFF, 0x6107});
    w.put_u8(item28(0) + item::shown, 0xFC);
    w.put_u8(item28(1) + item::shown, 9);
    // Item 1 is hidden, yet its stored byte is set, so the check on option 1 shows that the id is
    // tested before anything is written.
    w.put_u8(item28(2) + item::shown, 4);
    w.put_u8(item28(2) + item::value, 6);
    w.call(func_8015D4E4, {0});
    EXPECT_EQ(w.u16_at(edit_copy + 2 * 5), 0xFFFCu);
    EXPECT_EQ(w.u16_at(edit_copy + 2 * 7), 4u);
    EXPECT_EQ(w.u16_at(edit_copy + 2 * 1), 0x101u) << "a hidden item stores nothing";
}

// A group code sends the five pool rows to the live copy only; the edit copy is not touched before
// a store with code 0. Group 1083 has four options, so row 3 is left out and option 34 takes row
// 4. Code 1090 acts like 1082.
TEST_F(OptionHalfwords, PointGroupsGoToTheirLiveOptions) {
    struct Case {
        u32 code;
        std::vector<std::pair<u32, u32>> options; // option, pool halfword
    };
    const Case cases[] = {
        {1081, {{21, 0}, {22, 1}, {23, 2}, {24, 3}, {25, 4}}},
        {1082, {{26, 0}, {27, 1}, {28, 2}, {29, 3}, {30, 4}}},
        {1083, {{31, 0}, {32, 1}, {33, 2}, {34, 4}}},
        {1090, {{26, 0}, {27, 1}, {28, 2}, {29, 3}, {30, 4}}},
    };
    for (const Case& c : cases) {
        for (u32 n = 0; n < 50; n++) {
            w.put_u16(live_copy + 2 * n, static_cast<u16>(0x200 + n));
        }
        for (u32 i = 0; i < 5; i++) {
            w.put_u16(0x8011A810u + 2 * i, static_cast<u16>(0x30 + i));
        }
        w.call(func_8015D4E4, {c.code});
        std::map<u32, u32> expected;
        for (const auto& [n, p] : c.options) {
            expected[n] = 0x30 + p;
        }
        for (u32 n = 0; n < 50; n++) {
            const u32 e = expected.count(n) != 0 ? expected[n] : 0x200 + n;
            EXPECT_EQ(w.u16_at(live_copy + 2 * n), e) << c.code << " option " << n;
            EXPECT_EQ(w.u16_at(edit_copy + 2 * n), 0x100 + n) << "the edit copy waits";
        }
    }
}

// The item's three value bytes come from the live copy, where option 9 holds 0x01FE, and keep only
// the low byte 0xFE. The edit copy would have given 0x09. The old flags 0x00FF and parameter 5
// must not survive.
TEST_F(OptionHalfwords, Panel28FillBindsEachItemToItsOption) {
    list(list_28_at, 16, {0x6109, 0x610E});
    w.put_u16(live_copy + 2 * 9, 0x01FE);
    w.put_u32(0x8017197Cu, 0);
    grid_answers()["func_8000A100"] = 0;
    w.put_u16(item28(0) + item::flags, 0x00FF);
    w.put_u16(item28(0) + item::parameter, 5);
    w.call(func_8015CAD8);
    const u32 it = item28(0);
    EXPECT_EQ(w.u16_at(it + item::kind), 0x6109u);
    EXPECT_EQ(w.u16_at(it + item::flags), 0x0300u) << "(4 - 1) << 8, class 0 leaves bit 3 clear";
    EXPECT_EQ(w.u16_at(it + item::extra), 0x4009u);
    EXPECT_EQ(w.u8_at(it + item::value), 0xFEu);
    EXPECT_EQ(w.u8_at(it + item::shown_before), 0xFEu);
    EXPECT_EQ(w.u8_at(it + item::shown), 0xFEu);
    EXPECT_EQ(w.u16_at(it + item::display), 0x0777u);
    EXPECT_EQ(w.u16_at(it + item::parameter), 0u);
    EXPECT_EQ(w.u16_at(item28(1) + item::flags), 0x0400u) << "3 + 14 % 4 values, class 0: no bit 3";
}

// Bit 3 is set for any class other than 0, positive or negative. Sub-mode 4 fixes the class at -1,
// so the answer of 0 prepared for that case must have no effect and func_8000A100 must not be
// called at all.
TEST_F(OptionHalfwords, ClassBitFollowsTheCurrentCharacter) {
    list(list_28_at, 16, {0x6109});
    for (const auto& [mode, answer, bit] :
         {std::tuple<u32, u32, u16>{0, 1, 8}, {0, 0xFFFFFFFFu, 8}, {0, 0, 0}, {4, 0, 8}}) {
        w.put_u32(0x8017197Cu, mode);
        grid_answers()["func_8000A100"] = answer;
        grid_calls().clear();
        w.call(func_8015CAD8);
        EXPECT_EQ(w.u16_at(item28(0) + item::flags) & 8u, bit) << mode << " " << answer;
        bool asked = false;
        for (const auto& c : grid_calls()) {
            asked |= c.first == "func_8000A100";
        }
        EXPECT_EQ(asked, mode != 4) << "grid sub-mode 4 is class -1 without asking";
    }
}

// The list item shows option 40 if it is not 0 and option 43 otherwise, so 141 wins where both are
// set. Its flags come from record 0x36: 3 + 54 % 4 = 5 values, less one in the high byte, plus bit
// 3 for class 1, which makes 0x0408.
TEST_F(OptionHalfwords, Panel29ListItemAndHiddenItems) {
    list(list_29_at, 12, {0x6236, 0x6109, 0xFFFF});
    struct Case {
        u16 o40;
        u16 o43;
        u16 shown;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{141, 0, 141}, Case{0, 142, 142}, Case{141, 142, 141}}) {
        w.put_u16(live_copy + 2 * 40, c.o40);
        w.put_u16(live_copy + 2 * 43, c.o43);
        w.put_u32(0x8017197Cu, 0);
        grid_answers()["func_8000A100"] = 1;
        // Written in each pass because the fill wipes them. From 0x07F0 the high byte goes, 0xF0
        // stays, and bits 0 and 3 come in, giving 0x00F9.
        w.put_u16(at(2) + item::flags, 0x07F0);
        w.put_u16(at(2) + item::extra, 0x1234);
        w.put_u16(at(2) + item::parameter, 9);
        const u32 sp = w.reg(guest::sp);
        w.set_reg(guest::s0, 0xA0);
        w.set_reg(guest::s3, 0xA3);
        EXPECT_EQ(w.call(func_8015D8D8), 1u) << "the class";
        EXPECT_EQ(w.reg(guest::sp), sp);
        EXPECT_EQ(w.reg(guest::s0), 0xA0u);
        EXPECT_EQ(w.reg(guest::s3), 0xA3u);
        EXPECT_EQ(w.u16_at(at(0) + item::parameter), c.shown) << c.o40 << " " << c.o43;
        EXPECT_EQ(w.u16_at(at(0) + item::kind), 0x6236u);
        EXPECT_EQ(w.u16_at(at(0) + item::display), 0u);
        EXPECT_EQ(w.u8_at(at(0) + item::shown), 0u);
        EXPECT_EQ(w.u16_at(at(0) + item::flags), ((3 + 0x36 % 4 - 1) << 8) | 8u);
        EXPECT_EQ(w.u16_at(at(1) + item::display), 0x0777u);
        // Hidden: kind 0xFFFF, value 0, high byte and extra word 0, bits 0 and 3.
        EXPECT_EQ(w.u16_at(at(2) + item::kind), 0xFFFFu);
        EXPECT_EQ(w.u16_at(at(2) + item::parameter), 0u);
        EXPECT_EQ(w.u16_at(at(2) + item::extra), 0u);
        EXPECT_EQ(w.u16_at(at(2) + item::flags), 0x00F9u);
        EXPECT_EQ(w.u16_at(at(11) + item::kind), 0xFFFFu);
    }
}

// Entering takes back unconfirmed changes: the saved id halfwords return and the live options are
// copied from the edit copy. The rebuild must be the first wrapped call, with edit option 0 as its
// argument. The cursor then starts on item 12 in column 0.
TEST_F(OptionHalfwords, EnteringScreen29RestoresTheIdHalfwordsAndRebuilds) {
    list(list_29_at, 12, {});
    for (u32 i = 0; i < 170; i++) {
        w.put_u16(0x80171828u + 2 * i, static_cast<u16>(0x5000 + i));
        // The destination starts with 0x0BAD, and one halfword beyond the 169 is checked too, so a
        // copy that is too short or too long is noticed.
        w.put_u16(0x8011BF98u + 2 * i, 0x0BAD);
    }
    w.put_u16(edit_copy, 3); // edit option 0
    w.put_u16(column, 1);
    w.put_u16(cursor, 4);
    const u32 sp = w.reg(guest::sp);
    w.set_reg(guest::s0, 0x5A5A);
    grid_calls().clear();
    w.call(func_8015DA0C);
    for (u32 i = 0; i < 169; i++) {
        ASSERT_EQ(w.u16_at(0x8011BF98u + 2 * i), 0x5000 + i) << i;
    }
    EXPECT_EQ(w.u16_at(0x8011BF98u + 2 * 169), 0x0BADu) << "169 halfwords, no more";
    for (u32 n = 0; n < 50; n++) {
        ASSERT_EQ(w.u16_at(live_copy + 2 * n), n == 0 ? 3u : 0x100 + n) << n;
    }
    ASSERT_FALSE(grid_calls().empty());
    EXPECT_EQ(grid_calls()[0].first, "func_800F62E8");
    EXPECT_EQ(grid_calls()[0].second[0], 3u);
    EXPECT_EQ(w.u16_at(column), 0u);
    EXPECT_EQ(w.u16_at(cursor), 12u);
    EXPECT_EQ(w.reg(guest::sp), sp);
    EXPECT_EQ(w.reg(guest::s0), 0x5A5Au);
}

// Entering must depend on the edit copy alone. If the set-up read back what it had itself put in
// the live copy, the second round would differ from the first. Option 7 reading 0x107 shows that
// the values come from the edit copy.
TEST_F(OptionHalfwords, EnteringScreen28TwiceGivesTheSameLiveCopy) {
    list(list_28_at, 16, {0x6101});
    w.put_u16(descriptions + 0x20 * 16, static_cast<u16>(-40));
    w.put_u16(descriptions + 0x20 * 16 + 2, 22);
    std::vector<u16> first;
    for (int round = 0; round < 2; round++) {
        w.call(func_8015CC64);
        std::vector<u16> live;
        for (u32 n = 0; n < 50; n++) {
            live.push_back(w.u16_at(live_copy + 2 * n));
        }
        if (round == 0) {
            first = live;
        } else {
            EXPECT_EQ(live, first);
        }
    }
    EXPECT_EQ(first[7], 0x107u);
    EXPECT_EQ(w.u16_at(0x80170EC4u), 19u) << "focus";
    EXPECT_EQ(w.u16_at(0x80170ECAu), 0u);
    EXPECT_EQ(std::bit_cast<u32>(w.f32_at(item28(16) + item::x)), std::bit_cast<u32>(-40.0f));
    EXPECT_EQ(std::bit_cast<u32>(w.f32_at(item28(16) + item::y)), std::bit_cast<u32>(22.0f));
    EXPECT_EQ(w.u16_at(item28(20) + item::target_x), 0xFFFFu);
    EXPECT_EQ(w.u16_at(item28(20) + item::flags) & 1u, 1u);
    EXPECT_EQ(w.u16_at(item28(19) + item::parameter), 0u);
}

// ---- Screen 28's point editor ----

constexpr u32 pool = 0x8011A810u;
// Follows directly after the five pool halfwords, at pool + 10, so a write to a sixth row would
// change the points left.
constexpr u32 remaining = 0x8011A81Au;
constexpr u32 focus_28 = 0x80170EC4u;

// Item 19 is the header and its parameter the open group's code; item 20 is the row editor, with
// the mode in its parameter and the row in its value byte. The start state is five rows of 3,
// which use up the 15 points.
class PointEditor : public OptionHalfwords {
protected:
    PointEditor() {
        w.put_u16(item28(19) + item::parameter, 1081);
        w.put_u16(item28(20) + item::flags, 0);
        set_pool({3, 3, 3, 3, 3}, 0);
    }
    void set_pool(std::array<s16, 5> rows, s16 remaining_count) {
        for (u32 i = 0; i < 5; i++) {
            w.put_u16(pool + 2 * i, static_cast<u16>(rows[i]));
        }
        w.put_u16(remaining, static_cast<u16>(remaining_count));
    }
    std::array<s16, 5> rows() const {
        std::array<s16, 5> r{};
        for (u32 i = 0; i < 5; i++) {
            r[i] = static_cast<s16>(w.u16_at(pool + 2 * i));
        }
        return r;
    }
    // One pad step on the editor (mode, row) with buttons.
    u32 step(u16 mode, u8 row, u16 buttons) {
        w.put_u16(focus_28, 20);
        w.put_u16(item28(20) + item::parameter, mode);
        w.put_u8(item28(20) + item::value, row);
        w.put_u16(pressed, buttons);
        w.put_u32(sound_request, 0xFFFFFFFFu);
        return w.call(func_8015CD38);
    }
    u8 row() const { return w.u8_at(item28(20) + item::value); }
    s32 sound() const { return static_cast<s32>(w.u32_at(sound_request)); }
};

// Each row stays from 1 to 5, and raising needs a point left. Afterwards the points are worked out
// again as 15 less the sum: lowering one of five 3s leaves 1. Changing a value sounds 1028, moving
// between rows 1025, and a refused change gives no sound.
TEST_F(PointEditor, ValuesStayWithinOneToFiveAndThePoints) {
    struct Case {
        const char* name;
        std::array<s16, 5> before;
        s16 left;
        u8 row;
        u16 buttons;
        std::array<s16, 5> after;
        s32 sound;
        u8 row_after;
    };
    const Case cases[] = {
        {"lower", {3, 3, 3, 3, 3}, 0, 1, left, {3, 2, 3, 3, 3}, 1028, 1},
        {"1 is not lowered", {1, 3, 3, 3, 3}, 2, 0, left, {1, 3, 3, 3, 3}, -1, 0},
        {"raise", {3, 3, 2, 3, 3}, 1, 2, right, {3, 3, 3, 3, 3}, 1028, 2},
        {"5 is not raised", {5, 3, 3, 2, 1}, 1, 0, right, {5, 3, 3, 2, 1}, -1, 0},
        {"no points left blocks raising", {3, 3, 2, 3, 3}, 0, 2, right, {3, 3, 2, 3, 3}, -1, 2},
        {"down", {3, 3, 3, 3, 3}, 0, 1, down, {3, 3, 3, 3, 3}, 1025, 2},
        {"up", {3, 3, 3, 3, 3}, 0, 4, up, {3, 3, 3, 3, 3}, 1025, 3},
        {"1 with left and down moves", {1, 3, 3, 3, 3}, 0, 0, left | down, {1, 3, 3, 3, 3}, 1025, 1},
    };
    for (const Case& c : cases) {
        set_pool(c.before, c.left);
        EXPECT_EQ(step(0, c.row, c.buttons), 0xFFFFFFFFu) << c.name;
        EXPECT_EQ(rows(), c.after) << c.name;
        EXPECT_EQ(sound(), c.sound) << c.name;
        EXPECT_EQ(row(), c.row_after) << c.name;
        s32 sum = 0;
        for (s16 v : c.after) {
            sum += v;
        }
        EXPECT_EQ(static_cast<s16>(w.u16_at(remaining)), 15 - sum) << c.name << ": worked out again";
    }
}

// Opening leaves the points at 0, although five rows of 2 have 5 to spare. The first step finds
// the old 0, refuses the raise and corrects the count to 5. The second step can then raise, which
// leaves 15 - 11 = 4.
TEST_F(PointEditor, RightInTheFirstFrameDoesNothingButWorksOutThePoints) {
    set_pool({2, 2, 2, 2, 2}, 0);
    step(1, 0, right);
    EXPECT_EQ(rows(), (std::array<s16, 5>{2, 2, 2, 2, 2}));
    EXPECT_EQ(w.u16_at(remaining), 5u);
    step(1, 0, right);
    EXPECT_EQ(rows(), (std::array<s16, 5>{3, 2, 2, 2, 2}));
    EXPECT_EQ(w.u16_at(remaining), 4u);
}

// Mode 2 is the group with four options, so row 3 is passed over in both directions: 2 goes down
// to 4 and 4 goes up to 2. Down from row 4 leaves the rows with 0xFF.
TEST_F(PointEditor, ModeTwoSkipsRowThree) {
    struct Case {
        u8 row;
        u16 buttons;
        u8 after;
    };
    for (const Case& c : {Case{2, down, 4}, Case{4, up, 2}, Case{1, down, 2}, Case{2, up, 1}, Case{4, down, 0xFF}}) {
        // Rows of 9 and 7 points would not fit the 1 to 5 range or the total of 15. That the 7
        // remains shows that mode 2 does not recount.
        set_pool({9, 9, 9, 9, 9}, 7);
        step(2, c.row, c.buttons);
        EXPECT_EQ(row(), c.after) << int(c.row) << " " << c.buttons;
        EXPECT_EQ(w.u16_at(remaining), 7u) << "mode 2 has no points";
    }
}

TEST_F(PointEditor, UpFromRowZeroHandsTheFocusToTheHeader) {
    for (const u16 mode : {0, 2}) {
        const u32 sp = w.reg(guest::sp);
        w.set_reg(guest::s0, 0x50);
        w.set_reg(guest::s1, 0x51);
        w.set_reg(guest::s2, 0x52);
        EXPECT_EQ(step(mode, 0, up), 28u);
        EXPECT_EQ(row(), 0xFFu);
        EXPECT_EQ(w.u16_at(focus_28), 19u);
        EXPECT_EQ(w.reg(guest::sp), sp);
        EXPECT_EQ(w.reg(guest::s0), 0x50u);
        EXPECT_EQ(w.reg(guest::s1), 0x51u);
        EXPECT_EQ(w.reg(guest::s2), 0x52u);
    }
}

// Down enters at the first row and up at the last, which is why up gives row 4. Nothing happens
// with no group open, on a sideways press, or while bit 0x0004 is set on the editor item; bit
// 0x0010 does not stop it.
TEST_F(PointEditor, HeaderHandsTheFocusToTheRows) {
    struct Case {
        u16 group;
        u16 editor_flags;
        u16 buttons;
        u32 result;
        u32 focus;
        u8 row;
    };
    const Case cases[] = {
        {1081, 0, down, 28, 20, 0},          {1082, 0, up, 28, 20, 4},
        {0, 0, down, 0xFFFFFFFFu, 19, 0x77}, {1081, 0x0004, down, 0xFFFFFFFFu, 19, 0x77},
        {1081, 0x0010, down, 28, 20, 0},     {1081, 0, left, 0xFFFFFFFFu, 19, 0x77},
    };
    for (const Case& c : cases) {
        w.put_u16(focus_28, 19);
        w.put_u16(item28(19) + item::parameter, c.group);
        w.put_u16(item28(20) + item::flags, c.editor_flags);
        // 0x77 is no real row, so it shows that the row was left alone when the focus stays on the
        // header.
        w.put_u8(item28(20) + item::value, 0x77);
        w.put_u16(pressed, c.buttons);
        EXPECT_EQ(w.call(func_8015CD38), c.result) << c.group << " " << c.editor_flags << " " << c.buttons;
        EXPECT_EQ(w.u16_at(focus_28), c.focus);
        EXPECT_EQ(row(), c.row);
    }
}

// Here only an answer of -1 from the value step gives the screen id 28; both 0 and 1 give -1. That
// differs from panel 29, where any answer but 0 gives the id. With parameter 0 the value step is
// not called.
TEST_F(PointEditor, OptionItemsTakeTheValueStep) {
    for (const u32 answer : {0xFFFFFFFFu, 0u, 1u}) {
        grid_answers()["func_8014435C"] = answer;
        w.put_u16(focus_28, 7);
        w.put_u16(item28(7) + item::parameter, 1);
        EXPECT_EQ(w.call(func_8015CD38), answer == 0xFFFFFFFFu ? 28u : 0xFFFFFFFFu);
    }
    grid_calls().clear();
    w.put_u16(item28(7) + item::parameter, 0);
    EXPECT_EQ(w.call(func_8015CD38), 0xFFFFFFFFu);
    EXPECT_TRUE(grid_calls().empty()) << "no value, no step";
    w.put_u16(focus_28, 17);
    EXPECT_EQ(w.call(func_8015CD38), 0xFFFFFFFFu);
}

// ---- The entrant list ----

constexpr u32 entries = 0x8009EACCu;

// Gives the entrant list 50 recognisable entries of 12 bytes, id 0x900 + n with colour n, and
// makes record 6 the current character. The rules replace the id lookups with plain arithmetic, so
// an expected id can be worked out by hand.
class EntrantList : public PointEditor {
protected:
    EntrantList() {
        for (u32 n = 0; n < 50; n++) {
            w.put_u16(entries + 12 * n, static_cast<u16>(0x900 + n));
            w.put_u8(entries + 12 * n + 2, static_cast<u8>(n));
        }
        w.put_u16(0x801709EAu, 6); // the current character: record 6
        // Table index i is id 1000 + i. The availability test takes either:
        // by its last three digits, 50 and above are unknown, 40..49 are
        // lockable k = 1..10, and k = 1..4 are unlocked.
        grid_rules()["func_80009EB4"] = [](u32 i, u32) { return 1000 + i; };
        grid_rules()["func_80009EF4"] = [](u32 v, u32) { return v % 1000 < 50 ? 1u : 0u; };
        grid_rules()["func_80009FF0"] = [](u32 v, u32) { return v % 1000 >= 40 && v % 1000 < 50 ? v % 1000 - 39 : 0u; };
        grid_rules()["func_80009DBC"] = [](u32 id, u32) { return id & 0x7u; };
        grid_rules()["func_80009F40"] = [](u32, u32 j) { return 1040 + j; };
        // Bit k - 1 stands for lockable number k, so 0xF unlocks k = 1 to 4, the ids 1040 to 1043.
        w.put_u32(0x8009ED58u, 0xF);
        w.put_u32(0x8017197Cu, 0);
    }
    s32 count() const { return static_cast<s32>(w.u32_at(0x800B1380u)); }
    u16 id(u32 n) const { return w.u16_at(entries + 12 * n); }
};

// The argument names the pool row that belongs to the current character. Its value 7 is not looked
// up: record 6 moves to the front instead. The other rows follow in order, the 0 is left out, and
// 5, 8 and 9 become ids 1005, 1008 and 1009 with colour 0.
TEST_F(EntrantList, CurrentCharacterFirstThenTheOtherRows) {
    set_pool({5, 0, 7, 8, 9}, 0);
    EXPECT_EQ(w.call(func_8015D64C, {2}), 19u);
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(id(0), 0x906u);
    EXPECT_EQ(w.u8_at(entries + 2), 6u) << "with its colour";
    EXPECT_EQ(id(1), 1005u);
    EXPECT_EQ(id(2), 1008u);
    EXPECT_EQ(id(3), 1009u);
    EXPECT_EQ(w.u8_at(entries + 12 * 1 + 2), 0u);
    EXPECT_EQ(id(4), 0x904u) << "the rest left";
    EXPECT_EQ(w.u32_at(0x8017197Cu), 0x80u);
    // The saved copy holds the list as it was.
    EXPECT_EQ(w.u16_at(0x8016E888u + 12 * 0), 0x900u);
    // The last entry is checked as well, since the undo needs the full list of 50 and not just the
    // entries that were replaced.
    EXPECT_EQ(w.u16_at(0x8016E888u + 12 * 49), 0x900u + 49);
}

TEST_F(EntrantList, OnlyTheCurrentCharacterWhenTheOtherRowsAreZero) {
    set_pool({0, 0, 0, 0, 4}, 0);
    w.call(func_8015D64C, {4});
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(id(0), 0x906u);
    EXPECT_EQ(id(1), 0x901u);
}

TEST_F(EntrantList, TheChosenCharacterSetsTheGroupAndCursor) {
    struct Case {
        s16 chosen;
        u16 group;
        u16 cursor;
    };
    // 43 is id 1043, member j = 3 of group 3; members 1040..1042 are
    // unlocked, so 3 come before it. 45 (k = 6) is locked and 60 unknown:
    // the group comes from record 0 (0x906 & 7) and the cursor is 0xFFFF.
    // 2 is id 1002 of group 2, which no member equals: cursor 0.
    const Case cases[] = {{43, 3, 3}, {45, 6, 0xFFFF}, {2, 2, 0}, {60, 6, 0xFFFF}};
    for (const Case& c : cases) {
        // The size of the group, at +0x20 of its 56-byte record. It is set to 8 so that the search
        // for the chosen id has members to walk through; member j is id 1040 + j by the rule
        // above.
        w.put_u16(0x8009EE50u + 56 * c.group + 0x20, 8);
        set_pool({c.chosen, 0, 0, 0, 0}, 0);
        w.call(func_8015D64C, {0});
        EXPECT_EQ(w.u16_at(0x8009EAA8u), c.group) << c.chosen;
        EXPECT_EQ(w.u16_at(0x8009EAA6u), c.cursor) << c.chosen;
    }
}

// 0xB is 1011 in binary: bit 2 is clear, so id 1042 is locked. Only 1040 and 1041 are then counted
// before 1043, and the cursor is 2 where the test above gets 3.
TEST_F(EntrantList, LockedMembersAreNotCounted) {
    w.put_u32(0x8009ED58u, 0xB); // k = 3 (id 1042) locked
    w.put_u16(0x8009EE50u + 56 * 3 + 0x20, 8);
    set_pool({43, 0, 0, 0, 0}, 0);
    w.call(func_8015D64C, {0});
    EXPECT_EQ(w.u16_at(0x8009EAA8u), 3u);
    EXPECT_EQ(w.u16_at(0x8009EAA6u), 2u);
}

// The list is built first, because the undo copies back what func_8015D64C had saved. Entry 1 is
// checked in between to prove that there was a change to undo.
TEST_F(EntrantList, UndoRestoresTheSavedList) {
    set_pool({5, 7, 0, 0, 0}, 0);
    w.call(func_8015D64C, {0});
    ASSERT_EQ(id(1), 1007u);
    w.call(func_8015CFA4, {static_cast<u32>(-1079)});
    for (u32 n = 0; n < 50; n++) {
        ASSERT_EQ(id(n), 0x900u + n) << n;
        ASSERT_EQ(w.u8_at(entries + 12 * n + 2), n) << n;
    }
    EXPECT_EQ(count(), 7) << "the current character's record number + 1";
    EXPECT_EQ(w.u16_at(item28(20) + item::parameter), 2u);
    EXPECT_EQ(row(), 0u);
}

// The reverse of the group store: live options are copied to the pool rows. Group 1083 has only
// options 31 to 34, so rows 3 and 4 both get option 34, 0x322. The points left are set to 0
// whatever they were, and the editor's mode is the code less 1081.
TEST_F(PointEditor, OpeningLoadsTheGroupIntoThePool) {
    for (u32 n = 0; n < 50; n++) {
        w.put_u16(live_copy + 2 * n, static_cast<u16>(0x300 + n));
    }
    struct Case {
        u32 code;
        std::array<s16, 5> rows;
    };
    const Case cases[] = {
        {1081, {0x315, 0x316, 0x317, 0x318, 0x319}},
        {1082, {0x31A, 0x31B, 0x31C, 0x31D, 0x31E}},
        {1083, {0x31F, 0x320, 0x321, 0x322, 0x322}},
    };
    for (const Case& c : cases) {
        w.put_u32(0x8017197Cu, 0);
        grid_answers()["func_8000A100"] = 0;
        w.put_u16(focus_28, static_cast<u16>(16 + c.code - 1081));
        w.put_u16(remaining, 9);
        w.call(func_8015CFA4, {c.code});
        EXPECT_EQ(rows(), c.rows) << c.code;
        EXPECT_EQ(w.u16_at(remaining), 0u);
        EXPECT_EQ(w.u16_at(item28(19) + item::parameter), c.code);
        EXPECT_EQ(w.u16_at(item28(20) + item::parameter), c.code - 1081);
        EXPECT_EQ(w.u16_at(item28(20) + item::kind), 0x5B00u);
        EXPECT_EQ(row(), 0u);
        EXPECT_EQ(w.u16_at(focus_28), 20u);
    }
}

// A class other than 0 opens the group without letting the cursor in: the row is 0xFF, the focus
// stays on the header, item 19, and the kind is 0x5B01 instead of 0x5B00. Sub-mode 4 has the same
// effect, even with an answer of 0.
TEST_F(PointEditor, OpeningForAClassedCharacterLocksTheRows) {
    for (const auto& [mode, answer] : {std::pair<u32, u32>{0, 1}, {4, 0}}) {
        w.put_u32(0x8017197Cu, mode);
        grid_answers()["func_8000A100"] = answer;
        w.put_u16(focus_28, 17);
        w.call(func_8015CFA4, {1082});
        EXPECT_EQ(row(), 0xFFu);
        EXPECT_EQ(w.u16_at(item28(20) + item::kind), 0x5B01u);
        EXPECT_EQ(w.u16_at(item28(20) + item::flags) & 8u, 8u);
        EXPECT_EQ(w.u16_at(focus_28), 19u);
    }
}

// A negative code closes the group. Sub-mode 0x80, set when the entrant list was built, returns to
// 0, but sub-mode 4 is kept. The sub-mode left over then decides the class, and so whether bit 3
// goes.
TEST_F(PointEditor, ClosingTheCharacterGroupResetsTheGridSubMode) {
    grid_answers()["func_8000A100"] = 0;
    for (const auto& [mode, after] : {std::pair<u32, u32>{0x80, 0}, {4, 4}}) {
        w.put_u32(0x8017197Cu, mode);
        w.put_u16(item28(19) + item::parameter, 1083);
        for (u32 j = 0; j < 19; j++) {
            w.put_u16(item28(j) + item::flags, 0x000A);
        }
        w.call(func_8015CFA4, {static_cast<u32>(-1083)});
        EXPECT_EQ(w.u32_at(0x8017197Cu), after);
        EXPECT_EQ(w.u16_at(item28(19) + item::parameter), 0u);
        // Sub-mode 0 and class 0: the option items lose bits 1 and 3; in
        // sub-mode 4 only bit 1.
        EXPECT_EQ(w.u16_at(item28(3) + item::flags), mode == 4 ? 0x0008u : 0u);
        EXPECT_EQ(w.u16_at(item28(17) + item::flags), 0u);
    }
}

// The routine is called with the screen id 28, together with sound 1066. In the last case
// func_8000A100 would answer 0, but sub-mode 4 still counts as another class, so neither happens.
TEST_F(PointEditor, MemoryItemRunsTheCursorRoutineOnlyForClassZero) {
    for (const auto& [mode, answer, runs] : {std::tuple<u32, u32, bool>{0, 0, true}, {0, 1, false}, {4, 0, false}}) {
        w.put_u32(0x8017197Cu, mode);
        grid_answers()["func_8000A100"] = answer;
        grid_calls().clear();
        w.put_u32(sound_request, 0xFFFFFFFFu);
        w.call(func_8015CFA4, {1080});
        bool ran = false;
        for (const auto& c : grid_calls()) {
            ran |= c.first == "func_80144188" && c.second[0] == 28;
        }
        EXPECT_EQ(ran, runs);
        EXPECT_EQ(sound(), runs ? 1066 : -1);
    }
}

// ---- Screen 27's set-up and list transitions ----

constexpr u32 items_27 = 0x80C50000u;

// Adds screen 27's ten items. Each description gives x 10j and y -5j, so an item's position tells
// which description it was read from. Item 7 is the list of ids and item 8 the list of one id's
// entries.
class IdScreen : public OptionGrid {
protected:
    IdScreen() {
        w.put_u32(0x80170D9Cu, items_27);
        for (u32 j = 0; j < 10; j++) {
            w.put_u32(at27(j) + item::description, descriptions + 0x20 * j);
            w.put_u16(descriptions + 0x20 * j, static_cast<u16>(10 * j));
            w.put_u16(descriptions + 0x20 * j + 2, static_cast<u16>(-5 * static_cast<s32>(j)));
            w.put_u16(descriptions + 0x20 * j + 4, static_cast<u16>(100 + j));
        }
        w.put_u32(0x8017127Cu, 0x80C60000u);
    }
    static u32 at27(u32 j) { return items_27 + 136 * j; }
    // A filtered list of the ids given, as list 29's filter leaves it.
    void filtered(std::vector<u8> list) {
        for (u32 i = 0; i < list.size(); i++) {
            w.put_u8(0x8011B438u + i, list[i]);
        }
        const u32 n = static_cast<u32>(list.size());
        grid_rules()["func_800F7334"] = [n](u32, u32) { return n; };
    }
};

// With no choice handed over, the set-up shows the first six items and item 9 and leaves item 7 as
// it was, with flags 3. The id halfwords are restored and the list is rebuilt from edit option 0,
// as on entering screen 29.
TEST_F(IdScreen, SetUpRestoresTheIdHalfwordsAndRebuildsWithEditOption0) {
    for (u32 i = 0; i < 170; i++) {
        w.put_u16(0x80171828u + 2 * i, static_cast<u16>(0x3000 + i));
        w.put_u16(0x8011BF98u + 2 * i, 0x0BAD);
    }
    w.put_u16(0x8016EC28u, 2);
    w.put_u16(0x80170D92u, 0);
    for (u32 j = 0; j < 10; j++) {
        w.put_u16(at27(j) + item::flags, 0x0003);
    }
    w.call(func_8015BA84);
    for (u32 i = 0; i < 169; i++) {
        ASSERT_EQ(w.u16_at(0x8011BF98u + 2 * i), 0x3000 + i);
    }
    EXPECT_EQ(w.u16_at(0x8011BF98u + 2 * 169), 0x0BADu);
    ASSERT_FALSE(grid_calls().empty());
    EXPECT_EQ(grid_calls()[0].first, "func_800F62E8");
    EXPECT_EQ(grid_calls()[0].second[0], 2u);
    for (u32 j = 0; j < 6; j++) {
        EXPECT_EQ(w.u16_at(at27(j) + item::flags), 0u) << j;
        EXPECT_EQ(std::bit_cast<u32>(w.f32_at(at27(j) + item::x)), std::bit_cast<u32>(10.0f * j));
    }
    EXPECT_EQ(w.u16_at(at27(9) + item::flags), 0u);
    EXPECT_EQ(w.u16_at(at27(7) + item::flags), 3u);
    EXPECT_EQ(w.u16_at(0x80170D8Cu), 0u);
}

// A handed-over id opens list 29 with the cursor on it. Six rows are visible. An index below 6
// stays on the first page, so index 2 gives first 0 and row 2. Beyond that the window starts at
// the index but no later than n - 6: index 7 of 10 gives first 4 and row 3, and of 14 first 7 and
// row 0.
TEST_F(IdScreen, DirectChoiceOpensList29OnTheKey) {
    struct Case {
        std::vector<u8> list;
        u16 key;
        u16 first;
        u8 row;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6, 9}, 9, 1, 5}, // 7 ids, the key at 6
        {{1, 2, 3, 4, 5, 6, 9}, 3, 0, 2},
        {{1, 2, 3, 4, 5, 6, 9}, 77, 0, 0}, // absent: its first id
        {{}, 5, 0, 0},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 8, 4, 3}, // index 7 of 10
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 8, 7, 0},
    };
    for (const Case& c : cases) {
        filtered(c.list);
        // The low bits carry the id and the top bits mark the hand-over, so the search must mask
        // them off before it compares.
        w.put_u16(0x80170D92u, static_cast<u16>(0xC000 | c.key));
        w.put_u16(at27(7) + item::flags, 0x0023);
        w.call(func_8015BA84);
        const u32 it = at27(7);
        EXPECT_EQ(w.u16_at(it + item::kind), 0x5900u);
        EXPECT_EQ(w.u16_at(it + item::parameter), 29u);
        EXPECT_EQ(w.u16_at(it + item::target_y), c.list.size());
        EXPECT_EQ(w.u16_at(it + item::target_x), c.first) << c.key;
        EXPECT_EQ(w.u8_at(it + item::value), c.row) << c.key;
        EXPECT_EQ(w.u16_at(it + item::flags), 0u);
        EXPECT_EQ(w.u16_at(it + item::scale), 107u);
        EXPECT_EQ(w.u16_at(0x80170D8Cu), 7u);
        EXPECT_EQ(w.u16_at(at27(0) + item::flags) & 1u, 1u);
        EXPECT_EQ(w.u16_at(at27(9) + item::flags) & 1u, 1u);
    }
}

// Only bit 0x1000 is dropped on saving: 0xF000 | i becomes 0xE000 | i. The applied-entry step
// later in these tests is what sets that bit.
TEST_F(IdScreen, ConfirmSavesWithoutTheChangedBit) {
    for (u32 i = 0; i < 170; i++) {
        w.put_u16(0x8011BF98u + 2 * i, static_cast<u16>(0xF000 | i));
        w.put_u16(0x80171828u + 2 * i, 0x0BAD);
    }
    w.call(func_8015BCF4);
    for (u32 i = 0; i < 169; i++) {
        ASSERT_EQ(w.u16_at(0x80171828u + 2 * i), 0xE000u | i);
    }
    EXPECT_EQ(w.u16_at(0x80171828u + 2 * 169), 0x0BADu);
}

// The two transitions are a pair. The first sets the parameter's top bit and starts the motion;
// the second clears the bit and moves the list up from y 40 to 28 before it sends it back with
// motion -128.
TEST_F(IdScreen, TransitionsTwoThenThreeLowerTheIdListBy12) {
    w.put_f32(at27(7) + item::y, 40.0f);
    w.put_u16(at27(7) + item::parameter, 5);
    w.call(func_8015C940, {2});
    EXPECT_EQ(w.u16_at(at27(7) + item::parameter), 0x8005u);
    EXPECT_EQ(w.u16_at(0x80C60000u + 14 * 136 + item::kind), 0x8109u);
    EXPECT_EQ(w.u16_at(at27(7) + item::flags) & 0xF0u, 0x10u);
    w.call(func_8015C940, {3});
    EXPECT_EQ(std::bit_cast<u32>(w.f32_at(at27(7) + item::y)), std::bit_cast<u32>(28.0f));
    EXPECT_EQ(w.u16_at(at27(7) + item::parameter), 5u);
    EXPECT_EQ(w.u16_at(at27(7) + item::motion), 0xFF80u);
    EXPECT_EQ(w.u8_at(at27(7) + item::velocity), 13u);
}

// Transition 0 puts the entry list at the id list's x and 6 higher, 30 - 6 = 24, and hides the id
// list. Transition 1 undoes both the hiding and the parameter's top bit.
TEST_F(IdScreen, EntryListOverAndAwayFromTheIdList) {
    w.put_f32(at27(7) + item::x, -20.0f);
    w.put_f32(at27(7) + item::y, 30.0f);
    w.put_u16(at27(8) + item::parameter, 0x42);
    w.call(func_8015C940, {0});
    EXPECT_EQ(std::bit_cast<u32>(w.f32_at(at27(8) + item::x)), std::bit_cast<u32>(-20.0f));
    EXPECT_EQ(std::bit_cast<u32>(w.f32_at(at27(8) + item::y)), std::bit_cast<u32>(24.0f));
    EXPECT_EQ(w.u16_at(at27(8) + item::parameter), 0x8042u);
    EXPECT_EQ(w.u16_at(at27(7) + item::flags) & 2u, 2u);
    w.call(func_8015C940, {1});
    EXPECT_EQ(w.u16_at(at27(8) + item::parameter), 0x0042u);
    EXPECT_EQ(w.u16_at(at27(7) + item::flags) & 2u, 0u);
    EXPECT_EQ(w.u16_at(at27(8) + item::flags) & 0xF0u, 0x50u);
    const u16 before = w.u16_at(at27(7) + item::flags);
    w.call(func_8015C940, {4});
    EXPECT_EQ(w.u16_at(at27(7) + item::flags), before) << "other values do nothing";
}

// The chosen index is the window's first plus the row, 1 + 2 = 3, which is id 16. The id goes to
// panel 29's focused item and to live option 40 or 43, the other being cleared. The depth drops by
// one but not below 0.
TEST_F(IdScreen, AChoiceInList29Leaves) {
    filtered({4, 8, 15, 16});
    w.put_u16(at27(7) + item::parameter, 29);
    w.put_u16(at27(7) + item::target_x, 1);
    w.put_u8(at27(7) + item::value, 2); // index 3: id 16
    w.put_u16(cursor, 6);
    struct Case {
        u16 depth;
        u32 found;
        u16 depth_after;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{3, 0, 2}, Case{1, 1, 0}}) {
        w.put_u16(0x8016EC24u, c.depth);
        grid_answers()["func_800F7CE4"] = c.found;
        EXPECT_EQ(w.call(func_8015BD30, {1076}), 512u);
        EXPECT_EQ(w.u16_at(0x8016EC24u), c.depth_after);
        EXPECT_EQ(w.u16_at(at(6) + item::parameter), 16u) << "panel 29's focused item";
        EXPECT_EQ(w.u16_at(0x8011C8E0u), c.found ? 0u : 16u);
        EXPECT_EQ(w.u16_at(0x8011C8E6u), c.found ? 16u : 0u);
    }
}

// Only the low 12 bits of the id's halfword name the current entry: 0x9ABC is looked up as 0xABC.
// Entry 11 of 12 lies past the nine visible rows, so the window starts at 12 - 9 = 3 and the row
// is 11 - 3 = 8.
TEST_F(IdScreen, ChoosingAnIdOpensItsEntriesOnTheCurrentOne) {
    filtered({4, 8, 15, 16});
    w.put_u16(at27(7) + item::parameter, 3);
    w.put_u16(at27(7) + item::target_x, 0);
    w.put_u8(at27(7) + item::value, 1); // id 8
    w.put_u16(0x8011BF98u + 2 * 8, 0x9ABC);
    w.put_u32(0x8017197Cu, 0);
    grid_answers()["func_8000A100"] = 0;
    grid_answers()["func_800F73E0"] = 12;
    grid_answers()["func_800F75CC"] = 11;
    w.put_u16(0x8016EC24u, 2);
    EXPECT_EQ(w.call(func_8015BD30, {1076}), 27u);
    bool asked = false;
    for (const auto& c : grid_calls()) {
        asked |= c.first == "func_800F75CC" && c.second[0] == 0xABC;
    }
    EXPECT_TRUE(asked) << "the entry index of the id's chosen value";
    const u32 e = at27(8);
    EXPECT_EQ(w.u16_at(e + item::parameter), 8u);
    EXPECT_EQ(w.u16_at(e + item::target_y), 12u);
    EXPECT_EQ(w.u16_at(e + item::target_x), 3u);
    EXPECT_EQ(w.u8_at(e + item::value), 8u);
    EXPECT_EQ(w.u16_at(0x80170D8Cu), 8u);
    EXPECT_EQ(w.u16_at(at27(7) + item::parameter), 0x8003u);
    // Item 7 at its description position (70, -35); the entries under row 1.
    EXPECT_EQ(std::bit_cast<u32>(w.f32_at(e + item::y)), std::bit_cast<u32>(-35.0f + 25.0f + 12.0f));
    EXPECT_EQ(std::bit_cast<u32>(w.f32_at(e + item::x)), std::bit_cast<u32>(70.0f));
    EXPECT_EQ(w.u16_at(0x8016EC24u), 2u);

    // Another class only lowers the depth.
    grid_answers()["func_8000A100"] = 1;
    // Both must be set again: the first choice marked the parameter with 0x8000 and moved the
    // focus to item 8.
    w.put_u16(at27(7) + item::parameter, 3);
    w.put_u16(0x80170D8Cu, 7);
    EXPECT_EQ(w.call(func_8015BD30, {1076}), 27u);
    EXPECT_EQ(w.u16_at(0x8016EC24u), 1u);
    EXPECT_EQ(w.u16_at(0x80170D8Cu), 7u);
}

// With a single list there is nothing to choose, so the step edits the button halfword instead. At
// level 0, 0xD020 becomes 0xC020: START goes and A is present. At level 1 it becomes 0x4020: A and
// START go and B stays. The unrelated bit 0x0020 survives in both.
TEST_F(IdScreen, ASingleListIsEnteredAndLeftWithoutAOrB) {
    w.put_u16(0x8003DD04u, 27);
    w.put_u16(0x80170D8Cu, 6);
    w.put_u16(at27(6) + item::target_y, 1);
    w.put_u16(at27(6) + item::flags, 0);
    for (const auto& [level, expected] : {std::pair<u16, u16>{0, 0x8000 | 0x0020}, {1, 0x4000 | 0x0020}}) {
        w.put_u16(at27(6) + item::parameter, level);
        w.put_u16(0x8011C37Eu, 0x9000 | 0x4000 | 0x0020); // A, START, B and another bit
        w.call(func_8015C5F8);
        EXPECT_EQ(w.u16_at(0x8011C37Eu), level == 0 ? (0x4000 | 0x8000 | 0x0020) : expected) << level;
    }
    // Two lists: nothing is made up; a moving list neither.
    w.put_u16(at27(6) + item::target_y, 2);
    w.put_u16(0x8011C37Eu, 0);
    w.call(func_8015C5F8);
    EXPECT_EQ(w.u16_at(0x8011C37Eu), 0u);
    w.put_u16(at27(6) + item::target_y, 1);
    // Bit 0x0010 means that the list is still moving. The step then returns before it looks at the
    // buttons.
    w.put_u16(at27(6) + item::flags, 0x0010);
    EXPECT_EQ(w.call(func_8015C5F8), 27u) << "the screen id while it moves";
    EXPECT_EQ(w.u16_at(0x8011C37Eu), 0u);
}

// Nine rows are visible, so with 20 entries the window's first goes no further than 11. The row
// moves inside the window until it reaches an edge; then the window moves. Paging shifts the
// window by nine and keeps the row: first 2 becomes 11 and 10 becomes 1. A step that changes
// nothing makes no sound.
TEST_F(IdScreen, ListStepKeepsTheWindow) {
    struct Case {
        s8 row;
        u16 first;
        u16 n;
        u16 buttons;
        s8 row_after;
        u16 first_after;
        s32 sound;
    };
    const Case cases[] = {
        {2, 0, 20, 0x0800, 1, 0, 1028},  {0, 3, 20, 0x0800, 0, 2, 1028},  {0, 0, 20, 0x0800, 0, 0, -1},
        {8, 5, 20, 0x0400, 8, 6, 1028},  {8, 11, 20, 0x0400, 8, 11, -1},  {4, 0, 5, 0x0400, 4, 0, -1},
        {3, 2, 20, 0x0004, 3, 11, 1028}, {3, 10, 20, 0x0008, 3, 1, 1028}, {3, 0, 4, 0x0004, 3, 0, -1},
    };
    for (const Case& c : cases) {
        w.put_u16(0x80170D8Cu, 8);
        const u32 it = at27(8);
        w.put_u16(it + item::flags, 0);
        w.put_u8(it + item::value, static_cast<u8>(c.row));
        w.put_u16(it + item::target_x, c.first);
        w.put_u16(it + item::target_y, c.n);
        w.put_u16(pressed, c.buttons);
        w.put_u32(sound_request, 0xFFFFFFFFu);
        EXPECT_EQ(w.call(func_8015C5F8), 0xFFFFFFFFu);
        EXPECT_EQ(static_cast<s8>(w.u8_at(it + item::value)), c.row_after) << int(c.row) << " " << c.buttons;
        EXPECT_EQ(w.u16_at(it + item::target_x), c.first_after) << int(c.row) << " " << c.buttons;
        EXPECT_EQ(static_cast<s32>(w.u32_at(sound_request)), c.sound) << int(c.row) << " " << c.buttons;
    }
}

// An entry waiting at +0x78 and +0x7A, here id 8 and entry 5, is applied before the pad is read.
// Id 8 then gets bit 0x1000, and the waiting id becomes 0xFFFF so that it is applied only once.
// The press that was held back marks id 15 on the next call.
TEST_F(IdScreen, IdListAppliesAWaitingEntryThenMarks) {
    filtered({4, 8, 15});
    w.put_u16(0x80170D8Cu, 7);
    w.put_u16(at27(7) + item::flags, 0);
    w.put_u16(at27(7) + item::parameter, 3);
    w.put_u8(at27(7) + item::value, 1);
    w.put_u16(at27(7) + item::target_x, 1); // id 15
    w.put_u16(at27(8) + 0x78, 8);
    w.put_u16(at27(8) + 0x7A, 5);
    w.put_u16(0x8011BF98u + 2 * 8, 0x0003);
    w.put_u16(0x8011BF98u + 2 * 15, 0x0007);
    w.put_u16(0x8011C37Eu, 0x0001);
    w.put_u32(0x8017197Cu, 0);
    grid_answers()["func_8000A100"] = 0;
    EXPECT_EQ(w.call(func_8015C5F8), 0xFFFFFFFFu);
    EXPECT_EQ(grid_calls().back().first, "func_800F752C");
    EXPECT_EQ(grid_calls().back().second, (std::array<u32, 2>{8, 5}));
    EXPECT_EQ(w.u16_at(0x8011BF98u + 2 * 8), 0x1003u);
    EXPECT_EQ(w.u16_at(at27(8) + 0x78), 0xFFFFu);
    EXPECT_EQ(w.u16_at(0x8011BF98u + 2 * 15), 0x0007u) << "one thing per frame";

    w.put_u32(sound_request, 0xFFFFFFFFu);
    w.call(func_8015C5F8);
    EXPECT_EQ(w.u16_at(0x8011BF98u + 2 * 15), 0x8007u);
    EXPECT_EQ(static_cast<s32>(w.u32_at(sound_request)), 1032);
    w.call(func_8015C5F8);
    EXPECT_EQ(w.u16_at(0x8011BF98u + 2 * 15), 0x0007u) << "C-right toggles";

    // List 29 or another class: no mark, the list step runs.
    for (const auto& [list, answer] : {std::pair<u16, u32>{29, 0}, {3, 1}}) {
        w.put_u16(at27(7) + item::parameter, list);
        grid_answers()["func_8000A100"] = answer;
        w.call(func_8015C5F8);
        EXPECT_EQ(w.u16_at(0x8011BF98u + 2 * 15), 0x0007u) << list << " " << answer;
    }
}

} // namespace
} // namespace menu_test
