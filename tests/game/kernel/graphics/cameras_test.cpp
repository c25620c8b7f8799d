// Camera set-up: the arguments reach the matrix library, the rolled camera's up
// vector, the horizon row and the stored eye and target.
#include "graphics_world.hpp"

#include "../../sdk/sdk_fixture.hpp"

#include "game/functions.hpp"
#include "game/kernel/graphics/frame_request.hpp"
#include "game/sdk/matrix.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace graphics_test {
namespace {

namespace gfx = game::graphics;
namespace request = game::frame_request;
using sdk_test::bits;
using sdk_test::put_f64;

// Each result has 0x40 bytes, the size of one matrix, and all lie clear of the first words of
// scratch, where the accessor test puts its output.
constexpr u32 expected_perspective = scratch_at + 0x100;
constexpr u32 expected_look_at = scratch_at + 0x140;
constexpr u32 expected_norm = scratch_at + 0x180;
constexpr u32 expected_camera = scratch_at + 0x1C0;

// Checks a camera set-up by building the same matrices through the library functions from the
// expected arguments, then comparing them with what the set-up stored.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace game::sdk;
        // The guest code loads its floating-point constants from guest memory, so they must be
        // there before any camera call.
        sdk_test::place_smooth_trig(m);
        put_f64(m, look_at_float_constants.view_scale, -1.0);
        put_f64(m, look_at_float_constants.side_scale, 1.0);
        put_f64(m, perspective_float_constants.fov_scale, std::numbers::pi / 180.0);
        put_f64(m, perspective_float_constants.depth_threshold, 2.0);
        put_f64(m, perspective_float_constants.norm_numerator, 131072.0);
        put_f64(m, perspective_float_constants.unsigned_step, 2147483648.0);
        const double half_pi = std::numbers::pi / 2;
        put_f64(m, gfx::unchecked::angle_atan_constants.upper_limit, 1.0);
        put_f64(m, gfx::unchecked::angle_atan_constants.lower_limit, -1.0);
        put_f64(m, gfx::unchecked::angle_atan_constants.upper_offset, half_pi);
        put_f64(m, gfx::unchecked::angle_atan_constants.lower_offset, -half_pi);
        put_f64(m, gfx::unchecked::angle_quarter_turn, half_pi);
        put_f64(m, gfx::unchecked::angle_quarter_turn_neg, half_pi);
        put_f64(m, gfx::band_level_scale, 1.0);
        // Clear mode and first band start at 9, so a 0 found later was written by the set-up and
        // not simply left there.
        r = m.frame_request(0, 9, 9);
    }

    // What the library builds from the given perspective and look-at arguments.
    void expect_camera(std::array<float, 5> lens, std::array<float, 9> view, float tolerance = 0.0f) {
        m.call(func_80030B40, {expected_perspective, expected_norm, bits(lens[0]), bits(lens[1]), bits(lens[2]),
                               bits(lens[3]), bits(lens[4])});
        std::vector<u32> look_args = {expected_look_at};
        for (float v : view) {
            look_args.push_back(bits(v));
        }
        m.call(func_800301B0, {look_args[0], look_args[1], look_args[2], look_args[3], look_args[4], look_args[5],
                               look_args[6], look_args[7], look_args[8], look_args[9]});
        // The view goes in before the lens; the combined matrix depends on that order.
        m.call(func_80002048, {expected_look_at, expected_perspective, expected_camera});
        // Compared bit for bit even for a rolled camera, because the roll changes only the up
        // vector.
        expect_matrix(gfx::perspective_matrix, expected_perspective, 0.0f);
        expect_matrix(gfx::look_at_matrix, expected_look_at, tolerance);
        // The combined matrix carries the look-at error on through the lens, so it gets ten times
        // the room.
        expect_matrix(gfx::camera_matrix, expected_camera, tolerance * 10);
        EXPECT_EQ(m.u16_at(r + request::perspective_norm), m.u16_at(expected_norm));
        // Without this, a norm of 0 on both sides would pass as a match.
        EXPECT_NE(m.u16_at(r + request::perspective_norm), 0u);
        // Only eye and target, view[0] to view[5], are looked up as stored points; the up vector
        // shows through the look-at matrix alone.
        for (u32 k = 0; k < 3; k++) {
            EXPECT_EQ(m.f32_at(gfx::camera_eye + 4 * k), view[k]);
            EXPECT_EQ(m.f32_at(gfx::camera_target + 4 * k), view[3 + k]);
        }
    }
    void expect_matrix(u32 actual, u32 expected, float tolerance) {
        for (u32 k = 0; k < 16; k++) {
            if (tolerance == 0.0f) {
                // Zero tolerance compares the raw words, so even 0 and -0 count as different.
                EXPECT_EQ(m.u32_at(actual + 4 * k), m.u32_at(expected + 4 * k)) << std::hex << actual << " " << k;
            } else {
                // Relative to the element: translations grow with the eye's distance.
                const float want = m.f32_at(expected + 4 * k);
                // With tolerance 1e-4 an element of -100 may be off by 0.01, while one below 1 in
                // size may be off by 1e-4.
                EXPECT_NEAR(m.f32_at(actual + 4 * k), want, tolerance * std::max(1.0f, std::fabs(want)))
                    << std::hex << actual << " " << k;
            }
        }
    }
    // Takes eye then target in view. The mode is the ninth argument, after the request, the roll
    // and the six coordinates.
    void rolled(zarn::GuestFunction* f, float roll, std::array<float, 6> view, u32 mode = 0) {
        m.call(f, {r, bits(roll), bits(view[0]), bits(view[1]), bits(view[2]), bits(view[3]), bits(view[4]),
                   bits(view[5]), mode});
    }

    GraphicsWorld m;
    u32 r = 0;
};

