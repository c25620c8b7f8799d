/*
 * Drives the step sequence one frame at a time in a synthetic guest world and checks the memory
 * words and recorded service calls that each frame leaves behind. A test first writes its step,
 * scene-entry and backdrop tables, then runs frame(), then reads the words back. Durations count
 * units of two ticks while the clock counts single ticks, so a duration of 20 ends at clock 40. A
 * frame judges the clock as it stood before its own ticks are added, and the expected frame counts
 * rest on that. State carries over between frames, so the table-driven tests build a new world for
 * each case.
 */
#include "step_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_loop/overlay_loop.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_a/images/sprites.hpp"
#include "game/overlay_a/background/screen_layouts.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/s6/cast_slots.hpp"
#include "game/s6/step_machine.hpp"
#include "game/s6/s6_cast_slot.hpp"
#include "game/s6/s6_picture_node.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace step_test {
namespace {

namespace st = game::s6_steps;
namespace pn = game::s6_picture_node;
namespace cast = game::s6_cast_slot;

// Kinds from 129 up have no effect and leave the selection alone.
constexpr u8 quiet_kind = 130;

// GTest builds a new fixture, and with it a new StepWorld, for each TEST_F, so words written by
// one test do not reach the next. The readers fetch guest memory on every call and therefore give
// the value as of the last frame.
class S6Steps : public testing::Test {
protected:
    StepWorld w;
    s32 clock() const { return w.s32_at(st::sequence_clock); }
    s32 current() const { return w.s32_at(st::current_step); }
    s32 fade() const { return w.s32_at(st::step_fade); }
};

// One frame is enough to enter, because entered_step starts at -1 and so differs from current step
// 0. Entry takes the start and end times from clock 0 and the two ticks are added afterwards,
// hence a clock of 2 beside a start time of 0.
TEST_F(S6Steps, TheFirstFrameEntersStepZeroAndTimesIt) {
    w.step(0, {.kind = quiet_kind, .duration = 20, .entry = 3, .backdrop = 1});
    w.frame(2);
    EXPECT_EQ(w.s32_at(st::entered_step), 0);
    EXPECT_EQ(w.s32_at(st::start_time), 0);
    EXPECT_EQ(w.s32_at(st::end_time), 40);
    EXPECT_EQ(w.s32_at(st::scene_entry_index), 3);
    EXPECT_EQ(w.s32_at(st::programmed_entry), 3);
    // Backdrop entries are 8 bytes long, so index 1 lies at backdrops + 8.
    EXPECT_EQ(w.u32_at(game::s6_cast::current_backdrop), st::backdrops + 8);
    EXPECT_EQ(w.u32_at(st::current_record), game::s6_cast::step_records);
    EXPECT_EQ(clock(), 2);
    EXPECT_EQ(w.s32_at(st::frames), 1);
    EXPECT_EQ(w.s32_at(game::model_slots::menu_mode), -5);
}

// End fades by type: the first clock at which the fade shows and its sign;
// every type reaches +-256 on the step's last frame.
struct FadeCase {
    u16 type;
    s32 length; // 0: no end fade
    s32 sign;
};

// Step 0 lasts 50 units, or 100 ticks, and is run one tick per frame so that frame number and
// clock agree. For type 7, with a length of 12, the fade is 0 up to clock 88, 256 / 12 = 21 at 89,
// 512 / 12 = 42 at 90 and 256 at 100.
TEST(S6StepFade, EndFadesRiseTowardsTheEndByType) {
    const FadeCase cases[] = {{1, 16, -1}, {2, 16, 1}, {3, 32, -1}, {4, 32, 1}, {5, 64, -1}, {6, 64, 1}, {7, 12, -1},
                              {8, 12, 1},  {0, 0, 0},  {9, 0, 0},   {10, 0, 0}, {12, 0, 0},  {15, 0, 0}};
    std::optional<StepWorld> fresh;
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.type);
        // emplace destroys the previous world before it builds the next one, so two worlds never
        // exist at once.
        StepWorld& w = fresh.emplace();
        w.step(0, {.kind = quiet_kind, .flags = c.type, .duration = 50});
        w.step(1, {.kind = quiet_kind, .duration = 500});
        const s32 end = 100;
        std::vector<s32> seen;
        for (s32 clock = 0; clock <= end; clock++) {
            // The fade comes from the clock before this tick is added, so seen[n] belongs to clock
            // n and it takes 101 frames to see clock 100.
            w.frame(1);
            seen.push_back(w.s32_at(st::step_fade));
        }
        for (s32 clock = 0; clock <= end; clock++) {
            const s32 v = seen[static_cast<std::size_t>(clock)];
            if (c.length == 0 || clock <= end - c.length) {
                EXPECT_EQ(v, 0) << "clock " << clock;
            } else {
                // The product is taken before the division: dividing first would give 21 * 12 =
                // 252 for a length of 12, and the last frame would miss 256.
                EXPECT_EQ(v, c.sign * ((clock - (end - c.length)) * 256 / c.length)) << "clock " << clock;
            }
        }
        // The frame that meets the end clock still computes the full fade and also advances the
        // step, so both hold at once here.
        EXPECT_EQ(w.s32_at(st::current_step), 1);
        if (c.length != 0) {
            EXPECT_EQ(seen.back(), 256 * c.sign);
            EXPECT_EQ(w.s32_at(st::fade_speed), 256 / c.length);
            EXPECT_EQ(w.s32_at(game::menu_commands::fade), 256 * c.sign) << "the screen follows the step fade";
        }
    }
}

