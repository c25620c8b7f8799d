/*
 * Checks the value-only functions that plan a D3D12 swap chain and its target views: buffer count,
 * format, creation flags, Present arguments, and the kind, format and slice range of a view. Plain
 * values go in and plain results come out, so no device or window is created here. In the Present
 * test the computed creation flags are passed on to the argument function, which learns about
 * tearing from those flags alone. The two view tests share one helper that builds the texture
 * description they vary.
 */
#include "d3d12/d3d12_swap_chain_plan.hpp"

#include <gtest/gtest.h>

namespace kestra {
namespace {

TEST(D3D12SwapChainPlan, BufferCountAndFormatClamps) {
    // Pairs of requested and expected count. The result is held to 2 through 16, the range DXGI
    // allows for flip-model swap chains: 0 and 1 rise to 2, while 17 and the largest 32-bit value
    // fall to 16.
    const std::uint32_t counts[][2] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {16, 16}, {17, 16}, {0xFFFFFFFF, 16}};
    for (const auto& count : counts) {
        EXPECT_EQ(d3d12SwapChainBufferCount(count[0]), count[1]) << count[0];
    }
    EXPECT_EQ(d3d12SwapChainFormat(RenderFormat::B8G8R8A8_UNORM), RenderFormat::B8G8R8A8_UNORM);
    EXPECT_EQ(d3d12SwapChainFormat(RenderFormat::R8G8B8A8_UNORM), RenderFormat::R8G8B8A8_UNORM);
    EXPECT_EQ(d3d12SwapChainFormat(RenderFormat::R16G16B16A16_FLOAT), RenderFormat::R16G16B16A16_FLOAT);
    // Anything but the three formats above falls back to B8G8R8A8_UNORM, even the typeless sibling
    // of an accepted format and the raw value 200, which lies outside the enumeration.
    for (RenderFormat other : {RenderFormat::R8G8B8A8_TYPELESS, RenderFormat::D32_FLOAT, RenderFormat::R32_FLOAT,
                               RenderFormat::BC1_UNORM, RenderFormat::UNKNOWN, static_cast<RenderFormat>(200)}) {
        EXPECT_EQ(d3d12SwapChainFormat(other), RenderFormat::B8G8R8A8_UNORM) << static_cast<int>(other);
    }
}

TEST(D3D12SwapChainPlan, PresentArguments) {
    const std::uint32_t tearing = d3d12SwapChainFlags(true);
    const std::uint32_t noTearing = d3d12SwapChainFlags(false);
    // 0x840 is 0x800 | 0x40. The argument decides only DXGI's allow-tearing bit, 0x800; the
    // frame-latency waitable object bit, 0x40, is set either way.
    EXPECT_EQ(tearing, 0x840u);
    EXPECT_EQ(noTearing, 0x40u);
    struct Case {
        bool vsync, presentWait;
        std::uint32_t flags;
        std::uint32_t interval, presentFlags;
    };
    // The interval is 1 only with vsync on and present wait off. Present flag 0x200 (allow
    // tearing) needs vsync off and a swap chain created with the tearing flag, and DXGI accepts it
    // only with interval 0. With vsync and present wait both on, the interval is 0 but tearing is
    // still withheld.
    const Case cases[] = {
        {true, false, tearing, 1, 0},     {true, true, tearing, 0, 0},     {false, false, tearing, 0, 0x200},
        {false, true, tearing, 0, 0x200}, {false, false, noTearing, 0, 0}, {true, false, noTearing, 1, 0},
    };
    for (const Case& c : cases) {
        D3D12PresentArgs args = d3d12PresentArgs(c.vsync, c.presentWait, c.flags);
        EXPECT_EQ(args.syncInterval, c.interval) << c.vsync << c.presentWait << c.flags;
        EXPECT_EQ(args.flags, c.presentFlags) << c.vsync << c.presentWait << c.flags;
    }
}

// The 64 x 32 size enters no expectation in this file; only the parameters matter to the plans.
RenderTextureDesc texture(RenderTextureDimension dimension, std::uint32_t arraySize, std::uint32_t samples,
                          RenderFormat format = RenderFormat::R8G8B8A8_UNORM) {
    RenderTextureDesc desc;
    desc.dimension = dimension;
    desc.width = 64;
    desc.height = 32;
    desc.arraySize = arraySize;
    desc.multisampling.sampleCount = samples;
    desc.format = format;
    return desc;
}

TEST(D3D12SwapChainPlan, ViewDimensionsWithoutViews) {
    using K = D3D12TargetViewKind;
    struct Case {
        RenderTextureDimension dimension;
        std::uint32_t arraySize, samples;
        // The expected kinds for a colour and a depth target. They differ only for a 3D texture,
        // because D3D12 has no 3D depth-stencil view.
        K colour, depth;
    };
    // Without a view the texture alone decides: more than one layer picks the array form and more
    // than one sample the multisampled form, so 6 layers at 4 samples give TEXTURE2DMSARRAY.
    const Case cases[] = {
        {RenderTextureDimension::TEXTURE_1D, 1, 1, K::TEXTURE1D, K::TEXTURE1D},
        {RenderTextureDimension::TEXTURE_1D, 4, 1, K::TEXTURE1DARRAY, K::TEXTURE1DARRAY},
        {RenderTextureDimension::TEXTURE_2D, 1, 1, K::TEXTURE2D, K::TEXTURE2D},
        {RenderTextureDimension::TEXTURE_2D, 1, 4, K::TEXTURE2DMS, K::TEXTURE2DMS},
        {RenderTextureDimension::TEXTURE_2D, 6, 1, K::TEXTURE2DARRAY, K::TEXTURE2DARRAY},
        {RenderTextureDimension::TEXTURE_2D, 6, 4, K::TEXTURE2DMSARRAY, K::TEXTURE2DMSARRAY},
        {RenderTextureDimension::TEXTURE_3D, 1, 1, K::TEXTURE3D, K::UNKNOWN},
        {RenderTextureDimension::UNKNOWN, 1, 1, K::UNKNOWN, K::UNKNOWN},
    };
    for (const Case& c : cases) {
        RenderTextureDesc desc = texture(c.dimension, c.arraySize, c.samples);
        D3D12TargetViewPlan colour = d3d12TargetViewPlan(desc, nullptr, false);
        EXPECT_EQ(colour.kind, c.colour) << static_cast<int>(c.dimension) << "/" << c.arraySize << "/" << c.samples;
        EXPECT_EQ(colour.mipSlice, 0u);
        D3D12TargetViewPlan depth = d3d12TargetViewPlan(desc, nullptr, true);
        EXPECT_EQ(depth.kind, c.depth) << static_cast<int>(c.dimension) << "/" << c.arraySize << "/" << c.samples;
        // A volume's slices are depth slices rather than array layers, so it is checked apart,
        // after the loop.
        if (c.colour != K::TEXTURE3D) {
            EXPECT_EQ(colour.firstSlice, 0u);
            EXPECT_EQ(colour.sliceCount, c.arraySize) << "the texture's whole array";
        }
    }
    // 3D: one depth slice from slice 0.
    D3D12TargetViewPlan volume = d3d12TargetViewPlan(texture(RenderTextureDimension::TEXTURE_3D, 1, 1), nullptr, false);
    EXPECT_EQ(volume.firstSlice, 0u);
    EXPECT_EQ(volume.sliceCount, 1u);
}

TEST(D3D12SwapChainPlan, ViewsGiveTheirFormatSliceAndRange) {
    // The texture is typeless and the view typed, so the plan's format number shows which of the
    // two was used: 27 for the texture, 28 for the view.
    RenderTextureDesc array = texture(RenderTextureDimension::TEXTURE_2D, 6, 1, RenderFormat::R8G8B8A8_TYPELESS);
    RenderTextureViewDesc view;
    view.format = RenderFormat::R8G8B8A8_UNORM;
    view.dimension = RenderTextureViewDimension::TEXTURE_2D;
    // The view's range must win over the texture's six layers: slices 3 and 4 of mip level 2.
    view.mipSlice = 2;
    view.arrayIndex = 3;
    view.arraySize = 2;
    D3D12TargetViewPlan plan = d3d12TargetViewPlan(array, &view, false);
    EXPECT_EQ(plan.kind, D3D12TargetViewKind::TEXTURE2DARRAY);
    EXPECT_EQ(plan.format, 28);
    EXPECT_EQ(plan.mipSlice, 2u);
    EXPECT_EQ(plan.firstSlice, 3u);
    EXPECT_EQ(plan.sliceCount, 2u);
    D3D12TargetViewPlan own = d3d12TargetViewPlan(array, nullptr, false);
    EXPECT_EQ(own.format, 27) << "the texture's own format without a view";

    // A cube view has no target form.
    view.dimension = RenderTextureViewDimension::TEXTURE_CUBE;
    EXPECT_EQ(d3d12TargetViewPlan(array, &view, false).kind, D3D12TargetViewKind::UNKNOWN);

    // Four-sample colour and a 32-bit depth with stencil.
    RenderTextureDesc colour = texture(RenderTextureDimension::TEXTURE_2D, 1, 4);
    EXPECT_EQ(d3d12TargetViewPlan(colour, nullptr, false).kind, D3D12TargetViewKind::TEXTURE2DMS);
    RenderTextureDesc depth = texture(RenderTextureDimension::TEXTURE_2D, 1, 4, RenderFormat::D32_FLOAT_S8_UINT);
    // A depth-stencil view needs a typed depth format, so the depth path gives 20 where the colour
    // path below keeps the typeless 19.
    D3D12TargetViewPlan depthPlan = d3d12TargetViewPlan(depth, nullptr, true);
    EXPECT_EQ(depthPlan.format, 20) << "D32_FLOAT_S8X24_UINT";
    EXPECT_EQ(depthPlan.kind, D3D12TargetViewKind::TEXTURE2DMS);
    EXPECT_EQ(d3d12TargetViewPlan(depth, nullptr, false).format, 19) << "colour keeps the general mapping";
}

TEST(D3D12SwapChainPlan, DimensionValues) {
    using K = D3D12TargetViewKind;
    const K kinds[] = {K::UNKNOWN,        K::TEXTURE1D,   K::TEXTURE1DARRAY,   K::TEXTURE2D,
                       K::TEXTURE2DARRAY, K::TEXTURE2DMS, K::TEXTURE2DMSARRAY, K::TEXTURE3D};
    // D3D12_RTV_DIMENSION numbers in the order of kinds. 1 is skipped because it is the buffer
    // dimension, which none of these kinds stands for.
    const std::uint32_t renderTarget[] = {0, 2, 3, 4, 5, 6, 7, 8};
    // D3D12_DSV_DIMENSION has no buffer entry, so the 1D and 2D kinds sit one lower than above; it
    // has no 3D entry either, so TEXTURE3D becomes 0, unknown.
    const std::uint32_t depthStencil[] = {0, 1, 2, 3, 4, 5, 6, 0};
    for (std::size_t i = 0; i < std::size(kinds); i++) {
        EXPECT_EQ(d3d12RenderTargetDimensionValue(kinds[i]), renderTarget[i]) << i;
        EXPECT_EQ(d3d12DepthStencilDimensionValue(kinds[i]), depthStencil[i]) << i;
    }
}

} // namespace
} // namespace kestra
