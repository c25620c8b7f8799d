// The overlay's entry and top loop over a whole match: the fades, who pauses
// and who resumes, the attract mode's countdown, a restart, the music, and a
// match played from the first frame to the return through the pause menu;
// with the fades and the music tracks on their own.
#include "../match_world.hpp"

#include "game/kernel/animation/animation.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace top_loop_cases {
namespace {

using namespace match_world;
namespace ms = game::match_state;
namespace setup = game::overlay_b_setup_words;

constexpr u16 start = game::pad_start;
constexpr u32 fade_frames = 31; // the opening fade's steps and the call that hides it

std::array<u16, 4> on_pad(u32 i, u16 buttons) {
    std::array<u16, 4> pads{};
    pads[i] = buttons;
    return pads;
}

std::vector<Call> named(const std::vector<Call>& calls, const std::string& name) {
    std::vector<Call> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out), [&](const Call& c) { return c.name == name; });
    return out;
}

// The phase machine of a test: the opening sequence over at frame 2, the
// match ending by its own hand at frame end_at (never when 0).
PhaseScript ends_at(u32 end_at) {
    return [end_at](u32 f, u8* rdram) {
        if (f >= 2) {
            guest::write_u16(rdram, game::hud::clock_phase, 0);
        }
        if (end_at != 0 && f >= end_at) {
            guest::write_u8(rdram, ms::match_status, guest::read_u8(rdram, ms::match_status) | ms::match_ending);
        }
    };
}

class TopLoop : public MatchFrame {
protected:
    TopLoop() {
        put_model(0, 3);
        put_model(1, 4);
        put_model(2, -1);
        put_model(3, -1);
    }
    // The pause owner the pause menu was given in each frame.
    std::vector<u32> owners() const {
        std::vector<u32> out;
        for (const auto& f : frames()) {
            for (const Call& c : named(f, "func_800E2FE4")) {
                out.push_back(c.args[0] & 0xFFFF);
            }
        }
        return out;
    }
    // The end code the frame function was given in each frame.
    std::vector<u32> end_codes() const {
        std::vector<u32> out;
        for (const auto& f : frames()) {
            for (const Call& c : named(f, "func_800EADBC")) {
                out.push_back(c.args[0] & 0xFFFF);
            }
        }
        return out;
    }
};

// ---- Fades ----

class Fades : public MatchFrame {
protected:
    Fades() {
        put_model(0, 1);
        for (u32 i = 1; i < 4; i++) {
            put_model(i, -1);
        }
        w.call(func_800EA9B0);
        neighbours().calls.clear();
    }
    bool rect_hidden() const { return hidden(loop::fade_rect); }
};

TEST_F(Fades, TheOpeningFadeRunsThirtyStepsThenHidesTheRectangle) {
    ASSERT_EQ(w.u16_at(loop::fade_level), 255u);
    for (u32 n = 1; n <= 30; n++) {
        EXPECT_EQ(w.call(func_800EE550, {0x1FF, 0x180, 0x2FE}), 1u) << n;
        EXPECT_EQ(static_cast<s16>(w.u16_at(loop::fade_level)), static_cast<s16>(255 - 8 * n)) << n;
        EXPECT_FALSE(rect_hidden()) << n;
    }
    EXPECT_EQ(w.u16_at(loop::fade_level), 15u);
    EXPECT_EQ(w.call(func_800EE550, {255, 255, 255}), 0u);
    EXPECT_TRUE(rect_hidden());
    EXPECT_EQ(w.u16_at(loop::fade_level), 15u);
    // Each visible step coloured the rectangle with the low bytes and its level.
    const std::vector<Call> colours = calls_of("func_8000F33C");
    ASSERT_EQ(colours.size(), 30u);
    EXPECT_EQ(first_args(colours[0], 5), (std::vector<u32>{loop::fade_rect, 0xFF, 0x80, 0xFE, 247}));
    EXPECT_EQ(colours[29].args[4], 15u);
}