// The step ends at clock 40 and the fade is 16 ticks long, so the first nonzero value is 16 at
// clock 25 and the sixteenth is 256 at clock 40. The zeros before that are not collected.
TEST_F(S6Steps, AFadeOfType2RisesBy16PerTickThenFallsBy16PerFrame) {
    w.step(0, {.kind = quiet_kind, .flags = 2, .duration = 20});
    w.step(1, {.kind = quiet_kind, .duration = 500});
    std::vector<s32> rise;
    for (int k = 0; k <= 40; k++) {
        w.frame(1);
        if (fade() != 0) {
            rise.push_back(fade());
        }
    }
    std::vector<s32> expected;
    for (s32 v = 16; v <= 256; v += 16) {
        expected.push_back(v);
    }
    EXPECT_EQ(rise, expected);
    ASSERT_EQ(current(), 1);
    // Long frames change nothing: the fall goes by frames.
    std::vector<s32> fall;
    // Sixteen frames bring 256 down to 0 in steps of 16, and the seventeenth shows that the fade
    // rests at 0 instead of going below it. At five ticks a frame, a fall counted in ticks would
    // be over far sooner.
    for (int k = 0; k < 17; k++) {
        w.frame(5);
        fall.push_back(fade());
    }
    expected.clear();
    for (s32 v = 240; v >= 0; v -= 16) {
        expected.push_back(v);
    }
    expected.push_back(0);
    EXPECT_EQ(fall, expected);
    EXPECT_EQ(w.s32_at(game::menu_commands::fade), 0) << "the screen clears when the fade is over";
    EXPECT_EQ(w.s32_at(st::start_time), 40);
}

// With duration 0 the end time would equal the start time, so an ordinary comparison would end the
// step at once. Here 6000 ticks pass without an advance, without a look ahead to the next cast and
// without an exit. The end fade of type 2 stays at 0 as well, since there is no end to rise
// towards.
TEST_F(S6Steps, AStepOfDuration0NeverEnds) {
    w.step(0, {.kind = quiet_kind, .flags = 2, .duration = 0});
    w.step(1, {.kind = quiet_kind, .duration = 5});
    for (int k = 0; k < 2000; k++) {
        w.frame(3);
    }
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(w.s32_at(st::cast_step), 0);
    EXPECT_EQ(fade(), 0);
    EXPECT_EQ(w.s32_at(game::menu_commands::exit_request), 0);
    EXPECT_EQ(w.s32_at(st::frames), 2000) << "entered once";
}

