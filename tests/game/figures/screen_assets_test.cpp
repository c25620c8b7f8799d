/*
 * Checks how guest routines choose, build, load and free the overlay assets of the figure slots,
 * by comparing recorded loader calls and guest state with values worked out here. A choice code is
 * stored per slot, and a later update turns it into a model for each overlay and rebuilds those
 * whose state byte differs. That update does nothing until the asset set is marked loaded. Loading
 * and freeing are guarded by the same flag, so repeating either makes no calls.
 */
#include "character_world.hpp"
#include "loader_spies.hpp"

#include "game/figures/figure_description.hpp"
#include "game/figures/figures.hpp"
#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/scene/scene.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using character_test::CharacterWorld;
using figures_test::loader_calls;
using u32 = std::uint32_t;
using u8 = std::uint8_t;
namespace figures = game::figures;
namespace screen = game::screen_assets;
namespace fd = game::figure_description;

constexpr u32 choice_tables_at = 0x80500000;
// Three regions share this block: model lists from +0, row pointers from +0x100 and row id lists
// from +0x200. Their strides are larger than the data they hold, so none overlap.
constexpr u32 id_lists_at = 0x80501000;

using Calls = std::vector<figures_test::LoaderCall>;

class ScreenAssets : public ::testing::Test {
protected:
    ScreenAssets() {
        loader_calls().clear();
        // Overlay n takes model 4 + n for choice 1, parts 2, 3, 5, 8, groups 1, 0, 1, 1.
        for (u32 n = 0; n < 4; n++) {
            w.put_u32(screen::overlay_choice_tables + 4 * n, choice_tables_at + 0x20 * n);
            w.put_u8(choice_tables_at + 0x20 * n + 1, static_cast<u8>(4 + n));
            // Choice 19 selects model 8 + n. The choice is the byte index, and 19 still fits
            // within the 0x20 bytes between tables.
            w.put_u8(choice_tables_at + 0x20 * n + 19, static_cast<u8>(8 + n));
        }
        w.put_bytes(screen::overlay_parts, {2, 3, 5, 8});
        w.put_bytes(screen::overlay_groups, {1, 0, 1, 1});
        w.put_bytes(screen::overlay_fixed_values, {0x7F, 0x7F, 0x7F, 0x7F});
        w.put_bytes(screen::body_group_rows, {0, 2});
        for (u32 s = 0; s < 4; s++) {
            // A slot marked this way is passed over by the update, so a test sees calls only for
            // slots it opens with only_slot.
            w.put_u32(figures::figure_descriptions + fd::size * s + fd::flags, fd::special_kind);
        }
    }
    // Setting the four state bytes to 0xFF makes them differ from the models the tables give, so
    // those overlays count as changed. Slots opened earlier in the same test are not closed again.
    void only_slot(u32 s, u8 choice) {
        w.put_u32(figures::figure_descriptions + fd::size * s + fd::flags, 0);
        w.put_u8(screen::overlay_choices + s, choice);
        w.put_u32(screen::overlay_states + 4 * s, 0xFFFFFFFF);
    }
    CharacterWorld w;
};

// A code is stored when it is below 20 as an unsigned half: 19 only for
// character 0x202 (0 for any other), and a negative code or one with high bits
// set leaves the slot's choice as it was.
TEST_F(ScreenAssets, OnlyCodesBelowTwentyAreStoredAndNineteenOnlyForItsCharacter) {
    // 9 is not among the values the cases store, so an untouched choice cannot be mistaken for a
    // written one.
    constexpr u8 before = 9;
    const struct {
        std::uint16_t character;
        u32 code;
        u8 stored;
    } cases[] = {
        {0x202, 19, 19},
        {0x201, 19, 0},
        {0x202, 0, 0},
        {0x202, 5, 5},
        {0x202, 20, before},
        {0x202, 23, before},
        {0x202, 0xFFFFFFFFu, before},
        {0x202, 0x8005, before},
        {0x202, 0xFFFFFFEDu, before},
    };
    for (const auto& c : cases) {
        w.put_u16(figures::slot_character_ids + 2, c.character);
        w.put_bytes(screen::overlay_choices, {before, before, before, before});
        w.call(func_800176AC, {1, c.code});
        // Comparing all four bytes also catches a store to a neighbouring slot. Code 0x8005 has 5
        // as its low byte, so it would be stored if only that byte were tested.
        EXPECT_EQ(w.bytes_at(screen::overlay_choices, 4), (std::vector<u8>{before, c.stored, before, before}))
            << "code 0x" << std::hex << c.code << ", character 0x" << c.character;
    }
}

