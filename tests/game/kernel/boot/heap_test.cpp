// The game heap: where blocks come from, what a free puts back, and the free
// list's invariants over a long mixed run.
#include "boot_world.hpp"
#include "heap_view.hpp"

#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/heap/heap.hpp"
#include "game/kernel/heap/heap_block_header.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace boot_test {
namespace {

namespace heap = game::heap;
namespace hdr = game::heap_block_header;
using heap_view::Block;

// Drives the guest heap through its allocate and free calls, then reads the result back from guest
// memory as a list of blocks. Allocation cuts blocks from the high end of a free block, so
// consecutive requests on a fresh heap sit one below another, and the tests use that to place
// neighbours. Freeing merges a block with free ones that touch it, in a circular list reached
// through the rover. The first allocation sets the arena up, so a test allocates before it looks
// at blocks. The chain check ties the tests together, and the last test breaks a heap on purpose
// to show what that check reports.
class Heap : public KernelMachine {
protected:
    u32 alloc(u32 bytes) { return call(func_80000898, {bytes}); }
    void free(u32 address) { call(func_800009A0, {address}); }
    s32 count() const { return static_cast<s32>(m.u32_at(heap::allocated_blocks)); }

    // The invariants every heap state keeps.
    void expect_sound() const { EXPECT_EQ(heap_view::chain_faults(m), std::vector<std::string>{}); }
};

// 100 bytes need 7 granules of 16, and the header adds one, so the block is 8 units or 0x80 bytes.
// The arena ends at 0x8038F800, which puts the header at 0x8038F780 and the returned address 16
// bytes above it. The remaining 0x21D78 units stay free at the arena's start.
TEST_F(Heap, TheFirstAllocationSetsTheArenaUpAndTakesFromItsTop) {
    // Written before any allocation, so that the clearing done by the setup can be seen in the
    // middle of the arena.
    m.put_u32(heap::arena + 0x1000, 0xDEADBEEF);
    EXPECT_EQ(alloc(100), 0x8038F790u);
    EXPECT_EQ(heap_view::blocks(m), (std::vector<Block>{{0x80172000u, 0x21D78u, false}, {0x8038F780u, 8, true}}));
    EXPECT_EQ(m.u32_at(0x8038F780u + hdr::zero), 0u);
    // A lone free block links to itself: the list is a ring and has no null end.
    EXPECT_EQ(m.u32_at(0x80172000u + hdr::next), 0x80172000u);
    EXPECT_EQ(m.u32_at(heap::rover), 0x80172000u);
    EXPECT_EQ(m.u32_at(heap::arena + 0x1000), 0u) << "the arena is cleared when it is set up";
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

// The size is rounded up to 16 bytes and one unit is added for the header: 17 bytes give 2 + 1 = 3
// units, 0x1000 bytes give 0x100 + 1. A request for zero bytes still gets a block, made of the
// header alone.
TEST_F(Heap, SizesRoundUpToGranulesPlusTheHeader) {
    const struct {
        u32 bytes;
        u32 units;
    } cases[] = {{0, 1}, {1, 2}, {16, 2}, {17, 3}, {100, 8}, {0x1000, 0x101}};
    // Follows the lower edge of the blocks handed out. Nothing is freed in between, so each block
    // must end exactly where the one before it began.
    u32 top = heap::arena_end;
    for (const auto& c : cases) {
        const u32 block = alloc(c.bytes);
        top -= c.units * heap::granule;
        EXPECT_EQ(block, top + hdr::size) << c.bytes;
        EXPECT_EQ(heap_view::units_at(m, block), c.units) << c.bytes;
    }
    expect_sound();
}

// The block b is 14 units, between two allocated neighbours, so freeing it cannot merge it and the
// list holds it beside the large low remainder.
TEST_F(Heap, ARequestOfAFreeBlocksExactSizeTakesTheWholeBlock) {
    const u32 a = alloc(100);
    const u32 b = alloc(200);
    // Keeps b apart from the free remainder below it; without this block the free would merge the
    // two and no block of exactly 14 units would exist.
    alloc(100);
    free(b);
    ASSERT_EQ(heap_view::free_list(m).size(), 2u);
    EXPECT_EQ(alloc(200), b);
    EXPECT_EQ(heap_view::free_list(m).size(), 1u) << "the block left the list";
    free(b);
    // A smaller request splits it, taking the end.
    EXPECT_EQ(alloc(100), b + (heap_view::units_for(200) - heap_view::units_for(100)) * heap::granule);
    EXPECT_EQ(heap_view::free_list(m).size(), 2u);
    EXPECT_EQ(heap_view::units_at(m, a), 8u);
    expect_sound();
}

// The two outer 64-byte blocks stay allocated and act as walls, so the only possible merge is
// between the two in the middle. 100 and 300 bytes take 8 and 20 units, so the merged block has
// 28.
TEST_F(Heap, FreeingNeighboursInEitherOrderMergesThem) {
    for (const bool upper_first : {true, false}) {
        // The setup also restarts the allocation count, which is why the count is 2 in both rounds
        // although the first round leaves its walls allocated.
        m.put_u32(heap::rover, 0); // the next allocation sets the heap up afresh
        alloc(64);
        const u32 upper = alloc(100);
        const u32 lower = alloc(300);
        alloc(64);
        free(upper_first ? upper : lower);
        free(upper_first ? lower : upper);
        const std::vector<Block> free_blocks = heap_view::free_list(m);
        ASSERT_EQ(free_blocks.size(), 2u) << upper_first;
        // The order in which the list is read depends on the rover, so the merged block is found
        // by its address and not by its position.
        const Block merged = free_blocks[0].address == lower - hdr::size ? free_blocks[0] : free_blocks[1];
        EXPECT_EQ(merged.address, lower - hdr::size) << upper_first;
        EXPECT_EQ(merged.units, heap_view::units_for(100) + heap_view::units_for(300)) << upper_first;
        EXPECT_EQ(count(), 2) << upper_first;
        expect_sound();
    }
}

// Sizes run from 0 to 628 bytes, many of them not a multiple of the granule. After the frees, in a
// shuffled order, no fragment may remain: one lost merge would leave two or more blocks.
TEST_F(Heap, FreeingEverythingLeavesTheWholeArenaAsOneBlock) {
    std::vector<u32> blocks;
    for (u32 i = 0; i < 40; i++) {
        blocks.push_back(alloc(16 * i + i % 5));
    }
    std::mt19937 order(7);
    std::shuffle(blocks.begin(), blocks.end(), order);
    for (const u32 b : blocks) {
        free(b);
    }
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(heap_view::free_list(m), (std::vector<Block>{{heap::arena, heap::arena_units, false}}));
    EXPECT_EQ(m.u32_at(heap::arena + hdr::next), heap::arena);
}

TEST_F(Heap, FreeingZeroDoesNothing) {
    alloc(100);
    const std::vector<Block> before = heap_view::blocks(m);
    const u32 rover = m.u32_at(heap::rover);
    free(0);
    EXPECT_EQ(heap_view::blocks(m), before);
    EXPECT_EQ(m.u32_at(heap::rover), rover);
    EXPECT_EQ(count(), 1);
}

// The whole arena size plus a header is one unit more than the arena has, so this request fails
// whatever else is allocated.
TEST_F(Heap, AnAllocationNoFreeBlockHoldsReturnsZeroAndChangesNothing) {
    alloc(100);
    const std::vector<Block> before = heap_view::blocks(m);
    EXPECT_EQ(alloc(heap::arena_size), 0u);
    EXPECT_EQ(heap_view::blocks(m), before);
    EXPECT_EQ(count(), 1);
}

// The list cannot go empty: handing out its last block whole would leave that
// block linked, to be given out a second time and to stop a free from ever
// finding its place.
TEST_F(Heap, TheLastFreeBlockIsNeverHandedOutWhole) {
    const std::vector<u32> filler = heap_view::leave_free(m, 10);
    ASSERT_EQ(heap_view::free_list(m), (std::vector<Block>{{heap::arena, 10, false}}));
    // 9 granules plus the header make exactly the 10 units left. The fit is exact, yet it is
    // refused because this is the list's only block.
    EXPECT_EQ(alloc(9 * heap::granule), 0u);
    EXPECT_EQ(heap_view::free_list(m), (std::vector<Block>{{heap::arena, 10, false}}));
    // 8 granules plus the header take 9 units and leave a free block of one unit, which keeps the
    // list from going empty.
    const u32 most = alloc(8 * heap::granule);
    EXPECT_EQ(heap_view::units_at(m, most), 9u);
    // Even a zero-byte request needs one unit, which is again all of the last block, so it is
    // refused too.
    EXPECT_EQ(alloc(0), 0u);
    free(most);
    for (const u32 b : filler) {
        free(b);
    }
    EXPECT_EQ(heap_view::free_list(m), (std::vector<Block>{{heap::arena, heap::arena_units, false}}));
}

// With one free block left, freeing the block just below it must leave one
// merged block, not the absorbed block still linked.
TEST_F(Heap, FreeingTheBlockJustBelowTheOnlyFreeBlockLeavesOneMergedBlock) {
    // From the top down the units are 8, then 14 for b, then 20 for c, with the low free block
    // directly under c.
    alloc(100);
    const u32 b = alloc(200);
    const u32 c = alloc(300);
    free(b);
    const std::vector<Block> before = heap_view::free_list(m);
    ASSERT_EQ(before.size(), 2u);
    const Block low = before[0].address == heap::arena ? before[0] : before[1];
    ASSERT_EQ(low.address, heap::arena);
    // Taking one unit off for the header makes the request match the low block exactly. It may go
    // whole here because b is still in the list; afterwards b is the only free block.
    EXPECT_EQ(alloc((low.units - 1) * heap::granule), heap::arena + hdr::size) << "the low block is taken whole";
    ASSERT_EQ(heap_view::free_list(m), (std::vector<Block>{{b - hdr::size, heap_view::units_for(200), false}}));

    // c ends where b's header starts, so the two become one block of 14 + 20 = 34 units that
    // starts at c's header, and the rover has to move there from b.
    free(c);
    const u32 merged_units = heap_view::units_for(200) + heap_view::units_for(300);
    EXPECT_EQ(heap_view::free_list(m), (std::vector<Block>{{c - hdr::size, merged_units, false}}));
    EXPECT_EQ(m.u32_at(heap::rover), c - hdr::size);
    expect_sound();
    // The merged block is handed out once: two allocations that fill it never overlap.
    const u32 first = alloc(200);
    const u32 second = alloc(200);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_TRUE(first + 200 <= second - hdr::size || second + 200 <= first - hdr::size);
    expect_sound();
}

TEST_F(Heap, AMixedRunKeepsTheListSound) {
    std::mt19937 random(11);
    std::vector<std::pair<u32, u32>> held; // address, bytes
    for (int step = 0; step < 600; step++) {
        // About two steps in three allocate, so the number of live blocks grows over the run. The
        // empty test comes first, which also keeps the modulo below from dividing by zero.
        if (held.empty() || random() % 3 != 0) {
            const u32 bytes = random() % 4000;
            const u32 block = alloc(bytes);
            ASSERT_NE(block, 0u);
            ASSERT_TRUE(heap_view::in_arena(block - hdr::size));
            for (const auto& [other, other_bytes] : held) {
                ASSERT_TRUE(block + bytes <= other || other + other_bytes <= block) << "blocks never overlap";
            }
            // Writes every byte that was asked for. If a block were shorter than its request, this
            // would run over a neighbouring header and the next chain check would fail.
            guest::fill_guest(m.rdram(), block, 0x5A, bytes);
            held.emplace_back(block, bytes);
        } else {
            const std::size_t k = random() % held.size();
            free(held[k].first);
            held.erase(held.begin() + static_cast<std::ptrdiff_t>(k));
        }
        if (step % 50 == 0) {
            expect_sound();
        }
    }
    expect_sound();
    for (const auto& [block, bytes] : held) {
        free(block);
    }
    EXPECT_EQ(heap_view::free_list(m), (std::vector<Block>{{heap::arena, heap::arena_units, false}}));
}

// The chain check itself names each way a heap can break.
TEST_F(Heap, TheChainCheckNamesWhatBreaksTheChain) {
    // Gives the check one of each kind to break: a and c allocated, b free between them, and the
    // count at 2.
    const u32 a = alloc(100), b = alloc(200), c = alloc(300);
    free(b);
    expect_sound();
    const u32 a_header = a - hdr::size, b_header = b - hdr::size, c_header = c - hdr::size;
    const struct {
        const char* what;
        u32 address, value;
        const char* fault;
    } cases[] = {
        {"a size past the arena", a_header + hdr::units, 0x40000, "leaves the arena"},
        {"a size of zero", c_header + hdr::units, 0, "leaves the arena"},
        {"a foreign mark", a_header + hdr::magic, 0x12345678, "has the mark"},
        {"an allocated header's word", c_header + hdr::zero, 7, "header word"},
        {"a freed block marked allocated", b_header + hdr::magic, hdr::magic_allocated, "no free block"},
        {"a free link to an allocated block", b_header + hdr::next, c_header, "no free block"},
        {"the count", heap::allocated_blocks, 9, "allocation count"},
        {"the rover", heap::rover, a_header, "the rover"},
    };
    // Each case changes a single word and puts it back before anything is asserted, so the faults
    // of one case cannot come from another. Only the first fault is compared, by a fragment of its
    // text.
    for (const auto& t : cases) {
        const u32 was = m.u32_at(t.address);
        m.put_u32(t.address, t.value);
        const std::vector<std::string> faults = heap_view::chain_faults(m);
        m.put_u32(t.address, was);
        ASSERT_FALSE(faults.empty()) << t.what;
        EXPECT_NE(faults.front().find(t.fault), std::string::npos) << t.what << ": " << faults.front();
    }
    expect_sound();
}

} // namespace
} // namespace boot_test