// The second frame still sees clock 1, so step 0 survives it although the clock then stands at 36,
// past the ends of steps 0 to 2. Each step starts at the end time of the one before and not at the
// clock of its entry: 0, 10, 20, 30. Late frames therefore do not lengthen the sequence, and step
// 3 runs from 30 to 230.
TEST_F(S6Steps, AClockJumpAdvancesOneStepPerFrameOnCumulativeTimes) {
    for (u32 i = 0; i < 3; i++) {
        w.step(i, {.kind = quiet_kind, .duration = 5});
    }
    w.step(3, {.kind = quiet_kind, .duration = 100});
    w.frame(1);
    w.frame(35);
    ASSERT_EQ(current(), 0);
    ASSERT_EQ(clock(), 36);
    struct Seen {
        s32 current;
        s32 start;
        s32 end;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    for (int k = 0; k < 4; k++) {
        w.frame(1);
        seen.push_back({current(), w.s32_at(st::start_time), w.s32_at(st::end_time)});
    }
    // Each frame enters the step the previous one advanced to, then advances once.
    const std::vector<Seen> expected = {{1, 0, 10}, {2, 10, 20}, {3, 20, 30}, {3, 30, 230}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(w.s32_at(st::entered_step), 3);
}

// Step 0 ends at clock 10. The five frames of the loop see clocks 0 to 8 and leave the clock at
// 10, at which point cast_step already names step 1. The sixth frame writes the new cast words and
// advances current_step, while current_record moves on only when the seventh frame enters step 1.
TEST_F(S6Steps, CastWordsArriveOneFrameBeforeTheirStep) {
    const u32 path = 0x804D0000;
    w.fill_bytes(path, 0, 0x40);
    w.step(0, {.kind = quiet_kind, .duration = 5, .cast = {0x0000B05Au, 0, 0x00000123u, 0}});
    w.step(1, {.kind = quiet_kind, .duration = 50, .cast = {0x00000077u, path | 0x80000000u, 0, 0x00000044u}});
    const auto slot_words = [&] {
        std::array<u32, 4> out{};
        for (u32 i = 0; i < 4; i++) {
            out[i] = w.u32_at(game::s6_cast::cast_slots + cast::size * i);
        }
        return out;
    };
    for (int k = 0; k < 5; k++) {
        w.frame(2);
        EXPECT_EQ(slot_words(), (std::array<u32, 4>{0x0000B05Au, 0, 0x00000123u, 0})) << "frame " << k;
    }
    EXPECT_EQ(w.s32_at(st::cast_step), 1) << "the step ends within the next frame";
    // A nonzero time is planted in slot 1 so that the 0 expected below shows a reset made when the
    // new words arrive, not a value that was there all along.
    w.put_u16(game::s6_cast::cast_slots + cast::size + cast::time, 9);
    w.frame(2);
    EXPECT_EQ(slot_words(), (std::array<u32, 4>{0x00000077u, path | 0x80000000u, 0, 0x00000044u}));
    EXPECT_EQ(w.s16_at(game::s6_cast::cast_slots + cast::size + cast::point), -1);
    EXPECT_EQ(w.s16_at(game::s6_cast::cast_slots + cast::size + cast::time), 0);
    EXPECT_EQ(w.u32_at(st::current_record), game::s6_cast::step_records) << "still in step 0";
    EXPECT_EQ(current(), 1);
    w.frame(2);
    // Step records are 28 bytes long, so this is the address of record 1.
    EXPECT_EQ(w.u32_at(st::current_record), game::s6_cast::step_records + 28);
    EXPECT_EQ(w.s32_at(st::cast_step), 1);
    EXPECT_EQ(slot_words(), (std::array<u32, 4>{0x00000077u, path | 0x80000000u, 0, 0x00000044u}));
}

// Flag 0x0040 marks the step after which the sequence exits. The end is clock 20, seen by the
// eleventh frame, so ten zeros come before the -1. That frame sets the step fade to 256 but does
// not pass it to the screen, which stays at the value for clock 18: (18 - 4) * 256 / 16 = 224.
TEST_F(S6Steps, ALastStepFinishesWithoutAFadeOut) {
    w.step(0, {.kind = quiet_kind, .flags = 0x0040 | 2, .duration = 10});
    std::vector<s32> exits;
    for (int k = 0; k < 11; k++) {
        w.frame(2);
        exits.push_back(w.s32_at(game::menu_commands::exit_request));
    }
    std::vector<s32> expected(10, 0);
    expected.push_back(-1);
    EXPECT_EQ(exits, expected) << "straight to -1, never the fade-out's positive values";
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(fade(), 256);
    EXPECT_EQ(w.s32_at(game::menu_commands::fade), 224) << "the screen keeps the last fade before the end";
}

// A nonzero command lets the step be entered and the menu mode be set, but the two ticks are not
// added and no music is requested. The selection of 7 comes through unchanged too.
TEST_F(S6Steps, APendingCommandStopsTheClockButNotTheEntry) {
    w.step(0, {.kind = quiet_kind, .duration = 5});
    w.put_u32(st::selection, 7);
    w.frame(2, 58);
    EXPECT_EQ(w.s32_at(st::entered_step), 0);
    EXPECT_EQ(clock(), 0);
    EXPECT_TRUE(calls_named("music").empty());
    EXPECT_EQ(w.s32_at(game::model_slots::menu_mode), -5);
    EXPECT_EQ(w.s32_at(st::selection), 7);
}

struct ClampCase {
    s32 selection;
    u16 bound;
    s32 expected;
};

// A bound of 0 means no upper limit, so 500 stays 500, while a bound of 10 cuts it to 10. The
// bound itself is a legal value, and negative selections become 0 with or without a bound.
TEST(S6StepSelection, TheSelectionClampsAtZeroAndAtANonzeroBound) {
    const ClampCase cases[] = {{-5, 0, 0},   {-5, 10, 0}, {500, 0, 500}, {500, 10, 10},
                               {10, 10, 10}, {9, 10, 9},  {0, 1, 0},     {-1, 1, 0}};
    std::optional<StepWorld> fresh;
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selection << " bound " << c.bound);
        StepWorld& w = fresh.emplace();
        w.step(0, {.kind = quiet_kind, .duration = 50, .entry = 0});
        w.scene_entry(0, {.pictures = {0x80480000, 0, 0, 0}, .bound = c.bound});
        // This frame enters the step, so the selection written next is handled by an ordinary
        // frame and not by the entry.
        w.frame(2);
        w.put_u32(st::selection, static_cast<u32>(c.selection));
        w.frame(2);
        EXPECT_EQ(w.s32_at(st::selection), c.expected);
        EXPECT_EQ(w.s16_at(w.picture(0) + pn::level), c.expected) << "the nodes get the clamped value";
        EXPECT_EQ(w.s16_at(w.picture(0) + pn::offset_b), static_cast<s16>(-c.expected));
        // The service form answers the clamp and leaves the word alone.
        w.put_u32(st::selection, 12345);
        // The word holds 12345 while the argument is the case's selection, so the answer can only
        // match if it is worked out from the argument.
        EXPECT_EQ(static_cast<s32>(w.call(func_8011E418, {static_cast<u32>(c.selection)})), c.expected);
        EXPECT_EQ(w.s32_at(st::selection), 12345);
    }
}

