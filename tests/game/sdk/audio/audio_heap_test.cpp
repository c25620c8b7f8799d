/*
 * Tests three small guest helpers of the sound system: the audio heap, the linked list and the
 * byte copy. The heap only moves a next pointer upwards through one region, so the tests follow
 * that pointer after each request. The list tests insert and unlink records behind a fixed head
 * and walk the result, and the copy test pins down what overlapping ranges and odd counts do.
 */
#include "guest_machine.hpp"

#include "game/functions.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sdk/audio/audio_heap.hpp"
#include "game/sdk/audio/list_link.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace audio_heap_cases {
namespace {

using zarn::test::GuestMachine;
using u32 = std::uint32_t;
namespace heap = game::audio_heap;
namespace link = game::list_link;

constexpr u32 record = 0x80100000u;
// Deliberately off a 16-byte boundary: rounding 0x80100008 up gives the base 0x80100010 below.
constexpr u32 start = 0x80100008u;
constexpr u32 length = 0x100u;
constexpr u32 base = 0x80100010u;

// Requests count x size bytes and returns the block's address, or 0 when the heap cannot hold it.
// The heap record is the third argument; the first two are passed as zero.
u32 allocate(GuestMachine& m, u32 count, u32 size) {
    return m.call(func_8002ED00, {0, 0, record, count, size});
}

TEST(AudioHeap, InitialisingAlignsTheBaseUpAndKeepsTheLengthAsGiven) {
    GuestMachine m;
    // Preset to a nonzero value, so the zero read back must have been written.
    m.put_u32(record + heap::unused, 0xDEADBEEF);
    EXPECT_EQ(m.call(func_8002ECC0, {record, start, length}), base);
    EXPECT_EQ(m.u32_at(record + heap::base), base);
    EXPECT_EQ(m.u32_at(record + heap::next), base);
    EXPECT_EQ(m.u32_at(record + heap::length), length);
    EXPECT_EQ(m.u32_at(record + heap::unused), 0u);
    // An aligned start is kept as it is.
    EXPECT_EQ(m.call(func_8002ECC0, {record, 0x80100020u, length}), 0x80100020u);
}

TEST(AudioHeap, BlocksAreConsecutiveMultiplesOfSixteen) {
    GuestMachine m;
    m.call(func_8002ECC0, {record, start, length});
    struct Case {
        u32 count, size, taken;
    };
    // The product is rounded up, not the size: 3 x 5 = 15 takes 16 bytes and 2 x 9 = 18 takes 32.
    // A count of 0 takes nothing, so the following request gets the same address.
    const Case cases[] = {{1, 1, 16}, {0, 40, 0}, {3, 5, 16}, {2, 9, 32}, {1, 16, 16}};
    u32 next = base;
    for (const Case& c : cases) {
        EXPECT_EQ(allocate(m, c.count, c.size), next) << c.count << " x " << c.size;
        next += c.taken;
        EXPECT_EQ(m.u32_at(record + heap::next), next);
    }
}

// The usable end is base + length (0x80100110), not start + length.
TEST(AudioHeap, AnExactFitSucceedsAndOneByteMoreLeavesTheHeapAsItWas) {
    GuestMachine m;
    m.call(func_8002ECC0, {record, start, length});
    EXPECT_EQ(allocate(m, 1, 0x20), base);
    const u32 next = base + 0x20;
    // 0xE0 bytes are left. 0xE1 rounds up to 0xF0 and fails, and the next pointer must not move,
    // or the exact fit below would fail too.
    EXPECT_EQ(allocate(m, 1, 0xE1), 0u);
    EXPECT_EQ(m.u32_at(record + heap::next), next);
    EXPECT_EQ(allocate(m, 0xE0, 1), next);
    EXPECT_EQ(m.u32_at(record + heap::next), base + length);
    EXPECT_EQ(allocate(m, 1, 1), 0u);
    // A full heap still answers an empty request with its end address, so a nonzero result does
    // not imply usable memory.
    EXPECT_EQ(allocate(m, 0, 1), base + length) << "nothing more still fits";
}

// The checked allocator ends the process instead of returning 0. The first block takes 64 of the
// 256 bytes, leaving the 192 named in the message; 24 x 140 = 3360 is already a multiple of 16.
TEST(AudioHeapDeathTest, RunningOutOfTheSoundHeapEndsWithTheSizes) {
    // This style runs the death test's child by starting the test program again, not by continuing
    // from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            GuestMachine m;
            m.call(func_8002ECC0, {record, start, length});
            game::sdk::allocate_audio_block(m.rdram(), m.ctx(), record, 1, 0x40);
            game::sdk::allocate_audio_block(m.rdram(), m.ctx(), record, 24, 140);
        },
        testing::ExitedWithCode(1),
        "sound system's heap at 0x80100000 is exhausted: 24 x 140 bytes \\(3360 with alignment\\) requested, "
        "192 of 256 bytes left");
}