TEST_F(ScreenAssets, NothingHappensWhileTheSetIsNotLoaded) {
    // The slot is made ready for a rebuild, so the lack of calls comes from the unset loaded flag
    // and not from a slot with nothing to do.
    only_slot(1, 1);
    w.call(func_800173AC, {});
    w.call(func_8001770C, {1});
    EXPECT_TRUE(loader_calls().empty());
    EXPECT_EQ(w.u32_at(screen::overlay_states + 4), 0xFFFFFFFFu);
    EXPECT_EQ(w.u8_at(screen::overlay_choices + 1), 1);
}

TEST_F(ScreenAssets, ChangedOverlaysAreRebuiltFromTheirGroups) {
    w.put_u32(screen::screen_set_loaded, 1);
    only_slot(2, 1);
    // Body codes are halves, so + 4 is slot 2. Code 1 picks the second entry of body_group_rows,
    // which is 2.
    w.put_u16(figures::slot_body_codes + 4, 1);       // body row 2
    w.put_u8(screen::overlay_states + 4 * 2 + 1, 5);  // overlay 1 already shows model 5
    w.put_u8(screen::overlay_fixed_values + 3, 0xFF); // overlay 3 stays as it is
    w.call(func_800173AC, {});
    ASSERT_EQ(loader_calls().size(), 2u);
    // Overlay 0: even, group 1, row 2, model 4; overlay 2: even, group 1, row 2, model 6.
    const u32 base = screen::group_records + 192 * 1 + 64 * 2;
    // Display records step 144 per slot and 36 per overlay, images 80 and 20. The second address
    // steps 5500 per slot and 220 per part, and overlay 0 uses part 2.
    EXPECT_EQ(loader_calls()[0].args,
              (std::vector<u32>{screen::display_records + 144 * 2, 0x80088460 + 5500 * 2 + 220 * 2, base + 16 * 4,
                                screen::image_records + 80 * 2}));
    // Overlay 2 adds 2 * 36 = 72 and 2 * 20 = 40, and its part is 5.
    EXPECT_EQ(loader_calls()[1].args,
              (std::vector<u32>{screen::display_records + 144 * 2 + 72, 0x80088460 + 5500 * 2 + 220 * 5, base + 16 * 6,
                                screen::image_records + 80 * 2 + 40}));
    // Rebuilt overlays record their model, 4 and 6. The 5 is the seeded value and the 0xFF is what
    // only_slot wrote.
    EXPECT_EQ(w.bytes_at(screen::overlay_states + 8, 4), (std::vector<u8>{4, 5, 6, 0xFF}));

    // Choice 19: the shared images, odd overlays from the plain groups, entry 16 loaded.
    loader_calls().clear();
    // Resetting the states discards the seeded 5, so overlay 1 is now rebuilt as well. Overlay 3
    // still has 0xFF as its fixed value, which leaves three overlays and the entry 16 load.
    only_slot(2, 19);
    w.call(func_800173AC, {});
    ASSERT_EQ(loader_calls().size(), 4u);
    // Overlay 1 is in group 0 and gets model 8 + 1 = 9. Its shared image address has an overlay
    // step of 20 but no slot term.
    EXPECT_EQ(loader_calls()[1].args,
              (std::vector<u32>{screen::display_records + 144 * 2 + 36, 0x80088460 + 5500 * 2 + 220 * 3,
                                screen::model_records + 16 * 9, screen::shared_image_records + 20}));
    EXPECT_EQ(loader_calls()[3].loader, "BFE8");
    EXPECT_EQ(loader_calls()[3].args,
              (std::vector<u32>{figures::model_slot_sets + 1300 * 2 + 52 * 16, 4654, 4653, 224, 32, 0, 0}));
}

// The set's id lists: group g's eleven models 0x100 g + m; group g, row r's four
// models 0x400 + 0x40 g + 0x10 r + m; slot images 0x700 + 2n; shared 0x780 + 2n.
void put_id_lists(CharacterWorld& w) {
    // The model list is reached through one pointer, the row ids through two: group to row table,
    // then row to ids. The id ranges do not meet, so an id read from the wrong list shows in the
    // calls.
    for (u32 g = 0; g < 2; g++) {
        const u32 list = id_lists_at + 0x40 * g;
        w.put_u32(screen::screen_model_lists + 4 * g, list);
        for (u32 m = 0; m < 11; m++) {
            w.put_u16(list + 2 * m, static_cast<std::uint16_t>(0x100 * g + m));
        }
        const u32 rows = id_lists_at + 0x100 + 0x10 * g;
        w.put_u32(screen::screen_group_lists + 4 * g, rows);
        for (u32 r = 0; r < 3; r++) {
            const u32 ids = id_lists_at + 0x200 + 0x40 * g + 0x10 * r;
            w.put_u32(rows + 4 * r, ids);
            for (u32 m = 0; m < 4; m++) {
                w.put_u16(ids + 2 * m, static_cast<std::uint16_t>(0x400 + 0x40 * g + 0x10 * r + m));
            }
        }
    }
    for (u32 n = 0; n < 4; n++) {
        // Ids step by two because an image load takes a pair: the even id stored here and the odd
        // one after it.
        w.put_u16(screen::screen_image_ids + 2 * n, static_cast<std::uint16_t>(0x700 + 2 * n));
        w.put_u16(screen::screen_shared_image_ids + 2 * n, static_cast<std::uint16_t>(0x780 + 2 * n));
    }
}

