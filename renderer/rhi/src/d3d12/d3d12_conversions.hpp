#pragma once

// Conversions of the interface's enumerations and records to Direct3D 12
// values: pure functions, checked against the API's own constants.

#include "d3d12/d3d12_common.hpp"
#include "d3d12/d3d12_root_signature_plan.hpp"
#include "d3d12/d3d12_view_records.hpp"
#include "kestra/render_pipeline_types.hpp"

namespace kestra {

// The format of the same name; -1 above the table.
DXGI_FORMAT toDXGI(RenderFormat format);

// UPLOAD, READBACK and GPU_UPLOAD to their heaps; anything else to the default heap.
D3D12_HEAP_TYPE toD3D12(RenderHeapType heapType);
D3D12_HEAP_PROPERTIES d3d12HeapProperties(RenderHeapType heapType);

// Unordered access for UNORDERED_ACCESS and the acceleration-structure bits.
D3D12_RESOURCE_FLAGS d3d12BufferResourceFlags(RenderBufferFlags flags);
// The state a buffer is created in and records as its current state.
D3D12_RESOURCE_STATES d3d12InitialBufferState(RenderBufferFlags flags, RenderHeapType heapType);
D3D12_RESOURCE_DESC d3d12BufferResourceDesc(const RenderBufferDesc& desc);

// 1D, 2D or 3D; UNKNOWN for anything else.
D3D12_RESOURCE_DIMENSION toD3D12(RenderTextureDimension dimension);
// Render target, depth-stencil and unordered access; STORAGE and CUBE are not read.
D3D12_RESOURCE_FLAGS d3d12TextureResourceFlags(RenderTextureFlags flags);
D3D12_RESOURCE_DESC d3d12TextureResourceDesc(const RenderTextureDesc& desc);
// The format converted, the 16 value bytes copied as they are.
D3D12_CLEAR_VALUE d3d12ClearValue(const RenderClearValue& value);

// WRAP to MIRROR_ONCE keep their numbers; anything else wraps.
D3D12_TEXTURE_ADDRESS_MODE toD3D12(RenderTextureAddressMode mode);
// NEVER unless comparison is on and the function is LESS to ALWAYS.
D3D12_COMPARISON_FUNC d3d12ComparisonFunc(bool comparisonEnabled, RenderComparisonFunction function);
D3D12_FILTER d3d12Filter(const RenderSamplerDesc& desc);
D3D12_SAMPLER_DESC d3d12SamplerDesc(const RenderSamplerDesc& desc);
// Fixed samplers: opaque black or white by name, else transparent black.
D3D12_STATIC_BORDER_COLOR d3d12StaticBorderColor(RenderBorderColor color);
// 2 vertex, 3 geometry, 4 pixel, anything else all stages.
D3D12_SHADER_VISIBILITY d3d12SamplerVisibility(std::uint32_t shaderVisibility);
// The visibility of a descriptor table of a set seen by `stages` (NONE: all).
D3D12_SHADER_VISIBILITY d3d12TableVisibility(RenderShaderStageFlags stages);
D3D12_STATIC_SAMPLER_DESC d3d12StaticSamplerDesc(const D3D12_SAMPLER_DESC& sampler, RenderBorderColor borderColor,
                                                 std::uint32_t shaderVisibility, std::uint32_t shaderRegister,
                                                 std::uint32_t registerSpace);

D3D12_DESCRIPTOR_RANGE_TYPE toD3D12(D3D12RangeClass rangeClass);
// CONSTANT_BUFFER, SHADER_RESOURCE and UNORDERED_ACCESS; anything else a constant buffer.
D3D12_ROOT_PARAMETER_TYPE toD3D12(RenderRootDescriptorType type);

// What a texture view holds for the descriptors written from it.
struct D3D12TextureViewRecord {
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    RenderTextureViewDimension dimension = RenderTextureViewDimension::UNKNOWN;
    D3D12ViewExtent extent;
    std::uint32_t componentMapping = D3D12IdentityComponentMapping;
};

D3D12TextureViewRecord d3d12TextureViewRecord(const RenderTextureViewDesc& desc, std::uint32_t textureLevels,
                                              std::uint32_t textureLayers);
D3D12_SHADER_RESOURCE_VIEW_DESC d3d12TextureSRVDesc(const D3D12TextureViewRecord& view, std::uint32_t sampleCount);
// Cube views have no read-write form: they answer an unknown dimension.
D3D12_UNORDERED_ACCESS_VIEW_DESC d3d12TextureUAVDesc(const D3D12TextureViewRecord& view);
// What a TEXTURE slot without a texture reads: zeros.
D3D12_SHADER_RESOURCE_VIEW_DESC d3d12NullTextureSRVDesc();

// Ray-tracing build records: one geometry record per mesh, sizes in 256-byte steps.
inline constexpr std::uint32_t D3D12GeometryRecordSize = 56;
inline constexpr std::uint64_t D3D12BuildSizeAlignment = 256;

// 8 to prefer a fast build, 4 a fast trace.
D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS d3d12BuildFlags(bool preferFastBuild, bool preferFastTrace);
// The GPU address of a place in a buffer; 0 without a buffer.
std::uint64_t d3d12BufferAddress(const RenderBufferReference& reference);
D3D12_RAYTRACING_GEOMETRY_DESC d3d12GeometryDesc(const RenderBottomLevelASMesh& mesh);

} // namespace kestra
