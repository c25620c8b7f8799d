#include "guest_machine.hpp"
#include "synth_scene.hpp"

#include "game/functions.hpp"
#include "game/sdk/audio/audio_filter.hpp"
#include "game/sdk/audio/list_link.hpp"
#include "game/sdk/audio/synth_player.hpp"
#include "game/sdk/audio/voice_update.hpp"
#include "game/sound/synth.hpp"
#include "game/sound/synth_driver.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace synth_frame_cases {
namespace {

using synth_scene::Command;
using zarn::test::GuestMachine;
using u32 = std::uint32_t;
namespace driver = game::synth_driver;
namespace player = game::synth_player;
namespace link = game::list_link;

constexpr u32 d = 0x80140000u;
constexpr u32 output_filter = 0x80140100u;
constexpr u32 p = synth_scene::player_at;
constexpr u32 marker = 0xAA000000u;
constexpr u32 stale = 0x5A5A5A5Au;

std::vector<u32>& filter_times() {
    static std::vector<u32> times;
    return times;
}

// Two commands per chunk, carrying the sample time it was given.
void filter_stand_in(std::uint8_t* rdram, guest_context* ctx) {
    const u32 t = guest::reg_u32(ctx, guest::a0);
    const u32 cur = guest::reg_u32(ctx, guest::a1);
    filter_times().push_back(t);
    guest::write_u32(rdram, cur, marker);
    guest::write_u32(rdram, cur + 4, t);
    guest::write_u32(rdram, cur + 8, marker + 1);
    guest::write_u32(rdram, cur + 12, t);
    guest::set_reg(ctx, guest::v0, cur + 16);
}

class SynthFrame : public testing::Test {
protected:
    SynthFrame() {
        synth_scene::place_game_data(m.rdram());
        synth_scene::install_functions();
        zarn::set_function(synth_scene::output_filter_stand_in, filter_stand_in);
        filter_times().clear();
        m.put_u32(game::sound::synth_driver_pointer, d);
        m.put_u32(d + driver::output_filter, output_filter);
        m.put_u32(output_filter + game::audio_filter::pull_handler, synth_scene::output_filter_stand_in);
        m.put_u32(d + driver::chunk_samples, 184);
        m.put_u32(d + driver::output_rate, 28805);
        m.put_u32(p + player::handler, synth_scene::player_handler);
        for (u32 i = 0; i < 64; i++) {
            m.put_u32(synth_scene::list_at + 4 * i, stale);
        }
    }
    void with_player(std::int32_t due_in) {
        m.put_u32(d + driver::first_player, p);
        m.put_u32(p + player::due, m.u32_at(d + driver::sample_time) + static_cast<u32>(due_in));
    }
    u32 count() const { return m.u32_at(synth_scene::count_at); }