// The word is preset to 0xDEAD before each frame, so the expected 0 proves that the frame wrote
// it. That holds both for an image that is not loaded and for an entry whose image number is 0.
TEST_F(S6Steps, TheEntryImageIsAskedEveryFrame) {
    w.step(0, {.kind = quiet_kind, .duration = 50, .entry = 2});
    w.step(1, {.kind = quiet_kind, .duration = 50, .entry = 0});
    w.scene_entry(2, {.image = 0x1F3});
    w.put_u32(st::entry_image, 0xDEAD);
    w.frame(2);
    // Entry asks once, the dispatcher once more; an image not loaded yet answers 0.
    EXPECT_EQ(args_of("image"), (std::vector<std::vector<u32>>{{0x1F3, 0}, {0x1F3, 0}}));
    EXPECT_EQ(w.u32_at(st::entry_image), 0u);
    w.put_u32(st::entry_image, 0xDEAD);
    // Changing the index by hand moves to entry 0 without a new step entry, which leaves the
    // dispatcher's own request as the one under test.
    w.put_u32(st::scene_entry_index, 0);
    calls().clear();
    w.frame(2);
    EXPECT_TRUE(calls_named("image").empty()) << "an entry without an image asks nothing";
    EXPECT_EQ(w.u32_at(st::entry_image), 0u);
}

