#include "character_world.hpp"
#include "loader_spies.hpp"

#include "game/figure_description.hpp"
#include "game/figures/figures.hpp"
#include "game/functions.hpp"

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

class ScreenAssets : public ::testing::Test {
protected:
    ScreenAssets() {
        loader_calls().clear();
        // Overlay n takes model 4 + n for choice 1, parts 2, 3, 5, 8, groups 1, 0, 1, 1.
        for (u32 n = 0; n < 4; n++) {
            w.put_u32(screen::overlay_choice_tables + 4 * n, choice_tables_at + 0x20 * n);
            w.put_u8(choice_tables_at + 0x20 * n + 1, static_cast<u8>(4 + n));
            w.put_u8(choice_tables_at + 0x20 * n + 19, static_cast<u8>(8 + n));
        }
        w.put_bytes(screen::overlay_parts, {2, 3, 5, 8});
        w.put_bytes(screen::overlay_groups, {1, 0, 1, 1});
        w.put_bytes(screen::overlay_fixed_values, {0x7F, 0x7F, 0x7F, 0x7F});
        w.put_bytes(screen::body_group_rows, {0, 2});
        for (u32 s = 0; s < 4; s++) {
            w.put_u32(figures::figure_descriptions + fd::size * s + fd::flags, fd::special_kind);
        }
    }
    void only_slot(u32 s, u8 choice) {
        w.put_u32(figures::figure_descriptions + fd::size * s + fd::flags, 0);
        w.put_u8(screen::overlay_choices + s, choice);
        w.put_u32(screen::overlay_states + 4 * s, 0xFFFFFFFF);
    }
    CharacterWorld w;
};

TEST_F(ScreenAssets, ChoiceNineteenOnlyForItsCharacter) {
    w.put_u16(figures::slot_character_ids + 2, 513);
    w.put_u16(figures::slot_character_ids + 4, 514);
    w.put_bytes(screen::overlay_choices, {9, 9, 9, 9});
    w.call(func_800176AC, {1, 19});
    w.call(func_800176AC, {2, 19});
    w.call(func_800176AC, {3, 20});
    EXPECT_EQ(w.bytes_at(screen::overlay_choices, 4), (std::vector<u8>{9, 0, 19, 9}));
}

TEST_F(ScreenAssets, NothingHappensWhileTheSetIsNotLoaded) {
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
    w.put_u16(figures::slot_body_codes + 4, 1); // body row 2
    w.put_u8(screen::overlay_states + 4 * 2 + 1, 5); // overlay 1 already shows model 5
    w.put_u8(screen::overlay_fixed_values + 3, 0xFF); // overlay 3 stays as it is
    w.call(func_800173AC, {});
    ASSERT_EQ(loader_calls().size(), 2u);
    // Overlay 0: even, group 1, row 2, model 4; overlay 2: even, group 1, row 2, model 6.
    const u32 base = screen::group_records + 192 * 1 + 64 * 2;
    EXPECT_EQ(loader_calls()[0].args, (std::vector<u32>{screen::display_records + 144 * 2, 0x80088460 + 5500 * 2 + 220 * 2,
                                                        base + 16 * 4, screen::image_records + 80 * 2}));
    EXPECT_EQ(loader_calls()[1].args,
              (std::vector<u32>{screen::display_records + 144 * 2 + 72, 0x80088460 + 5500 * 2 + 220 * 5,
                                base + 16 * 6, screen::image_records + 80 * 2 + 40}));
    EXPECT_EQ(w.bytes_at(screen::overlay_states + 8, 4), (std::vector<u8>{4, 5, 6, 0xFF}));

    // Choice 19: the shared images, odd overlays from the plain groups, entry 16 loaded.
    loader_calls().clear();
    only_slot(2, 19);
    w.call(func_800173AC, {});
    ASSERT_EQ(loader_calls().size(), 4u);
    EXPECT_EQ(loader_calls()[1].args, (std::vector<u32>{screen::display_records + 144 * 2 + 36,
                                                        0x80088460 + 5500 * 2 + 220 * 3, screen::model_records + 16 * 9,
                                                        screen::shared_image_records + 20}));
    EXPECT_EQ(loader_calls()[3].loader, "BFE8");
    EXPECT_EQ(loader_calls()[3].args,
              (std::vector<u32>{figures::model_slot_sets + 1300 * 2 + 52 * 16, 4654, 4653, 224, 32, 0, 0}));
}

} // namespace