    GuestMachine m;
};

TEST_F(SynthFrame, AFrameOfThreeChunksWritesTheirFixedWordsAroundTheFilter) {
    m.put_u32(d + driver::sample_time, 1000);
    bool ran = false;
    synth_scene::register_player(m.rdram(), m.ctx(), [&](std::uint8_t*, guest_context*) {
        ran = true;
        return 1000u;
    });
    m.put_u32(p + player::due, 2000); // 1000 samples ahead

    const std::vector<Command> list = synth_scene::frame(m.rdram(), m.ctx(), 552, 0x80310000u);
    std::vector<Command> expected;
    for (u32 k = 0; k < 3; k++) {
        const u32 t = 1000 + 184 * k;
        expected.insert(expected.end(), {{0x020004E0, 0x000002E0},
                                         {marker, t},
                                         {marker + 1, t},
                                         {0x0C007FFF, 0x07C004E0},
                                         {0x0C007FFF, 0x09300650},
                                         {0x0D000000, stale},
                                         {0x062E0000, 0x00310000 + 736 * k}});
    }
    EXPECT_EQ(list, expected);
    EXPECT_FALSE(ran);
    EXPECT_EQ(count(), 3u * (5 + 2));
    EXPECT_EQ(m.u32_at(d + driver::sample_time), 1552u);
    EXPECT_EQ(m.u32_at(d + driver::chunk_output), 0x00310000u + 2 * 736);
}

TEST_F(SynthFrame, APlayerDueExactlyAtTheFramesEndWaitsForTheNextFrame) {
    std::vector<u32> runs;
    synth_scene::register_player(m.rdram(), m.ctx(), [&](std::uint8_t* rdram, guest_context*) {
        runs.push_back(guest::read_u32(rdram, d + driver::parameter_time));
        return 100000u;
    });
    with_player(552);
    synth_scene::frame(m.rdram(), m.ctx(), 552);
    EXPECT_TRUE(runs.empty());
    with_player(551);
    synth_scene::frame(m.rdram(), m.ctx(), 552);
    EXPECT_EQ(runs, (std::vector<u32>{(552 + 551) & ~15u}));
}

// 5000 us at 28805 Hz is 144 samples: the player runs at 0, 144, 288 and 432,
// each time with the parameter time on its own 16-sample boundary.
TEST_F(SynthFrame, APlayerCatchesUpWithEveryEventDueInTheFrameBeforeAnyCommand) {
    std::vector<u32> runs;
    std::vector<u32> filters_before;
    synth_scene::register_player(m.rdram(), m.ctx(), [&](std::uint8_t* rdram, guest_context*) {
        runs.push_back(guest::read_u32(rdram, d + driver::parameter_time));
        filters_before.push_back(static_cast<u32>(filter_times().size()));
        return 5000u;
    });
    with_player(0);
    synth_scene::frame(m.rdram(), m.ctx(), 552);
    EXPECT_EQ(runs, (std::vector<u32>{0, 144, 288, 432}));
    EXPECT_EQ(filters_before, (std::vector<u32>{0, 0, 0, 0}));
    EXPECT_EQ(m.u32_at(p + player::due), 576u);
    EXPECT_EQ(m.u32_at(d + driver::parameter_time), 432u);
    EXPECT_EQ(filter_times(), (std::vector<u32>{0, 184, 368}));
}

TEST_F(SynthFrame, WithoutAPlayerNothingIsWrittenAndTheCountIsZero) {
    m.put_u32(synth_scene::count_at, 99);
    EXPECT_TRUE(synth_scene::frame(m.rdram(), m.ctx(), 552).empty());
    EXPECT_EQ(count(), 0u);
    EXPECT_EQ(m.u32_at(synth_scene::list_at), stale);
    EXPECT_EQ(m.u32_at(d + driver::sample_time), 0u);
}

TEST_F(SynthFrame, ASmallerLastChunkStillAdvancesTimeByWhatItRendered) {
    synth_scene::register_player(m.rdram(), m.ctx(), nullptr);
    m.put_u32(p + player::due, 100000);
    const std::vector<Command> list = synth_scene::frame(m.rdram(), m.ctx(), 200, 0x80310000u);
    EXPECT_EQ(filter_times(), (std::vector<u32>{0, 184}));
    EXPECT_EQ(m.u32_at(d + driver::sample_time), 200u);
    EXPECT_EQ(list.back(), (Command{0x062E0000, 0x00310000 + 736}));
}

TEST_F(SynthFrame, MicrosecondsConvertTruncatedAndRampsToSixteenSamples) {
    m.put_u32(d + driver::output_rate, 32000);
    struct Case {
        std::int32_t us;
        std::int32_t samples;
        std::int32_t ramp;
    };
    // x 32000 / 10^6 + 0.5, toward zero; ramps clear the low four bits.
    const Case cases[] = {{1000, 32, 32}, {5000, 160, 160}, {15625, 500, 496}, {10, 0, 0}, {-1000, -31, -32}};
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<std::int32_t>(m.call(func_8002A084, {static_cast<u32>(c.us)})), c.samples) << c.us;
        EXPECT_EQ(static_cast<std::int32_t>(m.call(func_8002A0D4, {static_cast<u32>(c.us)})), c.ramp) << c.us;
    }
}

TEST_F(SynthFrame, TheUpdateFreeListIsLastInFirstOut) {
    constexpr u32 r1 = 0x80150000u;
    constexpr u32 r2 = 0x80150020u;
    EXPECT_EQ(m.call(func_80029FA8), 0u);
    m.call(func_80029FD4, {r1});
    m.call(func_80029FD4, {r2});
    EXPECT_EQ(m.u32_at(r2 + game::voice_update::next), r1);
    EXPECT_EQ(m.call(func_80029FA8), r2);
    EXPECT_EQ(m.u32_at(r2 + game::voice_update::next), 0u);
    EXPECT_EQ(m.call(func_80029FA8), r1);
    EXPECT_EQ(m.call(func_80029FA8), 0u);
}

TEST_F(SynthFrame, VoicesReleasedDuringAFrameBecomeFreeAtItsEnd) {
    constexpr u32 v1 = 0x80160000u;
    constexpr u32 v2 = 0x80160100u;
    constexpr u32 v3 = 0x80160200u;
    m.call(func_8002EC6C, {v3, d + driver::free_voices});
    m.call(func_8002EC6C, {v1, d + driver::used_voices});
    m.call(func_8002EC6C, {v2, v1});
    m.call(func_8002A04C, {v1});
    m.call(func_8002A04C, {v2});
    EXPECT_EQ(m.u32_at(d + driver::used_voices + link::next), 0u);
    EXPECT_EQ(m.u32_at(d + driver::released_voices + link::next), v2);
    synth_scene::register_player(m.rdram(), m.ctx(), nullptr);
    synth_scene::frame(m.rdram(), m.ctx(), 184);
    EXPECT_EQ(m.u32_at(d + driver::released_voices + link::next), 0u);
    std::vector<u32> free;
    for (u32 v = m.u32_at(d + driver::free_voices + link::next); v != 0; v = m.u32_at(v + link::next)) {
        free.push_back(v);
    }
    EXPECT_EQ(free, (std::vector<u32>{v1, v2, v3}));
}

} // namespace
} // namespace synth_frame_cases
