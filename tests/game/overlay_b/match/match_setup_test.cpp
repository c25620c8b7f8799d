// The match's set-up and teardown over the real scene, figures and HUD: the
// present actors and each slot's model, the camera and its request records,
// the defaults the frame and the music start from, the fade rectangle, and
// everything given back; the model placement and the camera copy alone.
#include "../match_world.hpp"

#include "game/figures/figure_slots.hpp"
#include "game/kernel/textures/textures.hpp"
#include "game/overlay_b/cameras/camera_state.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/replay_control.hpp"
#include "game/sound/events.hpp"

#include <gtest/gtest.h>

#include <bit>

namespace match_setup_cases {
namespace {

using namespace match_world;
namespace ms = game::match_state;
namespace cam = game::camera_state;

// Comparing bit patterns tells -0.0 (0x80000000) from 0.0, which a float comparison would treat as
// equal. The mirrored z values depend on that difference.
u32 bits(float f) {
    return std::bit_cast<u32>(f);
}

class MatchSetUp : public MatchFrame {
protected:
    // The four slots cover the cases: a plain id with a variant, id 0, an empty slot, and a
    // variant with bit 15 set. The 0x5A bytes show whether the set-up really clears the flags.
    MatchSetUp() {
        put_model(0, 3, 0x0007);
        put_model(1, 0, 0x0009);
        put_model(2, -1, 0x0004);
        put_model(3, 5, 0x8005);
        for (u32 i = 0; i < 4; i++) {
            w.put_u8(game::sound_events::rumble_boost_flags + i, 0x5A);
        }
    }
};

TEST_F(MatchSetUp, TheSlotsAreBuiltPresentOrNot) {
    w.call(func_800EA9B0);
    // Id 0 counts as present although its slot is built with model 1. Only the negative id of slot
    // 2 is left out.
    EXPECT_EQ(w.u16_at(ms::present_actor_count), 3u) << "ids 3, 0 and 5";
    // Slot 1's id 0 and slot 2's empty slot take model 1 and no variant; bit 15 drops a variant.
    std::vector<std::vector<u32>> built;
    for (const Call& c : calls_of("func_800144C0")) {
        // Ids and variants are halfwords, so the upper half of the argument is masked off before
        // comparing.
        built.push_back({c.args[0], c.args[1] & 0xFFFF, c.args[2] & 0xFFFF});
    }
    EXPECT_EQ(built, (std::vector<std::vector<u32>>{{0, 3, 7}, {1, 1, 0}, {2, 1, 0}, {3, 5, 0}}));
    const u16 variants[4] = {7, 0, 0, 0};
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(w.u16_at(loop::variants + 2 * i), variants[i]) << i;
        EXPECT_EQ(w.u8_at(game::sound_events::rumble_boost_flags + i), 0u) << i;
    }
    // Only the empty slot is passed on after its model, right after its build.
    const std::vector<Call> empties = calls_of("func_80015834");
    ASSERT_EQ(empties.size(), 1u);
    EXPECT_EQ(first_args(empties[0], 2), (std::vector<u32>{2, 0}));
    std::vector<std::string> slot_two;
    // The calls carry no common slot number, so the log is split by builds: from the build of slot
    // 2 until the next build, everything belongs to slot 2. That gives the order build, update,
    // then the extra call for the empty slot.
    bool in_two = false;
    for (const Call& c : neighbours().calls) {
        if (c.name == "func_800144C0") {
            in_two = c.args[0] == 2;
        }
        if (in_two && (c.name == "func_800144C0" || c.name == "func_800147C4" || c.name == "func_80015834")) {
            slot_two.push_back(c.name);
        }
    }
    EXPECT_EQ(slot_two, (std::vector<std::string>{"func_800144C0", "func_800147C4", "func_80015834"}));
    // Each slot's objects updated on the floor, 90 high.
    for (const Call& c : calls_of("func_800147C4")) {
        EXPECT_EQ(c.args[1], bits(90.0f));
        EXPECT_EQ(c.args[2], bits(0.0f));
    }
    // The HUD set up for the present actors.
    const std::vector<Call> hud = calls_of("func_800E5D30");
    ASSERT_EQ(hud.size(), 1u);
    // The HUD gets the number of present actors, 3, and not the number of slots.
    EXPECT_EQ(hud[0].args[0], 3u);
    EXPECT_EQ(calls_of("func_800E3D04").size(), 1u);
}

TEST_F(MatchSetUp, TheCameraLooksFromBehindWithBothRecordsGivenIt) {
    w.call(func_800EA9B0);
    // The initial record has z values 500 and 0, and the render camera holds their negatives.
    // Negating 0.0 gives -0.0, hence the raw 0x80000000 at the end.
    const u32 eye_target[6] = {bits(0.0f), bits(400.0f), bits(-500.0f), bits(0.0f), bits(150.0f), 0x80000000u};
    for (u32 k = 0; k < 6; k++) {
        EXPECT_EQ(w.u32_at(cam::render_camera + 4 * k), eye_target[k]) << k;
    }
    const std::vector<Call> cameras = calls_of("func_8000D604");
    ASSERT_EQ(cameras.size(), 2u);
    // The first argument is the request record and five camera values follow. The target's z is
    // not among the arguments compared here.
    EXPECT_EQ(cameras[0].args, (std::vector<u32>{loop::request_record(0), eye_target[0], eye_target[1], eye_target[2],
                                                 eye_target[3], eye_target[4]}));
    EXPECT_EQ(cameras[1].args[0], loop::request_record(1));
    // Leaving out the first argument, the two calls must be the same, so both request records
    // start from one view.
    EXPECT_EQ(std::vector<u32>(cameras[1].args.begin() + 1, cameras[1].args.end()),
              std::vector<u32>(cameras[0].args.begin() + 1, cameras[0].args.end()));
    // The initial record stays as given.
    const float initial[6] = {0.0f, 400.0f, 500.0f, 0.0f, 150.0f, 0.0f};
    for (u32 k = 0; k < 6; k++) {
        EXPECT_EQ(w.u32_at(cam::current_copy + 4 * k), bits(initial[k])) << k;
    }
}

TEST_F(MatchSetUp, TheFrameAndTheMusicStartFromTheirDefaults) {
    // Nonzero leftovers are seeded so that the defaults must be written and cannot simply be
    // found.
    w.put_f32(cam::extra_value, 3.0f);
    w.put_u16(game::replay_control::display_mode_bits, 0x0125);
    w.put_u16(loop::override_track, 9);
    w.call(func_800EA9B0);
    EXPECT_EQ(w.u32_at(cam::extra_value), bits(0.0f));
    EXPECT_EQ(w.u16_at(game::replay_control::display_mode_bits), 0u);
    // 0xFFFF is -1 as a halfword and means that no override track is set.
    EXPECT_EQ(w.u16_at(loop::override_track), 0xFFFFu);
    EXPECT_EQ(w.f32_at(cam::zoom), 16.0f);
    const float work[12] = {0.0f, 400.0f, 400.0f, 0.0f, 0.0f, 0.0f, 0.0f, 400.0f, 400.0f, 0.0f, 0.0f, 0.0f};
    for (u32 k = 0; k < 12; k++) {
        EXPECT_EQ(w.u32_at(cam::current + 4 * k), bits(work[k])) << k;
    }
    const float vector[3] = {0.0f, 400.0f, 0.0f};
    for (u32 k = 0; k < 3; k++) {
        EXPECT_EQ(w.u32_at(loop::scene_vector + 4 * k), bits(vector[k])) << k;
    }
    // The fade rectangle opaque white, shown.
    EXPECT_EQ(w.u16_at(loop::fade_level), 255u);
    const std::vector<Call> fills = calls_of("func_8000F33C");
    // Stopping here when no fill was made keeps back() from being called on an empty list. The
    // last fill is the one that counts, since it decides the colour that remains.
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(first_args(fills.back(), 5), (std::vector<u32>{loop::fade_rect, 255, 255, 255, 255}));
    EXPECT_FALSE(hidden(loop::fade_rect));
}

TEST_F(MatchSetUp, TheTeardownGivesBackAllTheSetUpTook) {
    // The heap has to be running before the first snapshot, because the teardown is judged by
    // comparing the allocated blocks with that snapshot.
    start_heap();
    const std::vector<heap_view::Block> before = allocated();
    w.call(func_800EA9B0);
    // The set-up must take more than 100 blocks; otherwise an equal list after the teardown would
    // prove little.
    EXPECT_GT(allocated().size(), before.size() + 100);
    // Grey mode and the flags are changed after the set-up, so the zeros below can only come from
    // the teardown.
    w.put_u16(game::textures::grey_mode, 1);
    for (u32 i = 0; i < 4; i++) {
        w.put_u8(game::sound_events::rumble_boost_flags + i, 1);
    }
    w.call(func_800EB098);
    EXPECT_EQ(allocated(), before);
    EXPECT_EQ(w.u16_at(game::textures::grey_mode), 0u);
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(w.u8_at(game::sound_events::rumble_boost_flags + i), 0u) << i;
    }
    // A second match is built and released the same way.
    w.call(func_800EA9B0);
    w.call(func_800EB098);
    EXPECT_EQ(allocated(), before);
}