TEST_F(CameraTest, FixedCameraPassesTheFixedLensAndAnUprightView) {
    // Starting from 4 shows that the fixed camera neither counts itself nor resets the counter.
    m.put_u16(gfx::rolled_camera_count, 4);
    const u32 sp = m.reg(guest::sp);
    m.call(func_8000D604, {r, bits(1), bits(2), bits(3), bits(4), bits(5), bits(6)});
    EXPECT_EQ(m.reg(guest::sp), sp);
    // The aspect is given by its bits, the float nearest to 4/3, because this comparison is exact.
    expect_camera({33.0f, std::bit_cast<float>(0x3FAAAAABu), 16.0f, 8192.0f, 1.0f}, {1, 2, 3, 4, 5, 6, 0, 1, 0});
    EXPECT_EQ(m.u8_at(r + request::clear_mode), 0u);
    EXPECT_EQ(m.u8_at(r + request::first_band), 0u);
    EXPECT_EQ(m.u16_at(gfx::rolled_camera_count), 4u);

    // The accessors hand back the stored points.
    m.call(func_8000DBDC, {scratch_at, scratch_at + 8, scratch_at + 4});
    m.call(func_8000DC04, {scratch_at + 12, scratch_at + 16, scratch_at + 20});
    // The first call swaps the destinations of y and z, so 1, 3, 2 proves that each value goes
    // through its own pointer.
    const float expected[] = {1, 3, 2, 4, 5, 6};
    for (u32 k = 0; k < 6; k++) {
        EXPECT_EQ(m.f32_at(scratch_at + 4 * k), expected[k]) << k;
    }
    m.call(func_8000DC2C, {scratch_at, 7, 8, 9});
    EXPECT_EQ(m.u32_at(scratch_at), 7u);
    EXPECT_EQ(m.u32_at(scratch_at + 8), 9u);
}

TEST_F(CameraTest, FreeCameraPassesItsOwnLens) {
    // All five lens values differ from the fixed camera's, so a constant used in place of an
    // argument would show.
    m.call(func_8000DAA4, {r, bits(60), bits(2), bits(10), bits(1000), bits(0.5f), bits(-1), bits(0), bits(7), bits(3),
                           bits(2), bits(1)});
    expect_camera({60, 2, 10, 1000, 0.5f}, {-1, 0, 7, 3, 2, 1, 0, 1, 0});
}

