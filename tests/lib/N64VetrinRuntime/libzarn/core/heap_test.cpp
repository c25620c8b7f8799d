/*
 * Tests a heap whose bookkeeping lives inside the arena it manages, first on plain host memory and
 * then through the exports that work with guest addresses. The central tool is a checker that
 * walks the raw bytes twice, once through the fragments in address order and once through the free
 * lists, and demands that both views agree. Tests allocate and free blocks and run the checker in
 * between. An arena has to be initialised before any other call on it, and initialising it again
 * starts it afresh.
 */
#include "zarn/core/heap.hpp"
#include "zarn/core/heap_testing.hpp"

#include "zarn/sections.hpp"

#include "guest_machine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <new>
#include <random>
#include <vector>

namespace {

namespace L = zarn::heap_layout;

// A host arena, 16-byte aligned.
class HostArena {
public:
    // Filled with 0xCD so that a field the heap forgets to set does not happen to read as zero.
    explicit HostArena(std::size_t size)
        : size_(size), base_(static_cast<std::uint8_t*>(::operator new (size, std::align_val_t{16}))) {
        std::memset(base_, 0xCD, size);
    }
    // Memory obtained with an explicit alignment has to be released with the same one.
    ~HostArena() { ::operator delete (base_, std::align_val_t{16}); }
    // A copy would release the same memory a second time.
    HostArena(const HostArena&) = delete;
    HostArena& operator=(const HostArena&) = delete;

