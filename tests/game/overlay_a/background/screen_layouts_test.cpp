/*
 * Tests how camera paths between screens are installed, started, played and turned into a camera
 * view. A table of paths goes into guest memory and is installed; a transition then picks a path
 * and a direction, and each update moves the six channels and, unless held, copies their values to
 * the camera vector. The view tests skip the paths: they write the camera vector directly and
 * compare the resulting camera with one set up by lower-level guest calls. The tests share state
 * through the guest globals in the layouts namespace, so the order of calls matters.
 */
#include "../sprite_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/curves.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/background/screen_layouts.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <numbers>
#include <utility>

namespace screen_layouts_cases {
namespace {

using namespace sprite_test;
namespace layouts = game::screen_layouts;

constexpr u32 table_at = 0x80A80000;
// A path uses 0x18 bytes of key pointers, six count bytes, and keys from 0x20 on. Six channels of
// four 4-byte keys end at 0x80, well inside the 0x100.
constexpr u32 paths_at = 0x80A81000; // 0x100 bytes a path
constexpr u32 camera_a = 0x80A90000;
constexpr u32 camera_b = 0x80A98000;
constexpr u32 out_at = 0x80A9F000;

using Keys = std::vector<std::pair<s16, s16>>; // (value, time)

// Joins two screens by six channels of keys. A path can also be played backward, from `to` to
// `from`.
struct Entry {
    u16 from, to;
    std::array<Keys, 6> channels;
};

// Channel i of a path: keys from `base` ending at value `last`.
Keys ramp(s16 base, s16 last, u32 count = 4) {
    Keys keys;
    for (u32 k = 0; k < count; k++) {
        // The square makes the steps uneven, so the curve really bends: base 1000 with last value
        // 1050 gives 1000, 1007, 1028, 1050 at times 0, 10, 20, 30.
        const s16 value = k + 1 == count ? last : static_cast<s16>(base + 7 * k * k);
        keys.push_back({value, static_cast<s16>(10 * k)});
    }
    return keys;
}

class ScreenLayouts : public ::testing::Test {
protected:
    ScreenLayouts() {
        // Each update moves a running channel's time by this many ticks, so 1 makes the time equal
        // the number of updates.
        w.put_u32(game::main_loop::ticks, 1);
        w.put_f64(game::curves::curve_factor, 3.0);
        w.put_f64(game::curves::above_offset, std::numbers::pi / 2);
        w.put_f64(game::curves::below_offset, -std::numbers::pi / 2);
        w.put_f64(game::curves::turn_factor, 1.0 / (2 * std::numbers::pi));
        w.put_f64(layouts::vertical_degrees, 360.0 / 4096.0);
        // Turns a bearing into degrees: 1024, straight along +x, becomes -175.
        w.put_f64(layouts::horizontal_degrees, -175.0 / 1024.0);
        w.put_f64(layouts::view_scale, 0.75);
    }