TEST_F(Fades, TheClosingFadeReachesFullInThirtyStepsAndShowsTheRectangle) {
    w.put_u16(loop::fade_level, 15);
    hide(loop::fade_rect);
    for (u32 n = 1; n <= 30; n++) {
        EXPECT_EQ(w.call(func_800EE4AC, {255, 255, 255}), 1u) << n;
        EXPECT_EQ(w.u16_at(loop::fade_level), 15u + 8 * n) << n;
        EXPECT_FALSE(rect_hidden());
    }
    EXPECT_EQ(w.u16_at(loop::fade_level), 255u);
    EXPECT_EQ(w.call(func_800EE4AC, {255, 255, 255}), 0u);
    EXPECT_EQ(calls_of("func_8000F33C").size(), 30u) << "the full level is not drawn again";
    // A level that would pass full stops at it.
    w.put_u16(loop::fade_level, 250);
    EXPECT_EQ(w.call(func_800EE4AC, {1, 2, 3}), 1u);
    EXPECT_EQ(w.u16_at(loop::fade_level), 255u);
    EXPECT_EQ(calls_of("func_8000F33C").back().args[4], 255u);
}

// ---- Music tracks ----

class Tracks : public MatchFrame {
protected:
    // Character id 0x1000 + n looks up n.
    Tracks() {
        for (u32 n = 0; n < 3; n++) {
            w.put_u16(game::match_character_list::ids + 2 * n, static_cast<u16>(0x1000 + n));
        }
        w.put_u8(game::match_character_list::records, 69);
        w.put_u8(game::match_character_list::records + game::characters::match_entry_size, 5);
        w.put_u8(game::match_character_list::records + 2 * game::characters::match_entry_size, 68);
    }
    static constexpr u32 character_ids = 0x80073800;
};

TEST_F(Tracks, TheActorTrackIsTheHighestFlaggedActorsLookupOn) {
    struct Case {
        u32 flags;
        u16 ids[4];
        s16 track;
    } cases[] = {
        {0x0, {0x1000, 0x1001, 0x1002, 0x1000}, 0},  {0x1, {0x1000, 0x1001, 0x1002, 0x1000}, 21}, // looks up 69
        {0x3, {0x1000, 0x1001, 0x1002, 0x1000}, 27},                                              // actor 1: 5
        {0x5, {0x1000, 0x1001, 0x1002, 0x1000}, 90},                                              // actor 2: 68
        {0x9, {0x1000, 0x1001, 0x1002, 0}, 0},       // actor 3 has no character
        {0x2, {0x1000, 0xFFFF, 0x1002, 0x1000}, 0},  // a negative id
        {0x10, {0x1000, 0x1001, 0x1002, 0x1000}, 0}, // only bits 0..3 count
    };
    for (const Case& c : cases) {
        w.put_u32(setup::result_word, c.flags);
        for (u32 i = 0; i < 4; i++) {
            w.put_u16(character_ids + 2 * i, c.ids[i]);
        }
        EXPECT_EQ(static_cast<s16>(w.call(func_800E3988)), c.track) << std::hex << c.flags;
    }
}

TEST_F(Tracks, TheOverrideTakesAnIdsTrackOrNone) {
    struct Case {
        s16 id;
        s16 track;
        u32 set;
    } cases[] = {{0x1001, 27, 1}, {0x1002, 90, 1}, {0x1000, -1, 0}, {-1, -1, 0}, {0x1234, -1, 0}};
    for (const Case& c : cases) {
        w.put_u16(loop::override_track, 7);
        EXPECT_EQ(w.call(func_800EB20C, {static_cast<u32>(static_cast<s32>(c.id))}), c.set) << c.id;
        EXPECT_EQ(static_cast<s16>(w.u16_at(loop::override_track)), c.track) << c.id;
        EXPECT_EQ(static_cast<s16>(w.u16_at(loop::override_id)), c.id);
        EXPECT_EQ(static_cast<s16>(w.call(func_800EB278)), c.track);
    }
}

// ---- The loop ----

TEST_F(TopLoop, AMatchTheMachineEndsFadesInPlaysAndFadesOutThenReturns) {
    start_heap();
    const std::vector<heap_view::Block> before = allocated();
    run_match({}, ends_at(40));
    const auto f = frames();
    // Frames 0..40 play, the closing fade runs 30 steps from frame 41 and the
    // frame that finds it full is the last.
    ASSERT_EQ(f.size(), 41u + 31u + 1u);
    for (u32 n = 0; n + 1 < f.size(); n++) {
        EXPECT_EQ(named(f[n], "func_801226A0").size(), n + 1 < f.size() - 1 ? 1u : 0u) << n;
        EXPECT_EQ(named(f[n], "func_800EADBC").size(), 1u) << n;
    }
    EXPECT_TRUE(named(f.back(), "func_800EB098").size() == 1u) << "torn down after the last frame";
    EXPECT_EQ(calls_of("func_800EA9B0").size(), 1u);
    EXPECT_EQ(w.u16_at(loop::fade_level), 255u);
    EXPECT_EQ(allocated(), before) << "everything the match took is given back";
    // The phase machine left the match: the result word stands.
    EXPECT_EQ(calls_of("func_80122F2C").size(), 0u);
}

