// The match frame over a built match: the request records taking turns,
// the actors' models updated and one present actor's scene parameters a
// frame, what a frozen frame leaves out, and the camera chosen from the event
// request with the cameras themselves running, the requests posted for
// linked actors and the zoom eased.
#include "../match_world.hpp"
#include "../../kernel/graphics/lit_objects.hpp"

#include "game/kernel/animation/anim_descriptor.hpp"
#include "game/kernel/animation/anim_stream_slot.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/cameras/camera_state.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/replay_control.hpp"
#include "game/sound/events.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace match_frame_cases {
namespace {

using namespace match_world;
namespace ms = game::match_state;
namespace cam = game::camera_state;
namespace actor = game::actor_record;
namespace setup = game::overlay_b_setup_words;

// Floats are compared through their bit patterns: a float argument is recorded as a raw 32-bit
// word, and equality on the bits allows no rounding slack and tells 0.0 from -0.0.
u32 bits(float f) {
    return std::bit_cast<u32>(f);
}

// The constructor writes these three doubles into guest memory, and the expected zooms are
// computed from the same constants. The easing value does two jobs in the zoom test: it is the
// share of the remaining distance covered in a frame, and the size under which the zoom becomes
// zero.
constexpr double zoom_factor = 1.1;
constexpr double lean_threshold = 2.5;
constexpr double easing = 0.125;
constexpr u32 descriptors = data_at + 0x3000;
// Slot 2 is the gap that the turn-taking and listing cases depend on. The list has to agree with
// the constructor, which gives slot 2 the model -1 and leaves it out.
constexpr u32 present_slots[3] = {0, 1, 3};

class MatchFrameFunction : public MatchFrame {
protected:
    // Builds the world that the cases share, with the models and tuning values in place before
    // func_800EA9B0 is called. The recorded calls and frame requests are emptied last, so a case
    // counts only what its own frames produce.
    MatchFrameFunction() {
        put_model(0, 3);
        put_model(1, 0);
        put_model(2, -1);
        put_model(3, 5);
        w.put_f64(loop::zoom_factor, zoom_factor);
        w.put_f64(loop::lean_threshold, lean_threshold);
        w.put_f64(loop::zoom_easing, easing);
        w.put_u8(loop::scene_byte_a, 0x11);
        w.put_u8(loop::scene_byte_b, 0x22);
        w.call(func_800EA9B0);
        // The actors in play, each linked to the next present one, none in the mask yet.
        for (const u32 i : present_slots) {
            w.put_actor(i, 10.0f * static_cast<float>(i), 5.0f);
        }
        w.leave_out(2);
        // The links form the ring 0 -> 1 -> 3 -> 0, which steps over the absent slot 2. The case
        // about linked actors relies on 0 leading to 1 and 1 leading to 3.
        w.put_u8(actor::at(0) + actor::linked_index, 1);
        w.put_u8(actor::at(1) + actor::linked_index, 3);
        w.put_u8(actor::at(3) + actor::linked_index, 0);
        // Every actor's animation of class 0.
        w.put_u32(game::animation::descriptor_table, descriptors);
        // Slot i plays animation first_animation + i, so descriptor i belongs to slot i alone and
        // put_class can change one actor's class without touching the others.
        for (u32 i = 0; i < 4; i++) {
            w.put_u16(game::anim_stream_slot::first + game::anim_stream_slot::size * i +
                          game::anim_stream_slot::animation,
                      static_cast<u16>(game::animation::first_animation + static_cast<s32>(i)));
            put_class(i, 0);
        }
        neighbours().calls.clear();
        frame_requests().clear();
    }
    // Replaces the mask instead of adding to it: the flag bytes of all four actors are zeroed,
    // then the listed ones get 0x08. in_mask({1, 3}) leaves 0, 8, 0, 8, and any other flag bit set
    // earlier is lost.
    void in_mask(std::initializer_list<u32> actors) {
        for (u32 i = 0; i < 4; i++) {
            w.put_u8(actor::at(i) + actor::actor_flags, 0);
        }
        for (const u32 i : actors) {
            w.put_u8(actor::at(i) + actor::actor_flags, 0x08);
        }
    }
    // The class sits in the high four bits of the byte, so class 12 is stored as 0xC0 and the low
    // four bits become 0. The class must stay within 0 to 15, because 16 would be cut down to 0.
    void put_class(u32 i, u32 c) {
        w.put_u8(descriptors + game::anim_descriptor::size * i + game::anim_descriptor::classes,
                 static_cast<u8>(c << 4));
    }
    // Runs one frame, passing the end code sign-extended as a full register. Cases that must read
    // a request after the frame pass 1, since with 0 the frame may hand the request to a camera
    // and clear it.
    void frame(s16 end_code) { w.call(func_800EADBC, {static_cast<u32>(static_cast<s32>(end_code))}); }
    s16 request() const { return static_cast<s16>(w.u16_at(game::replay_control::display_mode_bits)); }
    // Adds up the calls of the group, pair and close-up cameras since the record was last emptied,
    // so it covers several frames unless the case clears the calls in between.
    u32 cameras_run() const {
        return static_cast<u32>(calls_of("func_800EB640").size() + calls_of("func_800EBEFC").size() +
                                calls_of("func_800ED464").size());
    }
};

// Four frames go twice through both request records: record 0, 1, 0, 1, with the index left
// pointing at the other one and the frame count running 8, 9, 10, 11.
TEST_F(MatchFrameFunction, TheRecordsTakeTurnsEachGivenTheCameraAndPosted) {
    w.put_u32(loop::record_index, 0);
    w.put_u32(loop::frame_count, 7);
    // The value and its goal are equal, so easing has nothing to do and the same zoom is expected
    // on all four frames.
    w.put_f32(cam::extra_value, 0.1f);
    w.put_f32(cam::extra_goal, 0.1f);
    for (u32 n = 0; n < 4; n++) {
        neighbours().calls.clear();
        frame(1);
        const u32 k = n % 2;
        const std::vector<Call> cameras = calls_of("func_8000DA28");
        ASSERT_EQ(cameras.size(), 1u);
        // The zoom argument formed in double precision.
        const float zoom = static_cast<float>(static_cast<double>(0.1f) * zoom_factor);
        EXPECT_EQ(cameras[0].args, (std::vector<u32>{loop::request_record(k), bits(zoom), w.u32_at(cam::render_camera),
                                                     w.u32_at(cam::render_camera + 4), w.u32_at(cam::render_camera + 8),
                                                     w.u32_at(cam::render_camera + 12)}));
        // The frame's drawing request (the figures' rebuild steps post empty ones).
        std::vector<u32> drawn;
        std::copy_if(frame_requests().begin(), frame_requests().end(), std::back_inserter(drawn),
                     [](u32 r) { return r != 0; });
        // The frame requests are not cleared inside the loop, unlike the calls, so the non-empty
        // ones grow by exactly one a frame: 1, 2, 3, 4.
        ASSERT_EQ(drawn.size(), n + 1);
        EXPECT_EQ(drawn.back(), loop::request_record(k)) << n;
        EXPECT_EQ(w.u32_at(loop::record_index), k ^ 1);
        EXPECT_EQ(w.u32_at(loop::frame_count), 8 + n);
    }
    // Guards the choice of 0.1: if both products rounded to the same float, a single-precision
    // multiplication would pass the zoom check unnoticed.
    EXPECT_NE(bits(static_cast<float>(0.1f * static_cast<float>(zoom_factor))),
              bits(static_cast<float>(static_cast<double>(0.1f) * zoom_factor)))
        << "the case tells the precisions apart";
}

// The frame count picks a place in the list of present actors, not a slot number. Counts 0 to 5
// give slots 0, 1, 3, 0, 1, 3, so six frames cover two full rounds and the wrap between them.
TEST_F(MatchFrameFunction, ThePresentActorsGetTheirSceneParametersInTurn) {
    w.put_u32(loop::frame_count, 0);
    std::vector<u32> visited;
    for (u32 n = 0; n < 6; n++) {
        neighbours().calls.clear();
        frame(0);
        const std::vector<Call> scene = calls_of("func_80001CE4");
        ASSERT_EQ(scene.size(), 1u) << n;
        // The two scene bytes hold different values, 0x11 and 0x22, so passing them in the wrong
        // order would fail here.
        EXPECT_EQ(first_args(scene[0], 4),
                  (std::vector<u32>{loop::model_object(present_slots[n % 3]), loop::scene_vector, 0x11, 0x22}));
        // Every present slot's objects updated each frame, the empty one never.
        std::vector<u32> updated;
        for (const Call& c : calls_of("func_80014F60")) {
            updated.push_back(c.args[0]);
        }
        EXPECT_EQ(updated, (std::vector<u32>{0, 1, 3}));
    }
}

// The scene parameters shade the actor's figure: its first two objects, the
// root straight below the scene vector's position and its child straight
// above it. With the default light bytes (255, 128) a vertex facing the light
// gets the full shade, one facing away or across the ambient level.
TEST_F(MatchFrameFunction, TheSceneParametersShadeTheActorsFigure) {
    using lit_objects::expected_shade;
    const u32 root = 0x80088460; // actor slot 0's figure, lit on frame 0
    const lit_objects::FigureTree figure{root, root + 220, data_at + 0x8000};
    w.put_f64(game::graphics::light_limit, 255.0);
    // The second pair of light bytes shows that the shades follow the scene bytes rather than the
    // defaults.
    const struct { u8 intensity, ambient; } lights[] = {{255, 128}, {0x60, 0x30}};
    for (const auto& light : lights) {
        w.put_u8(loop::scene_byte_a, light.intensity);
        w.put_u8(loop::scene_byte_b, light.ambient);
        // The scene vector gets the same coordinates that the figure is placed around, which is
        // what puts one object straight below it and the other straight above.
        w.put_f32(loop::scene_vector, 10.0f);
        w.put_f32(loop::scene_vector + 4, 300.0f);
        w.put_f32(loop::scene_vector + 8, -20.0f);
        figure.place(w, 10.0f, 300.0f, -20.0f, 300.0f);
        // Each frame advances the count, so without this reset the second light would fall on slot
        // 1's figure while the shades are read from slot 0's.
        w.put_u32(loop::frame_count, 0);
        neighbours().calls.clear();
        frame(0);
        ASSERT_EQ(calls_of("func_80001CE4").size(), 1u);
        EXPECT_EQ(figure.root_shades(w), lit_objects::FigureTree::expected_root(light.intensity, light.ambient))
            << u32{light.intensity};
        EXPECT_EQ(figure.child_shades(w), lit_objects::FigureTree::expected_child(light.intensity, light.ambient))
            << u32{light.intensity};
    }
    // These two checks concern the test's own shading model, so that a mistake in the helper is
    // not taken for one in the frame.
    EXPECT_EQ(expected_shade(1.0, 255, 128), 255) << "the model: facing the default light is the full shade";
    EXPECT_EQ(expected_shade(-1.0, 255, 128), 128) << "the model: facing away is the ambient level";
}

// Uses figure 1, one stride into both tables. A sway of 2.5 equals the threshold and gives no
// lean, -2.75 passes it by size whatever its sign and gives the stored 33, and 1.0 stays below.
TEST_F(MatchFrameFunction, AFigureLeansOnlyPastTheThreshold) {
    const u32 sway = loop::figure_sway + loop::figure_stride, lean = cam::figure_records + loop::figure_stride;
    for (const float s : {2.5f, -2.75f, 1.0f}) {
        neighbours().calls.clear();
        w.put_f32(sway, s);
        w.put_f32(lean, 33.0f);
        frame(0);
        for (const Call& c : calls_of("func_800147C4")) {
            if (c.args[0] == 1) {
                EXPECT_EQ(c.args[1], bits(90.0f));
                EXPECT_EQ(c.args[2], bits(std::fabs(s) > 2.5f ? 33.0f : 0.0f)) << s;
            }
        }
    }
}

// A non-zero end code drops both the venue and the scene step. With end code 0, flag 0x2 drops the
// scene step alone, and adding 0x10000 brings it back, although setup_cleared still follows bit
// 0x2.
TEST_F(MatchFrameFunction, AFrozenFrameLeavesTheSceneStepsOut) {
    w.put_u16(game::hud::frozen, 0x10);
    struct Case {
        s16 end_code;
        u32 hud_hidden;
        bool venue, scene;
    } cases[] = {{0, 0, true, true},
                 {1, 0, false, false},
                 {4, 0, false, false},
                 {0, 0x2, true, false},
                 {0, 0x10002, true, true}};
    for (const Case& c : cases) {
        neighbours().calls.clear();
        w.put_u32(ms::match_flags, c.hud_hidden);
        frame(c.end_code);
        EXPECT_EQ(calls_of("func_8001BB84").size(), c.venue ? 1u : 0u) << c.end_code;
        EXPECT_EQ(calls_of("func_8001F354").size(), c.scene ? 1u : 0u) << c.end_code << " " << c.hud_hidden;
        EXPECT_EQ(w.u8_at(game::animation::setup_cleared), (c.hud_hidden & 2) != 0 ? 1u : 0u);
        const std::vector<Call> tables = calls_of("func_800164BC");
        ASSERT_EQ(tables.size(), 1u);
        // The table step receives the frozen value combined with the end code, so code 4 arrives
        // as 0x14, while the HUD step below receives the end code by itself.
        EXPECT_EQ(tables[0].args[0] & 0xFFFF, 0x10u | static_cast<u32>(c.end_code));
        const std::vector<Call> hud = calls_of("func_800E7844");
        ASSERT_EQ(hud.size(), 1u);
        EXPECT_EQ(hud[0].args[0] & 0xFFFF, static_cast<u32>(c.end_code));
        EXPECT_EQ(calls_of("func_800E3F54").size(), 1u);
    }
    w.put_u32(ms::match_flags, 0);
}

// The request 0xFFFF reads as -1 and cancels: the frame clears the request, disables the camera
// and sets the zoom goal back from 5 to 0.
TEST_F(MatchFrameFunction, ACancelledRequestRunsNoCamera) {
    in_mask({0, 1, 3});
    w.put_f32(cam::extra_goal, 5.0f);
    w.put_u16(game::replay_control::display_mode_bits, 0xFFFF);
    frame(0);
    EXPECT_EQ(cameras_run(), 0u);
    EXPECT_EQ(request(), 0);
    EXPECT_EQ(w.u16_at(cam::camera_enabled), 0u);
    EXPECT_EQ(w.f32_at(cam::extra_goal), 0.0f);
    // Nothing pending: three listed actors take the group camera.
    frame(0);
    // The calls were not emptied after the first frame. That frame ran no camera, so the single
    // call found here belongs to the second.
    EXPECT_EQ(calls_of("func_800EB640").size(), 1u);
    EXPECT_EQ(w.u16_at(cam::camera_enabled), 1u);
}

TEST_F(MatchFrameFunction, TheBannerKindShowsItsActorsBanner) {
    // This is the second 16-bit entry of the variants, the one for actor 1, and its 6 is expected
    // as the banner's second argument.
    w.put_u16(loop::variants + 2, 6);
    w.put_u16(game::replay_control::display_mode_bits, 0x0221);
    frame(1);
    const std::vector<Call> banner = calls_of("func_800E38C8");
    ASSERT_EQ(banner.size(), 1u);
    EXPECT_EQ(first_args(banner[0], 2), (std::vector<u32>{1, 6}));
    EXPECT_EQ(request(), 0x0221) << "frozen: the request waits";
}

TEST_F(MatchFrameFunction, APairRequestStaysWithThePairCamera) {
    in_mask({1, 3});
    std::vector<std::vector<u16>> lists;
    // The recorded arguments hold just the list's address. The watcher reads the entries while the
    // camera is being called, before later guest code can reuse that memory.
    neighbours().watchers["func_800EBEFC"] = [&lists](const u8* rdram, const guest_context* ctx) {
        const u32 l = guest::reg_u32(ctx, guest::a1);
        lists.push_back({guest::read_u16(rdram, l), guest::read_u16(rdram, l + 2)});
    };
    w.put_u16(game::replay_control::display_mode_bits, 0x0105);
    w.put_u16(cam::close_up_run, 1);
    for (u32 n = 0; n < 3; n++) {
        // The frame zeroes the goal each time, so it is set to 5 again to prove that the reset
        // happens on all three frames and not merely the first.
        w.put_f32(cam::extra_goal, 5.0f);
        frame(0);
        EXPECT_EQ(request(), 0x0105) << n;
        EXPECT_EQ(w.f32_at(cam::extra_goal), 0.0f);
    }
    const std::vector<Call> pair = calls_of("func_800EBEFC");
    ASSERT_EQ(pair.size(), 3u);
    EXPECT_EQ(pair[0].args[0] & 0xFFFF, 0x0105u);
    EXPECT_EQ(lists[0], (std::vector<u16>{1, 3})) << "the masked present actors in order";
    EXPECT_EQ(w.u16_at(cam::close_up_run), 0u);
    EXPECT_EQ(calls_of("func_800EB640").size(), 0u);
    // Three listed actors with the held bit clear go to the group camera instead.
    in_mask({0, 1, 3});
    frame(0);
    EXPECT_EQ(calls_of("func_800EB640").size(), 1u);
    EXPECT_EQ(request(), 0);
}

// The first request, 0x0115, reaches the camera as 0x0155 because 0x40 is added while close_up_run
// is 0. The second, 0x0335, arrives unchanged since the run has begun. Each request is consumed by
// its frame, so the case has to post the second one itself.
TEST_F(MatchFrameFunction, ACloseUpRequestIsTakenAndMarkedOnItsFirstFrame) {
    in_mask({0, 3});
    w.put_u16(cam::close_up_run, 0);
    w.put_u16(game::replay_control::display_mode_bits, 0x0115);
    frame(0);
    w.put_u16(game::replay_control::display_mode_bits, 0x0335);
    frame(0);
    const std::vector<Call> close = calls_of("func_800ED464");
    ASSERT_EQ(close.size(), 2u);
    EXPECT_EQ(close[0].args[0] & 0xFFFF, 0x0155u) << "the first frame marks its start";
    EXPECT_EQ(close[1].args[0] & 0xFFFF, 0x0335u);
    EXPECT_EQ(request(), 0);
    EXPECT_EQ(w.u16_at(cam::close_up_run), 1u);
}

TEST_F(MatchFrameFunction, WithTheOptionEveryActorIsListed) {
    w.put_u32(setup::match_option, 0x200);
    // With actor 3 alone in the mask, a list of all four, absent slot 2 included, can come only
    // from the option.
    in_mask({3});
    std::vector<u16> list;
    neighbours().watchers["func_800EBEFC"] = [&list](const u8* rdram, const guest_context* ctx) {
        const u32 l = guest::reg_u32(ctx, guest::a1);
        list = {guest::read_u16(rdram, l), guest::read_u16(rdram, l + 2), guest::read_u16(rdram, l + 4),
                guest::read_u16(rdram, l + 6)};
    };
    w.put_u16(game::replay_control::display_mode_bits, 0x0025); // held, no actor: the pair camera
    frame(0);
    EXPECT_EQ(list, (std::vector<u16>{0, 1, 2, 3}));
}

TEST_F(MatchFrameFunction, LinkedActorsPostTheirClassesRequestUnlessOneIsPending) {
    in_mask({0, 1});
    neighbours().answers["func_80122D68"] = {1};
    struct Case {
        // For the posting classes the request is 0x0113 plus the class: 3 gives 0x0116, 12 gives
        // 0x011F and 15 gives 0x0122. Classes 0, 8, 9 and 11 post nothing.
        u32 c;
        s16 posted;
    } cases[] = {{3, 0x0116}, {12, 0x011F}, {15, 0x0122}, {0, 0}, {8, 0}, {9, 0}, {11, 0}};
    for (const Case& c : cases) {
        put_class(0, c.c);
        w.put_u16(game::replay_control::display_mode_bits, 0);
        // Cleared for each class, because the flag is expected to return to 1 even when the class
        // posts no request.
        w.put_u8(game::sound_events::rumble_boost_flags, 0);
        frame(1);
        EXPECT_EQ(request(), c.posted) << c.c;
        EXPECT_EQ(w.u8_at(game::sound_events::rumble_boost_flags), 1u);
    }
    // Actor 1's link (3) is out of the mask: it posts nothing; a pending request stays.
    put_class(0, 0);
    put_class(1, 5);
    w.put_u16(game::replay_control::display_mode_bits, 0);
    frame(1);
    EXPECT_EQ(request(), 0);
    // Actor 0 is linked to an actor in the mask and now has a class other than 0, so the request
    // already waiting is what holds its post back.
    put_class(0, 4);
    w.put_u16(game::replay_control::display_mode_bits, 0x0107);
    frame(1);
    EXPECT_EQ(request(), 0x0107);
}

TEST_F(MatchFrameFunction, TheZoomEasesAndSnapsToZeroUnderTheFactor) {
    struct Case {
        // From 4 toward 0 the steps are 3.5, 3.0625 and so on, until the value drops below 0.125
        // and becomes 0. From -3 toward 1 it nears zero at about -0.05, is set to 0, then moves to
        // exactly 0.125, which is not under the limit, and climbs on.
        float start, target;
    } cases[] = {{4.0f, 0.0f}, {0.0f, 2.0f}, {0.0f, 0.5f}, {-3.0f, 1.0f}};
    for (const Case& c : cases) {
        w.put_f32(cam::extra_value, c.start);
        w.put_f32(cam::extra_goal, c.target);
        float z = c.start;
        for (u32 n = 0; n < 40; n++) {
            // End code 1 keeps the goal in place for all 40 frames; the camera cases show frames
            // with end code 0 setting it to 0.
            frame(1);
            if (z != c.target) {
                // The sum is formed in double precision and rounded to float once. The limit is
                // then tested on the rounded value, and only on frames that moved the zoom.
                z = static_cast<float>(static_cast<double>(z) +
                                       easing * (static_cast<double>(c.target) - static_cast<double>(z)));
                if (std::fabs(static_cast<double>(z)) < easing) {
                    z = 0.0f;
                }
            }
            EXPECT_EQ(bits(w.f32_at(cam::extra_value)), bits(z)) << c.start << "->" << c.target << " " << n;
        }
    }
    // A target under the factor is never reached from rest.
    w.put_f32(cam::extra_value, 0.0f);
    // The first step would be 0.125 * 0.5 = 0.0625, under the limit, so each frame falls back to
    // 0. From rest a positive target must be at least 1.0 to get away.
    w.put_f32(cam::extra_goal, 0.5f);
    for (u32 n = 0; n < 5; n++) {
        frame(1);
    }
    EXPECT_EQ(w.f32_at(cam::extra_value), 0.0f);
}

} // namespace
} // namespace match_frame_cases
