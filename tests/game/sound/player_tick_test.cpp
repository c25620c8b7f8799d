// The player's run over real streams: notes, lengths and velocities, the
// clock and tempo, loops, the stop countdown, and notes that must not sound.
#include "driver_world.hpp"

#include "game/sound/synth.hpp"

#include <bit>

namespace driver_test {
namespace {

// Starts the driver afresh for each test and leaves it with one looped square wave and one bank
// built on it. Tests write a byte stream, start it, call run() once per player step and read the
// channel's fields in guest memory or the recorded voice requests.
class Player : public DriverWorld {
protected:
    Player() {
        start_up();
        wave = synth_scene::place_square_wave(m.rdram(), data_at + 0x3000, 0x1000, 64, 1, true).table;
        // The bank refers to the wave table, so the wave has to be placed first.
        bank = place_bank(data_at + 0x2000, wave);
    }
    // Effect 0 of a fresh table plays these bytes; returns its channel (4).
    u32 play_effect(std::vector<u8> bytes) {
        // The stream and the table must both be in memory before func_80022DF4 starts effect 0.
        // Starting reads no notes yet: the first run() does that, so a test can still change the
        // channel in between.
        put_stream(stream, std::move(bytes));
        place_effects(data_at + 0x1000, {{stream, 1}}, bank);
        m.call(func_80022DF4, {0});
        return channel(4);
    }
    static constexpr u32 stream = data_at + 0x800;
    u32 wave = 0;
    u32 bank = 0;
};

TEST_F(Player, ANoteWithAVelocityByteSetsTheFixedVelocity) {
    // 0x90 has its top bit set: the low seven bits, 0x10 = 16, become the velocity, and velocity
    // bytes are switched off again. 0x18 is then the length, 24 ticks, and the second note is only
    // a key and a length.
    const u32 c = play_effect({cmd_velocity_bytes, 0x3C, 0x90, 0x18, 0x3E, 0x0C, cmd_end});
    run();
    EXPECT_EQ(m.u16_at(c + ch::note_length), 24u);
    EXPECT_EQ(m.u8_at(c + ch::velocity), 16u);
    EXPECT_EQ(m.u8_at(c + ch::fixed_velocity), 16u);
    EXPECT_EQ(m.u8_at(c + ch::velocity_bytes), 0u);
    // Event times are in 1/256 ticks, so a note of 24 ticks puts the next event at 6144.
    EXPECT_EQ(m.u32_at(c + ch::next_event), 24u * 256);
    EXPECT_EQ(m.f32_at(c + ch::note_pitch), 0.0f) << "key 60 plus the tuning -60";
    EXPECT_EQ(m.u32_at(c + ch::stream), stream + 4);
    const auto starts = requests_of("start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], (Request{"start", voice(0), {wave}}));
    // The next note carries no velocity byte: 12 ticks.
    for (int r = 0; r < 40 && m.u32_at(c + ch::stream) == stream + 4; r++) {
        run();
    }
    EXPECT_EQ(m.u16_at(c + ch::note_length), 12u);
    EXPECT_EQ(m.u8_at(c + ch::velocity), 16u);
}

TEST_F(Player, TheClockRunsEventsThatFallDueInThisRun) {
    const u32 c = play_effect({60, 2, 60, 0x7F, cmd_end});
    run();
    EXPECT_EQ(m.u32_at(c + ch::next_event), 512u);
    // One step of 409 takes 491 to exactly 900, short of the event moved to 1000; the step after
    // that reaches 1309.
    m.put_u32(c + ch::clock, 900 - 409);
    m.put_u32(c + ch::next_event, 1000);
    run();
    EXPECT_EQ(m.u32_at(c + ch::clock), 900u);
    EXPECT_EQ(m.u32_at(c + ch::stream), stream + 2) << "not due yet";
    run();
    EXPECT_EQ(m.u32_at(c + ch::stream), stream + 4) << "900 + 409 passes 1000";
    // A note that starts late is credited with the ticks already gone: 1309 - 1000 = 309 units,
    // and 309 >> 8 is 1 tick.
    EXPECT_EQ(m.u16_at(c + ch::note_ticks), (1309u - 1000) >> 8);
}

TEST_F(Player, AHeldNoteStopsTheStreamButNotTheClock) {
    // A first length byte with its top bit set brings in a second one: 0xFF, 0xFF gives 0x7FFF,
    // the length that holds a note. With a fixed length the note is its key alone, so four bytes
    // are read in all.
    const u32 c = play_effect({cmd_fixed_length, 0xFF, 0xFF, 60, cmd_end});
    // Cleared first, so that the value checked below must have been written by the run.
    m.put_u16(c + ch::note_length, 0);
    run();
    EXPECT_EQ(m.u16_at(c + ch::note_length), 0x7FFFu);
    // With the next event at 0 the clock is long past it, so only the held length can be what
    // keeps the stream from being read on.
    m.put_u32(c + ch::next_event, 0);
    for (int f = 0; f < 5; f++) {
        run();
    }
    EXPECT_EQ(m.u32_at(c + ch::stream), stream + 4) << "no event read past the held note";
    EXPECT_EQ(m.u32_at(c + ch::clock), 6u * 409);
}

TEST_F(Player, AFadeOfThirtyStopsAtTheThirtyFirstRun) {
    // 127 ticks are 32512 clock units, about 80 runs, so the note cannot run out during the 32
    // runs of this test and only the fade can end it.
    const u32 c = play_effect({60, 0x7F, 0x7F});
    const u32 h = m.u32_at(c + ch::handle);
    run();
    m.call(func_800230D8, {h, 30});
    for (int r = 1; r <= 30; r++) {
        run();
        ASSERT_NE(m.u32_at(c + ch::stream), 0u) << "run " << r;
        // The countdown drops by one a run and reads 0 after the 30th with the stream still set.
        // The channel stops in the run that finds it at 0 already.
        EXPECT_EQ(static_cast<s32>(m.u32_at(c + ch::stop_countdown)), 30 - r);
    }
    requests().clear();
    run();
    EXPECT_EQ(m.u32_at(c + ch::stream), 0u);
    EXPECT_EQ(m.call(func_8002318C, {h}), 0u);
    EXPECT_EQ(m.u8_at(c + ch::voice_in_use), 0u);
    // A finished fade asks for nothing but the stop, unlike the end of a stream, which first sends
    // the volume to 0.
    EXPECT_EQ(requests(), (std::vector<Request>{{"stop", voice(0), {}}}));
}

TEST_F(Player, ACountdownOfTwoStopsAtTheThirdRun) {
    const u32 c = play_effect({60, 0x7F, 0x7F});
    run();
    // Writes the countdown straight into the channel, so the rule of n + 1 runs is checked without
    // the call that normally starts a fade.
    m.put_u32(c + ch::stop_countdown, 2);
    m.put_u32(c + ch::fade_length, 2);
    run();
    run();
    EXPECT_NE(m.u32_at(c + ch::stream), 0u);
    EXPECT_EQ(m.u32_at(c + ch::stop_countdown), 0u);
    run();
    EXPECT_EQ(m.u32_at(c + ch::stream), 0u);
}

// One value of the loop command's count byte with the number of passes it must give.
struct LoopCase {
    u8 count;
    int bodies; // how often the body's note plays before the note after the loop (0 = for ever)
};

class Loops : public Player, public testing::WithParamInterface<LoopCase> {};

TEST_P(Loops, TheBodyRunsItsCount) {
    const LoopCase lc = GetParam();
    // Notes of two ticks: at most one falls due per run.
    const u32 c = play_effect({cmd_loop, lc.count, 60, 2, cmd_loop_end, 62, 2, cmd_end});
    int bodies = 0;
    bool after = false;
    for (int r = 0; r < 40 && !after; r++) {
        const u32 before = m.u32_at(c + ch::next_event);
        run();
        // A new next_event means a note was read in this run. Its pitch tells which: key 60 gives
        // 0 with the tuning of -60, and key 62 after the loop does not.
        if (m.u32_at(c + ch::next_event) != before) {
            if (m.f32_at(c + ch::note_pitch) == 0.0f) {
                bodies++;
            } else {
                after = true;
            }
        }
    }
    if (lc.bodies == 0) {
        // Forty runs are time for about 32 notes of 512 units, so an endless loop has had many
        // chances to leave its body.
        EXPECT_FALSE(after);
        // A count of 0 is kept as 0xFF, and 0xFF is not counted down; both therefore loop for ever
        // and stay at depth 1.
        EXPECT_EQ(m.u8_at(c + ch::loop_count), 0xFFu);
        EXPECT_EQ(m.u8_at(c + ch::loop_depth), 1u);
    } else {
        EXPECT_TRUE(after);
        EXPECT_EQ(bodies, lc.bodies);
        EXPECT_EQ(m.u8_at(c + ch::loop_depth), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, Loops,
                         testing::Values(LoopCase{3, 3}, LoopCase{1, 1}, LoopCase{0, 0}, LoopCase{0xFF, 0}));

TEST_F(Player, LoopsPastTheFourthAreIgnored) {
    // Six nested loops, two more than a channel has room for. The extra two carry a count of 9, so
    // a write into the wrong slot would show among the 2s.
    const u32 c = play_effect({cmd_loop, 2, cmd_loop, 2, cmd_loop, 2, cmd_loop, 2, cmd_loop, 9, cmd_loop, 9, 60, 0x7F});
    const u32 next = channel(5);
    // Channel 5 follows the one under test, and a fifth entry running off the end of the loop
    // arrays could reach it. Its first 16 bytes are kept for comparison.
    const std::vector<u8> neighbour = m.bytes_at(next, 16);
    run();
    EXPECT_EQ(m.u8_at(c + ch::loop_depth), 4u);
    EXPECT_EQ(m.u32_at(c + ch::stream), stream + 14) << "their count bytes consumed, the note read";
    for (u32 k = 0; k < 4; k++) {
        // Each body begins just after its loop's count byte: stream + 2 for the first, then two
        // bytes further for each nested one.
        EXPECT_EQ(m.u32_at(c + ch::loop_body + 4 * k), stream + 2 + 2 * k) << k;
        EXPECT_EQ(m.u8_at(c + ch::loop_count + k), 2u) << k;
        EXPECT_EQ(m.u8_at(c + ch::loop_volume + k), 127u) << k;
    }
    EXPECT_EQ(m.bytes_at(next, 16), neighbour) << "nothing written past the channel";
}

TEST_F(Player, TempoCommands) {
    struct Case {
        u8 beats;
        s32 scale;
        u16 base;
        u16 increment;
    };
    u32 n = 0;
    // A tempo scale of 128 leaves the base as it is and 64 halves it: 60 beats give a base of 204,
    // and 204 x 64 / 128 = 102.
    for (const Case tc : {Case{120, 128, 409, 409}, Case{60, 128, 204, 204}, Case{60, 64, 204, 102}}) {
        const u32 song_stream = data_at + 0x4000 + 0x100 * n;
        put_stream(song_stream, {cmd_tempo, tc.beats, 60, 0x40, 0x7F});
        // The same stream serves as the master's and as the only song channel's, which is why two
        // channels must carry the handle below.
        const u32 s = place_song(song_stream + 0x10, song_stream, {song_stream});
        n++;
        const u32 h = m.call(func_80022B74, {s});
        m.call(func_80023324, {h, static_cast<u32>(tc.scale)});
        run();
        s32 checked = 0;
        for (s32 k = 0; k < 28; k++) {
            if (m.u32_at(channel(k) + ch::handle) == h) {
                EXPECT_EQ(m.u16_at(channel(k) + ch::tempo_base), tc.base) << int(tc.beats) << " " << k;
                EXPECT_EQ(m.u16_at(channel(k) + ch::tempo_increment), tc.increment) << int(tc.beats) << " " << k;
                checked++;
            }
        }
        EXPECT_EQ(checked, 2);
        // Ends this song before the next case starts its own. The handle check above also keeps
        // the songs apart.
        m.call(func_800230D8, {h, 0});
        run();
    }
    // On an effect only its own increment changes, unscaled.
    const u32 c = play_effect({cmd_tempo, 60, 60, 0x7F});
    // A scale of 64 would turn 204 into 102 if effects applied it.
    m.put_u16(c + ch::tempo_scale, 64);
    run();
    EXPECT_EQ(m.u16_at(c + ch::tempo_increment), 204u);
    EXPECT_EQ(m.u16_at(c + ch::tempo_base), 409u);
}

TEST_F(Player, ANoteOnAMasterChannelRests) {
    const u32 song_stream = data_at + 0x1800;
    put_stream(song_stream, {60, 0x40, 0x7F});
    const u32 master = data_at + 0x1820;
    // The master has two whole notes and an end, so a stream left at master + 6 has read both
    // notes but not yet the end.
    put_stream(master, {60, 0x40, 4, 60, 0x40, 4, cmd_end});
    // The song channel's stream is {60, 0x40, 0x7F}.
    const u32 s = place_song(data_at + 0x1900, master, {song_stream});
    m.call(func_80022B74, {s});
    requests().clear();
    for (int r = 0; r < 4; r++) {
        run();
    }
    const u32 mc = channel(0);
    EXPECT_EQ(m.u32_at(mc + ch::wave), 0u);
    // The master takes no voice, so the first song channel gets voice 0.
    EXPECT_EQ(m.u8_at(mc + ch::voice_in_use), 0u);
    EXPECT_EQ(m.u32_at(mc + ch::stream), master + 6) << "its timing still runs";
    for (const Request& r : requests()) {
        EXPECT_EQ(r.voice, voice(0)) << r.kind << ": only the song channel's voice is asked";
    }
}

TEST_F(Player, ASilentInstrumentRestsAndARestKeepsTheVelocity) {
    const u32 song_stream = data_at + 0x1800;
    // The four parts end at offsets 3, 5, 8 and 11: a sounding note, the change to instrument 1, a
    // note that instrument silences, and a rest (key 0x60). The loops below stop on these offsets.
    put_stream(song_stream, {60, 0x50, 4, cmd_instrument, 1, 60, 0x30, 4, 0x60, 0x20, 4, cmd_end});
    const u32 s = place_song(data_at + 0x1900, data_at + 0x1820, {song_stream});
    put_stream(data_at + 0x1820, {0x60, 0x40, 0x7F});
    m.call(func_80022B74, {s});
    const u32 c = channel(4);
    run();
    EXPECT_EQ(m.u8_at(c + ch::velocity), 0x50u);
    EXPECT_EQ(requests_of("start").size(), 1u);
    // Puts the envelope in its attack at a level other than 0, so that the move to release must
    // come from the silenced note.
    m.put_u8(c + ch::envelope_phase, ch::phase_attack);
    m.put_u8(c + ch::envelope_level, 33);
    for (int r = 0; r < 20 && m.u32_at(c + ch::stream) < song_stream + 8; r++) {
        run();
    }
    EXPECT_EQ(m.u8_at(c + ch::velocity), 0x30u) << "the velocity of a silenced note is taken";
    EXPECT_EQ(m.u8_at(c + ch::envelope_phase), ch::phase_release);
    EXPECT_EQ(m.u32_at(c + ch::wave), 0u);
    // Stops once the rest has been read, before the end command can clear the stream. The rest's
    // own velocity byte is 0x20, which must not show up.
    for (int r = 0; r < 20 && m.u32_at(c + ch::stream) < song_stream + 11; r++) {
        run();
    }
    EXPECT_EQ(m.u8_at(c + ch::velocity), 0x30u) << "a rest consumes its velocity byte and keeps the value";
}

TEST_F(Player, CommandsWithoutTheirRecordConsumeTheirParameters) {
    // Envelope select and drum map on an effect channel: no song to read.
    const u32 c = play_effect({cmd_envelope, 0x85, 0x10, cmd_drum_map, 3, 60, 0x7F, 0x7F});
    const std::vector<u8> envelope = m.bytes_at(c + ch::attack_slope, 12);
    run();
    EXPECT_EQ(m.u32_at(c + ch::stream), stream + 7) << "the note after both";
    EXPECT_EQ(m.u32_at(c + ch::drum_map), 0u);
    EXPECT_EQ(m.bytes_at(c + ch::attack_slope, 12), envelope);
    EXPECT_EQ(m.u8_at(c + ch::envelope_rate), 1u);
    // Spawn on a song channel: no effect table to start from.
    const u32 song_stream = data_at + 0x1800;
    put_stream(song_stream, {cmd_spawn, 0x81, 0x00, 60, 0x40, 0x7F});
    const u32 s = place_song(data_at + 0x1900, data_at + 0x1820, {song_stream});
    put_stream(data_at + 0x1820, {0x60, 0x40, 0x7F});
    const u32 serial = m.u32_at(sound::sound_serial);
    m.call(func_80022B74, {s});
    run();
    // The one new serial belongs to the song itself.
    EXPECT_EQ(m.u32_at(sound::sound_serial), serial + 1) << "nothing spawned";
    // The effect above still holds channel 4, so the song's channel is 5. Three bytes of spawn and
    // three of note give offset 6.
    EXPECT_EQ(m.u32_at(channel(5) + ch::stream), song_stream + 6);
}

TEST_F(Player, ASpawnedEffectJoinsItsSpawnersSound) {
    const u32 child = data_at + 0x1700;
    put_stream(child, {62, 0x7F, 0x7F});
    put_stream(stream, {cmd_spawn, 1, 60, 0x7F, 0x7F});
    // The child's own priority is 0 in the table, yet it must end up with 11, one above its
    // spawner's 10.
    place_effects(data_at + 0x1000, {{stream, 10}, {child, 0}}, bank);
    const u32 h = m.call(func_80022DF4, {0});
    run();
    EXPECT_EQ(m.u32_at(channel(5) + ch::handle), h);
    EXPECT_EQ(m.u32_at(channel(5) + ch::priority), 11u);
    EXPECT_EQ(m.u32_at(channel(4) + ch::priority), 10u);
    // The call counts the channels that carry the handle: spawner and child.
    EXPECT_EQ(m.call(func_8002318C, {h}), 2u);
}

TEST_F(Player, TheEndOfAStreamSilencesAndStopsItsVoice) {
    const u32 c = play_effect({60, 2, cmd_end});
    run();
    requests().clear();
    // The note lasts 512 units; the first run brings the clock to 409 and the second to 818, so
    // the end command is read here.
    run();
    EXPECT_EQ(m.u32_at(c + ch::stream), 0u);
    EXPECT_EQ(m.u32_at(c + ch::handle), 0u);
    EXPECT_EQ(requests(), (std::vector<Request>{{"volume", voice(0), {0, 16666}}, {"stop", voice(0), {}}}));
}

TEST_F(Player, ANewNoteFadesTheSoundingOneOverAFrame) {
    const u32 c = play_effect({60, 2, 62, 0x7F});
    run();
    // A volume other than 0 last sent marks the old note as audible. That is what makes the player
    // fade it before giving the voice a new wave.
    m.put_u16(c + ch::volume_sent, 300); // the voice sounds
    requests().clear();
    run();
    EXPECT_EQ(requests_of("volume").front(), (Request{"volume", voice(0), {0, 16666}}));
    EXPECT_TRUE(requests_of("start").empty()) << "the wave waits for the next run";
    // The channel already names the new wave while the voice has not been asked to start it.
    EXPECT_EQ(m.u32_at(c + ch::wave), wave);
    requests().clear();
    run();
    EXPECT_EQ(requests_of("stop").size(), 1u);
    EXPECT_EQ(requests_of("start").size(), 1u);
    EXPECT_EQ(requests_of("pitch").size(), 1u) << "pitch and volume in the same run";
}

} // namespace
} // namespace driver_test