TEST(AudioHeap, CheckedBlocksComeFromTheHeapLikeAnyOther) {
    GuestMachine m;
    m.call(func_8002ECC0, {record, start, length});
    EXPECT_EQ(game::sdk::allocate_audio_block(m.rdram(), m.ctx(), record, 1, 1), base);
    EXPECT_EQ(game::sdk::allocate_audio_block(m.rdram(), m.ctx(), record, 0, 8), base + 16);
    EXPECT_EQ(m.u32_at(record + heap::next), base + 16);
    // The guest stack pointer must be back at its starting value after the checked calls.
    EXPECT_EQ(m.reg(guest::sp), GuestMachine::stack_top);
}

constexpr u32 head = 0x80110000u;
constexpr u32 r1 = 0x80110100u;
constexpr u32 r2 = 0x80110200u;
constexpr u32 r3 = 0x80110300u;

// The list from the head, following next, checking every previous word on the way.
std::vector<u32> walk(const GuestMachine& m) {
    std::vector<u32> order;
    u32 previous = head;
    for (u32 r = m.u32_at(head + link::next); r != 0; r = m.u32_at(r + link::next)) {
        // A wrong back link is reported here but does not stop the walk, which ends at a zero next
        // word.
        EXPECT_EQ(m.u32_at(r + link::previous), previous);
        order.push_back(r);
        previous = r;
    }
    return order;
}

// The second argument is the record to insert after. Inserting r1 and then r2 behind the head
// gives r2, r1; r3 goes in behind r2.
TEST(ListLinks, InsertingAfterARecordKeepsBothDirectionsConsistent) {
    GuestMachine m;
    m.call(func_8002EC6C, {r1, head});
    m.call(func_8002EC6C, {r2, head});
    m.call(func_8002EC6C, {r3, r2});
    EXPECT_EQ(walk(m), (std::vector<u32>{r2, r3, r1}));
    EXPECT_EQ(m.u32_at(head + link::previous), 0u);
}

TEST(ListLinks, UnlinkingLeavesTheRecordsOwnWordsAndClosesTheGap) {
    GuestMachine m;
    m.call(func_8002EC6C, {r1, head});
    m.call(func_8002EC6C, {r2, r1});
    m.call(func_8002EC6C, {r3, r2});
    // Removes from the middle first. The removed record keeps its old links, so its own words
    // cannot tell whether it is still in a list.
    m.call(func_8002EC8C, {r2});
    EXPECT_EQ(walk(m), (std::vector<u32>{r1, r3}));
    EXPECT_EQ(m.u32_at(r2 + link::next), r3);
    EXPECT_EQ(m.u32_at(r2 + link::previous), r1);
    // r3 is the tail, so this unlink has no following record to update.
    m.call(func_8002EC8C, {r3});
    m.call(func_8002EC8C, {r1});
    EXPECT_EQ(m.u32_at(head + link::next), 0u) << "the only record's unlink clears the head";
}

TEST(ByteCopy, CopiesForwardSoAnOverlapAboveRepeatsTheFirstBytes) {
    GuestMachine m;
    constexpr u32 at = 0x80120000u;
    m.put_bytes(at, {1, 2, 3, 4, 5, 6, 7, 8});
    // The arguments are source, destination and count. Copying to two bytes higher rereads bytes
    // already written, hence the repeating 1, 2.
    m.call(func_8002ED50, {at, at + 2, 6});
    EXPECT_EQ(m.bytes_at(at, 8), (std::vector<std::uint8_t>{1, 2, 1, 2, 1, 2, 1, 2}));
    m.put_bytes(at, {1, 2, 3, 4, 5, 6, 7, 8});
    m.call(func_8002ED50, {at + 2, at, 6});
    EXPECT_EQ(m.bytes_at(at, 8), (std::vector<std::uint8_t>{3, 4, 5, 6, 7, 8, 7, 8}));
    // The count is taken as signed: 0xFFFFFFFF is -1 and 0x80000000 the lowest value, so both copy
    // nothing, like 0.
    for (u32 count : {0u, 0xFFFFFFFFu, 0x80000000u}) {
        m.call(func_8002ED50, {at, at + 1, count});
        EXPECT_EQ(m.bytes_at(at, 8), (std::vector<std::uint8_t>{3, 4, 5, 6, 7, 8, 7, 8}));
    }
}

} // namespace
} // namespace audio_heap_cases
