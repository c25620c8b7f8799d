/*
 * Builds two small sections from stub functions and checks the ways zarn finds guest code: by
 * position in ROM order, by ROM start and load address, and by live address. After install() the
 * position and ROM lookups answer, but no address is callable until load_overlays has run;
 * set_function can then reroute single addresses. The tables are shared by the whole process, so
 * each test that looks into sections installs its own first. Failed calls end the process and are
 * therefore run in child processes.
 */
#include "guest_machine.hpp"

#include "vetrin/error.hpp"
#include "zarn/guest.hpp"
#include "zarn/overlays.hpp"
#include "zarn/sections.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

using zarn::test::GuestMachine;
using zarn::test::TestSections;

// The three stubs return 1, 2 and 3 in v0, so the result of a call tells which of them ran.
void first_fn(std::uint8_t*, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, 1);
}
void second_fn(std::uint8_t*, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, 2);
}
void other_fn(std::uint8_t*, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, 3);
}

// Two sections given out of ROM order; the lookup sorts them.
TestSections make_sections() {
    // A section gives its ROM start, load address, size and functions, the latter with offset and
    // size. The one at ROM 0x2000 comes first on purpose, so that sorting has something to change.
    return TestSections({
        {0x2000, 0x80100000, 0x100, {{other_fn, 0x0, 0x100}}},
        {0x1000, 0x80000400, 0x40, {{first_fn, 0x0, 0x20}, {second_fn, 0x20, 0x20}}},
    });
}

TEST(Sections, InitSortsByRomAndRecordsLoadAddresses) {
    TestSections sections = make_sections();
    sections.install();
    EXPECT_EQ(zarn::get_section_vram(0), 0x80000400u);
    EXPECT_EQ(zarn::get_section_vram(1), 0x80100000u);
    ASSERT_NE(section_addresses, nullptr);
    // section_addresses keeps the order in which the sections were given, while get_section_vram
    // counts in ROM order. The section at 0x80100000 is thus index 0 here but position 1 there,
    // and the two kinds of index must not be mixed.
    EXPECT_EQ(section_addresses[0], static_cast<std::int32_t>(0x80100000u));
    EXPECT_EQ(section_addresses[1], static_cast<std::int32_t>(0x80000400u));
    EXPECT_EQ(zarn::get_section_address_map().at(0x1000), 0);
    EXPECT_EQ(zarn::get_section_address_map().at(0x2000), 1);
    EXPECT_TRUE(zarn::get_loaded_section_map().empty());
    // Nothing is callable until the overlay bookkeeping maps it.
    EXPECT_EQ(zarn::find_function(0x80000400), nullptr);
}

TEST(Sections, FindSectionFunctionChecksPositionOffsetAndSize) {
    TestSections sections = make_sections();
    sections.install();
    zarn::SectionFunction entry{};
    // An offset has to be the exact start of a function: 0x20 finds second_fn, while 0x10, in the
    // middle of first_fn, finds nothing. Position 2 is one past the last section.
    EXPECT_TRUE(zarn::find_section_function(0, 0x20, entry));
    EXPECT_EQ(entry.func, second_fn);
    EXPECT_FALSE(zarn::find_section_function(0, 0x10, entry));
    EXPECT_FALSE(zarn::find_section_function(0, 0x40, entry)) << "offset at the section's size";
    EXPECT_FALSE(zarn::find_section_function(2, 0, entry));
    EXPECT_EQ(zarn::get_section_relocs(0).first, nullptr);
    EXPECT_EQ(zarn::get_section_relocs(9).second, 0u);
}

TEST(Sections, SectionFunctionLookupsByPositionAndRom) {
    TestSections sections = make_sections();
    sections.install();
    EXPECT_EQ(zarn::get_section_function(0, 0x20), second_fn);
    EXPECT_EQ(zarn::get_section_function(1, 0x4), nullptr);
    EXPECT_EQ(zarn::get_section_function(-2, 0x8F000010), nullptr) << "empty special map";
    EXPECT_EQ(zarn::get_section_function(-2, 0x90000000), nullptr);
    EXPECT_EQ(zarn::get_section_function(-1, 0), nullptr);
    // By ROM start, whether the section is resident or not.
    EXPECT_EQ(zarn::get_function_by_section_vram(0x2000, 0x80100000), other_fn);
    // The address is taken relative to the section's load address: 0x80000420 - 0x80000400 = 0x20,
    // the start of second_fn. The ROM value must be a section's exact start, so 0x1004 fails.
    EXPECT_EQ(zarn::get_function_by_section_vram(0x1000, 0x80000420), second_fn);
    EXPECT_EQ(zarn::get_function_by_section_vram(0x1004, 0x80000420), nullptr);
}

