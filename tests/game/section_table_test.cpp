/*
 * Checks the game's section table and which sections count as loaded after boot and after later
 * overlay loads. The tables are global to the process, so the tests about loading run the boot
 * steps first and then load sections by ROM start and link address. They judge the result by
 * function lookup, by the number of loaded entries per ROM start, and by the log on standard
 * error. Sections 4 and 9 share one address and sections 6 and 7 another, so a load there must
 * drop what it overlaps.
 */
#include "guest_machine.hpp"

#include "game/functions.hpp"
#include "zarn/overlays.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The boot steps of a game start: the lookup is rebuilt and the first MiB of ROM
// is registered as copied to the entry address.
void boot_registration() {
    game::register_game_sections();
    zarn::init_function_map();
    zarn::load_overlays(0x1000, 0x80000400, 0x100000);
    // The flat copy alone would put ROM 0x4C160 at 0x80000400 + 0x4B160 = 0x8004B560, while
    // section 4 is linked at 0x800E1B90. This second step therefore registers such overlays at
    // their link address.
    zarn::register_boot_resident_overlays(0x1000, 0x80000400, 0x100000);
}

// Identifies a section by its ROM start, since a RAM address can belong to two sections. It
// returns a count and not a flag, so that a duplicate entry shows as 2.
std::size_t loaded_count_of(std::uint32_t rom) {
    const auto& loaded = zarn::loaded_sections();
    const zarn::SectionInfo* sections = zarn::registered_sections();
    return static_cast<std::size_t>(std::count_if(
        loaded.begin(), loaded.end(), [&](const zarn::LoadedSection& e) { return sections[e.position].rom == rom; }));
}

TEST(GameSectionTable, TheTenSectionsStandAsTheGameLinksThem) {
    game::register_game_sections();
    zarn::init_function_map();
    struct Expected {
        std::uint32_t rom, vram, size;
        std::uint64_t index;
    };
    const Expected expected[] = {
        {0x1000, 0x80000400, 0x50, 0},     {0x1050, 0x80000450, 0x383F0, 1},  {0x3A1D8, 0x800395D8, 0x2450, 2},
        {0x3C0D0, 0x8003B4D0, 0x558, 3},   {0x4C160, 0x800E1B90, 0x1D380, 4}, {0x70EF8, 0x80106928, 0x2498, 5},
        {0x73390, 0x8011C900, 0x5DF0, 6},  {0x809D0, 0x8011C900, 0x44B60, 7}, {0xD0C2C, 0x8016CB5C, 0x1AF4, 8},
        {0xD2720, 0x800E1B90, 0x6AAB0, 9},
    };
    // Has to stop the test on a mismatch, because the loop below indexes ten entries.
    ASSERT_EQ(zarn::registered_section_count(), 10u);
    const zarn::SectionInfo* sections = zarn::registered_sections();
    for (std::size_t i = 0; i < 10; i++) {
        EXPECT_EQ(sections[i].rom, expected[i].rom);
        EXPECT_EQ(sections[i].vram, expected[i].vram);
        EXPECT_EQ(sections[i].size, expected[i].size);
        EXPECT_EQ(sections[i].index, expected[i].index);
        EXPECT_EQ(sections[i].num_relocs, 0u);
        // Functions in address order, each inside its section.
        for (std::uint64_t f = 0; f < sections[i].num_funcs; f++) {
            EXPECT_LT(sections[i].funcs[f].offset, sections[i].size);
            // The first function has no predecessor to compare with. The strict comparison also
            // rejects two functions at one offset.
            if (f > 0) {
                EXPECT_GT(sections[i].funcs[f].offset, sections[i].funcs[f - 1].offset);
            }
        }
    }
}

TEST(GameSectionTable, BootRegistersResidentCodeAndOverlayA) {
    testing::internal::CaptureStderr();
    boot_registration();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[qzv][ovl] boot-resident overlay rom=0x04C160 registered at 0x800E1B90\n"), std::string::npos);
    EXPECT_NE(log.find("[qzv][ovl] boot-resident overlay rom=0x070EF8 registered at 0x80106928\n"), std::string::npos);
    EXPECT_NE(log.find("[qzv][ovl] boot-resident overlay rom=0x0D0C2C registered at 0x8016CB5C\n"), std::string::npos);
    // Searches for the ROM start alone, so a line about section 6 in any wording fails the test.
    EXPECT_EQ(log.find("rom=0x073390"), std::string::npos);
    EXPECT_EQ(log.find("rom=0x0809D0"), std::string::npos);

    EXPECT_EQ(zarn::find_function(0x80000400), &func_80000400);
    EXPECT_EQ(zarn::find_function(0x800E1B90), &func_800E1B90_s4);
    EXPECT_EQ(zarn::find_function(0x80106928), &func_80106928_s5);
    EXPECT_EQ(zarn::find_function(0x8011C900), nullptr) << "S6 and S7 overlap and wait for their DMA";
    EXPECT_EQ(loaded_count_of(0x809D0), 0u);
    EXPECT_EQ(loaded_count_of(0xD2720), 0u);
    EXPECT_EQ(section_addresses[4], static_cast<std::int32_t>(0x800E1B90));
}

