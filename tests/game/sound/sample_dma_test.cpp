// The sample DMA cache over the runtime's cartridge DMA and a synthetic ROM.
#include "guest_machine.hpp"

#include "game/functions.hpp"
#include "game/kernel/pi_io_request.hpp"
#include "game/sdk/devices/guest_message_queue.hpp"
#include "game/sound/audio_manager.hpp"
#include "game/sound/sample_dma_buffer.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/threads.hpp"
#include "zarn/overlays.hpp"
#include "zarn/core/pi.hpp"
#include "zarn/core/rom_image.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using s32 = std::int32_t;
using namespace game::sound;
namespace buf = game::sample_dma_buffer;
namespace io = game::pi_io_request;

constexpr u32 rom_size = 0x400000;
// Bytes in one cache buffer, and the length of each DMA whatever the request asks for.
constexpr u32 window = 384;
constexpr u32 samples = 0x200000; // clear of every section's ROM

u8 rom_byte(u32 r) {
    // The product repeats every 256 bytes, since 131 is odd, and the shifted term changes every
    // 512. Data read one byte off or from another test address therefore differs; the whole
    // pattern repeats only after 0x20000 bytes.
    return static_cast<u8>((r * 131u) ^ (r >> 9) ^ 0x5A);
}

// Gives each test the patterned ROM and a fresh driver heap. The cache is left for the test to
// create, because the number of buffers differs. Requests, collections and both buffer lists are
// then checked directly in guest memory.
class SampleDma : public testing::Test {
protected:
    SampleDma() {
        vetrin::set_game_thread_flag(true);
        game::register_game_sections();
        zarn::init_function_map();
        zarn::load_overlays(0x1000, 0x80000400, 0x100000);
        std::vector<u8> rom(rom_size);
        for (u32 r = 0; r < rom_size; r++) {
            rom[r] = rom_byte(r);
        }
        zarn::set_rom_image(std::move(rom));
        // Sets up the heap from which create() takes its buffers, so it has to come before any
        // create().
        m.call(func_800270A0, {driver_memory, driver_memory_size});
    }
    ~SampleDma() override {
        // Replies still on their way land in this test's queue, not the next one's.
        vetrin::handle_external_messages(m.rdram());
        zarn::set_rom_image({});
        vetrin::set_game_thread_flag(false);
    }

    // A failed ASSERT in here leaves only this helper; the test that called it carries on.
    void create(u32 buffers) { ASSERT_EQ(m.call(func_800267D0, {buffers, window}), dma_new_callback); }
    u32 fetch(u32 rom, u32 length) { return m.call(func_80026A20, {rom, length, 0}); }
    void collect() { m.call(func_80026944); }
    u32 pending() const { return m.u32_at(audio_dma_pending); }

    // Whether the guest-physical answer holds length bytes of ROM from rom.
    bool holds(u32 answer, u32 rom, u32 length) const {
        // Answers are physical addresses, as the audio list needs them, and must be mapped back
        // before the guest memory can be read.
        const std::vector<u8> bytes = m.bytes_at(guest::from_physical(answer), length);
        for (u32 i = 0; i < length; i++) {
            if (bytes[i] != rom_byte(rom + i)) {
                return false;
            }
        }
        return true;
    }

    // ROM addresses of the in-use list, checking its back links on the way.
    std::vector<u32> in_use() const {
        std::vector<u32> roms;
        u32 previous = 0;
        for (u32 b = m.u32_at(audio_dma_used_list); b != 0; b = m.u32_at(b + buf::next)) {
            // The head's back link must be 0, and every later one must name the buffer just
            // visited.
            EXPECT_EQ(m.u32_at(b + buf::previous), previous);
            roms.push_back(m.u32_at(b + buf::rom));
            previous = b;
        }
        return roms;
    }
    std::vector<u32> free_buffers() const {
        std::vector<u32> list;
        for (u32 b = m.u32_at(audio_dma_free_list); b != 0; b = m.u32_at(b + buf::next)) {
            list.push_back(b);
        }
        return list;
    }
    // The records lie in one array, so a record's index stays the same whichever list it is in.
    u32 buffer(u32 i) const { return m.u32_at(audio_dma_buffers) + buf::size * i; }

    zarn::test::GuestMachine m;
};

TEST_F(SampleDma, CreationChainsEveryBufferFreeWithItsOwnBlock) {
    create(256);
    const std::vector<u32> list = free_buffers();
    ASSERT_EQ(list.size(), 256u);
    std::set<u32> blocks;
    for (u32 i = 0; i < 256; i++) {
        EXPECT_EQ(list[i], buffer(i));
        EXPECT_EQ(m.u32_at(buffer(i) + buf::rom), buf::never_filled);
        blocks.insert(m.u32_at(buffer(i) + buf::data));
    }
    EXPECT_EQ(blocks.size(), 256u);
    // Distinct addresses alone could still overlap; 256 blocks of 384 bytes must also spread over
    // at least 255 x 384 = 97920 bytes.
    EXPECT_GE(*blocks.rbegin() - *blocks.begin(), 255u * window);
    EXPECT_TRUE(in_use().empty());
    EXPECT_EQ(m.u32_at(audio_dma_buffer_size), window);
    EXPECT_EQ(m.u32_at(audio_cart_handle), zarn::cart_rom_handle);
    // Room for 512 replies, two for each of the 256 buffers.
    EXPECT_EQ(static_cast<s32>(m.u32_at(audio_dma_reply_queue + game::guest_message_queue::message_count)), 512);
    EXPECT_EQ(m.call(func_80026A14, {0x1234}), dma_routine);
}