TEST(Sections, SetFunctionRoutesAnAddress) {
    GuestMachine m;
    TestSections sections = make_sections();
    sections.install();
    // Loading comes first because install() alone leaves the address map empty.
    zarn::load_overlays(0x1000, 0x80000400, 0x1100);
    EXPECT_EQ(m.call_address(0x80000420), 2u);
    // set_function replaces an entry that the overlay load made, and further down it adds one at
    // an address that had none.
    zarn::set_function(0x80000420, other_fn);
    EXPECT_EQ(m.call_address(0x80000420), 3u);
    zarn::set_function(0x80000500, first_fn);
    EXPECT_EQ(m.call_address(0x80000500), 1u);
}

TEST(Sections, EmptyPatchListAnswersAsOutOfRange) {
    zarn::SectionFunction entry{};
    // With no patches registered, position 0 is already out of range. The answer differs by
    // lookup: -1 for addresses, null for functions and relocations, false for the find call, so
    // callers must test for the right one.
    EXPECT_EQ(zarn::get_patch_section_vram(0), -1);
    EXPECT_EQ(zarn::get_patch_section_rom(0), -1);
    EXPECT_EQ(zarn::get_patch_section_function(0, 0), nullptr);
    EXPECT_FALSE(zarn::find_patch_section_function(0, 0, entry));
    EXPECT_EQ(zarn::get_patch_section_relocs(0).first, nullptr);
    EXPECT_EQ(zarn::get_patch_image().second, 0u);
    EXPECT_TRUE(zarn::map_patched_functions().empty());
    EXPECT_EQ(zarn::get_special_function_count(), 0u);
    EXPECT_EQ(zarn::find_base_event("on_init"), -1);

    GuestMachine m;
    // An empty image copies nothing, so the fresh guest memory still reads 0.
    zarn::copy_patch_image(m.rdram(), 0x80801000);
    EXPECT_EQ(m.u32_at(0x80801000), 0u);
}

// The callbacks are not called; they just provide two different addresses to compare.
void mod_callback(std::uint8_t*, guest_context*, std::size_t) {}
void other_callback(std::uint8_t*, guest_context*, std::size_t) {}

TEST(Sections, ModExportsKeepTheirFirstRegistration) {
    zarn::register_mod_export("test_export", first_fn);
    // A second registration under a taken name is ignored rather than replacing the first.
    zarn::register_mod_export("test_export", second_fn);
    EXPECT_EQ(zarn::find_mod_export("test_export"), first_fn);
    EXPECT_EQ(zarn::find_mod_export("absent"), nullptr);
    zarn::register_mod_callback_export("test_callback", mod_callback);
    zarn::register_mod_callback_export("test_callback", other_callback);
    EXPECT_EQ(zarn::find_mod_callback_export("test_callback"), mod_callback);
    EXPECT_EQ(zarn::find_mod_callback_export("absent"), nullptr);
}

TEST(SectionsDeathTest, LookupOfAnUnmappedAddressIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestSections sections = make_sections();
    sections.install();
    zarn::load_overlays(0x1000, 0x80000400, 0x1100);
    EXPECT_NE(zarn::get_function(0x80000400), nullptr);
    // 0x80000404 lies inside first_fn, but the map knows functions by their start address alone,
    // so the lookup fails.
    EXPECT_EXIT(zarn::get_function(0x80000404), testing::ExitedWithCode(1), "Failed to find function at 0x80000404");
}

// The host's box, as the program's own start-up registers one: here its text
// goes to standard error.
void box_on_stderr(const char* text) {
    // The "[box]" prefix lets the matcher tell the box text from the log line, as both end up on
    // standard error.
    std::fprintf(stderr, "[box] %s\n", text);
}

// A call through the lookup to an address with no function names the address
// and the place of the call in the log and in the box, and ends the process.
TEST(SectionsDeathTest, ACallToAnAddressWithNoFunctionIsToldWithItsCaller) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestSections sections = make_sections();
    sections.install();
    zarn::load_overlays(0x1000, 0x80000400, 0x1100);
    // The lambda runs in the child, so the error callback is not installed in the parent. A null
    // rdram is enough because the lookup fails before any guest code runs. The line number
    // computed after the lambda counts back two lines to the call, so nothing may be inserted
    // between them.
    const auto call_missing = [] {
        vetrin::set_error_callback(box_on_stderr);
        guest_context ctx{};
        guest::call_address(nullptr, &ctx, 0x80000408);
    };
    const int line = __LINE__ - 2;
    const std::string place = "sections_test.cpp:" + std::to_string(line);
    // One pattern per line: the simple regex of some builds has no '.' for a newline.
    EXPECT_EXIT(call_missing(), testing::ExitedWithCode(1),
                testing::AllOf(testing::ContainsRegex("Failed to find function at 0x80000408, called from .*" + place),
                               testing::ContainsRegex(
                                   "\\[box\\] The game called guest address 0x80000408, where there is no function "
                                   "\\(from .*" +
                                   place + "\\)\\. This is a fault of the game's data or of its translation")));
}

} // namespace
