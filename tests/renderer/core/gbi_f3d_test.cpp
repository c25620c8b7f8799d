/*
 * Runs short hand-encoded display lists through the command table of one microcode family and
 * checks the RSP and RDP state or the triangles they leave behind. A test installs its table with
 * use, puts vertices, matrices or lights and the list into guest memory, runs the list and reads
 * the result from the core. Each list closes with its family's own end command: 0xB8 for the F3D
 * and GE007 tables, endList for F3DEX2.
 */
#include "display_list_fixture.hpp"

#include "lanth/core/gbi.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using lanth_test::RendererCore;
namespace f = lanth_test::f3dex2;

constexpr std::uint32_t List = 0x20000;
constexpr std::uint32_t Vertices = 0x31000;

// Runs lists through one family's table, built the way recognition builds it.
class CommandTableTest : public testing::Test {
protected:
    void use(void (*setup)(Lanth::GBI&)) { core.useTable(table, setup); }

    // Loads 16 vertices into slots 0 to 15 with the F3D vertex command.
    void loadSixteen() {
        for (std::uint32_t i = 0; i < 16; i++) {
            core.vertex(Vertices + 16 * i, static_cast<std::int16_t>(i), static_cast<std::int16_t>(i), 0);
        }
        // Goes straight to the RSP instead of through a list, so the vertices load the same way
        // whichever table is installed.
        core.state->rsp->setVertex(Vertices, 16, 0);
    }

    // The slots of the triangles recorded, by their draw-data vertices.
    std::vector<std::uint32_t> drawnSlots() {
        std::vector<std::uint32_t> slots;
        for (std::uint32_t index : core.workload().drawData.triIndices) {
            // A triangle index names a draw-data vertex, so it is traced back through the RSP's
            // slot map; an index that none of the 16 slots holds is left out and shortens the
            // result.
            for (std::uint32_t slot = 0; slot < 16; slot++) {
                if (core.state->rsp->vertexIndices[slot] == index) {
                    slots.push_back(slot);
                    break;
                }
            }
        }
        return slots;
    }

    RendererCore core;
    Lanth::GBI table;
};

TEST_F(CommandTableTest, FourTrianglesTakeBytesOfTheSecondWordAndNibblesOfTheFirst) {
    use(&Lanth::GBI::setupGE007);
    loadSixteen();
    // Nibbles 1, 2 and 3, 0 of the second word, lowest first, give two corners each, and nibbles 4
    // and 5 of the first word the third: (1, 2, 4) and (3, 0, 5). The remaining two triangles are
    // all zeros and record nothing.
    core.list(List, {{0xB1000054u, 0x00000321u}, {0xB8000000u, 0}});
    core.run(List);
    EXPECT_EQ(drawnSlots(), (std::vector<std::uint32_t>{1, 2, 4, 3, 0, 5}));
}

TEST_F(CommandTableTest, F3DSlotsAreDividedByTen) {
    use(&Lanth::GBI::setupF3D);
    loadSixteen();
    // 25, 36 and 47 become slots 2, 3 and 4: the division drops the remainder.
    core.list(List, {{0xBF000000u, (25u << 16) | (36u << 8) | 47u}, {0xB8000000u, 0}});
    core.run(List);
    EXPECT_EQ(drawnSlots(), (std::vector<std::uint32_t>{2, 3, 4}));
}

TEST_F(CommandTableTest, F3DForcedMatrixSkipsTheThreeCommandsCarryingIt) {
    use(&Lanth::GBI::setupF3D);
    core.identity(0x30000);
    core.list(List, {{0x039E0000u, 0x30000},
                     {0xBC000806u, 0x1000}, // segment 2
                     {0xBC000C06u, 0x2000}, // segment 3
                     {0xBC001006u, 0x3000}, // segment 4
                     {0xBC001406u, 0x4000}, // segment 5
                     {0xB8000000u, 0}});
    core.run(List);
    const auto& segments = core.state->rsp->segments;
    EXPECT_EQ(segments[2], 0u);
    EXPECT_EQ(segments[3], 0u);
    EXPECT_EQ(segments[4], 0u);
    // The fourth write has to land, which shows that the skip ends after exactly three commands.
    // Its offset 0x14 divided by 4 is segment 5.
    EXPECT_EQ(segments[5], 0x4000u);
}

TEST_F(CommandTableTest, F3DEX2LightMovesPickLookAtOrLightByOffset) {
    use(&Lanth::GBI::setupF3DEX2);
    // A direction of (0, 0, 127) at bytes 8-10 and a colour at bytes 0-2.
    core.word(0x32000, 0x40506000u);
    core.word(0x32008, 0x00007F00u);
    // The offset byte counts 8-byte units and a record takes 24 bytes: 3 gives 24, the second
    // look-at record, while 6 in the next list gives 48, light 0.
    core.list(List, {{0xDC000300u | 10u, 0x32000}, f::endList()});
    core.run(List);
    EXPECT_FLOAT_EQ(core.state->rsp->lookAt.y.z, 1.0f);
    EXPECT_EQ(core.state->rsp->lights[0][3], 0);
    core.list(List, {{0xDC000600u | 10u, 0x32000}, f::endList()});
    core.run(List);
    // Light 0 holds the record in RDRAM's word order.
    EXPECT_EQ(core.state->rsp->lights[0][3], 0x40);
}

TEST_F(CommandTableTest, F3DEX2OtherModeWithoutRoomForItsShiftUsesShiftZero) {
    use(&Lanth::GBI::setupF3DEX2);
    // Length 32 at k = 8 would shift by -8.
    core.list(List, {{0xE300081Fu, 0xA5A5A5A5u}, f::endList()});
    core.run(List);
    EXPECT_EQ(core.state->rdp->otherModeH, 0xA5A5A5A5u);
}

TEST_F(CommandTableTest, F3DEX2MatrixPushBitIsInverted) {
    use(&Lanth::GBI::setupF3DEX2);
    core.identity(0x30000);
    // The command's raw parameter byte 0 means push and multiply.
    core.list(List, {{0xDA380000u, 0x30000}, {0xDA380001u, 0x30000}, f::endList()});
    core.run(List);
    EXPECT_EQ(core.state->rsp->modelViewStackSize, 2);
}

TEST_F(CommandTableTest, UnknownMoveMemoryIndicesAreReported) {
    use(&Lanth::GBI::setupF3DEX2);
    core.list(List, {{0xDC000277u, 0x1234}, f::endList()});
    testing::internal::CaptureStderr();
    core.run(List);
    const std::string log = testing::internal::GetCapturedStderr();
    // The text stops at "n=", so the number printed after it is free to vary.
    EXPECT_NE(log.find("[qzvx][movemem] UNIMPLEMENTED index=0x77 ofs=0x02 w1=0x00001234 n="), std::string::npos);
}

} // namespace