    std::uint8_t* base() const { return base_; }
    std::size_t size() const { return size_; }

private:
    std::size_t size_;
    std::uint8_t* base_;
};

// Reads a 32-bit field at a byte offset from the start of the arena; memcpy makes this valid
// whatever the alignment or type of the memory.
std::uint32_t word(const std::uint8_t* arena, std::uint32_t offset) {
    std::uint32_t value;
    std::memcpy(&value, arena + offset, 4);
    return value;
}

// The fragment's header lies directly before the block handed out, so its size is found by
// stepping back from the pointer.
std::uint32_t fragment_size_of(const void* block) {
    return word(static_cast<const std::uint8_t*>(block) - L::frag_header_size, L::frag_size);
}

// Offset from the start of the arena and size in bytes, header included.
struct FreeFragment {
    std::uint32_t offset;
    std::uint32_t size;
    bool operator==(const FreeFragment&) const = default;
};

// Walks the whole arena and checks every rule of its layout; returns the free
// fragments in address order.
std::vector<FreeFragment> check_arena(const std::uint8_t* arena) {
    std::vector<FreeFragment> free_list;
    const std::uint32_t capacity = word(arena, L::capacity);
    std::uint32_t f = L::header_size;
    // Offset 0 stands for "none"; no fragment can be there, as the arena's own header is.
    std::uint32_t prev = 0;
    bool prev_free = false;
    std::uint32_t in_use = 0;
    while (f != 0) {
        std::uint32_t size = word(arena, f + L::frag_size);
        bool used = arena[f + L::frag_used] != 0;
        EXPECT_EQ(word(arena, f + L::frag_prev), prev) << "fragment " << f;
        EXPECT_GE(size, 32u);
        EXPECT_EQ(size % 32, 0u);
        if (used) {
            // Used fragments are powers of two, while a free one may have any multiple of 32 from
            // 32 up, since it is what remains after splitting and merging.
            EXPECT_TRUE(std::has_single_bit(size)) << "used fragment " << f;
            in_use += size;
        } else {
            // Two free neighbours would mean that a free did not merge them.
            EXPECT_FALSE(prev_free) << "two free neighbours at " << f;
            free_list.push_back({f, size});
        }
        std::uint32_t next = word(arena, f + L::frag_next);
        // Fragments follow each other without gaps, and the one that reaches the end of the arena
        // has 0 as its next.
        EXPECT_EQ(next, f + size == L::header_size + capacity ? 0 : f + size) << "gap after " << f;
        // Without this stop a damaged link could send the walk round forever.
        if (size == 0 || (next != 0 && next <= f)) {
            ADD_FAILURE() << "broken address order at " << f;
            break;
        }
        prev = f;
        prev_free = !used;
        f = next;
    }
    // After the loop `prev` is the last fragment, whose end must be the end of the arena.
    EXPECT_EQ(prev + word(arena, prev + L::frag_size), L::header_size + capacity);
    // The counter covers whole fragments with headers and rounding, not the amounts requested.
    EXPECT_EQ(word(arena, L::allocated), in_use);

    // Every free fragment sits in the bin of its size, and the mask tells which bins are full.
    std::size_t in_bins = 0;
    std::uint32_t mask = 0;
    for (std::uint32_t bin = 0; bin < L::bin_count; bin++) {
        std::uint32_t back = 0;
        for (std::uint32_t g = word(arena, L::bins + 4 * bin); g != 0; g = word(arena, g + L::frag_next_free)) {
            mask |= 1u << bin;
            std::uint32_t size = word(arena, g + L::frag_size);
            // Bin n holds sizes from 32 * 2^n up to just below twice that. A fragment of 96 bytes
            // gives 96 / 32 = 3, whose bit width is 2, so it belongs in bin 1.
            EXPECT_EQ(std::bit_width(size / 32) - 1, static_cast<int>(bin)) << "fragment " << g;
            EXPECT_EQ(arena[g + L::frag_used], 0);
            EXPECT_EQ(word(arena, g + L::frag_prev_free), back);
            back = g;
            // More entries than the address walk found means a cycle or a duplicate, so the check
            // gives up instead of looping.
            if (++in_bins > free_list.size()) {
                ADD_FAILURE() << "a bin loops or holds a fragment twice";
                return free_list;
            }
        }
    }
    // Equal counts rule out a free fragment that is missing from the bins.
    EXPECT_EQ(in_bins, free_list.size());
    EXPECT_EQ(word(arena, L::mask), mask);
    return free_list;
}

TEST(GuestHeap, InitRejectsBadArenas) {
    HostArena arena(256);
    EXPECT_EQ(zarn::heap_arena_init(nullptr, 256), nullptr);
    // Aligned to 8 bytes but not to 16.
    EXPECT_EQ(zarn::heap_arena_init(arena.base() + 8, 240), nullptr);
    // The smallest arena is 192 bytes: 0xA0 (160) for the header and one fragment of 32.
    EXPECT_EQ(zarn::heap_arena_init(arena.base(), 191), nullptr);
    // Of 255 bytes 95 remain after the header, rounded down to a multiple of 32, which gives the
    // capacity of 64.
    ASSERT_EQ(zarn::heap_arena_init(arena.base(), 255), arena.base());
    EXPECT_EQ(zarn::heap_arena_stats(arena.base()).capacity, 64u);
    EXPECT_EQ(check_arena(arena.base()), (std::vector<FreeFragment>{{0xA0, 64}}));
}

TEST(GuestHeap, RequestsTakeThePowerOfTwoFragmentAtOrAboveThemPlusTheHeader) {
    // The 16-byte fragment header is added before rounding up: 16 + 16 = 32 still fits the
    // smallest fragment, 17 + 16 = 33 needs 64, and 4081 + 16 = 4097 needs 8192.
    const std::pair<std::size_t, std::uint32_t> cases[] = {
        {1, 32}, {16, 32}, {17, 64}, {48, 64}, {49, 128}, {112, 128}, {113, 256}, {4080, 4096}, {4081, 8192},
    };
    HostArena arena(64 * 1024);
    for (const auto& [amount, fragment] : cases) {
        SCOPED_TRACE(amount);
        ASSERT_NE(zarn::heap_arena_init(arena.base(), arena.size()), nullptr);
        void* block = zarn::heap_arena_allocate(arena.base(), amount);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        // The arena is new in each round, so the block is in the first fragment: 0xA0 for the
        // arena header plus 0x10 for the fragment's.
        EXPECT_EQ(static_cast<std::uint8_t*>(block) - arena.base(), 0xB0);
        EXPECT_EQ(fragment_size_of(block), fragment);
        EXPECT_EQ(zarn::heap_arena_stats(arena.base()).allocated, fragment);
        check_arena(arena.base());
    }
}

TEST(GuestHeap, SmallestArenaHoldsOneBlockAndCountsExhaustion) {
    HostArena arena(192);
    ASSERT_NE(zarn::heap_arena_init(arena.base(), 192), nullptr);
    EXPECT_EQ(zarn::heap_arena_stats(arena.base()).capacity, 32u);
    // Kept to show that a request which can never fit leaves the bins as they were.
    const std::uint32_t mask = word(arena.base(), L::mask);

    EXPECT_EQ(zarn::heap_arena_allocate(arena.base(), 17), nullptr) << "larger than capacity - 16";
    EXPECT_EQ(word(arena.base(), L::mask), mask) << "bins touched by a hopeless request";
    EXPECT_EQ(zarn::heap_arena_allocate(arena.base(), 0), nullptr);
    EXPECT_EQ(zarn::heap_arena_stats(arena.base()).out_of_memory_count, 1u) << "0 bytes is not exhaustion";

    void* block = zarn::heap_arena_allocate(arena.base(), 16);
    ASSERT_NE(block, nullptr);
    // The single fragment is taken, so even one byte fails and counts as the second exhaustion.
    EXPECT_EQ(zarn::heap_arena_allocate(arena.base(), 1), nullptr);
    zarn::HeapArenaStats stats = zarn::heap_arena_stats(arena.base());
    EXPECT_EQ(stats.out_of_memory_count, 2u);
    // The largest request is remembered although it failed, while the peak of allocated bytes
    // counts the fragment of 32.
    EXPECT_EQ(stats.peak_request, 17u);
    EXPECT_EQ(stats.peak_allocated, 32u);
    EXPECT_TRUE(zarn::heap_arena_free(arena.base(), block));
    EXPECT_EQ(zarn::heap_arena_allocate(arena.base(), 16), block);
}

TEST(GuestHeap, FreeingInAnyOrderCoalescesBackToOneFragment) {
    HostArena arena(4096);
    // Must start sorted, as next_permutation stops after the last ordering; from here it goes
    // through all 24.
    std::array<int, 4> order{0, 1, 2, 3};
    do {
        ASSERT_NE(zarn::heap_arena_init(arena.base(), arena.size()), nullptr);
        const std::uint32_t capacity = zarn::heap_arena_stats(arena.base()).capacity;
        std::array<void*, 4> blocks{};
        for (std::size_t i = 0; i < blocks.size(); i++) {
            // Sizes 32, 64, 32, 128: neighbours of different bins.
            blocks[i] = zarn::heap_arena_allocate(arena.base(), i == 1 ? 40 : i == 3 ? 100 : 10);
            ASSERT_NE(blocks[i], nullptr);
        }
        for (int i : order) {
            ASSERT_TRUE(zarn::heap_arena_free(arena.base(), blocks[i]));
            check_arena(arena.base());
        }
        EXPECT_EQ(check_arena(arena.base()), (std::vector<FreeFragment>{{0xA0, capacity}}))
            << order[0] << order[1] << order[2] << order[3];
        // The merged space must also be usable: the capacity is 3936, so this asks for 1952 bytes,
        // which takes a fragment of 2048.
        EXPECT_NE(zarn::heap_arena_allocate(arena.base(), capacity / 2 - 16), nullptr);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(GuestHeap, RandomTrafficKeepsTheLayoutAndTheBlocksApart) {
    HostArena arena(256 * 1024);
    ASSERT_NE(zarn::heap_arena_init(arena.base(), arena.size()), nullptr);
    // A fixed seed, so a failing step can be reproduced by running the same binary again.
    std::mt19937 random(7);
    std::map<std::uint8_t*, std::pair<std::size_t, std::uint8_t>> live; // block -> (amount, fill)
    std::uint64_t expected_failures = 0;
    for (int step = 0; step < 3000; step++) {
        // About two steps in three allocate, so the number of live blocks tends to grow.
        if (live.empty() || random() % 3 != 0) {
            // Mostly up to 300 bytes and about one time in eight up to 20000. It is never 0,
            // because a request for 0 bytes also returns null but is not counted as exhaustion.
            std::size_t amount = 1 + random() % (random() % 8 == 0 ? 20000 : 300);
            auto* block = static_cast<std::uint8_t*>(zarn::heap_arena_allocate(arena.base(), amount));
            if (!block) {
                expected_failures++;
                continue;
            }
            auto fill = static_cast<std::uint8_t>(step);
            std::memset(block, fill, amount);
            live[block] = {amount, fill};
        } else {
            auto it = std::next(live.begin(), static_cast<long>(random() % live.size()));
            auto [amount, fill] = it->second;
            // Each block was filled with a byte taken from its step number, so a change shows that
            // another block or the heap's own data was written over it.
            ASSERT_TRUE(std::all_of(it->first, it->first + amount, [f = fill](std::uint8_t b) { return b == f; }))
                << "block overwritten at step " << step;
            ASSERT_TRUE(zarn::heap_arena_free(arena.base(), it->first));
            live.erase(it);
        }
        if (step % 50 == 0) {
            check_arena(arena.base());
        }
    }
    check_arena(arena.base());
    EXPECT_EQ(zarn::heap_arena_stats(arena.base()).out_of_memory_count, expected_failures);
}

TEST(GuestHeap, ForeignPointersAreIgnored) {
    HostArena arena(4096);
    ASSERT_NE(zarn::heap_arena_init(arena.base(), arena.size()), nullptr);
    auto* a = static_cast<std::uint8_t*>(zarn::heap_arena_allocate(arena.base(), 100));
    auto* b = static_cast<std::uint8_t*>(zarn::heap_arena_allocate(arena.base(), 10));
    auto* c = static_cast<std::uint8_t*>(zarn::heap_arena_allocate(arena.base(), 10));
    ASSERT_TRUE(a && b && c);
    // This block lies between two used ones, so freeing it merges nothing and its header stays in
    // place, marked as free.
    ASSERT_TRUE(zarn::heap_arena_free(arena.base(), b));
    // A copy of the whole arena, to prove that refused pointers change nothing.
    const std::vector<std::uint8_t> before(arena.base(), arena.base() + arena.size());

    std::uint8_t outside[32] = {};
    void* const foreign[] = {
        outside + 16,
        arena.base(),                // the header
        arena.base() + 0xA0,         // a fragment header, not a payload
        a + 16,                      // inside a block
        a + 4,                       // misaligned
        b,                           // already freed
        arena.base() + arena.size(), // past the end
        arena.base() + 0x40000000,   // far past the end; must not be read
    };
    for (void* p : foreign) {
        EXPECT_FALSE(zarn::heap_arena_free(arena.base(), p)) << p;
    }
    EXPECT_FALSE(zarn::heap_arena_free(arena.base(), nullptr));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), arena.base())) << "the arena changed";

