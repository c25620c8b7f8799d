// The free camera under the middle mouse button: pan, dolly and rotation by
// the drag across the display, and the mouse tracked while nothing moves.

#include "lanth/inspector/debugger_inspector.hpp"
#include "lanth/inspector/imgui_keys.hpp"

#include "headless_imgui.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace Lanth {
namespace {

// Feeds mouse positions and modifier keys to the inspector's static camera control and checks the
// view matrix, its inverse and the remembered mouse position. Each call measures the drag from the
// previous position to the current one, relative to the display size, and then stores the current
// one, so that array carries state between calls. The button and keys have to be set before the
// frame begins, and the control runs inside it. The last test instead fills a camera from a
// workload's matrices.
struct Drag {
    const char* name;
    bool ctrl;
    bool alt;
    std::int32_t mouse[2];
    // The view's translation after the drag.
    float x, y, z;
};

class FreeCameraTest : public ::testing::Test {
protected:
    // A camera that is not enabled ignores drags, so the fixture switches it on.
    FreeCameraTest() { camera.enabled = 1; }

    void drag(const std::int32_t mouse[2], bool ctrl, bool alt, bool overWindow = false,
              std::int32_t displayWidth = 100, std::int32_t displayHeight = 100) {
        imgui.io().MouseDown[2] = true;
        // Both modifiers are written on each call, so none stays pressed from an earlier drag.
        imgui.io().KeysDown[ImGuiKeys::LeftCtrl] = ctrl;
        imgui.io().KeysDown[ImGuiKeys::LeftAlt] = alt;
        imgui.frame([&] {
            // Set inside the frame because ImGui works this flag out again when a new frame
            // starts, which would overwrite an earlier value.
            ImGui::GetIO().WantCaptureMouse = overWindow;
            const std::int32_t position[4] = {mouse[0], mouse[1], 0, 0};
            const std::int32_t display[4] = {displayWidth, displayHeight, 0, 0};
            DebuggerInspector::controlFreeCamera(previous, camera, position, display);
        });
    }

