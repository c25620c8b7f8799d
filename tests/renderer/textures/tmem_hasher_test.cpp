// The TMEM hash against XXH3-64 of the byte stream each case spells out by
// hand: texel ranges, odd-row order, wrapping, palette entries and the format
// tail.

#include "lanth/textures/tmem_hasher.hpp"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <vector>

namespace Lanth {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds, for each case, the exact bytes a given hash version should consume, hashes them in one
// call with xxHash and compares the result with TMEMHasher::hash. A stream is assembled in a fixed
// order: texel bytes through Tmem::append, then palette bytes if a palette is in use, then the
// twelve bytes of appendTail. Order matters, because the same pieces joined differently give
// another digest. Tests that alter TMEM take their reference hash first, and each test owns its
// own TMEM image. The last test has no expected stream and instead runs random tiles against guard
// pages.
struct Tmem {
    std::uint8_t bytes[4096];

    // The seed is fixed, so each run sees the same image and a failure can be reproduced.
    Tmem() {
        // Distinct bytes everywhere, so a range read from the wrong place shows.
        std::uint32_t seed = 0x9E3779B9u;
        for (std::uint8_t& b : bytes) {
            seed = seed * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of a generator modulo 2^32 repeat
            // quickly: the lowest byte cycles within 256 steps, which would make ranges 256 bytes
            // apart look alike.
            b = static_cast<std::uint8_t>(seed >> 24);
        }
    }

