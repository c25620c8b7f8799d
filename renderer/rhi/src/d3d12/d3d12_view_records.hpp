#pragma once

// The numbers texture views, buffer views and samplers are written with,
// independent of the native records.

#include "kestra/render_types.hpp"

#include <cstdint>

namespace kestra {

// The four-component mapping encoding: component i in bits 3i to 3i + 2,
// plus 0x1000. Sources 0 to 3 are channels, 4 forces 0, 5 forces 1.
inline constexpr std::uint32_t D3D12ComponentMappingAlwaysSet = 0x1000;
inline constexpr std::uint32_t D3D12ComponentForceZero = 4;
inline constexpr std::uint32_t D3D12ComponentForceOne = 5;

// channel is 0 for red to 3 for alpha; IDENTITY and unknown values keep it.
std::uint32_t d3d12ComponentSource(RenderSwizzle swizzle, std::uint32_t channel);
std::uint32_t d3d12ComponentMapping(const RenderComponentMapping& mapping);
inline constexpr std::uint32_t D3D12IdentityComponentMapping = 0x1688;

// The DXGI number a texture view reads with: depth formats read as colour.
std::int32_t d3d12ViewFormatValue(RenderFormat format);

// The part of a texture a view covers: counts clamped to what exists from the
// first level and layer on.
struct D3D12ViewExtent {
    std::uint32_t firstLevel = 0;
    std::uint32_t levelCount = 0;
    std::uint32_t firstLayer = 0;
    std::uint32_t layerCount = 0;
};
D3D12ViewExtent d3d12ViewExtent(const RenderTextureViewDesc& view, std::uint32_t textureLevels,
                                std::uint32_t textureLayers);

// Constant buffer views cover whole 256-byte blocks.
inline constexpr std::uint64_t D3D12ConstantBufferAlignment = 256;
constexpr std::uint64_t d3d12ConstantBufferViewSize(std::uint64_t size) {
    return (size + D3D12ConstantBufferAlignment - 1) / D3D12ConstantBufferAlignment * D3D12ConstantBufferAlignment;
}

// Element counts of buffer views; 0 when the element size is 0.
constexpr std::uint64_t d3d12ElementCount(std::uint64_t size, std::uint64_t elementSize) {
    return elementSize == 0 ? 0 : size / elementSize;
}

} // namespace kestra