    test::HeadlessImGui imgui;
    FreeCamera camera;
    std::int32_t previous[4] = {0, 0, 0, 0};
};

TEST_F(FreeCameraTest, DragsMoveTheViewByAFifthOfTheDepthRangePerDisplay) {
    // (far - near) / 5 with the default planes 1 and 1000.
    const float s = 999.0f / 5.0f;
    // Here s is 199.8. Half the height gives -99.9 in y, and a dolly adds both axes: (25 + 25) /
    // 100 of s is 99.9. The last row also shows that ctrl wins over alt.
    const Drag drags[] = {
        {"pan across the width", false, false, {100, 0}, s, 0.0f, 0.0f},
        {"pan down half the height", false, false, {0, 50}, 0.0f, -s / 2.0f, 0.0f},
        {"dolly horizontally", true, false, {100, 0}, 0.0f, 0.0f, s},
        {"dolly vertically as much", true, false, {0, 100}, 0.0f, 0.0f, s},
        {"ctrl and alt dolly", true, true, {25, 25}, 0.0f, 0.0f, s / 2.0f},
    };
    for (const Drag& d : drags) {
        // A fresh camera and a previous position of zero make each target position the whole drag;
        // otherwise the moves would add up from row to row.
        FreeCamera fresh;
        fresh.enabled = 1;
        camera = fresh;
        previous[0] = 0;
        previous[1] = 0;
        drag(d.mouse, d.ctrl, d.alt);
        EXPECT_FLOAT_EQ(camera.view[3].x, d.x) << d.name;
        EXPECT_FLOAT_EQ(camera.view[3].y, d.y) << d.name;
        EXPECT_FLOAT_EQ(camera.view[3].z, d.z) << d.name;
        // The inverse of a pure translation is the same translation negated.
        EXPECT_FLOAT_EQ(camera.invView[3].x, -d.x) << d.name;
        EXPECT_FLOAT_EQ(camera.invView[3].z, -d.z) << d.name;
        EXPECT_EQ(previous[0], d.mouse[0]) << d.name;
        EXPECT_EQ(previous[1], d.mouse[1]) << d.name;
    }
    EXPECT_FLOAT_EQ(s, 199.8f);
}

TEST_F(FreeCameraTest, AltTurnsTheCameraFiveRadiansPerDisplayWidth) {
    // The test sets just the inverse, away from the origin, so the control has to derive the view
    // matrix from it; the product below checks that the two still match.
    camera.invView = float4x4::identity();
    camera.invView[3] = {7.0f, 8.0f, 9.0f, 1.0f};
    const std::int32_t mouse[2] = {100, 0};
    // 100 of 100 pixels make 5 radians, with a cosine of about 0.284 and a sine of about -0.959.
    // The drag has no vertical part, so the Y axis stays put.
    drag(mouse, false, true);
    const float c = std::cos(5.0f);
    const float s = std::sin(5.0f);
    EXPECT_NEAR(camera.invView[0].x, c, 1e-6f);
    EXPECT_NEAR(camera.invView[0].z, s, 1e-6f);
    EXPECT_NEAR(camera.invView[2].x, -s, 1e-6f);
    EXPECT_NEAR(camera.invView[1].y, 1.0f, 1e-6f);
    // The camera stays where it is.
    EXPECT_EQ(camera.invView[3].x, 7.0f);
    EXPECT_EQ(camera.invView[3].z, 9.0f);
    const float4x4 product = camera.view * camera.invView;
    for (int r = 0; r < 4; r++) {
        for (int k = 0; k < 4; k++) {
            EXPECT_NEAR(product[r][k], r == k ? 1.0f : 0.0f, 1e-4f);
        }
    }
}

TEST_F(FreeCameraTest, NothingMovesOverAWindowOrWithoutTheButtonButTheMouseIsTracked) {
    const std::int32_t mouse[2] = {40, 30};
    drag(mouse, false, false, true);
    EXPECT_EQ(camera.view, float4x4::identity());
    // The position is stored even when the drag is ignored. Otherwise the next real drag would
    // start from an old position and make the view jump.
    EXPECT_EQ(previous[0], 40);
    EXPECT_EQ(previous[1], 30);

    imgui.io().MouseDown[2] = false;
    const std::int32_t later[2] = {90, 10};
    // Written out because the drag helper presses the button itself.
    imgui.frame([&] {
        const std::int32_t position[4] = {later[0], later[1], 0, 0};
        const std::int32_t display[4] = {100, 100, 0, 0};
        DebuggerInspector::controlFreeCamera(previous, camera, position, display);
    });
    EXPECT_EQ(camera.view, float4x4::identity());
    EXPECT_EQ(previous[0], 90);

    camera.enabled = 0;
    drag(mouse, false, false);
    EXPECT_EQ(camera.view, float4x4::identity());
    EXPECT_EQ(previous[0], 40);
}

TEST_F(FreeCameraTest, ADisplayOfNoSizeMovesNothing) {
    const std::int32_t mouse[2] = {40, 30};
    // Dividing the drag by a width of zero would put infinities into the matrix, and these would
    // stay there for later frames.
    drag(mouse, false, false, false, 0, 0);
    EXPECT_EQ(camera.view, float4x4::identity());
    for (int r = 0; r < 4; r++) {
        EXPECT_TRUE(std::isfinite(camera.view[r].x));
    }
    EXPECT_EQ(previous[0], 40);
}

TEST(FreeCameraSetupTest, TakesTheProjectionsMatricesAndPlanes) {
    Workload workload;
    workload.framebufferPairs.resize(1);
    workload.framebufferPairCount = 1;
    // The 1 is the transform index: the camera has to take the second view and projection, while
    // entry 0 stays an identity that would give a different result.
    workload.framebufferPairs[0].addProjection(1, ProjectionType::Perspective);
    workload.drawData.viewTransforms.resize(2, float4x4::identity());
    workload.drawData.projTransforms.resize(2, float4x4::identity());
    workload.drawData.viewTransforms[1][3] = {1.0f, 2.0f, 3.0f, 1.0f};
    // A perspective projection with near 2, far 100 and a vertical field of view of 90 degrees.
    float4x4 projection = {};
    const float n = 2.0f;
    const float f = 100.0f;
    projection[0].x = 1.0f;
    projection[1].y = 1.0f;
    // With 2 and 100 this is -102 / 98, about -1.0408, and the entry in the last row is -400 / 98,
    // about -4.0816. The planes follow from these: -4.0816 / (-1.0408 - 1) = 2 and -4.0816 /
    // (-1.0408 + 1) = 100. The small divisor of the second magnifies rounding, hence the wider
    // tolerance for the far plane.
    projection[2].z = -(f + n) / (f - n);
    projection[2].w = -1.0f;
    projection[3].z = -2.0f * f * n / (f - n);
    workload.drawData.projTransforms[1] = projection;

    DebuggerInspector inspector;
    // A leftover index that the setup has to replace with the projection it is given.
    inspector.freeCamera.projectionIndex = 5;
    inspector.initFreeCamera(workload, 0, 0);
    EXPECT_EQ(inspector.freeCamera.enabled, 1);
    EXPECT_EQ(inspector.freeCamera.projectionIndex, 0u);
    EXPECT_EQ(inspector.freeCamera.view[3].y, 2.0f);
    EXPECT_FLOAT_EQ(inspector.freeCamera.invView[3].y, -2.0f);
    EXPECT_EQ(inspector.freeCamera.projection, projection);
    EXPECT_NEAR(inspector.freeCamera.nearPlane, n, 1e-4f);
    EXPECT_NEAR(inspector.freeCamera.farPlane, f, 1e-2f);
    EXPECT_NEAR(inspector.freeCamera.fieldOfView, 1.5707964f, 1e-5f);
}

} // namespace
} // namespace Lanth
