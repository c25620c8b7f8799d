/*
 * Feeds background, texture rectangle and object load commands to the S2DEX and S2DEX2 command
 * tables and checks the texture loads and rectangles they record. The fixture installs a table
 * before it sets up the state and the RDP, so a test only has to write its data and run a list.
 * Records and lists go into guest memory, the list runs, and the results are read back from the
 * current workload. They add up there until a full sync, so a test that runs several lists either
 * syncs in between or counts on from the earlier total.
 */
#include "display_list_fixture.hpp"

#include "lanth/core/gbi.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gbi_s2dex_cases {
namespace {

using lanth_test::RendererCore;

constexpr std::uint32_t List = 0x20000;
constexpr std::uint32_t Record = 0x30000;
constexpr std::uint32_t Image = 0x60000;
constexpr std::uint32_t EndList = 0xDF000000u;

// A background record's fields, in 10.2 and 10.5 as the console keeps them.
struct BackgroundRecord {
    std::uint16_t imageLeft = 0;
    // 64 pixels in 10.2 are 64 << 2 = 256. The frame starts out as large as the image, so a test
    // that wants a taller background raises both heights.
    std::uint16_t imageWidth = 64 << 2;
    std::int16_t frameLeft = 0;
    std::uint16_t frameWidth = 64 << 2;
    std::uint16_t imageTop = 0;
    std::uint16_t imageHeight = 64 << 2;
    std::int16_t frameTop = 0;
    std::uint16_t frameHeight = 64 << 2;
    std::uint32_t imageAddress = Image;
    std::uint8_t texelFormat = 0;
    // Size 2 means 16-bit texels, so the default image takes 64 * 64 * 2 = 8192 bytes from its
    // address.
    std::uint8_t texelSize = 2;
    std::uint16_t flipFlags = 0;
    // tmemWidth and tmemHeight for the copied form.
    std::uint16_t scaleX = 1024;
    std::uint16_t scaleY = 1024;
    std::int32_t imageOriginY = 0;
};

// Packs two 16-bit fields into one big-endian style word, the first in the upper half. Both are
// masked, so a negative value that was sign-extended cannot spill into its neighbour.
std::uint32_t halves(std::uint32_t high, std::uint32_t low) {
    return ((high & 0xFFFFu) << 16) | (low & 0xFFFFu);
}

struct Rect {
    std::int32_t uly;
    std::int32_t lry;
    bool operator==(const Rect&) const = default;
};

class S2DEXTest : public testing::Test {
protected:
    S2DEXTest() {
        use(&Lanth::GBI::setupS2DEX2);
        Lanth::State::Context context;
        context.interpreter = core.interpreter.get();
        // The lambda reads the member when it is called, so a test can set textureKnown after
        // construction and still change the answer.
        context.textureKnown = [this](std::uint64_t) { return textureKnown; };
        core.state->setup(context);
        rdp().setColorImage(0, 2, 320, 0x100000);
        // The scissor is given in quarter pixels and spans 320 by 240, so the 64 pixel wide
        // backgrounds at the origin are not cut at the sides.
        rdp().setScissor(0, 0, 0, 320 << 2, 240 << 2);
    }

    void use(void (*setup)(Lanth::GBI&)) { core.useTable(table, setup); }

    Lanth::RDP& rdp() { return *core.state->rdp; }

    // Lays the fields out word by word in the order the command reads them. The frame positions
    // are signed and go through uint16_t first to keep their bit pattern.
    void write(const BackgroundRecord& r) {
        core.word(Record + 0, halves(r.imageLeft, r.imageWidth));
        core.word(Record + 4, halves(static_cast<std::uint16_t>(r.frameLeft), r.frameWidth));
        core.word(Record + 8, halves(r.imageTop, r.imageHeight));
        core.word(Record + 12, halves(static_cast<std::uint16_t>(r.frameTop), r.frameHeight));
        core.word(Record + 16, r.imageAddress);
        core.word(Record + 20, (static_cast<std::uint32_t>(r.texelFormat) << 8) | r.texelSize);
        core.word(Record + 24, halves(0, r.flipFlags));
        core.word(Record + 28, halves(r.scaleX, r.scaleY));
        core.word(Record + 32, static_cast<std::uint32_t>(r.imageOriginY));
    }

    // Runs one background command of the S2DEX2 table (0x09 scaled, 0x0A copied).
    void background(std::uint32_t opcode, const BackgroundRecord& r) {
        write(r);
        core.list(List, {{opcode << 24, Record}, {EndList, 0}});
        core.run(List);
        // The flush closes the pending draw call; loads() and rects() look at the workload only
        // after it.
        core.state->flush();
    }

    const std::vector<Lanth::LoadOperation>& loads() { return core.workload().drawData.loadOperations; }

