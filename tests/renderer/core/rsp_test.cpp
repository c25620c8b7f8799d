#include "display_list_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace rsp_cases {
namespace {

using lanth_test::RendererCore;
namespace f = lanth_test::f3dex2;

constexpr std::uint32_t Identity = 0x30000;
constexpr std::uint32_t Viewport = 0x30100;
constexpr std::uint32_t Vertices = 0x31000;
constexpr std::uint32_t List = 0x20000;

class RSPTest : public testing::Test {
protected:
    void SetUp() override {
        testing::internal::CaptureStderr();
        core.startTask();
        testing::internal::GetCapturedStderr();
        core.identity(Identity);
        // Screen = clip × 0.5 + 0 on x, so a vertex x of 21 lands at 10.5.
        core.viewport(Viewport, 2, 2, 0, 0);
        core.list(List,
                  {f::matrix(Identity, 0x4 | 0x2), f::matrix(Identity, 0x2), f::viewport(Viewport), f::endList()});
        core.run(List);
    }

    // Loads three vertices at slots 0-2 and draws them under a geometry mode.
    void drawTriangle(std::uint32_t geometry) {
        core.vertex(Vertices, 21, -10, 0);
        core.vertex(Vertices + 16, 40, -10, 0);
        core.vertex(Vertices + 32, 21, -40, 0);
        core.list(List, {f::geometryMode(0xFFFFFFu, geometry), f::vertices(Vertices, 3, 0), f::triangle(0, 1, 2),
                         f::endList()});
        core.run(List);
    }

