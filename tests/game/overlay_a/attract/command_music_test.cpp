/*
 * Checks the routine that turns the pending menu command and frame counter into a music track,
 * along with the silence requests and loop sound it triggers on the way. Tests plant the command
 * and counter through track(), which returns the answer, and then read the call log. An answer of
 * 0 is silence and -1 is no track. The loop sound handle stays in memory between calls, so the
 * order of calls matters where it is tested.
 */
#include "../attract_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/attract/character_menu_record.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

namespace {

using namespace attract_test;
namespace as = game::attract_screens;
namespace row = game::character_menu_record;

constexpr u32 character = 140; // the group's character, table row 6
constexpr u32 character_row = 6;
// Table music numbers become tracks by adding 22, so 5 answers 27.
constexpr s16 character_music = 5; // track 27

class CommandMusic : public ::testing::Test {
protected:
    CommandMusic() {
        // The character comes from this group index and not from the command, so commands
        // belonging to other groups still answer the music of entry 1.
        w.put_u32(as::group_index, 1);
        w.put_u32(as::word_at(game::overlay_b_setup_words::slot_ids, 1), character);
        answers().style[character] = character_row;
        w.put_u16(row::at(character_row) + row::music, static_cast<u16>(character_music));
        w.put_u16(row::at(3) + row::music, 40);
        // A negative number in row 4 would come out as track 20 if 22 were simply added; the
        // routine must answer 0.
        w.put_u16(row::at(4) + row::music, static_cast<u16>(-2));
        w.put_u32(as::config_word, 0);
        w.put_u32(as::loop_sound, static_cast<u32>(-1));
    }
    // Clears the log on each call, so later checks see the last command only, while the loop sound
    // handle and configuration carry over.
    s32 track(s32 command, s32 counter = 0) {
        w.put_u32(game::message_box::pending_command, static_cast<u32>(command));
        w.put_u32(as::frame_counter, static_cast<u32>(counter));
        calls().clear();
        return static_cast<s32>(w.call(func_800FCF38));
    }
    std::vector<Call> requests() const { return calls_of("func_80016248"); }
    static std::vector<Call> silence(s32 fade = 0) { return {{"func_80016248", {0, fade, 0}}}; }

