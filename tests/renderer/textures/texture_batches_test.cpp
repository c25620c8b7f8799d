// The batches in which a frame's draws bind their textures to the raster
// programs' arrays of a fixed size.

#include "lanth/textures/texture_batches.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Lanth::TextureBatchPlan;
using Tile = TextureBatchPlan::Tile;
// Marks a tile that has no element yet. place() overwrites it with the element it picks, while any
// other starting value is taken as an element the tile must keep.
constexpr std::uint32_t No = TextureBatchPlan::NoElement;

// One tile per texture, the source the texture's number.
std::vector<Tile> tilesOf(std::initializer_list<std::uint64_t> identities) {
    // The identity doubles as the source, so a check such as batch.sources[2] == 12 shows that
    // both values landed at the same element. An identity of 0 makes a tile with nothing to bind.
    std::vector<Tile> tiles;
    for (const std::uint64_t identity : identities) {
        tiles.push_back({identity, static_cast<std::uint32_t>(identity), No});
    }
    return tiles;
}

// Hands over the vector's own storage, so the elements place() picks are written back into the
// caller's tiles. The result is the index of the batch the draw went to.
std::uint32_t place(TextureBatchPlan& plan, std::vector<Tile>& tiles) {
    return plan.place(tiles.data(), static_cast<std::uint32_t>(tiles.size()));
}

TEST(TextureBatchPlan, DrawsShareABatchUntilTheirTexturesNoLongerFit) {
    TextureBatchPlan plan;
    plan.begin(4);
    std::vector<Tile> first = tilesOf({10, 11});
    std::vector<Tile> second = tilesOf({12, 10});
    std::vector<Tile> third = tilesOf({13, 14});
    // Texture 13 is already in batch 1 by the time this draw comes, so it joins that batch at
    // element 0 and takes up no further room.
    std::vector<Tile> fourth = tilesOf({13});
    EXPECT_EQ(place(plan, first), 0u);
    EXPECT_EQ(place(plan, second), 0u);
    // Three of four elements taken: two new textures open the next batch.
    EXPECT_EQ(place(plan, third), 1u);
    EXPECT_EQ(place(plan, fourth), 1u);
    EXPECT_EQ(plan.batchCount, 2u);
    EXPECT_EQ(plan.unplaced, 0u);

    EXPECT_EQ(first[0].element, 0u);
    EXPECT_EQ(first[1].element, 1u);
    EXPECT_EQ(second[0].element, 2u);
    EXPECT_EQ(second[1].element, 0u) << "a texture the batch holds keeps its element";
    EXPECT_EQ(third[0].element, 0u);
    EXPECT_EQ(third[1].element, 1u);
    EXPECT_EQ(fourth[0].element, 0u);

    const TextureBatchPlan::Batch& batch = plan.batches[0];
    EXPECT_EQ(batch.used, 3u);
    // The list is as long as the capacity from the start, and 0 stands at the elements still free.
    EXPECT_EQ(batch.identities, (std::vector<std::uint64_t>{10, 11, 12, 0}));
    EXPECT_EQ(batch.sources[2], 12u);
    EXPECT_EQ(plan.batches[1].identities, (std::vector<std::uint64_t>{13, 14, 0, 0}));
}

TEST(TextureBatchPlan, ThreeHundredTexturesFillBatchesOfTheCapacityInDrawOrder) {
    TextureBatchPlan plan;
    constexpr std::uint32_t Capacity = 34;
    plan.begin(Capacity);
    // The identities run from 1 to 300 because 0 would mean nothing to bind.
    for (std::uint64_t k = 0; k < 300; k++) {
        std::vector<Tile> tiles = tilesOf({k + 1});
        // With 34 elements a batch, k = 33 gives batch 0 element 33, and k = 34 opens batch 1 at
        // element 0.
        EXPECT_EQ(place(plan, tiles), k / Capacity);
        EXPECT_EQ(tiles[0].element, k % Capacity);
    }
    // The division rounds up: 333 / 34 is 9, which is eight full batches with 272 textures and a
    // ninth with the other 28.
    EXPECT_EQ(plan.batchCount, (300 + Capacity - 1) / Capacity);
    EXPECT_EQ(plan.unplaced, 0u);
    // A new frame starts over with one empty batch.
    plan.begin(Capacity);
    EXPECT_EQ(plan.batchCount, 1u);
    EXPECT_EQ(plan.batches[0].used, 0u);
}