// Backdrop scenes: which state and id a step entry leaves, and whether a load follows.
struct SceneCase {
    const char* what;
    s32 state_before;
    s32 id_before;
    u32 flags;
    s16 id;
    s32 state_after_entry;
    // The word is preset to 0x777, so 0x777 here means that entry left it alone.
    u32 option;
    bool loads;
};

// Flag 0x4000 asks for a negative scene state and 0x8000 for a positive one; with both set,
// negative wins. Entry sets the state to -1 or 1 when a load is due, and the next frame loads the
// scene and doubles the state to -2 or 2. A scene is kept only if both its id and its sign match,
// so id 6 at state 2 is loaded again when asked for with 0x4000.
TEST(S6StepBackdrop, ScenesLoadOnALaterFrameByModeAndId) {
    const SceneCase cases[] = {
        {"negative wins", 0, -1, 0xC000, 6, -1, 0x20000, true},
        {"positive", 0, -1, 0x8000, 6, 1, 0, true},
        {"same id and sign keeps", 2, 6, 0x8000, 6, 2, 0x777, false},
        {"same id and sign keeps negative", -2, 6, 0x4000, 6, -2, 0x777, false},
        {"same id other sign reloads", 2, 6, 0x4000, 6, -1, 0x20000, true},
        {"other id reloads", -2, 6, 0x4000, 7, -1, 0x20000, true},
        {"no scene", 2, 6, 0x0011, 8, 2, 0x777, false},
    };
    std::optional<StepWorld> fresh;
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.what);
        StepWorld& w = fresh.emplace();
        w.put_u32(st::scene_state, static_cast<u32>(c.state_before));
        w.put_u32(game::s6_cast::scene_id, static_cast<u32>(c.id_before));
        w.put_u32(game::overlay_b_setup_words::match_option, 0x777);
        w.backdrop(2, {.scene = c.id, .layer_set = 4, .flags = c.flags});
        w.step(0, {.kind = quiet_kind, .duration = 50, .backdrop = 2});
        w.frame(2);
        EXPECT_EQ(w.s32_at(st::scene_state), c.state_after_entry);
        EXPECT_EQ(w.u32_at(game::overlay_b_setup_words::match_option), c.option);
        EXPECT_TRUE(calls_named("load_scene").empty()) << "never on the entry frame";
        w.frame(2);
        if (c.loads) {
            EXPECT_EQ(args_of("load_scene"), (std::vector<std::vector<u32>>{{static_cast<u32>(c.id)}}));
            EXPECT_EQ(w.s32_at(st::scene_state), 2 * c.state_after_entry);
            EXPECT_EQ(w.s32_at(game::s6_cast::scene_id), c.id);
            EXPECT_EQ(calls_named("show_scene").back().args[0], 1u);
        } else {
            EXPECT_TRUE(calls_named("load_scene").empty());
            EXPECT_EQ(w.s32_at(st::scene_state), c.state_after_entry);
        }
        // A third frame meets the doubled state, which must not start another load.
        w.frame(2);
        EXPECT_LE(calls_named("load_scene").size(), 1u) << "loaded once";
    }
}

