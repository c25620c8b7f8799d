/*
 * Checks the plain-value planning behind D3D12 command lists, without creating a device. The state
 * functions turn stages, access, layouts and flags into state bits, and the planner sets these
 * against the state held in each track to choose between a transition, an unordered-access barrier
 * and nothing. It writes the new state back into the tracks, so a later call starts where the
 * previous one ended. Sample positions decide which depth transitions stand alone, and a small
 * state object tells when they must be set or reset. The last test covers root constants, copy
 * footprints and small value mappings.
 */
#include "d3d12/d3d12_command_list_plan.hpp"

#include <gtest/gtest.h>

namespace kestra {
namespace {

constexpr RenderBarrierStage G = RenderBarrierStage::GRAPHICS;
constexpr RenderBarrierStage C = RenderBarrierStage::COMPUTE;
constexpr RenderBarrierStage X = RenderBarrierStage::COPY;
constexpr RenderBufferAccess R = RenderBufferAccess::READ;
constexpr RenderBufferAccess W = RenderBufferAccess::WRITE;

TEST(D3D12CommandListPlan, BufferStates) {
    struct Case {
        RenderBarrierStage stages;
        RenderBufferAccess access;
        RenderBufferFlags flags;
        std::uint32_t state;
    };
    // The acceleration structure flag outweighs both stage and access, as the first two rows show:
    // a graphics read and a copy write give the same state. A vertex buffer read by graphics alone
    // gets 0x1, but adding compute changes that to 0xC0, which is the two shader-read bits 0x40
    // and 0x80 together.
    const Case cases[] = {
        {G, R, RenderBufferFlags::ACCELERATION_STRUCTURE, 0x400000},
        {X, W, RenderBufferFlags::ACCELERATION_STRUCTURE, 0x400000},
        {X, W, RenderBufferFlags::NONE, 0x400},
        {X, R, RenderBufferFlags::UNORDERED_ACCESS, 0x800},
        {X, R | W, RenderBufferFlags::UNORDERED_ACCESS, 0x8},
        {X, R | W, RenderBufferFlags::NONE, 0x0},
        {C, W, RenderBufferFlags::UNORDERED_ACCESS, 0x8},
        {G | C, R | W, RenderBufferFlags::UNORDERED_ACCESS, 0x8},
        {G | C, R, RenderBufferFlags::VERTEX, 0xC0},
        {G, R, RenderBufferFlags::VERTEX, 0x1},
        {G, R, RenderBufferFlags::CONSTANT, 0x1},
        {G, R, RenderBufferFlags::INDEX, 0x2},
        {G, R, RenderBufferFlags::STORAGE, 0x80},
        {C, R, RenderBufferFlags::STORAGE, 0x0},
        {G, W, RenderBufferFlags::VERTEX, 0x0},
        {G | X, R, RenderBufferFlags::VERTEX, 0x0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d3d12BufferBarrierState(c.stages, c.access, c.flags), c.state)
            << "stages " << static_cast<int>(c.stages) << " access " << static_cast<int>(c.access) << " flags "
            << static_cast<int>(c.flags);
    }
}

TEST(D3D12CommandListPlan, TextureStatesOverEveryLayout) {
    // Each layout is tried on a texture with and without the unordered-access flag. Only GENERAL
    // gives different results for the two, 0x8 against 0. The value 11 stands for a layout outside
    // the known ones and must fall back to 0.
    struct Case {
        RenderTextureLayout layout;
        std::uint32_t plain, unorderedAccess;
    };
    const Case cases[] = {
        {RenderTextureLayout::UNKNOWN, 0, 0},
        {RenderTextureLayout::GENERAL, 0, 0x8},
        {RenderTextureLayout::RENDER_TARGET, 0x4, 0x4},
        {RenderTextureLayout::DEPTH_WRITE, 0x10, 0x10},
        {RenderTextureLayout::DEPTH_READ, 0xE0, 0xE0},
        {RenderTextureLayout::COPY_SOURCE, 0x800, 0x800},
        {RenderTextureLayout::COPY_DEST, 0x400, 0x400},
        {RenderTextureLayout::RESOLVE_SOURCE, 0x2000, 0x2000},
        {RenderTextureLayout::RESOLVE_DEST, 0x1000, 0x1000},
        {RenderTextureLayout::PRESENT, 0, 0},
        {static_cast<RenderTextureLayout>(11), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d3d12TextureBarrierState(G, c.layout, RenderTextureFlags::NONE), c.plain)
            << static_cast<int>(c.layout);
        EXPECT_EQ(d3d12TextureBarrierState(G, c.layout, RenderTextureFlags::UNORDERED_ACCESS), c.unorderedAccess)
            << static_cast<int>(c.layout);
    }
    // Shader reads are kept out of the table because their state depends on the stages. Graphics
    // gives 0x80, compute 0x40 and both together 0xC0. A copy stage or no stage at all also gives
    // 0xC0, so the texture ends up readable from either kind of shader.
    const RenderTextureLayout read = RenderTextureLayout::SHADER_READ;
    EXPECT_EQ(d3d12TextureBarrierState(G, read, RenderTextureFlags::NONE), 0x80u);
    EXPECT_EQ(d3d12TextureBarrierState(C, read, RenderTextureFlags::NONE), 0x40u);
    EXPECT_EQ(d3d12TextureBarrierState(G | C, read, RenderTextureFlags::NONE), 0xC0u);
    EXPECT_EQ(d3d12TextureBarrierState(X, read, RenderTextureFlags::NONE), 0xC0u);
    EXPECT_EQ(d3d12TextureBarrierState(RenderBarrierStage::NONE, read, RenderTextureFlags::NONE), 0xC0u);
}

// All 16 positions are filled whatever the count, so a caller can ask for 32 samples and still
// hand over a fully written array. The points differ from each other, which lets a test notice
// swapped or shifted entries: index 0 is (-8, 7) and index 15 is (7, -8).
RenderMultisampling depthSamples(std::uint32_t count) {
    RenderMultisampling samples;
    samples.sampleCount = count;
    samples.sampleLocationsEnabled = true;
    for (std::uint32_t i = 0; i < 16; i++) {
        // The subtraction is unsigned, so i - 8 wraps for i below 8. The cast to eight bits brings
        // it back to the negative value, for example -8 for i = 0.
        samples.sampleLocations[i] = {static_cast<std::int8_t>(i - 8), static_cast<std::int8_t>(7 - i)};
    }
    return samples;
}

// Buffers first, then textures, in record order; a multisampled depth target
// with positions goes alone, before the batch.
TEST(D3D12CommandListPlan, BarriersComeOutInOrder) {
    D3D12BufferTrack buffers[] = {
        {0x0, RenderBufferFlags::VERTEX, R},                // -> 0x1, transition
        {0x8, RenderBufferFlags::UNORDERED_ACCESS, W},      // same state: unordered-access barrier
        {0x80, RenderBufferFlags::STORAGE, R},              // same state, plain buffer: nothing
        {0x0, RenderBufferFlags::ACCELERATION_STRUCTURE, R} // -> 0x400000
    };
    RenderMultisampling msaa = depthSamples(4);
    RenderMultisampling plain;
    // A track holds the current state and layout, the flags, the multisampling record and the
    // target layout. Texture 1 is the depth target with positions and leaves the batch. Texture 2
    // already has state 0x80 for a graphics read and gets no barrier, and texture 3 stays at 0x8
    // and needs an unordered-access barrier.
    D3D12TextureTrack textures[] = {
        {0x0, RenderTextureLayout::PRESENT, RenderTextureFlags::RENDER_TARGET, &plain,
         RenderTextureLayout::RENDER_TARGET},
        {0x0, RenderTextureLayout::UNKNOWN, RenderTextureFlags::DEPTH_TARGET, &msaa, RenderTextureLayout::DEPTH_WRITE},
        {0x80, RenderTextureLayout::SHADER_READ, RenderTextureFlags::NONE, &plain, RenderTextureLayout::SHADER_READ},
        {0x8, RenderTextureLayout::GENERAL, RenderTextureFlags::UNORDERED_ACCESS, &plain, RenderTextureLayout::GENERAL},
    };
    D3D12BarrierPlan plan;
    planD3D12Barriers(G, buffers, 4, textures, 4, false, plan);

    ASSERT_EQ(plan.alone.size(), 1u);
    EXPECT_TRUE(plan.alone[0].texture);
    EXPECT_EQ(plan.alone[0].index, 1u);
    EXPECT_EQ(plan.alone[0].before, 0x0u);
    EXPECT_EQ(plan.alone[0].after, 0x10u);

    // An index refers to the array the barrier came from, so buffer 0 and texture 0 can both
    // appear and the texture flag tells them apart.
    struct Expected {
        bool texture;
        std::uint32_t index;
        bool unorderedAccess;
        std::uint32_t before, after;
    };
    const Expected batch[] = {
        {false, 0, false, 0x0, 0x1}, {false, 1, true, 0, 0}, {false, 3, false, 0x0, 0x400000},
        {true, 0, false, 0x0, 0x4},  {true, 3, true, 0, 0},
    };
    // This has to stop the test on a mismatch, because the loop below indexes the plan by the
    // expected size.
    ASSERT_EQ(plan.batch.size(), std::size(batch));
    for (std::size_t i = 0; i < std::size(batch); i++) {
        EXPECT_EQ(plan.batch[i].texture, batch[i].texture) << i;
        EXPECT_EQ(plan.batch[i].index, batch[i].index) << i;
        EXPECT_EQ(plan.batch[i].unorderedAccess, batch[i].unorderedAccess) << i;
        // An unordered-access barrier changes no state, so its before and after values carry no
        // meaning and are not compared.
        if (!batch[i].unorderedAccess) {
            EXPECT_EQ(plan.batch[i].before, batch[i].before) << i;
            EXPECT_EQ(plan.batch[i].after, batch[i].after) << i;
        }
    }
    // The planner stores the new states in the tracks themselves. The depth texture that went
    // alone is updated just like those in the batch.
    EXPECT_EQ(buffers[0].state, 0x1u);
    EXPECT_EQ(buffers[3].state, 0x400000u);
    EXPECT_EQ(textures[0].state, 0x4u);
    EXPECT_EQ(textures[0].layout, RenderTextureLayout::RENDER_TARGET);
    EXPECT_EQ(textures[1].state, 0x10u);
    EXPECT_EQ(textures[1].layout, RenderTextureLayout::DEPTH_WRITE);
}

TEST(D3D12CommandListPlan, UnorderedAccessTextureTwiceToGeneral) {
    RenderMultisampling plain;
    D3D12TextureTrack texture{0x0, RenderTextureLayout::UNKNOWN, RenderTextureFlags::UNORDERED_ACCESS, &plain,
                              RenderTextureLayout::GENERAL};
    D3D12BarrierPlan plan;
    // The first call moves the texture from 0x0 to 0x8, which is a transition. The second finds it
    // at 0x8 already and gives an unordered-access barrier, which keeps the order between two
    // rounds of shader writes.
    planD3D12Barriers(C, nullptr, 0, &texture, 1, false, plan);
    ASSERT_EQ(plan.batch.size(), 1u);
    EXPECT_FALSE(plan.batch[0].unorderedAccess);
    EXPECT_EQ(plan.batch[0].after, 0x8u);
    planD3D12Barriers(C, nullptr, 0, &texture, 1, false, plan);
    // The size is still 1 although the same plan was passed twice, so each call starts the plan
    // afresh instead of appending.
    ASSERT_EQ(plan.batch.size(), 1u);
    EXPECT_TRUE(plan.batch[0].unorderedAccess);
}

TEST(D3D12CommandListPlan, ACopyQueueListStoresStatesOnly) {
    D3D12BufferTrack buffer{0x0, RenderBufferFlags::NONE, W};
    RenderMultisampling msaa = depthSamples(4);
    // The first texture has no multisampling record, which the planner must accept. The second
    // would need a barrier of its own on a graphics list, yet here it must not reach the alone
    // list either.
    D3D12TextureTrack textures[] = {
        {0x0, RenderTextureLayout::PRESENT, RenderTextureFlags::NONE, nullptr, RenderTextureLayout::COPY_DEST},
        {0x0, RenderTextureLayout::UNKNOWN, RenderTextureFlags::DEPTH_TARGET, &msaa, RenderTextureLayout::COPY_SOURCE},
    };
    D3D12BarrierPlan plan;
    planD3D12Barriers(X, &buffer, 1, textures, 2, true, plan);
    EXPECT_TRUE(plan.alone.empty());
    EXPECT_TRUE(plan.batch.empty());
    EXPECT_EQ(buffer.state, 0x400u);
    EXPECT_EQ(textures[0].state, 0x400u);
    EXPECT_EQ(textures[0].layout, RenderTextureLayout::COPY_DEST);
    EXPECT_EQ(textures[1].state, 0x800u);

    // The next graphics list transitions from what the copy list stored.
    textures[0].target = RenderTextureLayout::SHADER_READ;
    // Only the first texture is passed, and the before value must be the 0x400 left by the copy
    // plan, not the 0x0 the track began with.
    planD3D12Barriers(G, nullptr, 0, textures, 1, false, plan);
    ASSERT_EQ(plan.batch.size(), 1u);
    EXPECT_EQ(plan.batch[0].before, 0x400u);
    EXPECT_EQ(plan.batch[0].after, 0x80u);
}

TEST(D3D12CommandListPlan, SamplePositionsForEachCount) {
    D3D12SamplePosition positions[16];
    for (std::uint32_t count : {1u, 2u, 4u, 8u, 16u}) {
        RenderMultisampling samples = depthSamples(count);
        ASSERT_EQ(d3d12SamplePositions(samples, positions), count);
        for (std::uint32_t i = 0; i < count; i++) {
            EXPECT_EQ(positions[i].x, static_cast<std::int8_t>(i - 8)) << count << "/" << i;
            EXPECT_EQ(positions[i].y, static_cast<std::int8_t>(7 - i)) << count << "/" << i;
        }
    }
    // The count is cut to 16, which is also the size of the output array, so a larger sample count
    // cannot write past its end.
    RenderMultisampling tooMany = depthSamples(32);
    EXPECT_EQ(d3d12SamplePositions(tooMany, positions), 16u) << "a texture has 16 locations";
    RenderMultisampling off = depthSamples(4);
    off.sampleLocationsEnabled = false;
    EXPECT_EQ(d3d12SamplePositions(off, positions), 0u);

    // Positions are needed only for a depth target with more than one sample. The same track is
    // changed step by step, so each check differs from the one before in a single respect.
    D3D12TextureTrack single{0, RenderTextureLayout::UNKNOWN, RenderTextureFlags::DEPTH_TARGET, nullptr, {}};
    RenderMultisampling one = depthSamples(1);
    single.multisampling = &one;
    EXPECT_FALSE(d3d12NeedsSamplePositions(single)) << "one sample needs no positions";
    RenderMultisampling two = depthSamples(2);
    single.multisampling = &two;
    EXPECT_TRUE(d3d12NeedsSamplePositions(single));
    single.flags = RenderTextureFlags::RENDER_TARGET;
    EXPECT_FALSE(d3d12NeedsSamplePositions(single)) << "colour targets are not transitioned with positions";
}

TEST(D3D12CommandListPlan, SamplePositionStateSetsAndResets) {
    using Action = D3D12SamplePositionState::Action;
    D3D12SamplePositionState state;
    D3D12SamplePosition positions[16];
    // The odd starting value shows that apply writes the count even when it has nothing to do.
    std::uint32_t count = 99;
    RenderMultisampling plain;
    EXPECT_EQ(state.apply(&plain, positions, count), Action::NOTHING) << "nothing to reset yet";
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(state.apply(nullptr, positions, count), Action::NOTHING);

    RenderMultisampling msaa = depthSamples(4);
    EXPECT_EQ(state.apply(&msaa, positions, count), Action::SET);
    EXPECT_EQ(count, 4u);
    // The caller reports through markApplied that the positions are in force. Applied says the
    // framebuffer's positions need no further work, while customActive says that the list holds
    // positions which must be reset later.
    state.markApplied();
    EXPECT_TRUE(state.applied());
    EXPECT_TRUE(state.customActive());

    // A copy into a texture without positions resets those in force and asks
    // the next draw to apply the framebuffer's again.
    EXPECT_EQ(state.apply(&plain, positions, count), Action::RESET);
    EXPECT_FALSE(state.applied());
    EXPECT_FALSE(state.customActive());
    // The reset above already cleared the custom positions, so a second one must not be issued.
    EXPECT_EQ(state.reset(), Action::NOTHING);

    EXPECT_EQ(state.apply(&msaa, positions, count), Action::SET);
    // There was no markApplied after the SET, yet a reset is still due: returning SET is enough
    // for the state to remember that positions are active.
    EXPECT_EQ(state.reset(), Action::RESET);
    state.markApplied();
    // A new framebuffer may have other positions, so the applied mark is dropped and the next draw
    // has to look again.
    state.framebufferChanged();
    EXPECT_FALSE(state.applied());
}

TEST(D3D12CommandListPlan, RootConstantsFootprintsAndSmallTables) {
    // The arguments are offset, size and range size in bytes, and the results count 32-bit values.
    // Both size and offset round up: 6 bytes become 2 values, and offset 5 becomes value 2, just
    // as offset 8 does.
    EXPECT_EQ(d3d12RootConstants(0, 16, 64).valueCount, 4u);
    EXPECT_EQ(d3d12RootConstants(0, 0, 64).valueCount, 16u) << "size 0 is the whole range";
    EXPECT_EQ(d3d12RootConstants(0, 6, 64).valueCount, 2u);
    EXPECT_EQ(d3d12RootConstants(8, 4, 64).destinationOffset, 2u);
    EXPECT_EQ(d3d12RootConstants(5, 4, 64).destinationOffset, 2u);

    // BC1: 6 texels wide, rowWidth 6 -> width 8 and 2 blocks of 8 bytes.
    D3D12Footprint bc1 = d3d12Footprint({RenderFormat::BC1_UNORM, 6, 5, 1, 6, 512});
    EXPECT_EQ(bc1.width, 8u);
    EXPECT_EQ(bc1.height, 8u);
    EXPECT_EQ(bc1.rowPitch, 16u);
    EXPECT_EQ(bc1.depth, 1u);
    EXPECT_EQ(bc1.offset, 512u);
    EXPECT_EQ(bc1.format, 71) << "DXGI BC1_UNORM";
    // An uncompressed format keeps its width and height as given. The row pitch comes from the row
    // width, not the copied width: 64 texels of 4 bytes make 256.
    D3D12Footprint rgba = d3d12Footprint({RenderFormat::R8G8B8A8_UNORM, 6, 5, 2, 64, 0});
    EXPECT_EQ(rgba.width, 6u);
    EXPECT_EQ(rgba.height, 5u);
    EXPECT_EQ(rgba.depth, 2u);
    EXPECT_EQ(rgba.rowPitch, 256u);
    // A row width of 9 texels is not a whole number of 4-texel blocks and rounds up to 3 blocks.
    D3D12Footprint bc7 = d3d12Footprint({RenderFormat::BC7_UNORM, 4, 4, 1, 9, 0});
    EXPECT_EQ(bc7.rowPitch, 48u) << "3 blocks of 16 bytes";

    // The index is the first argument times the third plus the second: 5 * 3 + 2 = 17.
    EXPECT_EQ(d3d12SubresourceIndex(5, 2, 3), 17u);
    EXPECT_EQ(d3d12ResolveModeValue(RenderResolveMode::MIN), 1u);
    EXPECT_EQ(d3d12ResolveModeValue(RenderResolveMode::MAX), 2u);
    EXPECT_EQ(d3d12ResolveModeValue(RenderResolveMode::AVERAGE), 3u);
    // A mode outside the known ones falls back to the value for AVERAGE.
    EXPECT_EQ(d3d12ResolveModeValue(static_cast<RenderResolveMode>(9)), 3u);
    EXPECT_EQ(d3d12ClearFlags(true, false), 1u);
    EXPECT_EQ(d3d12ClearFlags(false, true), 2u);
    EXPECT_EQ(d3d12ClearFlags(true, true), 3u);
}

} // namespace
} // namespace kestra
