// Overlay A's main loop, frame finish and looping sound over recorded
// neighbours: every service the loop calls is wrapped at the link, the
// sub-overlay's entry pad is a stand-in in the function lookup, and the
// console clock is scripted.

#include "call_log.hpp"
#include "guest_machine.hpp"

#include "game/functions.hpp"
#include "game/kernel/controllers.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <deque>

namespace {

using guest::u32;
using guest::u64;
namespace ml = game::main_loop;

// Each clock read takes one count off the front, and an empty queue means the free-running clock.
// The queue is static and outlives a test, so the fixture has to clear it or left-over counts
// would reach the next test.
std::deque<u64>& clock_counts() {
    static std::deque<u64> counts;
    return counts;
}

// The sub-overlay's frame answers, one a call; the last one repeats.
std::deque<u32>& frame_answers() {
    static std::deque<u32> answers;
    return answers;
}

void pad_init(std::uint8_t*, guest_context* ctx) {
    call_log::record("init", ctx);
}
void pad_frame(std::uint8_t*, guest_context* ctx) {
    call_log::record("frame", ctx);
    // With nothing scripted the answer is 1, which ends the visit, so a test that forgets to
    // script frames still stops after one.
    u32 v = frame_answers().empty() ? 1 : frame_answers().front();
    // The last answer stays in the queue. Scripted {0, 0, 1} gives 0, 0, 1, 1 and so on, so a loop
    // that calls too often keeps being told to end.
    if (frame_answers().size() > 1) {
        frame_answers().pop_front();
    }
    guest::set_reg(ctx, guest::v0, v);
}
void pad_exit(std::uint8_t*, guest_context* ctx) {
    call_log::record("exit", ctx);
}

// The call log and both script queues are shared by the whole process, so the constructor empties
// them for each test. It also registers the three sub-overlay pads and plants the guest words the
// loop reads first.
class MainLoop : public testing::Test {
protected:
    MainLoop() {
        // Installing comes before the three registrations because another install drops the pads
        // again, which is what the death test at the end relies on.
        sections.install();
        zarn::set_function(game::menu::init_stub, pad_init);
        zarn::set_function(game::menu::frame_stub, pad_frame);
        zarn::set_function(game::menu::exit_stub, pad_exit);
        call_log::reset();
        clock_counts().clear();
        frame_answers().clear();
        // -1 is the handle for no sound. Zero would not do, since handle 0 counts as a playing
        // sound and would have its level set.
        m.put_u32(ml::loop_sound, static_cast<u32>(-1));
        // The pad read has left each record's status address; none answered.
        for (u32 i = 0; i < 4; i++) {
            // The records are 12 bytes apart and their status blocks 16 bytes apart, so record 2
            // at +24 points to 0x80400020. The byte at +3 of each block carries the error flag.
            m.put_u32(game::controllers::pad_states + 12 * i, 0x80400000 + 16 * i);
            m.put_u8(0x80400000 + 16 * i + 3, 8);
        }
    }

    // Clock counts whose microseconds (count x 64 / 3000) are exactly `us`, or
    // the first count past it where us is not a multiple of 64.
    static u64 count_for(u64 us) { return (us * 3000 + 63) / 64; }

