/*
 * Builds low mip cache files in memory record by record and parses them, checking the layout and
 * the rejection rules. A record is a 28-byte header, the mip sizes and pitches, the path, and then
 * mip data that starts on a 512-byte boundary. Parsing either yields all the records of a file or
 * fails and leaves none.
 */
#include "lanth/textures/low_mip_cache.hpp"

#include "pack_image_files.hpp"

#include <gtest/gtest.h>

namespace Lanth::test {
namespace {

// DXGI format codes, as the header stores them; parse maps them to the renderer's own formats.
constexpr std::uint32_t RGBA8 = 28;
constexpr std::uint32_t BC1 = 71;

TEST(LowMipCacheFile, MipDataStartsAtTheNextMultipleOf512) {
    std::vector<std::uint8_t> file;
    // 28 header bytes, two mips' sizes and pitches (16) and a 656-byte path end at 700.
    const std::string path(656, 'p');
    // The header part ends at 700, so the first mip starts at 1024. It is 512 bytes long, so the
    // second starts at 1536, which is aligned already.
    appendLowMipRecord(file, 2, 16, 8, RGBA8, path, {{512, 64, 0x11}, {200, 32, 0x22}});
    appendLowMipRecord(file, 0, 4, 4, BC1, "tex\\b.dds", {{8, 8, 0x33}});
    std::vector<LowMipCacheRecord> records;
    ASSERT_TRUE(LowMipCache::parse(file.data(), file.size(), records));
    ASSERT_EQ(records.size(), 2u);
    const LowMipCacheRecord& first = records[0];
    ASSERT_EQ(first.mips.size(), 2u);
    EXPECT_EQ(first.mips[0].offset, 1024u);
    EXPECT_EQ(first.mips[1].offset, 1536u);
    EXPECT_EQ(first.mips[1].width, 8u);
    EXPECT_EQ(first.mips[1].height, 4u);
    // The sum of the mip sizes, 512 + 200; the padding before the data is not counted.
    EXPECT_EQ(first.memorySize, 712u);
    EXPECT_EQ(first.format, kestra::RenderFormat::R8G8B8A8_UNORM);
    // The next record follows the last mip's data without alignment.
    const LowMipCacheRecord& second = records[1];
    // Written with a backslash and handed out with a slash.
    EXPECT_EQ(second.path, "tex/b.dds");
    EXPECT_EQ(second.version, 0u);
    // The second record starts at 1736; 28 header bytes, 8 for one mip and a 9-byte path end at
    // 1781, and the next multiple of 512 is 2048.
    EXPECT_EQ(second.mips[0].offset, 2048u);
    // The first byte of the next record's magic, an 'L', directly after the 200 bytes of the last
    // mip.
    EXPECT_EQ(file[1536 + 200], 0x4C);
}

TEST(LowMipCacheFile, RowWidthsComeFromThePitch) {
    // Row width counts texels and includes padding: an RGBA8 pitch of 256 bytes gives 256 / 4 = 64
    // texels for an image 32 wide.
    const struct {
        std::uint32_t dxgi, width, height, pitch, size, rowWidth;
    } cases[] = {
        // 128 bytes / 8 per block = 16 blocks of 4 texels.
        {BC1, 64, 64, 128, 128 * 16, 64},
        {RGBA8, 32, 2, 256, 512, 64},
        {RGBA8, 32, 2, 128, 256, 32},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> file;
        appendLowMipRecord(file, 3, c.width, c.height, c.dxgi, "a.png", {{c.size, c.pitch, 1}});
        std::vector<LowMipCacheRecord> records;
        ASSERT_TRUE(LowMipCache::parse(file.data(), file.size(), records)) << c.dxgi << " " << c.pitch;
        EXPECT_EQ(records[0].mips[0].rowWidth, c.rowWidth) << c.dxgi << " " << c.pitch;
    }
}

TEST(LowMipCacheFile, AnyBadRecordRejectsTheWholeFile) {
    std::vector<std::uint8_t> good;
    appendLowMipRecord(good, 1, 4, 4, RGBA8, "one.png", {{64, 16, 1}});
    appendLowMipRecord(good, 1, 4, 4, RGBA8, "two.png", {{64, 16, 2}});
    // Appends to a copy of two valid records, so a parser that kept what it had read before the
    // fault would be caught.
    const auto withRecord = [&](auto add) {
        std::vector<std::uint8_t> file = good;
        add(file);
        return file;
    };
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
    } cases[] = {
        {"four stray bytes", withRecord([](auto& f) {
             f.insert(f.end(), {'J', 'U', 'N', 'K'});
         })},
        {"a short header", withRecord([](auto& f) {
             f.insert(f.end(), {'L', 'O', 'M', 'C', 0, 0, 0});
         })},
        {"version 4", withRecord([](auto& f) {
             appendLowMipRecord(f, 4, 4, 4, RGBA8, "v.png", {{64, 16, 1}});
         })},
        {"a wrong magic", withRecord([](auto& f) {
             appendLowMipRecord(f, 1, 4, 4, RGBA8, "m.png", {{64, 16, 1}}, 0x434D4F4D);
         })},
        {"16385 wide", withRecord([](auto& f) {
             // The size and pitch suit a single row of 16385 bytes, so the width limit is what
             // this record tests.
             appendLowMipRecord(f, 1, 16385, 1, 61, "w.png", {{16385, 16385}});
         })},
        {"no texels", withRecord([](auto& f) {
             appendLowMipRecord(f, 1, 0, 4, RGBA8, "z.png", {{64, 16, 1}});
         })},
        {"no mips", withRecord([](auto& f) { appendLowMipRecord(f, 1, 4, 4, RGBA8, "n.png", {}); })},
        {"four mips of 4x4", withRecord([](auto& f) {
             // A 4x4 image halves to 2x2 and 1x1, which makes three mips; a fourth has no level to
             // belong to.
             appendLowMipRecord(f, 1, 4, 4, RGBA8, "x.png", {{64, 16}, {16, 8}, {4, 4}, {4, 4}});
         })},
        {"format 0", withRecord([](auto& f) {
             appendLowMipRecord(f, 1, 4, 4, 85, "f.png", {{32, 8, 1}});
         })},
        {"mip data past the end", withRecord([](auto& f) {
             appendLowMipRecord(f, 1, 4, 4, RGBA8, "e.png", {{64, 16, 1}});
             f.resize(f.size() - 1);
         })},
        {"mip data short of its rows", withRecord([](auto& f) {
             // Four rows at a pitch of 16 need 64 bytes, one more than the record gives.
             appendLowMipRecord(f, 1, 4, 4, RGBA8, "s.png", {{63, 16, 1}});
         })},
    };
    std::vector<LowMipCacheRecord> records;
    ASSERT_TRUE(LowMipCache::parse(good.data(), good.size(), records));
    EXPECT_EQ(records.size(), 2u);
    for (const auto& c : cases) {
        // Starts with one stale record, so the empty check below proves that a failed parse clears
        // the output.
        records.assign(1, LowMipCacheRecord{});
        EXPECT_FALSE(LowMipCache::parse(c.file.data(), c.file.size(), records)) << c.name;
        EXPECT_TRUE(records.empty()) << c.name;
    }
}

TEST(LowMipCacheFile, APathLengthPastTheFileIsRefused) {
    std::vector<std::uint8_t> file;
    appendLowMipRecord(file, 1, 4, 4, RGBA8, "p.png", {{64, 16, 1}});
    // The path length field says more bytes than the file has.
    put32(file, 24, 0xFFFFFFF0);
    std::vector<LowMipCacheRecord> records;
    EXPECT_FALSE(LowMipCache::parse(file.data(), file.size(), records));
    // The header alone: the mip arrays pass the end.
    put32(file, 24, 5);
    file.resize(28);
    EXPECT_FALSE(LowMipCache::parse(file.data(), file.size(), records));
}

} // namespace
} // namespace Lanth::test
