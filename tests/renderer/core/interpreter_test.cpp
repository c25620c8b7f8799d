/*
 * Runs display lists and raw RDP streams through the interpreter and checks the state they leave
 * behind. The fixture first starts a task so that a command table is selected; the start tests use
 * a bare core because they look at that selection itself. Lists are written into guest memory and
 * run by address, while raw streams are handed over as byte ranges that may end in the middle of a
 * command. Segment commands serve as markers in many lists: a segment that holds its value proves
 * the command was reached, and one still at zero proves it was not.
 */
#include "display_list_fixture.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using lanth_test::RendererCore;
namespace f = lanth_test::f3dex2;

class InterpreterTest : public testing::Test {
protected:
    void SetUp() override {
        // Captures what the task start prints and drops it, which keeps the test output readable.
        testing::internal::CaptureStderr();
        core.startTask();
        testing::internal::GetCapturedStderr();
        // Without a table no command runs, and checks that expect a zero would then pass for the
        // wrong reason. A fatal failure here skips the test body.
        ASSERT_NE(core.interpreter->currentGBI, nullptr);
    }

    RendererCore core;
};

TEST(InterpreterStartTest, FirstTaskAtAddressZeroAttemptsNoMatch) {
    RendererCore core;
    testing::internal::CaptureStderr();
    core.interpreter->loadUCodeGBI(0, 0, true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(core.interpreter->currentGBI, nullptr);
    // Without a table no command runs.
    core.list(0x10000, {f::segment(3, 0x123458), f::endList()});
    core.run(0x10000);
    EXPECT_EQ(core.state->rsp->segments[3], 0u);
}

TEST(InterpreterStartTest, AnUnknownMicrocodeIsHashedOncePerAddressPair) {
    RendererCore core;
    testing::internal::CaptureStderr();
    core.interpreter->loadUCodeGBI(0x8000, 0x9000, true);
    const std::string first = testing::internal::GetCapturedStderr();
    // A second capture, so that the output of the repeated call is judged apart from the first.
    // The same address pair must print nothing the second time.
    testing::internal::CaptureStderr();
    core.interpreter->loadUCodeGBI(0x8000, 0x9000, true);
    EXPECT_NE(first.find("[qzv][gbi]"), std::string::npos);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(InterpreterTest, CallsReturnBranchesDoNotAndEndListStops) {
    // main: call A; signature call B; signature branch C; (never reached)
    core.list(0x20000, {f::call(0x21000), f::signature(3, 0x22000), f::signature(4, 0x23000), f::segment(1, 0xBAD)});
    core.list(0x21000, {f::segment(2, 0x100), f::endList()});
    core.list(0x22000, {f::segment(3, 0x200), f::endList()});
    // C ends the top-level list: the branch pushed nothing.
    core.list(0x23000, {f::segment(4, 0x300), f::endList(), f::segment(5, 0xBAD)});
    core.run(0x20000);
    const auto& segments = core.state->rsp->segments;
    EXPECT_EQ(segments[2], 0x100u);
    EXPECT_EQ(segments[3], 0x200u);
    EXPECT_EQ(segments[4], 0x300u);
    // Segment 1 would be set if the branch to C had returned to the main list, and segment 5 if C
    // had run on past its end.
    EXPECT_EQ(segments[1], 0u);
    EXPECT_EQ(segments[5], 0u);
    EXPECT_TRUE(core.state->displayListStack.empty());
}

TEST_F(InterpreterTest, QueryWritesOneAtTheResolvedAddress) {
    // A value other than 0 or 1, so the check can only pass if the query wrote here. Segment 5 is
    // based at 0x100000, so 0x05000040 resolves to 0x100040.
    core.word(0x100040, 0xCAFEF00Du);
    core.list(0x20000, {f::segment(5, 0x100000), f::signature(0, 0x05000040), f::endList()});
    core.run(0x20000);
    EXPECT_EQ(core.word(0x100040), 1u);
}

TEST_F(InterpreterTest, ExtendedOpcodeHidesARealCommandUntilCleared) {
    // 0xDB (move word) becomes the extended opcode: its segment command reaches
    // the extended table (index 0x060000 + ..., above 51: nothing).
    core.list(0x20000,
              {f::signature(1, 0xDB), f::segment(6, 0x4000), f::signature(2, 0), f::segment(7, 0x5000), f::endList()});
    core.run(0x20000);
    EXPECT_EQ(core.state->rsp->segments[6], 0u);
    // The clearing command works because it does not use the hidden opcode itself. After it 0xDB
    // means move word again and segment 7 is set.
    EXPECT_EQ(core.state->rsp->segments[7], 0x5000u);
    EXPECT_EQ(core.interpreter->extendedOpcode, 0);
}

TEST_F(InterpreterTest, FullSyncSwitchesExtendedCommandsOffAndRaisesTheDPInterrupt) {
    core.list(0x20000, {f::signature(1, 0xDB), f::fullSync(), f::segment(6, 0x4000), f::endList()});
    // Read before the run, because the full sync inside the list advances it by one.
    const std::uint64_t before = core.state->workloadId;
    core.run(0x20000);
    EXPECT_EQ(core.state->rsp->segments[6], 0x4000u);
    EXPECT_EQ(core.state->workloadId, before + 1);
    EXPECT_EQ(core.miInterrupt & 0x20u, 0x20u);
}

TEST_F(InterpreterTest, ExtendedCommandsReachTheirOperations) {
    // Extended commands carry this opcode in the top byte and their index in the low bits. The
    // noise strength is scaled by 1024, so 2048 is 2.0. The texcoord parameters are signed halves
    // with two fraction bits: 0x0008 is 8 / 4 = 2.0 and 0xFFFC is -4 / 4 = -1.0.
    const std::uint32_t op = 0xD0;
    core.list(0x20000, {f::signature(1, op),
                        {op << 24 | 9, 30},           // refresh rate 30
                        {op << 24 | 43, 2048},        // dither noise 2.0
                        {op << 24 | 50, 0x0008FFFCu}, // texcoord parameters 2.0, -1.0
                        {op << 24 | 13, 0},           // pop no matrix group
                        {op << 24 | 99, 0},           // no such command
                        f::endList()});
    core.run(0x20000);
    EXPECT_EQ(core.state->refreshRateOverride, 30);
    EXPECT_FLOAT_EQ(core.state->ditherNoiseStrength, 2.0f);
    EXPECT_FLOAT_EQ(core.state->texcoordParameters[0], 2.0f);
    EXPECT_FLOAT_EQ(core.state->texcoordParameters[1], -1.0f);
    // The overrides last beyond the end of a list; it is the full sync that puts the defaults
    // back.
    core.list(0x20000, {f::fullSync(), f::endList()});
    core.run(0x20000);
    EXPECT_EQ(core.state->refreshRateOverride, 0xFFFF);
    EXPECT_FLOAT_EQ(core.state->ditherNoiseStrength, 1.0f);
    EXPECT_FLOAT_EQ(core.state->texcoordParameters[0], 8092.0f);
}

TEST_F(InterpreterTest, ExtendedFillRectangleConsumesItsSecondWord) {
    const std::uint32_t op = 0xD0;
    // FillRect with no alignment origins; then a segment command that must run.
    core.list(0x20000, {f::signature(1, op),
                        {op << 24 | 3, 0x800800u},
                        {(8u << 16) | 8u, (40u << 16) | 40u},
                        f::segment(9, 0x900),
                        f::endList()});
    core.run(0x20000);
    EXPECT_EQ(core.state->drawCall.rect, Lanth::FixedRect(8, 8, 40, 40));
    EXPECT_EQ(core.state->rsp->segments[9], 0x900u);
}

TEST_F(InterpreterTest, ReturnStackHasADepthLimit) {
    // A list that calls itself forever: calls past the limit are not made and
    // every made call returns.
    core.list(0x20000, {f::call(0x20000), f::endList()});
    core.run(0x20000);
    EXPECT_TRUE(core.state->displayListStack.empty());
}

TEST_F(InterpreterTest, ListsLeavingGuestMemoryEnd) {
    core.list(0x20000, {f::jump(0x1FFFF8), f::endList()});
    // No end of list follows this command, so stopping depends on the address check. Segment 2
    // staying at zero shows the list ends before the command is run.
    core.list(0x1FFFF8, {f::segment(2, 0x100)});
    core.run(0x20000);
    EXPECT_EQ(core.state->rsp->segments[2], 0u);
}

// A raw 0x0F triangle: edge, shade, texture and depth blocks (22 words).
std::vector<std::uint32_t> rawTriangle() {
    // Sizes in 32-bit words: edge 8, shade 16, texture 16 and depth 4, which makes 44 and puts the
    // blocks at offsets 0, 8, 24 and 40. Slopes not set below stay zero.
    std::vector<std::uint32_t> words(44, 0);
    words[0] = 0x0F000000u | (120u & 0xFFFFu); // yl = 30.0
    words[1] = (80u << 16) | 40u;              // ym = 20.0, yh = 10.0
    words[2] = 50u << 16;                      // xl = 50.0
    words[4] = 5u << 16;                       // xh = 5.0
    // The major edge moves half a pixel per row: from x = 5 at row 10 it reaches 5 + 0.5 * 20 = 15
    // at row 30.
    words[5] = 0x8000u;                        // dxhdy = 0.5
    // Shade: R = 255, A = 51 (integer halves); no slopes.
    words[8] = 255u << 16;
    words[9] = 51u;
    // Texture: S = 32.0, T = 16.0.
    words[24] = (32u << 16) | 16u;
    // Depth: Z = 0.5.
    words[40] = 0x40000000u;
    return words;
}

TEST_F(InterpreterTest, RawTriangleSplitOverThreeCallsRunsOnceIntact) {
    std::vector<std::uint32_t> stream = rawTriangle();
    stream.push_back(0x37000000u); // set fill colour, after the triangle
    stream.push_back(0x12345678u);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.data());
    const std::size_t total = stream.size() * 4;
    Lanth::DrawData& data = core.workload().drawData;
    // The triangle takes 176 bytes and the cuts fall at 60 and 130, the second inside a 32-bit
    // word. The first two calls can therefore only store bytes, and the third must join them
    // without losing or repeating one.
    core.interpreter->processRDPLists(0, bytes, bytes + 60);
    core.interpreter->processRDPLists(0, bytes + 60, bytes + 130);
    EXPECT_TRUE(data.rdpPositions.empty());
    core.interpreter->processRDPLists(0, bytes + 130, bytes + total);
    ASSERT_EQ(data.rdpPositions.size(), 12u);
    // Three vertices of x, y, z, w: the top and bottom of the major edge, then the middle one at
    // xl = 50 and ym = 20.
    const float positions[12] = {5, 10, 0.5f, 1, 15, 30, 0.5f, 1, 50, 20, 0.5f, 1};
    for (int i = 0; i < 12; i++) {
        EXPECT_FLOAT_EQ(data.rdpPositions[i], positions[i]) << i;
    }
    ASSERT_EQ(data.rdpColors.size(), 12u);
    EXPECT_FLOAT_EQ(data.rdpColors[0], 1.0f);
    // Alpha 51 of 255 is 0.2.
    EXPECT_FLOAT_EQ(data.rdpColors[3], 0.2f);
    ASSERT_EQ(data.rdpTexcoords.size(), 6u);
    // S and T are s10.5, 32 units a texel: S = 32 is texel 1, T = 16 half a texel.
    EXPECT_FLOAT_EQ(data.rdpTexcoords[0], 1.0f);
    EXPECT_FLOAT_EQ(data.rdpTexcoords[1], 0.5f);
    EXPECT_EQ(core.state->drawCall.triangleCount, 1u);
    EXPECT_EQ(core.state->rdp->fillColorStack[0], 0x12345678u);
    // Nothing is left waiting: the fill colour command behind the triangle was read to its last
    // byte.
    EXPECT_EQ(core.state->rdp->remainingBytes, 0u);
}

TEST_F(InterpreterTest, RawEdgeOnlyTriangleIsBlackAndFlat) {
    std::vector<std::uint32_t> stream = rawTriangle();
    // Swaps only the opcode and keeps the edge data in the low 24 bits. Opcode 0x08 has no further
    // blocks, so the stream is cut to the 8 edge words, and depth, colour and texture coordinates
    // must come out as zero with w at 1.
    stream[0] = (stream[0] & 0x00FFFFFFu) | 0x08000000u;
    stream.resize(8);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.data());
    core.interpreter->processRDPLists(0, bytes, bytes + 32);
    const Lanth::DrawData& data = core.workload().drawData;
    ASSERT_EQ(data.rdpPositions.size(), 12u);
    for (int v = 0; v < 3; v++) {
        EXPECT_EQ(data.rdpPositions[4 * v + 2], 0.0f);
        EXPECT_EQ(data.rdpPositions[4 * v + 3], 1.0f);
        EXPECT_EQ(data.rdpColors[4 * v], 0.0f);
        EXPECT_EQ(data.rdpTexcoords[2 * v], 0.0f);
    }
}