    AttractWorld w;
};

TEST_F(CommandMusic, LaterKindsAnswerTheCharacterMusicAtOnce) {
    for (s32 p : {3, 4, 5, 7, 8, 9, 11, 12, 13, 15, 16, 17}) {
        EXPECT_EQ(track(p, 0), character_music + 22) << p;
        EXPECT_TRUE(requests().empty()) << p;
    }
}

TEST_F(CommandMusic, KindAStartsSilent) {
    struct Case {
        u32 config;
        s32 counter;
        s32 track;
    };
    // Both sides of each threshold are tested: music begins at frame 30, or at 512 with the
    // late-music bit. Before that, silence is requested on every call.
    const Case cases[] = {
        {0, 0, 0}, {0, 29, 0}, {0, 30, 27}, {as::config_late_music, 511, 0}, {as::config_late_music, 512, 27}};
    for (const Case& c : cases) {
        w.put_u32(as::config_word, c.config);
        for (s32 p : {2, 6, 10, 14}) {
            EXPECT_EQ(track(p, c.counter), c.track) << p << " " << c.counter;
            EXPECT_EQ(requests(), c.track == 0 ? silence() : std::vector<Call>{}) << p << " " << c.counter;
        }
    }
}

TEST_F(CommandMusic, LoopSoundStartsOnceAndStopsWhenSilent) {
    track(2, 59);
    EXPECT_TRUE(calls_of("func_80015C24").empty());
    track(2, 60);
    EXPECT_EQ(calls_of("func_80015C24"), (std::vector<Call>{{"func_80015C24", {45}}}));
    const s32 handle = w.s32_at(as::loop_sound);
    EXPECT_GE(handle, 0);
    track(2, 61);
    // Kind B counts as 512 frames whatever the counter says, which is past the loop sound's start
    // at 60, yet the running sound is not started again.
    track(3, 0); // kind B: t = 512
    EXPECT_TRUE(calls_of("func_80015C24").empty());
    EXPECT_EQ(w.s32_at(as::loop_sound), handle);
    // Frame 3 of a new kind A screen is silent again, so the loop sound is stopped and its handle
    // returns to -1.
    track(6, 3);
    EXPECT_EQ(calls_of("func_80015CB8"), (std::vector<Call>{{"func_80015CB8", {handle}}}));
    EXPECT_EQ(w.s32_at(as::loop_sound), -1);
    // With bit 20 it starts 30 frames after the music at 512.
    w.put_u32(as::config_word, as::config_late_music);
    track(2, 541);
    EXPECT_TRUE(calls_of("func_80015C24").empty());
    track(2, 542);
    EXPECT_EQ(calls_of("func_80015C24").size(), 1u);
}

TEST_F(CommandMusic, NegativeMusicNumberAnswersSilence) {
    w.put_u16(row::at(character_row) + row::music, static_cast<u16>(-1));
    EXPECT_EQ(track(3, 0), 0);
    // The state word selects the table row for command 66, here row 4 with music -2.
    w.put_u32(as::state_word, 4);
    EXPECT_EQ(track(66), 0);
}

TEST_F(CommandMusic, TracksByCommand) {
    struct Case {
        s32 command;
        s32 track;
        s32 fade; // the silence requested; -1 none
    };
    // Track 0 here comes without a request, whereas most -1 answers request silence, with fades of
    // 8 and 16 for commands 68 and 82. State word 3 selects row 3, so 40 + 22 gives 62.
    const Case cases[] = {
        {1, -1, 0},   {104, -1, 0}, {105, -1, 0}, {0, -1, 0},   {-1, -1, 0},  {18, 0, -1},  {19, 0, -1},  {20, 0, -1},
        {21, 0, -1},  {57, 0, -1},  {59, 0, -1},  {62, 0, -1},  {87, 0, -1},  {88, 0, -1},  {89, 0, -1},  {29, 19, -1},
        {33, 19, -1}, {36, 18, -1}, {40, 18, -1}, {66, 62, -1}, {67, 62, -1}, {69, 62, -1}, {70, 62, -1}, {68, -1, 8},
        {82, -1, 16}, {72, -1, -1}, {75, -1, -1}, {83, -1, -1}, {86, -1, -1}, {22, -1, 0},  {28, -1, 0},  {34, -1, 0},
        {35, -1, 0},  {41, -1, 0},  {56, -1, 0},  {58, -1, 0},  {60, -1, 0},  {61, -1, 0},  {63, -1, 0},  {65, -1, 0},
        {71, -1, 0},  {76, -1, 0},  {81, -1, 0},  {90, -1, 0},  {97, -1, 0},  {100, -1, 0}, {102, -1, 0},
    };
    w.put_u32(as::state_word, 3);
    for (const Case& c : cases) {
        EXPECT_EQ(track(c.command), c.track) << c.command;
        EXPECT_EQ(requests(), c.fade < 0 ? std::vector<Call>{} : silence(c.fade)) << c.command;
    }
}

TEST_F(CommandMusic, ScriptsByTheirId) {
    w.put_u8(game::overlay_b_setup_words::option_copy, 9);
    w.put_u8(as::scene_tracks + 9, 33);
    w.put_u32(as::script_music, 71);
    // The ids sit on the range limits: 0 and 1 answer a fixed track, 2 to 127 the scene track of
    // option 9, and 128 upwards the script's own music word.
    const std::pair<s32, s32> cases[] = {{0, 19}, {1, 19}, {2, 33}, {127, 33}, {128, 71}, {300, 71}};
    for (s32 p : {98, 99, 103}) {
        for (const auto& [id, expected] : cases) {
            w.put_u32(game::menu_commands::argument_word, static_cast<u32>(id));
            EXPECT_EQ(track(p), expected) << p << " " << id;
        }
    }
}

TEST_F(CommandMusic, EveryCommandAnswersATrackOrNone) {
    w.put_u32(as::state_word, 3);
    for (s32 p = -1; p <= 200; p++) {
        // The counters fall before frame 30, between 30 and 512, and beyond 512.
        for (s32 c : {0, 100, 600}) {
            EXPECT_GE(track(p, c), -1) << p;
        }
    }
}

} // namespace