    // Writes the table and installs it at once. Installing resets several globals, so a test that
    // wants to see a reset must set those globals before this call, and one that needs its own
    // values must set them after it.
    void put_table(const std::vector<Entry>& entries) {
        for (u32 e = 0; e < entries.size(); e++) {
            const u32 p = paths_at + 0x100 * e;
            w.put_u32(table_at + 8 * e, p);
            w.put_halves(table_at + 8 * e + 4, {entries[e].from, entries[e].to});
            // Keys of all six channels lie back to back, and each channel's pointer and count mark
            // out its share.
            u32 keys = p + 0x20;
            for (u32 i = 0; i < 6; i++) {
                const Keys& k = entries[e].channels[i];
                w.put_u32(p + 4 * i, keys);
                w.put_u8(p + 0x18 + i, static_cast<u8>(k.size()));
                for (const auto& [value, time] : k) {
                    w.put_halves(keys, {static_cast<u16>(value), static_cast<u16>(time)});
                    keys += 4;
                }
            }
        }
        // A null path pointer ends the table.
        w.put_u32(table_at + 8 * static_cast<u32>(entries.size()), 0);
        w.call(func_800EE220, {table_at});
    }
    static Entry entry(u16 from, u16 to, s16 base, u32 count = 4) {
        Entry e{from, to, {}};
        for (u32 i = 0; i < 6; i++) {
            // Channels start 100 apart, so mixed-up channels show. Only channel 0 takes the given
            // count, since its number of keys decides whether the path is a jump cut.
            e.channels[i] =
                ramp(static_cast<s16>(base + 100 * i), static_cast<s16>(base + 100 * i + 50), i == 0 ? count : 4);
        }
        return e;
    }
    std::array<float, 6> floats(u32 address) const {
        std::array<float, 6> v{};
        for (u32 i = 0; i < 6; i++) {
            v[i] = w.f32_at(address + 4 * i);
        }
        return v;
    }
    std::array<s32, 6> words(u32 address) const {
        std::array<s32, 6> v{};
        for (u32 i = 0; i < 6; i++) {
            v[i] = static_cast<s32>(w.u32_at(address + 4 * i));
        }
        return v;
    }
    static std::array<float, 6> last_values(s16 base) {
        std::array<float, 6> v{};
        for (u32 i = 0; i < 6; i++) {
            v[i] = static_cast<float>(base + 100 * i + 50);
        }
        return v;
    }
    // The result alone does not tell whether a path started: 0 is returned both for a started path
    // and when there is no screen to leave, while -1 covers jump cuts, a busy camera and a missing
    // path between two different screens.
    s32 transition(s32 from, s32 to) {
        return static_cast<s32>(w.call(func_800EE730, {static_cast<u32>(from), static_cast<u32>(to)}));
    }
    // A nonzero hold still advances the channels but leaves the camera vector as it was.
    void update(u32 hold = 0) { w.call(func_800EE34C, {hold}); }

