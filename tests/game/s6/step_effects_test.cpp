/*
 * Checks what a step does over time, by its kind. A test writes step 0 with a kind, a parameter
 * and flags, calls effects_at with a step time t and, where it matters, a frame count n, and
 * compares guest memory and the logged calls with fixed values. Log and world keep their contents
 * between calls, so tests clear the log to tie a call to one t, and build a fresh StepWorld where
 * cases must not affect each other. The colour function and the step's entry function are also
 * called directly.
 */
#include "step_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/characters/model_slot.hpp"
#include "game/s6/cast_slots.hpp"
#include "game/s6/step_machine.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace step_test {
namespace {

namespace st = game::s6_steps;
namespace bg = game::background_scene;

// The log keeps arguments as 32-bit words, so a float is compared by its exact bits; memcpy reads
// them without breaking the aliasing rules.
u32 bits(float f) {
    u32 b;
    std::memcpy(&b, &f, 4);
    return b;
}

std::uint64_t double_bits(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, 8);
    return b;
}

class S6Effects : public testing::Test {
protected:
    StepWorld w;
    // Replaces step 0 in the same world, so a test that calls it twice goes on with the memory the
    // earlier kind left.
    void kind(u8 k, u16 flags = 0, u8 parameter = 0) {
        w.step(0, {.kind = k, .parameter = parameter, .flags = flags, .duration = 1000});
    }
    // Effects at each t of `times`; the t at which each sound played.
    std::vector<std::pair<s32, u32>> sounds_over(std::initializer_list<s32> times) {
        std::vector<std::pair<s32, u32>> out;
        for (s32 t : times) {
            calls().clear();
            w.effects_at(t);
            for (u32 id : sounds()) {
                out.push_back({t, id});
            }
        }
        return out;
    }
    // Walks every t from first to last, both included. Clearing the log before each call is what
    // ties a sound to its t.
    std::vector<std::pair<s32, u32>> sounds_from(s32 first, s32 last) {
        std::vector<std::pair<s32, u32>> out;
        for (s32 t = first; t <= last; t++) {
            calls().clear();
            w.effects_at(t);
            for (u32 id : sounds()) {
                out.push_back({t, id});
            }
        }
        return out;
    }
    s32 word(u32 a) const { return w.s32_at(a); }
};

using Played = std::vector<std::pair<s32, u32>>;

TEST_F(S6Effects, Kind1PlaysItsTwoCuesOnceEach) {
    kind(1);
    EXPECT_EQ(sounds_from(0, 900), (Played{{110, 1035}, {760, 1036}}));
    EXPECT_EQ(word(st::music_selector), -1);
    EXPECT_EQ(word(st::music_start), 1000);
}

TEST_F(S6Effects, Kind1CuesSurviveLongFrames) {
    kind(1);
    // A cue plays on the first call at or past its time: 110 is heard at 300 after the jump from
    // 105, and 760 at 1000, since 759 is still short of it. Later calls repeat neither.
    EXPECT_EQ(sounds_over({0, 105, 300, 301, 759, 1000, 1200}), (Played{{300, 1035}, {1000, 1036}}));
}

TEST_F(S6Effects, Kind1PostsItsCaptionsSlidingDown) {
    kind(1);
    const u32 texts = st::caption_texts;
    // Two words per entry, six entries. Entries start 96 apart (32, 128, 224), and entry 0 shows
    // for 192, so neighbours overlap. The second word 0 in entry 1 makes it one line at 100 in
    // place of two at 90 and 110.
    w.put_words(texts, {0x301, 0x302, 0x311, 0, 0x321, 0x322, 0x331, 0x332, 0x341, 0x342, 0x351, 0x352});
    w.effects_at(20);
    EXPECT_TRUE(calls_named("text").empty()) << "nothing before 32";
    calls().clear();
    // The offsets fit a third of the time since the entry began, in whole numbers: entry 0 gives
    // 98 / 3 = 32, entry 1 only 2 / 3 = 0.
    w.effects_at(130);
    // Entry 0 from 32 (98 units in), entry 1 from 128 without an upper text.
    const std::vector<std::vector<u32>> expected = {
        {0x302, 240, 32 + 110, 48, 0xC02}, {0x301, 240, 32 + 90, 48, 0xC02}, {0x311, 240, 0 + 100, 48, 0xC02}};
    EXPECT_EQ(args_of("text"), expected);
    calls().clear();
    w.effects_at(224);
    // Entry 0's window ends at 224; entry 1 at 96 in, entry 2 at 0.
    const std::vector<std::vector<u32>> later = {
        {0x311, 240, 32 + 100, 48, 0xC02}, {0x322, 240, 110, 48, 0xC02}, {0x321, 240, 90, 48, 0xC02}};
    EXPECT_EQ(args_of("text"), later);
}