    RendererCore core;
};

TEST_F(RSPTest, SegmentedAddresses) {
    Lanth::RSP& rsp = *core.state->rsp;
    rsp.setSegment(6, 0x00100000);
    struct Case {
        bool extended;
        std::uint32_t address;
        std::uint32_t physical;
    };
    const Case cases[] = {
        {true, 0x80100000u, 0x00100000u},  // kept, then masked to 31 bits
        {false, 0x06000120u, 0x00100120u}, // segment 6's base plus the low 24 bits
        {false, 0x06000127u, 0x00100120u}, // low three bits masked off
        {false, 0x86000120u, 0x00100120u}, // bit 31 means nothing without extended addressing
        {true, 0x06000120u, 0x00100120u},  // segments still apply
        {false, 0x00FFFFFFu, 0x00FFFFF8u},
    };
    for (const Case& c : cases) {
        core.state->setExtendedRDRAM(c.extended);
        EXPECT_EQ(rsp.fromSegmented(c.address), c.physical) << std::hex << c.address;
    }
}

TEST_F(RSPTest, ModelviewPushAtFullDepthDoesNotGrowTheStack) {
    Lanth::RSP& rsp = *core.state->rsp;
    core.identity(Identity + 0x40);
    for (int i = 0; i < 40; i++) {
        rsp.matrix(i < 39 ? Identity : Identity + 0x40, rsp.pushMask | rsp.loadMask);
    }
    EXPECT_EQ(rsp.modelViewStackSize, Lanth::RSP::ModelViewStackSize);
    EXPECT_EQ(rsp.modelViewAddresses[Lanth::RSP::ModelViewStackSize - 1], Identity + 0x40);
    // A pop of 128 bytes pops two matrices; popping never goes below one level.
    core.list(List, {{0xD8380002u, 128}, f::endList()});
    core.run(List);
    EXPECT_EQ(rsp.modelViewStackSize, Lanth::RSP::ModelViewStackSize - 2);
    rsp.popMatrix(1000);
    EXPECT_EQ(rsp.modelViewStackSize, 1);
}

TEST_F(RSPTest, VertexLoadsPastTheLastSlotAreIgnored) {
    for (std::uint32_t i = 0; i < 32; i++) {
        core.vertex(Vertices + 16 * i, static_cast<std::int16_t>(i), 0, 0);
    }
    Lanth::DrawData& data = core.workload().drawData;
    const std::uint32_t before = data.vertexCount();
    core.state->rsp->setVertex(Vertices, 32, 240);
    EXPECT_EQ(data.vertexCount(), before);
    core.state->rsp->setVertex(Vertices, 16, 240);
    EXPECT_EQ(data.vertexCount(), before + 16);
    EXPECT_EQ(core.state->rsp->vertexIndices[255], before + 15);
    // The command names its end slot: end 32 with count 32 loads slots 0 to 31.
    core.list(List, {f::vertices(Vertices, 32, 0), f::endList()});
    core.run(List);
    EXPECT_EQ(data.vertexCount(), before + 48);
    EXPECT_EQ(core.state->rsp->vertexIndices[31], before + 47);
    EXPECT_EQ(core.state->rsp->vertexIndices[0], before + 16);
}

TEST_F(RSPTest, VertexLoadsOutsideGuestMemoryAreIgnored) {
    Lanth::DrawData& data = core.workload().drawData;
    const std::uint32_t before = data.vertexCount();
    core.state->rsp->setVertex(RendererCore::GuestSize - 16 * 4, 8, 0);
    EXPECT_EQ(data.vertexCount(), before);
    core.state->rsp->setVertex(RendererCore::GuestSize - 16 * 4, 4, 0);
    EXPECT_EQ(data.vertexCount(), before + 4);
}

TEST_F(RSPTest, BothCullBitsDropTheTriangle) {
    drawTriangle(0x600);
    EXPECT_EQ(core.state->drawCall.triangleCount, 0u);
    EXPECT_TRUE(core.workload().drawData.triIndices.empty());
}

TEST_F(RSPTest, FrontCullingReversesTheWinding) {
    drawTriangle(0x200);
    const auto& indices = core.workload().drawData.triIndices;
    ASSERT_EQ(indices.size(), 3u);
    const std::uint32_t* slots = core.state->rsp->vertexIndices;
    EXPECT_EQ(indices[0], slots[2]);
    EXPECT_EQ(indices[1], slots[1]);
    EXPECT_EQ(indices[2], slots[0]);
    EXPECT_EQ(core.state->drawCall.triangleCount, 1u);
}

TEST_F(RSPTest, TriangleRectangleTruncatesUpperLeftAndCeilsLowerRight) {
    drawTriangle(0);
    const Lanth::FixedRect& drawn = core.workload().currentFramebufferPair().drawnRect;
    // x from 10.5 to 20, y from 5 to 20 (screen y is flipped).
    EXPECT_EQ(drawn.ulx, 42);
    EXPECT_EQ(drawn.lrx, 80);
    EXPECT_EQ(drawn.uly, 20);
    EXPECT_EQ(drawn.lry, 80);
    const auto& data = core.workload().drawData;
    ASSERT_GE(data.screenPositions.size(), 1u);
    EXPECT_FLOAT_EQ(data.screenPositions[data.screenPositions.size() - 3].x, 10.5f);
}

TEST_F(RSPTest, LightIndicesAreBounded) {
    Lanth::RSP& rsp = *core.state->rsp;
    core.word(0x32000, 0x11223300u);
    rsp.setLight(200, 0x32000);
    rsp.setLightColor(200, 0xFFFFFFFFu);
    rsp.setLightCount(255);
    EXPECT_LE(rsp.lightCount, Lanth::RSP::LightSlots - 1);
    // The ambient slot follows the last light; a 24-byte-a-light move word of
    // a huge count stays inside the table too.
    core.list(List, {{0xDB020000u, 0xFFFFFFFFu}, f::endList()});
    core.run(List);
    EXPECT_LE(rsp.lightCount, Lanth::RSP::LightSlots - 1);
}

TEST_F(RSPTest, InsertMatrixKeepsTheFractions) {
    Lanth::RSP& rsp = *core.state->rsp;
    rsp.modelViewProjection[0][2] = 7.25f;
    rsp.modelViewProjection[0][3] = -1.5f;
    rsp.insertMatrix(0x0004, 0x00020003u);
    EXPECT_FLOAT_EQ(rsp.modelViewProjection[0][2], 2.25f);
    EXPECT_FLOAT_EQ(rsp.modelViewProjection[0][3], 3.5f);
    // Offsets past the matrix do nothing.
    rsp.insertMatrix(0x0FFC, 0xFFFFFFFFu);
}

} // namespace
} // namespace rsp_cases
