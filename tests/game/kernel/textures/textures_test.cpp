// Loading textures and palettes into owned buffers and through the shared
// cache, greying palettes, and mirroring textures.
#include "texture_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/images/mesh_record.hpp"
#include "game/kernel/textures/texture_cache_entry.hpp"
#include "game/kernel/textures/textures.hpp"

#include <gtest/gtest.h>

namespace texture_test {
namespace {

namespace tex = game::textures;
namespace record = game::mesh_record;
namespace entry = game::texture_cache_entry;

// Lies between pools_at and node_pool_at, so a test can stage a palette, texture or stray pointer
// here without going through the heap. An unexpected free of it then shows up in frees().
constexpr u32 spare_buffer = 0x80780000;

// Asks the guest code for its own count; cache() below walks the links by hand, so the two views
// check each other.
u32 cache_entries(TextureWorld& w) {
    return w.call(func_8000B1D0);
}

// count is in 16-bit entries, not bytes, hence the step of 2.
std::vector<u16> halves_at(const TextureWorld& w, u32 address, u32 count) {
    std::vector<u16> values;
    for (u32 i = 0; i < count; i++) {
        values.push_back(w.u16_at(address + 2 * i));
    }
    return values;
}

// ---- Owned buffers ----

TEST(OwnedBuffers, TextureBufferStartsAt2056AndOnlyGrows) {
    TextureWorld w;
    const u32 r = w.record_with_list(0);
    // The default 32 x 32 eight-bit shape needs 8 + 1024 = 1032 bytes. The three sizes fall below,
    // exactly on and above the 2056-byte starting buffer.
    const auto small = texture_file({.size = 1032}, 1);
    const auto exact = texture_file({.size = 2056}, 2);
    const auto large = texture_file({.size = 3000}, 3);
    w.put_asset(10, small);
    w.put_asset(11, exact);
    w.put_asset(12, large);

    // Only the low 16 bits of the ids count: palette 0x10000 keeps the palette.
    w.call(func_8000BBAC, {r, 0x1000A, 0x10000});
    ASSERT_EQ(w.allocation_sizes(), std::vector<u32>{2056});
    const u32 first = w.allocated()[0];
    EXPECT_EQ(w.u32_at(r + record::texture), first);
    EXPECT_EQ(w.u32_at(r + record::texture_capacity), 2056u);
    EXPECT_EQ(w.bytes_at(first, small.size()), small);
    EXPECT_EQ(w.u32_at(r + record::palette), 0u);

    // A file of exactly 2056 bytes still fits, so the buffer is reused in place: no second
    // allocation and no free.
    w.call(func_8000BBAC, {r, 11, 0});
    EXPECT_EQ(w.allocation_sizes().size(), 1u);
    EXPECT_TRUE(w.frees().empty());
    EXPECT_EQ(w.bytes_at(first, exact.size()), exact);

    // 3000 exceeds the capacity of 2056, so the old buffer is freed and the new one has the file's
    // own size, without rounding.
    w.call(func_8000BBAC, {r, 12, 0});
    EXPECT_EQ(w.frees(), std::vector<u32>{first});
    ASSERT_EQ(w.allocation_sizes(), (std::vector<u32>{2056, 3000}));
    EXPECT_EQ(w.u32_at(r + record::texture), w.allocated()[1]);
    EXPECT_EQ(w.u32_at(r + record::texture_capacity), 3000u);
    EXPECT_EQ(w.bytes_at(w.allocated()[1], large.size()), large);

    // Every load rebuilds the texture list from the new data.
    EXPECT_EQ(w.u32_at(w.list(0) + 8 * 10 + 4), w.allocated()[1] + 8 - 0x80000000u);
}

// The choice follows the size of the incoming file. Without a buffer, at least 32 bytes are
// allocated, so a 16-byte file gets 32. With one, files up to 32 bytes reuse it, and larger files
// replace it with a buffer of exactly their size. Entries are two bytes wide, so 34 is the
// smallest size that can cross the limit.
TEST(OwnedBuffers, PaletteBufferIsReplacedFor33BytesOrMore) {
    const struct {
        bool has_buffer;
        u32 bytes;
        bool frees;
        u32 allocates; // 0: none
    } cases[] = {{false, 16, false, 32}, {false, 64, false, 64}, {true, 32, false, 0},
                 {true, 2, false, 0},    {true, 34, true, 34},   {true, 64, true, 64}};
    for (const auto& c : cases) {
        TextureWorld w;
        const u32 r = w.record_with_list(0);
        // Texture id 0 in the call keeps this texture, so only the palette changes while the list
        // still has texture data to work from.
        w.put_u32(r + record::texture, w.place_texture(spare_buffer + 0x1000, {}));
        if (c.has_buffer) {
            w.put_u32(r + record::palette, spare_buffer);
        }
        std::vector<u16> entries(c.bytes / 2);
        for (u32 i = 0; i < entries.size(); i++) {
            entries[i] = static_cast<u16>(0x1000 + i);
        }
        w.put_asset(20, palette_file(entries));
        w.call(func_8000BBAC, {r, 0, 20});
        SCOPED_TRACE(testing::Message() << c.has_buffer << " " << c.bytes);
        EXPECT_EQ(w.frees(), c.frees ? std::vector<u32>{spare_buffer} : std::vector<u32>{});
        EXPECT_EQ(w.allocation_sizes(), c.allocates != 0 ? std::vector<u32>{c.allocates} : std::vector<u32>{});
        const u32 buffer = c.allocates != 0 ? w.allocated()[0] : spare_buffer;
        EXPECT_EQ(w.u32_at(r + record::palette), buffer);
        EXPECT_EQ(halves_at(w, buffer, static_cast<u32>(entries.size())), entries);
        // The texture was placed by hand and its capacity never set, so 0 here shows that a
        // palette load leaves that field alone.
        EXPECT_EQ(w.u32_at(r + record::texture_capacity), 0u);
    }
}

TEST(OwnedBuffers, AFailedAllocationLoadsNothing) {
    TextureWorld w;
    const u32 r = w.record_with_list(0);
    w.put_asset(10, texture_file({}));
    w.put_asset(20, palette_file({1, 2, 3}));
    // Greying is switched on so that the failed palette load is also tried with a grey pass due
    // after it.
    w.put_u16(tex::grey_mode, 1);
    // The value is the index of the first allocation to fail, so 0 refuses them all.
    neighbours().fail_allocations_from = 0;
    w.call(func_8000BBAC, {r, 10, 20});
    EXPECT_EQ(w.u32_at(r + record::texture), 0u);
    EXPECT_EQ(w.u32_at(r + record::texture_capacity), 0u);
    EXPECT_EQ(w.u32_at(r + record::palette), 0u);
    // Room is sought before the file is read: a refused allocation must not reach the ROM.
    EXPECT_TRUE(neighbours().loads.empty());
    // Without texture data there is no list to write.
    EXPECT_EQ(w.u32_at(w.list(0)), 0u);
}

// ---- Grey mode ----

TEST(GreyMode, GreysPalettesAsTheyLoadIntoOwnBuffers) {
    // R 8, G 10, B 6 greys to (8 + 10 x 2 + 6 x 0.5) x 0.25 = 7.75, kept as 7.
    const std::vector<u16> colours = {0x428D, 0x428C, 0x428D};
    // Each channel becomes 7 and the lowest bit, alpha, is kept: 7 x 0x0842 = 0x39CE, plus 1 gives
    // 0x39CF for 0x428D, while 0x428C stays even.
    const std::vector<u16> greyed = {0x39CF, 0x39CE, 0x39CF};
    // Only the value 1 greys. Mode 2 is there because a plain test for nonzero would wrongly pass
    // it.
    const struct {
        u16 mode;
        bool greys;
    } cases[] = {{1, true}, {0, false}, {2, false}};
    for (const auto& c : cases) {
        TextureWorld w;
        w.grey_weights(2.0, 0.5, 0.25);
        w.put_u16(tex::grey_mode, c.mode);
        const u32 r = w.record_with_list(0);
        w.put_u32(r + record::texture, w.place_texture(spare_buffer + 0x1000, {}));
        w.put_u32(r + record::palette, spare_buffer);
        w.put_u16(spare_buffer + 6, 0x428D); // past the file: never greyed
        w.put_asset(20, palette_file(colours));
        w.call(func_8000BBAC, {r, 0, 20});
        auto expected = c.greys ? greyed : colours;
        expected.push_back(0x428D);
        EXPECT_EQ(halves_at(w, spare_buffer, 4), expected) << c.mode;
    }
}

TEST(GreyMode, CachedPalettesAreNotGreyed) {
    TextureWorld w;
    w.grey_weights(2.0, 0.5, 0.25);
    w.put_u16(tex::grey_mode, 1);
    w.put_asset(30, texture_file({}));
    w.put_asset(31, palette_file({0x428D, 0x428D}));
    const u32 r = w.record_with_list(0);
    // Grey mode and weights are set just as for an owned buffer, yet the shared copy must keep the
    // colours of the file.
    w.call(func_8000BCFC, {r, 30, 31});
    EXPECT_EQ(halves_at(w, w.u32_at(r + record::palette), 2), (std::vector<u16>{0x428D, 0x428D}));
}

TEST(GreyMode, GreyingKeepsAlphaAndLetsLargeValuesSpill) {
    // The grey value is shifted into the three channels without a mask. In the last row 31 + 31 x
    // 4 + 31 x 4 = 279; shifted by 11, 6 and 1 and cut to 16 bits that gives 0xB800, 0x45C0 and
    // 0x022E, together 0xFFEE. Clamping to 31 would give 0xFFFE instead.
    const struct {
        double green, blue, scale;
        u16 before, after;
    } cases[] = {
        {2.0, 0.5, 0.25, 0x428D, 0x39CF},      {2.0, 0.5, 0.25, 0xFFFF, 0xDEF7}, // (31 + 62 + 15) x 0.25 = 27
        {2.0, 0.5, 0.25, 0x0001, 0x0001},      {2.0, 0.5, 0.25, 0x0000, 0x0000},
        {1.0, 1.0, 1.0 / 3.0, 0x07C0, 0x5294}, // a pure green of 31 gives 10.33
        {4.0, 4.0, 1.0, 0xFFFE, 0xFFEE},       // v = 279 runs into the other channels
    };
    for (const auto& c : cases) {
        TextureWorld w;
        w.grey_weights(c.green, c.blue, c.scale);
        w.put_halves(spare_buffer, {c.before, c.before, 0x1234});
        // The count is taken from the low 16 bits: 0x10002 means two entries, so the third,
        // 0x1234, must survive.
        w.call(func_8000BA34, {spare_buffer, 0x10002});
        EXPECT_EQ(halves_at(w, spare_buffer, 3), (std::vector<u16>{c.after, c.after, 0x1234})) << std::hex << c.before;
    }
    TextureWorld w;
    w.grey_weights(2.0, 0.5, 0.25);
    w.put_halves(spare_buffer, {0x428D});
    // A count of 0 must change nothing, which a loop that tests its count only after the first
    // entry would get wrong.
    w.call(func_8000BA34, {spare_buffer, 0});
    EXPECT_EQ(w.u16_at(spare_buffer), 0x428Du);
}

// ---- The shared cache ----

struct CacheEntry {
    u32 address;
    u16 id;
    u16 count;
    u32 data;
};

// Copies the linked list from head to tail, so the result keeps the cache's order. The limit of 16
// ends the walk if a broken link makes the list circular.
std::vector<CacheEntry> cache(const TextureWorld& w) {
    std::vector<CacheEntry> entries;
    for (u32 e = w.u32_at(tex::texture_cache); e != 0 && entries.size() < 16; e = w.u32_at(e + entry::next)) {
        entries.push_back({e, w.u16_at(e + entry::id), w.u16_at(e + entry::count), w.u32_at(e + entry::data)});
    }
    return entries;
}

std::vector<u16> cached_ids(const TextureWorld& w) {
    std::vector<u16> ids;
    for (const auto& e : cache(w)) {
        ids.push_back(e.id);
    }
    return ids;
}

TEST(TextureCache, RecordsShareOneCopyFreedOnTheLastRelease) {
    TextureWorld w;
    const auto texture = texture_file({});
    const auto palette = palette_file(std::vector<u16>(256, 0x1234));
    w.put_asset(30, texture);
    w.put_asset(31, palette);
    const u32 r0 = w.record_with_list(0);
    const u32 r1 = w.record_with_list(1);
    EXPECT_EQ(cache_entries(w), 0u);

    w.call(func_8000BCFC, {r0, 30, 31});
    w.call(func_8000BCFC, {r1, 30, 31});
    EXPECT_EQ(cache_entries(w), 2u);
    EXPECT_EQ(w.loads_of(30), 1);
    EXPECT_EQ(w.loads_of(31), 1);
    // Each file costs a 12-byte entry and then a buffer of the file's size, here 256 x 2 = 512 for
    // the palette. The second record adds no allocation, only a reference.
    EXPECT_EQ(w.allocation_sizes(), (std::vector<u32>{12, static_cast<u32>(texture.size()), 12, 512}));
    const auto entries = cache(w);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, 30);
    EXPECT_EQ(entries[0].count, 2);
    EXPECT_EQ(entries[1].id, 31);
    EXPECT_EQ(entries[1].count, 2);
    for (u32 r : {r0, r1}) {
        EXPECT_EQ(w.u32_at(r + record::texture), entries[0].data);
        EXPECT_EQ(w.u32_at(r + record::palette), entries[1].data);
    }
    EXPECT_EQ(w.bytes_at(entries[0].data, texture.size()), texture);
    // The list loads the shared copy.
    EXPECT_EQ(w.u32_at(w.list(1) + 8 * 4 + 4), entries[1].data - 0x80000000u);