TEST_F(ScreenAssets, TheSetIsLoadedOnceInItsOrderAndFreedOnceInTheSame) {
    put_id_lists(w);
    Calls load{{"FF48", {0x80073CD8, 1912, 928}}};
    // A group's eleven 16-byte records fill 176 bytes, so group 1's model 2 is 208 bytes in, with
    // id 0x102.
    for (u32 g = 0; g < 2; g++) {
        for (u32 m = 0; m < 11; m++) {
            load.push_back({"CB04", {0x80074250 + 176 * g + 16 * m, 0x80073CD8, 0x100 * g + m}});
        }
    }
    for (u32 g = 0; g < 2; g++) {
        for (u32 r = 0; r < 3; r++) {
            for (u32 m = 0; m < 4; m++) {
                load.push_back(
                    {"CB04", {0x800740D0 + 192 * g + 64 * r + 16 * m, 0x80073CD8, 0x400 + 0x40 * g + 0x10 * r + m}});
            }
        }
    }
    // The ids do not depend on the slot: the same four images are loaded once per slot, into
    // separate records.
    for (u32 s = 0; s < 4; s++) {
        for (u32 n = 0; n < 4; n++) {
            load.push_back({"CC78", {0x80073F40 + 80 * s + 20 * n, 0x701 + 2 * n, 0x700 + 2 * n}});
        }
    }
    for (u32 n = 0; n < 4; n++) {
        load.push_back({"CC78", {0x80074080 + 20 * n, 0x781 + 2 * n, 0x780 + 2 * n}});
    }
    for (u32 s = 0; s < 4; s++) {
        for (u32 n = 0; n < 4; n++) {
            load.push_back({"D394", {0x80073D00 + 144 * s + 36 * n}});
        }
    }
    // 7 is neither result the test expects, so reading 0 afterwards proves that the call wrote the
    // flag.
    w.put_u16(game::ropes::scene_two_cycle_flag, 7);
    w.call(func_80016F3C, {0x10000}); // only the low half counts: no colour
    EXPECT_EQ(w.u32_at(screen::screen_set_loaded), 1u);
    EXPECT_EQ(w.u16_at(game::ropes::scene_two_cycle_flag), 0);
    figures_test::expect_calls(load);

    loader_calls().clear();
    // This call asks for colour, but the set is already loaded, so the flag keeps the 0 from the
    // first load.
    w.call(func_80016F3C, {1});
    EXPECT_TRUE(loader_calls().empty()) << "a loaded set is not loaded again";
    EXPECT_EQ(w.u16_at(game::ropes::scene_two_cycle_flag), 0);

    // The release list is derived from the load list in three sweeps, one per loader, so records
    // of one kind are freed in the order they were loaded.
    Calls release;
    for (const auto& c : load) {
        if (c.loader == "CB04") {
            release.push_back({"CC00", {c.args[0]}});
        }
    }
    for (const auto& c : load) {
        if (c.loader == "CC78") {
            release.push_back({"D320", {c.args[0]}});
        }
    }
    for (const auto& c : load) {
        if (c.loader == "D394") {
            release.push_back({"D430", {c.args[0]}});
        }
    }
    // The block from the first load call goes last; its address was passed to the CB04 loads,
    // whose records are released before it.
    release.push_back({"FFDC", {0x80073CD8}});
    w.call(func_800171F0, {});
    EXPECT_EQ(w.u32_at(screen::screen_set_loaded), 0u);
    figures_test::expect_calls(release);

    loader_calls().clear();
    w.call(func_800171F0, {});
    EXPECT_TRUE(loader_calls().empty()) << "a freed set is not freed again";

    // Loaded in colour, the draw colour is the grey tint.
    w.call(func_80016F3C, {1});
    // The set was freed above, so this call really loads, and the same argument that was ignored
    // earlier now sets the flag.
    EXPECT_EQ(w.u16_at(game::ropes::scene_two_cycle_flag), 1);
}

} // namespace