    zarn::test::GuestMachine m;
    zarn::test::TestSections sections{{}};
};

// Building strings makes the comparison with the logged names go by text. Comparing the literals
// themselves would compare pointers.
std::vector<std::string> n(std::initializer_list<const char*> names) {
    return {names.begin(), names.end()};
}

// Runs a whole visit through its outermost function. The scripted return values are chosen so that
// they can be recognised later as arguments: 0x80123450 must turn up in 800E5EA0, and the block
// address 0x80300000 in 800009A0.
TEST_F(MainLoop, AVisitWhoseSubOverlayIsDoneAtOnceRunsSetUpOneInputReadExitAndTeardownInOrder) {
    call_log::answers()["800E95BC"] = {0x80123450};
    call_log::answers()["80000898"] = {0x80300000};
    // Starting at 1 instead of 0 shows that nothing resets the index. A set-up that cleared it
    // would go unnoticed if it began at 0.
    m.put_u32(ml::buffer_index, 1);
    m.call(func_800E1B90_s4);

    std::vector<std::string> expected =
        n({"80010DDC", "80003390",
           // set-up
           "800032E0", "80003330", "80001410", "800049E8", "8000A414", "800F6180", "800EBEF0", "800096D0", "800F4CA4",
           "800F0510", "800F162C", "800EE2B4", "800E95BC", "800E5EA0", "800E4A28", "init", "80002568", "80003BD4",
           "80016F3C",
           // scene and model slots
           "800110C0", "80000898", "80020460", "800144C0", "80014E38", "800144C0", "80014E38", "800144C0", "80014E38",
           "800144C0", "80014E38", "8001F21C", "8001B06C", "80015B84", "8001D7AC", "80003390",
           // the one frame: no draw, no finish
           "800E5050", "80004628", "frame", "80003390", "exit", "800EC1B8", "80009780", "800F4D64", "800E4AEC",
           "800E9860", "800F62AC", "8000A494",
           // teardown
           "80003374", "80003390", "800148A0", "800148A0", "800148A0", "800148A0", "80020D2C", "8001128C", "8001F74C",
           "8001C078", "800009A0", "80003390", "800171F0"});
    EXPECT_EQ(call_log::names(), expected);
    // The counter rises even in the frame that ends the visit, although that frame neither draws
    // nor finishes.
    EXPECT_EQ(m.u32_at(ml::frame_counter), 1u);
    EXPECT_EQ(m.u32_at(ml::buffer_index), 1u) << "no frame finished, and the set-up leaves the index alone";

    // A second argument of 0 stands for "not checked", so a row cannot demand that a1 is zero.
    // Only the first logged call of each name is compared.
    struct Arg {
        const char* name;
        u32 a0, a1;
    };
    for (const Arg& a :
         {Arg{"80001410", 480, 0}, Arg{"800049E8", 15, 0}, Arg{"800096D0", 0, 0}, Arg{"800F0510", 15, 0},
          Arg{"800EE2B4", 0x80108DC8, 0}, Arg{"800E95BC", 0x80108EC0, 0x80108DD8},
          Arg{"800E5EA0", 0x80108EC0, 0x80123450}, Arg{"80002568", 0x80108DD8, 0}, Arg{"80003BD4", 127, 0},
          Arg{"80016F3C", 1, 0}, Arg{"80000898", 3120, 0}, Arg{"8001B06C", 2, 0}, Arg{"80015B84", 1, 0},
          Arg{"8001D7AC", 0, 0}, Arg{"80004628", 1, 0}, Arg{"800009A0", 0x80300000, 0}}) {
        const auto c = call_log::of(a.name);
        ASSERT_FALSE(c.empty()) << a.name;
        EXPECT_EQ(c[0].a[0], a.a0) << a.name;
        if (a.a1 != 0) {
            EXPECT_EQ(c[0].a[1], a.a1) << a.name;
        }
    }
    const auto slots = call_log::of("800144C0");
    const auto shows = call_log::of("80014E38");
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ((std::vector<u32>{slots[i].a[0], slots[i].a[1], slots[i].a[2]}), (std::vector<u32>{i, 1, 0}));
        EXPECT_EQ((std::vector<u32>{shows[i].a[0], shows[i].a[1]}), (std::vector<u32>{i, 0x80}));
        EXPECT_EQ(call_log::of("800148A0")[i].a[0], i);
    }
}

