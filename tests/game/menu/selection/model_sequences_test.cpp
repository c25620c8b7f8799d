/*
 * Steps two scripted menu scenes a frame at a time: the cycling scene, where slot 0 leads and the
 * others follow its animation frame, and the walk-in, where a model moves through numbered states
 * along a path and waits for its partner. Tests put a state, a frame counter and a last frame into
 * guest memory, run the scene's step routine, and read back the request, the state and the flag
 * bits. The scene phase and the neighbouring slot's path word are shared between models, so what
 * one slot does depends on values written for another.
 */
#include "../model_world.hpp"

#include "game/functions.hpp"
#include "game/menu/selection/model_placement_entry.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_a/attract/preview_placement_record.hpp"
#include "game/overlay_a/background/screen_layouts.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

namespace model_test {
namespace {

namespace overlay = game::model_slots;
namespace entry = game::model_placement_entry;

// ---- The cycling scene (mode -10) ----

class CyclingScene : public testing::Test {
protected:
    ModelWorld w;

    void SetUp() override {
        w.set_mode(-10);
        for (u32 n = 0; n < 4; n++) {
            w.shown(n, 5);
            // A counter of 0 makes a slot pick a new animation code, so all slots start at -1 to
            // keep that out of the tests that look at frames and phases.
            w.put_word(game::attract_screens::model_phases, n, 0xFFFFFFFFu); // idle: no new code
        }
        w.put_u32(game::attract_screens::animation_ids, 300);
        w.put_u32(models::second_codes, 400);
    }
    void step(u32 n) { w.call(func_8012C9E4, {n}); }
    void frames(u32 n, s16 f, s16 e) {
        w.set_half(n, ms::frame_counter, f);
        w.set_half(n, ms::last_frame, e);
    }
    u32 phase() const { return w.u32_at(game::attract_screens::phase_word); }
};

TEST_F(CyclingScene, AFollowerIsPulledBackToTheLeadersFrameUntilItsEnd) {
    frames(0, 5, 50);
    struct Case {
        s16 f;
        s16 e;
        s16 after;
    };
    // The leader is at frame 5. A follower is pulled back only while it is ahead of that and still
    // before its own last frame: 19 of 20 becomes 5, but 20 and 25 stay. One that lags, at frame
    // 4, is not moved forward.
    const Case cases[] = {{8, 20, 5}, {5, 20, 5}, {4, 20, 4}, {19, 20, 5}, {20, 20, 20}, {25, 20, 25}};
    for (const Case& c : cases) {
        frames(1, c.f, c.e);
        step(1);
        EXPECT_EQ(w.half(1, ms::frame_counter), c.after) << c.f << "/" << c.e;
    }
    // The pulled-back frame is what gets streamed.
    frames(1, 9, 20);
    // The frame last drawn equals the follower's own frame before the correction, so a stream
    // request for frame 5 has to come from the corrected value.
    w.set_half(1, ms::drawn_frame, 9);
    slot_test::calls().clear();
    step(1);
    ASSERT_EQ(calls_named("stream").size(), 1u);
    EXPECT_EQ(calls_named("stream")[0].args[2], 5u);
}

TEST_F(CyclingScene, ThePhaseMovesOnlyPastTheEndAndCountersStartAtTheEnd) {
    w.put_u32(game::attract_screens::phase_word, 0x120);
    frames(0, 20, 20);
    // At the leader's last frame the counters of slots 0 to 2 are set to 1, and the phase changes
    // one step later, when the frame has passed the end. Slot 0 reads 0 because it is stepped in
    // this same call and counts down at once.
    step(0);
    EXPECT_EQ(phase(), 0x120u) << "f = e keeps the phase";
    EXPECT_EQ(w.word(game::attract_screens::model_phases, 1), 1u);
    EXPECT_EQ(w.word(game::attract_screens::model_phases, 2), 1u);
    EXPECT_EQ(w.word(game::attract_screens::model_phases, 3), 0xFFFFFFFFu) << "slot 3 has no counter here";
    EXPECT_EQ(w.word(game::attract_screens::model_phases, 0), 0u) << "slot 0 counts its own down in the same step";
    frames(0, 21, 20);
    step(0);
    EXPECT_EQ(phase(), 0x121u);
    frames(0, 19, 20);
    step(0);
    EXPECT_EQ(phase(), 0x121u);
}

TEST_F(CyclingScene, PhaseRules) {
    struct Case {
        u32 state;
        u32 zoom;
        u32 second;
        u16 held;
        u32 after;
    };
    // The low digit runs 0, 1, 2 and back to 0 while the upper digits are kept, as 0xFF2 to 0xFF0
    // shows. Phase 1 repeats while button bit 0x2000 is held or when there is no second code. With
    // bit 24 of the variant word set, phase 1 goes straight back to 0 even without a second code.
    const Case cases[] = {
        {0x100, 0, 400, 0, 0x101},          {0x101, 0, 400, 0, 0x102},        {0x102, 0, 400, 0, 0x100},
        {0x101, 0, 400, 0x2000, 0x101},     {0x102, 0, 400, 0x2000, 0x100},   {0x101, 0, 0, 0, 0x101},
        {0x100, 0x01000000, 400, 0, 0x101}, {0x101, 0x01000000, 0, 0, 0x100}, {0xFF2, 0, 400, 0, 0xFF0},
    };
    for (const Case& c : cases) {
        w.put_u32(game::attract_screens::phase_word, c.state);
        w.put_u32(game::attract_screens::variant_word, c.zoom);
        w.put_u32(models::second_codes, c.second);
        w.put_u16(game::menu_commands::buttons_held, c.held);
        frames(0, 31, 30);
        step(0);
        EXPECT_EQ(phase(), c.after) << std::hex << c.state << " " << c.zoom << " " << c.second << " " << c.held;
    }
}

TEST_F(CyclingScene, BackToPhase0RestoresTheBasePlacement) {
    const u32 e = game::preview_placement_record::first;
    w.put_halves(e, {1, 2, 3, 4, 0, 0, 0, 600});
    w.put_halves(game::attract_screens::camera_point, {8, 9, 10});
    w.put_u32(game::attract_screens::phase_word, 0x2);
    // The frame equals the last frame, not past it, so the phase word is still 2 afterwards. The
    // placement for phase 0 is therefore put in place one step before the phase itself changes.
    frames(0, 30, 30);
    step(0);
    EXPECT_EQ(w.bytes_at(e, 8), w.bytes_at(e + 8, 8));
    EXPECT_EQ(w.f32(0, ms::position), 8.0f);
    EXPECT_EQ(w.f32(0, ms::position + 4), 9.0f);
    EXPECT_EQ(w.f32(0, ms::position + 8), 10.0f);
    // The base heading of 600 is joined with the shared turn of -512, which gives 88.
    EXPECT_EQ(w.u32_at(w.slot(0) + ms::facing), 88u);
    EXPECT_EQ(phase(), 0x2u);
}

TEST_F(CyclingScene, CountersChooseTheCodes) {
    struct Case {
        u32 slot;
        u32 state;
        u32 zoom;
        s16 code;
        s16 playback;
    };
    // Phase 0 takes the first code plus the slot number, 300 + 1. Phase 1 takes the second code
    // plus the slot, 400 + 2, and phase 2 adds 2 more, 400 + 1 + 2. With bit 24 set, slot 3 uses
    // the first code again, counted from slot 2: 300 + 1.
    const Case cases[] = {
        {1, 0x0, 0, 301, 0},
        {2, 0x1, 0, 402, 1},
        {1, 0x2, 0, 403, 1},
        {3, 0x1, 0x01000000, 301, 1},
    };
    for (const Case& c : cases) {
        w.put_u32(game::attract_screens::phase_word, c.state);
        w.put_u32(game::attract_screens::variant_word, c.zoom);
        w.put_word(game::attract_screens::model_phases, c.slot, 0);
        frames(0, 5, 50);
        frames(c.slot, 1, 40);
        step(c.slot);
        EXPECT_EQ(w.half(c.slot, ms::next_request), c.code) << c.slot << " " << c.state;
        EXPECT_EQ(w.half(c.slot, ms::draw_half), c.playback) << c.slot << " " << c.state;
    }
}

TEST_F(CyclingScene, AFollowerThatEndsEarlyIdlesOrAdoptsItsPlace) {
    frames(0, 10, 50);
    w.put_word(game::attract_screens::model_phases, 1, 0);
    w.set_half(1, ms::next_request, 301);
    // The follower has passed its own end while the leader is at frame 10 of 50, so it idles and
    // its counter goes to -1, which keeps it from choosing another code.
    frames(1, 21, 20);
    w.put_u32(game::attract_screens::phase_word, 0x1);
    step(1);
    EXPECT_EQ(w.half(1, ms::next_request), models::code_by_class);
    EXPECT_EQ(w.word(game::attract_screens::model_phases, 1), 0xFFFFFFFFu);
    // At its last frame it takes the animated place instead.
    const u32 e = game::preview_placement_record::first + entry::size;
    w.put_halves(e, {0, 0, 0, 0, 0, 0, 0, 0});
    w.put_u32(game::main_loop::setup_word_c, static_cast<u32>(-1024));
    const u32 body = overlay::body_records + overlay::body_record_size + overlay::body_root;
    w.put_f32(body, 3.5f);
    w.put_f32(body + 8, 4.5f);
    w.put_halves(game::attract_screens::camera_point, {0, 0, 0});
    // The animation id selects the heading entry used for the adopted place, so it has to be one
    // that the head table covers.
    w.set_half(1, ms::animation_id, 5650);
    w.put_word(game::attract_screens::model_phases, 1, 0);
    frames(1, 20, 20);
    step(1);
    // With the camera point at the origin the body's root position is simply truncated, 3.5 to 3
    // and 4.5 to 4.
    EXPECT_EQ(static_cast<s16>(w.u16_at(e + entry::x)), 3);
    EXPECT_EQ(static_cast<s16>(w.u16_at(e + entry::z)), 4);
}

// ---- The walk-in (mode -8) ----

class WalkIn : public testing::Test {
protected:
    ModelWorld w;