    // The first release clears the record's pointers and lowers both counts from 2 to 1, but frees
    // nothing because r1 still uses the data.
    w.call(func_8000BEA8, {r0});
    EXPECT_EQ(w.u32_at(r0 + record::texture), 0u);
    EXPECT_EQ(w.u32_at(r0 + record::palette), 0u);
    EXPECT_TRUE(w.frees().empty());
    EXPECT_EQ(cache(w)[0].count, 1);
    EXPECT_EQ(cache(w)[1].count, 1);

    w.call(func_8000BEA8, {r1});
    // The last release frees the texture before the palette, and for each one the data before the
    // entry that points to it.
    EXPECT_EQ(w.frees(), (std::vector<u32>{entries[0].data, entries[0].address, entries[1].data, entries[1].address}));
    EXPECT_EQ(w.u32_at(tex::texture_cache), 0u);
    EXPECT_EQ(cache_entries(w), 0u);
}

TEST(TextureCache, EntriesJoinAtTheTailAndLeaveFromAnywhere) {
    TextureWorld w;
    for (u32 id : {5u, 6u, 7u}) {
        w.put_asset(id, id == 6 ? palette_file({1, 2}) : texture_file({}));
    }
    const u32 r0 = w.record_with_list(0);
    const u32 r1 = w.record_with_list(1);
    w.call(func_8000BCFC, {r0, 5, 6});
    // File 5 serves r0 as a texture and r1 as a palette. The cache matches on the id alone, so
    // both share one entry with a count of 2.
    w.call(func_8000BCFC, {r1, 7, 5});
    EXPECT_EQ(cached_ids(w), (std::vector<u16>{5, 6, 7}));
    EXPECT_EQ(cache(w)[0].count, 2);

    // Entry 6 drops to zero and is unlinked from the middle, so 5 must now link to 7. Entry 5
    // stays for r1.
    w.call(func_8000BEA8, {r0});
    EXPECT_EQ(cached_ids(w), (std::vector<u16>{5, 7}));
    EXPECT_EQ(cache(w)[0].count, 1);
    w.call(func_8000BEA8, {r1});
    EXPECT_TRUE(cached_ids(w).empty());
    // Three entries are gone, each with two frees: its data and itself.
    EXPECT_EQ(w.frees().size(), 6u);

    // An address the cache does not hold is forgotten without freeing anything.
    const u32 r2 = w.record(2);
    w.put_u32(r2 + record::texture, spare_buffer);
    w.put_u32(r2 + record::palette, 0);
    w.call(func_8000BEA8, {r2});
    EXPECT_EQ(w.u32_at(r2 + record::texture), 0u);
    EXPECT_EQ(w.frees().size(), 6u);
}

TEST(TextureCache, AFileTheHeapCannotHoldIsNotCached) {
    // With 0 the entry itself finds no room; with 1 the entry is allocated and its file buffer is
    // refused.
    for (int fail_from : {0, 1}) {
        TextureWorld w;
        w.put_asset(30, texture_file({}));
        const u32 r = w.record_with_list(0);
        neighbours().fail_allocations_from = fail_from;
        // The same id is asked for twice, so a half-made entry left in the list by the texture
        // request would be found by the palette request.
        w.call(func_8000BCFC, {r, 30, 30});
        EXPECT_EQ(cache_entries(w), 0u) << fail_from;
        EXPECT_EQ(w.u32_at(r + record::texture), 0u);
        EXPECT_EQ(w.u32_at(r + record::palette), 0u);
        // An entry whose file found no room is given back.
        EXPECT_EQ(w.frees(), fail_from == 1 ? std::vector<u32>{w.allocated()[0]} : std::vector<u32>{});
        EXPECT_EQ(w.loads_of(30), 0);
    }
}

// ---- Mirroring ----

TEST(Mirroring, ReversesEveryRow) {
    // Both shapes are 4 texels wide and 2 rows high. In the 4-bit case a row is 2 bytes, so the
    // nibbles must be swapped as well as the bytes.
    const struct {
        bool eight_bit;
        std::vector<u8> before;
        std::vector<u8> after;
    } cases[] = {
        {true, {1, 2, 3, 4, 5, 6, 7, 8}, {4, 3, 2, 1, 8, 7, 6, 5}},
        // 4-bit texels 1 2 3 4 | 5 6 7 8 read back 4 3 2 1 | 8 7 6 5.
        {false, {0x12, 0x34, 0x56, 0x78}, {0x43, 0x21, 0x87, 0x65}},
    };
    for (const auto& c : cases) {
        TextureWorld w;
        const u32 t = w.place_texture(spare_buffer, {.log2_width = 2, .log2_height = 1, .eight_bit = c.eight_bit});
        w.put_bytes(t + 8, c.before);
        // These two bytes follow the last row and must come through unchanged, which catches a
        // pass that runs too far.
        w.put_bytes(t + 8 + static_cast<u32>(c.before.size()), {0xAA, 0xBB});
        w.call(func_8000F660, {t});
        auto expected = c.after;
        expected.insert(expected.end(), {0xAA, 0xBB});
        EXPECT_EQ(w.bytes_at(t + 8, expected.size()), expected) << c.eight_bit;
        // One scratch row of the texture's width, given back.
        EXPECT_EQ(w.allocation_sizes(), std::vector<u32>{4});
        // The scratch row takes one byte per texel, so 4-bit textures also ask for 4 bytes, not 2.
        EXPECT_EQ(w.frees(), w.allocated());
    }
}

TEST(Mirroring, TwiceRestoresTheTextureAndRecordsMirrorTheirOwn) {
    for (bool eight_bit : {true, false}) {
        TextureWorld w;
        const TextureFile shape{.log2_width = 4, .log2_height = 3, .eight_bit = eight_bit};
        const auto original = texture_file(shape, 7);
        w.put_bytes(spare_buffer, original);
        const u32 r = w.record(0);
        w.put_u32(r + record::texture, spare_buffer);
        // This call takes the record and mirrors the texture it points to; func_8000F660 below
        // takes the texture address itself and undoes the change.
        w.call(func_8000C7D4, {r});
        // Without this check, two calls that did nothing would pass as a round trip. The compared
        // bytes include the header.
        EXPECT_NE(w.bytes_at(spare_buffer, original.size()), original);
        w.call(func_8000F660, {spare_buffer});
        EXPECT_EQ(w.bytes_at(spare_buffer, original.size()), original) << eight_bit;
    }
}

} // namespace
} // namespace texture_test
