// Song starts: channel choice, the held start released by the queue, and the
// start at a marker.
#include "driver_world.hpp"

namespace driver_test {
namespace {

// Songs go at data_at, an effect table at data_at + 0x400, the note stream at + 0x800 and a
// master's stream at + 0x900. A note stream must therefore stay under 0x100 bytes to keep clear of
// the master's.
class Songs : public DriverWorld {
protected:
    Songs() {
        start_up();
        place_bank(data_at + 0x2000,
                   synth_scene::place_square_wave(m.rdram(), data_at + 0x3000, 0x1000, 64, 1, true).table);
    }
    static constexpr u32 stream = data_at + 0x800;
};

TEST_F(Songs, ASongTakesAMasterAndOneChannelPerStreamAllHeld) {
    put_stream(stream, {60, 0x7F, 0x7F});
    // Seven entries with one empty give six channels, 4 to 9. The empty entry uses up no channel,
    // and channel 10 must stay free.
    const u32 s = place_song(data_at, stream, {stream, 0, stream, stream, stream, stream, stream});
    const u32 h = m.call(func_80025364, {s});
    EXPECT_EQ(m.u32_at(channel(0) + ch::flags), ch::held | ch::master);
    EXPECT_EQ(m.u32_at(channel(0) + ch::stream), stream);
    for (s32 k = 4; k <= 9; k++) {
        EXPECT_EQ(m.u32_at(channel(k) + ch::flags), ch::held) << k;
        EXPECT_EQ(m.u32_at(channel(k) + ch::handle), h) << k;
        EXPECT_EQ(m.u32_at(channel(k) + ch::song), s) << k;
        EXPECT_EQ(m.u8_at(channel(k) + ch::velocity_bytes), 1u) << k;
    }
    EXPECT_EQ(m.u32_at(channel(10) + ch::stream), 0u);
    EXPECT_EQ(m.u32_at(s + 0x28), 1u);
    EXPECT_EQ(m.u32_at(s + 0x0C), s + 0x30) << "relocated";
    EXPECT_EQ(m.u32_at(s + 0x30), stream);
    EXPECT_EQ(m.u32_at(s + 0x34), 0u) << "a song channel without a stream stays 0";

    // A second start neither relocates again nor reuses the first's master.
    const u32 h2 = m.call(func_80025364, {s});
    // Relocating twice would change this word again, so finding the plain stream address shows the
    // second start left the song alone.
    EXPECT_EQ(m.u32_at(s + 0x30), stream);
    // The first start still holds master 0 and channels 4 to 9, so the second gets master 1 and
    // begins at channel 10.
    EXPECT_EQ(m.u32_at(channel(1) + ch::handle), h2);
    EXPECT_EQ(m.u32_at(channel(10) + ch::handle), h2);
}

TEST_F(Songs, TheQueueReleasesEveryChannelOfTheSongInOneRun) {
    put_stream(stream, {60, 0x7F, 0x7F});
    const u32 s = place_song(data_at, stream, {stream, stream});
    m.call(func_80022B74, {s});
    for (s32 k : {0, 4, 5}) {
        EXPECT_NE(m.u32_at(channel(k) + ch::flags) & ch::held, 0u);
    }
    run();
    for (s32 k : {0, 4, 5}) {
        EXPECT_EQ(m.u32_at(channel(k) + ch::flags) & ch::held, 0u) << k;
        // The clock counts 256 to a tick, so 409 is about 1.6 ticks: release and first advance
        // share one run.
        EXPECT_EQ(m.u32_at(channel(k) + ch::clock), 409u) << "advanced in the same run";
    }
}

TEST_F(Songs, ChannelChoiceWhenThePoolIsFull) {
    put_stream(stream, {60, 0x7F, 0x7F});
    const u32 s = place_song(data_at, stream, {stream});
    const u32 t = place_effects(data_at + 0x400, {{stream, 1}});
    // Effects of priorities 3, 1, 1, 2, 3 ...: the last of the lowest is taken.
    for (s32 k = 4; k < 28; k++) {
        const s32 p = k == 5 || k == 6 ? 1 : (k == 7 ? 2 : 3);
        m.call(func_8002510C, {channel(k), t, 0, 128, 128, static_cast<u32>(p)});
    }
    // The second argument is the index of the stream within the song; -1 asks for a master
    // instead, which comes from channels 0 to 3.
    EXPECT_EQ(m.call(func_80024F0C, {s, 0}), 6u);
    // Only song channels: the first of another song, then this song's own channel.
    for (s32 k = 4; k < 28; k++) {
        // Without an effect table the channels count as song channels, so priorities no longer
        // decide.
        m.put_u32(channel(k) + ch::effect_table, 0);
        m.put_u32(channel(k) + ch::song, k == 11 ? 0x80470000u : s);
        m.put_u32(channel(k) + ch::stream_start, k == 15 ? stream : stream + 1);
    }
    m.call(func_80025364, {s}); // relocates the song
    for (s32 k = 4; k < 28; k++) {
        // The start just made took channels and overwrote their fields, so the same layout is
        // written again before asking.
        m.put_u32(channel(k) + ch::stream, stream);
        m.put_u32(channel(k) + ch::song, k == 11 ? 0x80470000u : s);
        m.put_u32(channel(k) + ch::stream_start, k == 15 ? stream : stream + 1);
    }
    EXPECT_EQ(m.call(func_80024F0C, {s, 0}), 11u);
    m.put_u32(channel(11) + ch::song, s);
    // No channel of another song is left, so the match on the stream's start address decides: only
    // channel 15 began at this stream.
    EXPECT_EQ(m.call(func_80024F0C, {s, 0}), 15u);
    m.put_u32(channel(15) + ch::stream_start, stream + 1);
    EXPECT_EQ(m.call(func_80024F0C, {s, 30}), 10u) << "4 + 30 mod 24";
    // The start above holds master 0, which makes 1 the first free one.
    EXPECT_EQ(m.call(func_80024F0C, {s, 0xFFFFFFFFu}), 1u) << "a free master first";
    for (s32 k = 0; k < 4; k++) {
        m.put_u32(channel(k) + ch::stream, stream);
    }
    EXPECT_EQ(m.call(func_80024F0C, {s, 0xFFFFFFFFu}), 3u) << "j = -1 gives channel 3";
}

TEST_F(Songs, AStartAtAMarkerSkipsEveryStreamToIt) {
    // Notes of 48 and 24 ticks, then the marker 5 with value 12, then a note.
    put_stream(stream, {60, 0x40, 48, 62, 0x40, 24, cmd_marker, 5, 12, 64, 0x40, 10});
    const u32 master = data_at + 0x900;
    put_stream(master, {cmd_marker, 4, 0, cmd_marker, 5, 0x80, 0x02, cmd_end});
    const u32 s = place_song(data_at, master, {stream});
    const u32 h = m.call(func_80022BA4, {s, 5});
    const u32 c = channel(4);
    EXPECT_EQ(m.u32_at(c + ch::clock), 60u * 256);
    EXPECT_EQ(m.u32_at(c + ch::next_event), 72u * 256);
    EXPECT_EQ(m.u32_at(c + ch::note_start), 60u * 256);
    EXPECT_EQ(m.u16_at(c + ch::note_length), 12u);
    EXPECT_EQ(m.u32_at(c + ch::stream), stream + 9) << "after the marker's value";
    EXPECT_EQ(m.u8_at(c + ch::velocity), 0x40u);
    const u32 mc = channel(0);
    EXPECT_EQ(m.u32_at(mc + ch::stream), master + 7) << "a two-byte value";
    // Nothing precedes the marker on the master, so the same subtraction starts from 0 and leaves
    // the clock negative, at -2 ticks.
    EXPECT_EQ(m.u32_at(mc + ch::clock), static_cast<u32>(-2 * 256));
    EXPECT_EQ(m.u32_at(mc + ch::handle), h);
    run();
    EXPECT_EQ(m.u32_at(c + ch::flags) & ch::held, 0u) << "released";
}

TEST_F(Songs, AMarkerSkipIsBounded) {
    // A loop for ever around one note, without the marker.
    put_stream(stream, {cmd_loop, 0xFF, 60, 0x40, 1, cmd_loop_end});
    const u32 s = place_song(data_at, data_at + 0x900, {stream});
    put_stream(data_at + 0x900, {cmd_end});
    // Marker 7 occurs in neither stream. The call returns only because the skip gives up after
    // some number of steps.
    m.call(func_80022BA4, {s, 7});
    const u32 c = channel(4);
    EXPECT_NE(m.u32_at(c + ch::stream), 0u) << "the channel plays on from where the skip stopped";
    EXPECT_EQ(m.u32_at(c + ch::next_event), m.u32_at(c + ch::clock));
    EXPECT_EQ(m.u32_at(channel(0) + ch::stream), 0u) << "the master's stream ended during the skip";
}

} // namespace
} // namespace driver_test