// A cue falls on every 45 units, 1038 on odd multiples and 1039 on even ones, ending with 270; 315
// is silent.
TEST_F(S6Effects, Kind2AlternatesItsCuesThenAsksItsImages) {
    kind(2);
    EXPECT_EQ(sounds_from(0, 320),
              (Played{{45, 1038}, {90, 1039}, {135, 1038}, {180, 1039}, {225, 1038}, {270, 1039}}));
    calls().clear();
    // The walk has gone past 300 already. Back at 299 no image is asked for, and at 300 all twenty
    // are, 438 to 457.
    w.effects_at(299);
    EXPECT_TRUE(calls_named("image").empty());
    w.effects_at(300);
    std::vector<std::vector<u32>> images;
    for (u32 id = 438; id <= 457; id++) {
        images.push_back({id, 0});
    }
    EXPECT_EQ(args_of("image"), images);
}

TEST_F(S6Effects, Kind3CountsUpAndAlternatesOnItsOwnBit) {
    // By the flags 0x5000 the colour would be 64, 128, 128, so the 96, 64, 64 checked at the end
    // can only be the kind's own.
    kind(3, 0x5000);
    const Played played = sounds_from(0, 100);
    EXPECT_EQ(played, (Played{{0, 1052}, {30, 1038}, {60, 1039}, {90, 1038}}));
    // The counter is t + 256 up to t = 64; at 65 it is not written, so 320 remains.
    w.effects_at(64);
    EXPECT_EQ(word(bg::swing_counter), 64 + 256);
    calls().clear();
    w.effects_at(65);
    EXPECT_EQ(word(bg::swing_counter), 64 + 256) << "held after 64";
    EXPECT_EQ(args_of("colour"), (std::vector<std::vector<u32>>{{96, 64, 64, 1}})) << "its own colour, not the flags'";
}

TEST_F(S6Effects, Kind6ShowsFourImagesInItsWindows) {
    kind(6);
    std::vector<std::pair<s32, s32>> shown;
    Played played;
    s32 last = 0;
    for (s32 t = 0; t <= 320; t++) {
        calls().clear();
        // Cleared before each t, so a value other than 0 was written by this very call.
        w.put_u32(bg::sequence_value, 0);
        w.effects_at(t);
        const s32 v = word(bg::sequence_value);
        if (v != 0) {
            // Notes only the first t of a window; the zeros between windows reset last.
            if (v != last) {
                shown.push_back({t, v});
            }
            // A window covers at most the first five units of each 60, such as 60 to 64 for image
            // 353.
            EXPECT_LE(t % 60, 4) << t;
        }
        last = v;
        for (u32 id : sounds()) {
            played.push_back({t, id});
        }
        EXPECT_EQ(word(bg::swing_counter), 192);
    }
    EXPECT_EQ(shown, (std::vector<std::pair<s32, s32>>{{60, 353}, {120, 354}, {180, 355}, {240, 356}}));
    EXPECT_EQ(played, (Played{{60, 1049}, {120, 1049}, {180, 1049}, {240, 1049}}));
}

