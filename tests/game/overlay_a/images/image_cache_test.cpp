/*
 * Runs the guest's image cache functions in a simulated world and reads back the cache table, the
 * heap and the text renderer's slots. A file request makes an entry but answers 0 until the
 * end-of-frame load has given it a block, while a text is answered at once with its renderer slot.
 * The ageing pass counts entries down and releases those it finds at 0, so the frame tests run
 * requests, pass and loads in that order. Several tests end by comparing the heap with its state
 * before the first request, which shows a block left behind. The last test covers a separate
 * lookup in offset tables.
 */
#include "../overlay_a_world.hpp"

#include "character_world.hpp"
#include "heap_view.hpp"
#include "lzss_encoder.hpp"

#include "game/functions.hpp"
#include "game/kernel/text/text.hpp"
#include "game/overlay_a/images/image_cache.hpp"
#include "game/overlay_a/images/image_cache_entry.hpp"
#include "game/overlay_a/images/text_sprite_slot.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace overlay_a_test;
using character_test::neighbours;
namespace cache = game::image_cache;
namespace slot = game::text_sprite_slot;

// The full-table test fills its entries with ids from 100 on, so these two have to stay outside
// that range.
constexpr s32 stored_id = 40;
constexpr s32 packed_id = 41;
// Values of an entry's fourth word. Pending stands from the first request until a load succeeds;
// text_flag marks an entry whose data is a renderer slot and not a file block.
constexpr u32 pending = 1;
constexpr u32 text_flag = 2;
constexpr u32 style = 0x8030;

// gtest builds a new fixture for each test, so the table starts with no used entry and fills from
// index 0. The tests rely on this when they read entry 0 or 1 by number.
class ImageCache : public ::testing::Test {
protected:
    // The sizes differ, 300 and 1500 bytes, so a logged allocation shows which file it was made
    // for.
    ImageCache() : stored(patterned(300, 1)), packed(lzss_test::sample_data(1500, 7)) {
        w.put_file(stored_id, stored);
        w.put_packed_file(packed_id, packed);
        // Taken after the files are placed and before any request, so a later comparison shows
        // what the test itself left allocated.
        earlier = heap_view::allocated(w);
    }

    // Only the key tells a free entry from a used one; the count survives a release and says
    // nothing.
    std::size_t used_entries() const {
        const auto all = w.cache_entries();
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [](const CacheEntry& e) { return e.key != -1; }));
    }
    // The slot table is reached through a pointer in guest memory, so its address is read at the
    // time of the call.
    u32 text_slot(u32 i) const { return w.u32_at(game::text::slot_table) + slot::size * i; }
    // The blocks taken are remembered because give_heap_back needs their addresses to make room
    // again.
    void exhaust_heap() { held = heap_view::leave_free(w, 1); }
    // Frees through the guest's own function, then forgets the blocks so that a second call cannot
    // free them twice.
    void give_heap_back() {
        for (u32 block : held) {
            w.call(func_800009A0, {block});
        }
        held.clear();
    }

    OverlayAWorld w;
    std::vector<u8> stored;
    std::vector<u8> packed;
    std::vector<heap_view::Block> earlier;
    std::vector<u32> held;
};

// The counts differ from entry to entry, 5, 6, 7 and so on, so a count that was cleared or moved
// to a neighbour would show.
TEST_F(ImageCache, EmptyingFreesEveryEntryAndLeavesTheCounts) {
    for (u32 i = 0; i < cache::entry_count; i++) {
        w.put_words(cache::entry(i), {0x1234, 0x80001000, 5 + i, 3});
    }
    w.empty_cache();
    for (u32 i = 0; i < cache::entry_count; i++) {
        ASSERT_EQ(w.cache_entry(i), (CacheEntry{-1, 0, static_cast<s32>(5 + i), 0})) << i;
    }
}

