// Framebuffer operations recorded on lavapipe under the validation layer, with
// a recording wrapper around the worker's real command list.

#include "lanth/framebuffers/framebuffer_manager.hpp"
#include "lanth/framebuffers/render_target_manager.hpp"

#include "../forwarding_command_list.hpp"
#include "framebuffer_gpu_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Lanth {
namespace {

using namespace test;

// Kept without the segment bits: the manager and the target keys take this value as it is, while
// guest memory writes add 0x80000000 to it.
constexpr std::uint32_t FramebufferAddress = 0x100000;
constexpr std::uint32_t Width = 16;
constexpr std::uint32_t Height = 16;
// RGBA5551: full red and full green, both opaque.
constexpr std::uint16_t Red = 0xF801;
// In 5-5-5-1 layout green fills bits 6 to 10 and alpha is bit 0, so 31 << 6 | 1 = 0x07C1.
constexpr std::uint16_t Green = 0x07C1;

// Each test describes operations with tileCopy and reinterpret, passes them to run, then checks
// the recorded calls, the manager's tileCopies entries or the pixels read back. The source is one
// 16 x 16 framebuffer, whose colour edge at x = 8 shows which columns a copy took.
class FramebufferOperationsTest : public FramebufferGpuTest {
protected:
    void SetUp() override {
        FramebufferGpuTest::SetUp();
        framebuffer = &manager->get(FramebufferAddress, 2, Width, Height);
        framebuffer->fmt = 0;
        // In bytes: 16 x 16 texels of two bytes each, 512 in all.
        framebuffer->ramSize = Width * Height * 2;
        // Left half red, right half green.
        for (std::uint32_t y = 0; y < Height; y++) {
            for (std::uint32_t x = 0; x < Width; x++) {
                machine.put_u16(0x80000000u + FramebufferAddress + (y * Width + x) * 2, x < Width / 2 ? Red : Green);
            }
        }
        // Has to follow the pixel loop, because it takes the contents from guest memory;
        // performOperations later gets them through ramBuffer.
        manager->storeRAM(ramBuffer, machine.rdram(), GuestMemorySize, 0);
    }
    void TearDown() override {
        // The target manager is a member of this fixture, so without this call its targets would
        // live until the fixture's destructor, which runs after the base TearDown.
        targetManager.destroyAll();
        FramebufferGpuTest::TearDown();
    }

    // The region is in unscaled framebuffer pixels, with right and bottom exclusive: left 4 and
    // right 12 give a copy 8 wide at scale 1. The id is the key under which the result appears in
    // manager->tileCopies.
    static FramebufferOperation tileCopy(std::uint64_t id, std::uint32_t left, std::uint32_t top, std::uint32_t right,
                                         std::uint32_t bottom) {
        FramebufferOperation operation;
        operation.type = FramebufferOperation::Type::CreateTileCopy;
        operation.address = FramebufferAddress;
        operation.tileCopyId = id;
        operation.descriptor.address = FramebufferAddress;
        operation.descriptor.siz = 2;
        operation.descriptor.left = left;
        operation.descriptor.top = top;
        operation.descriptor.right = right;
        operation.descriptor.bottom = bottom;
        return operation;
    }

    // Reads a 16-bit source (size 2, format 0) as 8-bit texels with a palette (size 1, format 2).
    // The source id must name a tile copy that has been set up, or the operation is skipped.
    static FramebufferOperation reinterpret(std::uint64_t source, std::uint64_t destination, std::uint64_t tlutHash) {
        FramebufferOperation operation;
        operation.type = FramebufferOperation::Type::ReinterpretTile;
        operation.sourceId = source;
        operation.sourceSiz = 2;
        operation.sourceFmt = 0;
        operation.destinationId = destination;
        operation.destinationSiz = 1;
        operation.destinationFmt = 2;
        operation.tlutHash = tlutHash;
        return operation;
    }

    // Sets up and records a list, then executes it; returns what was recorded.
    std::vector<ForwardingCommandList::Call> run(const std::vector<FramebufferOperation>& operations) {
        const float scale[2] = {1.0f, 1.0f};
        // Setup comes first: it sizes and creates the copies' textures, which the operations then
        // draw into. It runs outside the wrapper, so its own commands are not among the returned
        // calls.
        manager->performTileCopies(worker.get(), operations, scale, targetManager, &grownTargets);
        auto calls = recordThrough(*worker, true, [&] {
            manager->performOperations(worker.get(), scratchPool, ramBuffer, library(), nullptr, operations,
                                       targetManager, scale, 0, 1);
        });
        worker->execute();
        // Waiting here lets a test read a texture back, or start another run on the same worker,
        // once this one has finished.
        worker->wait();
        return calls;
    }

