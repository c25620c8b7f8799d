// The video manager: the context set-up by TV type, the swap's register values
// and order, and the manager's retrace and counter events.
#include "devices_world.hpp"

#include "game/functions.hpp"
#include "game/sdk/devices/guest_timer.hpp"
#include "game/sdk/devices/os_timers.hpp"
#include "game/sdk/devices/vi_context.hpp"
#include "game/sdk/devices/vi_mode.hpp"
#include "game/sdk/devices/video_manager.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/low_memory.hpp"

#include <gtest/gtest.h>

#include <bit>

namespace devices_test {
namespace {

namespace sdk = game::sdk;
namespace context = game::vi_context;
namespace mode = game::vi_mode;

// Mode words that name the record and the field: record tag << 24 | offset.
void put_mode(DeviceMachine& m, u32 at, u32 tag) {
    for (u32 offset = 0; offset < mode::size; offset += 4) {
        m.put_u32(at + offset, tag << 24 | offset);
    }
}

// Device writes are compared by physical address, so the top three segment bits are masked off a
// guest address: 0xA4400000 becomes 0x04400000.
constexpr u32 register_of(u32 address) {
    return address & 0x1FFFFFFFu;
}

// A fresh machine per case holds three candidate records with different tags, and the set-up
// routine chooses one. It performs a swap itself, so afterwards the second context is current, the
// first is next, and both hold the same 48 bytes.
TEST(VideoSetUp, TvTypePicksTheModeAndStartsBlack) {
    struct Case {
        u32 tv;
        u32 record;
    };
    // Types 0, 1 and 2 have a record each, 0x50 bytes apart; type 7 must fall back to the record
    // of type 1.
    const Case cases[] = {{1, 0x80049C00u}, {0, 0x80049C50u}, {2, 0x80049CA0u}, {7, 0x80049C00u}};
    for (const Case& c : cases) {
        DeviceMachine m;
        put_mode(m, sdk::vi_mode_default, 0xA1);
        put_mode(m, sdk::vi_mode_tv0, 0xB2);
        put_mode(m, sdk::vi_mode_tv2, 0xC3);
        m.put_u32(zarn::low_memory::tv_type, c.tv);
        // The fill covers two contexts of 48 bytes. Starting from nonzero garbage makes the zero
        // found later in the message queue field proof that the set-up cleared it.
        for (u32 a = 0; a < 96; a += 4) {
            m.put_u32(sdk::vi_contexts + a, 0xEEEEEEEEu);
        }
        m.call(func_80037A20);

        const u32 tag = m.u32_at(c.record + mode::width) >> 24;
        EXPECT_EQ(m.u32_at(sdk::vi_current_context), sdk::vi_second_context) << c.tv;
        EXPECT_EQ(m.u32_at(sdk::vi_next_context), sdk::vi_contexts);
        const u32 current = sdk::vi_second_context;
        EXPECT_EQ(m.u32_at(current + context::mode), c.record) << c.tv;
        EXPECT_EQ(m.u16_at(current + context::state), context::state_black);
        EXPECT_EQ(m.u16_at(current + context::retraces_per_message), 1u);
        EXPECT_EQ(m.u32_at(current + context::frame_buffer), 0x80000000u);
        EXPECT_EQ(m.bytes_at(sdk::vi_contexts, 48), m.bytes_at(sdk::vi_second_context, 48));
        EXPECT_EQ(m.u32_at(current + context::message_queue), 0u) << "cleared first";

        // Black: no horizontal start; everything else from the mode, field 0.
        EXPECT_EQ(written(sdk::vi_horizontal_start), 0u);
        EXPECT_EQ(written(sdk::vi_width), tag << 24 | 0x08);
        EXPECT_EQ(written(sdk::vi_leap), tag << 24 | 0x18);
        EXPECT_EQ(written(sdk::vi_origin), tag << 24 | 0x28);
        EXPECT_EQ(written(sdk::vi_y_scale), tag << 24 | 0x2C);
        EXPECT_EQ(written(sdk::vi_vertical_interrupt), tag << 24 | 0x38);
        EXPECT_EQ(written(sdk::vi_x_scale), tag << 24 | 0x20);
        EXPECT_EQ(written(sdk::vi_control), tag << 24 | 0x04);
        // The control register is cleared before the swap writes it.
        const auto writes = zarn::recent_device_writes();
        ASSERT_EQ(writes.size(), 14u);
        EXPECT_EQ(writes.front().address, register_of(sdk::vi_control));
        EXPECT_EQ(writes.front().value, 0u);
    }
}

// Calls the swap routine directly with one prepared context. Its control word, 0x3216, differs
// from the mode's own 0x11000004, so a test can tell that the register is loaded from the context.
class Swap : public ::testing::Test {
protected:
    static constexpr u32 mode_at = records_at;
    static constexpr u32 next = sdk::vi_second_context;
    static constexpr u32 shown = sdk::vi_contexts;