TEST_F(ImageCache, AFileAnswersZeroUntilTheEndOfFrameLoad) {
    EXPECT_EQ(w.image(stored_id), 0u);
    // A different style still finds the same entry: for a file the style plays no part, whereas
    // for a text it makes another image.
    EXPECT_EQ(w.image(stored_id, 0x1234), 0u) << "asked twice on the first frame";
    EXPECT_EQ(w.cache_entry(0), (CacheEntry{stored_id, 0, 2, pending})) << "a pending entry's count stays";
    EXPECT_EQ(used_entries(), 1u);

    // No ageing pass runs in this test, so the count is still 2 after the load and the 3 seen
    // further down comes from the next request alone.
    w.call(func_800EC374);
    const CacheEntry loaded = w.cache_entry(0);
    ASSERT_NE(loaded.data, 0u);
    EXPECT_EQ(loaded.flags, 0u);
    EXPECT_EQ(heap_view::units_at(w, loaded.data), heap_view::units_for(300));
    EXPECT_EQ(w.file_at(loaded.data, stored.size()), stored);

    EXPECT_EQ(w.image(stored_id), loaded.data);
    EXPECT_EQ(w.cache_entry(0).keep, 3);
    EXPECT_EQ(used_entries(), 1u);
}

TEST_F(ImageCache, ACompressedFileLoadsUnpacked) {
    EXPECT_EQ(w.image(packed_id), 0u);
    EXPECT_EQ(w.image(stored_id), 0u);
    // The log may already hold allocations, so the new ones are counted from this point.
    const std::size_t before = neighbours().allocations.size();
    w.call(func_800EC374);
    // Table order: the compressed file's block, its packed copy (freed again), then the stored file's.
    const auto& taken = neighbours().allocations;
    ASSERT_EQ(taken.size(), before + 3);
    // The block for the unpacked data comes first, at its full 1500 bytes. The packed copy at
    // before + 1 is not measured, as its size depends on the encoder.
    EXPECT_EQ(taken[before].size, packed.size());
    EXPECT_EQ(taken[before + 2].size, stored.size());
    EXPECT_EQ(w.cache_entry(0).data, taken[before].address);
    EXPECT_EQ(w.cache_entry(1).data, taken[before + 2].address);
    EXPECT_EQ(w.file_at(w.image(packed_id), packed.size()), packed);
    EXPECT_EQ(w.file_at(w.image(stored_id), stored.size()), stored);
}

// Frames as overlay A runs them: the requests, the sub-overlay's ageing pass,
// the end-of-frame loads.
struct Lifetime {
    const char* name;
    int requests_per_frame;
    int last_frame;     // of the requests
    int released_frame; // whose ageing pass releases the entry
};

class ImageLifetimes : public ImageCache, public ::testing::WithParamInterface<Lifetime> {};

TEST_P(ImageLifetimes, AnImageGoesTheFramesItsCountAllows) {
    const Lifetime& p = GetParam();
    u32 block = 0;
    // Goes one frame past the release, so that the load after that pass is also seen not to bring
    // the entry back.
    for (int frame = 1; frame <= p.released_frame + 1; frame++) {
        for (int r = 0; frame <= p.last_frame && r < p.requests_per_frame; r++) {
            const u32 answer = w.image(stored_id);
            if (frame > 1) {
                ASSERT_NE(answer, 0u) << "frame " << frame;
                // block is 0 until the first real answer. From then on another address would mean
                // that the file had been loaded a second time.
                ASSERT_TRUE(block == 0 || answer == block) << "frame " << frame << ": loaded once";
                block = answer;
            }
        }
        // The pass comes before the load, so an entry made on frame 1 with count 2 is already down
        // to 1 when its file arrives.
        w.call(func_800EC274);
        const bool still_there = w.cache_entry(0).key == stored_id;
        ASSERT_EQ(still_there, frame < p.released_frame) << "after the pass of frame " << frame;
        w.call(func_800EC374);
    }
    EXPECT_EQ(heap_view::allocated(w), earlier) << "its block went back to the heap";
}

// A new entry has count 2, a request for a loaded file adds one up to 3, and a pass takes one away
// or releases an entry found at 0. Asked for once per frame, the entry leaves frame 6 with 1 and
// frame 7 with 0, and goes on frame 8. Asked for twice, frame 2 raises 1 to 3 and leaves 2, so
// frames 6, 7 and 8 leave 2, 1 and 0 and frame 9 releases it. Five requests gain nothing more
// because of the limit.
INSTANTIATE_TEST_SUITE_P(Frames, ImageLifetimes,
                         ::testing::Values(Lifetime{"OncePerFrame", 1, 6, 8}, Lifetime{"TwicePerFrame", 2, 6, 9},
                                           Lifetime{"FiveTimesPerFrame", 5, 6, 9},
                                           Lifetime{"OnlyTheFirstFrame", 1, 1, 3}),
                         [](const auto& p) { return std::string(p.param.name); });