// The value is 80 - 4 * t: 4 at t = 19, then 0 from t = 20 on without going negative.
TEST_F(S6Effects, Kind61RunsTheSelectionDownTo4Then0) {
    kind(61);
    std::vector<s32> seen;
    for (s32 t = 0; t < 24; t++) {
        w.effects_at(t);
        seen.push_back(word(st::selection));
    }
    const std::vector<s32> expected = {80, 76, 72, 68, 64, 60, 56, 52, 48, 44, 40, 36,
                                       32, 28, 24, 20, 16, 12, 8,  4,  0,  0,  0,  0};
    EXPECT_EQ(seen, expected);
}

// The selection by kind at a step time t and frame count n.
struct SelectionCase {
    u8 kind;
    u8 parameter;
    s32 t;
    s32 n;
    s32 selection;
};

TEST(S6EffectSelection, KindsSetTheSelectionFromTimeOrFrames) {
    // 555 is written beforehand and marks kinds that leave the selection alone (129 and 200). The
    // rows fit 4 * t for kind 68 before it drops to 0, 2 * t for 86 and 87, and 3 * t / 2 for 33
    // with parameter 0 (12 gives 18). Kind 20 goes by frames instead: 10 - 3 = 7, whatever t is.
    const SelectionCase cases[] = {
        {0, 0, 37, 0, 37},  {68, 0, 10, 0, 40}, {68, 0, 30, 0, 0},   {78, 0, 29, 0, 8},   {78, 0, 30, 0, 0},
        {86, 0, 21, 0, 42}, {87, 0, 5, 0, 10},  {33, 0, 12, 0, 18},  {33, 1, 12, 0, 0},   {20, 0, 50, 3, 7},
        {20, 0, 50, 10, 0}, {128, 0, 9, 0, 9},  {129, 0, 9, 0, 555}, {200, 0, 9, 0, 555}, {98, 0, 9, 0, 9},
    };
    std::optional<StepWorld> fresh;
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " t " << c.t << " n " << c.n);
        StepWorld& w = fresh.emplace();
        w.step(0, {.kind = c.kind, .parameter = c.parameter, .duration = 1000});
        w.put_u32(st::selection, 555);
        w.effects_at(c.t, c.n);
        EXPECT_EQ(w.s32_at(st::selection), c.selection);
    }
}

TEST(S6EffectKinds, KindsWithoutCodeKeepTheDefaults) {
    // Kinds past 97 only get the light, the selection below 129 and the flag colour.
    for (u8 k : {98, 99, 120, 128, 129, 178, 200, 255}) {
        SCOPED_TRACE(int(k));
        StepWorld w;
        w.step(0, {.kind = k, .parameter = 1, .flags = 0x2000, .duration = 1000});
        // These kinds must leave the three values written here as they are; a kind with code of
        // its own, such as 5, puts 192 into the counter.
        w.put_u32(bg::swing_counter, 77);
        w.put_u32(st::music_selector, 5);
        w.put_u32(st::once_flag, 0);
        w.effects_at(300, 40);
        EXPECT_EQ(names(), (std::vector<std::string>{"slot_light", "colour"}));
        // Flags 0x2000 mean 64, 128, 64; the default mode -1 sends them negated.
        EXPECT_EQ(args_of("colour")[0], (std::vector<u32>{static_cast<u32>(-64), static_cast<u32>(-128),
                                                          static_cast<u32>(-64), static_cast<u32>(-1)}));
        EXPECT_EQ(w.s32_at(bg::swing_counter), 77);
        EXPECT_EQ(w.s32_at(st::music_selector), 5);
        EXPECT_EQ(w.s32_at(st::once_flag), 0);
    }
}

struct ColourCase {
    u16 flags;
    s32 r, g, b;
};