// State 2 with id 6 matches the backdrop's request, so nothing is loaded, yet entry must still
// turn the display back on.
TEST_F(S6Steps, AKeptSceneIsShownAgainWhenHidden) {
    w.put_u32(st::scene_state, 2);
    w.put_u32(game::s6_cast::scene_id, 6);
    w.call(func_8001D7AC, {0});
    ASSERT_EQ(w.call(func_8001D8B0), 0u);
    w.backdrop(0, {.scene = 6, .flags = 0x8000});
    w.step(0, {.kind = quiet_kind, .flags = 0x0100, .duration = 50});
    // Hiding the scene above went through the recorded service as well, so the log is emptied to
    // leave only the calls of the frame.
    calls().clear();
    w.frame(2);
    EXPECT_EQ(args_of("show_scene"), (std::vector<std::vector<u32>>{{1}}));
    EXPECT_EQ(w.call(func_8001D8B0), 1u);
}

struct DrawCase {
    u32 flags;
    s32 draw;
    s32 view;
};

// Flag 0x0001 takes precedence over 0x0010: 0x0011 gives 64 and the narrow view of 10, just as
// 0x0001 does. The scene bits 0xC000 have no influence, so 0x4010 draws like 0x0010.
TEST(S6StepBackdrop, DrawParameterAndViewByBackdropFlags) {
    const DrawCase cases[] = {{0x0001, 64, 10},  {0x0011, 64, 10},  {0x0010, 512, 33},
                              {0x0000, 256, 33}, {0xC000, 256, 33}, {0x4010, 512, 33}};
    std::optional<StepWorld> fresh;
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.flags);
        StepWorld& w = fresh.emplace();
        w.backdrop(0, {.flags = c.flags});
        w.step(0, {.kind = quiet_kind, .duration = 50});
        w.frame(2);
        EXPECT_EQ(w.s32_at(game::background_scene::fade_mode), c.draw);
        EXPECT_EQ(w.s32_at(game::screen_layouts::field_of_view), c.view);
    }
}