TEST_F(CameraTest, RollZeroKeepsTheCameraUpright) {
    // The view runs straight along x, with no z difference to divide by. The up vector still comes
    // out of the trigonometry, hence the small tolerance instead of an exact match.
    rolled(func_8000DA28, 0.0f, {100, 0, 0, 0, 0, 0});
    expect_camera({33.0f, std::bit_cast<float>(0x3FAAAAABu), 16.0f, 8192.0f, 1.0f}, {100, 0, 0, 0, 0, 0, 0, 1, 0},
                  1e-5f);
    EXPECT_EQ(m.u16_at(gfx::rolled_camera_count), 1u);
}

TEST_F(CameraTest, RollOfTenRadiansTiltsTheUpVector) {
    rolled(func_8000DA28, 10.0f, {100, 20, 0, 50, 0, 0.5f});
    // The up vector the set-up must have used, to four places.
    expect_camera({33.0f, std::bit_cast<float>(0x3FAAAAABu), 16.0f, 8192.0f, 1.0f},
                  {100, 20, 0, 50, 0, 0.5f, -0.0054f, -0.8391f, -0.5440f}, 1e-4f);
    // Closer to the exact one.
    const double yaw = std::atan2(50.0, 0.5);
    // Eye minus target is 50 in x and target minus eye 0.5 in z, so the yaw is just short of a
    // quarter turn and its cosine about 0.01. With sin 10 = -0.5440 and cos 10 = -0.8391 this
    // gives (-0.0054, -0.8391, -0.5440), the rounded vector used above.
    expect_camera({33.0f, std::bit_cast<float>(0x3FAAAAABu), 16.0f, 8192.0f, 1.0f},
                  {100, 20, 0, 50, 0, 0.5f, static_cast<float>(std::sin(10.0) * std::cos(yaw)),
                   static_cast<float>(std::cos(10.0)), static_cast<float>(std::sin(10.0) * std::sin(yaw))},
                  2e-5f);
    EXPECT_EQ(m.u16_at(gfx::rolled_camera_count), 1u);
    EXPECT_EQ(m.u8_at(r + request::clear_mode), 0u);
}

TEST_F(CameraTest, HorizonRowFromTheProbeBelowALevelView) {
    // Eye 10 above the probe plane, looking level along -z: the probe (1000 ahead)
    // projects 10 x cot(16.5 degrees) = 33.76 below the centre.
    put_f64(m, gfx::horizon_distance, 1000.0);
    // The limit decides which depth divides the probe's row, and the scale then moves the result.
    // 33.76 is cut to 33; with scale -1 it becomes -33.76 and ends at 0. The scale of -1e5 turns
    // the tiny negative row into a large positive one, which stops at 240.
    const struct {
        double depth_limit;
        double row_scale;
        u8 band;
    } cases[] = {
        {0.0, 1.0, 33},    // z' at or above the limit counts as -1
        {1e30, 1.0, 0},    // z' kept: a tiny negative row is 0
        {1e30, -1e5, 240}, // clamped
        {0.0, -1.0, 0},    // negative
    };
    for (const auto& c : cases) {
        put_f64(m, gfx::horizon_depth_limit, c.depth_limit);
        put_f64(m, gfx::horizon_row_scale, c.row_scale);
        m.frame_request(0, 9, 9);
        rolled(func_8000DA64, 0.0f, {0, 10, 0, 0, 10, -10}, 0x10102);
        // The request keeps the low byte of the mode: 0x10102 is stored as 2, and 0x10000 further
        // down as 0.
        EXPECT_EQ(m.u8_at(r + request::clear_mode), 2u);
        EXPECT_EQ(m.u8_at(r + request::first_band), c.band) << c.depth_limit << " " << c.row_scale;
    }
    // One for each of the four cases; the counter goes up whatever the mode, as the call below
    // shows.
    EXPECT_EQ(m.u16_at(gfx::rolled_camera_count), 4u);
    // Mode 0 through the same entry leaves the one-colour clear.
    m.frame_request(0, 9, 9);
    rolled(func_8000DA64, 0.0f, {0, 10, 0, 0, 10, -10}, 0x10000);
    EXPECT_EQ(m.u8_at(r + request::clear_mode), 0u);
    EXPECT_EQ(m.u16_at(gfx::rolled_camera_count), 5u);
}

} // namespace
} // namespace graphics_test