TEST_F(TopLoop, TheHighestPadThatPressedStartOwnsThePause) {
    PadScript pads{{40, {0, start, 0, start}}, {50, on_pad(1, start)}, {60, on_pad(3, start)}};
    run_match(pads, ends_at(70));
    const std::vector<u32> o = owners();
    EXPECT_EQ(o[40], 0u);
    EXPECT_EQ(o[41], 4u) << "pads 1 and 3 in one frame: pad 3's number";
    // Another pad's START does nothing; the owner's resumes.
    EXPECT_EQ(o[51], 4u);
    EXPECT_EQ(o[60], 4u);
    EXPECT_EQ(o[61], 0u);
    // The match stayed frozen while paused: no phase machine steps in between.
    const auto f = frames();
    for (u32 n = 42; n < 61; n++) {
        EXPECT_TRUE(named(f[n], "func_801226A0").empty()) << n;
    }
}

TEST_F(TopLoop, NoPauseWhileFadingOpeningCountingDownOrEnding) {
    // START during the opening fade, then with the opening flag still set.
    PadScript pads{{10, on_pad(0, start)}};
    run_match(pads, [](u32 f, u8* rdram) {
        if (f >= 45) {
            guest::write_u16(rdram, game::hud::clock_phase, 0);
        }
        if (f >= 50) {
            guest::write_u8(rdram, ms::match_status, ms::match_ending);
        }
    });
    for (const u32 owner : owners()) {
        EXPECT_EQ(owner, 0u);
    }
    for (u32 held : {35u, 40u}) {
        PadScript later{{held, on_pad(2, start)}};
        run_match(later, [](u32 f, u8* rdram) {
            if (f >= 50) {
                guest::write_u8(rdram, ms::match_status, ms::match_ending);
            }
        });
        for (const u32 owner : owners()) {
            EXPECT_EQ(owner, 0u) << "the opening flag stays set " << held;
        }
    }
    // While ending: START after the machine set the ending bit.
    PadScript ending{{45, on_pad(0, start)}};
    run_match(ending, ends_at(40));
    for (const u32 owner : owners()) {
        EXPECT_EQ(owner, 0u);
    }
}

TEST_F(TopLoop, OnlyTheOwnersBOrStartResumes) {
    PadScript pads{{40, on_pad(2, start)}, {50, on_pad(0, game::pad_b | start)}, {55, on_pad(2, game::pad_b)},
                   {60, on_pad(1, start)}, {65, on_pad(1, game::pad_a)},         {66, on_pad(1, game::pad_b)}};
    run_match(pads, ends_at(90));
    const std::vector<u32> o = owners();
    EXPECT_EQ(o[41], 3u);
    EXPECT_EQ(o[51], 3u) << "pad 0's buttons";
    EXPECT_EQ(o[56], 0u) << "the owner's B";
    EXPECT_EQ(o[61], 2u);
    EXPECT_EQ(o[66], 2u) << "A does not resume";
    EXPECT_EQ(o[67], 0u);
}

TEST_F(TopLoop, AttractModeLeavesOnAButtonThroughTheCountdown) {
    w.put_u32(setup::match_option, 0x8000);
    const u32 pressed_at = 40;
    // The D-pad does nothing; A, START or L on any pad ends the match, START without pausing.
    for (const u16 button : {game::pad_a, start, u16{0x0020}}) {
        PadScript pads{{35, on_pad(1, game::pad_up | game::pad_down)}, {pressed_at, on_pad(3, button)}};
        w.put_u32(setup::result_word, 0xF);
        run_match(pads, ends_at(0));
        const auto f = frames();
        for (const u32 owner : owners()) {
            EXPECT_EQ(owner, 0u);
        }
        // The countdown: 60 frames down, then at 1 every frame ends the match
        // with track 0 and the class-1 voices fading over 60 frames.
        for (u32 n = 0; n < pressed_at + 60; n++) {
            EXPECT_TRUE(named(f[n], "func_80022F8C").empty()) << n;
        }
        u32 ending_frames = 0;
        for (u32 n = pressed_at + 60; n + 1 < f.size(); n++) {
            const auto fades = named(f[n], "func_80022F8C");
            ASSERT_EQ(fades.size(), 1u) << n;
            EXPECT_EQ(first_args(fades[0], 2), (std::vector<u32>{1, 60}));
            const auto music = named(f[n], "func_80016248");
            ASSERT_EQ(music.size(), 1u);
            EXPECT_EQ(music[0].args[0], 0u) << n;
            ending_frames++;
        }
        // The ending bit set at the countdown's 1 starts the closing fade next frame.
        EXPECT_EQ(ending_frames, 1u + 31u) << std::hex << button;
        EXPECT_EQ(w.u32_at(setup::result_word), 0u) << "left through the countdown";
        EXPECT_EQ(calls_of("func_80122F2C").size(), 0u);
    }
}

