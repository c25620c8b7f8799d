// The game's start from its entry on a fixture ROM: the BSS, the boot thread,
// the kernel's system threads with their ids, priorities, entries and stacks,
// the game thread and the graphics thread it starts, and the boot thread's end
// as the idle thread.
#include "boot_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/guest_pi_handle.hpp"
#include "game/kernel/heap/heap.hpp"
#include "game/kernel/heap/heap_block_header.hpp"
#include "game/kernel/rom_dma/rom_dma.hpp"
#include "game/sound/audio_manager.hpp"
#include "vetrin/audio.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/scheduler.hpp"
#include "vetrin/threads.hpp"
#include "zarn/core/low_memory.hpp"
#include "zarn/core/pi.hpp"
#include "zarn/core/rom_image.hpp"

#include <gtest/gtest.h>

namespace boot_test {
namespace {

namespace boot = game::boot;

constexpr u32 game_arg = 0x1234ABCDu;
constexpr u32 seed_word = 0x80048830u;
constexpr u32 first_seed = 0x01234567u;
constexpr u32 bss_marker = boot::bss_start + 0x100;
constexpr u32 bss_last = boot::bss_start + boot::bss_size - 4;
constexpr u32 after_bss = boot::bss_start + boot::bss_size;

// ROM bytes as the game image holds them at a guest address of the boot segment.
void put_image_word(std::vector<u8>& rom, u32 address, u32 value) {
    const u32 offset = address - 0x80000400u + 0x1000u;
    for (u32 i = 0; i < 4; i++) {
        rom[offset + i] = static_cast<u8>(value >> (24 - 8 * i));
    }
}

// A cartridge whose boot segment holds the VI mode table, the random seed, the
// first-frame word, the graphics set-up flag and marks in and just past the BSS.
std::vector<u8> fixture_rom() {
    std::vector<u8> rom(0x101000);
    for (const u32 index : {boot::vi_mode_ntsc, boot::vi_mode_mpal, boot::vi_mode_pal}) {
        for (u32 k = 0; k < boot::vi_mode_size; k += 4) {
            put_image_word(rom, boot::vi_mode_table + boot::vi_mode_size * index + k, (index << 16) | k);
        }
    }
    put_image_word(rom, seed_word, first_seed);
    put_image_word(rom, boot::first_frame, 1);
    put_image_word(rom, game::graphics::setup_flag, 0x01000000);
    put_image_word(rom, bss_marker, 0xEEEEEEEE);
    put_image_word(rom, bss_last, 0xEEEEEEEE);
    put_image_word(rom, after_bss, 0x77777777);
    return rom;
}

u32 next_seed(u32 s) {
    return ((4 * s + 2) * (4 * s + 3)) >> 2;
}

struct TvCase {
    u32 tv;
    u32 mode;
    u16 countdown;
};

class Boot : public KernelThreads, public ::testing::WithParamInterface<TvCase> {
protected:
    // The game start's part: the boot segment copied from the ROM, the low-memory words.
    void start_game(u32 tv) {
        zarn::set_rom_image(fixture_rom());
        ASSERT_TRUE(zarn::read_rom(rdram(), 0x80000400u, 0x10001000u, 0x100000));
        machine.put_u32(zarn::low_memory::tv_type, tv);
    }
};

TEST_P(Boot, TheEntryStartsTheKernelThreadsAndTheBootThreadIdles) {
    const TvCase c = GetParam();
    start_game(c.tv);
    // The heap is set up already, so its first use leaves the harness's own
    // records in the arena alone; blocks come from the arena's top.
    machine.put_u32(game::heap::arena + game::heap_block_header::next, game::heap::arena);
    machine.put_u32(game::heap::arena + game::heap_block_header::units, game::heap::arena_units);
    machine.put_u32(game::heap::rover, game::heap::arena);
    const u32 report = new_queue(4);
    const u32 game_thread_queue = new_queue(1);
    u32 game_thread_arg = 0;
    world().game_thread = [&](u8* mem, guest_context* ctx) {
        game_thread_arg = guest::reg_u32(ctx, guest::a0);
        // The game thread's first step starts the graphics thread.
        guest::call(mem, ctx, func_80001410);
        vetrin::send_message(mem, report, 1, vetrin::mesg_block);
        vetrin::receive_message(mem, game_thread_queue, 0, vetrin::mesg_block);
    };

    u32 seed_while_game_ran = 0;
    u32 boot_priority_then = 0;
    u32 wake = 0;
    const u32 word = new_word();
    const std::string printed = run(
        [&](u8* mem) {
            Caller caller(mem, 0x80680000u);
            caller.call(func_80000400, {game_arg});
            EXPECT_EQ(guest::reg_u32(caller.ctx(), guest::sp), game::sound::audio_alt_handle);

            vetrin::receive_message(mem, report, word, vetrin::mesg_block);
            seed_while_game_ran = guest::read_u32(mem, seed_word);
            boot_priority_then = static_cast<u32>(vetrin::get_thread_priority(mem, boot::boot_thread.record));
            // Only the idle loop delivers what the test thread posts now.
            vetrin::receive_message(mem, report, word, vetrin::mesg_block);
            wake = guest::read_u32(mem, word);
            done();
        },
        8,
        [&] {
            wait_for_change(rdram(), seed_word, first_seed, "the boot thread's last step");
            vetrin::enqueue_external_message(report, 2, false, false);
        });

    // The BSS is cleared, nothing past it.
    EXPECT_EQ(machine.u32_at(bss_marker), 0u);
    EXPECT_EQ(machine.u32_at(bss_last), 0u);
    EXPECT_EQ(machine.u32_at(after_bss), 0x77777777u);

    const std::vector<Call> created = world().named("create thread");
    const std::vector<Call> expected = {
        {"create thread", {0x8004B4C0, 1, 0x800004D0, game_arg, 0x8004BE70, 8}},
        {"create thread", {0x8004C0D0, 4, 0x80000EDC, 0x8004C020, 0x8004E2B0, 120}},
        {"create thread", {0x80052400, 18, 0x80001024, 0x800522B0, 0x800502B0, 110}},
        {"create thread", {0x800525B0, 17, 0x80001180, 0x800522B0, 0x800522B0, 100}},
        {"create thread", {0x800807F0, 6, 0x800222D8, game_arg, 0x800839A0, 8}},
        {"create thread", {0x80053790, 3, 0x800033D4, 0, 0x80055940, 70}},
    };
    EXPECT_EQ(created, expected);
    // Each thread is started right after it is created.
    std::vector<std::string> thread_calls;
    for (const std::string& name : world().names()) {
        if (name == "create thread" || name == "start thread" || name == "set priority") {
            thread_calls.push_back(name);
        }
    }
    std::vector<std::string> pairs;
    for (int i = 0; i < 5; i++) {
        pairs.insert(pairs.end(), {"create thread", "start thread"});
    }
    // The game thread runs once the boot thread has given way.
    pairs.insert(pairs.end(), {"set priority", "create thread", "start thread"});
    EXPECT_EQ(thread_calls, pairs);
    EXPECT_EQ(world().named("set priority"), (std::vector<Call>{{"set priority", {0, 0}}}));
    EXPECT_EQ(game_thread_arg, game_arg);

    // The OS layer ran them as it says, each on its own stack.
    for (const char* line : {"[qzv][thread] id=1 entry=0x800004D0 pri=8 struct=0x8004B4C0 sp=0x8004BE60\n",
                             "[qzv][thread] id=4 entry=0x80000EDC pri=120 struct=0x8004C0D0 sp=0x8004E2A0\n",
                             "[qzv][thread] id=18 entry=0x80001024 pri=110 struct=0x80052400 sp=0x800502A0\n",
                             "[qzv][thread] id=17 entry=0x80001180 pri=100 struct=0x800525B0 sp=0x800522A0\n",
                             "[qzv][thread] id=6 entry=0x800222D8 pri=8 struct=0x800807F0 sp=0x80083990\n",
                             "[qzv][thread] id=3 entry=0x800033D4 pri=70 struct=0x80053790 sp=0x80055930\n"}) {
        EXPECT_NE(printed.find(line), std::string::npos) << line;
    }

    // The boot thread gave way at priority 0 before its last step, then idled.
    EXPECT_EQ(boot_priority_then, 0u);
    EXPECT_EQ(seed_while_game_ran, first_seed);
    EXPECT_EQ(machine.u32_at(seed_word), next_seed(first_seed));
    EXPECT_EQ(wake, 2u);

    EXPECT_EQ(machine.u32_at(game::rom_dma::cart_handle), zarn::cart_rom_handle);
    EXPECT_EQ(machine.u32_at(game::rom_dma::save_handle + game::guest_pi_handle::base), 0u);
    EXPECT_EQ(vetrin::audio_frequency(), boot::audio_frequency);
    // The scheduler's mode first, then the graphics start-up's own.
    EXPECT_EQ(world().named("vi mode"),
              (std::vector<Call>{{"vi mode", {boot::vi_mode_table + boot::vi_mode_size * c.mode}},
                                 {"vi mode", {game::graphics::vi_mode}}}));
    EXPECT_EQ(machine.u32_at(boot::vi_mode_table + boot::vi_mode_size * c.mode + 4), (c.mode << 16) | 4);
    EXPECT_EQ(machine.u16_at(boot::reset_countdown), c.countdown);
}

INSTANTIATE_TEST_SUITE_P(TvTypes, Boot,
                         ::testing::Values(TvCase{1, boot::vi_mode_ntsc, 25}, TvCase{2, boot::vi_mode_mpal, 25},
                                           TvCase{0, boot::vi_mode_pal, 20}),
                         [](const auto& p) { return "Tv" + std::to_string(p.param.tv); });

} // namespace
} // namespace boot_test