TEST_F(MainLoop, SetUpWritesTheOverlaysStartValuesAndTheModelSlots) {
    call_log::answers()["80000898"] = {0x80300000};
    // The planted 0x5A bytes, and the 77 in the frame counter, make sure that the zeros found
    // afterwards were written by the set-up and were not there from the start.
    for (u32 a = 0; a < 64; a++) {
        m.put_u8(ml::repeat_counters + a, 0x5A);
    }
    m.put_u32(ml::frame_counter, 77);
    m.call(func_800E1C40);
    m.call(func_800E1DF0);
    EXPECT_EQ(m.u32_at(0x8011C888), 8u);
    EXPECT_EQ(m.u8_at(0x8011B0EC), 0x80u);
    EXPECT_EQ(m.u8_at(0x8011C7B0), 0x40u);
    EXPECT_EQ(m.u32_at(ml::last_selector), 0xFFFFFFFFu);
    EXPECT_EQ(m.u32_at(ml::frame_counter), 0u);
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(m.u32_at(0x8011C0F0 + 4 * i), 0xFFFFFFFFu);
    }
    EXPECT_EQ(m.bytes_at(ml::repeat_counters, 64), std::vector<std::uint8_t>(64, 0));
    EXPECT_EQ(m.u32_at(game::model_slots::slot_block), 0x80300000u);
    for (u32 k = 0; k < 4; k++) {
        // The slots are 780 bytes each, and four of them fill the 3120 bytes that the visit test
        // sees requested from 80000898. Slot 3 starts at +2340.
        const u32 s = 0x80300000 + 780 * k;
        EXPECT_EQ(m.u32_at(s + 0x260), 0x800u);
        EXPECT_EQ(m.u16_at(s + 0x264), 0xFFFFu);
        EXPECT_EQ(m.u16_at(s + 0x26E), 0xFFFFu);
        EXPECT_EQ(m.u16_at(s + 0x2F2), 0xFFFFu);
        EXPECT_EQ(m.u16_at(s + 0x2FC), 0u);
        EXPECT_EQ(m.u16_at(s + 0x2FE), 128u);
    }
}

TEST_F(MainLoop, RunningFramesDrawAndFinishAndTheBufferIndexFlips) {
    // Two running frames and then the end, so the draw and the finish must each appear twice while
    // the exit pad is called once.
    frame_answers() = {0, 0, 1};
    m.put_u32(ml::frame_records, 0x80300000);
    // Frame records are 8 bytes apart with the picture address in their first word. Index 0
    // therefore shows 0x80300000 and index 1 shows 0x80310000.
    m.put_u32(ml::frame_records + 8, 0x80310000);
    m.put_u32(ml::frame_counter, 0);
    m.call(func_800E2704);
    EXPECT_EQ(m.u32_at(ml::shown_picture), 0x80300000u);
    EXPECT_EQ(m.u32_at(ml::buffer_index), 1u);
    m.call(func_800E2704);
    EXPECT_EQ(m.u32_at(ml::shown_picture), 0x80310000u);
    EXPECT_EQ(m.u32_at(ml::buffer_index), 0u);
    EXPECT_EQ(m.u32_at(ml::finished_frames), 2u);
    EXPECT_EQ(m.call(func_800E2704), 1u);
    EXPECT_EQ(m.u32_at(ml::frame_counter), 3u);
    const auto draws = call_log::of("800EA554");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].a[0], 0x80108EC0u);
    EXPECT_EQ(draws[1].a[1], 0x80108DD8u);
    EXPECT_EQ(draws[1].a[2], 1u) << "the frame counter before the increment";
    const auto hand_offs = call_log::of("800032EC");
    ASSERT_EQ(hand_offs.size(), 2u);
    EXPECT_EQ(hand_offs[0].a[0], 0x80108DC8u);
    // The second hand-off lies 8 bytes after the first because the buffer index was 1 by then. The
    // index has to flip after the hand-off, not before it.
    EXPECT_EQ(hand_offs[1].a[0], 0x80108DD0u);
    EXPECT_EQ(call_log::of("exit").size(), 1u);
}

