/*
 * Calls the kernel's controller routines on a guest machine and checks what they leave in guest
 * memory and on the fake serial bus. Pads are set in neighbours() first, start() then brings the
 * routines up and requests the ports found, and read() steps them. Unless suspended, a read()
 * takes the answer of the transfer started before it and starts the next, so a change to a fake
 * pad shows one step late. Motor commands and probes are checked through a shared log, which tests
 * clear to look at one phase alone.
 */
#include "kernel_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/controllers.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/pad_state.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "game/sdk/serial/serial.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kernel_test {
namespace {

namespace pads = game::controllers;
namespace pad = game::pad_state;
using Calls = std::vector<Call>;

struct PadView {
    u16 held;
    u16 pressed;
    u16 released;
    s8 x;
    s8 y;
    bool operator==(const PadView&) const = default;
};

// The stick bytes are widened to int because a stream prints an s8 as a character. Buttons print
// in hex, and dec is restored for the stick.
std::ostream& operator<<(std::ostream& out, const PadView& v) {
    return out << std::hex << "{held " << v.held << " pressed " << v.pressed << " released " << v.released << std::dec
               << " x " << int{v.x} << " y " << int{v.y} << "}";
}

Call motor(u32 port, u32 on) {
    return {"motor", {port, on}};
}
Call probe(u32 port) {
    return {"probe", {port}};
}

class Controllers : public ::testing::Test {
protected:
    // Starts the controllers and asks for the ones found, as the game does,
    // then forgets what start-up did.
    void start(std::array<Pad, 4> setup = {}) {
        // The pads must be in place first, since start-up itself finds the ports and the paks.
        neighbours().pads = setup;
        m.call(func_800044D0);
        EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);
        m.call(func_800049E8, {m.u8_at(pads::active_mask)});
        neighbours().rumble.clear();
    }

    void read(u32 mode = 0) { m.call(func_80004628, {mode}); }

    PadView view(u32 port) const {
        const u32 at = pads::pad_states + pad::size * port;
        return {m.u16_at(at + pad::held), m.u16_at(at + pad::pressed), m.u16_at(at + pad::released),
                static_cast<s8>(m.u8_at(at + pad::stick_x)), static_cast<s8>(m.u8_at(at + pad::stick_y))};
    }

    // The byte is read as signed: 0xFF is -1, and negative counts mark a stop under way.
    s8 counter(u32 port) const { return static_cast<s8>(m.u8_at(pads::motor_counters + port)); }

    // Motor commands only; the probe round also shows up in the log.
    Calls motors() const {
        Calls only;
        for (const Call& c : neighbours().rumble) {
            if (c.name == "motor") {
                only.push_back(c);
            }
        }
        return only;
    }

    KernelMachine m;
};

TEST_F(Controllers, StartUpFindsPadsAndRumblePaks) {
    std::array<Pad, 4> setup{};
    setup[1].rumble_pak = true;
    setup[3].present = false;
    neighbours().pads = setup;
    EXPECT_EQ(m.call(func_800044D0), 0u);

    for (u32 port = 0; port < 4; port++) {
        EXPECT_EQ(m.u32_at(pads::pad_states + pad::size * port + pad::status), pads::status_records + 4 * port);
    }
    // One bit per port: 0x07 is ports 0 to 2, with 3 absent, and 0x02 is the pak in port 1.
    EXPECT_EQ(m.u8_at(pads::active_mask), 0x07);
    EXPECT_EQ(m.u8_at(pads::rumble_mask), 0x02);
    EXPECT_EQ(m.u8_at(game::sdk::si_channel_count), 4);
    // The start-up's own queue for SI events, then the kernel's SI queue.
    ASSERT_EQ(neighbours().events.size(), 2u);
    EXPECT_EQ(neighbours().events[0].args[0], 5u);
    EXPECT_EQ(neighbours().events[0].args[2], 1u);
    EXPECT_EQ(neighbours().events[1].args, (std::vector<u32>{5, pads::si_queue, 0}));
    // Ports 0 to 2 are probed; only the rumble pak's motor is switched off.
    EXPECT_EQ(neighbours().rumble, (Calls{probe(0), probe(1), motor(1, 0), probe(2)}));
    // Start-up already starts one read, which gives the first read() something to take.
    EXPECT_EQ(neighbours().reads_started, 1);
    EXPECT_EQ(m.u8_at(pads::suspended), 0);
    for (u32 port = 0; port < 4; port++) {
        EXPECT_EQ(m.u8_at(pads::motor_requests + port), 0);
        EXPECT_EQ(counter(port), 0);
    }

    // Until the game asks for controllers, the first read leaves none active.
    m.call(func_80004628, {0});
    EXPECT_EQ(m.u8_at(pads::active_mask), 0);
}