TEST_F(MatchSetUp, AModelStandsOnTheFloorOnlyInsideTheSquare) {
    // With a half width of 50 the edge itself is outside: 49.5 gives height 90, while 50.0 and
    // -60.0 give 0. Either coordinate alone can put the model outside.
    w.put_f64(game::figure_slots::square_half_width, 50.0);
    constexpr u32 object = data_at + 0x100, view = data_at + 0x400;
    constexpr u32 turned = data_at + 0x600;
    struct Case {
        float x, z, y;
        float angle;
    } cases[] = {{10.0f, -20.0f, 90.0f, 0.0f},
                 {-49.5f, 49.5f, 90.0f, 90.0f},
                 {50.0f, 0.0f, 0.0f, 30.0f},
                 {0.0f, -60.0f, 0.0f, 180.0f}};
    for (const Case& c : cases) {
        w.put_f32(view, c.x);
        // 7 is neither 90 nor 0, so the height in the view record must be written in both cases.
        w.put_f32(view + 4, 7.0f);
        w.put_f32(view + 8, c.z);
        w.put_f32(view + 12, c.angle);
        w.call(func_800EB140, {object, view});
        EXPECT_EQ(w.f32_at(view + 4), c.y) << c.x << "," << c.z;
        const u32 t = object + loop::object_transform;
        // The translation sits at 0x30, after three rows of four words. The rotation in those rows
        // is compared separately below.
        EXPECT_EQ(w.f32_at(t + 0x30), c.x);
        EXPECT_EQ(w.f32_at(t + 0x34), c.y);
        EXPECT_EQ(w.f32_at(t + 0x38), c.z);
        // Turned by the record's angle word, as the rotation builder turns a transform.
        w.call(func_800106C4, {turned, bits(c.angle)});
        for (u32 k = 0; k < 12; k++) {
            EXPECT_EQ(w.u32_at(t + 4 * k), w.u32_at(turned + 4 * k)) << k;
        }
    }
}

TEST_F(MatchSetUp, TheCameraCopyMirrorsOnlyTheZValues) {
    constexpr u32 p = data_at + 0x200;
    // Only elements 2 and 5, the two z values, change sign. The -0.0 at element 3 is an x value
    // and must keep its sign bit, which shows that the copy does not pass it through arithmetic.
    const float values[6] = {1.5f, -2.0f, 3.25f, -0.0f, 5.0f, -6.5f};
    for (u32 k = 0; k < 6; k++) {
        w.put_f32(p + 4 * k, values[k]);
    }
    w.call(func_800EB1B8, {p});
    const u32 expected[6] = {bits(1.5f), bits(-2.0f), bits(-3.25f), 0x80000000u, bits(5.0f), bits(6.5f)};
    for (u32 k = 0; k < 6; k++) {
        EXPECT_EQ(w.u32_at(cam::render_camera + 4 * k), expected[k]) << k;
    }
}

} // namespace
} // namespace match_setup_cases
