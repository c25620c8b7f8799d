// The audio manager's frame sizes and their adjustment, and the audio heap's
// small services.
#include "guest_machine.hpp"

#include "game/functions.hpp"
#include "game/sdk/audio/audio_heap.hpp"
#include "game/sound/audio_manager.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

namespace {

using u32 = std::uint32_t;
using namespace game::sound;
namespace heap = game::audio_heap;

// One row of inputs and the values expected from them. A chunk is 184 samples: min and max lie one
// chunk below and above frame, margin is 20 percent of frame rounded down, and buffer is max plus
// margin. For 28805 at 60 that gives 552, 368, 736, 110 and 846.
struct SizeCase {
    u32 rate;
    u32 retraces;
    u32 frame, min, max, margin, buffer;
};

class FrameSizes : public testing::TestWithParam<SizeCase> {
protected:
    zarn::test::GuestMachine m;
};

TEST_P(FrameSizes, AreWholeChunksAboveTheSamplesOfOneRetrace) {
    const SizeCase c = GetParam();
    // The call returns the buffer size and stores the other four values in guest memory, so it
    // must come before the reads below.
    EXPECT_EQ(m.call(func_800271E0, {1, c.rate, c.retraces, queue_margin_percent}), c.buffer);
    EXPECT_EQ(m.u32_at(audio_frame_samples), c.frame);
    EXPECT_EQ(m.u32_at(audio_frame_samples_min), c.min);
    EXPECT_EQ(m.u32_at(audio_frame_samples_max), c.max);
    EXPECT_EQ(m.u32_at(audio_queue_margin), c.margin);
}

// The chunk count is the whole chunks in one retrace plus one: 28805 / 50 is 576 samples, three
// whole chunks, so the frame is four chunks or 736.
INSTANTIATE_TEST_SUITE_P(Rates, FrameSizes,
                         testing::Values(SizeCase{28805, 60, 552, 368, 736, 110, 846},
                                         SizeCase{28805, 50, 736, 552, 920, 147, 1067},
                                         // 480 samples fill two chunks and a bit: the frame is the third chunk.
                                         SizeCase{28800, 60, 552, 368, 736, 110, 846},
                                         // Exactly three chunks a retrace still gets a fourth.
                                         SizeCase{552 * 60, 60, 736, 552, 920, 147, 1067}));

TEST(FrameSizesDeathTest, AZeroRetraceRateEndsThroughTheBreakTrap) {
    // The threadsafe style runs the test program again for the child process, so the guest machine
    // is built inside the statement and not in a fixture.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(2, 1); // the trap reports on standard output
            zarn::test::GuestMachine m;
            m.call(func_800271E0, {1, 28805, 0, queue_margin_percent});
        },
        testing::ExitedWithCode(1), "Encountered break at original vram 0x80027200\n");
}

// At 60 retraces the window of queue readings is [110, 294].
class FrameAdjustment : public testing::Test {
protected:
    // The lower edge is the margin, 110, and the upper edge is one chunk of 184 above it, 294. The
    // adjustment reads the sizes this call stores, so it has to run before any reading.
    FrameAdjustment() { m.call(func_800271E0, {1, 28805, 60, queue_margin_percent}); }

    // Passes the readings in order, one call each, and collects the frame sizes returned. The
    // settled flag stays in guest memory between calls, so a reading's result depends on those
    // before it.
    std::vector<u32> frames(std::initializer_list<u32> readings) {
        std::vector<u32> out;
        for (u32 r : readings) {
            out.push_back(m.call(func_80027284, {r}));
        }
        return out;
    }

    zarn::test::GuestMachine m;
};

TEST_F(FrameAdjustment, ReadingsAtTheWindowEdgesCountAsInside) {
    for (u32 edge : {110u, 294u}) {
        // Cleared for each edge, so that the 1 found afterwards comes from this reading.
        m.put_u32(audio_rate_settled, 0);
        EXPECT_EQ(frames({edge}), (std::vector<u32>{552}));
        EXPECT_EQ(m.u32_at(audio_rate_settled), 1u) << edge;
    }
}

