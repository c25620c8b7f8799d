/*
 * Runs the game's two slot list loaders, func_80019674 and func_800197DC, on a small figure placed
 * in guest memory, and checks which model loaders they reach and with what arguments. The list
 * comes in two parallel parts: a zero-terminated string of part numbers at map_at, and four-byte
 * entries at entries_at, one for each part number. The fixture writes both along with the part
 * types and the slots' data pointers, and each test then calls a loader and reads the log kept by
 * the loader spies. That log outlives a test, so the fixture clears it first.
 */
#include "character_world.hpp"
#include "loader_spies.hpp"

#include "game/figures/figures.hpp"
#include "game/functions.hpp"
#include "game/kernel/textures/textures.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace slot_list_loaders_cases {
namespace {

using character_test::CharacterWorld;
using character_test::neighbours;
using figures_test::loader_calls;
using u32 = std::uint32_t;
using u16 = std::uint16_t;
using u8 = std::uint8_t;
namespace figures = game::figures;

constexpr u32 set = 3;
constexpr u32 entries_at = 0x80500002; // entries need not be word-aligned
constexpr u32 map_at = 0x80500100;
constexpr u32 data_at = 0x80510000; // 0x200 bytes a part

// A set is 25 slots of 52 bytes, 1300 in all, so part 3 of set 3 lies 3900 + 156 = 4056 bytes into
// model_slot_sets.
u32 part_slot(u32 part) {
    return figures::model_slot_sets + 1300 * set + 52 * part;
}

class SlotListLoaders : public ::testing::Test {
protected:
    SlotListLoaders() {
        loader_calls().clear();
        w.put_asset(figures::colour_ramp_asset, std::vector<u8>(1024, 0));
        // Types of parts 3 to 7. Part 5 gets type 0, which keeps it from being loaded even though
        // its entry has an id.
        w.put_bytes(figures::part_types + 3, {8, 2, 0, 4, 8});
        for (u32 part = 0; part < 25; part++) {
            w.put_u32(part_slot(part) + 0x24, data_at + 0x200 * part);
        }
        // The zero ends the list after part 7, so the last 3 and its entry 0x0909 must never be
        // reached.
        w.put_bytes(map_at, {3, 4, 5, 6, 7, 0, 3});
        // An entry is a big-endian id, then the variant and a spare zero here: part 3 gets id
        // 0x100 with variant 2, part 7 gets id 0.
        w.put_bytes(entries_at, {0x01, 0x00, 2, 0, 0x02, 0x00, 0, 0, 0x03, 0x00, 0, 0,
                                 0x04, 0x00, 1, 0, 0x00, 0x00, 0, 0, 0x09, 0x09, 0, 0});
    }
    CharacterWorld w;
};

TEST_F(SlotListLoaders, LoadAllLoadsModelsAndTexturesAndRecoloursEach) {
    neighbours().loads.clear();
    // The last two arguments count by their low byte only: 0x1A0 arrives at the model loader as
    // 0xA0, and 0xFFFFFF01 as 1.
    w.call(func_80019674, {set, entries_at, map_at, 0x1A0, 0xFFFFFF01});
    ASSERT_EQ(loader_calls().size(), 3u);
    const auto& model = loader_calls()[0];
    EXPECT_EQ(model.loader, "BFE8");
    EXPECT_EQ(model.args, (std::vector<u32>{part_slot(3), 0x101, 0x100, 0xA0, 32, 0, 1}));
    EXPECT_EQ(loader_calls()[1].loader, "BBAC");
    const auto three = [](std::vector<u32> args) { return std::vector<u32>(args.begin(), args.begin() + 3); };
    EXPECT_EQ(three(loader_calls()[1].args), (std::vector<u32>{part_slot(4), 0x201, 0x200}));
    EXPECT_EQ(loader_calls()[2].loader, "BBAC");
    EXPECT_EQ(three(loader_calls()[2].args), (std::vector<u32>{part_slot(6), 0x401, 0x400}));
    EXPECT_EQ(neighbours().loads.size(), 3u) << "one recolouring a loaded entry";
}

TEST_F(SlotListLoaders, EmptyKindListLoadsNothing) {
    // With the terminator first, neither loader may look at an entry, although the entries still
    // hold valid ids.
    w.put_u8(map_at, 0);
    w.call(func_80019674, {set, entries_at, map_at, 0x40, 0});
    w.call(func_800197DC, {set, entries_at, map_at, 8});
    EXPECT_TRUE(loader_calls().empty());
}

TEST_F(SlotListLoaders, LoadClassSkipsOtherClassesButAdvances) {
    // Part 3's model palette: variant 2 of 32 bytes moves to the front.
    std::vector<u8> palettes(128);
    for (u32 i = 0; i < 128; i++) {
        palettes[i] = static_cast<u8>(i + 1);
    }
    w.put_bytes(data_at + 0x200 * 3 + 0xC0, palettes);
    w.call(func_800197DC, {set, entries_at, map_at, 8});
    ASSERT_EQ(loader_calls().size(), 1u) << "part 7 has id 0";
    EXPECT_EQ(loader_calls()[0].args, (std::vector<u32>{part_slot(3), 0x101, 0x100, 96, 32, 0, 0}));
    std::vector<u8> want = palettes;
    // Variant 2 starts at 2 * 32 = 64, so bytes 64 to 95 replace bytes 0 to 31 and the rest of the
    // palette stays as it was.
    std::copy(palettes.begin() + 64, palettes.begin() + 96, want.begin());
    EXPECT_EQ(w.bytes_at(data_at + 0x200 * 3 + 0xC0, 128), want);

    // Class 4: part 6 with colour choice 1 and its old data's +0x0E set.
    loader_calls().clear();
    w.put_u16(data_at + 0x200 * 6 + 0x0E, 7);
    // Only the low byte of 0x104 selects the class, so this asks for class 4.
    w.call(func_800197DC, {set, entries_at, map_at, 0x104});
    ASSERT_EQ(loader_calls().size(), 1u);
    EXPECT_EQ(loader_calls()[0].loader, "C490");
    EXPECT_EQ(loader_calls()[0].args, (std::vector<u32>{part_slot(6), 0x401, 0x400, 11, 4, 0x10, 1}));
}

TEST_F(SlotListLoaders, SmallSetters) {
    // The mode is compared as a halfword: 0x10000 counts as 0 and turns grey on, while 0xFFFF does
    // not.
    for (const auto& [mode, grey] : std::vector<std::pair<u32, u16>>{{0, 1}, {0x10000, 1}, {5, 0}, {0xFFFF, 0}}) {
        w.call(func_80015B84, {mode});
        EXPECT_EQ(w.u16_at(game::textures::grey_mode), grey) << mode;
    }
    w.call(func_80017694, {2, 0x12345});
    EXPECT_EQ(w.u16_at(figures::slot_character_ids + 4), 0x2345);
    EXPECT_EQ(w.u16_at(figures::slot_character_ids + 2), 0);
}

} // namespace
} // namespace slot_list_loaders_cases
