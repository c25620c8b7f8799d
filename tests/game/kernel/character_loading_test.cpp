/*
 * Tests how character records, variants and whole tables are loaded from definitions and asset
 * files. CharacterWorld sets up guest memory; neighbours() stands for the functions around the
 * code, keeping their arguments and the bytes they were given, and can make allocations fail. A
 * test defines characters, calls one loader, then checks both the record and what was handed to
 * the packers. The working images are gone once the loader returns, so the captured bytes are the
 * way to see them.
 */
#include "character_world.hpp"
#include "heap_view.hpp"

#include "game/functions.hpp"
#include "game/kernel/characters/character_definition.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/overlay_a/attract/character_menu_record.hpp"
#include "game/overlay_a/character_record.hpp"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using namespace character_test;
namespace chars = game::characters;
namespace def = game::character_definition;
namespace rec = game::character_record;

constexpr u32 record_at = scratch_at + 0x800;
constexpr u32 output_at = scratch_at + 0x700;

// Byte i is seed + i, so a value tells its position in the file. The sizes and seeds used here
// stay below 256 and do not wrap.
std::vector<u8> file_of(u32 size, u8 seed) {
    std::vector<u8> bytes(size);
    std::iota(bytes.begin(), bytes.end(), seed);
    return bytes;
}

u32 define_full(CharacterWorld& w, int index, u16 id) {
    const u32 d = w.define(index, id);
    w.put_u16(d + def::height, 30);
    w.put_u16(d + def::weight, 55);
    w.put_u8(d + def::style, 3);
    w.put_u8(d + def::style_extra, 8);
    // The low two bits of 0x8001 are 1, which the loader turns into kind 1; the high bit shows
    // whether the value is widened without a sign.
    w.put_u16(d + def::attributes, 0x8001);
    return d;
}

// Character 0x406 with a profile file and a choice file of the given sizes.
void with_files(CharacterWorld& w, u32 profile_size, u32 choice_size) {
    const u32 d = define_full(w, 6, 0x406);
    w.put_u16(d + def::profile_file, 700);
    w.put_u16(d + def::choice_file, 701);
    w.put_asset(700, file_of(profile_size, 1));
    w.put_asset(701, file_of(choice_size, 100));
}

TEST(RecordReport, HeightsAreReportedOnTheDisplayScale) {
    // The scale maps 35 to 255 with the fraction dropped: 1 * 255 / 35 is 7, and 7 * 255 / 35 is
    // 51.
    for (const auto& [height, shown] : {std::pair{35, 255}, std::pair{1, 7}, std::pair{7, 51}}) {
        CharacterWorld w;
        w.define(4, 0x404);
        w.give_regular_block();
        const u32 r = w.regular_record(4);
        w.put_u16(r + rec::height, static_cast<u16>(height));
        w.put_u8(r + rec::byte_4, 0x44);
        w.put_u8(r + rec::byte_5, 0x55);
        w.put_u8(r + rec::style, 2);
        // Only the low byte, 0x34, fits the first output byte.
        w.put_u16(game::character_menu_record::table + 24, 0x1234);
        w.call(func_8000B048, {0x404, 0, output_at});
        EXPECT_EQ(w.bytes_at(output_at, 4), (std::vector<u8>{0x34, 0x44, 0x55, static_cast<u8>(shown)})) << height;
        ASSERT_EQ(neighbours().report_record.size(), 1u);
        EXPECT_EQ(neighbours().report_record[0].args, (std::vector<u32>{r + 166, r + 12, output_at}));
        // The four bytes were already in place when the report was called, as they match what it
        // saw.
        EXPECT_EQ(neighbours().report_record[0].bytes_a, w.bytes_at(output_at, 4));
    }
}

TEST(RecordReport, NoCharacterReportsNothing) {
    CharacterWorld w;
    // No definition has id 0x999, so the filler must come through unchanged.
    w.fill_bytes(output_at, 0xEE, 4);
    w.call(func_8000B048, {0x999, 0, output_at});
    EXPECT_EQ(w.bytes_at(output_at, 4), std::vector<u8>(4, 0xEE));
    EXPECT_TRUE(neighbours().report_record.empty());
}