    // A block's payload forged to look like a used fragment header is not taken.
    std::memset(a, 0, 64);
    a[L::frag_used] = 1;
    std::uint32_t fake_size = 32;
    std::memcpy(a + L::frag_size, &fake_size, 4);
    // The forged header has the used flag and a valid size, so the refusal has to rest on more
    // than those two fields.
    EXPECT_FALSE(zarn::heap_arena_free(arena.base(), a + L::frag_header_size));
    check_arena(arena.base());
}

class ModHeap : public testing::Test {
protected:
    zarn::test::GuestMachine machine;
};

TEST_F(ModHeap, InitHeapPrintsItsRangeAndTheExportsUseGuestAddresses) {
    testing::internal::CaptureStdout();
    // The heap runs from the given address to offset 0x20000000 of guest memory: 0x01000000 +
    // 0x1F000000.
    zarn::init_heap(machine.rdram(), 0x81000000u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Initializing zarn heap at offset 0x01000000 with size 0x1F000000\n");

    EXPECT_EQ(machine.call(zarn_alloc, {16}), 0x810000B0u);
    EXPECT_EQ(machine.reg64(guest::v0), 0xFFFFFFFF810000B0ull) << "sign-extended";
    // The first block took 32 bytes from 0xA0, so the second header is at 0xC0 and its payload at
    // 0xD0.
    EXPECT_EQ(machine.call(zarn_alloc, {17}), 0x810000D0u);
    EXPECT_EQ(machine.call(zarn_alloc, {0}), 0u);
    EXPECT_EQ(machine.call(zarn_alloc, {0x7FFFFFFF}), 0u);

    machine.call(zarn_free, {0x810000B0u});
    // 8 bytes and the header round up to 32, the size of the fragment just freed.
    EXPECT_EQ(machine.call(zarn_alloc, {8}), 0x810000B0u) << "the freed block is reused";

    testing::internal::CaptureStdout();
    // An unaligned start is moved up to the next multiple of 16, here 0x81234570, and the size
    // shrinks so that the end stays the same.
    zarn::init_heap(machine.rdram(), 0x81234561u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Initializing zarn heap at offset 0x01234570 with size 0x1EDCBA90\n");
    EXPECT_EQ(machine.call(zarn_alloc, {1}), 0x81234570u + 0xB0u);
}

TEST_F(ModHeap, FreeOfAnAddressTheHeapDidNotHandOutIsIgnored) {
    testing::internal::CaptureStdout();
    zarn::init_heap(machine.rdram(), 0x81000000u);
    testing::internal::GetCapturedStdout();
    std::uint32_t block = machine.call(zarn_alloc, {64});
    const std::uint8_t* arena = machine.rdram() + 0x01000000u;
    // 64 bytes plus the header take a fragment of 128, the amount that must be gone at the end.
    const std::uint32_t allocated = zarn::heap_arena_stats(arena).allocated;

    testing::internal::CaptureStderr();
    // Outside the RAM window (unmapped), below the heap, misaligned, already freed.
    for (std::uint32_t address : {0xA0000000u, 0xC0001000u, 0x80000400u, block + 4, 0u}) {
        machine.call(zarn_free, {address});
    }
    machine.call(zarn_free, {block});
    // The second free of the same block has to be ignored; otherwise the total below would be
    // wrong.
    machine.call(zarn_free, {block});
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("zarn_free ignored 0xA0000000"), std::string::npos) << log;
    EXPECT_EQ(zarn::heap_arena_stats(arena).allocated, allocated - 128);
    check_arena(arena);
}

TEST(ModHeapExports, AreRegisteredByName) {
    // The exports can be looked up once this has run, and each name must lead to the very function
    // the guest tests call.
    zarn::register_heap_exports();
    EXPECT_EQ(zarn::find_mod_export("zarn_alloc"), &zarn_alloc);
    EXPECT_EQ(zarn::find_mod_export("zarn_free"), &zarn_free);
}

} // namespace