TEST_F(MainLoop, TheFrameFinishCallsItsStepsInOrder) {
    m.put_u32(ml::frame_counter, 6);
    m.call(func_800E1FB8);
    EXPECT_EQ(call_log::names(), n({"800EEAD8", "80002568", "80002568", "800E68F8", "8001F81C", "800F53C8", "800F53C8",
                                    "800F53C8", "800F53C8", "8001F354", "80021978", "8001BB84", "800025D8", "80002700",
                                    "800EB81C", "80003330", "800F5BB4", "800EC374", "800173AC", "800032EC"}));
    EXPECT_EQ(call_log::of("80002568")[1].a[0], 0x8011B208u);
    const auto slots = call_log::of("800F53C8");
    for (u32 s = 0; s < 4; s++) {
        // The 6 is the frame counter planted above, passed on unchanged to all four slots.
        EXPECT_EQ((std::vector<u32>{slots[s].a[0], slots[s].a[1], slots[s].a[2]}), (std::vector<u32>{s, 6, 2}));
    }
    EXPECT_EQ(call_log::of("80002700")[0].a[0], 1u);
}

TEST_F(MainLoop, ElapsedTicksRoundToTheNearestSixtiethAcrossTheWordBoundary) {
    struct Case {
        u64 from_us, to_us;
        u32 ticks, tenths;
    };
    // 8333 microseconds is the shortest time that counts as one tick, and 8332 still gives none,
    // while both give 5 tenths. In the last case the low word wraps from 0xFFFFFFC0 to 0xC300 and
    // the high word becomes 1, so a difference taken without the borrow would be wrong.
    for (const Case& c : {Case{0, 8333, 1, 5}, Case{0, 8332, 0, 5}, Case{0, 16666 + 8332, 1, 15},
                          Case{0xFFFFFFC0ull, 0xFFFFFFC0ull + 49984, 3, 30}}) {
        // The first count is the start time read by func_800E1F70, the second the end time read by
        // func_800E1FB8. Rounding up in count_for matters here: 8333 becomes 390610 counts, which
        // convert back to 8333, whereas 390609 would give 8332 and lose the tick.
        clock_counts() = {count_for(c.from_us), count_for(c.to_us)};
        m.call(func_800E1F70);
        m.call(func_800E1FB8);
        EXPECT_EQ(m.u32_at(ml::ticks), c.ticks) << c.to_us - c.from_us;
        EXPECT_EQ(m.u32_at(ml::tenth_ticks), c.tenths) << c.to_us - c.from_us;
        EXPECT_EQ((u64{m.u32_at(ml::time_now)} << 32) | m.u32_at(ml::time_now + 4), c.to_us);
        EXPECT_EQ((u64{m.u32_at(ml::time_previous)} << 32) | m.u32_at(ml::time_previous + 4), c.from_us);
    }
}

TEST_F(MainLoop, TheFrameStepHalvesTheTicksRoundingUp) {
    struct Case {
        std::int32_t ticks, half;
    };
    // The results match (ticks + 1) / 2 with division towards zero: 3 gives 4 / 2 = 2, -2 gives -1
    // / 2 = 0 and -4 gives -3 / 2 = -1. An arithmetic shift would turn -2 into -1.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{-2, 0}, Case{-4, -1}}) {
        m.put_u32(ml::ticks, static_cast<u32>(c.ticks));
        // No frame answer is scripted, so the step ends the visit without a frame finish, which
        // would otherwise overwrite the planted ticks.
        m.call(func_800E2704);
        EXPECT_EQ(static_cast<std::int32_t>(m.u32_at(ml::half_ticks)), c.half) << c.ticks;
    }
}