TEST(RecordLoading, FromTheDefinitionWithoutFiles) {
    CharacterWorld w;
    define_full(w, 6, 0x406);
    // The filler covers the whole 188-byte record: the fields before offset 12, the packed items
    // from 12 to 165, the packed profile from 166 to 184, and three last bytes that must be
    // zeroed.
    w.fill_bytes(record_at, 0xEE, 188);
    w.call(func_8000ABE4, {0x406, record_at});

    EXPECT_EQ(w.u16_at(record_at + rec::height), 30u);
    EXPECT_EQ(w.u16_at(record_at + rec::weight), 55u);
    EXPECT_EQ(w.u8_at(record_at + rec::byte_4), 0);
    EXPECT_EQ(w.u8_at(record_at + rec::byte_5), 0);
    EXPECT_EQ(w.u8_at(record_at + rec::style), 3);
    EXPECT_EQ(w.u8_at(record_at + rec::style_extra), 8);
    // The 16-bit attributes widen to 32 bits with zeros; sign extension would give 0xFFFF8001.
    EXPECT_EQ(w.u32_at(record_at + rec::attributes), 0x8001u);
    EXPECT_EQ(w.bytes_at(record_at + 185, 3), std::vector<u8>(3, 0));

    ASSERT_EQ(neighbours().pack_profile.size(), 1u);
    EXPECT_EQ(neighbours().pack_profile[0].args[1], record_at + 166);
    // The unpacked profile is fifty big-endian halfwords, so the small value of field f sits at
    // byte 2 * f + 1. Fields 21 to 30 default to 3, field 40 to 9 and field 43 to 121.
    std::vector<u8> profile(100, 0);
    profile[1] = 1; // kind 1 from the attributes' low bits
    for (u32 f = 21; f <= 30; f++) {
        profile[2 * f + 1] = 3;
    }
    profile[2 * 40 + 1] = 9;
    profile[2 * 43 + 1] = 121;
    EXPECT_EQ(neighbours().pack_profile[0].bytes_a, profile);

    ASSERT_EQ(neighbours().pack_items.size(), 1u);
    EXPECT_EQ(neighbours().pack_items[0].args[1], record_at + 12);
    // All 169 unpacked item fields default to 1.
    for (u32 f = 0; f < 169; f++) {
        ASSERT_EQ(neighbours().pack_items[0].bytes_a[2 * f + 1], 1) << f;
    }
    EXPECT_EQ(w.bytes_at(record_at + 12, 154), std::vector<u8>(154, 0xA1));
    EXPECT_EQ(w.bytes_at(record_at + 166, 19), std::vector<u8>(19, 0xB0));

    // No first file: neither file is loaded.
    EXPECT_TRUE(neighbours().loads.empty());
    EXPECT_TRUE(neighbours().complete_record.empty());
}

TEST(RecordLoading, TheKindFollowsTheAttributesLowBits) {
    // Only the low two bits matter. 1 and 2 are kinds of their own, while 3 falls back to 0 just
    // as 0 does.
    for (const auto& [attributes, kind] :
         {std::pair{0x10, 0}, std::pair{0x11, 1}, std::pair{0x12, 2}, std::pair{0x13, 0}}) {
        CharacterWorld w;
        const u32 d = w.define(6, 0x406);
        w.put_u16(d + def::attributes, static_cast<u16>(attributes));
        w.call(func_8000ABE4, {0x406, record_at});
        EXPECT_EQ(neighbours().pack_profile.at(0).bytes_a[1], kind) << attributes;
    }
}

