/*
 * Runs the `_ctx` entries as guest code would: arguments go into guest registers, the entry runs,
 * and the test reads back result registers, guest memory or the state of the service behind it.
 * Results are mostly read as full 64-bit registers, because sign and zero extension of a 32-bit
 * value differ only in the upper half. Entries without a result are checked by a value planted
 * beforehand that must survive. The event and input tests reset service state that outlives a
 * single test.
 */
#include "../../vetrin/fake_renderer.hpp"
#include "../../vetrin/guest_threads.hpp"

#include "vetrin/events.hpp"
#include "vetrin/events_testing.hpp"
#include "vetrin/input.hpp"
#include "vetrin/input_testing.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/threads.hpp"
#include "vetrin/time.hpp"
#include "zarn/core/sdk_adapters.hpp"
#include "zarn/sections.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace {

using testing::ElementsAre;
using zarn::test::GuestMachine;

// The upper half is neither all zeros nor all ones, so even a 32-bit result written with extension
// shows up.
constexpr std::uint64_t untouched = 0x5A5A5A5A12345678ull;

guest_context filled_context() {
    guest_context ctx{};
    zarn::reset_context(&ctx);
    for (unsigned r = 1; r < 32; r++) {
        // Each register gets its own value, so a copy from one register to another is noticed too.
        ctx.gpr[r] = untouched + r;
    }
    return ctx;
}