    void SetUp() override {
        w.set_mode(-8);
        w.shown(0, 5);
        w.shown(1, 5);
        w.put_word(game::attract_screens::screen_words, 0, 1);
        w.put_word(game::attract_screens::screen_words, 1, 2);
        w.put_word(game::attract_screens::animation_ids, 0, 1);
        w.put_word(models::next_paths, 0, 3);
        // In a point's word 0x40 marks a stop and the low bits hold the pause length, so point 1
        // is a stop of length 1 and point 2 is no stop. The partner in slot 1 has its own path
        // word, where the flag showing that it waits is looked up.
        w.put_path(1, {{0, 0, 0}, {0, 100, 0x41}, {0, 200, 0x3}});
        w.put_path(3, {{0, 0, 0}});
    }
    // Writes the whole state that a step looks at, so each call starts fresh, whatever the
    // previous step left in these words. The path word is not reset and keeps its flags.
    void state(s32 t, s16 request, s16 f, s16 e) {
        w.put_word(game::attract_screens::model_phases, 0, static_cast<u32>(t));
        w.set_half(0, ms::next_request, request);
        w.set_half(0, ms::frame_counter, f);
        w.set_half(0, ms::last_frame, e);
    }
    void step() { w.call(func_8012D4A8, {0, w.slot(0)}); }
    s32 t() const { return static_cast<s32>(w.word(game::attract_screens::model_phases, 0)); }
    u32 p() const { return w.word(game::attract_screens::screen_words, 0); }
    s16 request() const { return w.half(0, ms::next_request); }
};

TEST_F(WalkIn, State10SkipsTheBowToItsEndFromFrame10) {
    state(10, 5649, 9, 40);
    step();
    EXPECT_EQ(w.half(0, ms::frame_counter), 9);
    EXPECT_EQ(t(), 10);
    EXPECT_EQ(request(), 5649);
    // Frame 10 is the first one that is cut short: the counter jumps to the last frame, 40, and
    // the state moves to 11. At frame 9 nothing changes.
    state(10, 5649, 10, 40);
    step();
    EXPECT_EQ(w.half(0, ms::frame_counter), 40);
    EXPECT_EQ(t(), 11);
    EXPECT_EQ(request(), models::code_stance) << "the next path does not start at a stop";
    // The next path starts at a stop: wait for the partner there.
    w.put_path(3, {{0, 0, 0x40}});
    state(10, 5649, 12, 40);
    step();
    EXPECT_EQ(request(), 5649);
    EXPECT_NE(p() & 0x800, 0u);
    // Bit 0x800 in a path word says that its model is waiting. Once the partner has it too, this
    // model goes on with 226.
    w.put_word(game::attract_screens::screen_words, 1, 0x802);
    state(10, 5700, 40, 40);
    step();
    EXPECT_EQ(request(), 226);
}

TEST_F(WalkIn, State11SwitchesToTheNextPathClearingTheHighBits) {
    w.put_word(game::attract_screens::screen_words, 0, 0xFF3D4305u);
    w.put_word(models::next_paths, 0, 0xAB07);
    w.put_u32(w.slot(0) + ms::display_state, 4);
    const u32 body = overlay::body_records + overlay::body_root;
    w.put_f32(body, 301.0f);
    w.put_f32(body + 8, 2.0f);
    state(11, 225, 30, 30);
    step();
    // The new path number is the low byte of the next-path word, so 0xAB is dropped. From the old
    // word the upper half is cleared and 0x4300 is kept, which gives 0x4307.
    EXPECT_EQ(p(), 0x4307u);
    EXPECT_EQ(t(), 12);
    EXPECT_EQ(w.word(game::attract_screens::animation_ids, 0), 1u);
    EXPECT_EQ(request(), models::code_by_class);
    EXPECT_EQ(w.half(0, ms::frame_counter), 0);
    EXPECT_EQ(w.half(0, ms::draw_half), 0);
    EXPECT_EQ(w.f32(0, ms::position), 301.0f);
    // The x taken over from the body is 301, just outside the platform's limit of 300, so the
    // height is 0 and not 90.
    EXPECT_EQ(w.f32(0, ms::position + 4), 0.0f) << "raised: off the platform";
    // Still playing: nothing.
    w.put_word(game::attract_screens::screen_words, 0, 0xFF3D4305u);
    state(11, 225, 29, 30);
    step();
    EXPECT_EQ(p(), 0xFF3D4305u);
    EXPECT_EQ(t(), 11);
}

TEST_F(WalkIn, State13WaitsWhileTheLayoutMoves) {
    // Any movement of this layout channel holds the state, however many frames pass. The request
    // stays as well, so the model keeps its animation until the layout rests.
    w.put_u32(game::screen_layouts::channel_direction + 8, 1);
    state(13, 5700, 0, 10);
    for (int f = 0; f < 3; f++) {
        step();
        EXPECT_EQ(t(), 13);
        EXPECT_EQ(request(), 5700);
    }
    w.put_u32(game::screen_layouts::channel_direction + 8, 0);
    step();
    EXPECT_EQ(t(), 14);
    EXPECT_EQ(request(), models::code_stand);
    EXPECT_NE(p() & 0x800, 0u);
    // Before a last stop (pause length 7) the model holds.
    w.put_path(1, {{0, 0, 0}, {0, 100, 0x41}, {0, 200, 0x7}});
    w.put_word(game::attract_screens::screen_words, 0, 1);
    state(13, 5700, 6, 10);
    step();
    EXPECT_EQ(t(), 15);
    EXPECT_EQ(request(), models::code_stand);
    EXPECT_EQ(w.half(0, ms::frame_counter), 0);
}

TEST_F(WalkIn, AStopWaitsForThePartner) {
    // State 1 is the first state of a pause. The model stands, raises its waiting bit and stays in
    // this state until the partner has raised its own.
    state(1, 5700, 0, 10);
    step();
    EXPECT_EQ(request(), models::code_stand);
    EXPECT_EQ(p(), 0x801u);
    EXPECT_EQ(t(), 1);
    w.put_word(game::attract_screens::screen_words, 1, 0x802);
    step();
    EXPECT_EQ(request(), 226);
    // Frame 11 is past the last frame 10, so the greeting is over: the state goes to 4, the end of
    // this group of four, and bit 0x400 records it.
    state(1, 226, 11, 10);
    step();
    EXPECT_EQ(t(), 4);
    EXPECT_NE(p() & 0x400, 0u);
    // Not a stop point: straight on.
    w.put_word(game::attract_screens::animation_ids, 0, 2);
    // State 5 begins the next group. Because point 2 is no stop, the whole pause is skipped and
    // the state goes to 8.
    state(5, 5700, 0, 10);
    step();
    EXPECT_EQ(t(), 8);
}

TEST_F(WalkIn, OtherStatesWalkOrHold) {
    struct Case {
        s32 t;
        s16 request;
    };
    // Multiples of four are walking states. -3 has to walk too, although its two low bits are
    // those of state 1; masking them would turn it into a stop.
    const Case cases[] = {{0, 225}, {4, 225}, {8, 225}, {12, 225}, {16, 225}, {-3, 225}, {15, -5}};
    for (const Case& c : cases) {
        state(c.t, 5700, 0, 10);
        step();
        EXPECT_EQ(request(), c.request) << c.t;
        EXPECT_EQ(t(), c.t);
        EXPECT_EQ(w.half(0, ms::draw_half), 2);
    }
}

TEST_F(WalkIn, State9WavesOrTakesItsShortForms) {
    state(9, 5700, 0, 10);
    step();
    EXPECT_EQ(request(), 5952);
    // The follow-up code and state 10 come when the wave has run past its last frame, so the first
    // call leaves the state at 9.
    state(9, 5952, 11, 10);
    step();
    EXPECT_EQ(request(), 5953);
    EXPECT_EQ(t(), 10);
    w.put_word(game::attract_screens::screen_words, 0, 0x8001);
    state(9, 5700, 0, 10);
    step();
    EXPECT_EQ(request(), 5724);
    EXPECT_EQ(t(), 11);
    w.put_word(game::attract_screens::screen_words, 0, 0x101);
    state(9, 5700, 0, 10);
    step();
    EXPECT_EQ(request(), -5);
    EXPECT_EQ(t(), 15);
    // The short form with 0x100 raises both 0x800 and 0x400 at once, so 0x101 becomes 0xD01 and a
    // waiting partner is not held up.
    EXPECT_EQ(p(), 0xD01u);
}

TEST_F(WalkIn, TheUpdateRunsTheWalkInThroughItsDispatch) {
    state(0, 5700, 0, 10);
    w.update(0);
    // The dispatch case is the mode plus 11, so -8 enters case 3.
    EXPECT_EQ(fragment().k, 3u);
    EXPECT_EQ(w.half(0, ms::animation_request), 225) << "the tail started the walk";
    EXPECT_EQ(w.u32_at(w.slot(0) + ms::display_state), 4u);
}

} // namespace
} // namespace model_test