    void SetUp() override {
        put_mode(m, mode_at, 0x11);
        m.put_u32(sdk::vi_current_context, shown);
        m.put_u32(sdk::vi_next_context, next);
        m.put_u32(next + context::mode, mode_at);
        m.put_u32(next + context::frame_buffer, 0x80200000u);
        m.put_u32(next + context::control, 0x3216);
    }

    // Sets the state of the prepared context, whichever context is next at the time. The swap
    // exchanges the two pointers, so a test that swaps again must first point vi_next_context back
    // at this one.
    void swap(u16 state) {
        m.put_u16(next + context::state, state);
        m.call(func_80033190);
    }

    DeviceMachine m;
};

TEST_F(Swap, WritesTheRegistersInOrderAndMakesTheNextContextCurrent) {
    // The tagged word would add 0x11000028 to the address; a small offset keeps the sum readable.
    // 0x80200000 is physical 0x00200000, and 0x500 on top gives 0x00200500.
    m.put_u32(mode_at + mode::fields + mode::field_origin, 0x500);
    swap(0);
    const std::vector<u32> order = {sdk::vi_origin,
                                    sdk::vi_width,
                                    sdk::vi_burst,
                                    sdk::vi_vertical_sync,
                                    sdk::vi_horizontal_sync,
                                    sdk::vi_leap,
                                    sdk::vi_horizontal_start,
                                    sdk::vi_vertical_start,
                                    sdk::vi_vertical_burst,
                                    sdk::vi_vertical_interrupt,
                                    sdk::vi_x_scale,
                                    sdk::vi_y_scale,
                                    sdk::vi_control};
    std::vector<u32> expected;
    for (u32 r : order) {
        expected.push_back(register_of(r));
    }
    EXPECT_EQ(written_registers(), expected);
    EXPECT_EQ(written(sdk::vi_origin), 0x00200500u);
    EXPECT_EQ(written(sdk::vi_horizontal_start), 0x1100001Cu);
    EXPECT_EQ(written(sdk::vi_vertical_start), 0x11000030u);
    EXPECT_EQ(written(sdk::vi_control), 0x3216u);
    EXPECT_EQ(m.u32_at(sdk::vi_current_context), next);
    EXPECT_EQ(m.u32_at(sdk::vi_next_context), shown);
    EXPECT_EQ(m.bytes_at(shown, 48), m.bytes_at(next, 48));
}

TEST_F(Swap, YScaleFactorScalesTheLowTwelveBits) {
    struct Case {
        u32 mode_y_scale;
        float factor;
        u32 y_scale;
    };
    // The low twelve bits are multiplied, truncated and or-ed with the untouched upper twenty:
    // 0x12345400 gives 0x400 * 0.5 = 0x200 below 0x12345000. In the last case 0xC00 * 2 = 0x1800,
    // and or-ing that with 0x1000 leaves 0x1800, where an addition would give 0x2800.
    const Case cases[] = {{0x00000400u, 0.5f, 0x00000200u},
                          {0x12345400u, 0.5f, 0x12345200u},
                          {0x000003FFu, 0.5f, 0x000001FFu}, // 511.5 truncates
                          {0x00000800u, 1.5f, 0x00000C00u},
                          {0x00001C00u, 2.0f, 0x00001800u}}; // a carry past 12 bits merges
    for (const Case& c : cases) {
        m.put_u32(mode_at + mode::fields + mode::field_y_scale, c.mode_y_scale);
        m.put_f32(next + context::y_scale_factor, c.factor);
        m.put_u32(sdk::vi_next_context, next);
        swap(context::state_y_scale_factor);
        EXPECT_EQ(written(sdk::vi_y_scale), c.y_scale) << std::hex << c.mode_y_scale << " " << c.factor;
        EXPECT_EQ(m.u32_at(next + context::y_scale), c.y_scale);
    }
}

TEST_F(Swap, StateBitsOverrideTheModesValues) {
    m.put_u32(mode_at + mode::x_scale, 0xABCDE123u);
    m.put_u32(next + context::x_scale, 0x456);
    // The expected y scale register shows this as 7 in its upper half: the top six bits drop out,
    // and the scale half is zero.
    m.put_u16(next + context::y_offset, 0xFC07);
    m.put_u32(mode_at + mode::fields + mode::field_origin, 0x500);
    swap(context::state_x_scale | context::state_y_offset);
    EXPECT_EQ(written(sdk::vi_x_scale), 0xABCDE456u);
    EXPECT_EQ(written(sdk::vi_y_scale), 0x00070000u);
    EXPECT_EQ(written(sdk::vi_origin), 0x00200000u) << "no field offset";

    m.put_u32(sdk::vi_next_context, next);
    swap(context::state_repeat_line);
    EXPECT_EQ(written(sdk::vi_y_scale), 0u);
    EXPECT_EQ(written(sdk::vi_origin), 0x00200000u);
    EXPECT_EQ(written(sdk::vi_x_scale), 0xABCDE123u);
}

TEST_F(Swap, TheFieldOnShowSelectsItsRecordAndExtraLinesMoveTheStart) {
    // An odd line number means the second field is on show, so the per-field values come from one
    // field size further on: 0x48 instead of 0x34 for the vertical burst, 0x40 instead of 0x2C for
    // the y scale.
    zarn::device_set_register(sdk::vi_current_line, 0x20B);
    m.put_u32(sdk::vi_extra_lines, 2);
    m.put_u32(mode_at + mode::fields + mode::field_size + mode::field_vertical_start, 0x002501FF);
    swap(0);
    // The extra lines widen the picture at both ends: 0x25 - 2 = 0x23 in the upper half, 0x1FF + 2
    // = 0x201 in the lower.
    EXPECT_EQ(written(sdk::vi_vertical_start), 0x00230201u);
    EXPECT_EQ(written(sdk::vi_vertical_burst), 0x11000048u);
    EXPECT_EQ(written(sdk::vi_y_scale), 0x11000040u);
}

// ---- The manager ----

class VideoManager : public ::testing::Test {
protected:
    static constexpr u32 manager = records_at + 0x100;
    static constexpr u32 events = records_at + 0x200;
    static constexpr u32 retrace_queue = records_at + 0x300;
    static constexpr u32 retrace_event = records_at + 0x400;
    static constexpr u32 counter_event = records_at + 0x404;