TEST_F(FrameAdjustment, OneExcursionGivesOneAdjustedFrame) {
    m.put_u32(audio_rate_settled, 1);
    // 295 is above the window, so it gives the short frame 368 and clears the flag. The next two
    // readings then get the normal 552, and 200 sets the flag again for the following line.
    EXPECT_EQ(frames({295, 295, 400, 200}), (std::vector<u32>{368, 552, 552, 552}));
    EXPECT_EQ(frames({109, 0, 294, 1000, 110, 0}), (std::vector<u32>{736, 552, 552, 368, 552, 736}));
    EXPECT_EQ(m.u32_at(audio_rate_settled), 0u);
}

TEST_F(FrameAdjustment, NothingIsAdjustedBeforeAReadingInsideTheWindow) {
    m.put_u32(audio_rate_settled, 0);
    // The first 5000 changes nothing because the flag is still clear; 150 sets it, and the second
    // 5000 gets the short frame.
    EXPECT_EQ(frames({0, 0, 5000, 150, 5000}), (std::vector<u32>{552, 552, 552, 552, 368}));
}

class AudioHeapServices : public testing::Test {
protected:
    static constexpr u32 region = 0x80200000u;
    zarn::test::GuestMachine m;
};

TEST_F(AudioHeapServices, TheHeapIsClearedAndHandsOutBlocksUntilItIsFull) {
    // A nonzero pattern goes in first, so the zeros found later show that the heap's set-up
    // cleared the region.
    for (u32 i = 0; i < 0x100; i += 4) {
        m.put_u32(region + i, 0xA5A5A5A5u);
    }
    m.call(func_800270A0, {region, 0x100});
    EXPECT_EQ(m.bytes_at(region, 0x100), std::vector<std::uint8_t>(0x100, 0));
    EXPECT_EQ(m.call(func_80027134), audio_heap);
    EXPECT_EQ(m.u32_at(audio_heap + heap::base), region);
    // A request for 20 bytes uses up 0x20, which is why the next block starts at region + 0x20.
    EXPECT_EQ(m.call(func_800270EC, {20}), region);
    EXPECT_EQ(m.call(func_800270EC, {0xC0}), region + 0x20);
    EXPECT_EQ(m.call(func_8002711C), 0xE0u);
    EXPECT_EQ(m.call(func_800270EC, {0x30}), 0u) << "0x20 bytes are left";
    // The refused request took nothing, so the last 0x20 bytes can still be handed out and fill
    // the heap exactly.
    EXPECT_EQ(m.call(func_800270EC, {0x20}), region + 0xE0);
    EXPECT_EQ(m.call(func_8002711C), 0x100u);
}

TEST_F(AudioHeapServices, FillStoresTheLowByteOfItsValue) {
    m.put_bytes(region, {1, 2, 3, 4, 5, 6, 7, 8});
    // Starts at an odd address and leaves the bytes on both sides as guards: 1 before, 7 and 8
    // after. The call returns -1.
    EXPECT_EQ(m.call(func_80027140, {region + 1, 0x1234, 5}), 0xFFFFFFFFu);
    EXPECT_EQ(m.bytes_at(region, 8), (std::vector<std::uint8_t>{1, 0x34, 0x34, 0x34, 0x34, 0x34, 7, 8}));
    // A count of zero must write nothing, so the first byte stays 1.
    m.call(func_80027140, {region, 0xFF, 0});
    EXPECT_EQ(m.u8_at(region), 1u);
}

TEST_F(AudioHeapServices, CopyKeepsOverlappingRangesWhole) {
    const std::vector<std::uint8_t> bytes{10, 11, 12, 13, 14, 15, 16, 17};
    struct Case {
        u32 destination, source;
        std::vector<std::uint8_t> expected;
    };
    // With the destination two bytes above the source, a plain ascending copy would read bytes it
    // had already overwritten and repeat 10, 11. With it below, a descending copy would do similar
    // damage. Equal addresses must leave the bytes as they are.
    for (const Case& c :
         {Case{region + 2, region, {10, 11, 10, 11, 12, 13, 14, 15}},
          Case{region, region + 2, {12, 13, 14, 15, 16, 17, 16, 17}}, Case{region + 1, region + 1, bytes}}) {
        // Restored for each case, since the copy before it changed the region.
        m.put_bytes(region, bytes);
        m.call(func_8002716C, {c.destination, c.source, 6});
        EXPECT_EQ(m.bytes_at(region, 8), c.expected) << std::hex << c.destination << " <- " << c.source;
    }
}

} // namespace
