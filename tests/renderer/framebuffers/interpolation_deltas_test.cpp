// Vertex, tile and look-at deltas between paired elements of two workloads.

#include "interpolation_fixture.hpp"

#include "lanth/framebuffers/interpolation_deltas.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace Lanth::test {
namespace {

// Two workloads, each with world transform 1 drawing the given vertices.
struct VertexPair {
    std::unique_ptr<Workload> current = std::make_unique<Workload>();
    std::unique_ptr<Workload> previous = std::make_unique<Workload>();
    // make passes these on without clearing them, so a check on a flag being 0 only means
    // something on a fresh pair. The tests build a new VertexPair for each case.
    VertexDeltaFlags flags;

    // The previous frame comes first here, while makeVertexDeltas takes the current workload
    // first. Positions come as three floats per vertex and texture coordinates as two, so both
    // lists of a frame must describe the same number of vertices.
    VertexPair(std::initializer_list<float> previousPositions, std::initializer_list<float> previousTexcoords,
               std::initializer_list<float> currentPositions, std::initializer_list<float> currentTexcoords) {
        WorkloadBuilder v(*previous);
        v.world(float4x4::identity());
        v.vertices(previousPositions, previousTexcoords);
        WorkloadBuilder c(*current);
        c.world(float4x4::identity());
        c.vertices(currentPositions, currentTexcoords);
    }
    // Both workloads gave their vertices to world transform 1, hence the two 1s. The deltas land
    // in the current workload's arrays, which the two accessors below read.
    void make(std::uint8_t vertexMode, std::uint8_t texcoordMode) {
        makeVertexDeltas(*current, *previous, 1, 1, vertexMode, texcoordMode, flags);
    }
    const std::vector<float>& positionDeltas() const { return current->drawData.positionDeltas; }
    const std::vector<float>& texcoordDeltas() const { return current->drawData.texcoordDeltas; }
};

TEST(VertexDeltasTest, TexcoordStepsBeyondHalfAPeriodLoseWholePeriods) {
    struct Case {
        float previous, current, period, expected;
    };
    const Case cases[] = {
        {0.0f, 0.875f, 1.0f, -0.125f},
        {0.05f, 0.95f, 1.0f, 0.95f - 0.05f - 1.0f},
        {0.0f, 0.25f, 1.0f, 0.25f},
        // Halves go away from zero.
        {0.0f, 1.5f, 1.0f, -0.5f},
        {0.0f, -1.5f, 1.0f, 0.5f},
        {0.0f, 2.5f, 1.0f, -0.5f},
        {0.0f, 7.0f, 4.0f, -1.0f},
        // Without a positive period nothing is corrected (and nothing turns NaN).
        {0.0f, 0.875f, 0.0f, 0.875f},
        {0.0f, 0.875f, -1.0f, 0.875f},
    };
    // The comparison below is exact, so the expected value of the 0.05 to 0.95 case is spelled as
    // the same float subtractions instead of as -0.1, which would differ in the last bits.
    for (const Case& c : cases) {
        VertexPair pair({0, 0, 0}, {c.previous, 0.0f}, {0, 0, 0}, {c.current, 2.0f});
        // The periods are set on the current workload only: entry 0 serves s and entry 1 serves t.
        pair.current->texcoordParameters[0] = c.period;
        pair.current->texcoordParameters[1] = 1.0f;
        pair.make(0, 1);
        EXPECT_EQ(pair.texcoordDeltas()[0], c.expected) << c.previous << " to " << c.current << " period " << c.period;
        // The t axis has its own period: a step of 2 with period 1 is no motion.
        EXPECT_EQ(pair.texcoordDeltas()[1], 0.0f);
        EXPECT_EQ(pair.flags.texcoordDeltasProduced, 1);
        EXPECT_EQ(pair.flags.positionDeltasProduced, 0);
    }
}

// Vertex mode 1 writes position deltas if the positions differ. Texture mode 1 writes texture
// deltas whatever the positions do, while mode 2 writes them only if the positions stand still.
// Mode 0 leaves its array and its flag alone.
TEST(VertexDeltasTest, ModesAndRanges) {
    // Positions moved by (1, 2, 3); texture coordinates moved by 0.25.
    const auto moved = [] {
        return VertexPair({0, 0, 0, 1, 1, 1}, {0, 0, 0, 0}, {1, 2, 3, 2, 3, 4}, {0.25f, 0.25f, 0.25f, 0.25f});
    };
    // The texture coordinates move here just as in the other pair, so a different result between
    // the two can only come from the positions.
    const auto still = [] {
        return VertexPair({0, 0, 0, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 1, 1, 1}, {0.25f, 0.25f, 0.25f, 0.25f});
    };
    {
        VertexPair p = moved();
        p.make(1, 0);
        // Each delta is current minus previous, per component: the second vertex goes from (1, 1,
        // 1) to (2, 3, 4), which again gives (1, 2, 3).
        EXPECT_EQ(p.positionDeltas(), (std::vector<float>{1, 2, 3, 1, 2, 3}));
        EXPECT_EQ(p.flags.positionDeltasProduced, 1);
        EXPECT_EQ(p.flags.texcoordDeltasProduced, 0);
        EXPECT_EQ(p.texcoordDeltas(), (std::vector<float>{0, 0, 0, 0}));
    }
    {
        // Vertex mode with unchanged positions: no deltas, no flag.
        VertexPair p = still();
        p.make(1, 0);
        EXPECT_EQ(p.flags.positionDeltasProduced, 0);
        // Six zeros and not an empty array: the delta arrays already have their full length once
        // the vertices are added, and makeVertexDeltas only fills in a range of them.
        EXPECT_EQ(p.positionDeltas(), (std::vector<float>{0, 0, 0, 0, 0, 0}));
    }
    {
        // Texture mode 2 on moved positions: the flag, but no deltas.
        VertexPair p = moved();
        p.make(0, 2);
        EXPECT_EQ(p.flags.texcoordDeltasProduced, 1);
        EXPECT_EQ(p.flags.positionDeltasProduced, 0);
        EXPECT_EQ(p.texcoordDeltas(), (std::vector<float>{0, 0, 0, 0}));
        EXPECT_EQ(p.positionDeltas(), (std::vector<float>{0, 0, 0, 0, 0, 0}));
    }
    {
        // Texture mode 2 on still geometry: a scrolling texture.
        VertexPair p = still();
        p.make(0, 2);
        EXPECT_EQ(p.texcoordDeltas(), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
    }
    {
        // Texture mode 1 on moved geometry.
        VertexPair p = moved();
        p.make(0, 1);
        EXPECT_EQ(p.texcoordDeltas(), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
    }
    {
        // Equal texture coordinates: flagged (the array goes up whole) but nothing written.
        VertexPair p({0, 0, 0}, {0.5f, 0.5f}, {0, 0, 0}, {0.5f, 0.5f});
        // Nines stand in for the usual zeros, because a written delta of 0 could not be told from
        // an entry that was left alone.
        p.current->drawData.texcoordDeltas = {9.0f, 9.0f};
        p.make(0, 1);
        EXPECT_EQ(p.flags.texcoordDeltasProduced, 1);
        EXPECT_EQ(p.texcoordDeltas(), (std::vector<float>{9.0f, 9.0f}));
    }
    {
        // Ranges of different length: nothing at all.
        VertexPair p({0, 0, 0}, {0, 0}, {1, 2, 3, 4, 5, 6}, {0.5f, 0.5f, 0.5f, 0.5f});
        // One vertex against two. Both modes are on, so the length check has to stop positions and
        // texture coordinates alike.
        p.make(1, 1);
        EXPECT_EQ(p.flags.positionDeltasProduced, 0);
        EXPECT_EQ(p.flags.texcoordDeltasProduced, 0);
        EXPECT_EQ(p.positionDeltas(), (std::vector<float>(6, 0.0f)));
        EXPECT_EQ(p.texcoordDeltas(), (std::vector<float>(4, 0.0f)));
    }
}

// Only the transform's own vertices change: the range ends where the next
// transform's begins, and the last one's at the vertex count.
TEST(VertexDeltasTest, RangesFollowTheFirstVertices) {
    auto previous = std::make_unique<Workload>();
    auto current = std::make_unique<Workload>();
    for (Workload* w : {previous.get(), current.get()}) {
        // Only the current frame's transforms 2 and 3 are shifted. Transform 1 owns vertex 0,
        // transform 2 owns vertices 1 and 2, and transform 3 owns vertex 3, which makes floats 0
        // to 2, 3 to 8 and 9 to 11 of the position array.
        const float shift = w == current.get() ? 10.0f : 0.0f;
        WorkloadBuilder b(*w);
        b.world(float4x4::identity());
        b.vertices({1, 1, 1}, {0, 0});
        b.world(float4x4::identity());
        b.vertices({shift, 0, 0, shift, 0, 0}, {0, 0, 0, 0});
        b.world(float4x4::identity());
        b.vertices({shift + 1, 0, 0}, {0, 0});
    }
    VertexDeltaFlags flags;
    makeVertexDeltas(*current, *previous, 2, 2, 1, 0, flags);
    // Vertex 3 moved by 10 as well, yet floats 9 to 11 are still zero: a range running one vertex
    // too far would show up there.
    EXPECT_EQ(current->drawData.positionDeltas, (std::vector<float>{0, 0, 0, 10, 0, 0, 10, 0, 0, 0, 0, 0}));
    makeVertexDeltas(*current, *previous, 3, 3, 1, 0, flags);
    EXPECT_EQ(current->drawData.positionDeltas[9], 10.0f);
    // Transform 0 has no vertices and nothing to change.
    makeVertexDeltas(*current, *previous, 0, 0, 1, 1, flags);
    EXPECT_EQ(current->drawData.positionDeltas[0], 0.0f);
}

// lrs follows uls at a distance of 124, so moving uls scrolls the s axis as a whole, while ult and
// lrt are fixed and the t axis stands still. Coordinates and shifts are stored as the bits of
// floats, and the mask and size words as plain integers.
GPUTile tile(float uls, std::uint32_t masks = 32, std::uint32_t cms = 0) {
    GPUTile t;
    t.words[GPUTile::Fmt] = 2;
    t.words[GPUTile::Siz] = 2;
    t.words[GPUTile::Line] = 64;
    t.words[GPUTile::MaskS] = masks;
    t.words[GPUTile::MaskT] = 32;
    t.words[GPUTile::ShiftS] = std::bit_cast<std::uint32_t>(1.0f);
    t.words[GPUTile::ShiftT] = std::bit_cast<std::uint32_t>(1.0f);
    t.words[GPUTile::ULS] = std::bit_cast<std::uint32_t>(uls);
    t.words[GPUTile::ULT] = std::bit_cast<std::uint32_t>(8.0f);
    t.words[GPUTile::LRS] = std::bit_cast<std::uint32_t>(uls + 124.0f);
    t.words[GPUTile::LRT] = std::bit_cast<std::uint32_t>(132.0f);
    t.words[GPUTile::CMS] = cms;
    return t;
}

// One tile in each of two workloads, matched frame after frame with the last
// frame's record as history.
struct TileRun {
    std::unique_ptr<Workload> previous = std::make_unique<Workload>();
    std::unique_ptr<Workload> current = std::make_unique<Workload>();
    WorkloadInterpolation history;
    WorkloadInterpolation records;
    std::uint8_t tileMotion = 0;

    // The returned reference points into records, which the next call replaces, so read the result
    // before matching again or take the new reference, as the scroll test does.
    const TileInterpolation& match(const GPUTile& before, const GPUTile& now, bool withHistory = true) {
        previous->drawData.tiles = {before};
        current->drawData.tiles = {now};
        records = WorkloadInterpolation{};
        // One record per current tile and one used mark per previous tile must exist before
        // matchTiles runs. Starting from fresh ones keeps the last frame's matches from blocking
        // this frame's pair.
        records.tiles.assign(1, TileInterpolation{});
        records.previousTileUsed.assign(1, false);
        tileMotion = 0;
        matchTiles({{0, 0}}, *current, *previous, records, withHistory ? &history : nullptr, tileMotion);
        // The record is kept even when this call ran without history, so a first call with false
        // still supplies the delta for the second.
        history = records;
        return records.tiles[0];
    }
};

TEST(TileDeltasTest, AScrollKeepsItsDeltaAcrossTheWrap) {
    TileRun run;
    const TileInterpolation* r = &run.match(tile(0.0f), tile(4.0f), false);
    EXPECT_EQ(r->matched, 1);
    EXPECT_EQ(r->delta[0], 4.0f);
    EXPECT_EQ(r->start[0], 4.0f) << "the first pairing starts at the current value";
    EXPECT_EQ(run.tileMotion, 1);
    EXPECT_TRUE(run.records.previousTileUsed[0]);

    // The start is the current value less the delta in the history: 8 - 4 = 4. Without history
    // nothing is taken off, which is why the first pairing started at 4 itself.
    r = &run.match(tile(4.0f), tile(8.0f));
    EXPECT_EQ(r->delta[0], 4.0f);
    EXPECT_EQ(r->start[0], 4.0f);

    // 124 back to 0: predicted 128 equals 0 modulo 4 × 32.
    r = &run.match(tile(124.0f), tile(0.0f));
    // The plain step would be -124. The old value plus the history delta is 124 + 4 = 128, a whole
    // 4 × 32 away from 0, so the scroll is taken to go on with delta 4 and to start at 0 - 4.
    EXPECT_EQ(r->delta[0], 4.0f);
    EXPECT_EQ(r->start[0], -4.0f);
    // lrs moved the same way; ult and lrt never moved.
    EXPECT_EQ(r->delta[2], 4.0f);
    // The delta and start arrays run in the order uls, ult, lrs, lrt.
    EXPECT_EQ(r->delta[1], 0.0f);
    EXPECT_EQ(r->start[1], 8.0f);
    EXPECT_EQ(r->start[3], 132.0f);
}

TEST(TileDeltasTest, JumpsAndClampedAxes) {
    struct Case {
        const char* name;
        std::uint32_t masks, cms;
        float to;
        float expectedDelta;
    };
    // History delta 4; the tile comes from 0.
    const Case cases[] = {
        {"a step below twice the mask", 32, 0, 63.0f, 63.0f},
        {"a jump of twice the mask keeps the delta", 32, 0, 64.0f, 4.0f},
        {"clamped, a step below twice the mask", 32, 2, 63.0f, 63.0f},
        {"clamped, a jump keeps the delta", 32, 2, 64.0f, 4.0f},
        {"clamped, a whole period on is not the same place", 32, 2, 4.0f + 128.0f, 4.0f},
        {"no mask never takes a delta", 0, 0, 1.0f, 4.0f},
    };
    // A new delta is taken only while the step is below twice the mask: 63 is under 2 × 32 and 64
    // is not. With mask 0 the limit is 0, so even a step of 1 keeps the history's 4.
    for (const Case& c : cases) {
        TileRun run;
        run.history.tiles.assign(1, TileInterpolation{});
        run.history.tiles[0].delta[0] = 4.0f;
        const TileInterpolation& r = run.match(tile(0.0f, c.masks, c.cms), tile(c.to, c.masks, c.cms));
        EXPECT_EQ(r.delta[0], c.expectedDelta) << c.name;
        // The start uses the history's delta and not the new one: for the step to 63 it is 59,
        // although the recorded delta is 63.
        EXPECT_EQ(r.start[0], c.to - 4.0f) << c.name;
    }
}

TEST(TileDeltasTest, OnlyTilesOfOneKindPairOnce) {
    TileRun run;
    GPUTile other = tile(4.0f);
    other.words[GPUTile::Siz] = 3;
    EXPECT_EQ(run.match(tile(0.0f), other, false).matched, 0) << "different pixel size";
    GPUTile nan = tile(4.0f);
    nan.words[GPUTile::ShiftS] = std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN());
    GPUTile nanBefore = tile(0.0f);
    // Both tiles carry the very same NaN bits, so a comparison of the raw words would pair them;
    // the shifts have to be compared as floats.
    nanBefore.words[GPUTile::ShiftS] = nan.words[GPUTile::ShiftS];
    EXPECT_EQ(run.match(nanBefore, nan, false).matched, 0) << "NaN shifts are never equal";

    // A previous tile already taken, and a current record already matched.
    run.previous->drawData.tiles = {tile(0.0f), tile(0.0f)};
    run.current->drawData.tiles = {tile(4.0f), tile(4.0f)};
    WorkloadInterpolation records;
    records.tiles.assign(2, TileInterpolation{});
    records.previousTileUsed.assign(2, false);
    std::uint8_t motion = 0;
    // Pairs name the current tile first. Once {0, 1} has taken previous tile 1, {1, 1} is refused
    // and {1, 0} matches the two tiles left over. Were {1, 1} handled first, both others would be
    // refused and current tile 0 would stay unmatched.
    matchTiles({{0, 1}, {1, 1}, {1, 0}}, *run.current, *run.previous, records, nullptr, motion);
    EXPECT_EQ(records.tiles[0].matched, 1);
    EXPECT_EQ(records.tiles[1].matched, 1);
    EXPECT_TRUE(records.previousTileUsed[0]);
    EXPECT_TRUE(records.previousTileUsed[1]);

    // A still tile matches without motion.
    TileRun still;
    still.match(tile(8.0f), tile(8.0f), false);
    EXPECT_EQ(still.records.tiles[0].matched, 1);
    EXPECT_EQ(still.tileMotion, 0);
}

ProjectionDrawCall tiledDraw(std::uint32_t first, std::uint32_t count) {
    ProjectionDrawCall d;
    d.call.tileIndex = first;
    d.call.tileCount = count;
    return d;
}

TEST(TileDeltasTest, TilePairsFromMatchedDraws) {
    auto current = std::make_unique<Workload>();
    auto previous = std::make_unique<Workload>();
    current->drawData.tileTextureKeys.resize(4);
    previous->drawData.tileTextureKeys.resize(4);
    // The current draw covers tiles 2 and 3, the previous one tiles 0 and 1. By position they pair
    // as 2 with 0 and 3 with 1; only the first of these pairs has equal keys, 7 and 7, against 8
    // and 9.
    current->drawData.tileTextureKeys[2].hash = 7;
    current->drawData.tileTextureKeys[3].hash = 8;
    previous->drawData.tileTextureKeys[0].hash = 7;
    previous->drawData.tileTextureKeys[1].hash = 9;
    const std::uint64_t tileBit = DrawMatchTileBit;
    // The automatic value includes the tile bit. Keys are compared only if both draws are
    // automatic; with one automatic side, position alone decides.
    const std::uint64_t automatic = DrawMatchTileBit | DrawMatchTileAutomaticBit;
    struct Case {
        const char* name;
        std::uint32_t currentCount, previousCount;
        std::uint64_t currentValue, previousValue;
        IndexPairSet expected;
    };
    const Case cases[] = {
        {"both with the tile bit", 2, 2, tileBit, tileBit, {{2, 0}, {3, 1}}},
        {"automatic on both: equal keys only", 2, 2, automatic, automatic, {{2, 0}}},
        {"automatic on one side", 2, 2, automatic, tileBit, {{2, 0}, {3, 1}}},
        {"different counts", 2, 1, tileBit, tileBit, {}},
        {"no tiles", 0, 0, tileBit, tileBit, {}},
        {"no tile bit", 2, 2, DrawMatchOrderedBit, tileBit, {}},
    };
    for (const Case& c : cases) {
        IndexPairSet pairs;
        addTilePairs(tiledDraw(2, c.currentCount), c.currentValue, *current, tiledDraw(0, c.previousCount),
                     c.previousValue, *previous, pairs);
        EXPECT_EQ(pairs, c.expected) << c.name;
    }
}

TEST(LookAtDeltasTest, PairsNeedLightingAndTexgenOnBoth) {
    auto current = std::make_unique<Workload>();
    auto previous = std::make_unique<Workload>();
    // A draw's look-at is found through its first index. Start 3 in the current workload gives
    // vertex 2, whose entry is (6 << 2) | 3 = 27, and 27 >> 2 is look-at 6; the two low bits are
    // not part of the index. The previous draw goes through vertex 1 to look-at 4.
    current->drawData.triIndices = {0, 1, 2, 2, 1, 0};
    current->drawData.lookAtIndices = {(5u << 2) | 1u, 0, (6u << 2) | 3u};
    previous->drawData.triIndices = {1, 0, 0};
    previous->drawData.lookAtIndices = {0, (4u << 2) | 1u};
    auto lit = [](std::uint32_t geometry, std::uint32_t start) {
        ProjectionDrawCall d;
        d.call.geometryMode = geometry;
        d.triIndexStart = start;
        return d;
    };
    IndexPairSet pairs;
    addLookAtPair(lit(0x60000, 3), *current, lit(0x60005, 0), *previous, pairs);
    EXPECT_EQ(pairs, (IndexPairSet{{6, 4}}));
    // The set keeps growing, and previous look-at 4 may appear in it twice. Taking each previous
    // look-at only once is left to matchLookAts.
    addLookAtPair(lit(0x60000, 0), *current, lit(0x60000, 0), *previous, pairs);
    EXPECT_EQ(pairs, (IndexPairSet{{5, 4}, {6, 4}}));
    // Both bits of 0x60000 are needed, so either one alone fails, on the current side as well as
    // on the previous. The extra bits of 0x60005 above did no harm.
    for (const std::uint32_t missing : {0x20000u, 0x40000u, 0u}) {
        IndexPairSet none;
        addLookAtPair(lit(missing, 0), *current, lit(0x60000, 0), *previous, none);
        addLookAtPair(lit(0x60000, 0), *current, lit(missing, 0), *previous, none);
        EXPECT_TRUE(none.empty()) << missing;
    }
}

TEST(LookAtDeltasTest, MatchedLookAtsHoldTheirChange) {
    auto current = std::make_unique<Workload>();
    auto previous = std::make_unique<Workload>();
    current->drawData.lookAts = {RSPLookAt{{1.0f, 0.5f, 0.0f}, {0.0f, 1.0f, 0.25f}}, RSPLookAt{}};
    previous->drawData.lookAts = {RSPLookAt{{0.5f, 0.5f, 1.0f}, {0.0f, 0.0f, 0.0f}}};
    WorkloadInterpolation records;
    records.lookAts.assign(2, LookAtInterpolation{});
    records.previousLookAtUsed.assign(1, false);
    std::uint8_t matched = 0;
    // Both current look-ats ask for the single previous one. {0, 0} gets it, which leaves record 1
    // unmatched.
    matchLookAts({{0, 0}, {1, 0}}, *current, *previous, records, nullptr, matched);
    EXPECT_EQ(matched, 1);
    const LookAtInterpolation& r = records.lookAts[0];
    EXPECT_EQ(r.matched, 1);
    EXPECT_EQ(r.deltaX[0], 0.5f);
    EXPECT_EQ(r.deltaX[1], 0.0f);
    EXPECT_EQ(r.deltaX[2], -1.0f);
    // The records hold four floats per axis for a look-at's three, and the fourth stays 0.
    EXPECT_EQ(r.deltaX[3], 0.0f);
    EXPECT_EQ(r.deltaY[1], 1.0f);
    EXPECT_EQ(r.deltaY[2], 0.25f);
    EXPECT_EQ(records.lookAts[1].matched, 0) << "the previous look-at was taken";

    std::uint8_t none = 0;
    WorkloadInterpolation empty;
    // With no pairs the records are not touched, so they need not be sized first.
    matchLookAts({}, *current, *previous, empty, nullptr, none);
    EXPECT_EQ(none, 0);
}

} // namespace
} // namespace Lanth::test
