/*
 * Exercises the guest routines that decide where a menu model stands and which way it faces. Tests
 * write the mode, slot, stick, zoom and table values into simulated guest memory, call one routine
 * by its address name, and read position, heading and shared words back. Position and heading
 * belong to a slot, while zoom, focus and the scene phase are shared words, so a test has to set
 * those before it calls. Repeated calls with nothing reset in between stand for successive frames,
 * and their expected values depend on that order.
 */
#include "../model_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/menu/selection/model_placement_entry.hpp"
#include "game/menu/match/setup_steps.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_a/attract/preview_placement_record.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace model_test {
namespace {

namespace overlay = game::model_slots;
namespace entry = game::model_placement_entry;

class ModelPlacement : public testing::Test {
protected:
    ModelWorld w;

    void SetUp() override { slot_test::put_animation(w, 5645, 30); }
    void place(u32 n) { w.call(func_8012CCCC, {n}); }
    s32 heading(u32 n) const { return static_cast<s32>(w.u32_at(w.slot(n) + ms::facing)); }
    void set_heading(u32 n, s32 h) { w.put_u32(w.slot(n) + ms::facing, static_cast<u32>(h)); }
    // Both axes are stored as single bytes, so -128 goes in as 0x80 and the routine has to
    // sign-extend it. The case that expects a heading of 1000 + 128 fails if it is read as
    // unsigned.
    void stick(s8 x, s8 y) {
        w.put_u8(game::menu_setup::pad_pressed, static_cast<u8>(x));
        w.put_u8(models::stick_y, static_cast<u8>(y));
    }
    // A slot that is loading snaps to its target and takes the target heading as it is.
    void loading(u32 n) { w.set_half(n, ms::load_countdown, 3); }
    // Compares floats for exact equality, so an expected value has to be computed with the same
    // single-precision operations in the same order as the routine, or be exactly representable.
    void expect_at(u32 n, float x, float y, float z, const std::string& what) const {
        EXPECT_EQ(w.f32(n, ms::position), x) << what;
        EXPECT_EQ(w.f32(n, ms::position + 4), y) << what;
        EXPECT_EQ(w.f32(n, ms::position + 8), z) << what;
    }
    void expect_at(u32 n, Vec3 v, const std::string& what) const { expect_at(n, v.x, v.y, v.z, what); }
    Vec3 at(u32 n) const { return {w.f32(n, ms::position), w.f32(n, ms::position + 4), w.f32(n, ms::position + 8)}; }
    // Runs one frame of the path follower. The result is the forward distance covered in that
    // frame, 0 when the model stands, turns or only changes height.
    s32 path_step(u32 n) { return static_cast<s32>(w.call(func_8012BFC0, {n})); }
};

// ---- Mode change ----

TEST_F(ModelPlacement, AModeChangeSetsTheStartingHeadingAndZoom) {
    struct Case {
        s32 mode;
        s32 previous;
        u32 slot;
        u32 focused;
        s32 heading;
        u32 zoom;
    };
    // Heading starts at 500 and zoom at 77, so those two numbers in a row mean the value was left
    // alone. Entering -13 from -14 resets the zoom but keeps the heading, which shows that the two
    // resets have separate conditions. In mode -2 the focused slot alone gets 2304 and 128; the
    // same change with slot 0 focused leaves both values as they were.
    const Case cases[] = {
        {-11, -1, 0, 3, 2304, 0}, {-11, -2, 1, 3, 1792, 0},   {-13, -11, 2, 3, 2304, 0},
        {-13, -14, 2, 3, 500, 0}, {-2, -11, 1, 1, 2304, 128}, {-2, -11, 1, 0, 500, 77},
        {-1, -11, 0, 0, 500, 77}, {-11, -11, 0, 3, 500, 77},  {-7, -11, 0, 0, 500, 77},
    };
    for (const Case& c : cases) {
        w.set_mode(c.mode, c.previous);
        w.put_u32(game::menu_commands::effect_flag, c.focused);
        w.put_u32(game::attract_screens::variant_word, 77);
        set_heading(c.slot, 500);
        w.wants(c.slot, -1); // only the mode-change step runs
        w.put_position(c.slot, 1.0f, 2.0f, 3.0f);
        place(c.slot);
        EXPECT_EQ(heading(c.slot), c.heading) << c.mode << " from " << c.previous;
        EXPECT_EQ(w.u32_at(game::attract_screens::variant_word), c.zoom) << c.mode << " from " << c.previous;
        expect_at(c.slot, 1.0f, 2.0f, 3.0f, "an empty slot is not moved");
    }
}

// ---- Stick, zoom and targets ----

TEST_F(ModelPlacement, TheStickActsFrom5AndTheZoomStaysIn0To128) {
    struct Case {
        u32 zoom;
        s8 x;
        s8 y;
        u32 zoom_after;
        s32 heading;
    };
    // Four units of stick do nothing and five do. Around 64 the same deflection gives 61 and 66,
    // so the step lies between 2 and 3 and the fraction is dropped after adding it to the zoom,
    // not before. The heading moves by the whole stick value with the sign reversed: 1000 with x =
    // 127 gives 873. The rows near 0 and 128 check both ends of the zoom range, including a full
    // deflection past each.
    const Case cases[] = {
        {64, 4, 4, 64, 1000},    {64, -4, -4, 64, 1000},     {64, 5, 5, 61, 995},     {64, -5, -5, 66, 1005},
        {2, 0, 5, 0, 1000},      {3, 0, 6, 0, 1000},         {127, 0, -5, 128, 1000}, {126, 0, -5, 128, 1000},
        {0, -128, 127, 0, 1128}, {128, 127, -128, 128, 873},
    };
    for (const Case& c : cases) {
        w.set_mode(-11);
        w.put_u32(game::menu_commands::effect_flag, 0);
        w.shown(0, 5);
        loading(0);
        w.put_u32(game::attract_screens::variant_word, c.zoom);
        stick(c.x, c.y);
        set_heading(0, 1000);
        place(0);
        EXPECT_EQ(w.u32_at(game::attract_screens::variant_word), c.zoom_after) << int(c.x) << "," << int(c.y);
        EXPECT_EQ(heading(0), c.heading) << int(c.x) << "," << int(c.y);
    }
}

TEST_F(ModelPlacement, TheZoomStepIsWorkedInDoublePrecision) {
    // Worked in single precision these would truncate to 63 and 12.
    struct Case {
        double rate;
        s8 y;
        u32 zoom;
        u32 after;
    };
    // As a double, 0.7 lies just under its decimal value, so 90 times it stays below 63 and
    // truncates to 62. 85 times 0.6 rounds to exactly 51, which leaves 64 - 51 = 13.
    const Case cases[] = {{0.7, -90, 0, 62}, {0.6, 85, 64, 13}};
    for (const Case& c : cases) {
        w.put_f64(models::zoom_rate, c.rate);
        w.set_mode(-11);
        w.put_u32(game::menu_commands::effect_flag, 0);
        w.shown(0, 5);
        loading(0);
        w.put_u32(game::attract_screens::variant_word, c.zoom);
        stick(0, c.y);
        place(0);
        EXPECT_EQ(w.u32_at(game::attract_screens::variant_word), c.after) << c.rate;
    }
}

TEST_F(ModelPlacement, ZoomedTargetsDivideTowardZero) {
    struct Case {
        s32 mode;
        u32 slot;
        u32 focused;
        u32 zoom;
        float x, y, z;
        s32 heading;
    };
    // The z column shows the rounding: zoom 100 moves the model by 112 and zoom 61 by 68, which
    // fits 144 * zoom / 128 (112.5 and 68.6) with the fraction dropped. Rounding down instead
    // would give -1009 and -965. Slots 1 and 2 mirror the x of slot 0. In the last row slot 1 is
    // not focused, so it gets its own spot and the fixed heading 2304 rather than the 700 it had.
    const Case cases[] = {
        {-11, 0, 3, 0, 57, 97, -896, 700},    {-11, 1, 3, 0, -57, 97, -896, 700},
        {-11, 0, 3, 100, 40, 79, -1008, 700}, {-11, 2, 3, 100, -40, 79, -1008, 700},
        {-11, 0, 3, 61, 47, 86, -964, 700},   {-2, 1, 1, 100, 59, 71, -975, 700},
        {-2, 1, 1, 0, 108, 96, -708, 700},    {-2, 1, 0, 100, 48, 80, -512, 2304},
    };
    for (const Case& c : cases) {
        w.set_mode(c.mode);
        w.put_u32(game::menu_commands::effect_flag, c.focused);
        w.put_u32(game::attract_screens::variant_word, c.zoom);
        stick(0, 0);
        w.shown(c.slot, 5);
        loading(c.slot);
        set_heading(c.slot, 700);
        place(c.slot);
        expect_at(c.slot, c.x, c.y, c.z, std::to_string(c.mode) + " zoom " + std::to_string(c.zoom));
        EXPECT_EQ(heading(c.slot), c.heading);
    }
}

TEST_F(ModelPlacement, OrbitModesStandAtTheRadiusFromTheirCentre) {
    for (s32 mode : {-12, -16}) {
        // The table is indexed by the negated mode with 8 bytes per entry: a centre x, y, z and
        // then a radius, all halfwords. 0xFFE2 is -30, so the centre's z has to be read as signed.
        const u32 e = models::orbit_entries + 8 * static_cast<u32>(-mode);
        w.put_halves(e, {10, 20, 0xFFE2, 100});
        w.set_mode(mode);
        w.shown(0, 5);
        loading(0);
        set_heading(0, 0);
        place(0);
        expect_at(0, w.placed(0.0f, {10, 20, -30}, {100, 0, 0}), std::to_string(mode));
        // This bound does not depend on the helper used above: at heading 0 the model stands 100
        // along x from a centre at x = 10, hence 110.
        EXPECT_NEAR(w.f32(0, ms::position), 110.0f, 0.01f);
    }
}

TEST_F(ModelPlacement, TheMoveIs30UnitsAlongTheLineAndSnapsBelow) {
    // Slot 1 is not focused; in mode -11 at zoom 0 its target is (-57, 97, -896).
    const float tz = -896.0f;
    // Just over 30 units away: one step of 30 along the line, short of the target.
    const float x0 = -27.0f;
    const float y0 = 97.25f;
    const float dx = -57.0f - x0;
    const float dy = 97.0f - y0;
    // The z difference is 0 here, but its square is written out so that the expected step goes
    // through the same float operations as a full three-axis distance.
    const float dist = std::sqrt(dx * dx + dy * dy + 0.0f * 0.0f);
    const float s = 30.0f / dist;
    // The case proves something only while the distance is over 30. At 30 or below the model would
    // snap, and the expected step would no longer describe the branch taken.
    ASSERT_GT(dist, 30.0f);
    struct Case {
        float px, py, pz;
        float x, y, z;
    };
    // Exactly 30 units away lands on the target and 60 away stops halfway, so the limit is a
    // distance and not a per-axis amount: the offset (36, 48) is 60 long and shrinks to (18, 24).
    // 29.9 is tried from both sides in z. The last row begins on the target, where the distance is
    // 0 and the line has no direction to step along.
    const Case cases[] = {
        {-57, 97, tz + 30.0f, -57, 97, tz},         {-57, 97, tz + 60.0f, -57, 97, tz + 30.0f},
        {-57, 97, tz + 29.9f, -57, 97, tz},         {-57, 97, tz - 29.9f, -57, 97, tz},
        {-57 + 18.0f, 97, tz + 24.0f, -57, 97, tz}, {-57 + 36.0f, 97, tz + 48.0f, -57 + 18.0f, 97, tz + 24.0f},
        {x0, y0, tz, x0 + dx * s, y0 + dy * s, tz}, {-57, 97, tz, -57, 97, tz},
    };
    for (const Case& c : cases) {
        w.set_mode(-11);
        w.put_u32(game::menu_commands::effect_flag, 0);
        w.shown(1, 5);
        w.put_position(1, c.px, c.py, c.pz);
        // 1792 is the heading this slot already aims for, so turning adds nothing and any change
        // seen comes from the move.
        set_heading(1, 1792);
        place(1);
        expect_at(1, c.x, c.y, c.z, std::to_string(c.px) + "," + std::to_string(c.pz));
        EXPECT_EQ(heading(1), 1792);
    }
    EXPECT_NE(x0 + dx * s, -57.0f) << "the step does not land on the target";
}

TEST_F(ModelPlacement, AtItsTargetAModelOnlyTurnsTheShortWay) {
    w.set_mode(-11);
    w.put_u32(game::menu_commands::effect_flag, 0);
    w.shown(0, 5);
    w.put_position(0, 57.0f, 97.0f, -896.0f);
    set_heading(0, 4000);
    // From 4000 the target is 128 away, exactly one frame's limit, so it is reached at once and
    // stored wrapped to a 4096-unit turn: 4128 - 4096 = 32.
    stick(-128, 0); // target 4128
    place(0);
    EXPECT_EQ(heading(0), 32);
    stick(-68, 0); // target 100
    place(0);
    EXPECT_EQ(heading(0), 100);
    expect_at(0, 57.0f, 97.0f, -896.0f, "not moved");
    // At most 128 a frame: the single mode's other models face 2304.
    w.set_mode(-2);
    w.put_u32(game::menu_commands::effect_flag, 3);
    w.put_position(0, 48.0f, 80.0f, -512.0f);
    std::vector<s32> seen;
    set_heading(0, 200);
    for (int f = 0; f < 3; f++) {
        place(0);
        seen.push_back(heading(0));
    }
    // From 200 up to 2304 is 2104 units, more than half a turn, so the model turns down instead:
    // 200 - 128 = 72, then -56 stored as 4040, then 3912.
    EXPECT_EQ(seen, (std::vector<s32>{72, 4040, 3912}));
    // Only 54 units remain, less than the limit of 128, so the turn ends on the target without
    // overshooting.
    set_heading(0, 2250);
    place(0);
    EXPECT_EQ(heading(0), 2304);
}

// ---- Fixed spots ----

TEST_F(ModelPlacement, Mode9StandsThePairSideBySide) {
    struct Case {
        u32 slot;
        s32 partner;
        float x;
    };
    // Slot 1's character word decides where slot 0 stands: in the centre when it is -1, at x = -50
    // when a partner is there. The other slots tried stand at x = 50.
    const Case cases[] = {{0, -1, 0.0f}, {0, 3, -50.0f}, {1, -1, 50.0f}, {2, 3, 50.0f}};
    for (const Case& c : cases) {
        w.set_mode(-9);
        w.shown(c.slot, 5);
        w.wants(1, c.partner);
        // For slot 1 itself the word written above would make its own slot empty, and an empty
        // slot is not moved, so it gets a character again before the call.
        if (c.slot == 1) {
            w.wants(1, 5);
        }
        // From here the spots are far more than 30 units away, so reaching them in one call proves
        // that this mode places the model at once instead of stepping toward them.
        w.put_position(c.slot, 9.0f, 9.0f, 9.0f);
        place(c.slot);
        expect_at(c.slot, c.x, 90.0f, 0.0f, std::to_string(c.slot));
        EXPECT_EQ(heading(c.slot), 2048);
    }
}

TEST_F(ModelPlacement, Modes7And6StandAtTheirTableSpots) {
    w.set_mode(-7);
    w.shown(2, 5);
    w.put_word(game::attract_screens::chosen_styles, 2, 8);
    // Style 8 selects byte offset 16, so the style counts halfwords rather than whole 8-byte
    // entries. 0xFFF6 is -10, and the heading 0xF800 is kept as -2048 without wrapping to a
    // positive angle.
    w.put_halves(models::mode7_spots + 16, {0xFFF6, 20, 30, 0xF800});
    place(2);
    expect_at(2, -10.0f, 20.0f, 30.0f, "mode -7");
    EXPECT_EQ(heading(2), -2048) << "sign-extended";

    w.set_mode(-6);
    w.put_u32(game::attract_screens::config_word, 3);
    // The entry number is the configuration word plus the slot, 3 + 2 = 5, with 8 bytes to an
    // entry.
    w.put_halves(models::mode6_spots + 8 * 5, {40, 0xFFCE, 60, 1234});
    place(2);
    expect_at(2, 40.0f, -50.0f, 60.0f, "mode -6");
    EXPECT_EQ(heading(2), 1234);

    // These modes have no placement of their own, so the position written just before must come
    // back untouched.
    for (s32 mode : {-5, -1, 3}) {
        w.set_mode(mode);
        w.put_position(2, 1.0f, 2.0f, 3.0f);
        place(2);
        expect_at(2, 1.0f, 2.0f, 3.0f, std::to_string(mode));
    }
}

// ---- Path follower ----

class ModelPaths : public ModelPlacement {
protected:
    void SetUp() override {
        ModelPlacement::SetUp();
        w.shown(0, 5);
        // The speed is kept in the upper bits of the byte, above bit 4, so this stands for 3 units
        // a frame.
        w.put_u8(models::walk_speed, 3 << 5);
        w.put_word(game::attract_screens::screen_words, 0, 1);
        w.put_word(game::attract_screens::animation_ids, 0, 1);
        w.put_position(0, 0.0f, 0.0f, 0.0f);
        set_heading(0, 0);
    }
};

TEST_F(ModelPaths, Mode4WorksOffAHeightDifference4AFrame) {
    // Each point holds x, z and a flag word. The 0x10 in the target's word stands for a height of
    // -400, so at 4 units a frame the drop would take 100 frames, and the three frames tested lie
    // well inside it.
    w.put_path(1, {{0, 0, 0}, {0, 100, 0x10}});
    w.set_mode(-4);
    for (int f = 1; f <= 3; f++) {
        // The expectation has to be taken before the step, because it starts from the position
        // that the step is about to overwrite.
        const Vec3 expected = w.placed(0.0f, at(0), {0, -4, 0});
        EXPECT_EQ(path_step(0), 0);
        expect_at(0, expected, "frame " + std::to_string(f));
        EXPECT_NEAR(w.f32(0, ms::position + 4), -4.0f * static_cast<float>(f), 0.01f);
        EXPECT_EQ(w.f32(0, ms::position + 8), 0.0f) << "no forward step";
    }
}

TEST_F(ModelPaths, Mode3ReachesTheHeightInOneFrameAndWalks) {
    w.put_path(1, {{0, 0, 0}, {0, 100, 0x10}});
    w.set_mode(-3);
    Vec3 expected = w.placed(0.0f, at(0), {0, -400, 3});
    EXPECT_EQ(path_step(0), 3);
    expect_at(0, expected, "mode -3");
    EXPECT_NEAR(w.f32(0, ms::position + 4), -400.0f, 0.01f);
    // The requested animation decides the pace: with 5710 the step is 12 instead of 3. The height
    // was already reached in the previous frame, so its offset is 0 now.
    w.set_half(0, ms::next_request, 5710);
    expected = w.placed(0.0f, at(0), {0, 0, 12});
    EXPECT_EQ(path_step(0), 12) << "the run speed";
    expect_at(0, expected, "mode -3 running");
}

TEST_F(ModelPaths, Mode8TakesItsHeightFromTheFloorRule) {
    w.put_path(1, {{0, 0, 0}, {0, 100, 0x10}});
    w.set_mode(-8);
    const Vec3 walked = w.placed(0.0f, at(0), {0, -400, 3});
    EXPECT_EQ(path_step(0), 3);
    // The x and z of the walk are kept, but the -400 of the path point is replaced by the platform
    // height of 90.
    expect_at(0, walked.x, 90.0f, walked.z, "mode -8 on the platform");
}

TEST_F(ModelPaths, APausedOrStandingModelDoesNotMove) {
    w.put_path(1, {{0, 0, 0}, {0, 100, 0x2}});
    w.set_mode(-3);
    // A point with pause length 2 uses states 5 to 7 for its pause. State 4 before them still
    // walks.
    for (s32 t : {5, 6, 7}) {
        w.put_word(game::attract_screens::model_phases, 0, static_cast<u32>(t));
        EXPECT_EQ(path_step(0), 0) << t;
        expect_at(0, 0.0f, 0.0f, 0.0f, std::to_string(t));
    }
    w.put_word(game::attract_screens::model_phases, 0, 4);
    EXPECT_EQ(path_step(0), 3);
    const Vec3 walked = at(0);
    EXPECT_NEAR(walked.z, 3.0f, 0.01f);
    w.put_word(game::attract_screens::screen_words, 0, 0x80000001u);
    EXPECT_EQ(path_step(0), 0);
    expect_at(0, walked, "bit 31");
}

TEST_F(ModelPaths, ArrivalStartsThePauseThenTheNextPoint) {
    // The first target is 2 units away, less than one step of 3, so the step is cut to 2 and the
    // model stops on the point. Its pause length 2 gives state 4 * 2 - 3 = 5, and the point index
    // stays at 1 until the pause is over.
    w.put_path(1, {{0, 0, 0}, {0, 2, 0x2}, {0, 50, 0}});
    w.set_mode(-3);
    EXPECT_EQ(path_step(0), 2);
    EXPECT_EQ(w.word(game::attract_screens::model_phases, 0), 5u) << "4p - 3";
    EXPECT_EQ(w.word(game::attract_screens::animation_ids, 0), 1u);
    // State 8 means the pause is done. The next call can then advance the point index, and it
    // leaves the state as it is.
    w.put_word(game::attract_screens::model_phases, 0, 8);
    path_step(0);
    EXPECT_EQ(w.word(game::attract_screens::animation_ids, 0), 2u);
    EXPECT_EQ(w.word(game::attract_screens::model_phases, 0), 8u);
}

TEST_F(ModelPaths, AFacingPointHoldsTheModelUntilItFaces) {
    // The model already stands on this point, so only the turn remains. In 0x480 the 0x400 part is
    // the facing and 0x80 asks the model to wait for it. The requested run gives way to 225 while
    // it turns.
    w.put_path(1, {{0, 0, 0}, {0, 0, 0x480}});
    w.set_mode(-3);
    w.set_half(0, ms::next_request, 5710);
    path_step(0);
    EXPECT_EQ(heading(0), 128);
    EXPECT_EQ(w.half(0, ms::next_request), 225);
    EXPECT_EQ(w.word(game::attract_screens::animation_ids, 0), 1u) << "not facing yet";
    // Seven more frames make eight in all, and 8 * 128 = 1024, the facing asked for. The point
    // index moves on in the frame that reaches it.
    for (int f = 0; f < 7; f++) {
        path_step(0);
    }
    EXPECT_EQ(heading(0), 1024);
    EXPECT_EQ(w.word(game::attract_screens::animation_ids, 0), 2u);
}

TEST_F(ModelPaths, AtPoint0AModelStartsThereFacingPoint1) {
    // The direction to point 1 wins over the facing of 0x300 stored in point 0. The second path
    // puts both points in one place, so there is no direction and the stored facing is used.
    w.put_path(1, {{-20, 30, 0x0310}, {-20, 90, 0}});
    w.put_word(game::attract_screens::animation_ids, 0, 0);
    w.set_mode(-3);
    EXPECT_EQ(path_step(0), 0);
    expect_at(0, -20.0f, -400.0f, 30.0f, "point 0");
    EXPECT_EQ(heading(0), 0) << "dx 0, dz > 0";
    EXPECT_EQ(w.word(game::attract_screens::animation_ids, 0), 1u);
    w.put_path(2, {{0, 0, 0x0300}, {0, 0, 0}});
    w.put_word(game::attract_screens::screen_words, 0, 2);
    w.put_word(game::attract_screens::animation_ids, 0, 0);
    path_step(0);
    EXPECT_EQ(heading(0), 0x300) << "no direction: the point's facing";
}

// ---- Placement table of the cycling scene ----

TEST_F(ModelPlacement, TheTableResetsToItsBaseAndTakesTheAnimatedPlace) {
    const u32 e = game::preview_placement_record::first + entry::size * 2;
    // The first four halfwords of an entry are the current placement and the last four its base.
    // Here they differ in each field, so a partial copy would show.
    w.put_halves(e, {1, 2, 3, 4, 100, 200, 300, 400});
    w.call(func_8012C7A0, {2, 0});
    EXPECT_EQ(w.bytes_at(e, 8), w.bytes_at(e + 8, 8));

    w.put_halves(game::attract_screens::camera_point, {10, 0, 0xFFEC});
    w.put_u32(game::main_loop::setup_word_c, static_cast<u32>(-1024)); // no turn
    const u32 body = overlay::body_records + 2 * overlay::body_record_size + overlay::body_root;
    w.put_f32(body, 35.75f);
    w.put_f32(body + 8, -7.5f);
    w.set_half(2, ms::animation_id, 5650);
    const u32 head = slot_test::head_table_at + 4 * (5650 - 5641);
    w.put_u16(head, 90);
    w.put_f64(game::animation::duration_scale, 1.0);
    w.call(func_8012C7A0, {2, 1});
    // The stored place is relative to the camera point and truncated: 35.75 - 10 gives 25, and
    // -7.5 + 20 = 12.5 gives 12.
    EXPECT_EQ(static_cast<s16>(w.u16_at(e + entry::x)), 25);
    EXPECT_EQ(static_cast<s16>(w.u16_at(e + entry::z)), 12);
    EXPECT_EQ(static_cast<s16>(w.u16_at(e + entry::y)), 200) << "kept";
    // The table angle is in degrees and 11.377778 is 4096 / 360, so 90 degrees adds 1024 to the
    // base heading of 400.
    EXPECT_EQ(static_cast<s16>(w.u16_at(e + entry::heading)), guest::trunc_w_s(400.0f + 90.0f * 11.377778f));
}

TEST_F(ModelPlacement, TheTablePlacesOnlyInPhase0) {
    const u32 e = game::preview_placement_record::first;
    w.put_halves(e, {0, 0, 0, 1000});
    w.put_halves(game::attract_screens::camera_point, {5, 6, 7});
    w.put_position(0, 1.0f, 1.0f, 1.0f);
    // The phase is the low digit of the state word, so 0x21 is phase 1 and 0x20 phase 0; the
    // higher digits do not matter here.
    w.call(func_8012C608, {0, 0x21});
    expect_at(0, 1.0f, 1.0f, 1.0f, "phase 1");
    w.call(func_8012C608, {0, 0x20});
    expect_at(0, 5.0f, 6.0f, 7.0f, "phase 0: the centre for a zero offset");
    // The entry's heading is combined with the shared turn word, which the same call sets to -512:
    // 1000 - 512 = 488.
    EXPECT_EQ(heading(0), 488);
    EXPECT_EQ(static_cast<s32>(w.u32_at(game::main_loop::setup_word_c)), -512);
}

} // namespace
} // namespace model_test