TEST_F(MainLoop, TheDepthAverageCountsOnlyShownObjects) {
    const auto depth_passed = [&] {
        // The log is emptied first so that entry 0 belongs to this finish and not to an earlier
        // one.
        call_log::reset();
        m.call(func_800E1FB8);
        return call_log::of("800EB81C").at(0);
    };
    // The counter is a signed half: 0xFFFE must arrive as 0xFFFFFFFE, which is -2 as a word, and
    // not as 65534.
    m.put_u16(game::menu_drawers::frame_counter, 0xFFFE);
    EXPECT_EQ(depth_passed().a[0], 0x7FFFFFFFu) << "no counted sub-record";
    EXPECT_EQ(depth_passed().a[1], 0xFFFFFFFEu);

    const u32 objects = 0x80400000;
    m.put_f32(objects + 0x28, 10.9f);
    m.put_f32(objects + 0x100 + 0x28, -3.9f);
    m.put_f32(objects + 0x200 + 0x28, 1000.0f);
    // Groups are 5500 bytes apart and sub-records 220, so this one lies at 5500 + 1100 = 6600 from
    // the table's start. The three records sit in different groups to show that the average runs
    // across groups.
    const u32 group_1_sub_5 = 0x80088550 + 5500 + 220 * 5;
    const u32 group_3_sub_23 = 0x80088550 + 3 * 5500 + 220 * 23;
    const u32 group_0_sub_0 = 0x80088550;
    m.put_u32(group_1_sub_5, objects);
    m.put_u32(group_3_sub_23, objects + 0x100);
    m.put_u32(group_0_sub_0, objects + 0x200);
    // The top bit of the byte at +4 hides a sub-record. The 0x7F below sets all the other bits and
    // must still count. If the hidden depth of 1000 were included, the average would be 1007 / 3 =
    // 335 instead of 3.
    m.put_u8(group_0_sub_0 + 4, 0x80); // skipped
    m.put_u8(group_1_sub_5 + 4, 0x7F);
    EXPECT_EQ(depth_passed().a[0], 3u) << "(10 + -3) / 2, each truncated first";
}

// One sequence walks the handle through start, level change, stop and refused start, so each step
// depends on the handle and level left by the one before.
TEST_F(MainLoop, TheLoopingSoundStartsSetsAndStops) {
    call_log::answers()["80015C24"] = {5};
    m.put_u32(ml::loop_level, 60);
    EXPECT_EQ(m.call(func_800E22B8, {static_cast<u32>(-3)}), 1u);
    EXPECT_EQ(call_log::of("80015C24").at(0).a[0], 0x41Du);
    EXPECT_EQ(m.u32_at(ml::loop_sound), 5u);
    EXPECT_EQ(m.u32_at(ml::loop_level), 60u) << "a negative request keeps the level";
    EXPECT_EQ(call_log::of("800231E4").at(0).a[1], 60u);

    EXPECT_EQ(m.call(func_800E22B8, {200}), 1u);
    EXPECT_EQ(call_log::of("80015C24").size(), 1u) << "a playing sound is not started again";
    // The request is stored as given and only the level sent to the sound is limited to 127.
    EXPECT_EQ(m.u32_at(ml::loop_level), 200u);
    EXPECT_EQ(call_log::of("800231E4").at(1).a[0], 5u);
    EXPECT_EQ(call_log::of("800231E4").at(1).a[1], 127u);

    // Zero stops a playing sound, answers -1 and forgets the handle. The same request with nothing
    // playing answers 0 and makes no call, as the next block shows.
    EXPECT_EQ(m.call(func_800E22B8, {0}), 0xFFFFFFFFu);
    EXPECT_EQ(call_log::of("80015CB8").at(0).a[0], 5u);
    EXPECT_EQ(m.u32_at(ml::loop_sound), 0xFFFFFFFFu);

    call_log::reset();
    EXPECT_EQ(m.call(func_800E22B8, {0}), 0u);
    EXPECT_TRUE(call_log::calls().empty());
    EXPECT_EQ(m.u32_at(ml::loop_sound), 0xFFFFFFFFu);
    EXPECT_EQ(m.u32_at(ml::loop_level), 200u);

    call_log::answers()["80015C24"] = {static_cast<u32>(-1)};
    // The return value is 1 even though the start was refused, so it cannot be used to tell
    // whether a sound is playing.
    EXPECT_EQ(m.call(func_800E22B8, {40}), 1u);
    EXPECT_TRUE(call_log::of("800231E4").empty()) << "a refused start sets no level";
}

