/*
 * Checks the conversions from the renderer's own descriptions to Direct3D 12 structures by
 * comparing results with constants from the API headers. The simple mappings run through tables of
 * input and expected output, often with one value past the enumeration to pin down the fallback.
 * Larger descriptions are filled by hand with fields that differ from each other, so a swapped or
 * dropped field shows up. Texture views go through the helper viewOf, which builds a record that
 * is then turned into a shader resource or unordered access description. Root signatures are
 * serialized, read back through Deserialized and compared parameter by parameter, together with
 * the plan that the serializer fills.
 */
#include "d3d12/d3d12_conversions.hpp"
#include "d3d12/d3d12_pipeline_layout.hpp"
#include "d3d12/d3d12_sampler.hpp"

#include <gtest/gtest.h>

#include <cstring>

// The expected values are the API headers' own named constants.
namespace kestra {
namespace {

// Walks the whole RenderFormat enumeration. One row departs from the name rule: D32_FLOAT_S8_UINT
// becomes the typeless R32G8X24 format, which leaves both depth and shader views possible on the
// same resource.
TEST(D3D12Conversions, EveryFormatConvertsToTheFormatOfItsName) {
    struct Row {
        RenderFormat format;
        DXGI_FORMAT dxgi;
    };
    // Rows must stand in the numeric order of RenderFormat, because the loop below uses the row
    // index as the expected enumeration value.
    const Row rows[] = {
        {RenderFormat::UNKNOWN, DXGI_FORMAT_UNKNOWN},
        {RenderFormat::R32G32B32A32_TYPELESS, DXGI_FORMAT_R32G32B32A32_TYPELESS},
        {RenderFormat::R32G32B32A32_FLOAT, DXGI_FORMAT_R32G32B32A32_FLOAT},
        {RenderFormat::R32G32B32A32_UINT, DXGI_FORMAT_R32G32B32A32_UINT},
        {RenderFormat::R32G32B32A32_SINT, DXGI_FORMAT_R32G32B32A32_SINT},
        {RenderFormat::R32G32B32_TYPELESS, DXGI_FORMAT_R32G32B32_TYPELESS},
        {RenderFormat::R32G32B32_FLOAT, DXGI_FORMAT_R32G32B32_FLOAT},
        {RenderFormat::R32G32B32_UINT, DXGI_FORMAT_R32G32B32_UINT},
        {RenderFormat::R32G32B32_SINT, DXGI_FORMAT_R32G32B32_SINT},
        {RenderFormat::R16G16B16A16_TYPELESS, DXGI_FORMAT_R16G16B16A16_TYPELESS},
        {RenderFormat::R16G16B16A16_FLOAT, DXGI_FORMAT_R16G16B16A16_FLOAT},
        {RenderFormat::R16G16B16A16_UNORM, DXGI_FORMAT_R16G16B16A16_UNORM},
        {RenderFormat::R16G16B16A16_UINT, DXGI_FORMAT_R16G16B16A16_UINT},
        {RenderFormat::R16G16B16A16_SNORM, DXGI_FORMAT_R16G16B16A16_SNORM},
        {RenderFormat::R16G16B16A16_SINT, DXGI_FORMAT_R16G16B16A16_SINT},
        {RenderFormat::R32G32_TYPELESS, DXGI_FORMAT_R32G32_TYPELESS},
        {RenderFormat::R32G32_FLOAT, DXGI_FORMAT_R32G32_FLOAT},
        {RenderFormat::R32G32_UINT, DXGI_FORMAT_R32G32_UINT},
        {RenderFormat::R32G32_SINT, DXGI_FORMAT_R32G32_SINT},
        {RenderFormat::R8G8B8A8_TYPELESS, DXGI_FORMAT_R8G8B8A8_TYPELESS},
        {RenderFormat::R8G8B8A8_UNORM, DXGI_FORMAT_R8G8B8A8_UNORM},
        {RenderFormat::R8G8B8A8_UINT, DXGI_FORMAT_R8G8B8A8_UINT},
        {RenderFormat::R8G8B8A8_SNORM, DXGI_FORMAT_R8G8B8A8_SNORM},
        {RenderFormat::R8G8B8A8_SINT, DXGI_FORMAT_R8G8B8A8_SINT},
        {RenderFormat::B8G8R8A8_UNORM, DXGI_FORMAT_B8G8R8A8_UNORM},
        {RenderFormat::R16G16_TYPELESS, DXGI_FORMAT_R16G16_TYPELESS},
        {RenderFormat::R16G16_FLOAT, DXGI_FORMAT_R16G16_FLOAT},
        {RenderFormat::R16G16_UNORM, DXGI_FORMAT_R16G16_UNORM},
        {RenderFormat::R16G16_UINT, DXGI_FORMAT_R16G16_UINT},
        {RenderFormat::R16G16_SNORM, DXGI_FORMAT_R16G16_SNORM},
        {RenderFormat::R16G16_SINT, DXGI_FORMAT_R16G16_SINT},
        {RenderFormat::R32_TYPELESS, DXGI_FORMAT_R32_TYPELESS},
        {RenderFormat::D32_FLOAT, DXGI_FORMAT_D32_FLOAT},
        {RenderFormat::D32_FLOAT_S8_UINT, DXGI_FORMAT_R32G8X24_TYPELESS},
        {RenderFormat::R32_FLOAT, DXGI_FORMAT_R32_FLOAT},
        {RenderFormat::R32_UINT, DXGI_FORMAT_R32_UINT},
        {RenderFormat::R32_SINT, DXGI_FORMAT_R32_SINT},
        {RenderFormat::R8G8_TYPELESS, DXGI_FORMAT_R8G8_TYPELESS},
        {RenderFormat::R8G8_UNORM, DXGI_FORMAT_R8G8_UNORM},
        {RenderFormat::R8G8_UINT, DXGI_FORMAT_R8G8_UINT},
        {RenderFormat::R8G8_SNORM, DXGI_FORMAT_R8G8_SNORM},
        {RenderFormat::R8G8_SINT, DXGI_FORMAT_R8G8_SINT},
        {RenderFormat::R16_TYPELESS, DXGI_FORMAT_R16_TYPELESS},
        {RenderFormat::R16_FLOAT, DXGI_FORMAT_R16_FLOAT},
        {RenderFormat::D16_UNORM, DXGI_FORMAT_D16_UNORM},
        {RenderFormat::R16_UNORM, DXGI_FORMAT_R16_UNORM},
        {RenderFormat::R16_UINT, DXGI_FORMAT_R16_UINT},
        {RenderFormat::R16_SNORM, DXGI_FORMAT_R16_SNORM},
        {RenderFormat::R16_SINT, DXGI_FORMAT_R16_SINT},
        {RenderFormat::R8_TYPELESS, DXGI_FORMAT_R8_TYPELESS},
        {RenderFormat::R8_UNORM, DXGI_FORMAT_R8_UNORM},
        {RenderFormat::R8_UINT, DXGI_FORMAT_R8_UINT},
        {RenderFormat::R8_SNORM, DXGI_FORMAT_R8_SNORM},
        {RenderFormat::R8_SINT, DXGI_FORMAT_R8_SINT},
        {RenderFormat::BC1_TYPELESS, DXGI_FORMAT_BC1_TYPELESS},
        {RenderFormat::BC1_UNORM, DXGI_FORMAT_BC1_UNORM},
        {RenderFormat::BC1_UNORM_SRGB, DXGI_FORMAT_BC1_UNORM_SRGB},
        {RenderFormat::BC2_TYPELESS, DXGI_FORMAT_BC2_TYPELESS},
        {RenderFormat::BC2_UNORM, DXGI_FORMAT_BC2_UNORM},
        {RenderFormat::BC2_UNORM_SRGB, DXGI_FORMAT_BC2_UNORM_SRGB},
        {RenderFormat::BC3_TYPELESS, DXGI_FORMAT_BC3_TYPELESS},
        {RenderFormat::BC3_UNORM, DXGI_FORMAT_BC3_UNORM},
        {RenderFormat::BC3_UNORM_SRGB, DXGI_FORMAT_BC3_UNORM_SRGB},
        {RenderFormat::BC4_TYPELESS, DXGI_FORMAT_BC4_TYPELESS},
        {RenderFormat::BC4_UNORM, DXGI_FORMAT_BC4_UNORM},
        {RenderFormat::BC4_SNORM, DXGI_FORMAT_BC4_SNORM},
        {RenderFormat::BC5_TYPELESS, DXGI_FORMAT_BC5_TYPELESS},
        {RenderFormat::BC5_UNORM, DXGI_FORMAT_BC5_UNORM},
        {RenderFormat::BC5_SNORM, DXGI_FORMAT_BC5_SNORM},
        {RenderFormat::BC6H_TYPELESS, DXGI_FORMAT_BC6H_TYPELESS},
        {RenderFormat::BC6H_UF16, DXGI_FORMAT_BC6H_UF16},
        {RenderFormat::BC6H_SF16, DXGI_FORMAT_BC6H_SF16},
        {RenderFormat::BC7_TYPELESS, DXGI_FORMAT_BC7_TYPELESS},
        {RenderFormat::BC7_UNORM, DXGI_FORMAT_BC7_UNORM},
        {RenderFormat::BC7_UNORM_SRGB, DXGI_FORMAT_BC7_UNORM_SRGB},
    };
    // A format added to the enumeration stops the build here until it gets a row. Together with
    // the index check in the loop, this proves that the table holds every value from 0 to
    // RenderFormatCount - 1 exactly once.
    static_assert(sizeof(rows) / sizeof(rows[0]) == RenderFormatCount);
    for (std::uint32_t i = 0; i < RenderFormatCount; i++) {
        // Guards the table itself: a row out of order or listed twice fails here, even if its
        // conversion is right.
        EXPECT_EQ(static_cast<std::uint32_t>(rows[i].format), i);
        EXPECT_EQ(toDXGI(rows[i].format), rows[i].dxgi) << "format " << static_cast<std::uint32_t>(rows[i].format);
    }
    // The table has 75 rows, so 74 is the last format and 75 the first value past the end. The
    // result is -1 and not DXGI_FORMAT_UNKNOWN, which is 0, so a value outside the enumeration
    // stays distinct from RenderFormat::UNKNOWN.
    EXPECT_EQ(static_cast<int>(toDXGI(static_cast<RenderFormat>(75))), -1);
    EXPECT_EQ(static_cast<int>(toDXGI(static_cast<RenderFormat>(1000))), -1);
}

// Checks the heap type alone and inside the heap properties, which must agree for the same input.
TEST(D3D12Conversions, HeapTypes) {
    struct Row {
        RenderHeapType type;
        D3D12_HEAP_TYPE heap;
    };
    // UNKNOWN and the out-of-range value 9 both fall back to the default heap. GPU_UPLOAD is
    // expected as the raw number 5, so this row compiles whether or not the headers in use name
    // that heap type.
    const Row rows[] = {
        {RenderHeapType::UNKNOWN, D3D12_HEAP_TYPE_DEFAULT},
        {RenderHeapType::DEFAULT, D3D12_HEAP_TYPE_DEFAULT},
        {RenderHeapType::UPLOAD, D3D12_HEAP_TYPE_UPLOAD},
        {RenderHeapType::READBACK, D3D12_HEAP_TYPE_READBACK},
        {RenderHeapType::GPU_UPLOAD, static_cast<D3D12_HEAP_TYPE>(5)},
        {static_cast<RenderHeapType>(9), D3D12_HEAP_TYPE_DEFAULT},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(toD3D12(row.type), row.heap) << static_cast<int>(row.type);
        D3D12_HEAP_PROPERTIES properties = d3d12HeapProperties(row.type);
        EXPECT_EQ(properties.Type, row.heap);
        // Direct3D 12 accepts explicit page and pool properties only for custom heaps. For the
        // heap types in this table both must stay UNKNOWN, or resource creation fails.
        EXPECT_EQ(properties.CPUPageProperty, D3D12_CPU_PAGE_PROPERTY_UNKNOWN);
        EXPECT_EQ(properties.MemoryPoolPreference, D3D12_MEMORY_POOL_UNKNOWN);
        EXPECT_EQ(properties.CreationNodeMask, 0u);
    }
}

// Covers three steps of buffer creation: the resource flags that follow from the buffer's use, the
// state it starts in, and the complete resource description.
TEST(D3D12Conversions, BufferFlagsGiveUnorderedAccessAndTheFirstState) {
    using F = RenderBufferFlags;
    // Acceleration structures and their scratch memory are written by the GPU through unordered
    // access, so Direct3D 12 demands the flag on these buffers even when the caller did not ask
    // for UNORDERED_ACCESS.
    const F uavFlags[] = {F::UNORDERED_ACCESS, F::ACCELERATION_STRUCTURE, F::ACCELERATION_STRUCTURE_SCRATCH};
    const F otherFlags[] = {F::NONE,
                            F::VERTEX,
                            F::INDEX,
                            F::STORAGE,
                            F::CONSTANT,
                            F::FORMATTED,
                            F::ACCELERATION_STRUCTURE_INPUT,
                            F::SHADER_BINDING_TABLE};
    for (F flag : uavFlags) {
        EXPECT_EQ(d3d12BufferResourceFlags(flag), D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS) << static_cast<int>(flag);
        // Adding an unrelated flag must not change the answer, which shows that the conversion
        // tests bits and does not compare the whole value.
        EXPECT_EQ(d3d12BufferResourceFlags(flag | F::VERTEX), D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS);
    }
    for (F flag : otherFlags) {
        EXPECT_EQ(d3d12BufferResourceFlags(flag), D3D12_RESOURCE_FLAG_NONE) << static_cast<int>(flag);
    }

    struct Row {
        const char* what;
        F flags;
        RenderHeapType heap;
        D3D12_RESOURCE_STATES state;
    };
    // The heap fixes the first state in two cases: upload buffers must start in GENERIC_READ and
    // readback buffers in COPY_DEST. An acceleration structure must be created in its own state,
    // as it can't be moved there later. The last row meets both rules at once and expects the two
    // states joined with OR; the other buffers start in COMMON.
    const Row rows[] = {
        {"upload", F::VERTEX, RenderHeapType::UPLOAD, D3D12_RESOURCE_STATE_GENERIC_READ},
        {"readback", F::NONE, RenderHeapType::READBACK, D3D12_RESOURCE_STATE_COPY_DEST},
        {"acceleration structure", F::ACCELERATION_STRUCTURE, RenderHeapType::DEFAULT,
         D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE},
        {"default", F::STORAGE | F::UNORDERED_ACCESS, RenderHeapType::DEFAULT, D3D12_RESOURCE_STATE_COMMON},
        {"GPU upload", F::CONSTANT, RenderHeapType::GPU_UPLOAD, D3D12_RESOURCE_STATE_COMMON},
        {"scratch", F::ACCELERATION_STRUCTURE_SCRATCH, RenderHeapType::DEFAULT, D3D12_RESOURCE_STATE_COMMON},
        {"acceleration structure in an upload heap", F::ACCELERATION_STRUCTURE, RenderHeapType::UPLOAD,
         D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE | D3D12_RESOURCE_STATE_GENERIC_READ},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(d3d12InitialBufferState(row.flags, row.heap), row.state) << row.what;
    }

    // For a buffer, only the width and the flags come from the description. The other fields have
    // the fixed values that Direct3D 12 requires of a buffer: height, depth and mip count of 1,
    // one sample, no format and row-major layout.
    RenderBufferDesc desc;
    desc.size = 12345;
    desc.heapType = RenderHeapType::UPLOAD;
    desc.flags = F::UNORDERED_ACCESS;
    D3D12_RESOURCE_DESC resource = d3d12BufferResourceDesc(desc);
    EXPECT_EQ(resource.Dimension, D3D12_RESOURCE_DIMENSION_BUFFER);
    // Zero leaves the choice of alignment to the API.
    EXPECT_EQ(resource.Alignment, 0u);
    EXPECT_EQ(resource.Width, 12345u);
    EXPECT_EQ(resource.Height, 1u);
    EXPECT_EQ(resource.DepthOrArraySize, 1u);
    EXPECT_EQ(resource.MipLevels, 1u);
    EXPECT_EQ(resource.Format, DXGI_FORMAT_UNKNOWN);
    EXPECT_EQ(resource.SampleDesc.Count, 1u);
    EXPECT_EQ(resource.SampleDesc.Quality, 0u);
    EXPECT_EQ(resource.Layout, D3D12_TEXTURE_LAYOUT_ROW_MAJOR);
    EXPECT_EQ(resource.Flags, D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS);
}

// Covers texture flags, dimensions, the two meanings of DepthOrArraySize, sample counts, layouts
// and clear values.
TEST(D3D12Conversions, TextureDescriptions) {
    using F = RenderTextureFlags;
    struct FlagRow {
        F flags;
        D3D12_RESOURCE_FLAGS resource;
    };
    // Only the render target, depth target and unordered access flags reach the resource. STORAGE
    // and CUBE add nothing, and the last row shows that several flags are translated independently
    // and joined.
    const FlagRow flagRows[] = {
        {F::NONE, D3D12_RESOURCE_FLAG_NONE},
        {F::RENDER_TARGET, D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET},
        {F::DEPTH_TARGET, D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL},
        {F::UNORDERED_ACCESS, D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS},
        {F::STORAGE, D3D12_RESOURCE_FLAG_NONE},
        {F::CUBE, D3D12_RESOURCE_FLAG_NONE},
        {F::RENDER_TARGET | F::UNORDERED_ACCESS | F::STORAGE,
         D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET | D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS},
    };
    for (const FlagRow& row : flagRows) {
        EXPECT_EQ(d3d12TextureResourceFlags(row.flags), row.resource) << static_cast<int>(row.flags);
    }

    EXPECT_EQ(toD3D12(RenderTextureDimension::UNKNOWN), D3D12_RESOURCE_DIMENSION_UNKNOWN);
    EXPECT_EQ(toD3D12(RenderTextureDimension::TEXTURE_1D), D3D12_RESOURCE_DIMENSION_TEXTURE1D);
    EXPECT_EQ(toD3D12(RenderTextureDimension::TEXTURE_2D), D3D12_RESOURCE_DIMENSION_TEXTURE2D);
    EXPECT_EQ(toD3D12(RenderTextureDimension::TEXTURE_3D), D3D12_RESOURCE_DIMENSION_TEXTURE3D);
    // A dimension past TEXTURE_3D falls back to UNKNOWN, where an unchecked cast would give a
    // different value.
    EXPECT_EQ(toD3D12(static_cast<RenderTextureDimension>(4)), D3D12_RESOURCE_DIMENSION_UNKNOWN);

    // Sets both a depth of 16 and an array size of 6. Direct3D 12 has one field for the two, and a
    // 3D texture must fill it with the depth, so 16 is expected and the 6 is ignored.
    RenderTextureDesc volume;
    volume.dimension = RenderTextureDimension::TEXTURE_3D;
    volume.width = 64;
    volume.height = 32;
    volume.depth = 16;
    volume.arraySize = 6;
    volume.mipLevels = 3;
    volume.format = RenderFormat::R16G16B16A16_FLOAT;
    D3D12_RESOURCE_DESC resource = d3d12TextureResourceDesc(volume);
    EXPECT_EQ(resource.Dimension, D3D12_RESOURCE_DIMENSION_TEXTURE3D);
    EXPECT_EQ(resource.Width, 64u);
    EXPECT_EQ(resource.Height, 32u);
    EXPECT_EQ(resource.DepthOrArraySize, 16u);
    EXPECT_EQ(resource.MipLevels, 3u);
    EXPECT_EQ(resource.Format, DXGI_FORMAT_R16G16B16A16_FLOAT);
    // No arrangement is set here, so this also checks that the default one leaves the layout to
    // the driver.
    EXPECT_EQ(resource.Layout, D3D12_TEXTURE_LAYOUT_UNKNOWN);

    // The opposite case: a 2D texture with depth 4 and array size 6 must fill the shared field
    // with 6. It also carries the sample count, the row-major arrangement and the depth flag,
    // which the volume above leaves at their defaults.
    RenderTextureDesc layers;
    layers.dimension = RenderTextureDimension::TEXTURE_2D;
    layers.width = 8;
    layers.height = 8;
    layers.depth = 4;
    layers.arraySize = 6;
    layers.multisampling.sampleCount = 4;
    layers.format = RenderFormat::D32_FLOAT;
    layers.textureArrangement = RenderTextureArrangement::ROW_MAJOR;
    layers.flags = F::DEPTH_TARGET;
    resource = d3d12TextureResourceDesc(layers);
    EXPECT_EQ(resource.DepthOrArraySize, 6u);
    EXPECT_EQ(resource.SampleDesc.Count, 4u);
    EXPECT_EQ(resource.SampleDesc.Quality, 0u);
    EXPECT_EQ(resource.Format, DXGI_FORMAT_D32_FLOAT);
    EXPECT_EQ(resource.Layout, D3D12_TEXTURE_LAYOUT_ROW_MAJOR);
    EXPECT_EQ(resource.Flags, D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL);
    // The API keeps the low 16 bits of the layer count.
    layers.arraySize = 0x10002;
    // 0x10002 is 65538, too large for the 16-bit field; the upper part is dropped and 2 remains.
    EXPECT_EQ(d3d12TextureResourceDesc(layers).DepthOrArraySize, 2u);

    // D3D12_CLEAR_VALUE keeps the color and the depth-stencil pair in one union, so the two can't
    // be checked from a single conversion. The depth format comes first, then the same description
    // is reused with a color format.
    RenderClearValue clear;
    clear.format = RenderFormat::D32_FLOAT_S8_UINT;
    clear.depthStencil = {0.25f, 7};
    D3D12_CLEAR_VALUE native = d3d12ClearValue(clear);
    // The clear format goes through the same mapping as texture formats, so it matches the format
    // the texture itself would get.
    EXPECT_EQ(native.Format, DXGI_FORMAT_R32G8X24_TYPELESS);
    EXPECT_EQ(native.DepthStencil.Depth, 0.25f);
    EXPECT_EQ(native.DepthStencil.Stencil, 7u);
    clear.format = RenderFormat::R8G8B8A8_UNORM;
    clear.color = {0.5f, 0.25f, 0.125f, 1.0f};
    native = d3d12ClearValue(clear);
    // Compares the bytes of four floats, so the channels must arrive unchanged and in the order
    // red, green, blue, alpha.
    EXPECT_EQ(std::memcmp(native.Color, &clear.color, 16), 0);
}

// Covers the sampler parts that are plain lookups, followed by two visibility conversions that
// take different inputs: a number for static samplers and a set of stage flags for descriptor
// tables.
TEST(D3D12Conversions, SamplerAddressingComparisonAndBorders) {
    using A = RenderTextureAddressMode;
    struct AddressRow {
        A mode;
        D3D12_TEXTURE_ADDRESS_MODE native;
    };
    // UNKNOWN and the out-of-range value 6 both give WRAP, so a sampler that names no address mode
    // still gets a valid one.
    const AddressRow addressRows[] = {
        {A::UNKNOWN, D3D12_TEXTURE_ADDRESS_MODE_WRAP},        {A::WRAP, D3D12_TEXTURE_ADDRESS_MODE_WRAP},
        {A::MIRROR, D3D12_TEXTURE_ADDRESS_MODE_MIRROR},       {A::CLAMP, D3D12_TEXTURE_ADDRESS_MODE_CLAMP},
        {A::BORDER, D3D12_TEXTURE_ADDRESS_MODE_BORDER},       {A::MIRROR_ONCE, D3D12_TEXTURE_ADDRESS_MODE_MIRROR_ONCE},
        {static_cast<A>(6), D3D12_TEXTURE_ADDRESS_MODE_WRAP},
    };
    for (const AddressRow& row : addressRows) {
        EXPECT_EQ(toD3D12(row.mode), row.native) << static_cast<int>(row.mode);
    }

    using C = RenderComparisonFunction;
    struct CompareRow {
        C function;
        D3D12_COMPARISON_FUNC native;
    };
    const CompareRow compareRows[] = {
        {C::UNKNOWN, D3D12_COMPARISON_FUNC_NEVER},
        {C::NEVER, D3D12_COMPARISON_FUNC_NEVER},
        {C::LESS, D3D12_COMPARISON_FUNC_LESS},
        {C::EQUAL, D3D12_COMPARISON_FUNC_EQUAL},
        {C::LESS_EQUAL, D3D12_COMPARISON_FUNC_LESS_EQUAL},
        {C::GREATER, D3D12_COMPARISON_FUNC_GREATER},
        {C::NOT_EQUAL, D3D12_COMPARISON_FUNC_NOT_EQUAL},
        {C::GREATER_EQUAL, D3D12_COMPARISON_FUNC_GREATER_EQUAL},
        {C::ALWAYS, D3D12_COMPARISON_FUNC_ALWAYS},
        {static_cast<C>(9), D3D12_COMPARISON_FUNC_NEVER},
    };
    for (const CompareRow& row : compareRows) {
        EXPECT_EQ(d3d12ComparisonFunc(true, row.function), row.native) << static_cast<int>(row.function);
        // With comparison off, the function is ignored and NEVER comes back for every row, even
        // for ALWAYS.
        EXPECT_EQ(d3d12ComparisonFunc(false, row.function), D3D12_COMPARISON_FUNC_NEVER);
    }

    using B = RenderBorderColor;
    // One border color has two native forms. A sampler in a heap stores four floats, while a
    // static sampler in a root signature can only name one of a few fixed colors. Each row holds
    // both so that they can't drift apart.
    struct BorderRow {
        B color;
        float rgba[4];
        D3D12_STATIC_BORDER_COLOR fixed;
    };
    // UNKNOWN and the out-of-range value 4 give transparent black in both forms.
    const BorderRow borderRows[] = {
        {B::UNKNOWN, {0, 0, 0, 0}, D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK},
        {B::TRANSPARENT_BLACK, {0, 0, 0, 0}, D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK},
        {B::OPAQUE_BLACK, {0, 0, 0, 1}, D3D12_STATIC_BORDER_COLOR_OPAQUE_BLACK},
        {B::OPAQUE_WHITE, {1, 1, 1, 1}, D3D12_STATIC_BORDER_COLOR_OPAQUE_WHITE},
        {static_cast<B>(4), {0, 0, 0, 0}, D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK},
    };
    for (const BorderRow& row : borderRows) {
        RenderSamplerDesc desc;
        desc.borderColor = row.color;
        D3D12_SAMPLER_DESC sampler = d3d12SamplerDesc(desc);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(sampler.BorderColor[i], row.rgba[i]) << static_cast<int>(row.color) << " channel " << i;
        }
        EXPECT_EQ(d3d12StaticBorderColor(row.color), row.fixed) << static_cast<int>(row.color);
    }

