// Background music by track over the real driver and asset loader: songs in
// two buffers in turn, effects from the music bank, and a change of track that
// waits for the old music to end.
#include "events_world.hpp"

#include "game/kernel/sound.hpp"
#include "game/sound/events.hpp"

namespace events_test {
namespace {

namespace ev = game::sound_events;
namespace sound = game::sound;

constexpr u32 buffer_0 = 0x8005B470;
constexpr u32 buffer_1 = 0x80064B70;

struct Track {
    u32 track;
    s32 asset;
    s32 volume;
};
// Our track tables: track 0 is silent, 1, 2 and 4 are songs, 3 and 68 effects.
const Track tracks[] = {
    {0, -1, 30},
    {1, static_cast<s32>(song_a), 40},
    {2, static_cast<s32>(song_b), 50},
    {3, 5, 0x2001}, // four times the volume overflows 16 bits
    {4, static_cast<s32>(song_lowest), 64},
    {5, -7, 10},
    {68, 6, 10},
};

class Music : public SoundWorld {
protected:
    Music() {
        for (u32 t = 0; t < ev::track_count; t++) {
            put_s16(ev::music_track_assets + 2 * t, -1);
            put_s16(ev::music_track_volumes + 2 * t, 1);
        }
        for (const Track& t : tracks) {
            put_s16(ev::music_track_assets + 2 * t.track, t.asset);
            put_s16(ev::music_track_volumes + 2 * t.track, t.volume);
        }
        // What the game's start leaves: no track yet.
        put_s16(ev::music_current_track, -1);
        put_s16(ev::music_buffer_index, 0);
    }

    void play(u32 track, u32 fade = 10, u32 flag = 1) { m.call(func_80016248, {track, fade, flag}); }
    s32 current() const { return static_cast<s16>(m.u16_at(ev::music_current_track)); }
    u32 buffer_index() const { return m.u16_at(ev::music_buffer_index); }
    u32 music() const { return m.u32_at(sound::music_handle); }
    // The calls that start music of either kind.
    std::vector<Args> starts() const {
        std::vector<Args> out;
        for (const auto& c : neighbours().driver) {
            if (c.name == "start_music" || c.name == "play_with") {
                out.push_back(c.args);
            }
        }
        return out;
    }
};

TEST_F(Music, ASongLoadsIntoTheNextBufferAndPlaysAtItsVolume) {
    play(1);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(starts(), (std::vector<Args>{{buffer_0}}));
    ASSERT_NE(music(), 0u);
    EXPECT_EQ(song_of(music()), buffer_0);
    EXPECT_EQ(m.u32_at(buffer_0 + 4), 1u) << "the file's channel count, loaded";
    EXPECT_EQ(calls("volume"), (std::vector<Args>{{music(), 160}})) << "40 times 4";
    EXPECT_EQ(m.u32_at(sound::music_volume), 160u);
    EXPECT_EQ(buffer_index(), 1u);
}

TEST_F(Music, ConsecutiveSongsAlternateBuffersAndAChangeTakesTwoCalls) {
    play(1);
    const u32 first = music();
    forget_calls();

    // The first call only fades the old music out.
    play(2);
    EXPECT_EQ(current(), -1);
    EXPECT_EQ(calls("fade"), (std::vector<Args>{{first, 10}}));
    EXPECT_TRUE(starts().empty());
    // So does every call while it still sounds.
    play(2, 12);
    EXPECT_EQ(calls("fade").size(), 2u);
    EXPECT_TRUE(starts().empty());
    EXPECT_EQ(current(), -1);

    ASSERT_TRUE(run_until_silent(first));
    forget_calls();
    play(2);
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(starts(), (std::vector<Args>{{buffer_1}}));
    EXPECT_EQ(song_of(music()), buffer_1);
    EXPECT_EQ(calls("volume"), (std::vector<Args>{{music(), 200}}));
    EXPECT_EQ(buffer_index(), 0u);

    // And back to the first buffer.
    const u32 second = music();
    play(4);
    ASSERT_TRUE(run_until_silent(second));
    forget_calls();
    play(4);
    EXPECT_EQ(starts(), (std::vector<Args>{{buffer_0}})) << "asset 1078 is a sequence file";
    EXPECT_EQ(buffer_index(), 1u);
}

TEST_F(Music, FadesShorterThanTwoFramesBecomeTwo) {
    struct Case {
        u32 fade;
        u32 used;
    };
    for (const Case c : {Case{0, 2}, Case{1, 2}, Case{2, 2}, Case{7, 7}, Case{0xFFFFFFFD, 2}, Case{0x10001, 2}}) {
        put_s16(ev::music_current_track, 1);
        m.put_u32(sound::music_handle, 0);
        m.put_u32(game::sound::music_volume, 128);
        play(2);
        const u32 h = music();
        ASSERT_NE(h, 0u);
        forget_calls();
        play(1, c.fade);
        EXPECT_EQ(calls("fade"), (std::vector<Args>{{h, c.used}})) << c.fade;
        ASSERT_TRUE(run_until_silent(h));
    }
}

TEST_F(Music, RepeatsAndTracksPastTheTableDoNothing) {
    play(1);
    forget_calls();
    play(1);
    play(1, 0, 0x101); // the low byte of the flag counts
    EXPECT_TRUE(neighbours().driver.empty()) << "not even the music query";
    for (u32 track : {69u, 70u, 0xFFFFu, 0x80000045u}) {
        for (u32 flag : {0u, 1u}) {
            play(track, 5, flag);
        }
    }
    EXPECT_TRUE(neighbours().driver.empty());
    EXPECT_EQ(current(), 1);
    // The last track of the table plays.
    ASSERT_TRUE(run_until_silent(music()));
    play(68);
    EXPECT_EQ(current(), 68);
    EXPECT_EQ(calls("play_with"), (std::vector<Args>{{6, 40, 128, 0, 0xFFFFFFFF}}));
}

TEST_F(Music, AClearFlagAsksForTrackZero) {
    play(2, 10, 0);
    EXPECT_EQ(current(), 0);
    EXPECT_TRUE(starts().empty()) << "track 0 has no music";
    forget_calls();
    play(3, 10, 0x100);
    EXPECT_EQ(current(), 0);
    EXPECT_TRUE(neighbours().driver.empty());
}

TEST_F(Music, ANegativeAssetBecomesTheCurrentTrackButPlaysNothing) {
    play(5);
    EXPECT_EQ(current(), 5);
    EXPECT_TRUE(starts().empty());
    EXPECT_EQ(buffer_index(), 0u);
    play(5);
    EXPECT_EQ(calls("voices").size(), 1u) << "the second call stops at the repeat";
}

TEST_F(Music, LowAssetIdsPlayAnEffectOfTheMusicBank) {
    play(3);
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(calls("select_bank"), (std::vector<Args>{{music_bank()}}));
    // 0x2001 times 4 kept to 16 bits and sign-extended.
    EXPECT_EQ(calls("play_with"), (std::vector<Args>{{5, 0xFFFF8004, 128, 0, 0xFFFFFFFF}}));
    ASSERT_NE(music(), 0u);
    EXPECT_EQ(table_of(music()), music_bank());
    EXPECT_EQ(m.u32_at(sound::music_volume), 0xFFFF8004u);
    EXPECT_TRUE(calls("start_music").empty());
    EXPECT_EQ(buffer_index(), 0u) << "no buffer used";
}

} // namespace
} // namespace events_test