TEST(S6EffectColour, TheTopFlagBitsChooseTheSceneColour) {
    // Only the top four bits count, so 0x8FFF acts as 0x8000. A negative mode sends the same three
    // values negated, with the mode itself as fourth argument. 0xF000 makes no call and has its
    // own test below.
    const ColourCase cases[] = {
        {0x0000, 128, 128, 128}, {0x1000, 128, 64, 64},   {0x2000, 64, 128, 64},   {0x3000, 32, 64, 128},
        {0x4000, 96, 32, 128},   {0x5000, 64, 128, 128},  {0x6000, 128, 96, 64},   {0x7000, 128, 48, 48},
        {0x8FFF, 96, 96, 192},   {0x9000, 96, 96, 96},    {0xA000, 128, 128, 128}, {0xB000, 128, 128, 128},
        {0xC000, 128, 128, 128}, {0xD000, 128, 128, 128}, {0xE000, 128, 128, 128},
    };
    std::optional<StepWorld> fresh;
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.flags);
        StepWorld& w = fresh.emplace();
        w.step(0, {.kind = 140, .flags = c.flags, .duration = 1000});
        w.call(func_8011D020, {8});
        w.call(func_8011D020, {static_cast<u32>(-2)});
        const std::vector<std::vector<u32>> expected = {
            {static_cast<u32>(c.r), static_cast<u32>(c.g), static_cast<u32>(c.b), 8},
            {static_cast<u32>(-c.r), static_cast<u32>(-c.g), static_cast<u32>(-c.b), static_cast<u32>(-2)}};
        EXPECT_EQ(args_of("colour"), expected);
    }
}

TEST_F(S6Effects, ColourBitsF000KeepTheColour) {
    for (u8 k : {0, 20, 61, 130}) {
        kind(k, 0xF000);
        calls().clear();
        w.effects_at(12, 12);
        EXPECT_TRUE(calls_named("colour").empty()) << int(k);
    }
    calls().clear();
    // Calling the colour function itself shows that the skip lies there and not in the code of the
    // single kinds.
    w.call(func_8011D020, {1});
    EXPECT_TRUE(calls_named("colour").empty());
}

// Which colour call a kind makes (flags 0x1000: 128, 64, 64 by the flags).
struct ModeCase {
    u8 kind;
    u8 parameter;
    std::vector<std::vector<u32>> colours;
};

TEST(S6EffectColour, KindsChooseTheColourMode) {
    const u32 m = static_cast<u32>(-1);
    // Mode -1 with the negated flag colour is the default. Kinds 57 and 95 bring their own colour
    // in mode 8, and kind 94 sends -255 in mode 2 only when its parameter is set.
    const ModeCase cases[] = {
        {0, 0, {{static_cast<u32>(-128), static_cast<u32>(-64), static_cast<u32>(-64), m}}},
        {4, 0, {{128, 64, 64, 1}}},
        {20, 0, {{128, 64, 64, 8}}},
        {32, 0, {{128, 64, 64, 8}}},
        {42, 0, {{128, 64, 64, 8}}},
        {51, 0, {{128, 64, 64, 8}}},
        {82, 0, {{128, 64, 64, 8}}},
        {57, 0, {{32, 32, 128, 8}}},
        {95, 0, {{128, 128, 128, 8}}},
        {94, 1, {{static_cast<u32>(-255), static_cast<u32>(-255), static_cast<u32>(-255), 2}}},
        {94, 0, {{static_cast<u32>(-128), static_cast<u32>(-64), static_cast<u32>(-64), m}}},
    };
    std::optional<StepWorld> fresh;
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(int(c.kind));
        StepWorld& w = fresh.emplace();
        w.step(0, {.kind = c.kind, .parameter = c.parameter, .flags = 0x1000, .duration = 1000});
        // These times lie past the delays of the kinds listed; kind 94 with its parameter, for
        // one, makes no colour call at t = 4.
        w.effects_at(40, 200);
        EXPECT_EQ(args_of("colour"), c.colours);
    }
}

TEST_F(S6Effects, Kind94FadesOutOnceAfter4) {
    kind(94, 0x1000, 1);
    w.effects_at(4);
    EXPECT_TRUE(calls_named("colour").empty()) << "no colour call while its parameter is set";
    // The log is not cleared between the calls at 4, 5 and 6, so a single state step and a single
    // colour call mean that neither is repeated.
    w.effects_at(5);
    w.effects_at(6);
    EXPECT_EQ(args_of("state_step"), (std::vector<std::vector<u32>>{{12}}));
    EXPECT_EQ(calls_named("colour").size(), 1u);
}