TEST_F(MainLoop, ASoundLevelIsClampedAndANegativeHandleIgnored) {
    struct Case {
        std::int32_t handle, level;
        bool called;
        u32 sent;
    };
    for (const Case& c :
         {Case{3, -5, true, 0}, Case{3, 300, true, 127}, Case{0, 64, true, 64}, Case{-1, 64, false, 0}}) {
        call_log::reset();
        m.call(func_800E2280, {static_cast<u32>(c.handle), static_cast<u32>(c.level)});
        const auto sets = call_log::of("800231E4");
        ASSERT_EQ(sets.size(), c.called ? 1u : 0u) << c.handle;
        if (c.called) {
            EXPECT_EQ(sets[0].a[0], static_cast<u32>(c.handle));
            EXPECT_EQ(sets[0].a[1], c.sent);
        }
    }
}

using MainLoopDeath = MainLoop;

TEST_F(MainLoopDeath, NoSubOverlayAtItsAddressEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Installing again removes the entry pads the fixture registered, so the set-up's lookup of
    // the sub-overlay's entry address finds nothing and the process exits with code 1.
    sections.install();
    EXPECT_EXIT(m.call(func_800E1C40), testing::ExitedWithCode(1), "Failed to find function at 0x8011C900");
}

} // namespace

// The console clock, scripted in counts of the 46.875 MHz counter; unscripted
// it runs on by one 60 Hz frame a read.
void get_time_ctx(std::uint8_t*, guest_context* ctx) {
    static u64 running = 0;
    // The running count also advances on scripted reads, so after a script runs out the clock
    // continues from the number of reads made and not from the last scripted count.
    u64 count = running += 781250;
    if (!clock_counts().empty()) {
        count = clock_counts().front();
        clock_counts().pop_front();
    }
    guest::set_reg_pair(ctx, guest::v0, guest::v1, count);
}

// A service has to be listed here for its calls to appear in the log, so a new call in the loop
// needs an entry as well as a place in the expected order.
LOGGED(80010DDC)
LOGGED(80003390)
LOGGED(80016F3C)
LOGGED(800110C0)
LOGGED(80000898)
LOGGED(80020460)
LOGGED(800144C0)
LOGGED(80014E38)
LOGGED(8001F21C)
LOGGED(8001B06C)
LOGGED(80015B84)
LOGGED(8001D7AC)
LOGGED(800032E0)
LOGGED(80003330)
LOGGED(80001410)
LOGGED(800049E8)
LOGGED(8000A414)
LOGGED(800F6180)
LOGGED(800EBEF0)
LOGGED(800096D0)
LOGGED(800F4CA4)
LOGGED(800F0510)
LOGGED(800F162C)
LOGGED(800EE2B4)
LOGGED(800E95BC)
LOGGED(800E5EA0)
LOGGED(800E4A28)
LOGGED(80002568)
LOGGED(80003BD4)
LOGGED(800E5050)
LOGGED(80004628)
LOGGED(800EC1B8)
LOGGED(80009780)
LOGGED(800F4D64)
LOGGED(800E4AEC)
LOGGED(800E9860)
LOGGED(800F62AC)
LOGGED(8000A494)
LOGGED(800EA554)
LOGGED(800EE34C)
LOGGED(800EEAD8)
LOGGED(800E68F8)
LOGGED(8001F81C)
LOGGED(800F53C8)
LOGGED(8001F354)
LOGGED(80021978)
LOGGED(8001BB84)
LOGGED(800025D8)
LOGGED(80002700)
LOGGED(800EB81C)
LOGGED(800F5BB4)
LOGGED(800EC374)
LOGGED(800173AC)
LOGGED(800032EC)
LOGGED(80003374)
LOGGED(800148A0)
LOGGED(80020D2C)
LOGGED(8001128C)
LOGGED(8001F74C)
LOGGED(8001C078)
LOGGED(800009A0)
LOGGED(80015C24)
LOGGED(80015CB8)
LOGGED(800231E4)
LOGGED(800171F0)