TEST_F(SampleDma, TwoRequestsInOneWindowMakeOneDma) {
    create(256);
    const u32 first = fetch(samples + 0x10, 90);
    // The first request fills a buffer with 0x10 up to 0x190. The second ends at 0x180, so it is
    // answered from the same buffer, 0x100 - 0x10 = 0xF0 bytes in.
    const u32 second = fetch(samples + 0x100, 0x80);
    EXPECT_EQ(pending(), 1u);
    EXPECT_EQ(second - first, 0xF0u);
    EXPECT_TRUE(holds(first, samples + 0x10, 90));
    EXPECT_TRUE(holds(second, samples + 0x100, 0x80));
    EXPECT_EQ(first, guest::physical(m.u32_at(buffer(0) + buf::data)));
    const u32 r = m.u32_at(audio_dma_requests);
    EXPECT_EQ(m.u32_at(r + io::reply_queue), audio_dma_reply_queue);
    // The buffer starts at the requested address itself, not at a multiple of the window.
    EXPECT_EQ(m.u32_at(r + io::device), samples + 0x10);
    EXPECT_EQ(m.u32_at(r + io::length), window) << "always the whole buffer";
    EXPECT_EQ(in_use(), (std::vector<u32>{samples + 0x10}));
}

TEST_F(SampleDma, ARequestRunningPastItsBufferFillsANewOneRightAfterIt) {
    create(256);
    fetch(samples + 0x1000, 16);
    // Issued after the higher address but expected ahead of it: the in-use list is ordered by ROM
    // address, not by time.
    fetch(samples, 16);
    // The buffer at 0x1000 ends at 0x1180. These 17 bytes start 8 before that end, so 9 of them
    // lie outside and the whole request goes to a new buffer.
    const u32 across = fetch(samples + 0x1000 + window - 8, 17);
    EXPECT_TRUE(holds(across, samples + 0x1000 + window - 8, 17));
    EXPECT_EQ(in_use(), (std::vector<u32>{samples, samples + 0x1000, samples + 0x1000 + window - 8}));
    EXPECT_EQ(pending(), 3u);
}

TEST_F(SampleDma, AnOddAddressIsReadFromABufferStartingOneByteEarlier) {
    create(256);
    // Cartridge DMA needs an even ROM address, so 0x333 is filled from 0x332 and the answer points
    // one byte into the buffer.
    const u32 answer = fetch(samples + 0x333, 9);
    EXPECT_EQ(in_use(), (std::vector<u32>{samples + 0x332}));
    EXPECT_EQ(answer, guest::physical(m.u32_at(buffer(0) + buf::data)) + 1);
    EXPECT_TRUE(holds(answer, samples + 0x333, 9));
}

TEST_F(SampleDma, ABufferIsFreedAtTheSecondCollectionAfterItsLastUse) {
    create(256);
    fetch(samples, 16);          // kept fresh
    fetch(samples + 0x4000, 16); // left alone
    for (int frame = 0; frame < 4; frame++) {
        collect();
        EXPECT_EQ(pending(), 0u);
        const std::vector<u32> expected =
            frame == 0 ? std::vector<u32>{samples, samples + 0x4000} : std::vector<u32>{samples};
        EXPECT_EQ(in_use(), expected) << "collection " << frame + 1;
        // Lies inside the first buffer, so it renews that buffer's use without a new DMA, and the
        // next collection still ends with nothing pending.
        fetch(samples + 8, 16);
    }
    EXPECT_EQ(free_buffers().size(), 255u);
    // A freed buffer goes to the front of the free list, ahead of the ones not used so far.
    EXPECT_EQ(free_buffers().front(), buffer(1)) << "the freed buffer is taken first";
}

TEST_F(SampleDma, TheCollectionTakesOneReplyPerRequestIssued) {
    create(256);
    fetch(samples, 16);
    fetch(samples + 0x1000, 16);
    fetch(samples + 0x2000, 16);
    // One reply more than was asked for stays in the queue.
    vetrin::send_message(m.rdram(), audio_dma_reply_queue, 0x77, 0);
    collect();
    EXPECT_EQ(pending(), 0u);
    // Four replies were queued for three requests. The collection goes by the pending count and
    // does not drain the queue, so one is left.
    EXPECT_EQ(static_cast<s32>(m.u32_at(audio_dma_reply_queue + game::guest_message_queue::valid_count)), 1);
}