// Overlay A's state steps by frames since entry.
struct StateCase {
    u8 kind;
    u8 parameter;
    std::vector<std::pair<s32, u32>> steps; // {n, code}
};

TEST(S6EffectKinds, StateStepsFallOnTheirFrames) {
    const StateCase cases[] = {
        {20, 0, {{8, 1}, {10, 12}}}, {32, 1, {{3, 7}, {22, 8}, {41, 9}}}, {32, 0, {}}, {42, 0, {{10, 1}}},
        {82, 0, {{10, 11}}},
    };
    std::optional<StepWorld> fresh;
    for (const StateCase& c : cases) {
        SCOPED_TRACE(int(c.kind));
        StepWorld& w = fresh.emplace();
        w.step(0, {.kind = c.kind, .parameter = c.parameter, .duration = 1000});
        std::vector<std::pair<s32, u32>> seen;
        for (s32 n = 0; n < 60; n++) {
            calls().clear();
            // t runs at half the pace of n, so a step tied to t would appear at the wrong n: one
            // due at 8 would come at n = 16.
            w.effects_at(n / 2, n);
            for (const Call& call : calls_named("state_step")) {
                seen.push_back({n, call.args[0]});
            }
        }
        EXPECT_EQ(seen, c.steps);
    }
}

TEST_F(S6Effects, Kind51StepsEveryFrameUntil40) {
    kind(51);
    std::vector<u32> codes;
    for (s32 n = 0; n < 45; n++) {
        calls().clear();
        // t stays 0, so frames alone drive the steps: code 5 for n = 0 to 39, code 4 once at 40,
        // nothing from 41 to 44.
        w.effects_at(0, n);
        for (const Call& c : calls_named("state_step")) {
            codes.push_back(c.args[0]);
        }
        EXPECT_EQ(word(bg::swing_counter), 1);
    }
    std::vector<u32> expected(40, 5);
    expected.push_back(4);
    EXPECT_EQ(codes, expected);
}

TEST_F(S6Effects, Kind57StepsOnceAfter29) {
    kind(57);
    for (s32 t = 0; t < 40; t++) {
        w.effects_at(t);
    }
    // The log covers all 40 calls, so these two entries are the only state steps, in this order.
    EXPECT_EQ(args_of("state_step"), (std::vector<std::vector<u32>>{{1}, {12}}));
}

TEST_F(S6Effects, LevelsForOverlayA) {
    kind(4);
    const Played played = sounds_from(0, 140);
    EXPECT_EQ(played, (Played{{31, 1053}}));
    // The level is t / 2 + 128, which is 178 at t = 100. At 129 it would be 192 if it were still
    // written.
    w.effects_at(100);
    EXPECT_EQ(word(bg::swing_counter), 50 + 128);
    w.effects_at(129);
    EXPECT_EQ(word(bg::swing_counter), 50 + 128) << "held after 128";
    for (u8 k : {5, 90, 91, 92, 93}) {
        kind(k);
        // These kinds share one world; without this the 192 of one kind would pass for that of the
        // next.
        w.put_u32(bg::swing_counter, 0);
        w.effects_at(3);
        EXPECT_EQ(word(bg::swing_counter), 192) << int(k);
    }
    kind(97);
    // Other kinds have run in this world, so the flag's state is set, not assumed. The sound then
    // comes at t = 1 and once only.
    w.put_u32(st::once_flag, 0);
    EXPECT_EQ(sounds_from(0, 10), (Played{{1, 1050}}));
}

TEST_F(S6Effects, Kind10LowersThePanelLevelTo512ThenClearsIt) {
    kind(10);
    // Each call takes 16 off: 767 gives 751 first and 527 on the fifteenth call. The next would be
    // 511, below 512, so the level becomes 0 and stays there.
    w.put_u32(game::menu_commands::caption_level, 767);
    std::vector<s32> seen;
    for (int k = 0; k < 18; k++) {
        w.effects_at(k);
        seen.push_back(word(game::menu_commands::caption_level));
    }
    std::vector<s32> expected;
    for (s32 v = 751; v >= 512; v -= 16) {
        expected.push_back(v);
    }
    expected.push_back(0);
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(seen, expected);
}