TEST(RecordLoading, BothFilesCompleteTheRecord) {
    CharacterWorld w;
    with_files(w, 150, 40);
    w.call(func_8000ABE4, {0x406, record_at});
    ASSERT_EQ(neighbours().complete_record.size(), 1u);
    const Neighbours::Call& call = neighbours().complete_record[0];
    EXPECT_EQ(call.args[0], record_at);
    // The 150-byte file is shorter than the 200-byte profile buffer, and the rest of the buffer
    // must be zero. The choice file fills its 40 bytes exactly.
    std::vector<u8> profile = file_of(150, 1);
    profile.resize(200, 0);
    EXPECT_EQ(call.bytes_b, profile);
    EXPECT_EQ(call.bytes_a, file_of(40, 100));
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

TEST(RecordLoading, FilesLargerThanTheirBuffersGiveTheirFirstBytes) {
    CharacterWorld w;
    // 230 exceeds the 200-byte profile buffer and 64 the 40-byte choice buffer, so both files take
    // the detour through the heap.
    with_files(w, 230, 64);
    w.call(func_8000ABE4, {0x406, record_at});
    ASSERT_EQ(neighbours().complete_record.size(), 1u);
    const Neighbours::Call& call = neighbours().complete_record[0];
    std::vector<u8> profile = file_of(230, 1);
    profile.resize(200);
    std::vector<u8> choice = file_of(64, 100);
    choice.resize(40);
    EXPECT_EQ(call.bytes_b, profile);
    EXPECT_EQ(call.bytes_a, choice);
    // Each large file went through a heap block of its own size, freed again.
    ASSERT_EQ(neighbours().loads.size(), 2u);
    for (const Neighbours::Load& load : neighbours().loads) {
        EXPECT_TRUE(heap_view::in_arena(load.destination)) << std::hex << load.destination;
    }
    ASSERT_EQ(neighbours().allocations.size(), 2u);
    EXPECT_EQ(neighbours().allocations[0].size, 230u);
    EXPECT_EQ(neighbours().allocations[1].size, 64u);
    // The blocks are freed in the order they were allocated, each one once.
    EXPECT_EQ(neighbours().frees,
              (std::vector<u32>{neighbours().allocations[0].address, neighbours().allocations[1].address}));
}

TEST(RecordLoading, ALargeFileWithTheHeapExhaustedLeavesItsBufferZero) {
    CharacterWorld w;
    with_files(w, 230, 40);
    // Fails every allocation from the first on. The profile file needs one and is lost, while the
    // 40-byte choice file fits its buffer and still loads. The record is completed all the same.
    neighbours().fail_allocations_from = 0;
    w.call(func_8000ABE4, {0x406, record_at});
    ASSERT_EQ(neighbours().complete_record.size(), 1u);
    EXPECT_EQ(neighbours().complete_record[0].bytes_b, std::vector<u8>(200, 0));
    EXPECT_EQ(neighbours().complete_record[0].bytes_a, file_of(40, 100));
}

TEST(RecordLoading, StyleBytesTellWhetherTheyStillHoldTheirDefaults) {
    CharacterWorld w;
    define_full(w, 6, 0x406);
    w.give_regular_block();
    const u32 r = w.regular_record(6);
    // Loading straight into the character's own record gives it the definition's style 3 and extra
    // byte 8.
    w.call(func_8000ABE4, {0x406, r});
    // All ones means that both bytes still match the definition. Changing either one gives 0,
    // which is why style is put back to 3 before the extra byte is tried.
    EXPECT_EQ(w.call(func_8000AAB4, {0x406}), 0xFFFFFFFFu);
    w.put_u8(r + rec::style, 4);
    EXPECT_EQ(w.call(func_8000AAB4, {0x406}), 0u);
    w.put_u8(r + rec::style, 3);
    w.put_u8(r + rec::style_extra, 9);
    EXPECT_EQ(w.call(func_8000AAB4, {0x406}), 0u);
}

// Image bytes by the sub-definition byte each takes (-1: zero).
const std::vector<int> colour_image = {
    8,  9,  -1, 10, 11, 12, 13, 14, 15, 0,  1,  2,  3,  -1, -1, 4,  -1, -1, 5,  -1, -1, 6,  -1, -1, 7,  -1, -1, 16, 17,
    18, 23, 24, -1, 25, 26, -1, 19, 20, -1, 21, 22, -1, 27, 28, -1, 29, 30, -1, 31, 32, 33, 34, -1, -1, 35, -1, -1,
};

TEST(VariantLoading, ImageAndTextsFromTheDefinition) {
    CharacterWorld w;
    w.define(9, 0x409);
    w.sub_definitions(9, 1);
    w.name(9, "<Bo>{bo}Boris Bold");
    const u32 sub = scratch_at + 0x400;
    // The filler makes sure the terminators checked at offsets 28 and 43 were really written.
    w.fill_bytes(sub, 0xEE, 66);
    w.call(func_8000A9E0, {0x409, 2, sub});

    ASSERT_EQ(neighbours().pack_colours.size(), 1u);
    EXPECT_EQ(neighbours().pack_colours[0].args[1], sub);
    std::vector<u8> image;
    for (int from : colour_image) {
        // Variant 2 begins 80 bytes into the sub-definitions, which count up from 1. An image byte
        // taken from sub-definition byte 8 is therefore 1 + 80 + 8 = 89.
        image.push_back(from < 0 ? 0 : static_cast<u8>(1 + 40 * 2 + from));
    }
    EXPECT_EQ(neighbours().pack_colours[0].bytes_a, image);
    EXPECT_EQ(w.u8_at(sub + 44), 1 + 80 + 35);

    // Text in angle brackets goes into both names. Text in braces goes into the second name only,
    // and plain text into the first only; the brackets themselves are dropped.
    EXPECT_EQ(w.string_at(sub), "BoBoris Bold");
    EXPECT_EQ(w.string_at(sub + 29), "Bobo");
    EXPECT_EQ(w.u8_at(sub + 28), 0);
    EXPECT_EQ(w.u8_at(sub + 43), 0);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

TEST(VariantLoading, NamesAreBoundedToTheirFields) {
    CharacterWorld w;
    w.define(9, 0x409);
    // Text A of 40 bytes and text B of 20: each is cut to its field.
    w.name(9, "<ABCDEFGHIJKLMNOPQRST>abcdefghijklmnopqrst");
    const u32 sub = scratch_at + 0x400;
    w.fill_bytes(sub + 66, 0xEE, 8);
    w.call(func_8000A9E0, {0x409, 0, sub});
    // The first name has 28 bytes: twenty capitals leave room for eight small letters. The second
    // has 14, so it ends at N. Each is followed by its zero.
    EXPECT_EQ(w.string_at(sub), "ABCDEFGHIJKLMNOPQRSTabcdefgh");
    EXPECT_EQ(w.string_at(sub + 29), "ABCDEFGHIJKLMN");
    EXPECT_EQ(w.u8_at(sub + 44), 0); // the colour byte is not overwritten
    // The sub-record is 66 bytes long; these eight lie just behind it and belong to whatever comes
    // next.
    EXPECT_EQ(w.bytes_at(sub + 66, 8), std::vector<u8>(8, 0xEE));
}

TEST(VariantLoading, ATwoByteCharacterIsNotCutInHalf) {
    CharacterWorld w;
    w.define(9, 0x409);
    // 13 one-byte characters, then a two-byte one that would end past the 14 bytes.
    w.name(9, std::string("<ABCDEFGHIJKLM") + "\x82\xA0" + ">");
    const u32 sub = scratch_at + 0x400;
    w.call(func_8000A9E0, {0x409, 0, sub});
    // Thirteen letters and a two-byte character need 15 bytes. Cutting at 14 would leave half a
    // character, so it is dropped whole. The first name has room and keeps it.
    EXPECT_EQ(w.string_at(sub + 29), "ABCDEFGHIJKLM");
    EXPECT_EQ(w.string_at(sub), "ABCDEFGHIJKLM\x82\xA0");
}

TEST(VariantLoading, AVeryLongNameStaysBounded) {
    CharacterWorld w;
    w.define(9, 0x409);
    w.name(9, std::string(400, 'x'));
    const u32 sub = scratch_at + 0x400;
    // The name is far longer than either field, and the stack pointer check below shows that the
    // call still returns with its frame intact. Plain text alone leaves the second name empty.
    w.call(func_8000A9E0, {0x409, 0, sub});
    EXPECT_EQ(w.string_at(sub), std::string(28, 'x'));
    EXPECT_EQ(w.string_at(sub + 29), "");
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

TEST(TableLoading, RegularCharactersFillTheirTables) {
    CharacterWorld w;
    for (int i = 1; i <= 75; i++) {
        define_full(w, i, static_cast<u16>(0x600 + i));
        // Each height equals the character's index, so a record loaded into the wrong place is
        // noticed.
        w.put_u16(w.definition(i) + def::height, static_cast<u16>(i));
    }
    w.name(12, "Twelve");
    w.put_u16(w.definition(0) + def::height, 99);
    w.give_regular_block();
    w.call(func_8000ADA4);
    EXPECT_EQ(w.u16_at(w.regular_record(12) + rec::height), 12u);
    EXPECT_EQ(w.u16_at(w.regular_record(75) + rec::height), 75u);
    // Index 0 is loaded from definition 0.
    EXPECT_EQ(w.u16_at(w.regular_record(0) + rec::height), 99u);
    // A character has four sub-records of 66 bytes, 264 in all. This looks at the last of the four
    // for character 12, as the name goes into every variant.
    EXPECT_EQ(w.string_at(0x80090320u + 264 * 12 + 66 * 3), "Twelve");
    // Indices 0 to 75 are 76 characters with four variants each, 304 calls in all.
    EXPECT_EQ(neighbours().pack_colours.size(), 76u * 4);
}

TEST(TableLoading, WithoutARegularBlockOnlyTheVariantsAreLoaded) {
    CharacterWorld w;
    w.name(12, "Twelve");
    w.call(func_8000ADA4);
    EXPECT_EQ(w.string_at(0x80090320u + 264 * 12), "Twelve");
    // Records are skipped when there is no block to hold them, but the variant table has a fixed
    // address and is filled anyway.
    EXPECT_TRUE(neighbours().pack_profile.empty());
}

TEST(TableLoading, CustomSlotsStartFromTheTemplates) {
    CharacterWorld w;
    for (int g = 0; g < 16; g++) {
        // Definitions 40 to 55 are the templates for the sixteen custom slots. Heights 1 to 16
        // tell them apart.
        const u32 d = define_full(w, 40 + g, static_cast<u16>(0xC01 + g));
        w.put_u16(d + def::height, static_cast<u16>(g + 1));
    }
    w.name(40, "First template");
    w.name(55, "Last template");
    w.call(func_8000A4C0);
    ASSERT_EQ(neighbours().allocations.size(), 2u);
    // 16 slots * 4 variants * 66 bytes is 4224, and 16 records of 188 bytes make 3008. The
    // sub-records are allocated first.
    EXPECT_EQ(neighbours().allocations[0].size, 4224u);
    EXPECT_EQ(neighbours().allocations[1].size, 3008u);
    const u32 subs = w.u32_at(chars::custom_sub_record_block);
    const u32 records = w.u32_at(chars::custom_record_block);
    EXPECT_EQ(subs, neighbours().allocations[0].address);
    EXPECT_EQ(records, neighbours().allocations[1].address);
    EXPECT_EQ(w.u16_at(records + rec::height), 1u);
    EXPECT_EQ(w.u16_at(records + 188 * 15 + rec::height), 16u);
    EXPECT_EQ(w.string_at(subs), "First template");
    // The last sub-record has index 4 * 15 + 3 = 63: variant 3 of slot 15.
    EXPECT_EQ(w.string_at(subs + 66 * (4 * 15 + 3)), "Last template");
    // The custom characters are reached by their own ids.
    EXPECT_EQ(w.call(func_8000A784, {0xD10}), records + 188 * 15);
}

TEST(TableLoading, CustomBlocksTheHeapCannotGiveStayAbsent) {
    CharacterWorld w;
    // The first allocation succeeds and the second fails, so there are sub-records but no records.
    neighbours().fail_allocations_from = 1;
    w.call(func_8000A4C0);
    EXPECT_NE(w.u32_at(chars::custom_sub_record_block), 0u);
    EXPECT_EQ(w.u32_at(chars::custom_record_block), 0u);
    EXPECT_TRUE(neighbours().pack_profile.empty());
    // 16 slots with four variants each are still loaded; losing the record block does not stop
    // them.
    EXPECT_EQ(neighbours().pack_colours.size(), 64u);
}

} // namespace