    // Copies a plain range with no wrapping, so offset + count must stay within 4096. A case that
    // wraps spells it out as two calls.
    void append(Bytes& stream, std::uint32_t offset, std::uint32_t count) const {
        stream.insert(stream.end(), bytes + offset, bytes + offset + count);
    }
};

LoadTile tileOf(std::uint8_t fmt, std::uint8_t siz, std::uint16_t line, std::uint16_t tmem, std::uint8_t palette = 0) {
    LoadTile tile;
    tile.fmt = fmt;
    tile.siz = siz;
    tile.line = line;
    tile.tmem = tmem;
    tile.palette = palette;
    // Fields the hash does not read.
    tile.cms = 1;
    // These values are nonzero and absent from the expected tail, so a hash that mixed one of them
    // in would no longer match.
    tile.masks = 5;
    tile.uls = 12;
    tile.lrt = 60;
    return tile;
}

// width, height, tlut, line, siz, fmt, little-endian.
void appendTail(Bytes& stream, std::uint16_t width, std::uint16_t height, std::uint32_t tlut, const LoadTile& tile) {
    // Splitting by shifts fixes the byte order whatever the host's is: width 72 gives 48 00, and
    // tlut 0x8000 gives 00 80 00 00.
    const std::uint8_t tail[] = {
        static_cast<std::uint8_t>(width & 0xFF),
        static_cast<std::uint8_t>(width >> 8),
        static_cast<std::uint8_t>(height & 0xFF),
        static_cast<std::uint8_t>(height >> 8),
        static_cast<std::uint8_t>(tlut & 0xFF),
        static_cast<std::uint8_t>((tlut >> 8) & 0xFF),
        static_cast<std::uint8_t>((tlut >> 16) & 0xFF),
        static_cast<std::uint8_t>(tlut >> 24),
        static_cast<std::uint8_t>(tile.line & 0xFF),
        static_cast<std::uint8_t>(tile.line >> 8),
        tile.siz,
        tile.fmt,
    };
    stream.insert(stream.end(), std::begin(tail), std::end(tail));
}

// One call over the whole stream. XXH3 gives the same digest however its input is split between
// updates, so a match proves which bytes were fed and in what order, not how many calls fed them.
std::uint64_t xxh3(const Bytes& stream) {
    return XXH3_64bits(stream.data(), stream.size());
}

TEST(TMEMHasher, Version5HashesOnlyThePaletteEntriesTheTexelsUse) {
    Tmem tmem;
    // CI4, 16 x 2 texels, rows of 8 bytes: only indices 0 and 1.
    const std::uint8_t texels[16] = {0x01, 0x10, 0x00, 0x11, 0x01, 0x01, 0x10, 0x00,
                                     0x11, 0x11, 0x00, 0x01, 0x10, 0x10, 0x01, 0x00};
    std::copy(std::begin(texels), std::end(texels), tmem.bytes);
    const LoadTile tile = tileOf(2, 0, 1, 0, 0);

    Bytes v5;
    tmem.append(v5, 0, 16);
    // A palette entry takes 8 bytes from 0x800 on, so index 0 is at 0x800 and index 1 at 0x808.
    tmem.append(v5, 0x800, 8);
    tmem.append(v5, 0x808, 8);
    appendTail(v5, 16, 2, 0x8000, tile);
    EXPECT_EQ(TMEMHasher::hash(tmem.bytes, tile, 16, 2, 0x8000, 5), xxh3(v5));

    Bytes v4;
    tmem.append(v4, 0, 16);
    // Version 4 takes all 16 entries of the 4-bit palette, 16 * 8 = 128 bytes, used or not.
    tmem.append(v4, 0x800, 128);
    appendTail(v4, 16, 2, 0x8000, tile);
    const std::uint64_t v4Before = TMEMHasher::hash(tmem.bytes, tile, 16, 2, 0x8000, 4);
    EXPECT_EQ(v4Before, xxh3(v4));

    // Palette entry 2 is not referenced.
    const std::uint64_t v5Before = TMEMHasher::hash(tmem.bytes, tile, 16, 2, 0x8000, 5);
    // Entry 2 spans 0x810 to 0x817. Changing its first and last bytes must leave version 5 alone,
    // yet move version 4, which covers the whole palette.
    tmem.bytes[0x810] ^= 0xFF;
    tmem.bytes[0x817] ^= 0x0F;
    EXPECT_EQ(TMEMHasher::hash(tmem.bytes, tile, 16, 2, 0x8000, 5), v5Before);
    EXPECT_NE(TMEMHasher::hash(tmem.bytes, tile, 16, 2, 0x8000, 4), v4Before);
    // Entry 1 is.
    tmem.bytes[0x809] ^= 0xFF;
    EXPECT_NE(TMEMHasher::hash(tmem.bytes, tile, 16, 2, 0x8000, 5), v5Before);
}

TEST(TMEMHasher, Version5FeedsAFullMaskWordAsItsQuarterAfterLowerEntries) {
    Tmem tmem;
    // CI8, one row of 72 texels: indices 64 to 127 (all of mask word 1), then index 3.
    for (std::uint32_t i = 0; i < 64; i++) {
        tmem.bytes[i] = static_cast<std::uint8_t>(64 + i);
    }
    for (std::uint32_t i = 64; i < 72; i++) {
        tmem.bytes[i] = 3;
    }
    const LoadTile tile = tileOf(2, 1, 9, 0);
    Bytes stream;
    tmem.append(stream, 0, 72);
    // Index 3 appears last in the texels but its entry comes first here: palette entries go in
    // ascending index order, not in order of use.
    tmem.append(stream, 0x800 + 3 * 8, 8);
    // Entries 64 to 127 start at 64 * 8 = 512 and fill 64 * 8 = 512 bytes, a quarter of the
    // 2048-byte palette.
    tmem.append(stream, 0x800 + 512, 512);
    appendTail(stream, 72, 1, 0xC000, tile);
    EXPECT_EQ(TMEMHasher::hash(tmem.bytes, tile, 72, 1, 0xC000, 5), xxh3(stream));
}

TEST(TMEMHasher, OlderVersionsHashThePaletteWhole) {
    Tmem tmem;
    struct Case {
        std::uint8_t siz;
        std::uint8_t palette;
        std::uint32_t start;
        std::uint32_t bytes;
    };
    // Version 3: texels wrap at 2048 with a palette; 4-bit palette 15 ends at TMEM's end.
    const Case cases[] = {{0, 15, 0x800 + 15 * 128, 128}, {0, 3, 0x800 + 3 * 128, 128}, {1, 7, 0x800, 2048}};
    for (const Case& c : cases) {
        const LoadTile tile = tileOf(2, c.siz, 2, 0x10, c.palette);
        // Either width makes a 16-byte row, equal to the stride, so one texel range of 64 bytes
        // serves all the cases.
        const std::uint16_t width = c.siz == 0 ? 32 : 16;
        Bytes stream;
        tmem.append(stream, 0x80, 16 * 3 + 16);
        tmem.append(stream, c.start, c.bytes);
        appendTail(stream, width, 4, 0x8000, tile);
        EXPECT_EQ(TMEMHasher::hash(tmem.bytes, tile, width, 4, 0x8000, 3), xxh3(stream)) << int(c.siz);
    }
}

TEST(TMEMHasher, RowsEightApartAndEightLongAreContiguousInVersionsOneAndTwo) {
    Tmem tmem;
    // RGBA16, 4 texels (8 bytes) a row, rows 8 bytes apart.
    const LoadTile tile = tileOf(0, 2, 1, 0x20);
    Bytes stream;
    tmem.append(stream, 0x100, 32);
    appendTail(stream, 4, 4, 0, tile);
    EXPECT_EQ(TMEMHasher::hash(tmem.bytes, tile, 4, 4, 0, 1), xxh3(stream));
    EXPECT_EQ(TMEMHasher::hash(tmem.bytes, tile, 4, 4, 0, 2), xxh3(stream));
}

TEST(TMEMHasher, WiderStridesAreHashedRowByRowFromVersionTwo) {
    Tmem tmem;
    // RGBA16, 3 texels (6 bytes) a row, rows 16 bytes apart, 3 rows.
    const LoadTile tile = tileOf(0, 2, 2, 0);
    Bytes contiguous;
    // Version 1 takes one span from the first row's start to the last row's end: 38 bytes,
    // including the 10-byte gaps between rows.
    tmem.append(contiguous, 0, 16 * 2 + 6);
    appendTail(contiguous, 3, 3, 0, tile);
    EXPECT_EQ(TMEMHasher::hash(tmem.bytes, tile, 3, 3, 0, 1), xxh3(contiguous));

    Bytes rows;
    tmem.append(rows, 0, 6);
    tmem.append(rows, 16, 6);
    tmem.append(rows, 32, 6);
    appendTail(rows, 3, 3, 0, tile);
    EXPECT_EQ(TMEMHasher::hash(tmem.bytes, tile, 3, 3, 0, 3), xxh3(rows));

    // Version 4: the odd row's partial word is read with its halves swapped.
    Bytes swapped;
    tmem.append(swapped, 0, 6);
    // With halves swapped, the row's first four bytes lie at 20 to 23 and its last two at 16 and
    // 17. The stream takes them in address order and leaves out 18 and 19.
    tmem.append(swapped, 16, 2);
    tmem.append(swapped, 20, 4);
    tmem.append(swapped, 32, 6);
    appendTail(swapped, 3, 3, 0, tile);
    EXPECT_EQ(TMEMHasher::hash(tmem.bytes, tile, 3, 3, 0, 4), xxh3(swapped));
}

TEST(TMEMHasher, OddRowTailsOfFourBytesOrLessComeFromTheSecondWord) {
    Tmem tmem;
    // I8, 12 texels a row (one whole word and 4 bytes), rows 24 bytes apart.
    const LoadTile tile = tileOf(4, 1, 3, 0);
    Bytes stream;
    tmem.append(stream, 0, 12);
    // The whole word of the odd row, bytes 24 to 31, is taken entirely, so swapping its halves
    // changes nothing in address order. The 4-byte tail comes from 36 to 39 rather than 32 to 35.
    tmem.append(stream, 24, 8);
    tmem.append(stream, 24 + 8 + 4, 4);
    appendTail(stream, 12, 2, 0, tile);
    EXPECT_EQ(TMEMHasher::hash(tmem.bytes, tile, 12, 2, 0, 5), xxh3(stream));
}

TEST(TMEMHasher, RangesWrapAtTheEndOfTheRegion) {
    Tmem tmem;
    // I8 at TMEM word 0x1F8 (byte 4032), two contiguous rows of 64 bytes.
    const LoadTile tile = tileOf(4, 1, 8, 0x1F8);
    Bytes stream;
    tmem.append(stream, 4032, 64);
    tmem.append(stream, 0, 64);
    appendTail(stream, 64, 2, 0, tile);
    EXPECT_EQ(TMEMHasher::hash(tmem.bytes, tile, 64, 2, 0, 5), xxh3(stream));

    // With a palette (version 3 and later) the texels wrap at 2048.
    const LoadTile paletted = tileOf(2, 1, 8, 0xF8);
    Bytes wrapped;
    tmem.append(wrapped, 1984, 64);
    // Texels start at 0xF8 * 8 = 1984 and reach 2048 after one row. The second row restarts at 0,
    // because the upper half holds the palette.
    tmem.append(wrapped, 0, 64);
    tmem.append(wrapped, 0x800, 2048);
    appendTail(wrapped, 64, 2, 0x8000, paletted);
    EXPECT_EQ(TMEMHasher::hash(tmem.bytes, paletted, 64, 2, 0x8000, 4), xxh3(wrapped));
}

TEST(TMEMHasher, RGBA32HashesBothHalves) {
    Tmem tmem;
    const LoadTile tile = tileOf(0, 3, 1, 0);
    Bytes stream;
    tmem.append(stream, 0, 16);
    // Each half holds two of a texel's four bytes, so 4 x 2 texels take 16 bytes at the same
    // offset in both halves.
    tmem.append(stream, 2048, 16);
    appendTail(stream, 4, 2, 0, tile);
    const std::uint64_t before = TMEMHasher::hash(tmem.bytes, tile, 4, 2, 0, 5);
    EXPECT_EQ(before, xxh3(stream));
    // Byte 2050 lies in the upper half's range, so the hash must change.
    tmem.bytes[2050] ^= 0x40;
    EXPECT_NE(TMEMHasher::hash(tmem.bytes, tile, 4, 2, 0, 5), before);
}

TEST(TMEMHasher, SizeIsPartOfTheHash) {
    Tmem tmem;
    // 2,048 bytes of RGBA16 either way.
    const LoadTile square = tileOf(0, 2, 8, 0);
    const LoadTile wide = tileOf(0, 2, 16, 0);
    Bytes squareStream;
    tmem.append(squareStream, 0, 2048);
    appendTail(squareStream, 32, 32, 0, square);
    Bytes wideStream;
    tmem.append(wideStream, 0, 2048);
    appendTail(wideStream, 64, 16, 0, wide);
    const std::uint64_t a = TMEMHasher::hash(tmem.bytes, square, 32, 32, 0, 5);
    const std::uint64_t b = TMEMHasher::hash(tmem.bytes, wide, 64, 16, 0, 5);
    EXPECT_EQ(a, xxh3(squareStream));
    EXPECT_EQ(b, xxh3(wideStream));
    EXPECT_NE(a, b);
    // The same tile sampled at another size.
    EXPECT_NE(TMEMHasher::hash(tmem.bytes, square, 64, 16, 0, 5), a);
}

// TMEM between two inaccessible pages: a read outside the 4,096 bytes faults.
TEST(TMEMHasher, NoTileReadsOutsideTMEM) {
    const long page = ::sysconf(_SC_PAGESIZE);
    // A smaller page would put the 4096-byte image partly below the writable page.
    ASSERT_GE(page, 4096);
    auto* base = static_cast<std::uint8_t*>(
        ::mmap(nullptr, static_cast<std::size_t>(page) * 3, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(base, MAP_FAILED);
    std::uint8_t* writable = base + page;
    ASSERT_EQ(::mprotect(writable, static_cast<std::size_t>(page), PROT_READ | PROT_WRITE), 0);
    // The image ends flush with the writable page, so reading byte 4096 touches the guard page
    // after it. With 4096-byte pages it also starts flush, and byte -1 hits the guard page before
    // it.
    std::uint8_t* tmem = writable + page - 4096;
    std::mt19937 random(20261216);
    for (int i = 0; i < 4096; i++) {
        tmem[i] = static_cast<std::uint8_t>(random());
    }
    std::uint64_t combined = 0;
    for (int i = 0; i < 20000; i++) {
        LoadTile tile;
        tile.fmt = static_cast<std::uint8_t>(random() % 8);
        tile.siz = static_cast<std::uint8_t>(random() % 4);
        tile.line = static_cast<std::uint16_t>(random());
        tile.tmem = static_cast<std::uint16_t>(random());
        tile.palette = static_cast<std::uint8_t>(random());
        // Every seventh width spans the full 16-bit range; the others stay below 1100. Zero can
        // occur for both width and height.
        const auto width = static_cast<std::uint16_t>(i % 7 == 0 ? random() : random() % 1100);
        const auto height = static_cast<std::uint16_t>(i % 11 == 0 ? random() % 5000 : random() % 130);
        const std::uint32_t tluts[] = {0, 0x8000, 0xC000, 0x4000};
        combined ^= TMEMHasher::hash(tmem, tile, width, height, tluts[random() % 4], random() % 6);
    }
    // The main check is reaching this point without a fault; the XOR gives every result a use.
    EXPECT_NE(combined, 0u);
    ::munmap(base, static_cast<std::size_t>(page) * 3);
}

} // namespace
} // namespace Lanth