    void SetUp() override {
        put_mode(m, records_at, 0x22);
        m.make_queue(events, 16);
        m.make_queue(retrace_queue, 16);
        m.put_u32(manager + sdk::vi_manager_events, events);
        m.put_u16(retrace_event, sdk::vi_event_retrace);
        m.put_u16(counter_event, sdk::vi_event_counter);
        for (u32 c : {sdk::vi_contexts, sdk::vi_second_context}) {
            m.put_u32(c + context::mode, records_at);
            m.put_u16(c + context::retraces_per_message, 2);
            m.put_u32(c + context::message_queue, retrace_queue);
            m.put_u32(c + context::message, 0x77);
        }
        m.put_u32(sdk::vi_current_context, sdk::vi_contexts);
        m.put_u32(sdk::vi_next_context, sdk::vi_second_context);
    }

    // The manager doesn't return, so the call has to end in Stopped. The events must be in the
    // queue before this is called.
    void run() {
        EXPECT_THROW(m.call(func_80032D30, {manager}), Stopped);
        EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    }

    DeviceMachine m;
};

TEST_F(VideoManager, RetracesSwapCountAndPostEverySoMany) {
    // The elapsed count is a 32-bit difference, 0x100 - 0xFFFFFF00 = 0x200, and adding it to
    // 0xFFFFFFF0 carries into the upper word of the time. The world's count stands still, so the
    // first retrace adds 0x200 and the other four add zero.
    m.put_u64(sdk::current_time, 0xFFFFFFF0ull);
    m.put_u32(sdk::retrace_base_count, 0xFFFFFF00u);
    world().count = 0x100; // 0x200 counts since the base, across the wrap
    for (int i = 0; i < 5; i++) {
        m.post(events, retrace_event);
    }
    run();
    EXPECT_EQ(m.messages(retrace_queue), (std::vector<u32>{0x77, 0x77}));
    EXPECT_EQ(m.u32_at(sdk::retrace_interrupt_count), 5u);
    EXPECT_EQ(m.u64_at(sdk::current_time), 0xFFFFFFF0ull + 0x200);
    EXPECT_EQ(m.u32_at(sdk::retrace_base_count), 0x100u);
    // The countdown starts at 2 and goes 1, 0, 1, 0, 1. Each zero posts a message and reloads 2,
    // which leaves two messages and a countdown of 1.
    EXPECT_EQ(m.u16_at(sdk::vi_retrace_countdown), 1u);
    EXPECT_EQ(m.u32_at(sdk::vi_current_context), sdk::vi_second_context) << "five swaps";
}

TEST_F(VideoManager, CounterEventsServeTheTimerInterruptAndOthersAreIgnored) {
    const u32 list = records_at + 0x500;
    const u32 t = records_at + 0x540;
    const u32 timer_queue = records_at + 0x600;
    m.make_queue(timer_queue, 4);
    m.put_u32(game::sdk::timer_list, list);
    m.call(func_80032730);
    // The delay 10 and the period 0 are 64-bit pairs. The first pair has to begin in a2, so the
    // word for a1 is padding. A period of zero makes the timer fire once.
    m.call(func_80032600, {t, 0, 0, 10, 0, 0, timer_queue, 0x99});
    world().count = 50;
    const u32 other = records_at + 0x408;
    m.put_u16(other, 1);
    m.post(events, other);
    m.post(events, counter_event);
    run();
    EXPECT_EQ(m.messages(timer_queue), (std::vector<u32>{0x99}));
    EXPECT_TRUE(zarn::recent_device_writes().empty()) << "no swap";
    EXPECT_EQ(m.u32_at(sdk::retrace_interrupt_count), 0u);
}

TEST_F(VideoManager, AContextWithoutRetracesPerMessageCountsFromOne) {
    // Zero can't be counted down, so the countdown starts at 1 and the first retrace posts. That
    // retrace also swaps, and the reload takes 3 from the second context, which is current by
    // then.
    m.put_u16(sdk::vi_contexts + context::retraces_per_message, 0);
    m.put_u16(sdk::vi_second_context + context::retraces_per_message, 3);
    m.post(events, retrace_event);
    run();
    EXPECT_EQ(m.messages(retrace_queue), (std::vector<u32>{0x77}));
    EXPECT_EQ(m.u16_at(sdk::vi_retrace_countdown), 3u);
}

} // namespace
} // namespace devices_test