TEST_F(S6Effects, Kinds7And8RampTheFigureBlend) {
    // Powers of two, so their products with whole times are exact and can be compared bit for bit.
    w.put_u64(st::ramp_slope_7, double_bits(0.0625));
    w.put_u64(st::ramp_rise_8, double_bits(0.125));
    w.put_u64(st::ramp_fall_8, double_bits(0.0625));
    kind(7);
    const auto blend_at = [&](s32 t) {
        calls().clear();
        w.effects_at(t);
        return args_of("blend");
    };
    EXPECT_EQ(blend_at(19), (std::vector<std::vector<u32>>{{0, 0, bits(0.0f)}}));
    // From 20 on the blend is (t - 20) * 0.0625, here 5 * 0.0625 = 0.3125. At 35 it is exactly 1,
    // not 15 * 0.0625 = 0.9375.
    EXPECT_EQ(blend_at(25), (std::vector<std::vector<u32>>{{0, 1, bits(0.3125f)}}));
    // blend_at cleared the log before its call, so this sound belongs to t = 25 alone.
    EXPECT_EQ(sounds(), (std::vector<u32>{1036}));
    EXPECT_EQ(blend_at(34), (std::vector<std::vector<u32>>{{0, 1, bits(0.875f)}}));
    EXPECT_TRUE(sounds().empty()) << "once";
    EXPECT_EQ(blend_at(35), (std::vector<std::vector<u32>>{{0, 1, bits(1.0f)}}));
    kind(8);
    EXPECT_EQ(blend_at(10), (std::vector<std::vector<u32>>{{0, 0, bits(0.0f)}}));
    // Kind 8 rises by 0.125 a unit from 20, so 3 * 0.125 = 0.375, then falls toward 36: (36 - 28)
    // * 0.0625 = 0.5 and (36 - 35) * 0.0625 = 0.0625. The second argument is 0 on the rise and 1
    // on the fall.
    EXPECT_EQ(blend_at(23), (std::vector<std::vector<u32>>{{0, 0, bits(0.375f)}}));
    EXPECT_EQ(blend_at(28), (std::vector<std::vector<u32>>{{0, 1, bits(0.5f)}}));
    EXPECT_EQ(blend_at(35), (std::vector<std::vector<u32>>{{0, 1, bits(0.0625f)}}));
    EXPECT_EQ(blend_at(36), (std::vector<std::vector<u32>>{{0, 1, bits(0.0f)}}));
    EXPECT_EQ(word(st::music_selector), 1);
}

struct LightCase {
    u32 flags;
    s16 layer_set;
    s32 x, y, z, second;
};

TEST(S6EffectLight, TheCastLightFollowsTheBackdrop) {
    // Flag 0x8000 wins over layer set 13, which without it gives -1000, 200, 0 and a second value
    // of 64. Flag 0x4000 lowers y to 500. Layer sets 7 and 0 without flags get the same light.
    const LightCase cases[] = {{0x8000, 13, 0, 1000, 0, 128},
                               {0x0000, 13, -1000, 200, 0, 64},
                               {0x4000, 5, 0, 500, 0, 128},
                               {0x0000, 7, 0, 1000, -1000, 128},
                               {0x0000, 0, 0, 1000, -1000, 128}};
    std::optional<StepWorld> fresh;
    for (const LightCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.layer_set);
        StepWorld& w = fresh.emplace();
        w.backdrop(3, {.layer_set = c.layer_set, .flags = c.flags});
        // The current backdrop is an address into a table of 8-byte entries, not a number, so it
        // has to point at entry 3 filled above.
        w.put_u32(game::s6_cast::current_backdrop, st::backdrops + 8 * 3);
        w.step(0, {.kind = 140, .duration = 1000});
        w.effects_at(1);
        const std::vector<std::vector<u32>> expected = {{0xFFFFFFFFu, static_cast<u32>(c.x), static_cast<u32>(c.y),
                                                         static_cast<u32>(c.z), 255, static_cast<u32>(c.second)}};
        EXPECT_EQ(args_of("slot_light"), expected);
        // The slots take it.
        const u32 s = w.slot(3);
        // The direction is stored as signed halfwords with y second, hence the offset of 2 and the
        // cast.
        EXPECT_EQ(static_cast<s16>(w.u16_at(s + game::model_slot::light_direction + 2)), c.y);
        EXPECT_EQ(w.u8_at(s + game::model_slot::light_second), c.second);
    }
}

