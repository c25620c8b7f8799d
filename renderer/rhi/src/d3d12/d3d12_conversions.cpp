/*
 * Translates the renderer's own descriptions of buffers, textures, samplers, views and ray tracing
 * geometry into the structures Direct3D 12 takes. The functions keep no state and create no API
 * objects; larger ones are built from the small enum conversions. Most structures start zeroed, so
 * a field that is not assigned holds zero, which the API reads as its default or as absent. A
 * texture view passes through two steps: its description is first resolved into a record, and the
 * shader-resource or unordered-access description is then written from that record.
 */
#include "d3d12/d3d12_conversions.hpp"

#include "d3d12/d3d12_buffer.hpp"

#include <cstring>

namespace kestra {

// These checks tie the numbers that platform-neutral code keeps for itself to the API's. The range
// class is converted by a plain cast further down, so a mismatch has to stop the build here rather
// than produce a wrong descriptor range.
static_assert(static_cast<int>(D3D12_DESCRIPTOR_RANGE_TYPE_SRV) == static_cast<int>(D3D12RangeClass::SRV));
static_assert(static_cast<int>(D3D12_DESCRIPTOR_RANGE_TYPE_UAV) == static_cast<int>(D3D12RangeClass::UAV));
static_assert(static_cast<int>(D3D12_DESCRIPTOR_RANGE_TYPE_CBV) == static_cast<int>(D3D12RangeClass::CBV));
static_assert(static_cast<int>(D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER) == static_cast<int>(D3D12RangeClass::SAMPLER));
static_assert(D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING == D3D12IdentityComponentMapping);
static_assert(D3D12_SHADER_COMPONENT_MAPPING_ALWAYS_SET_BIT_AVOIDING_ZEROMEM_MISTAKES ==
              D3D12ComponentMappingAlwaysSet);
static_assert(D3D12_SHADER_COMPONENT_MAPPING_FORCE_VALUE_0 == D3D12ComponentForceZero);
static_assert(D3D12_SHADER_COMPONENT_MAPPING_FORCE_VALUE_1 == D3D12ComponentForceOne);
static_assert(D3D12_CONSTANT_BUFFER_DATA_PLACEMENT_ALIGNMENT == D3D12ConstantBufferAlignment);

DXGI_FORMAT toDXGI(RenderFormat format) {
    return static_cast<DXGI_FORMAT>(dxgiFormatValue(format));
}

D3D12_HEAP_TYPE toD3D12(RenderHeapType heapType) {
    switch (heapType) {
    case RenderHeapType::UPLOAD: return D3D12_HEAP_TYPE_UPLOAD;
    case RenderHeapType::READBACK: return D3D12_HEAP_TYPE_READBACK;
    // The packaged headers have no name for this heap type, so the constant from d3d12_common.hpp
    // stands in.
    case RenderHeapType::GPU_UPLOAD: return D3D12_HEAP_TYPE_GPU_UPLOAD_VALUE;
    default: return D3D12_HEAP_TYPE_DEFAULT;
    }
}

// The API accepts a page property and memory pool other than UNKNOWN only for custom heaps, and
// toD3D12 never returns that type.
D3D12_HEAP_PROPERTIES d3d12HeapProperties(RenderHeapType heapType) {
    D3D12_HEAP_PROPERTIES properties = {};
    properties.Type = toD3D12(heapType);
    properties.CPUPageProperty = D3D12_CPU_PAGE_PROPERTY_UNKNOWN;
    properties.MemoryPoolPreference = D3D12_MEMORY_POOL_UNKNOWN;
    return properties;
}

// Acceleration structures and their scratch memory are written through unordered access during a
// build, so they need the flag even when the caller did not ask for UNORDERED_ACCESS. A buffer
// with none of the three flags gets NONE.
D3D12_RESOURCE_FLAGS d3d12BufferResourceFlags(RenderBufferFlags flags) {
    RenderBufferFlags unordered = RenderBufferFlags::UNORDERED_ACCESS | RenderBufferFlags::ACCELERATION_STRUCTURE |
                                  RenderBufferFlags::ACCELERATION_STRUCTURE_SCRATCH;
    return any(flags & unordered) ? D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS : D3D12_RESOURCE_FLAG_NONE;
}

// The API fixes the state of resources on two heaps: upload buffers must start in GENERIC_READ and
// readback buffers in COPY_DEST. COMMON is 0, so adding either bit set to it gives exactly that
// state. Default and GPU_UPLOAD buffers keep the state chosen first.
D3D12_RESOURCE_STATES d3d12InitialBufferState(RenderBufferFlags flags, RenderHeapType heapType) {
    D3D12_RESOURCE_STATES state = any(flags & RenderBufferFlags::ACCELERATION_STRUCTURE)
                                      ? D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE
                                      : D3D12_RESOURCE_STATE_COMMON;
    if (heapType == RenderHeapType::UPLOAD) {
        state |= D3D12_RESOURCE_STATE_GENERIC_READ;
    } else if (heapType == RenderHeapType::READBACK) {
        state |= D3D12_RESOURCE_STATE_COPY_DEST;
    }
    return state;
}

// For a buffer only the width, in bytes, and the flags vary. The API requires the other values as
// they stand here: height, depth and mip count 1, no format, one sample and row-major layout.
// Alignment 0 selects the default.
D3D12_RESOURCE_DESC d3d12BufferResourceDesc(const RenderBufferDesc& desc) {
    D3D12_RESOURCE_DESC resource = {};
    resource.Dimension = D3D12_RESOURCE_DIMENSION_BUFFER;
    resource.Alignment = 0;
    resource.Width = desc.size;
    resource.Height = 1;
    resource.DepthOrArraySize = 1;
    resource.MipLevels = 1;
    resource.Format = DXGI_FORMAT_UNKNOWN;
    resource.SampleDesc = {1, 0};
    resource.Layout = D3D12_TEXTURE_LAYOUT_ROW_MAJOR;
    resource.Flags = d3d12BufferResourceFlags(desc.flags);
    return resource;
}

D3D12_RESOURCE_DIMENSION toD3D12(RenderTextureDimension dimension) {
    switch (dimension) {
    case RenderTextureDimension::TEXTURE_1D: return D3D12_RESOURCE_DIMENSION_TEXTURE1D;
    case RenderTextureDimension::TEXTURE_2D: return D3D12_RESOURCE_DIMENSION_TEXTURE2D;
    case RenderTextureDimension::TEXTURE_3D: return D3D12_RESOURCE_DIMENSION_TEXTURE3D;
    default: return D3D12_RESOURCE_DIMENSION_UNKNOWN;
    }
}

D3D12_RESOURCE_FLAGS d3d12TextureResourceFlags(RenderTextureFlags flags) {
    D3D12_RESOURCE_FLAGS resource = D3D12_RESOURCE_FLAG_NONE;
    if (any(flags & RenderTextureFlags::RENDER_TARGET)) {
        resource |= D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET;
    }
    if (any(flags & RenderTextureFlags::DEPTH_TARGET)) {
        resource |= D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL;
    }
    if (any(flags & RenderTextureFlags::UNORDERED_ACCESS)) {
        resource |= D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS;
    }
    return resource;
}

D3D12_RESOURCE_DESC d3d12TextureResourceDesc(const RenderTextureDesc& desc) {
    D3D12_RESOURCE_DESC resource = {};
    resource.Dimension = toD3D12(desc.dimension);
    resource.Alignment = 0;
    resource.Width = desc.width;
    resource.Height = desc.height;
    // The API has one field for both meanings. A 3D texture with depth 64 stores 64 and its
    // arraySize is ignored; a 2D texture with 6 layers stores 6 and its depth is ignored. The
    // field has 16 bits, hence the narrowing.
    std::uint32_t depthOrLayers = desc.dimension == RenderTextureDimension::TEXTURE_3D ? desc.depth : desc.arraySize;
    resource.DepthOrArraySize = static_cast<UINT16>(depthOrLayers);
    resource.MipLevels = static_cast<UINT16>(desc.mipLevels);
    resource.Format = toDXGI(desc.format);
    resource.SampleDesc = {desc.multisampling.sampleCount, 0};
    // UNKNOWN lets the driver choose the texel layout; only an explicit ROW_MAJOR request fixes
    // it.
    resource.Layout = desc.textureArrangement == RenderTextureArrangement::ROW_MAJOR ? D3D12_TEXTURE_LAYOUT_ROW_MAJOR
                                                                                     : D3D12_TEXTURE_LAYOUT_UNKNOWN;
    resource.Flags = d3d12TextureResourceFlags(desc.flags);
    return resource;
}

D3D12_CLEAR_VALUE d3d12ClearValue(const RenderClearValue& value) {
    D3D12_CLEAR_VALUE clear = {};
    clear.Format = toDXGI(value.format);
    // In the API structure the color shares its storage with the depth and stencil values, so
    // copying all 16 bytes fills whichever of the two the format uses. The check keeps the copy
    // from running past either side.
    static_assert(sizeof(clear.Color) == 16 && sizeof(value.color) == 16);
    std::memcpy(clear.Color, &value.color, sizeof(clear.Color));
    return clear;
}

D3D12_TEXTURE_ADDRESS_MODE toD3D12(RenderTextureAddressMode mode) {
    switch (mode) {
    case RenderTextureAddressMode::WRAP: return D3D12_TEXTURE_ADDRESS_MODE_WRAP;
    case RenderTextureAddressMode::MIRROR: return D3D12_TEXTURE_ADDRESS_MODE_MIRROR;
    case RenderTextureAddressMode::CLAMP: return D3D12_TEXTURE_ADDRESS_MODE_CLAMP;
    case RenderTextureAddressMode::BORDER: return D3D12_TEXTURE_ADDRESS_MODE_BORDER;
    case RenderTextureAddressMode::MIRROR_ONCE: return D3D12_TEXTURE_ADDRESS_MODE_MIRROR_ONCE;
    default: return D3D12_TEXTURE_ADDRESS_MODE_WRAP;
    }
}

// NEVER is the answer both when comparison is off and when the number lies outside LESS to ALWAYS,
// so an unexpected value is never cast into the API's enum.
D3D12_COMPARISON_FUNC d3d12ComparisonFunc(bool comparisonEnabled, RenderComparisonFunction function) {
    auto value = static_cast<std::uint32_t>(function);
    bool named = value >= static_cast<std::uint32_t>(RenderComparisonFunction::LESS) &&
                 value <= static_cast<std::uint32_t>(RenderComparisonFunction::ALWAYS);
    // LESS to ALWAYS carry the API's own numbers.
    return comparisonEnabled && named ? static_cast<D3D12_COMPARISON_FUNC>(value) : D3D12_COMPARISON_FUNC_NEVER;
}

// Packs the filter choices into the API's single number. Anisotropy wins over the three separate
// filters, which are then not read, while comparison applies in both cases. For example, linear
// min and mag with point mip and comparison on gives COMPARISON_MIN_MAG_LINEAR_MIP_POINT.
D3D12_FILTER d3d12Filter(const RenderSamplerDesc& desc) {
    D3D12_FILTER_REDUCTION_TYPE reduction =
        desc.comparisonEnabled ? D3D12_FILTER_REDUCTION_TYPE_COMPARISON : D3D12_FILTER_REDUCTION_TYPE_STANDARD;
    if (desc.anisotropyEnabled) {
        return D3D12_ENCODE_ANISOTROPIC_FILTER(reduction);
    }
    auto part = [](bool linear) { return linear ? D3D12_FILTER_TYPE_LINEAR : D3D12_FILTER_TYPE_POINT; };
    return D3D12_ENCODE_BASIC_FILTER(part(desc.minFilter == RenderFilter::LINEAR),
                                     part(desc.magFilter == RenderFilter::LINEAR),
                                     part(desc.mipmapMode == RenderMipmapMode::LINEAR), reduction);
}

D3D12_SAMPLER_DESC d3d12SamplerDesc(const RenderSamplerDesc& desc) {
    D3D12_SAMPLER_DESC sampler = {};
    sampler.Filter = d3d12Filter(desc);
    sampler.AddressU = toD3D12(desc.addressU);
    sampler.AddressV = toD3D12(desc.addressV);
    sampler.AddressW = toD3D12(desc.addressW);
    sampler.MipLODBias = desc.mipLODBias;
    // Without anisotropy the caller's maxAnisotropy is ignored and 1 is stored.
    sampler.MaxAnisotropy = desc.anisotropyEnabled ? desc.maxAnisotropy : 1;
    sampler.ComparisonFunc = d3d12ComparisonFunc(desc.comparisonEnabled, desc.comparisonFunc);
    // Red, green and blue share one value and alpha has its own: OPAQUE_WHITE gives 1,1,1,1,
    // OPAQUE_BLACK gives 0,0,0,1 and any other color gives 0,0,0,0.
    float white = desc.borderColor == RenderBorderColor::OPAQUE_WHITE ? 1.0f : 0.0f;
    float alpha =
        desc.borderColor == RenderBorderColor::OPAQUE_BLACK || desc.borderColor == RenderBorderColor::OPAQUE_WHITE
            ? 1.0f
            : 0.0f;
    sampler.BorderColor[0] = white;
    sampler.BorderColor[1] = white;
    sampler.BorderColor[2] = white;
    sampler.BorderColor[3] = alpha;
    sampler.MinLOD = desc.minLOD;
    sampler.MaxLOD = desc.maxLOD;
    return sampler;
}

// Static samplers take one of a few named border colors instead of four floats. The default is
// transparent black, matching the zeros d3d12SamplerDesc writes for the same input.
D3D12_STATIC_BORDER_COLOR d3d12StaticBorderColor(RenderBorderColor color) {
    switch (color) {
    case RenderBorderColor::OPAQUE_BLACK: return D3D12_STATIC_BORDER_COLOR_OPAQUE_BLACK;
    case RenderBorderColor::OPAQUE_WHITE: return D3D12_STATIC_BORDER_COLOR_OPAQUE_WHITE;
    default: return D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK;
    }
}

// The input numbers are not the API's own, so they cannot be cast: 2 means vertex here but is the
// hull stage in D3D12_SHADER_VISIBILITY. Every value other than 2, 3 and 4 makes the sampler
// visible to all stages.
D3D12_SHADER_VISIBILITY d3d12SamplerVisibility(std::uint32_t shaderVisibility) {
    switch (shaderVisibility) {
    case 2: return D3D12_SHADER_VISIBILITY_VERTEX;
    case 3: return D3D12_SHADER_VISIBILITY_GEOMETRY;
    case 4: return D3D12_SHADER_VISIBILITY_PIXEL;
    default: return D3D12_SHADER_VISIBILITY_ALL;
    }
}

// Builds on a finished sampler description, so both kinds of sampler share the filter, addressing
// and comparison rules. The border color is passed again because it must become an enum here and
// the floats in sampler are not read back.
D3D12_STATIC_SAMPLER_DESC d3d12StaticSamplerDesc(const D3D12_SAMPLER_DESC& sampler, RenderBorderColor borderColor,
                                                 std::uint32_t shaderVisibility, std::uint32_t shaderRegister,
                                                 std::uint32_t registerSpace) {
    D3D12_STATIC_SAMPLER_DESC fixed = {};
    fixed.Filter = sampler.Filter;
    fixed.AddressU = sampler.AddressU;
    fixed.AddressV = sampler.AddressV;
    fixed.AddressW = sampler.AddressW;
    fixed.MipLODBias = sampler.MipLODBias;
    fixed.MaxAnisotropy = sampler.MaxAnisotropy;
    fixed.ComparisonFunc = sampler.ComparisonFunc;
    fixed.BorderColor = d3d12StaticBorderColor(borderColor);
    fixed.MinLOD = sampler.MinLOD;
    fixed.MaxLOD = sampler.MaxLOD;
    fixed.ShaderRegister = shaderRegister;
    fixed.RegisterSpace = registerSpace;
    fixed.ShaderVisibility = d3d12SamplerVisibility(shaderVisibility);
    return fixed;
}

// The flags are compared whole, not tested bit by bit: VERTEX together with PIXEL equals none of
// the three cases and so gives ALL, as does any stage not named here. Testing single bits would
// hide the table from the other stage.
D3D12_SHADER_VISIBILITY d3d12TableVisibility(RenderShaderStageFlags stages) {
    // A root parameter is seen by one stage or by all of them.
    if (stages == RenderShaderStageFlags::VERTEX) {
        return D3D12_SHADER_VISIBILITY_VERTEX;
    }
    if (stages == RenderShaderStageFlags::GEOMETRY) {
        return D3D12_SHADER_VISIBILITY_GEOMETRY;
    }
    if (stages == RenderShaderStageFlags::PIXEL) {
        return D3D12_SHADER_VISIBILITY_PIXEL;
    }
    return D3D12_SHADER_VISIBILITY_ALL;
}

// The cast relies on the range class checks at the top of the file.
D3D12_DESCRIPTOR_RANGE_TYPE toD3D12(D3D12RangeClass rangeClass) {
    return static_cast<D3D12_DESCRIPTOR_RANGE_TYPE>(rangeClass);
}

D3D12_ROOT_PARAMETER_TYPE toD3D12(RenderRootDescriptorType type) {
    switch (type) {
    case RenderRootDescriptorType::SHADER_RESOURCE: return D3D12_ROOT_PARAMETER_TYPE_SRV;
    case RenderRootDescriptorType::UNORDERED_ACCESS: return D3D12_ROOT_PARAMETER_TYPE_UAV;
    default: return D3D12_ROOT_PARAMETER_TYPE_CBV;
    }
}

// Resolves a view against the level and layer counts of its texture once, so the two functions
// that follow work from the same extent and format.
D3D12TextureViewRecord d3d12TextureViewRecord(const RenderTextureViewDesc& desc, std::uint32_t textureLevels,
                                              std::uint32_t textureLayers) {
    D3D12TextureViewRecord view;
    view.format = static_cast<DXGI_FORMAT>(d3d12ViewFormatValue(desc.format));
    view.dimension = desc.dimension;
    view.extent = d3d12ViewExtent(desc, textureLevels, textureLayers);
    view.componentMapping = d3d12ComponentMapping(desc.componentMapping);
    return view;
}

// The view structures sit in a union, so the member that is filled must be the one ViewDimension
// names; writing another would overwrite the same bytes with a different meaning. The sample count
// comes from the caller because the record does not hold it.
D3D12_SHADER_RESOURCE_VIEW_DESC d3d12TextureSRVDesc(const D3D12TextureViewRecord& view, std::uint32_t sampleCount) {
    D3D12_SHADER_RESOURCE_VIEW_DESC srv = {};
    srv.Format = view.format;
    srv.Shader4ComponentMapping = view.componentMapping;
    const D3D12ViewExtent& extent = view.extent;
    // The layer count of the view decides, not that of the texture: a 2D view of 4 layers becomes
    // TEXTURE2DARRAY with ArraySize 4, and a view of one layer becomes plain TEXTURE2D.
    bool array = extent.layerCount > 1;
    switch (view.dimension) {
    case RenderTextureViewDimension::TEXTURE_1D:
        if (array) {
            srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE1DARRAY;
            srv.Texture1DArray.MostDetailedMip = extent.firstLevel;
            srv.Texture1DArray.MipLevels = extent.levelCount;
            srv.Texture1DArray.FirstArraySlice = extent.firstLayer;
            srv.Texture1DArray.ArraySize = extent.layerCount;
        } else {
            srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE1D;
            srv.Texture1D.MostDetailedMip = extent.firstLevel;
            srv.Texture1D.MipLevels = extent.levelCount;
        }
        break;
    case RenderTextureViewDimension::TEXTURE_2D:
        // Multisampled textures have a single mip level, so their view structures have no level
        // fields and the extent's levels are not used.
        if (sampleCount > 1) {
            if (array) {
                srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DMSARRAY;
                srv.Texture2DMSArray.FirstArraySlice = extent.firstLayer;
                srv.Texture2DMSArray.ArraySize = extent.layerCount;
            } else {
                srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DMS;
            }
        } else if (array) {
            srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DARRAY;
            srv.Texture2DArray.MostDetailedMip = extent.firstLevel;
            srv.Texture2DArray.MipLevels = extent.levelCount;
            srv.Texture2DArray.FirstArraySlice = extent.firstLayer;
            srv.Texture2DArray.ArraySize = extent.layerCount;
        } else {
            srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
            srv.Texture2D.MostDetailedMip = extent.firstLevel;
            srv.Texture2D.MipLevels = extent.levelCount;
        }
        break;
    case RenderTextureViewDimension::TEXTURE_3D:
        srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE3D;
        srv.Texture3D.MostDetailedMip = extent.firstLevel;
        srv.Texture3D.MipLevels = extent.levelCount;
        break;
    case RenderTextureViewDimension::TEXTURE_CUBE:
        // Up to six layers make one cube; more make a cube array. There the start is counted in
        // faces but the size in cubes, so 18 layers from layer 6 give First2DArrayFace 6 and
        // NumCubes 3. The division drops an incomplete last cube.
        if (extent.layerCount < 7) {
            srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURECUBE;
            srv.TextureCube.MostDetailedMip = extent.firstLevel;
            srv.TextureCube.MipLevels = extent.levelCount;
        } else {
            srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURECUBEARRAY;
            srv.TextureCubeArray.MostDetailedMip = extent.firstLevel;
            srv.TextureCubeArray.MipLevels = extent.levelCount;
            srv.TextureCubeArray.First2DArrayFace = extent.firstLayer;
            srv.TextureCubeArray.NumCubes = extent.layerCount / 6;
        }
        break;
    default: srv.ViewDimension = D3D12_SRV_DIMENSION_UNKNOWN; break;
    }
    return srv;
}

// An unordered-access view reaches one mip level, so only firstLevel is used and levelCount is
// ignored. The component mapping has no counterpart here either. The API has no cube form of this
// view, so TEXTURE_CUBE ends in the default case as UNKNOWN.
D3D12_UNORDERED_ACCESS_VIEW_DESC d3d12TextureUAVDesc(const D3D12TextureViewRecord& view) {
    D3D12_UNORDERED_ACCESS_VIEW_DESC uav = {};
    uav.Format = view.format;
    const D3D12ViewExtent& extent = view.extent;
    bool array = extent.layerCount > 1;
    switch (view.dimension) {
    case RenderTextureViewDimension::TEXTURE_1D:
        if (array) {
            uav.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE1DARRAY;
            uav.Texture1DArray.MipSlice = extent.firstLevel;
            uav.Texture1DArray.FirstArraySlice = extent.firstLayer;
            uav.Texture1DArray.ArraySize = extent.layerCount;
        } else {
            uav.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE1D;
            uav.Texture1D.MipSlice = extent.firstLevel;
        }
        break;
    case RenderTextureViewDimension::TEXTURE_2D:
        if (array) {
            uav.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE2DARRAY;
            uav.Texture2DArray.MipSlice = extent.firstLevel;
            uav.Texture2DArray.FirstArraySlice = extent.firstLayer;
            uav.Texture2DArray.ArraySize = extent.layerCount;
        } else {
            uav.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE2D;
            uav.Texture2D.MipSlice = extent.firstLevel;
        }
        break;
    case RenderTextureViewDimension::TEXTURE_3D:
        uav.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE3D;
        uav.Texture3D.MipSlice = extent.firstLevel;
        uav.Texture3D.FirstWSlice = 0;
        // All bits set asks for every depth slice from FirstWSlice to the end, whatever the depth
        // of the chosen level.
        uav.Texture3D.WSize = static_cast<UINT>(-1);
        break;
    default: uav.ViewDimension = D3D12_UAV_DIMENSION_UNKNOWN; break;
    }
    return uav;
}

// A null descriptor has no resource from which the API could take a format or dimension, so both
// are spelled out.
D3D12_SHADER_RESOURCE_VIEW_DESC d3d12NullTextureSRVDesc() {
    D3D12_SHADER_RESOURCE_VIEW_DESC srv = {};
    srv.Format = DXGI_FORMAT_R32_FLOAT;
    srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
    // Cannot stay zero: a valid mapping carries the always-set bit checked at the top of the file.
    srv.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    return srv;
}

D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS d3d12BuildFlags(bool preferFastBuild, bool preferFastTrace) {
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS flags = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_NONE;
    if (preferFastBuild) {
        flags |= D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_PREFER_FAST_BUILD;
    }
    if (preferFastTrace) {
        flags |= D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_PREFER_FAST_TRACE;
    }
    return flags;
}

// A missing buffer gives 0, the API's null address. Otherwise the byte offset is added to the
// start of the resource, so offset 256 in a buffer at 0x10000 gives 0x10100. The reference must be
// to a D3D12Buffer whose native resource exists, because d3d is used directly.
std::uint64_t d3d12BufferAddress(const RenderBufferReference& reference) {
    if (reference.ref == nullptr) {
        return 0;
    }
    const auto* buffer = static_cast<const D3D12Buffer*>(reference.ref);
    return buffer->d3d->GetGPUVirtualAddress() + reference.offset;
}

D3D12_RAYTRACING_GEOMETRY_DESC d3d12GeometryDesc(const RenderBottomLevelASMesh& mesh) {
    D3D12_RAYTRACING_GEOMETRY_DESC geometry = {};
    geometry.Type = D3D12_RAYTRACING_GEOMETRY_TYPE_TRIANGLES;
    // Limits the any-hit shader to one call per triangle and ray; without the flag the API may
    // call it more than once. An opaque mesh also gets the flag that skips any-hit shaders by
    // default.
    geometry.Flags = D3D12_RAYTRACING_GEOMETRY_FLAG_NO_DUPLICATE_ANYHIT_INVOCATION;
    if (mesh.isOpaque) {
        geometry.Flags |= D3D12_RAYTRACING_GEOMETRY_FLAG_OPAQUE;
    }
    D3D12_RAYTRACING_GEOMETRY_TRIANGLES_DESC& triangles = geometry.Triangles;
    // Address 0 means no transform: the vertices are used as they are stored.
    triangles.Transform3x4 = 0;
    triangles.IndexFormat = toDXGI(mesh.indexFormat);
    triangles.VertexFormat = toDXGI(mesh.vertexFormat);
    triangles.IndexCount = mesh.indexCount;
    triangles.VertexCount = mesh.vertexCount;
    // For a mesh without indices the reference is null and the address becomes 0, which the API
    // reads as non-indexed triangles. The buffers are given by address alone, so the caller has to
    // keep them alive until the build has run.
    triangles.IndexBuffer = d3d12BufferAddress(mesh.indexBuffer);
    triangles.VertexBuffer.StartAddress = d3d12BufferAddress(mesh.vertexBuffer);
    triangles.VertexBuffer.StrideInBytes = mesh.vertexStride;
    return geometry;
}

} // namespace kestra