// On frame 1 the file is pending, so three requests leave the count at 2 and the pass makes it 1.
// Later the requests bring it to the limit of 3 and the pass back to 2, so it neither grows nor
// runs out.
TEST_F(ImageCache, AnImageAskedForOnEveryFrameStays) {
    for (int frame = 1; frame <= 40; frame++) {
        w.image(stored_id);
        w.image(stored_id);
        w.image(stored_id);
        w.end_frame();
        ASSERT_EQ(w.cache_entry(0).key, stored_id) << frame;
        ASSERT_EQ(w.cache_entry(0).keep, frame == 1 ? 1 : 2) << frame;
    }
}

// Requests do not raise a pending entry's count. It runs 2, 1, 0 over two passes and the third
// finds 0, however often the file is asked for.
TEST_F(ImageCache, AFileTheHeapCannotTakeWaitsAndIsGoneAtTheThirdPass) {
    exhaust_heap();
    for (int frame = 1; frame <= 3; frame++) {
        EXPECT_EQ(w.image(stored_id), 0u) << frame;
        w.call(func_800EC274);
        if (frame < 3) {
            EXPECT_EQ(w.cache_entry(0), (CacheEntry{stored_id, 0, 2 - frame, pending})) << frame;
        } else {
            EXPECT_EQ(w.cache_entry(0).key, -1) << "released at the third pass though asked for";
        }
        w.call(func_800EC374);
        if (frame < 3) {
            EXPECT_EQ(w.cache_entry(0).data, 0u) << "still pending after a failed load";
            EXPECT_EQ(w.cache_entry(0).flags, pending);
        }
    }
    // Asked for again, it is made anew; with room it loads at the end of that frame.
    EXPECT_EQ(w.image(stored_id), 0u);
    EXPECT_EQ(w.cache_entry(0), (CacheEntry{stored_id, 0, 2, pending}));
    // The heap is still full here, so this load fails and must leave the entry pending; otherwise
    // the load after give_heap_back would have nothing to complete.
    w.call(func_800EC374);
    EXPECT_EQ(w.cache_entry(0).data, 0u);
    give_heap_back();
    w.call(func_800EC374);
    EXPECT_NE(w.cache_entry(0).data, 0u);
    EXPECT_EQ(w.cache_entry(0).flags, 0u);
    EXPECT_EQ(w.file_at(w.image(stored_id), stored.size()), stored);
}

// The request names the string's address, but the entry is stored under the address of the
// renderer's slot, which serves as both key and data.
TEST_F(ImageCache, ATextKeyAnswersItsSlotAtOnce) {
    const u32 t = w.text(0, "IW.");
    const u32 s = w.image(static_cast<s32>(t), 0xABCD0000u | style);
    ASSERT_EQ(s, text_slot(0)) << "the renderer's first slot";
    EXPECT_EQ(w.u32_at(s + slot::key), t);
    EXPECT_EQ(w.u16_at(s + slot::flags), style) << "only the style's low half goes to the renderer";
    EXPECT_EQ(w.cache_entry(0), (CacheEntry{static_cast<s32>(s), s, 3, text_flag}));

    EXPECT_EQ(w.image(static_cast<s32>(t), style), s);
    // Texts start at 3 and a hit takes them to 4, one more than a loaded file reaches.
    EXPECT_EQ(w.cache_entry(0).keep, 4);
    EXPECT_EQ(used_entries(), 1u);

    // Another style is another image.
    const u32 other = w.image(static_cast<s32>(t), 0x8000);
    EXPECT_EQ(other, text_slot(1));
    EXPECT_EQ(w.cache_entry(1), (CacheEntry{static_cast<s32>(other), other, 3, text_flag}));
}

// The two top bits are set on the code, 5 | 0xC0000000 = 0xC0000005, and the result stands where a
// text's address would.
TEST_F(ImageCache, ACharacterCodeIsATextKey) {
    const u32 s = w.call(func_800EC0F0, {5, style});
    ASSERT_NE(s, 0u);
    EXPECT_EQ(w.u32_at(s + slot::key), 0xC0000005u);
    EXPECT_EQ(w.cache_entry(0), (CacheEntry{static_cast<s32>(s), s, 3, text_flag}));
    EXPECT_EQ(w.call(func_800EC0F0, {0xC0000005u, style}), s) << "the top bits set twice are the same key";
}