TEST_F(S6Effects, CaptionPairsFollowFramesAndTheWalkStopsAtKey0) {
    w.caption_pairs({{21, {501, 502, 503}}, {0, {}}, {22, {601, 602}}});
    // Kind 22 stands behind the end mark.
    kind(22, 0x0800);
    w.put_u32(bg::sequence_value, 0);
    w.put_u32(bg::sequence_next, 0);
    // Key 0 ends the table, so the entry for kind 22 is not reached and both words stay 0.
    w.effects_at(3, 0);
    EXPECT_EQ(word(bg::sequence_value), 0);
    EXPECT_EQ(word(bg::sequence_next), 0);

    w.caption_pairs({{21, {501, 502, 503}}});
    kind(21, 0x0800);
    struct Seen {
        s32 value;
        s32 next;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    for (s32 n = 0; n < 8; n++) {
        // t stays 0 while the caption moves on every two frames of n. The value is list item n / 2
        // and next is the one after it, both held at the last item: n = 3 gives 502 and 503, n = 4
        // gives 503 twice.
        w.effects_at(0, n);
        seen.push_back({word(bg::sequence_value), word(bg::sequence_next)});
    }
    const std::vector<Seen> expected = {{501, 502}, {501, 502}, {502, 503}, {502, 503},
                                        {503, 503}, {503, 503}, {503, 503}, {503, 503}};
    EXPECT_EQ(seen, expected);
    kind(21);
    w.put_u32(bg::sequence_value, 7);
    w.effects_at(0, 0);
    EXPECT_EQ(word(bg::sequence_value), 7) << "only with flag 0x0800";
}

TEST(S6EntryCaptions, EntryTakesTheFirstCaptionOfItsKind) {
    struct Case {
        u8 kind;
        u16 flags;
        s32 value;
        s32 next;
    };
    // Both words start at 9, so a 0 shows that entry clears them when it finds no caption: the
    // flag is unset, the list is empty (23), or the key stands behind the end mark (22). When it
    // finds one, both words get the first caption, 501, and next does not get 502 yet.
    const Case cases[] = {{21, 0x0800, 501, 501}, {21, 0, 0, 0}, {23, 0x0800, 0, 0}, {22, 0x0800, 0, 0}};
    std::optional<StepWorld> fresh;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        StepWorld& w = fresh.emplace();
        // Kind 22 stands behind the end mark.
        w.caption_pairs({{21, {501, 502}}, {23, {}}});
        // Entries take 8 bytes: key, count and list address. 21 and 23 fill the first two and the
        // end mark the third, so this is the fourth, at 24. Its list address is valid, so only the
        // mark keeps it from being used.
        w.put_u16(st::caption_pairs + 24, 22);
        w.put_u16(st::caption_pairs + 26, 1);
        w.put_u32(st::caption_pairs + 28, lists_at);
        w.put_u32(bg::sequence_value, 9);
        w.put_u32(bg::sequence_next, 9);
        w.step(0, {.kind = c.kind, .flags = c.flags, .duration = 1000});
        w.call(func_8011E6A4, {0});
        EXPECT_EQ(w.s32_at(bg::sequence_value), c.value);
        EXPECT_EQ(w.s32_at(bg::sequence_next), c.next);
    }
}

} // namespace
} // namespace step_test