TEST_F(Controllers, PressShowsOnTheFirstReadOnly) {
    start();
    auto& live = neighbours().pads[0];

    live.buttons = game::pad_a;
    live.x = -50;
    live.y = 100;
    read(); // takes the read started before the press
    EXPECT_EQ(view(0), (PadView{0, 0, 0, 0, 0}));
    read();
    // Pressed holds only buttons that were up in the previous state, so the next read with pad_a
    // still down keeps held and clears pressed.
    EXPECT_EQ(view(0), (PadView{game::pad_a, game::pad_a, 0, -50, 100}));
    read();
    EXPECT_EQ(view(0), (PadView{game::pad_a, 0, 0, -50, 100}));

    // Swapping buttons between two reads gives a press and a release at once: held goes from pad_a
    // to pad_b, so pressed is pad_b and released is pad_a.
    live.buttons = game::pad_b;
    read();
    read();
    EXPECT_EQ(view(0), (PadView{game::pad_b, game::pad_b, game::pad_a, -50, 100}));
    read();
    EXPECT_EQ(view(0), (PadView{game::pad_b, 0, 0, -50, 100}));
}

TEST_F(Controllers, MissingOrInactivePadsReadAsIdle) {
    std::array<Pad, 4> setup{};
    setup[2].present = false;
    for (Pad& p : setup) {
        p.buttons = game::pad_a;
        p.x = 20;
    }
    start(setup);
    // One read is enough here, as the buttons were down before start-up started its read.
    read();
    EXPECT_EQ(view(1), (PadView{game::pad_a, game::pad_a, 0, 20, 0}));
    EXPECT_EQ(view(2), (PadView{0, 0, 0, 0, 0}));

    // The requested mask takes over at the next read.
    m.call(func_800049E8, {0x101});
    // Ports 0, 1 and 3 stay active until the read; then 0x101 takes effect as 0x01, its low byte.
    EXPECT_EQ(m.u8_at(pads::active_mask), 0x0B);
    read();
    EXPECT_EQ(m.u8_at(pads::active_mask), 0x01);
    EXPECT_EQ(view(0), (PadView{game::pad_a, 0, 0, 20, 0}));
    // A port dropped from the mask goes idle without reporting a release of pad_a.
    EXPECT_EQ(view(1), (PadView{0, 0, 0, 0, 0}));
}

TEST_F(Controllers, NothingChangesWhileSuspended) {
    start();
    neighbours().pads[0].buttons = game::pad_a;
    read();
    m.call(func_800049F4); // waits for the read in flight
    EXPECT_EQ(m.u8_at(pads::suspended), 1);
    // The motor request is made before the snapshots, so they can differ afterwards only if a
    // read() changed something.
    m.call(func_80004B44, {0});
    const auto before = m.bytes_at(pads::data_records, 0x400);
    const auto pads_before = m.bytes_at(pads::pad_states, 4 * pad::size);
    const int reads = neighbours().reads_started;
    read();
    read(1);
    EXPECT_EQ(m.bytes_at(pads::data_records, 0x400), before);
    EXPECT_EQ(m.bytes_at(pads::pad_states, 4 * pad::size), pads_before);
    EXPECT_EQ(neighbours().reads_started, reads);
    EXPECT_TRUE(motors().empty());

    m.call(func_80004A38);
    EXPECT_EQ(m.u8_at(pads::suspended), 0);
    // Resuming starts a read of its own, so the next read() already delivers the press that was
    // held back.
    EXPECT_EQ(neighbours().reads_started, reads + 1);
    read();
    EXPECT_EQ(view(0), (PadView{game::pad_a, game::pad_a, 0, 0, 0}));
}

TEST_F(Controllers, RumbleCounterRunsOverAndStopsOnce) {
    std::array<Pad, 4> setup{};
    setup[0].rumble_pak = true;
    start(setup);
    m.call(func_80004B44, {0});
    read();
    EXPECT_EQ(motors(), (Calls{motor(0, 1)}));
    EXPECT_EQ(counter(0), 1);
    for (int i = 2; i <= 127; i++) {
        read();
    }
    EXPECT_EQ(counter(0), 127);
    read();
    // 127 + 1 wraps the signed byte to -128, and this step sends no command. The next read finds a
    // negative counter, sends one off and goes straight to 0. As the request is still set, the
    // read after that switches the motor on again.
    EXPECT_EQ(counter(0), -128);
    EXPECT_EQ(motors(), (Calls{motor(0, 1)}));
    read();
    EXPECT_EQ(motors(), (Calls{motor(0, 1), motor(0, 0)}));
    EXPECT_EQ(counter(0), 0);
    EXPECT_EQ(m.u8_at(pads::reinit_flags), 0);
    read();
    EXPECT_EQ(motors(), (Calls{motor(0, 1), motor(0, 0), motor(0, 1)}));
    EXPECT_EQ(counter(0), 1);
}