// Section 9 covers 0x800E1B90 up to 0x8014C640, which takes in sections 4, 5 and 6 whole. Section
// 6 is loaded first so that there is an entry at 0x8011C900 to drop.
TEST(GameSectionTable, OverlayBReplacesOverlayAAndItsChild) {
    boot_registration();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(zarn::load_overlay_section(0x73390, 0x8011C900));
    ASSERT_TRUE(zarn::load_overlay_section(0xD2720, 0x800E1B90));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("re-registering"), std::string::npos) << "overlay B has no child";

    EXPECT_EQ(zarn::find_function(0x800E1B90), &func_800E1B90_s9);
    EXPECT_EQ(loaded_count_of(0x4C160), 0u);
    EXPECT_EQ(loaded_count_of(0x70EF8), 0u);
    EXPECT_EQ(loaded_count_of(0x73390), 0u) << "S6 lies inside overlay B's range";
    EXPECT_EQ(loaded_count_of(0xD2720), 1u);
    // The address now lies inside section 9, but the lookup still gives null because no function
    // is registered at it.
    EXPECT_EQ(zarn::find_function(0x8011C900), nullptr);
}

TEST(GameSectionTable, ReloadingOverlayABringsItsChildBack) {
    boot_registration();
    ASSERT_TRUE(zarn::load_overlay_section(0xD2720, 0x800E1B90));
    // Capturing starts after section 9 is in, because the log is compared as a whole. Section 4
    // ends at 0x800FEF10, short of section 5 at 0x80106928, so the child returns through its own
    // registration.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(zarn::load_overlay_section(0x4C160, 0x800E1B90));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "[qzvx][ovl] re-registering child section rom=0x070EF8 at 0x80106928\n");
    EXPECT_EQ(zarn::find_function(0x800E1B90), &func_800E1B90_s4);
    EXPECT_EQ(zarn::find_function(0x80106928), &func_80106928_s5);
    EXPECT_EQ(loaded_count_of(0xD2720), 0u);
}

// Sections 6 and 7 end at 0x801226F0 and 0x80161460, both below section 8 at 0x8016CB5C. Neither
// load touches it, so its single entry from boot stays.
TEST(GameSectionTable, SubOverlaysReplaceEachOtherAndKeepTheirChild) {
    boot_registration();
    ASSERT_TRUE(zarn::load_overlay_section(0x73390, 0x8011C900));
    EXPECT_EQ(zarn::find_function(0x8011C900), &func_8011C900_s6);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(zarn::load_overlay_section(0x809D0, 0x8011C900));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "section 8 is resident since boot";
    EXPECT_EQ(zarn::find_function(0x8011C900), &func_8011C900_s7);
    EXPECT_EQ(loaded_count_of(0x73390), 0u);
    EXPECT_EQ(loaded_count_of(0xD0C2C), 1u);
}

TEST(GameSectionTable, LoadingASectionTwiceKeepsOneEntry) {
    boot_registration();
    ASSERT_TRUE(zarn::load_overlay_section(0x4C160, 0x800E1B90));
    ASSERT_TRUE(zarn::load_overlay_section(0x4C160, 0x800E1B90));
    EXPECT_EQ(loaded_count_of(0x4C160), 1u);
    EXPECT_EQ(loaded_count_of(0x70EF8), 1u);
}

TEST(GameSectionTable, DmaElsewhereOrMidSectionRegistersNothing) {
    boot_registration();
    EXPECT_FALSE(zarn::load_overlay_section(0xD2720, 0x80200000));
    // Both addresses are four bytes into section 9 and agree with each other, yet a load has to
    // begin at the section's start.
    EXPECT_FALSE(zarn::load_overlay_section(0xD2724, 0x800E1B94));
    EXPECT_EQ(zarn::find_function(0x800E1B90), &func_800E1B90_s4);
    EXPECT_EQ(zarn::get_function_by_section_vram(0xD2720, 0x800E1B90), &func_800E1B90_s9)
        << "found by ROM start whether resident or not";
}

} // namespace
