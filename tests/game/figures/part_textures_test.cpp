/*
 * Runs the guest routines that load a figure's part textures, then checks the loader calls they
 * made and the guest memory they left. The fixture fills slot 1 with 25 parts whose ids and
 * palettes derive from the part number, so an expected call can be worked out from the part alone.
 * A test alters a few description fields, calls a routine and reads the spies' call list. That
 * list is shared between tests, so it is cleared before each run that is checked.
 */
#include "character_world.hpp"
#include "loader_spies.hpp"

#include "game/figures/figure_description.hpp"
#include "game/figures/figures.hpp"
#include "game/functions.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace part_textures_cases {
namespace {

using character_test::CharacterWorld;
using figures_test::loader_calls;
using u32 = std::uint32_t;
using u16 = std::uint16_t;
using u8 = std::uint8_t;
namespace figures = game::figures;
namespace fd = game::figure_description;

// With slot 0 an address that lacked its slot term would still match; slot 1 makes the per-slot
// strides count.
constexpr u32 slot = 1;
constexpr u32 palettes_at = 0x80500000; // 128 bytes a part
constexpr u32 d_at = figures::figure_descriptions + fd::size * slot;

// A set is 25 records of 52 bytes, hence the 1300 stride. Part 20 of slot 1 lies 1300 + 1040 =
// 2340 bytes past the base.
u32 part_slot(u32 part) {
    return figures::model_slot_sets + 1300 * slot + 52 * part;
}

// The values run consecutively modulo 256, so no two bytes of one palette are equal and a copied
// row shows. Part 2 starts at 32, and its byte 96 is 128.
std::vector<u8> palette_bytes(u32 part) {
    std::vector<u8> bytes(128);
    for (u32 i = 0; i < 128; i++) {
        bytes[i] = static_cast<u8>(part * 16 + i);
    }
    return bytes;
}

class PartTextures : public ::testing::Test {
protected:
    PartTextures() {
        loader_calls().clear();
        for (u32 part = 0; part < 25; part++) {
            w.put_u32(part_slot(part) + 0x24, palettes_at + 128 * part);
            w.put_bytes(palettes_at + 128 * part, palette_bytes(part));
            // Entries are 8 bytes apart with their two ids at +2 and +4, so part 21's second id
            // sits at 8 * 21 + 4 = 0xAC.
            w.put_u16(d_at + 8 * part + 2, static_cast<u16>(0x200 + part));
            w.put_u16(d_at + 8 * part + 4, static_cast<u16>(0x300 + part));
        }
        w.put_u8(figures::body_part_filter + 7, 0x80); // part 7 is left out of pass 0
        w.put_asset(figures::colour_ramp_asset, std::vector<u8>(1024, 0));
    }
    // Keeps call order and skips other loaders. The fifth argument names the part, and the other
    // four must agree with it; a mismatch fails the test but the list is still returned.
    std::vector<u32> loaded_parts() const {
        std::vector<u32> parts;
        for (const auto& c : loader_calls()) {
            if (c.loader == "13E20") {
                EXPECT_EQ(c.args[0], part_slot(c.args[4]));
                EXPECT_EQ(c.args[1], 0x200 + c.args[4]);
                EXPECT_EQ(c.args[2], 0x300 + c.args[4]);
                EXPECT_EQ(c.args[3], slot);
                parts.push_back(c.args[4]);
            }
        }
        return parts;
    }
    CharacterWorld w;
};

TEST_F(PartTextures, PaletteVariantThreeCopiesBytes96To127OverTheFirst32) {
    w.put_u8(d_at + fd::palette_variant, 3);
    w.call(func_80014D60, {slot, 0});
    std::vector<u32> want;
    for (u32 part = 1; part <= 19; part++) {
        if (part != 7) {
            want.push_back(part);
        }
    }
    want.insert(want.end(), {22, 23, 24});
    EXPECT_EQ(loaded_parts(), want);
    for (u32 part = 0; part < 25; part++) {
        std::vector<u8> expected = palette_bytes(part);
        // Parts 22 to 24 are loaded in this pass too, yet their palettes stay untouched, as do
        // those of the parts not loaded.
        if (part >= 1 && part <= 19 && part != 7) {
            std::copy(expected.begin() + 96, expected.end(), expected.begin());
        }
        EXPECT_EQ(w.bytes_at(palettes_at + 128 * part, 128), expected) << "part " << part;
    }
}

TEST_F(PartTextures, PaletteVariantZeroLeavesEveryPalette) {
    // 0xB2 + 8 is 0xBA, which is 8 * 23 + 2: the first id of entry 23.
    w.put_u16(d_at + 0xB2 + 8, 0); // accessory 23 has no texture
    w.call(func_80014D60, {slot, 0});
    std::vector<u32> want;
    for (u32 part = 1; part <= 19; part++) {
        if (part != 7) {
            want.push_back(part);
        }
    }
    want.insert(want.end(), {22, 24});
    EXPECT_EQ(loaded_parts(), want);
    for (u32 part = 0; part < 25; part++) {
        EXPECT_EQ(w.bytes_at(palettes_at + 128 * part, 128), palette_bytes(part)) << part;
    }
}

TEST_F(PartTextures, BlendedPartSwapsBackOnlyWhenAskedAndMarked) {
    struct Case {
        u32 flags;
        u8 swap_flag;
        u32 request;
        u16 mode;
        bool loads;
        u8 swap_after;
    };
    // A load needs all three: the alternate flag, a set swap byte and a nonzero low half in the
    // request. It also clears the swap byte. The mode follows the flag alone, 16 with it and 33
    // without.
    const Case cases[] = {
        {fd::alternate_blend, 1, 0, 16, false, 1},
        {fd::alternate_blend, 1, 0x10000, 16, false, 1}, // only the low half counts
        {fd::alternate_blend, 1, 1, 16, true, 0},
        {fd::alternate_blend, 0, 1, 16, false, 0},
        {0, 1, 1, 33, false, 1},
    };
    for (const Case& c : cases) {
        // The cases share one world, so inputs are rewritten and the mode is zeroed; otherwise a
        // 16 left by the previous case could pass for a new one.
        loader_calls().clear();
        w.put_u32(d_at + fd::flags, c.flags);
        w.put_u8(figures::slot_blend_swaps + slot, c.swap_flag);
        w.put_u16(figures::slot_blend_modes + 2 * slot, 0);
        w.call(func_800143DC, {slot, c.request, 0x3F400000});
        EXPECT_EQ(w.u16_at(figures::slot_blend_modes + 2 * slot), c.mode);
        EXPECT_EQ(w.u32_at(figures::slot_blend_weights + 4 * slot), 0x3F400000u);
        EXPECT_EQ(w.u8_at(figures::slot_blend_swaps + slot), c.swap_after);
        ASSERT_EQ(loader_calls().size(), c.loads ? 1u : 0u);
        if (c.loads) {
            EXPECT_EQ(loader_calls()[0].loader, "BBAC");
            EXPECT_EQ(loader_calls()[0].args[0], part_slot(20));
            // These ids are fixed, unlike the 0x214 and 0x314 that pass 1 takes from the
            // description for the same part.
            EXPECT_EQ(loader_calls()[0].args[1], 4726u);
            EXPECT_EQ(loader_calls()[0].args[2], 4725u);
        }
    }
}

TEST_F(PartTextures, PassOneLoadsPartsFourAndFiveTheSlotImageAndTheBlendedPart) {
    w.put_u32(d_at + fd::flags, fd::fixed_set);      // no fixed models after the pass
    w.put_asset(0x315, std::vector<u8>(0x12345, 0)); // the slot image's palette file
    w.put_u8(figures::slot_image_loaded + slot, 0);
    w.call(func_80014D60, {slot, 1});
    ASSERT_EQ(loader_calls().size(), 4u);
    EXPECT_EQ(loaded_parts(), (std::vector<u32>{4}));
    EXPECT_EQ(loader_calls()[0].loader, "13E20");
    EXPECT_EQ(loader_calls()[1].loader, "BBAC");
    // The fourth argument is compared with itself: its value is left open, while the vector
    // comparison still requires exactly four arguments.
    EXPECT_EQ(loader_calls()[1].args, (std::vector<u32>{part_slot(5), 0x205, 0x305, loader_calls()[1].args[3]}));
    EXPECT_EQ(loader_calls()[2].loader, "EE3C");
    EXPECT_EQ(loader_calls()[2].args,
              (std::vector<u32>{figures::slot_images + 8 * slot, 0x215, 0x315, loader_calls()[2].args[3]}));
    EXPECT_EQ(loader_calls()[3].loader, "BBAC");
    EXPECT_EQ(loader_calls()[3].args, (std::vector<u32>{part_slot(20), 0x214, 0x314, loader_calls()[3].args[3]}));
    EXPECT_EQ(w.u16_at(figures::slot_image_sizes + 2 * slot), 0x2345) << "the low half of the unpacked size";
    EXPECT_EQ(w.u8_at(figures::slot_image_loaded + slot), 1);

    // No slot image palette: the flag drops, the image record stays as it was;
    // no blended part palette: entry 20 is not loaded; the fixed models follow.
    loader_calls().clear();
    // Marker words fill both halves of the 8-byte image record, so a write to either would show.
    w.put_u32(figures::slot_images + 8 * slot, 0x80580000);
    w.put_u32(figures::slot_images + 8 * slot + 4, 0x80581000);
    w.put_u16(d_at + 0xAC, 0);
    w.put_u16(d_at + 0xA4, 0);
    w.put_u32(d_at + fd::flags, 0);
    w.call(func_80014D60, {slot, 1});
    EXPECT_EQ(w.u8_at(figures::slot_image_loaded + slot), 0);
    EXPECT_EQ(w.u32_at(figures::slot_images + 8 * slot), 0x80580000u);
    EXPECT_EQ(w.u32_at(figures::slot_images + 8 * slot + 4), 0x80581000u);
    // Parts 4 and 5 account for two calls, so a third must exist before the first fixed model is
    // read at index 2.
    ASSERT_GE(loader_calls().size(), 3u);
    EXPECT_EQ(loader_calls()[1].loader, "BBAC");
    for (std::size_t i = 2; i < loader_calls().size(); i++) {
        EXPECT_EQ(loader_calls()[i].loader, "BFE8") << "only fixed models after part 5";
    }
    EXPECT_EQ(loader_calls()[2].args[0], part_slot(5)) << "the first fixed model is part 5's";
}

} // namespace
} // namespace part_textures_cases