TEST_F(TopLoop, TheMusicStartsWithTheOpeningOverAndFollowsTheOverride) {
    w.put_u8(setup::step_value, 12);
    run_match({}, [](u32 f, u8* rdram) {
        if (f >= 5) {
            guest::write_u16(rdram, game::hud::clock_phase, 0);
        }
        guest::write_u16(rdram, loop::override_track, f >= 20 ? 33 : 0xFFFF);
        if (f >= 30) {
            guest::write_u8(rdram, ms::match_status, ms::match_ending);
        }
    });
    const auto f = frames();
    // The set-up's silence, then the frame the flag is seen clear starts the
    // music and the next requests it.
    const auto first = calls_of("func_80016248");
    EXPECT_EQ(first.front().args[0], 0u);
    for (u32 n = 0; n <= 5; n++) {
        EXPECT_TRUE(named(f[n], "func_80016248").empty()) << n;
    }
    for (u32 n = 6; n < 20; n++) {
        const auto m = named(f[n], "func_80016248");
        ASSERT_EQ(m.size(), 1u) << n;
        EXPECT_EQ(first_args(m[0], 3), (std::vector<u32>{12, 8, 0xFFFFFF80u})) << n;
    }
    EXPECT_EQ(named(f[20], "func_80016248")[0].args[0], 33u) << "the override wins over the base";
}

TEST_F(TopLoop, TheActorTrackWaitsNinetyFramesWithTheModeHalfSet) {
    w.put_u8(setup::step_value, 12);
    w.put_u32(setup::result_word, 0);
    w.put_u16(game::animation::sounds_enabled, 1);
    u16 events_while_shown = 0;
    run_match({}, [&events_while_shown](u32 f, u8* rdram) {
        guest::write_u16(rdram, game::hud::clock_phase, 0);
        guest::write_u16(rdram, game::hud::frozen, f >= 10 ? 1 : 0);
        // The HUD hidden from frame 120: the sound events go off.
        if (f == 119) {
            events_while_shown = guest::read_u16(rdram, game::animation::sounds_enabled);
        }
        if (f >= 120) {
            guest::write_u32(rdram, ms::match_flags, 0x2);
        }
        if (f >= 130) {
            guest::write_u8(rdram, ms::match_status, ms::match_ending);
        }
    });
    const auto f = frames();
    // Music from frame 1 at the base track; from frame 10 the track in effect
    // holds for 90 frames, then the actor track (0: none flagged) every frame.
    for (u32 n = 1; n < 100; n++) {
        const auto m = named(f[n], "func_80016248");
        ASSERT_EQ(m.size(), 1u) << n;
        EXPECT_EQ(m[0].args[0], 12u) << n;
    }
    for (u32 n = 100; n < 130; n++) {
        EXPECT_EQ(named(f[n], "func_80016248")[0].args[0], 0u) << n;
    }
    EXPECT_EQ(events_while_shown, 1u) << "kept while the HUD shows";
    EXPECT_EQ(w.u16_at(game::animation::sounds_enabled), 0u);
}

