/*
 * Checks the arithmetic that turns view descriptions into D3D12 view fields: the packed component
 * mapping, the DXGI number of the view's format, the levels and layers that fit the texture, and
 * the sizes and element counts of buffer views. Each function is called with plain values and
 * compared with literal numbers, so no device is needed.
 */
#include "d3d12/d3d12_view_records.hpp"

#include <gtest/gtest.h>

namespace kestra {
namespace {

using Swizzle = RenderSwizzle;

TEST(D3D12ViewRecords, ComponentMappingsEncodeEachChannelInThreeBits) {
    // Red sits in the lowest three bits, and bit 12 is set besides: 0 | 1 << 3 | 2 << 6 | 3 << 9 |
    // 0x1000 is 0x1688. A default mapping must equal the spelled-out identity.
    EXPECT_EQ(d3d12ComponentMapping({}), 0x1688u);
    EXPECT_EQ(D3D12IdentityComponentMapping, 0x1688u);
    EXPECT_EQ(d3d12ComponentMapping({Swizzle::R, Swizzle::G, Swizzle::B, Swizzle::A}), 0x1688u);
    // Alpha from red, the rest forced: 4 | 5 << 3 | 4 << 6 | 0 << 9 | 0x1000.
    EXPECT_EQ(d3d12ComponentMapping({Swizzle::ZERO, Swizzle::ONE, Swizzle::ZERO, Swizzle::R}), 0x112Cu);
    // A reversed order: 3 | 2 << 3 | 1 << 6 | 0 << 9.
    EXPECT_EQ(d3d12ComponentMapping({Swizzle::A, Swizzle::B, Swizzle::G, Swizzle::R}), 0x1053u);

    struct Case {
        Swizzle swizzle;
        std::uint32_t source;
    };
    // 99 is a marker for "the channel itself". IDENTITY and the raw values 7 and 200 pass the
    // channel through, so 7 on channel 2 expects 2, while ZERO expects 4 on all four channels.
    const Case cases[] = {{Swizzle::IDENTITY, 99},
                          {Swizzle::ZERO, 4},
                          {Swizzle::ONE, 5},
                          {Swizzle::R, 0},
                          {Swizzle::G, 1},
                          {Swizzle::B, 2},
                          {Swizzle::A, 3},
                          {static_cast<Swizzle>(7), 99},
                          {static_cast<Swizzle>(200), 99}};
    for (std::uint32_t channel = 0; channel < 4; channel++) {
        for (const Case& c : cases) {
            std::uint32_t expected = c.source == 99 ? channel : c.source;
            EXPECT_EQ(d3d12ComponentSource(c.swizzle, channel), expected)
                << static_cast<int>(c.swizzle) << " on channel " << channel;
        }
    }
}

TEST(D3D12ViewRecords, DepthFormatsAreReadAsColour) {
    EXPECT_EQ(d3d12ViewFormatValue(RenderFormat::D32_FLOAT), 41);
    // 21 is R32_FLOAT_X8X24_TYPELESS, through which a shader reads the depth part but not the
    // stencil.
    EXPECT_EQ(d3d12ViewFormatValue(RenderFormat::D32_FLOAT_S8_UINT), 21);
    EXPECT_EQ(d3d12ViewFormatValue(RenderFormat::D16_UNORM), 55);
    EXPECT_EQ(d3d12ViewFormatValue(RenderFormat::R8G8B8A8_UNORM), 28);
    EXPECT_EQ(d3d12ViewFormatValue(RenderFormat::R32_FLOAT), 41);
    // 75 is the first value past the format enumeration; -1 means there is no DXGI format.
    EXPECT_EQ(d3d12ViewFormatValue(static_cast<RenderFormat>(75)), -1);
}

TEST(D3D12ViewRecords, ViewExtentsAreClampedToTheTexture) {
    struct Case {
        const char* what;
        std::uint32_t mipSlice, mipLevels, arrayIndex, arraySize;
        std::uint32_t textureLevels, textureLayers;
        std::uint32_t levelCount, layerCount;
    };
    // Counts are cut to what is left after the first index: 10 levels from level 2 of 5 leave 3,
    // and 6 layers from layer 4 of 6 leave 2. A start past the end gives 0, not the wrapped result
    // of an unsigned 5 - 7.
    const Case cases[] = {
        {"whole texture", 0, 1, 0, 1, 1, 1, 1, 1},
        {"more levels than exist", 2, 10, 0, 1, 5, 1, 3, 1},
        {"fewer levels than exist", 1, 2, 0, 1, 5, 1, 2, 1},
        {"layers from the middle", 0, 1, 4, 6, 1, 6, 1, 2},
        {"a first level past the end", 7, 3, 0, 1, 5, 1, 0, 1},
        {"a first layer past the end", 0, 1, 9, 1, 1, 6, 1, 0},
    };
    for (const Case& c : cases) {
        RenderTextureViewDesc view;
        view.mipSlice = c.mipSlice;
        view.mipLevels = c.mipLevels;
        view.arrayIndex = c.arrayIndex;
        view.arraySize = c.arraySize;
        D3D12ViewExtent extent = d3d12ViewExtent(view, c.textureLevels, c.textureLayers);
        // The first level and layer come back unclamped even when past the end; only the counts
        // tell that nothing is left.
        EXPECT_EQ(extent.firstLevel, c.mipSlice) << c.what;
        EXPECT_EQ(extent.levelCount, c.levelCount) << c.what;
        EXPECT_EQ(extent.firstLayer, c.arrayIndex) << c.what;
        EXPECT_EQ(extent.layerCount, c.layerCount) << c.what;
    }
}

TEST(D3D12ViewRecords, BufferViewSizes) {
    // D3D12 wants constant buffer view sizes in multiples of 256, so sizes round up.
    EXPECT_EQ(d3d12ConstantBufferViewSize(100), 256u);
    EXPECT_EQ(d3d12ConstantBufferViewSize(256), 256u);
    EXPECT_EQ(d3d12ConstantBufferViewSize(257), 512u);
    EXPECT_EQ(d3d12ConstantBufferViewSize(1), 256u);
    EXPECT_EQ(d3d12ElementCount(100, 4), 25u);
    EXPECT_EQ(d3d12ElementCount(101, 4), 25u);
    // Only whole elements count: 64 / 12 is 5, with 4 bytes left over. A stride of 0 gives 0
    // instead of a division by zero.
    EXPECT_EQ(d3d12ElementCount(64, 12), 5u);
    EXPECT_EQ(d3d12ElementCount(64, 0), 0u);
}

} // namespace
} // namespace kestra