    static std::size_t count(const std::vector<ForwardingCommandList::Call>& calls, const std::string& name) {
        return static_cast<std::size_t>(
            std::count_if(calls.begin(), calls.end(), [&](const auto& call) { return call.name == name; }));
    }
    // Returns calls.size() when the name is absent, so check the result against the size before
    // indexing with it.
    static std::size_t firstIndex(const std::vector<ForwardingCommandList::Call>& calls, const std::string& name) {
        for (std::size_t i = 0; i < calls.size(); i++) {
            if (calls[i].name == name) {
                return i;
            }
        }
        return calls.size();
    }

    // The calls from the bind of the tile-copy pipeline on; the refills before
    // it draw as well.
    std::vector<ForwardingCommandList::Call> copyPass(const std::vector<ForwardingCommandList::Call>& calls) const {
        for (std::size_t i = 0; i < calls.size(); i++) {
            if (calls[i].name == "pipeline" && calls[i].object == library()->textureCopy.pipeline.get()) {
                return {calls.begin() + static_cast<std::ptrdiff_t>(i), calls.end()};
            }
        }
        // An empty result means that the copy pipeline was never bound, which is how tests see
        // that no copy was drawn.
        return {};
    }

    Framebuffer* framebuffer = nullptr;
    FramebufferRAMBuffer ramBuffer;
    RenderTargetManager targetManager;
    // Filled by performTileCopies and not cleared between runs, so it gathers targets over a whole
    // test.
    FramebufferManager::RenderTargetSet grownTargets;
};

TEST_F(FramebufferOperationsTest, AnEmptyListRecordsNothing) {
    EXPECT_TRUE(run({}).empty());
}

TEST_F(FramebufferOperationsTest, TextureGrowsPastItsRoundedSizeAndIsReusedBelowIt) {
    struct Step {
        std::uint32_t right;
        bool newTexture;
        std::uint32_t textureWidth;
    };
    // 12 rounds up to 32; 15 and 6 still fit.
    const Step steps[] = {{12, true, 32}, {15, false, 32}, {6, false, 32}};
    // Null at first, so the first step's texture counts as new.
    const kestra::RenderTexture* previous = nullptr;
    for (const Step& step : steps) {
        const auto calls = run({tileCopy(7, 0, 0, step.right, 8)});
        const TileCopy& copy = manager->tileCopies.at(7);
        ASSERT_NE(copy.texture, nullptr);
        EXPECT_EQ(copy.textureCreated, 0) << "cleared by the run that recorded it";
        EXPECT_EQ(copy.width, step.right);
        EXPECT_EQ(copy.textureWidth, step.textureWidth);
        EXPECT_EQ(count(calls, "discard"), step.newTexture ? 1u : 0u) << step.right;
        EXPECT_EQ(copy.texture.get() != previous, step.newTexture) << step.right;
        previous = copy.texture.get();
    }

    // At scale 3 the same region is 45 pixels wide: a new 64-pixel texture.
    const float scale[2] = {3.0f, 3.0f};
    // Only the setup half runs here, so textureCreated is still 1 below; run would have cleared
    // it. Sizes round up to multiples of 32: 15 x 3 = 45 becomes 64, and 8 x 3 = 24 becomes 32.
    manager->performTileCopies(worker.get(), {tileCopy(7, 0, 0, 15, 8)}, scale, targetManager, &grownTargets);
    const TileCopy& grown = manager->tileCopies.at(7);
    EXPECT_EQ(grown.width, 45u);
    EXPECT_EQ(grown.textureWidth, 64u);
    EXPECT_EQ(grown.textureHeight, 32u);
    EXPECT_EQ(grown.textureCreated, 1);
    EXPECT_NE(grown.framebuffer, nullptr);
}

TEST_F(FramebufferOperationsTest, ATileCopyReadsBackItsRegionOfTheRefilledTarget) {
    // The region straddles the colour edge: copy columns 0 to 3 come from red columns 4 to 7, and
    // columns 4 to 7 from green columns 8 to 11.
    run({tileCopy(7, 4, 4, 12, 12)});
    RenderTarget& color = targetManager.get(RenderTargetKey{FramebufferAddress, Width, 2, RenderTargetKey::Color});
    EXPECT_EQ(grownTargets.count(&color), 1u);
    const TileCopy& copy = manager->tileCopies.at(7);
    ASSERT_EQ(copy.width, 8u);
    ASSERT_EQ(copy.height, 8u);
    // The whole rounded 32 x 32 texture is read, so rows are 32 pixels apart although only the
    // top-left 8 x 8 holds the copy.
    const std::vector<std::uint8_t> pixels = readTexture(copy.texture.get(), 32, 32);
    for (std::uint32_t y = 0; y < 8; y++) {
        for (std::uint32_t x = 0; x < 8; x++) {
            const std::uint8_t* pixel = &pixels[(y * 32 + x) * 4];
            const bool green = x + 4 >= Width / 2;
            ASSERT_EQ(pixel[0], green ? 0 : 255) << x << "," << y;
            ASSERT_EQ(pixel[1], green ? 255 : 0) << x << "," << y;
            ASSERT_EQ(pixel[2], 0) << x << "," << y;
        }
    }
}

TEST_F(FramebufferOperationsTest, CopiesFromOneTargetBindItsSetOnce) {
    // The two copies have different ids and regions but share a source, so only the draw is
    // repeated.
    const auto calls = copyPass(run({tileCopy(7, 0, 0, 8, 8), tileCopy(9, 8, 8, 16, 16)}));
    EXPECT_EQ(count(calls, "draw"), 2u);
    EXPECT_EQ(count(calls, "graphicsSet"), 1u);
    EXPECT_EQ(count(calls, "pipeline"), 1u);
}

TEST_F(FramebufferOperationsTest, ACopyOutsideItsSourceIsNotDrawn) {
    // Columns 20 to 24 lie wholly beyond the 16-pixel source. Setup still creates the texture;
    // only the draw is left out.
    const auto calls = run({tileCopy(7, 20, 0, 24, 8)});
    EXPECT_TRUE(copyPass(calls).empty());
    EXPECT_NE(manager->tileCopies.at(7).texture, nullptr);
}

TEST_F(FramebufferOperationsTest, ACopyThenItsReinterpretationDrawsBeforeTheDispatch) {
    // With no texture cache the palette is missing: both read the dummy palette.
    const auto calls = copyPass(run({tileCopy(7, 0, 0, 8, 4), reinterpret(7, 8, 0x1234)}));
    // Searched in the copy pass only, since a refill's earlier draw would satisfy the order check
    // by itself.
    const std::size_t draw = firstIndex(calls, "draw");
    const std::size_t dispatch = firstIndex(calls, "dispatch");
    ASSERT_LT(draw, calls.size());
    ASSERT_LT(dispatch, calls.size());
    EXPECT_LT(draw, dispatch);
    const TileCopy& destination = manager->tileCopies.at(8);
    EXPECT_EQ(destination.width, 16u) << "16-bit texels read as 8-bit ones are twice as many";
    EXPECT_EQ(destination.height, 4u);
    EXPECT_EQ(destination.xScale, 0.5f);
    EXPECT_NE(manager->dummyTLUTTexture, nullptr);
    // The 16 x 4 destination takes 16 / 8 = 2 groups across, and its 4 rows fit in one group.
    EXPECT_EQ(calls[dispatch].groups[0], 2u);
    EXPECT_EQ(calls[dispatch].groups[1], 1u);
    // The cursor keeps its count after the run has finished; resetOperations is what returns it to
    // zero.
    EXPECT_EQ(manager->reinterpretSetCursor, 1u);
    manager->resetOperations();
    EXPECT_EQ(manager->reinterpretSetCursor, 0u);
}

TEST_F(FramebufferOperationsTest, AReinterpretationOfAFailedSourceIsSkipped) {
    // Tile copy 5 was never set up, so it has no texture.
    const auto calls = run({reinterpret(5, 6, 0)});
    EXPECT_EQ(count(calls, "dispatch"), 0u);
    // The entry exists although no operation created copy 5: the skipped reinterpretation leaves
    // its source marked as failed.
    EXPECT_EQ(manager->tileCopies.at(5).failed, 1);
    // A copy of an unknown framebuffer fails the same way.
    FramebufferOperation unknown = tileCopy(11, 0, 0, 4, 4);
    // Only the operation's own address changes; the descriptor still names the known framebuffer,
    // so the failure comes from the former.
    unknown.address = 0x200000;
    EXPECT_TRUE(copyPass(run({unknown})).empty());
    EXPECT_EQ(manager->tileCopies.at(11).failed, 1);
}

} // namespace
} // namespace Lanth
