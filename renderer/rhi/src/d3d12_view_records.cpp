/*
 * Computes the values of a D3D12 texture view: the packed channel mapping, a format that shaders
 * can read, and the range of levels and layers clipped to the texture.
 */
#include "d3d12/d3d12_view_records.hpp"

#include <algorithm>

namespace kestra {

std::uint32_t d3d12ComponentSource(RenderSwizzle swizzle, std::uint32_t channel) {
    switch (swizzle) {
    case RenderSwizzle::R: return 0;
    case RenderSwizzle::G: return 1;
    case RenderSwizzle::B: return 2;
    case RenderSwizzle::A: return 3;
    case RenderSwizzle::ZERO: return D3D12ComponentForceZero;
    case RenderSwizzle::ONE: return D3D12ComponentForceOne;
    // Any other swizzle keeps the channel in its own place.
    default: return channel;
    }
}

std::uint32_t d3d12ComponentMapping(const RenderComponentMapping& mapping) {
    const RenderSwizzle sources[4] = {mapping.r, mapping.g, mapping.b, mapping.a};
    std::uint32_t encoded = D3D12ComponentMappingAlwaysSet;
    for (std::uint32_t i = 0; i < 4; i++) {
        // Each channel takes three bits, red lowest. The identity mapping adds 0 + 8 + 128 + 1536
        // = 1672 to the always-set bit.
        encoded |= d3d12ComponentSource(sources[i], i) << (3 * i);
    }
    return encoded;
}

std::int32_t d3d12ViewFormatValue(RenderFormat format) {
    constexpr std::int32_t d32Float = 40;
    constexpr std::int32_t r32Float = 41;
    constexpr std::int32_t r32G8X24Typeless = 19;
    constexpr std::int32_t r32FloatX8X24Typeless = 21;
    std::int32_t value = dxgiFormatValue(format);
    // Depth formats cannot be used for shader reads, so the depth plane is read through the
    // matching red-channel format.
    if (value == d32Float) {
        return r32Float;
    }
    if (value == r32G8X24Typeless) {
        return r32FloatX8X24Typeless;
    }
    return value;
}

D3D12ViewExtent d3d12ViewExtent(const RenderTextureViewDesc& view, std::uint32_t textureLevels,
                                std::uint32_t textureLayers) {
    D3D12ViewExtent extent;
    extent.firstLevel = view.mipSlice;
    // The inner min stops the unsigned subtraction from wrapping. With 10 levels, a view of 4 from
    // level 8 gets 2, and one starting at level 12 gets 0.
    extent.levelCount = std::min(textureLevels - std::min(textureLevels, view.mipSlice), view.mipLevels);
    extent.firstLayer = view.arrayIndex;
    extent.layerCount = std::min(textureLayers - std::min(textureLayers, view.arrayIndex), view.arraySize);
    return extent;
}

} // namespace kestra