    struct VisibilityRow {
        std::uint32_t value;
        D3D12_SHADER_VISIBILITY native;
    };
    // These numbers are not those of D3D12_SHADER_VISIBILITY, so a cast would be wrong: 4 means
    // PIXEL here, but GEOMETRY in the API. Values without a row of their own stage, such as 0, 5
    // and 99, open the sampler to all stages.
    const VisibilityRow visibilityRows[] = {{0, D3D12_SHADER_VISIBILITY_ALL},    {1, D3D12_SHADER_VISIBILITY_ALL},
                                            {2, D3D12_SHADER_VISIBILITY_VERTEX}, {3, D3D12_SHADER_VISIBILITY_GEOMETRY},
                                            {4, D3D12_SHADER_VISIBILITY_PIXEL},  {5, D3D12_SHADER_VISIBILITY_ALL},
                                            {99, D3D12_SHADER_VISIBILITY_ALL}};
    for (const VisibilityRow& row : visibilityRows) {
        EXPECT_EQ(d3d12SamplerVisibility(row.value), row.native) << row.value;
    }

    // A table is seen by the one stage a set names, else by every stage.
    struct TableRow {
        RenderShaderStageFlags stages;
        D3D12_SHADER_VISIBILITY native;
    };
    // Vertex and pixel together give ALL, because a root parameter can name one stage or all of
    // them but no other combination. COMPUTE gives ALL as well, since the API has no visibility
    // value for compute.
    const TableRow tableRows[] = {
        {RenderShaderStageFlags::NONE, D3D12_SHADER_VISIBILITY_ALL},
        {RenderShaderStageFlags::VERTEX, D3D12_SHADER_VISIBILITY_VERTEX},
        {RenderShaderStageFlags::GEOMETRY, D3D12_SHADER_VISIBILITY_GEOMETRY},
        {RenderShaderStageFlags::PIXEL, D3D12_SHADER_VISIBILITY_PIXEL},
        {RenderShaderStageFlags::VERTEX | RenderShaderStageFlags::PIXEL, D3D12_SHADER_VISIBILITY_ALL},
        {RenderShaderStageFlags::COMPUTE, D3D12_SHADER_VISIBILITY_ALL},
    };
    for (const TableRow& row : tableRows) {
        EXPECT_EQ(d3d12TableVisibility(row.stages), row.native) << static_cast<std::uint32_t>(row.stages);
    }
}

// Checks how the filter is put together from its parts, then how a full sampler description gates
// fields by its two switches, and last how that result becomes a static sampler.
TEST(D3D12Conversions, SamplerFilters) {
    using Fi = RenderFilter;
    using M = RenderMipmapMode;
    struct Row {
        Fi min, mag;
        M mip;
        bool anisotropy, comparison;
        D3D12_FILTER filter;
    };
    // The native value packs the choices into bits: linear minification adds 0x10, linear
    // magnification 0x4, linear mips 0x1 and comparison 0x80. The row with linear, nearest, linear
    // and comparison thus gives 0x10 + 0x1 + 0x80 = 0x91. UNKNOWN counts as nearest. With
    // anisotropy on, the three filter choices are ignored, as the last two rows show with nearest
    // inputs.
    const Row rows[] = {
        {Fi::NEAREST, Fi::NEAREST, M::NEAREST, false, false, D3D12_FILTER_MIN_MAG_MIP_POINT},
        {Fi::LINEAR, Fi::LINEAR, M::LINEAR, false, false, D3D12_FILTER_MIN_MAG_MIP_LINEAR},
        {Fi::LINEAR, Fi::NEAREST, M::NEAREST, false, false, D3D12_FILTER_MIN_LINEAR_MAG_MIP_POINT},
        {Fi::NEAREST, Fi::LINEAR, M::NEAREST, false, false, D3D12_FILTER_MIN_POINT_MAG_LINEAR_MIP_POINT},
        {Fi::NEAREST, Fi::NEAREST, M::LINEAR, false, false, D3D12_FILTER_MIN_MAG_POINT_MIP_LINEAR},
        {Fi::LINEAR, Fi::LINEAR, M::NEAREST, false, false, D3D12_FILTER_MIN_MAG_LINEAR_MIP_POINT},
        {Fi::UNKNOWN, Fi::UNKNOWN, M::UNKNOWN, false, false, D3D12_FILTER_MIN_MAG_MIP_POINT},
        {Fi::LINEAR, Fi::NEAREST, M::LINEAR, false, true, D3D12_FILTER_COMPARISON_MIN_LINEAR_MAG_POINT_MIP_LINEAR},
        {Fi::NEAREST, Fi::NEAREST, M::NEAREST, true, false, D3D12_FILTER_ANISOTROPIC},
        {Fi::NEAREST, Fi::LINEAR, M::NEAREST, true, true, D3D12_FILTER_COMPARISON_ANISOTROPIC},
    };
    for (const Row& row : rows) {
        RenderSamplerDesc desc;
        desc.minFilter = row.min;
        desc.magFilter = row.mag;
        desc.mipmapMode = row.mip;
        desc.anisotropyEnabled = row.anisotropy;
        desc.comparisonEnabled = row.comparison;
        EXPECT_EQ(d3d12Filter(desc), row.filter) << static_cast<int>(row.filter);
    }

    // The three address modes differ from each other so that a mix-up between the axes is caught.
    // Anisotropy and comparison are left at their defaults, which the messages below state as off.
    RenderSamplerDesc desc;
    desc.addressU = RenderTextureAddressMode::CLAMP;
    desc.addressV = RenderTextureAddressMode::MIRROR;
    desc.addressW = RenderTextureAddressMode::BORDER;
    desc.mipLODBias = -0.5f;
    desc.maxAnisotropy = 8;
    desc.minLOD = 1.0f;
    desc.maxLOD = 4.0f;
    desc.comparisonFunc = RenderComparisonFunction::GREATER;
    D3D12_SAMPLER_DESC sampler = d3d12SamplerDesc(desc);
    EXPECT_EQ(sampler.AddressU, D3D12_TEXTURE_ADDRESS_MODE_CLAMP);
    EXPECT_EQ(sampler.AddressV, D3D12_TEXTURE_ADDRESS_MODE_MIRROR);
    EXPECT_EQ(sampler.AddressW, D3D12_TEXTURE_ADDRESS_MODE_BORDER);
    EXPECT_EQ(sampler.MipLODBias, -0.5f);
    // The requested 8 is replaced by 1 as long as anisotropy is disabled. Likewise GREATER, set
    // above, is held back as NEVER until comparison is enabled.
    EXPECT_EQ(sampler.MaxAnisotropy, 1u) << "anisotropy is off";
    EXPECT_EQ(sampler.ComparisonFunc, D3D12_COMPARISON_FUNC_NEVER) << "comparison is off";
    EXPECT_EQ(sampler.MinLOD, 1.0f);
    EXPECT_EQ(sampler.MaxLOD, 4.0f);
    // Only the two switches change, so the 8 and GREATER given earlier must now come through.
    desc.anisotropyEnabled = true;
    desc.comparisonEnabled = true;
    sampler = d3d12SamplerDesc(desc);
    EXPECT_EQ(sampler.MaxAnisotropy, 8u);
    EXPECT_EQ(sampler.ComparisonFunc, D3D12_COMPARISON_FUNC_GREATER);

    // The static sampler copies its filter, addressing and level range from the sampler just
    // converted. The border is passed separately because the static form needs a named color; the
    // description above never set one, so the expected white can only come from this argument.
    // Visibility 4 means the pixel stage, 3 is the register and 1 the space.
    D3D12_STATIC_SAMPLER_DESC fixed = d3d12StaticSamplerDesc(sampler, RenderBorderColor::OPAQUE_WHITE, 4, 3, 1);
    EXPECT_EQ(fixed.Filter, D3D12_FILTER_COMPARISON_ANISOTROPIC);
    EXPECT_EQ(fixed.AddressW, D3D12_TEXTURE_ADDRESS_MODE_BORDER);
    EXPECT_EQ(fixed.MaxAnisotropy, 8u);
    EXPECT_EQ(fixed.BorderColor, D3D12_STATIC_BORDER_COLOR_OPAQUE_WHITE);
    EXPECT_EQ(fixed.ShaderRegister, 3u);
    EXPECT_EQ(fixed.RegisterSpace, 1u);
    EXPECT_EQ(fixed.ShaderVisibility, D3D12_SHADER_VISIBILITY_PIXEL);
    EXPECT_EQ(fixed.MaxLOD, 4.0f);
}

// Covers the enumerations used when root signatures are built, and the packing of a channel
// swizzle.
TEST(D3D12Conversions, RangeClassesAndRootDescriptors) {
    EXPECT_EQ(toD3D12(D3D12RangeClass::SRV), D3D12_DESCRIPTOR_RANGE_TYPE_SRV);
    EXPECT_EQ(toD3D12(D3D12RangeClass::UAV), D3D12_DESCRIPTOR_RANGE_TYPE_UAV);
    EXPECT_EQ(toD3D12(D3D12RangeClass::CBV), D3D12_DESCRIPTOR_RANGE_TYPE_CBV);
    EXPECT_EQ(toD3D12(D3D12RangeClass::SAMPLER), D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER);
    EXPECT_EQ(toD3D12(RenderRootDescriptorType::CONSTANT_BUFFER), D3D12_ROOT_PARAMETER_TYPE_CBV);
    EXPECT_EQ(toD3D12(RenderRootDescriptorType::SHADER_RESOURCE), D3D12_ROOT_PARAMETER_TYPE_SRV);
    EXPECT_EQ(toD3D12(RenderRootDescriptorType::UNORDERED_ACCESS), D3D12_ROOT_PARAMETER_TYPE_UAV);
    // An unknown root descriptor type is treated as a constant buffer.
    EXPECT_EQ(toD3D12(RenderRootDescriptorType::UNKNOWN), D3D12_ROOT_PARAMETER_TYPE_CBV);
    EXPECT_EQ(D3D12IdentityComponentMapping, static_cast<std::uint32_t>(D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING));
    // Each channel takes three bits, from the lowest up, and the API's macro sets bit 12 as a
    // marker. Blue is 2, forced one is 5, red is 0 and forced zero is 4, so the value is 2 + (5 <<
    // 3) + (4 << 9) + 4096 = 0x182A.
    EXPECT_EQ(d3d12ComponentMapping({RenderSwizzle::B, RenderSwizzle::ONE, RenderSwizzle::R, RenderSwizzle::ZERO}),
              static_cast<std::uint32_t>(D3D12_ENCODE_SHADER_4_COMPONENT_MAPPING(
                  2, D3D12_SHADER_COMPONENT_MAPPING_FORCE_VALUE_1, 0, D3D12_SHADER_COMPONENT_MAPPING_FORCE_VALUE_0)));
}

// Builds a view record from a requested mip and layer range plus the real size of the texture. The
// last two arguments are the levels and layers that exist, and the tests use them to check that a
// request reaching too far is cut back. All the sizes are plain integers, so their order matters
// at each call.
D3D12TextureViewRecord viewOf(RenderTextureViewDimension dimension, RenderFormat format, std::uint32_t mipSlice,
                              std::uint32_t mipLevels, std::uint32_t arrayIndex, std::uint32_t arraySize,
                              std::uint32_t textureLevels, std::uint32_t textureLayers) {
    RenderTextureViewDesc desc;
    desc.dimension = dimension;
    desc.format = format;
    desc.mipSlice = mipSlice;
    desc.mipLevels = mipLevels;
    desc.arrayIndex = arrayIndex;
    desc.arraySize = arraySize;
    return d3d12TextureViewRecord(desc, textureLevels, textureLayers);
}

// Follows each view dimension into its native forms. The layer count of the texture and the sample
// count passed to d3d12TextureSRVDesc decide between the plain, array and multisampled variants.
TEST(D3D12Conversions, TextureViewsByDimension) {
    using D = RenderTextureViewDimension;
    // Starts at mip 1 and asks for 8 levels of a texture that has 4, so 4 - 1 = 3 levels remain.
    D3D12TextureViewRecord depth = viewOf(D::TEXTURE_2D, RenderFormat::D32_FLOAT, 1, 8, 0, 1, 4, 1);
    D3D12_SHADER_RESOURCE_VIEW_DESC srv = d3d12TextureSRVDesc(depth, 1);
    // A depth format is not allowed in a shader resource view, so the record holds the color
    // format with the same bits.
    EXPECT_EQ(srv.Format, DXGI_FORMAT_R32_FLOAT);
    EXPECT_EQ(srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2D);
    EXPECT_EQ(srv.Shader4ComponentMapping, static_cast<UINT>(D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING));
    EXPECT_EQ(srv.Texture2D.MostDetailedMip, 1u);
    EXPECT_EQ(srv.Texture2D.MipLevels, 3u);
    // The record has no sample count of its own; the same record gives the multisampled form when
    // 4 is passed in place of 1.
    EXPECT_EQ(d3d12TextureSRVDesc(depth, 4).ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2DMS);
    // For the combined format the view reads the depth part as a float and leaves the stencil bits
    // unused.
    EXPECT_EQ(viewOf(D::TEXTURE_2D, RenderFormat::D32_FLOAT_S8_UINT, 0, 1, 0, 1, 1, 1).format,
              DXGI_FORMAT_R32_FLOAT_X8X24_TYPELESS);

    // Asks for 8 layers from layer 2 of a texture with 6, so 6 - 2 = 4 layers remain. The
    // requested dimension is plain TEXTURE_2D; the array form is chosen by the conversion.
    D3D12TextureViewRecord layers = viewOf(D::TEXTURE_2D, RenderFormat::R8G8B8A8_UNORM, 0, 1, 2, 8, 1, 6);
    srv = d3d12TextureSRVDesc(layers, 1);
    EXPECT_EQ(srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2DARRAY);
    EXPECT_EQ(srv.Texture2DArray.FirstArraySlice, 2u);
    EXPECT_EQ(srv.Texture2DArray.ArraySize, 4u);
    srv = d3d12TextureSRVDesc(layers, 4);
    EXPECT_EQ(srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2DMSARRAY);
    EXPECT_EQ(srv.Texture2DMSArray.FirstArraySlice, 2u);
    EXPECT_EQ(srv.Texture2DMSArray.ArraySize, 4u);

    // Here the request fits exactly: 3 layers from layer 1 of 4, and 2 of 2 levels. Nothing may be
    // cut.
    D3D12TextureViewRecord line = viewOf(D::TEXTURE_1D, RenderFormat::R32_FLOAT, 0, 2, 1, 3, 2, 4);
    srv = d3d12TextureSRVDesc(line, 1);
    EXPECT_EQ(srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE1DARRAY);
    EXPECT_EQ(srv.Texture1DArray.MipLevels, 2u);
    EXPECT_EQ(srv.Texture1DArray.FirstArraySlice, 1u);
    EXPECT_EQ(srv.Texture1DArray.ArraySize, 3u);
    D3D12_UNORDERED_ACCESS_VIEW_DESC uav = d3d12TextureUAVDesc(line);
    EXPECT_EQ(uav.ViewDimension, D3D12_UAV_DIMENSION_TEXTURE1DARRAY);
    EXPECT_EQ(uav.Texture1DArray.ArraySize, 3u);
    // A texture with a single layer gets the form without an array.
    EXPECT_EQ(d3d12TextureUAVDesc(viewOf(D::TEXTURE_1D, RenderFormat::R32_FLOAT, 1, 1, 0, 1, 2, 1)).ViewDimension,
              D3D12_UAV_DIMENSION_TEXTURE1D);

    D3D12TextureViewRecord volume = viewOf(D::TEXTURE_3D, RenderFormat::R16_FLOAT, 1, 1, 0, 1, 3, 1);
    EXPECT_EQ(d3d12TextureSRVDesc(volume, 1).ViewDimension, D3D12_SRV_DIMENSION_TEXTURE3D);
    uav = d3d12TextureUAVDesc(volume);
    EXPECT_EQ(uav.ViewDimension, D3D12_UAV_DIMENSION_TEXTURE3D);
    EXPECT_EQ(uav.Texture3D.MipSlice, 1u);
    // All ones in WSize selects every depth slice from the first one on, so the view need not know
    // the depth of the selected mip.
    EXPECT_EQ(uav.Texture3D.WSize, static_cast<UINT>(-1));

    // Six faces of a six-layer texture make one cube, which needs no array.
    srv = d3d12TextureSRVDesc(viewOf(D::TEXTURE_CUBE, RenderFormat::R8G8B8A8_UNORM, 0, 1, 0, 6, 1, 6), 1);
    EXPECT_EQ(srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURECUBE);
    // The native description gives the first face but counts whole cubes: the start stays 6, while
    // 12 faces become 12 / 6 = 2 cubes.
    srv = d3d12TextureSRVDesc(viewOf(D::TEXTURE_CUBE, RenderFormat::R8G8B8A8_UNORM, 0, 1, 6, 12, 1, 18), 1);
    EXPECT_EQ(srv.ViewDimension, D3D12_SRV_DIMENSION_TEXTURECUBEARRAY);
    EXPECT_EQ(srv.TextureCubeArray.First2DArrayFace, 6u);
    EXPECT_EQ(srv.TextureCubeArray.NumCubes, 2u);
    // Direct3D 12 has no cube form for unordered access, so the conversion reports UNKNOWN and
    // does not pick another dimension.
    EXPECT_EQ(
        d3d12TextureUAVDesc(viewOf(D::TEXTURE_CUBE, RenderFormat::R8G8B8A8_UNORM, 0, 1, 0, 6, 1, 6)).ViewDimension,
        D3D12_UAV_DIMENSION_UNKNOWN);

    // A null descriptor has no resource to take its format and dimension from, so the description
    // must state both.
    D3D12_SHADER_RESOURCE_VIEW_DESC null = d3d12NullTextureSRVDesc();
    EXPECT_EQ(null.Format, DXGI_FORMAT_R32_FLOAT);
    EXPECT_EQ(null.ViewDimension, D3D12_SRV_DIMENSION_TEXTURE2D);
    EXPECT_EQ(null.Shader4ComponentMapping, static_cast<UINT>(D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING));
}

// The serialized root signature, read back by the API's own deserializer.
class Deserialized {
public:
    // Takes over the caller's reference to the blob and releases it once the deserializer has been
    // created. A null blob leaves the deserializer null, which desc() passes on as a null
    // description for the test to catch.
    explicit Deserialized(ID3DBlob* blob) {
        if (blob != nullptr) {
            D3D12CreateRootSignatureDeserializer(blob->GetBufferPointer(), blob->GetBufferSize(),
                                                 IID_PPV_ARGS(&deserializer));
            blob->Release();
        }
    }
    ~Deserialized() { releaseD3D12(deserializer); }
    // The returned description and the arrays it points to belong to the deserializer. They are
    // valid only while this object lives, so the tests keep it in a named local and not in a
    // temporary.
    const D3D12_ROOT_SIGNATURE_DESC* desc() const {
        return deserializer != nullptr ? deserializer->GetRootSignatureDesc() : nullptr;
    }

private:
    // Owned reference, released in the destructor; null when there was no blob to read.
    ID3D12RootSignatureDeserializer* deserializer = nullptr;
};

// Fixes the order of the root parameters, which command recording depends on: push constants
// first, then the descriptor tables, then the root descriptors. Here that makes 2 + 2 + 1 = 5
// parameters.
TEST(D3D12Conversions, RootSignaturesSerializeInTheRootParameterOrder) {
    const RenderPushConstantRange constants[] = {{0, 0, 0, 16, RenderShaderStageFlags::VERTEX},
                                                 {1, 0, 0, 100, RenderShaderStageFlags::PIXEL}};
    // One set that mixes a view range and a sampler range. Direct3D 12 doesn't allow both kinds in
    // one table, so this single set must yield two parameters.
    const RenderDescriptorRange ranges[] = {{RenderDescriptorRangeType::TEXTURE, 2, 0, nullptr},
                                            {RenderDescriptorRangeType::SAMPLER, 1, 0, nullptr}};
    RenderDescriptorSetDesc set;
    set.descriptorRanges = ranges;
    set.descriptorRangesCount = 2;
    const RenderRootDescriptorDesc root = {5, 2, RenderRootDescriptorType::UNORDERED_ACCESS};
    // The description only points to the arrays above, so they must stay alive until the
    // serializer returns.
    RenderPipelineLayoutDesc desc;
    desc.pushConstantRanges = constants;
    desc.pushConstantRangesCount = 2;
    desc.descriptorSetDescs = &set;
    desc.descriptorSetDescsCount = 1;
    desc.rootDescriptorDescs = &root;
    desc.rootDescriptorDescsCount = 1;
    desc.allowInputLayout = true;

    D3D12RootSignaturePlan plan;
    Deserialized read(serializeD3D12RootSignature(desc, plan));
    const D3D12_ROOT_SIGNATURE_DESC* rootDesc = read.desc();
    // The fatal checks here and below come before the pointer and the arrays are used; with a
    // non-fatal one the test would go on to read through null or past the end.
    ASSERT_NE(rootDesc, nullptr);
    ASSERT_EQ(rootDesc->NumParameters, 5u);
    EXPECT_EQ(rootDesc->Flags, D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT);
    const D3D12_ROOT_PARAMETER* parameters = rootDesc->pParameters;
    EXPECT_EQ(parameters[0].ParameterType, D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS);
    // Sizes are given in bytes but root constants are counted in 32-bit values: 16 / 4 = 4 here,
    // and 100 / 4 = 25 for the second range.
    EXPECT_EQ(parameters[0].Constants.Num32BitValues, 4u);
    EXPECT_EQ(parameters[1].ParameterType, D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS);
    EXPECT_EQ(parameters[1].Constants.ShaderRegister, 1u);
    EXPECT_EQ(parameters[1].Constants.Num32BitValues, 25u);
    ASSERT_EQ(parameters[2].ParameterType, D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE);
    ASSERT_EQ(parameters[2].DescriptorTable.NumDescriptorRanges, 1u);
    EXPECT_EQ(parameters[2].DescriptorTable.pDescriptorRanges[0].RangeType, D3D12_DESCRIPTOR_RANGE_TYPE_SRV);
    EXPECT_EQ(parameters[2].DescriptorTable.pDescriptorRanges[0].NumDescriptors, 2u);
    ASSERT_EQ(parameters[3].ParameterType, D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE);
    ASSERT_EQ(parameters[3].DescriptorTable.NumDescriptorRanges, 1u);
    EXPECT_EQ(parameters[3].DescriptorTable.pDescriptorRanges[0].RangeType, D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER);
    EXPECT_EQ(parameters[4].ParameterType, D3D12_ROOT_PARAMETER_TYPE_UAV);
    // Root descriptors keep the register and space from their own description, 5 and 2.
    EXPECT_EQ(parameters[4].Descriptor.ShaderRegister, 5u);
    EXPECT_EQ(parameters[4].Descriptor.RegisterSpace, 2u);
    // The push constant ranges name the vertex and pixel stages, yet their parameters are expected
    // to be visible to all stages, as are the tables and the root descriptor.
    for (UINT i = 0; i < rootDesc->NumParameters; i++) {
        EXPECT_EQ(parameters[i].ShaderVisibility, D3D12_SHADER_VISIBILITY_ALL) << i;
    }
    // The plan records which root parameter holds the tables of a set. The two push constant
    // ranges take 0 and 1, so the view table is 2 and the sampler table 3.
    EXPECT_EQ(plan.viewTableIndices, std::vector<std::uint32_t>{2});
    EXPECT_EQ(plan.samplerTableIndices, std::vector<std::uint32_t>{3});
}

// Covers two special kinds of range: samplers fixed at layout creation, which move into the root
// signature itself, and a last range without an upper limit.
TEST(D3D12Conversions, FixedSamplersAndBoundlessRangesSerialize) {
    RenderSamplerDesc samplerDesc;
    samplerDesc.borderColor = RenderBorderColor::OPAQUE_WHITE;
    samplerDesc.shaderVisibility = 4;
    D3D12Sampler sampler(nullptr, samplerDesc);
    // Both entries point to the same sampler, so the two static samplers can differ only in their
    // register.
    const RenderSampler* fixed[2] = {&sampler, &sampler};
    const RenderDescriptorRange set0[] = {{RenderDescriptorRangeType::CONSTANT_BUFFER, 1, 0, nullptr}};
    // The sampler range has 2 entries from register 3 on and brings its samplers along, which is
    // what turns them into static samplers.
    const RenderDescriptorRange set1[] = {{RenderDescriptorRangeType::SAMPLER, 2, 3, fixed},
                                          {RenderDescriptorRangeType::TEXTURE, 8192, 0, nullptr}};
    RenderDescriptorSetDesc sets[2];
    sets[0].descriptorRanges = set0;
    sets[0].descriptorRangesCount = 1;
    sets[1].descriptorRanges = set1;
    sets[1].descriptorRangesCount = 2;
    // Marks the texture range, the last in the set, as open-ended. Neither its count of 8192 nor
    // the size of 64 may show up in the root signature.
    sets[1].lastRangeIsBoundless = true;
    sets[1].boundlessRangeSize = 64;
    RenderPipelineLayoutDesc desc;
    desc.descriptorSetDescs = sets;
    desc.descriptorSetDescsCount = 2;

    D3D12RootSignaturePlan plan;
    Deserialized read(serializeD3D12RootSignature(desc, plan));
    const D3D12_ROOT_SIGNATURE_DESC* rootDesc = read.desc();
    ASSERT_NE(rootDesc, nullptr);
    // One table for each set. The fixed samplers need no table, so the second set adds only its
    // view table, with the texture range as first entry.
    ASSERT_EQ(rootDesc->NumParameters, 2u);
    EXPECT_EQ(rootDesc->pParameters[0].DescriptorTable.pDescriptorRanges[0].RangeType, D3D12_DESCRIPTOR_RANGE_TYPE_CBV);
    const D3D12_DESCRIPTOR_RANGE& boundless = rootDesc->pParameters[1].DescriptorTable.pDescriptorRanges[0];
    // All ones is the API's mark for an unbounded range.
    EXPECT_EQ(boundless.NumDescriptors, static_cast<UINT>(-1));
    // The register space is the index of the set in the layout, which lets different sets use the
    // same register numbers.
    EXPECT_EQ(boundless.RegisterSpace, 1u);
    ASSERT_EQ(rootDesc->NumStaticSamplers, 2u);
    for (UINT k = 0; k < 2; k++) {
        const D3D12_STATIC_SAMPLER_DESC& fixedSampler = rootDesc->pStaticSamplers[k];
        // The registers follow on from the start of the range: 3 and 4.
        EXPECT_EQ(fixedSampler.ShaderRegister, 3u + k);
        EXPECT_EQ(fixedSampler.RegisterSpace, 1u);
        EXPECT_EQ(fixedSampler.BorderColor, D3D12_STATIC_BORDER_COLOR_OPAQUE_WHITE);
        EXPECT_EQ(fixedSampler.ShaderVisibility, D3D12_SHADER_VISIBILITY_PIXEL);
        // The filter was never set above, so this also pins the default of RenderSamplerDesc to
        // linear filtering without anisotropy or comparison.
        EXPECT_EQ(fixedSampler.Filter, D3D12_FILTER_MIN_MAG_MIP_LINEAR);
    }
}

// An empty local layout must still serialize. The flags are compared for equality, so the local
// flag has to stand alone, without the input layout flag.
TEST(D3D12Conversions, LocalRootSignaturesCarryTheirFlag) {
    RenderPipelineLayoutDesc desc;
    desc.isLocal = true;
    D3D12RootSignaturePlan plan;
    Deserialized read(serializeD3D12RootSignature(desc, plan));
    ASSERT_NE(read.desc(), nullptr);
    EXPECT_EQ(read.desc()->Flags, D3D12_ROOT_SIGNATURE_FLAG_LOCAL_ROOT_SIGNATURE);
    EXPECT_EQ(read.desc()->NumParameters, 0u);
}

} // namespace
} // namespace kestra