TEST_F(ImageCache, TheAgeingPassReopensTheTextBudgetAndHandsTextsBack) {
    const u32 t = w.text(0, "WWWW");
    const u32 s = w.image(static_cast<s32>(t), style);
    ASSERT_NE(s, 0u);
    // Read while the slot is in use, because the release frees this block and clears the slot's
    // key.
    const u32 image = w.u32_at(s + slot::image);
    w.put_u32(game::text::budget, 0x1234);
    w.call(func_800EC274);
    EXPECT_EQ(w.u32_at(game::text::budget), 0u);
    w.call(func_800EC274);
    w.call(func_800EC274);
    EXPECT_EQ(w.cache_entry(0).key, static_cast<s32>(s)) << "count 3 goes 2, 1, 0: still there";
    w.call(func_800EC274);
    EXPECT_EQ(w.cache_entry(0).key, -1);
    EXPECT_EQ(w.u32_at(s + slot::key), 0u) << "the slot is free again";
    EXPECT_EQ(neighbours().frees.back(), image);
    EXPECT_EQ(heap_view::allocated(w), earlier);
}

// This slot is made by the renderer directly and has no cache entry, so the pass has to look
// through the renderer's slots as well as the cache table. The key goes from 0xFFFFFFFF, marked,
// to 0, free.
TEST_F(ImageCache, ASlotMarkedForReleaseIsFreedByThePass) {
    const u32 t = w.text(0, "II");
    const u32 s = w.call(func_80008EE8, {t, style});
    ASSERT_NE(s, 0u);
    w.call(func_800094C0, {t, style});
    ASSERT_EQ(w.u32_at(s + slot::key), 0xFFFFFFFFu);
    w.call(func_800EC274);
    EXPECT_EQ(w.u32_at(s + slot::key), 0u);
    EXPECT_EQ(heap_view::allocated(w), earlier);
}

TEST_F(ImageCache, WithAFullTableANewKeyMakesNothing) {
    for (s32 i = 0; i < static_cast<s32>(cache::entry_count); i++) {
        // Distinct ids from 100 to 227, one for each entry. None is 40, so the request for
        // stored_id below cannot be a hit.
        ASSERT_EQ(w.image(100 + i), 0u);
    }
    const auto full = w.cache_entries();
    const auto blocks = heap_view::allocated(w);
    EXPECT_EQ(w.image(stored_id), 0u);
    EXPECT_EQ(w.cache_entries(), full);

    const u32 t = w.text(0, "I.I");
    EXPECT_EQ(w.image(static_cast<s32>(t), style), 0u);
    EXPECT_EQ(w.cache_entries(), full);
    EXPECT_EQ(w.u32_at(text_slot(0) + slot::key), 0u) << "the renderer's fresh slot was handed back";
    EXPECT_EQ(heap_view::allocated(w), blocks);

    // Requests succeed again once the pass has released entries.
    w.end_frame();
    // Two frames take the counts from 2 to 0 without releasing anything; the third pass finds 0
    // everywhere and empties the table at once.
    w.end_frame();
    EXPECT_EQ(used_entries(), 128u);
    w.end_frame();
    EXPECT_EQ(used_entries(), 0u);
    EXPECT_EQ(w.image(stored_id), 0u);
    EXPECT_EQ(w.cache_entry(0), (CacheEntry{stored_id, 0, 2, pending}));
}

// File ids run from 1 to 10311. The key -1 is also what a free entry holds, so a search must not
// take it for a match.
TEST_F(ImageCache, KeysOutsideTheFileIdsMakeNothing) {
    const auto empty = w.cache_entries();
    for (s32 key : {-1, 0, 10312, 0x7FFFFFFF}) {
        EXPECT_EQ(w.image(key), 0u) << key;
        EXPECT_EQ(w.cache_entries(), empty) << key;
    }
    EXPECT_EQ(w.image(10311), 0u);
    EXPECT_EQ(w.cache_entry(0), (CacheEntry{10311, 0, 2, pending})) << "the last file id is one";
    EXPECT_EQ(w.image(1), 0u);
    EXPECT_EQ(w.cache_entry(1).key, 1);
}