    SpriteWorld w;
};

TEST_F(ScreenLayouts, InstallTakesTheFirstPathsLastKeys) {
    // These three globals get values that differ from what installing leaves, so the checks below
    // prove that they were reset.
    w.put_u32(layouts::field_of_view, 50);
    w.put_u32(layouts::follow_restart, 0xFFFFFFFF);
    w.put_u32(layouts::current_screen, 4);
    put_table({entry(1, 2, 1000), entry(2, 3, 2000)});
    EXPECT_EQ(floats(layouts::channel_value), last_values(1000));
    EXPECT_EQ(words(layouts::channel_direction), (std::array<s32, 6>{}));
    EXPECT_EQ(static_cast<s32>(w.u32_at(layouts::field_of_view)), layouts::channel_view);
    EXPECT_EQ(w.u32_at(layouts::follow_restart), 0u);
    EXPECT_EQ(static_cast<s32>(w.u32_at(layouts::current_screen)), -1);
    EXPECT_EQ(w.u32_at(layouts::table), table_at);
}

TEST_F(ScreenLayouts, TheSameScreenTwiceJumpsToTheLastPathThatLeadsThere) {
    // Entries 0 and 1 both lead to screen 3; entry 1 wins, so the values end in 2050, 2150 and so
    // on.
    put_table({entry(1, 3, 1000), entry(0, 3, 2000), entry(3, 4, 3000)});
    EXPECT_EQ(transition(3, 3), -1);
    EXPECT_EQ(floats(layouts::channel_value), last_values(2000));
    EXPECT_EQ(floats(layouts::camera_vector), last_values(2000));
    EXPECT_EQ(w.u32_at(layouts::current_screen), 3u);
    EXPECT_EQ(w.u32_at(layouts::entry_index), 1u);
    EXPECT_EQ(words(layouts::channel_direction), (std::array<s32, 6>{}));
    // At that screen already: nothing moves, still -1; no path leads to 9: 0.
    w.put_f32(layouts::camera_vector, 5.0f);
    EXPECT_EQ(transition(3, 3), -1);
    EXPECT_EQ(w.f32_at(layouts::camera_vector), 5.0f);
    EXPECT_EQ(transition(9, 9), 0);
}

TEST_F(ScreenLayouts, AForwardPathRunsThroughItsKeysAndStops) {
    put_table({entry(2, 5, 1000)});
    ASSERT_EQ(transition(2, 5), 0);
    EXPECT_EQ(words(layouts::channel_direction), (std::array<s32, 6>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(words(layouts::channel_time), (std::array<s32, 6>{}));
    const Keys keys = ramp(1000, 1050);
    for (s32 t = 1; t <= 30; t++) {
        update();
        EXPECT_EQ(static_cast<s32>(w.u32_at(layouts::channel_time)), t);
        // The curve passes through its keys, so exact values are known at every tenth tick: at t =
        // 20 it is keys[2], 1028. Between keys only the time is checked.
        if (t % 10 == 0) {
            EXPECT_NEAR(w.f32_at(layouts::channel_value), keys[t / 10].first, 1e-3) << t;
        }
    }
    EXPECT_EQ(floats(layouts::camera_vector), floats(layouts::channel_value));
    EXPECT_EQ(w.u32_at(layouts::follow_restart), 0xFFFFFFFFu);
    // Past the last key: its value, and the channel stops.
    update();
    EXPECT_EQ(floats(layouts::channel_value), last_values(1000));
    EXPECT_EQ(words(layouts::channel_direction), (std::array<s32, 6>{}));
    EXPECT_EQ(words(layouts::channel_time), (std::array<s32, 6>{}));
}

TEST_F(ScreenLayouts, OnlyTheReversePathPlaysBackwardFromItsLastKeyTime) {
    // The table only has 5 to 2, so going from 2 to 5 must run it backward, starting at the last
    // key's time.
    put_table({entry(5, 2, 1000)});
    w.put_u32(game::main_loop::ticks, 4);
    ASSERT_EQ(transition(2, 5), 0);
    EXPECT_EQ(words(layouts::channel_direction), (std::array<s32, 6>{-1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(words(layouts::channel_time), (std::array<s32, 6>{30, 30, 30, 30, 30, 30}));
    // Held: the channels move, the camera vector does not.
    const auto camera_before = floats(layouts::camera_vector);
    update(1);
    EXPECT_EQ(static_cast<s32>(w.u32_at(layouts::channel_time)), 26);
    EXPECT_EQ(floats(layouts::camera_vector), camera_before);
    // Seven more steps of 4 go 22, 18, 14, 10, 6, 2 and then below 0, where the time is set to 0
    // and the channel stops at its first key.
    for (int f = 0; f < 7; f++) {
        update();
    }
    EXPECT_EQ(words(layouts::channel_time), (std::array<s32, 6>{}));
    EXPECT_EQ(words(layouts::channel_direction), (std::array<s32, 6>{}));
    EXPECT_NEAR(w.f32_at(layouts::camera_vector), 1000.0f, 1e-3) << "back at the first key";
}

TEST_F(ScreenLayouts, RefusalsAndCuts) {
    put_table({entry(1, 2, 1000), entry(2, 3, 2000, 3)});
    EXPECT_EQ(transition(-1, 2), 0) << "no screen to leave";
    EXPECT_EQ(transition(4, 6), -1) << "no path";
    // A path whose channel 0 has 3 keys is a jump cut.
    EXPECT_EQ(transition(2, 3), -1);
    EXPECT_EQ(words(layouts::channel_direction), (std::array<s32, 6>{}));
    // Channel 1 of the second path ends at 2000 + 100 + 50 = 2150, so the cut takes the last keys
    // at once.
    EXPECT_EQ(floats(layouts::channel_value)[1], 2150.0f);
    EXPECT_EQ(w.u32_at(layouts::current_screen), 3u);
    // Busy: refused until cut in.
    ASSERT_EQ(transition(1, 2), 0);
    EXPECT_EQ(transition(2, 1), -1);
    EXPECT_EQ(w.u32_at(layouts::entry_index), 0u);
    // Cuts in on the running path with the same arguments that were just refused. Entry 0 is then
    // played backward, and the current screen stays -1 while the channels move.
    EXPECT_EQ(w.call(func_800EE92C, {2, 1}), 0u);
    EXPECT_EQ(words(layouts::channel_direction), (std::array<s32, 6>{-1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(static_cast<s32>(w.u32_at(layouts::current_screen)), -1);
    // Stops all six channels at once, wherever they are.
    w.call(func_800EE704);
    EXPECT_EQ(words(layouts::channel_direction), (std::array<s32, 6>{}));
}

TEST_F(ScreenLayouts, AccessorsMoveSixFloats) {
    const auto b = [](float v) { return std::bit_cast<u32>(v); };
    // The guest calling convention passes the first two float arguments in float registers 12 and
    // 14 when no integer argument precedes them. Their integer slots are filled with 0, and the
    // later floats travel as raw bits.
    guest::set_f32(w.ctx(), 12, 1.5f);
    guest::set_f32(w.ctx(), 14, 2.5f);
    w.call(func_800EEA70, {0, 0, b(3.5f), b(4.5f), b(5.5f), b(6.5f)});
    EXPECT_EQ(floats(layouts::camera_vector), (std::array<float, 6>{1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f}));
    w.call(func_800EE9C0, {out_at, out_at + 4, out_at + 8, out_at + 12, out_at + 16, out_at + 20});
    EXPECT_EQ(floats(out_at), floats(layouts::camera_vector));
    for (u32 i = 0; i < 6; i++) {
        w.put_f32(layouts::channel_value + 4 * i, 10.0f + static_cast<float>(i));
    }
    // The pointers are passed in reverse, so the values must come out from 15 down to 10, which
    // shows that each pointer gets its own channel.
    w.call(func_800EE96C, {out_at + 20, out_at + 16, out_at + 12, out_at + 8, out_at + 4, out_at});
    EXPECT_EQ(floats(out_at), (std::array<float, 6>{15, 14, 13, 12, 11, 10}));
    // Set to nonzero so that the reset to 0 by the call below can be seen.
    w.put_u32(layouts::follow_restart, 0xFFFFFFFF);
    guest::set_f32(w.ctx(), 12, 7.0f);
    guest::set_f32(w.ctx(), 14, 8.0f);
    w.call(func_800EEAAC, {0, 0, b(9.0f), 1});
    EXPECT_EQ(w.f32_at(layouts::followed_point + 8), 9.0f);
    EXPECT_EQ(w.u32_at(layouts::follow_restart), 0u);
    w.call(func_800EF014, {out_at, 1, 2, 3});
    EXPECT_EQ(w.u32_at(out_at + 8), 3u);
}

// Adds helpers for comparing whole camera set-ups byte by byte; it inherits the fixture's
// constants and installs no path table.
class CameraView : public ScreenLayouts {
protected:
    // The camera record and the camera globals a set-up writes.
    std::vector<u8> camera_state(u32 record) const {
        // Set-up calls also write shared globals, so the bytes of the eye and the matrix are added
        // to the record's own 0x200.
        auto bytes = w.bytes_at(record, 0x200);
        for (u32 a : {game::graphics::camera_eye, game::graphics::camera_matrix}) {
            const auto g = w.bytes_at(a, 64);
            bytes.insert(bytes.end(), g.begin(), g.end());
        }
        return bytes;
    }
    std::array<float, 3> transformed(const std::array<float, 16>& m, float x, float y, float z) const {
        // Treats the point as a row vector, with the translation in elements 12 to 14.
        return {x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
                x * m[2] + y * m[6] + z * m[10] + m[14]};
    }
    static u32 b(float v) { return std::bit_cast<u32>(v); }
};

TEST_F(CameraView, WithoutFollowingTheViewLooksAheadOfTheVector) {
    // The first three values are the eye, the last three the angles in degrees.
    const std::array<float, 6> v = {10, 20, 30, 15, 40, 5};
    for (u32 i = 0; i < 6; i++) {
        w.put_f32(layouts::camera_vector + 4 * i, v[i]);
    }
    w.put_u32(game::attract_screens::follow_weight, 0);
    const auto m = w.built_matrix(15, 40, 5, 1.0f, 10, 20, 30);
    // The view looks at the point 500 units along the rotated z axis, starting from the eye.
    const auto ahead = transformed(m, 0, 0, 500);
    // The two values take different set-ups: 33 goes through a call that gets the view scale times
    // 5, while 45 is passed on as the field of view itself.
    for (s32 fov : {33, 45}) {
        w.put_u32(layouts::field_of_view, static_cast<u32>(fov));
        w.call(func_800EEAD8, {camera_a});
        const std::array<float, 3> eye = {w.f32_at(layouts::eye), w.f32_at(layouts::eye + 4),
                                          w.f32_at(layouts::eye + 8)};
        EXPECT_EQ(eye, (std::array<float, 3>{10, 20, 30}));
        for (u32 i = 0; i < 3; i++) {
            EXPECT_NEAR(w.f32_at(layouts::look_at + 4 * i), ahead[i], 1e-3) << i;
        }
        // Must be taken before the reference camera is set up, because that call writes the same
        // globals.
        const auto got = camera_state(camera_a);
        // The raw bits of the computed eye and target are passed on, so rounding cannot disturb
        // the exact comparison; the target itself was only checked to within 1e-3 above.
        const u32 e[3] = {w.u32_at(layouts::eye), w.u32_at(layouts::eye + 4), w.u32_at(layouts::eye + 8)};
        const u32 l[3] = {w.u32_at(layouts::look_at), w.u32_at(layouts::look_at + 4), w.u32_at(layouts::look_at + 8)};
        if (fov == 33) {
            w.call(func_8000DA28, {camera_b, b(0.75f * 5.0f), e[0], e[1], e[2], l[0], l[1], l[2]});
        } else {
            w.call(func_8000DAA4, {camera_b, b(45.0f), b(1.3333334f), b(100.0f), b(4000.0f), b(1.0f), e[0], e[1], e[2],
                                   l[0], l[1], l[2]});
        }
        EXPECT_EQ(got, camera_state(camera_b)) << fov;
    }
}

TEST_F(CameraView, FollowingChasesTheBearingsWithinADegree) {
    const std::array<float, 6> v = {0, 0, 0, 10, 20, 30};
    for (u32 i = 0; i < 6; i++) {
        w.put_f32(layouts::camera_vector + 4 * i, v[i]);
    }
    // The followed point straight along +x: horizontal bearing 1024 (-175 degrees), vertical 0.
    w.put_f32(layouts::followed_point, 300.0f);
    w.put_f32(layouts::followed_point + 4, 0.0f);
    w.put_f32(layouts::followed_point + 8, 0.0f);
    w.put_f32(layouts::follow_angles, 0.5f);
    w.put_f32(layouts::follow_angles + 4, 170.0f);
    w.put_f32(layouts::follow_angles + 8, 99.0f);
    w.put_u32(game::attract_screens::follow_weight, 128);
    w.put_u32(layouts::field_of_view, 60);
    w.call(func_800EEAD8, {camera_a});
    EXPECT_EQ(w.f32_at(layouts::follow_angles), 0.5f);
    // 170 degrees is the same as -190, so the shorter way to -175 leads upward, and the chase
    // stops one degree before it, at -176. The vertical angle 0.5 is already within a degree of 0
    // and stays.
    EXPECT_EQ(w.f32_at(layouts::follow_angles + 4), -176.0f);
    // The third angle is not chased but goes straight from 99 to 0.
    EXPECT_EQ(w.f32_at(layouts::follow_angles + 8), 0.0f);
    EXPECT_EQ(w.f32_at(layouts::camera_angles), 0.5f);
    EXPECT_EQ(w.f32_at(layouts::camera_angles + 4), -176.0f);
    EXPECT_EQ(w.f32_at(layouts::camera_angles + 8), 0.0f);
    // Halfway between looking ahead and looking along the follow angles.
    const auto p1 = transformed(w.built_matrix(10, 20, 30, 1.0f, 0, 0, 0), 0, 0, 500);
    const auto p2 = transformed(w.built_matrix(0.5f, -176.0f, 0.0f, 1.0f, 0, 0, 0), 0, 0, 500);
    for (u32 i = 0; i < 3; i++) {
        EXPECT_NEAR(w.f32_at(layouts::look_at + 4 * i), (p1[i] + p2[i]) / 2, 1e-2) << i;
    }
}

TEST_F(CameraView, FixedCamerasAndTheLookAtMatrix) {
    w.call(func_800EE2B4, {camera_a});
    const auto got = w.bytes_at(camera_a, 0x200);
    // One call sets up two cameras, 8 bytes apart, with the same view from (0, 400, 500) to (0,
    // 150, 0). The floats go as raw bits because an integer argument comes first.
    w.call(func_8000D604, {camera_b, b(0), b(400), b(500), b(0), b(150), b(0)});
    w.call(func_8000D604, {camera_b + 8, b(0), b(400), b(500), b(0), b(150), b(0)});
    EXPECT_EQ(got, w.bytes_at(camera_b, 0x200));
    for (u32 i = 0; i < 3; i++) {
        w.put_f32(layouts::look_at + 4 * i, 11.0f * static_cast<float>(i + 1));
    }
    w.call(func_800EEA14, {out_at});
    // The matrix neither turns nor scales; it only moves to the look-at point.
    EXPECT_EQ(w.matrix_at(out_at), w.built_matrix(0, 0, 0, 1.0f, 11, 22, 33));
}

} // namespace
} // namespace screen_layouts_cases