TEST(SdkEntries, AddressTranslationMapsOnlyTheDirectWindows) {
    GuestMachine machine;
    struct Case {
        std::uint32_t address;
        std::uint32_t physical;
    };
    // Inside 0x80000000 to 0xBFFFFFFF the top three bits are dropped, so 0xA4000000 gives
    // 0x04000000. 0x7FFFFFFF and 0xC0000000 sit just outside either end and come back unchanged.
    const Case cases[] = {
        {0x80001000u, 0x00001000u}, {0xA4000000u, 0x04000000u}, {0xBFFFFFFFu, 0x1FFFFFFFu},
        {0xC0000000u, 0xC0000000u}, {0x00400000u, 0x00400000u}, {0x7FFFFFFFu, 0x7FFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        machine.call(virtual_to_physical_ctx, {c.address});
        // The 0xC0000000 case decides this: sign extension would give 0xFFFFFFFFC0000000.
        EXPECT_EQ(machine.reg64(guest::v0), std::uint64_t{c.physical}) << "zero-extended";
    }
}

TEST(SdkEntries, TimeSplitsIntoTwoSignExtendedWordsAndTheCountIsZeroExtended) {
    GuestMachine machine;
    vetrin::test::FakeClock clock;
    // 137438954 us is 0x180000018 ticks: upper word 1, lower word with bit 31 set.
    clock.set_ns(vetrin::get_start_time() + 137'438'954'000ll);
    // At 46.875 ticks per microsecond the product is 6442450968.75, cut to 6442450968. If this
    // fails, the register checks below mean nothing, so the test stops here.
    ASSERT_EQ(vetrin::get_time(), 0x180000018ull);

    machine.call(get_time_ctx);
    EXPECT_EQ(machine.reg64(guest::v0), 1u);
    EXPECT_EQ(machine.reg64(guest::v1), 0xFFFFFFFF80000018ull);
    machine.call(get_cpu_count_ctx);
    // The same low word as in v1 above, but with a clear upper half.
    EXPECT_EQ(machine.reg64(guest::v0), 0x0000000080000018ull);

    // One millisecond is 46875 ticks, which fits the lower word and leaves v0 at zero.
    clock.set_ns(vetrin::get_start_time() + 1'000'000);
    machine.call(get_time_ctx);
    EXPECT_EQ(machine.reg64(guest::v0), 0u);
    EXPECT_EQ(machine.reg64(guest::v1), 46875u);
}

TEST(SdkEntries, EntriesWithoutAResultLeaveEveryRegister) {
    GuestMachine machine;
    zarn::GuestFunction* const entries[] = {
        noop_8002A250_ctx, noop_8002A2C0_ctx, noop_8002A2E0_ctx,  noop_8002A380_ctx, noop_80031CC0_ctx,
        noop_80031F00_ctx, noop_80032B90_ctx, set_vi_y_scale_ctx, init_os_ctx,
    };
    for (zarn::GuestFunction* entry : entries) {
        guest_context ctx = filled_context();
        const guest_context before = ctx;
        entry(machine.rdram(), &ctx);
        EXPECT_EQ(std::memcmp(&ctx, &before, sizeof ctx), 0);
    }
    for (zarn::GuestFunction* entry : {zero_80031F20_ctx, zero_result_ctx}) {
        guest_context ctx = filled_context();
        entry(machine.rdram(), &ctx);
        EXPECT_EQ(ctx.gpr[guest::v0], 0u);
        // v0 is the result; v1 must not be cleared along with it.
        EXPECT_EQ(ctx.gpr[guest::v1], untouched + guest::v1);
    }
}

TEST(SdkEntries, MessageQueueEntriesPassTheirArgumentsAndSignExtendFailures) {
    GuestMachine machine;
    vetrin::test::GameThreadScope game_thread;
    constexpr std::uint32_t queue = 0x80300000u;
    constexpr std::uint32_t out = 0x80300100u;

    machine.set_reg(guest::v0, 0x777u);
    // With room for one message, a single send fills the queue. The creation entry returns
    // nothing, so the 0x777 in v0 has to survive.
    machine.call(osCreateMesgQueue_ctx, {queue, queue + 0x20, 1});
    EXPECT_EQ(machine.reg(guest::v0), 0x777u);
    EXPECT_EQ(machine.u32_at(queue + vetrin::guest_mesg_queue::message_count), 1u);
    EXPECT_EQ(machine.u32_at(queue + vetrin::guest_mesg_queue::buffer), queue + 0x20);

    machine.call(send_message_ctx, {queue, 0xABCDu, 0});
    EXPECT_EQ(machine.reg64(guest::v0), 0u);
    // The last argument 0 means do not wait: on a full queue the call returns -1 at once, widened
    // to 64 one bits.
    machine.call(send_message_ctx, {queue, 2, 0});
    EXPECT_EQ(machine.reg64(guest::v0), ~0ull);
    machine.call(jam_message_ctx, {queue, 3, 0});
    EXPECT_EQ(machine.reg64(guest::v0), ~0ull);
    machine.call(receive_message_ctx, {queue, out, 0});
    EXPECT_EQ(machine.reg64(guest::v0), 0u);
    // The first message is still there, so neither the refused send nor the refused jam replaced
    // it.
    EXPECT_EQ(machine.u32_at(out), 0xABCDu);
    machine.call(receive_message_ctx, {queue, out, 0});
    EXPECT_EQ(machine.reg64(guest::v0), ~0ull);
    // The jam that failed on the full queue succeeds now that the queue has been emptied.
    machine.call(jam_message_ctx, {queue, 4, 0});
    EXPECT_EQ(machine.reg64(guest::v0), 0u);
}

std::atomic<std::uint32_t> started_with_arg{0};

void record_argument(std::uint8_t*, guest_context* ctx) {
    started_with_arg.store(guest::reg_u32(ctx, guest::a0));
}

class SdkThreadEntries : public vetrin::test::GuestThreadsTest {};

// Only four arguments fit in a0 to a3; the stack top and the priority, fifth and sixth, travel
// through guest memory at sp.
TEST_F(SdkThreadEntries, CreateReadsItsLastTwoArgumentsFromTheStack) {
    constexpr std::uint32_t entry = 0x80180000u;
    zarn::set_function(entry, record_argument);
    started_with_arg.store(0);
    std::uint32_t record = 0, spare = 0;
    std::int32_t own_priority = 0, new_priority = 0;

    run([&](std::uint8_t* mem) {
        guest_context ctx{};
        zarn::reset_context(&ctx);
        // The stack pointer must be valid before the six-argument call, which stores its last two
        // words relative to it.
        guest::set_reg(&ctx, guest::sp, 0x80700000u);
        record = new_record();
        spare = new_record();
        guest::call(mem, &ctx, osCreateThread_ctx, {record, 7, entry, 0x1234u, 0x80680000u, 5});
        EXPECT_EQ(guest::read_s32(mem, record + vetrin::guest_thread::id), 7);
        // Shows that the fifth argument arrived: the record keeps the given top less 16 bytes,
        // here 0x8067FFF0.
        EXPECT_EQ(guest::read_u32(mem, record + vetrin::guest_thread::stack), 0x80680000u - 16);
        // Read before the priority is raised to 30, so it still shows the sixth argument, 5.
        guest::call(mem, &ctx, get_thread_priority_ctx, {record});
        new_priority = guest::reg_s32(&ctx, guest::v0);
        guest::call(mem, &ctx, set_thread_priority_ctx, {record, 30});
        // Now above the caller: it runs before start returns.
        guest::call(mem, &ctx, start_thread_ctx, {record});
        EXPECT_EQ(started_with_arg.load(), 0x1234u);
        // A zero record asks for the calling thread's own priority.
        guest::call(mem, &ctx, get_thread_priority_ctx, {0});
        own_priority = guest::reg_s32(&ctx, guest::v0);

        // This thread is destroyed without ever having been started.
        guest::call(mem, &ctx, osCreateThread_ctx, {spare, 8, entry, 0, 0x80690000u, 5});
        guest::call(mem, &ctx, osDestroyThread_ctx, {spare});
        EXPECT_EQ(vetrin::check_thread_record(mem, spare), nullptr);
        done();
    });
    EXPECT_EQ(new_priority, 5);
    EXPECT_EQ(own_priority, 8);
}

// The VI state the entries set, as the next retrace turns it into registers.
class SdkVideoEntries : public ::testing::Test {
protected:
    static constexpr std::int64_t tick_ns = 1'000'000'000 / 60;
    static constexpr std::uint32_t mode_record = 0x80010000u;

    SdkVideoEntries() {
        vetrin::reset_events();
        // Rounds up to a tick still ahead of the clock: 20,000,000 ns elapsed gives 1 + 1 = 2, so
        // the first retrace falls after the present time.
        ticks_ = vetrin::time_since_start() / tick_ns + 1;
        // The tests rely on three of these words, counted from zero: word 1 is the control value,
        // word 7 the horizontal start and word 10 the origin offset.
        machine.put_words(mode_record, {0x0E000000u, 0x3216u, 0x280u, 0x03E52239u, 0x20Cu, 0xC15u, 0x0C150C15u,
                                        0x006C02EDu, 0x400u, 0u, 0x500u, 0x401u, 0x002301FDu, 0x000E0205u, 0x3u});
        runtime.set_game_started(true);
    }
    ~SdkVideoEntries() override {
        vetrin::reset_events();
        vetrin::test::drop_gfx_actions();
    }

    // Moves the clock 200 microseconds past the next tick boundary, then runs one retrace and
    // returns the registers it produced. The clock has to move first, and each call uses up one
    // tick.
    vetrin::ViRegisters tick() {
        clock.set_ns(vetrin::get_start_time() + ticks_ * tick_ns + 200'000);
        ticks_++;
        vetrin::vi_retrace();
        return vetrin::vi_thread_registers();
    }

    GuestMachine machine;
    vetrin::test::FakeClock clock;
    vetrin::test::FakeRuntime runtime;

private:
    std::int64_t ticks_ = 0;
};

TEST_F(SdkVideoEntries, ModeFeaturesAndBlackReachTheNextRetrace) {
    machine.call(set_vi_mode_ctx, {mode_record});
    vetrin::swap_vi_buffer(machine.rdram(), 0x80400000u);
    machine.call(set_vi_special_features_ctx, {0x08});
    vetrin::ViRegisters shown = tick();
    // Feature 0x08 clears bit 2 of the control word: 0x3216 becomes 0x3212.
    EXPECT_EQ(shown.status, 0x3212u) << "the mode's control less the feature's bit";
    // The buffer's physical address 0x00400000 plus the mode's offset 0x500.
    EXPECT_EQ(shown.origin, 0x00400500u);
    EXPECT_EQ(shown.h_start, 0x006C02EDu);

    // Only the flag's low byte counts.
    machine.call(set_vi_black_ctx, {0x201u});
    // A black screen shows as a zero horizontal start. 0x201 ends in 0x01 and turns black on;
    // 0x100 is nonzero but ends in 0x00 and turns it off.
    EXPECT_EQ(tick().h_start, 0u);
    machine.call(set_vi_black_ctx, {0x100u});
    EXPECT_EQ(tick().h_start, 0x006C02EDu);
}

TEST_F(SdkVideoEntries, FrameBuffersAreSignExtendedAndBindingsPassTheirArguments) {
    // No retrace follows, so the buffer stays the next one and the current one is still zero.
    vetrin::swap_vi_buffer(machine.rdram(), 0x80400000u);
    machine.call(get_next_framebuffer_ctx);
    EXPECT_EQ(machine.reg64(guest::v0), 0xFFFFFFFF80400000ull);
    machine.call(get_current_framebuffer_ctx);
    EXPECT_EQ(machine.reg64(guest::v0), 0u);

    // The bindings print their arguments to stderr, which is where their order and values can be
    // checked.
    testing::internal::CaptureStderr();
    machine.set_reg(guest::v0, 0x777u);
    machine.call(osSetEventMesg_ctx, {9, 0x80300000u, 0x22u});
    machine.call(osViSetEvent_ctx, {0x80300040u, 0x33u, 2});
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_THAT(printed, testing::HasSubstr("[qzv][osSetEventMesg] event=9 mq=0x80300000 msg=0x22\n"));
    EXPECT_THAT(printed, testing::HasSubstr("[qzv][osViSetEvent] mq=0x80300040 msg=0x33 retrace_count=2\n"));
    EXPECT_EQ(machine.reg(guest::v0), 0x777u);
}

// Controllers 0 and 2 are connected, 0 with a pak.
std::pair<std::uint32_t, std::uint32_t> two_controllers(int controller) {
    // Gives {1, 1} for controller 0, {1, 0} for 2 and {0, 0} for 1 and 3.
    return {controller % 2 == 0 ? 1u : 0u, controller == 0 ? 1u : 0u};
}

TEST(SdkEntries, ControllerStartUpStoresTheBitPatternAtItsGuestByte) {
    GuestMachine machine;
    const vetrin::InputCallbacks input{nullptr, nullptr, nullptr, two_controllers};
    vetrin::set_input_callbacks(&input);
    // The filler shows that exactly one byte is written: controllers 0 and 2 make the pattern
    // 0b0101, and only the second byte turns into 05.
    machine.put_u32(0x80300000u, 0xAAAAAAAAu);
    machine.set_reg(guest::v0, 0x99u);
    EXPECT_EQ(machine.call(init_controllers_ctx, {0x80310000u, 0x80300001u, 0x80320000u}), 0u);
    EXPECT_EQ(machine.reg64(guest::v0), 0u);
    EXPECT_EQ(machine.u32_at(0x80300000u), 0xAA05AAAAu);
    // The status records at a2: type, pak status, error.
    EXPECT_EQ(machine.u32_at(0x80320000u), 0x00050100u);
    // Records are four bytes long, so this is the error byte of controller 1, which is absent.
    // Controller 2 follows at offset 8, with a type but no pak.
    EXPECT_EQ(machine.u8_at(0x80320007u), 8u);
    EXPECT_EQ(machine.u32_at(0x80320008u), 0x00050000u);
    vetrin::reset_input_state();
}

} // namespace