    // Collects the vertical extent of the recorded draw calls in drawing order, walking
    // framebuffer pairs, then projections, then calls. The order matters to the tests that compare
    // neighbouring strips.
    std::vector<Rect> rects() {
        std::vector<Rect> out;
        Lanth::Workload& workload = core.workload();
        for (std::uint32_t f = 0; f < workload.framebufferPairCount; f++) {
            const Lanth::FramebufferPair& pair = workload.framebufferPairs[f];
            for (std::uint32_t p = 0; p < pair.projectionCount; p++) {
                const Lanth::Projection& projection = pair.projections[p];
                for (std::uint32_t d = 0; d < projection.drawCallCount; d++) {
                    const Lanth::FixedRect& rect = projection.drawCalls[d].call.rect;
                    out.push_back({rect.uly, rect.lry});
                }
            }
        }
        return out;
    }

    RendererCore core;
    Lanth::GBI table;
    bool textureKnown = false;
};

TEST_F(S2DEXTest, CopiedBackgroundIsDrawnInStripsOfTheRowsTMEMHolds) {
    BackgroundRecord r;
    r.imageHeight = 400;
    r.frameHeight = 400;
    // In the copied form this field is the TMEM height, also in 10.2: 128 is 32 rows, against an
    // image of 400 / 4 = 100 rows.
    r.scaleY = 128;
    background(0x0A, r);
    // 100 pixel rows in strips of 32: three strips; the last 4 rows are not drawn.
    ASSERT_EQ(loads().size(), 3u);
    for (std::uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(loads()[i].type, Lanth::LoadOperation::Type::Tile);
        EXPECT_EQ(loads()[i].ult, 128 * i);
        // The lower bound names the last row itself, not the one after it: a strip of 32 rows ends
        // 31 << 2 = 124 after its start. In the same way the last of 64 columns is 252.
        EXPECT_EQ(loads()[i].lrt, 128 * i + 124);
        EXPECT_EQ(loads()[i].lrs, (64 << 2) - 4);
    }
    const std::vector<Rect> drawn = rects();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].uly, 0);
    EXPECT_EQ(drawn[1].uly, 128);
    EXPECT_EQ(drawn[2].uly, 256);
}

// Same record as the strip test, but the context reports the texture as known. One load then spans
// all 100 rows, ending at row 99 (396 in 10.2), including the 4 that the strips leave out.
TEST_F(S2DEXTest, KnownBackgroundIsDrawnWholeAsOneGroup) {
    textureKnown = true;
    BackgroundRecord r;
    r.imageHeight = 400;
    r.frameHeight = 400;
    r.scaleY = 128;
    background(0x0A, r);
    ASSERT_EQ(loads().size(), 1u);
    EXPECT_EQ(loads()[0].lrt, 400 - 4);
    EXPECT_EQ(rects().size(), 1u);
    const auto& groups = core.workload().drawCallGroups;
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].count, 1u);
    // The group and the tile hash override belong to this one background. If either stayed set, it
    // would carry over to the draws that follow.
    EXPECT_EQ(core.state->drawCallGroup.tag, nullptr);
    EXPECT_EQ(rdp().tileHashOverrides[0], nullptr);
}

// One background with a single size field set to zero. The last field goes into scaleY, so it
// holds TMEM rows for opcode 0x0A and a scale, 1024 being one, for 0x09.
struct EmptyCase {
    const char* name;
    std::uint32_t opcode;
    std::uint16_t imageWidth;
    std::uint16_t imageHeight;
    std::uint16_t tmemHeight;
};

const EmptyCase emptyCases[] = {
    {"CopiedWithoutHeight", 0x0A, 64 << 2, 0, 128},       {"CopiedWithoutWidth", 0x0A, 0, 64 << 2, 128},
    {"CopiedWithoutTMEMRows", 0x0A, 64 << 2, 64 << 2, 0}, {"ScaledWithoutHeight", 0x09, 64 << 2, 0, 1024},
    {"ScaledWithoutWidth", 0x09, 0, 64 << 2, 1024},
};

class EmptyBackgroundTest : public S2DEXTest, public testing::WithParamInterface<EmptyCase> {};