TEST_F(TopLoop, ARestartRunsTheTeardownAndTheWholeSetUpAgain) {
    start_heap();
    const std::vector<heap_view::Block> before = allocated();
    // Pause, down to restart, confirm; the second match ends by the machine.
    PadScript pads{{40, on_pad(0, start)},
                   {48, on_pad(0, game::pad_down)},
                   {50, on_pad(0, game::pad_a)},
                   {52, on_pad(0, game::pad_up)},
                   {54, on_pad(0, game::pad_a)}};
    u32 runs = 0, second_from = 0;
    neighbours().watchers["func_800EA9B0"] = [&](const u8*, const guest_context*) {
        runs++;
        second_from = frame_now();
    };
    run_match(pads, [&](u32 f, u8* rdram) {
        guest::write_u16(rdram, game::hud::clock_phase, 0);
        if (runs == 2 && f >= second_from + 40) {
            guest::write_u8(rdram, ms::match_status, ms::match_ending);
        }
    });
    EXPECT_EQ(runs, 2u);
    std::vector<std::string> order;
    for (const Call& c : neighbours().calls) {
        if (c.name == "func_800EA9B0" || c.name == "func_800EB098" || c.name == "func_800E2CA8" ||
            c.name == "func_800E2F68") {
            order.push_back(c.name);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"func_800EA9B0", "func_800E2CA8", "func_800E2F68", "func_800EB098",
                                               "func_800EA9B0", "func_800E2CA8", "func_800E2F68", "func_800EB098"}));
    EXPECT_EQ(w.u32_at(ms::restart_word), 0u) << "cleared before the second run";
    EXPECT_EQ(allocated(), before);
}

TEST_F(TopLoop, ThePostStepCodeLeavesThroughTheCountdownAndRunsThePostStep) {
    w.put_u32(setup::match_option, 0x1000);
    neighbours().answers["func_80122E34"] = {0};
    w.put_u32(setup::result_word, 0x6);
    PadScript pads{{40, on_pad(0, start)},
                   {48, on_pad(0, game::pad_down)},
                   {50, on_pad(0, game::pad_a)},
                   {52, on_pad(0, game::pad_down)},
                   {54, on_pad(0, game::pad_a)}};
    run_match(pads, ends_at(0));
    const std::vector<u32> codes = end_codes();
    EXPECT_EQ(codes[54], 5u);
    EXPECT_EQ(codes.size(), 114u + 31u) << "the countdown and the closing fade as for the other codes";
    EXPECT_EQ(calls_of("func_80122F2C").size(), 1u);
    EXPECT_TRUE(calls_of("func_80122EBC").empty());
    EXPECT_EQ(w.u32_at(setup::result_word), 0x6u) << "kept for the post step";
    EXPECT_EQ(w.u32_at(ms::restart_word), 0u);
    EXPECT_EQ(calls_of("func_800EA9B0").size(), 1u) << "no restart";
}

TEST_F(TopLoop, APlayerLeavesThroughThePauseMenuAndTheMatchReturns) {
    start_heap();
    const std::vector<heap_view::Block> before = allocated();
    w.put_u32(setup::result_word, 0x3);
    // START on pad 2; the panel opens; down twice to leave, A, up to confirm, A.
    PadScript pads{{40, on_pad(1, start)},       {48, on_pad(1, game::pad_down)}, {50, on_pad(1, game::pad_down)},
                   {52, on_pad(1, game::pad_a)}, {54, on_pad(1, game::pad_up)},   {56, on_pad(1, game::pad_a)}};
    // The A of every opening frame is not taken.
    for (u32 n = 41; n <= 46; n++) {
        pads[n] = on_pad(1, n % 2 == 0 ? game::pad_a : game::pad_down);
    }
    // START while the countdown runs pauses nothing.
    pads[80] = on_pad(0, start);
    run_match(pads, ends_at(0));
    const std::vector<u32> codes = end_codes();
    EXPECT_EQ(codes[40], 0u);
    for (u32 n = 41; n < 56; n++) {
        EXPECT_EQ(codes[n], 1u) << n;
    }
    EXPECT_EQ(codes[56], 4u) << "leave confirmed";
    for (u32 n = 57; n < 63; n++) {
        EXPECT_EQ(codes[n], 1u) << "the panel closing " << n;
    }
    EXPECT_EQ(codes[63], 0u);
    EXPECT_EQ(calls_of("func_80122EBC").size(), 1u);
    // The countdown, counted from the frame of the code, is at 1 from frame
    // 115; the closing fade follows and the frame that finds it full is the last.
    EXPECT_EQ(codes.size(), 116u + 31u);
    const std::vector<u32> o = owners();
    EXPECT_EQ(o[81], 0u);
    EXPECT_EQ(w.u32_at(setup::result_word), 0u);
    EXPECT_EQ(allocated(), before) << "the heap balance is 0";
}

} // namespace
} // namespace top_loop_cases