TEST(TextureBatchPlan, ATileThatHasAnElementKeepsItAndTheOthersGoRoundIt) {
    TextureBatchPlan plan;
    plan.begin(4);
    // Placed by an earlier run at element 2; a new texture beside it.
    std::vector<Tile> tiles = {{20, 5, 2}, {21, 6, No}};
    EXPECT_EQ(place(plan, tiles), 0u);
    EXPECT_EQ(tiles[0].element, 2u);
    EXPECT_EQ(tiles[1].element, 0u);
    EXPECT_EQ(plan.batches[0].identities, (std::vector<std::uint64_t>{21, 0, 20, 0}));
    EXPECT_EQ(plan.batches[0].sources[2], 5u);

    // Element 2 holds another texture now: the draw goes to a batch of its own.
    std::vector<Tile> clash = {{22, 7, 2}};
    EXPECT_EQ(place(plan, clash), 1u);
    EXPECT_EQ(clash[0].element, 2u);
    EXPECT_EQ(plan.batches[1].identities, (std::vector<std::uint64_t>{0, 0, 22, 0}));
    // The same texture at its own element stays in the open batch.
    std::vector<Tile> again = {{22, 7, 2}};
    EXPECT_EQ(place(plan, again), 1u);
    // The count is of the distinct textures bound, not of the tiles placed: two draws with texture
    // 22 still use one element.
    EXPECT_EQ(plan.batches[1].used, 1u);
}

TEST(TextureBatchPlan, TilesWithNothingToBindTakeNoElement) {
    TextureBatchPlan plan;
    plan.begin(2);
    // Identity 0 stands for nothing to bind. Those tiles report element 0 without claiming it, so
    // texture 30 can take element 0 as well and the batch counts one used element.
    std::vector<Tile> tiles = tilesOf({0, 30, 0});
    EXPECT_EQ(place(plan, tiles), 0u);
    EXPECT_EQ(tiles[0].element, 0u);
    EXPECT_EQ(tiles[1].element, 0u);
    EXPECT_EQ(tiles[2].element, 0u);
    EXPECT_EQ(plan.batches[0].used, 1u);
    EXPECT_EQ(plan.unplaced, 0u);
}

TEST(TextureBatchPlan, WhatNoBatchCanHoldIsCountedAndSamplesElementZero) {
    struct Case {
        const char* name;
        std::vector<Tile> tiles;
        std::vector<std::uint32_t> elements;
        std::uint32_t unplaced;
    };
    // In the first case 1 and 2 fill both elements, and 3 falls back to element 0 and is counted.
    // In the second, element 7 does not exist with a capacity of 2, so that tile is counted and
    // set to 0, which leaves element 0 free for texture 2.
    const Case cases[] = {
        {"more textures in one draw than a batch holds", tilesOf({1, 2, 3}), {0, 1, 0}, 1},
        {"an element past the arrays", {{1, 1, 7}, {2, 2, No}}, {0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureBatchPlan plan;
        plan.begin(2);
        std::vector<Tile> tiles = c.tiles;
        place(plan, tiles);
        // The loop below indexes the expected elements by tile, so a mismatch in length has to
        // stop the test here.
        ASSERT_EQ(tiles.size(), c.elements.size());
        for (std::size_t i = 0; i < tiles.size(); i++) {
            EXPECT_EQ(tiles[i].element, c.elements[i]) << i;
        }
        EXPECT_EQ(plan.unplaced, c.unplaced);
        EXPECT_EQ(plan.batchCount, 1u) << "an empty batch is not left behind";
    }
}

} // namespace