// The frame keeps its 64 by 64 size, so only the zero field can be what suppresses the draw. The
// null tag shows that the early way out leaves no group open either.
TEST_P(EmptyBackgroundTest, DrawsNothing) {
    const EmptyCase& c = GetParam();
    BackgroundRecord r;
    r.imageWidth = c.imageWidth;
    r.imageHeight = c.imageHeight;
    r.scaleY = c.tmemHeight;
    background(c.opcode, r);
    EXPECT_TRUE(loads().empty());
    EXPECT_TRUE(rects().empty());
    EXPECT_EQ(core.state->drawCallGroup.tag, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, EmptyBackgroundTest, testing::ValuesIn(emptyCases),
                         [](const testing::TestParamInfo<EmptyCase>& param) { return std::string(param.param.name); });

TEST_F(S2DEXTest, ScaledBackgroundStripsCoverTheVisibleRowsOnce) {
    BackgroundRecord r;
    background(0x09, r);
    const std::vector<Rect> drawn = rects();
    // More than one strip is needed for the loop below to compare anything, and the assertion also
    // keeps front() and back() off an empty vector.
    ASSERT_GT(drawn.size(), 1u);
    // 64 rows cover (64 × 1024 / 1024 − 1) AND NOT 3 = 252 (10.2): 63 screen rows.
    EXPECT_EQ(drawn.front().uly, 0);
    for (std::size_t i = 1; i < drawn.size(); i++) {
        // The bottom of a drawn strip is exclusive, so equality with the next top means neither a
        // gap nor a row drawn twice.
        EXPECT_EQ(drawn[i].uly, drawn[i - 1].lry) << "strip " << i;
    }
    EXPECT_EQ(drawn.back().lry, 63 << 2);
    // Every strip reads inside the image.
    for (const Lanth::LoadOperation& load : loads()) {
        EXPECT_GE(load.texture.address, Image);
        EXPECT_LT(load.texture.address, Image + 64u * 64u * 2u);
    }
}

TEST_F(S2DEXTest, ScaledBackgroundWithScaleZeroIsDrawnAtScaleOne) {
    BackgroundRecord r;
    background(0x09, r);
    const std::vector<Rect> atOne = rects();
    // Copied, not referenced: loads() returns the live vector of the current workload, and the
    // second run has to be compared with what the first one left.
    const std::vector<Lanth::LoadOperation> loadsAtOne = loads();

    // Moves on to a new workload, so that the results below come from the second run alone.
    core.state->fullSync();
    r.scaleX = 0;
    r.scaleY = 0;
    background(0x09, r);
    EXPECT_EQ(rects(), atOne);
    ASSERT_EQ(loads().size(), loadsAtOne.size());
    for (std::size_t i = 0; i < loads().size(); i++) {
        EXPECT_EQ(loads()[i].texture.address, loadsAtOne[i].texture.address) << "load " << i;
        EXPECT_EQ(loads()[i].lrt, loadsAtOne[i].lrt) << "load " << i;
    }
}

TEST_F(S2DEXTest, TextureRectangleNeedsTheRDPHalfAfterIt) {
    struct Family {
        void (*setup)(Lanth::GBI&);
        std::uint32_t half1;
        std::uint32_t half2;
    };
    // Both families use 0xE4 for the rectangle but differ in the opcodes of the two half commands
    // and of the end of the list, so the lists are built from the family's own values.
    for (const Family& family :
         {Family{&Lanth::GBI::setupS2DEX, 0xB4, 0xB3}, Family{&Lanth::GBI::setupS2DEX2, 0xE1, 0xF1}}) {
        use(family.setup);
        core.state->fullSync();
        const std::uint32_t end = family.setup == &Lanth::GBI::setupS2DEX ? 0xB8000000u : EndList;
        // Lower right corner at 64, 64 in 10.2: x is shifted by 2 for the fraction and by 12 for
        // its field, hence 14. The second word, 0, puts the upper left corner at the origin.
        const std::uint32_t rect = 0xE4000000u | (64u << 14) | (64u << 2);
        // Followed by anything else, the rectangle is ignored and the list goes on.
        core.list(List, {{rect, 0}, {family.half2 << 24, 0x1111}, {end, 0}});
        core.run(List);
        core.state->flush();
        EXPECT_TRUE(rects().empty());
        EXPECT_EQ(core.state->rdpHalf2, 0x1111u);

        // Followed by its half commands, it is drawn and they are consumed.
        core.list(List, {{rect, 0},
                         {family.half1 << 24, 0},
                         {family.half2 << 24, 0x04000400u},
                         {family.half2 << 24, 0x2222},
                         {end, 0}});
        // A marker: had the first half command run by itself it would have stored 0 here. That
        // 0x77 survives, while 0x2222 arrives, shows that exactly two commands were taken and the
        // list resumed behind them.
        core.state->rdpHalf1 = 0x77;
        core.run(List);
        core.state->flush();
        EXPECT_EQ(rects().size(), 1u);
        EXPECT_EQ(core.state->rdpHalf1, 0x77u);
        EXPECT_EQ(core.state->rdpHalf2, 0x2222u);
    }
}

TEST_F(S2DEXTest, ObjectLoadsWithTheSameStatusLoadOnce) {
    // Writes a load record with the given status flag and mask, then runs a list with one load
    // command on it. Loads are counted cumulatively across the calls.
    auto record = [this](std::uint32_t flag, std::uint32_t mask) {
        core.word(Record + 0, 0x33);
        core.word(Record + 4, Image);
        core.word(Record + 8, halves(0, 63));
        core.word(Record + 12, halves(0, 4));
        core.word(Record + 16, flag);
        core.word(Record + 20, mask);
        core.list(List, {{0x05000017u, Record}, {EndList, 0}});
        core.run(List);
    };
    record(1, 1);
    ASSERT_EQ(loads().size(), 1u);
    EXPECT_EQ(loads()[0].type, Lanth::LoadOperation::Type::Block);
    EXPECT_EQ(loads()[0].lrs, 63 * 4);
    record(1, 1);
    EXPECT_EQ(loads().size(), 1u);
    // Another flag of the same status word loads again.
    record(2, 2);
    EXPECT_EQ(loads().size(), 2u);
    // A task start of the S2DEX2 family forgets the status words.
    table.taskReset(core.state.get());
    record(1, 1);
    EXPECT_EQ(loads().size(), 3u);
}

} // namespace
} // namespace gbi_s2dex_cases