TEST_F(ImageCache, ReleasingAllFreesTheBlocksOfLoadedEntriesOnly) {
    w.image(stored_id);
    w.call(func_800EC374);
    const u32 file_block = w.image(stored_id);
    const u32 t = w.text(0, "L");
    const u32 s = w.image(static_cast<s32>(t), style);
    ASSERT_NE(s, 0u);
    const u32 text_image = w.u32_at(s + slot::image);
    w.image(packed_id);
    ASSERT_EQ(w.cache_entry(2).flags, pending);
    // Cleared so that the list compared below holds just what the release frees, in table order.
    neighbours().frees.clear();

    w.call(func_800EC1B8);
    EXPECT_EQ(neighbours().frees, (std::vector<u32>{file_block, text_image}));
    // Entry 2 was still pending: it is reset like the others but had no block to free.
    for (u32 i = 0; i < 3; i++) {
        const CacheEntry e = w.cache_entry(i);
        EXPECT_EQ(e.key, -1) << i;
        EXPECT_EQ(e.data, 0u) << i;
        EXPECT_EQ(e.flags, 0u) << i;
    }
    EXPECT_EQ(w.cache_entry(0).keep, 3) << "counts are not cleared";
    EXPECT_EQ(w.u32_at(s + slot::key), 0u);
    EXPECT_EQ(heap_view::allocated(w), earlier);
}

TEST_F(ImageCache, ReleasingOneKeyTakesTheFirstMatchOnly) {
    w.image(stored_id);
    w.image(packed_id);
    w.call(func_800EC374);
    const u32 packed_block = w.cache_entry(1).data;
    neighbours().frees.clear();
    // 0xFFFFFFFF equals the key of the free entries, yet asking for its release must free nothing.
    for (u32 key : {0xFFFFFFFFu, 7u, 0u}) {
        w.call(func_800EC110, {key});
    }
    EXPECT_TRUE(neighbours().frees.empty()) << "no entry matches";
    EXPECT_EQ(used_entries(), 2u);
    w.call(func_800EC110, {static_cast<u32>(packed_id)});
    EXPECT_EQ(neighbours().frees, std::vector<u32>{packed_block});
    EXPECT_EQ(w.cache_entry(0).key, stored_id);
    EXPECT_EQ(w.cache_entry(1).key, -1);
    // The freed entry is the first free one again.
    w.image(stored_id + 100);
    EXPECT_EQ(w.cache_entry(1).key, stored_id + 100);
}

struct OffsetCase {
    std::vector<u8> count; // as stored, first byte first
    s32 n;
    bool inside;
};

TEST(ImageCacheOffsets, AnEntryOfAnOffsetTableOrTheTableItself) {
    OverlayAWorld w;
    const u32 table = data_at;
    // Count and index are compared without sign: -1 becomes 0xFFFFFFFF and lies outside, while the
    // count 0x80000002 is large and lets 5 in. The count's first byte is the lowest, so {0, 1, 0,
    // 0} is 256.
    const OffsetCase cases[] = {
        {{2, 0, 0, 0}, 0, true},    {{2, 0, 0, 0}, 1, true},
        {{2, 0, 0, 0}, 2, false},   {{2, 0, 0, 0}, -1, false},
        {{0, 1, 0, 0}, 255, true},  {{0, 1, 0, 0}, 256, false},
        {{0, 0, 0, 1}, 1000, true}, {{0, 0, 0, 0}, 0, false},
        {{2, 0, 0, 0x80}, 5, true}, {{0xFF, 0xFF, 0xFF, 0xFF}, -1, false},
    };
    for (const OffsetCase& c : cases) {
        w.put_bytes(table, c.count);
        const u32 offset_word = table + 4 + 4 * static_cast<u32>(c.n);
        // The world is shared by the cases, so for count 0 and n 0 the first case's offset 0x100
        // is still in place. Skipping the count check there would answer table + 0x100.
        if (c.inside) {
            w.put_u32(offset_word, 0x100 + 8 * static_cast<u32>(c.n));
        }
        // Offsets count from the start of the table: n 1 stores 0x108 and answers table + 0x108.
        const u32 expected = c.inside ? table + 0x100 + 8 * static_cast<u32>(c.n) : table;
        EXPECT_EQ(w.call(func_800EC434, {table, static_cast<u32>(c.n)}), expected)
            << "count bytes " << int(c.count[0]) << " " << int(c.count[1]) << " " << int(c.count[2]) << " "
            << int(c.count[3]) << ", n " << c.n;
    }
}

} // namespace