TEST_F(InterpreterTest, RawStreamWithNullEndProcessesNothing) {
    // A complete fill colour command, so the register would read 0xABCD if the null end were not
    // respected.
    const std::uint32_t stream[2] = {0x37000000u, 0xABCDu};
    core.interpreter->processRDPLists(0, reinterpret_cast<const std::uint8_t*>(stream), nullptr);
    EXPECT_EQ(core.state->rdp->fillColorStack[0], 0u);
}

TEST_F(InterpreterTest, TextureRectangleInAListConsumesThreeCommands) {
    core.list(0x20000, {{0xE4000000u | (40u << 12) | 40u, (8u << 12) | 8u},
                        {0xE1000000u, 0},
                        {0xF1000000u, (1024u << 16) | 1024u},
                        f::segment(2, 0x220),
                        f::endList()});
    core.run(0x20000);
    EXPECT_EQ(core.state->drawCall.rect, Lanth::FixedRect(8, 8, 40, 40));
    EXPECT_EQ(core.state->drawCall.rectDsdx, 1024);
    // Had the third command run by itself, its word 0x04000400 would be stored here. Zero means
    // the rectangle took it, and segment 2 shows that the list went on right behind it.
    EXPECT_EQ(core.state->rdpHalf2, 0u);
    EXPECT_EQ(core.state->rsp->segments[2], 0x220u);
}

} // namespace