TEST_F(Controllers, StopTakesThreeMotorOffCommands) {
    std::array<Pad, 4> setup{};
    setup[0].rumble_pak = true;
    start(setup);
    m.call(func_80004B44, {0});
    read();
    m.call(func_80004B74, {0});
    EXPECT_EQ(counter(0), -1);
    EXPECT_EQ(m.u8_at(pads::motor_requests), 0);
    neighbours().rumble.clear();
    // Each accepted off moves the counter on, from -1 to -2 to -3, and the third resets it to 0.
    // The fourth read finds 0 and no request, so it sends nothing.
    for (s8 expected : {-2, -3, 0, 0}) {
        read();
        EXPECT_EQ(counter(0), expected);
    }
    EXPECT_EQ(motors(), (Calls{motor(0, 0), motor(0, 0), motor(0, 0)}));

    // A busy answer keeps the counter, so the stop is sent again.
    neighbours().pads[0].motor_off_answer = 4;
    m.call(func_80004B44, {0});
    read();
    m.call(func_80004B74, {0});
    neighbours().rumble.clear();
    read();
    read();
    EXPECT_EQ(counter(0), -1);
    EXPECT_EQ(motors(), (Calls{motor(0, 0), motor(0, 0)}));
}

TEST_F(Controllers, StatusModeLeavesTheMotorsAlone) {
    std::array<Pad, 4> setup{};
    setup[0].rumble_pak = true;
    start(setup);
    m.call(func_80004B44, {0});
    const int reads = neighbours().reads_started;
    const int queries = neighbours().status_queries;
    read(pads::mode_status);
    // The request stays pending: no command goes out and the counter keeps its 0, though this mode
    // still starts a controller read besides its status query.
    EXPECT_TRUE(motors().empty());
    EXPECT_EQ(counter(0), 0);
    EXPECT_EQ(neighbours().status_queries, queries + 1);
    EXPECT_EQ(neighbours().reads_started, reads + 1);
    EXPECT_EQ(m.u8_at(pads::probe_index), 0) << "no probe in status mode";
}

TEST_F(Controllers, ProbeRoundVisitsEachPortThenQueriesStatus) {
    start();
    const int queries = neighbours().status_queries;
    for (int i = 0; i < 5; i++) {
        read();
    }
    EXPECT_EQ(neighbours().rumble, (Calls{probe(0), probe(1), probe(2), probe(3)}));
    EXPECT_EQ(neighbours().status_queries, queries + 1);
    EXPECT_EQ(m.u8_at(pads::probe_index), 0);

    // A pak plugged in later gets its rumble bit at its next probe, and one lost loses it.
    neighbours().pads[2].rumble_pak = true;
    // The round is back at port 0, so three reads probe ports 0, 1 and 2.
    for (int i = 0; i < 3; i++) {
        read();
    }
    EXPECT_EQ(m.u8_at(pads::rumble_mask), 0x04);
    neighbours().pads[2].rumble_pak = false;
    // Probing resumes at port 3, so port 2 comes round again only on the fifth read: probe 3,
    // status, then probes 0, 1 and 2.
    for (int i = 0; i < 5; i++) {
        read();
    }
    EXPECT_EQ(m.u8_at(pads::rumble_mask), 0x00);
}

TEST_F(Controllers, PreNmiStopsEveryMotorWithReinitialisation) {
    std::array<Pad, 4> setup{};
    setup[0].rumble_pak = true;
    start(setup);
    m.call(func_80004B44, {0});
    read();
    neighbours().rumble.clear();
    m.put_u16(game::graphics::pre_nmi_seen, 1);
    m.put_u8(pads::probe_index, 4); // keep the probe round out of the log
    read(pads::mode_status);        // the status mode gives way to the stop
    // Every port, rumble pak or not, is set up again and switched off; only
    // the rumble pak's motor is written (the others refuse without a
    // transfer), and the first off attempt already counts.
    EXPECT_EQ(neighbours().rumble, (Calls{probe(0), motor(0, 0), probe(1), probe(2), probe(3)}));
    for (u32 port = 0; port < 4; port++) {
        // The stop sets -1 and the off attempt in the same read moves it to -2, for ports without
        // a pak too.
        EXPECT_EQ(counter(port), -2);
        EXPECT_EQ(m.u8_at(pads::reinit_flags + port), 1);
    }
}

TEST_F(Controllers, MotorRequestsChangeOnlyFromTheirStartingState) {
    start();
    m.put_u8(pads::motor_requests + 2, 5);
    m.call(func_80004B44, {2});
    EXPECT_EQ(m.u8_at(pads::motor_requests + 2), 5);
    m.call(func_80004B74, {2});
    EXPECT_EQ(m.u8_at(pads::motor_requests + 2), 5) << "only a request of 1 is stopped";
    EXPECT_EQ(counter(2), 0);

    // This call clears requests whatever their value, 5 included, and sets all four counters to
    // -1. The low byte of 0x100 is 0, and that is what the reinit flags end up holding.
    m.call(func_80004BB4, {0x100});
    for (u32 port = 0; port < 4; port++) {
        EXPECT_EQ(m.u8_at(pads::motor_requests + port), 0);
        EXPECT_EQ(m.u8_at(pads::reinit_flags + port), 0);
        EXPECT_EQ(counter(port), -1);
    }
}

} // namespace
} // namespace kernel_test