// Noted change: with every buffer in use the cache refills the one idle longest
// rather than answering from a buffer that holds other samples.
TEST_F(SampleDma, AFullCacheRefillsItsIdleBuffer) {
    create(2);
    fetch(samples, 16);
    fetch(samples + 0x1000, 16);
    // Begins a new frame. Without it both buffers would count as used in the current one and
    // neither could be refilled.
    collect();
    fetch(samples + 0x1000, 16); // used again in this frame
    const u32 answer = fetch(samples + 0x800, 32);
    EXPECT_TRUE(holds(answer, samples + 0x800, 32));
    // The refilled buffer takes its place by its new ROM address, which here is still ahead of
    // 0x1000.
    EXPECT_EQ(in_use(), (std::vector<u32>{samples + 0x800, samples + 0x1000}));
    EXPECT_EQ(pending(), 1u);
    // The collection brought the pending count back to 0, so the refill uses the first request
    // record again.
    EXPECT_EQ(m.u32_at(m.u32_at(audio_dma_requests) + io::device), samples + 0x800);
}

TEST_F(SampleDma, AFullCacheUsedWhollyInThisFrameAnswersFromItsHead) {
    create(2);
    // No collection comes between these requests, so both buffers belong to the current frame and
    // none is idle.
    fetch(samples + 0x1000, 16);
    fetch(samples + 0x2000, 16);
    const u32 answer = fetch(samples + 0x1200, 16);
    EXPECT_EQ(answer, guest::physical(m.u32_at(buffer(0) + buf::data) + 0x200));
    EXPECT_EQ(pending(), 2u) << "no DMA";
    EXPECT_EQ(in_use(), (std::vector<u32>{samples + 0x1000, samples + 0x2000}));
}

TEST_F(SampleDma, WithFetchingOffAnUntaggedRequestIsAnsweredWithItsAddress) {
    create(256);
    m.put_u32(sound_startup_flags, no_fetching);
    // The answer is the ROM address passed in, with no buffer taken and no DMA started.
    EXPECT_EQ(fetch(samples, 16), samples);
    EXPECT_EQ(m.call(func_80026A8C, {samples, 16}), 0u);
    EXPECT_EQ(pending(), 0u);
}

TEST_F(SampleDma, ATaggedAddressIsReadThroughTheOtherHandleFromItsOffset) {
    create(256);
    m.put_u32(sound_startup_flags, no_fetching); // applies to untagged requests only
    // Points the other handle at the same cartridge, so the bytes can be checked against the
    // patterned ROM.
    m.put_u32(audio_alt_handle, m.u32_at(audio_cart_handle));
    const u32 answer = fetch(0xFF001234u, 24);
    // The tag 0xFF is dropped and 0x140000 added to the rest: 0x001234 becomes 0x141234.
    EXPECT_EQ(in_use(), (std::vector<u32>{0x141234u}));
    EXPECT_TRUE(holds(answer, 0x141234u, 24));
}

// Many frames of requests from a few voices, as sample playback makes them:
// every answer holds the ROM asked for, the in-use list stays sorted and every
// buffer is in one list.
TEST_F(SampleDma, ALongRunAnswersEveryRequestWithItsRom) {
    // With 256 buffers there is always a free one. With 12 the cache can fill up, but eight
    // requests a frame use at most eight buffers, so an idle one is left to refill and no answer
    // has to come from the list's head.
    for (const u32 buffers : {256u, 12u}) {
        SCOPED_TRACE(buffers);
        // The second pass creates another cache, so the heap is set up again first.
        m.call(func_800270A0, {driver_memory, driver_memory_size});
        create(buffers);
        // Seeded with the buffer count, so a failure comes back the same on every run.
        std::mt19937 random(buffers);
        std::vector<u32> cursor(8);
        for (u32& c : cursor) {
            c = samples + 9 * (random() % 0x10000);
        }
        for (int frame = 0; frame < 300; frame++) {
            collect();
            for (u32& c : cursor) {
                if (random() % 50 == 0) {
                    c = samples + 9 * (random() % 0x10000);
                }
                // Between 9 and 270 bytes, so a request fits one window even when an odd address
                // costs it an extra byte.
                const u32 length = 9 * (1 + random() % 30);
                const u32 answer = fetch(c, length);
                ASSERT_TRUE(holds(answer, c, length)) << std::hex << c << " frame " << std::dec << frame;
                // The next request repeats the last 9 bytes of this one, as a voice does that
                // stopped part-way through a frame.
                c += length - 9;
            }
            const std::vector<u32> roms = in_use();
            ASSERT_TRUE(std::is_sorted(roms.begin(), roms.end()));
            // The sum would be off if a buffer were lost from both lists or stood in both.
            ASSERT_EQ(roms.size() + free_buffers().size(), buffers);
            ASSERT_LE(pending(), 2 * buffers);
        }
    }
}

} // namespace