// Step 0 sets many flags and step 1 none, with the same backdrop, so the second half shows what an
// entry resets when a flag is absent. The words are preset to values that differ from the expected
// ones wherever a write must be proved.
TEST_F(S6Steps, EntrySetsOverlayWordsByFlags) {
    w.backdrop(1, {.layer_set = 9});
    w.step(0, {.kind = quiet_kind,
               .flags = 0x0080 | 0x0200 | 0x0400 | 0x0020 | 0x0100 | 0x0010,
               .duration = 50,
               .camera = 0x33,
               .backdrop = 1});
    w.step(1, {.kind = quiet_kind, .duration = 50, .backdrop = 1});
    w.put_u32(game::background_scene::swing_counter, 99);
    w.put_f32(game::sprites::sprite_scale, 0.5f);
    // Set 3 differs from the backdrop's layer set 9, and this change is what takes the sprite
    // scale to 0. On the next entry the set is already 9 and the scale stays at 0.5.
    w.put_u32(game::background_scene::requested_set, 3);
    w.put_u16(w.picture(2) + pn::frame_value, 41);
    w.frame(2);
    EXPECT_EQ(w.s32_at(game::attract_screens::panel_alpha), 160);
    EXPECT_EQ(w.s32_at(game::menu_commands::caption_level), 767);
    EXPECT_EQ(w.u32_at(game::attract_screens::particle_mode), 1u);
    EXPECT_EQ(calls_named("sprites").size(), 1u) << "the sprite pool restarts after the warm-up word is set";
    EXPECT_EQ(w.u32_at(game::model_slots::load_at_once), 1u);
    EXPECT_EQ(w.s32_at(game::background_scene::swing_counter), 0);
    EXPECT_EQ(w.s32_at(game::background_scene::requested_set), 9);
    EXPECT_EQ(w.f32_at(game::sprites::sprite_scale), 0.0f);
    EXPECT_EQ(w.s16_at(w.picture(2) + pn::frame_value), 41) << "flag 0x0010 keeps the frame value";
    EXPECT_TRUE(calls_named("state_step").empty()) << "flag 0x0100 keeps overlay A's state";
    EXPECT_EQ(args_of("camera"), (std::vector<std::vector<u32>>{{0, 0x33}}));
    EXPECT_EQ(args_of("rope"), (std::vector<std::vector<u32>>{{11, 0, 0}, {11, 1, 0}, {11, 2, 0}, {11, 3, 0}}));

    // The next step clears them; the same layer set keeps the fade.
    w.put_f32(game::sprites::sprite_scale, 0.5f);
    calls().clear();
    // Step 0 ends at clock 100, which frame 51 sees, and frame 52 enters step 1. One frame has
    // already run, so 51 more are needed.
    for (int k = 0; k < 51; k++) {
        w.frame(2);
    }
    ASSERT_EQ(w.s32_at(st::entered_step), 1);
    EXPECT_EQ(w.s32_at(game::attract_screens::panel_alpha), 0);
    EXPECT_EQ(w.s32_at(game::menu_commands::caption_level), 0);
    EXPECT_EQ(w.u32_at(game::attract_screens::particle_mode), 0u);
    EXPECT_EQ(w.u32_at(game::model_slots::load_at_once), 0u);
    EXPECT_EQ(w.f32_at(game::sprites::sprite_scale), 0.5f);
    EXPECT_EQ(w.s16_at(w.picture(2) + pn::frame_value), 0);
    // The argument is -1 as an unsigned word, sent once because step 1 lacks flag 0x0100.
    EXPECT_EQ(args_of("state_step"), (std::vector<std::vector<u32>>{{0xFFFFFFFFu}}));
    EXPECT_TRUE(calls_named("camera").empty());
}

struct MusicCase {
    u32 loop_flags;
    u16 step_flags;
    s32 selector;
    std::vector<u32> music;
};

// Bit 4 of the loop flags decides first. With it set, the step flag 0x0040 gives {0, 90, 80}, and
// otherwise the track is 11 whatever the selector. Without it the selector chooses: -1 gives 9, 1
// gives 10, and other values such as 2 or -2 give 0. The case with loop flags 3 shows that the
// lower two bits do not count. Comparing the whole list also proves a single request on the entry
// frame.
TEST(S6StepMusic, MusicByModeFlagAndSelector) {
    const MusicCase cases[] = {
        {4, 0x0040, 0, {0, 90, 80}}, {4, 0x0000, -1, {11, 1, 80}}, {6, 0x0000, 1, {11, 1, 80}},
        {0, 0x0040, -1, {9, 1, 80}}, {0, 0x0000, 1, {10, 1, 80}},  {0, 0x0000, 0, {0, 1, 80}},
        {0, 0x0000, 2, {0, 1, 80}},  {3, 0x0000, -2, {0, 1, 80}},
    };
    std::optional<StepWorld> fresh;
    for (const MusicCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loop_flags << " " << c.step_flags << " " << c.selector);
        StepWorld& w = fresh.emplace();
        w.put_u32(game::overlay_loop::overlay_loop_flags, c.loop_flags);
        w.step(0, {.kind = quiet_kind, .flags = c.step_flags, .duration = 50});
        w.put_u32(st::music_selector, static_cast<u32>(c.selector));
        w.frame(2);
        EXPECT_EQ(args_of("music"), (std::vector<std::vector<u32>>{c.music}));
    }
}

} // namespace
} // namespace step_test
