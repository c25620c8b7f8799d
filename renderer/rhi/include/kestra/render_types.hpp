/*
 * Gives calling code and the graphics backends one vocabulary: callers fill in plain records, a
 * backend reads them and translates them into API structures, and a few records travel back as
 * answers. The scoped enumerations opt in to bit operators one at a time through a trait, so a
 * plain list of choices can't be combined by accident. Records hold bare pointers to resources and
 * own none of them, so whatever a record points at must outlive its use. Many fields start at zero
 * or UNKNOWN, which the caller replaces before handing the record over.
 */
#pragma once

// Enumerations and value records that cross the render hardware interface.

#include "kestra/render_format.hpp"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace kestra {

class RenderAccelerationStructure;
class RenderBuffer;
class RenderPipeline;
class RenderTexture;

// Bit-set enumerations get the usual operators; a test reads `any(a & b)`.
template <typename E>
struct RenderBitSet : std::false_type {};

// The second parameter drops the template from overload resolution unless E was registered, so
// other enumerations and unrelated types don't reach it. Scoped enumerations have no built-in bit
// operators, hence the trip through the underlying integer.
template <typename E, typename = std::enable_if_t<RenderBitSet<E>::value>>
constexpr E operator|(E a, E b) {
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(a) | static_cast<U>(b));
}

template <typename E, typename = std::enable_if_t<RenderBitSet<E>::value>>
constexpr E operator&(E a, E b) {
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(a) & static_cast<U>(b));
}

// Flips the whole underlying integer, including bits no enumerator names: ~VERTEX is 0xFFFFFFFE
// for RenderBufferFlags. The result works as a mask, as in flags &= ~VERTEX, which turns 0x3 into
// 0x2.
template <typename E, typename = std::enable_if_t<RenderBitSet<E>::value>>
constexpr E operator~(E a) {
    using U = std::underlying_type_t<E>;
    return static_cast<E>(~static_cast<U>(a));
}

template <typename E, typename = std::enable_if_t<RenderBitSet<E>::value>>
constexpr E& operator|=(E& a, E b) {
    return a = a | b;
}

template <typename E, typename = std::enable_if_t<RenderBitSet<E>::value>>
constexpr E& operator&=(E& a, E b) {
    return a = a & b;
}

// True when at least one bit is left, not when all the asked bits are. With flags 0x3, any(flags &
// INDEX) tests 0x2 and is true, and any(flags & STORAGE) tests 0 and is false. A test against
// INDEX | STORAGE is true because INDEX alone matches.
template <typename E, typename = std::enable_if_t<RenderBitSet<E>::value>>
constexpr bool any(E a) {
    return static_cast<std::underlying_type_t<E>>(a) != 0;
}

// Has to stand in namespace kestra, after the enumeration and before the first operator used on
// it, because it specialises a template that must not have been instantiated for E yet. The caller
// supplies the closing semicolon.
#define KESTRA_BIT_SET(E) \
    template <>           \
    struct RenderBitSet<E> : std::true_type {}

enum class RenderShaderFormat : std::uint32_t { UNKNOWN = 0, DXIL = 1, SPIRV = 2 };

// COPY changes how the D3D12 list plans its barriers, and a type that backend does not know gets
// no native list.
enum class RenderCommandListType : std::uint32_t { UNKNOWN = 0, DIRECT = 1, COMPUTE = 2, COPY = 3 };

// UPLOAD memory is written by the CPU for the GPU to read, READBACK the other way round. For a
// D3D12 buffer the type also takes part in choosing the state it is created in.
enum class RenderHeapType : std::uint32_t { UNKNOWN = 0, DEFAULT = 1, UPLOAD = 2, READBACK = 3, GPU_UPLOAD = 4 };

// One bit per use, so a buffer may serve several at once. A further use needs the next free bit,
// 0x400.
enum class RenderBufferFlags : std::uint32_t {
    NONE = 0,
    VERTEX = 0x1,
    INDEX = 0x2,
    STORAGE = 0x4,
    CONSTANT = 0x8,
    FORMATTED = 0x10,
    ACCELERATION_STRUCTURE = 0x20,
    ACCELERATION_STRUCTURE_INPUT = 0x40,
    ACCELERATION_STRUCTURE_SCRATCH = 0x80,
    SHADER_BINDING_TABLE = 0x100,
    UNORDERED_ACCESS = 0x200,
};
KESTRA_BIT_SET(RenderBufferFlags);

enum class RenderTextureFlags : std::uint32_t {
    NONE = 0,
    RENDER_TARGET = 0x1,
    DEPTH_TARGET = 0x2,
    STORAGE = 0x4,
    UNORDERED_ACCESS = 0x8,
    CUBE = 0x10,
};
KESTRA_BIT_SET(RenderTextureFlags);

enum class RenderTextureDimension : std::uint32_t { UNKNOWN = 0, TEXTURE_1D = 1, TEXTURE_2D = 2, TEXTURE_3D = 3 };

enum class RenderTextureViewDimension : std::uint32_t {
    UNKNOWN = 0,
    TEXTURE_1D = 1,
    TEXTURE_2D = 2,
    TEXTURE_3D = 3,
    TEXTURE_CUBE = 4,
};

// UNKNOWN leaves the layout of texels to the driver.
enum class RenderTextureArrangement : std::uint32_t { UNKNOWN = 0, ROW_MAJOR = 1 };

enum class RenderSwizzle : std::uint8_t { IDENTITY = 0, ZERO = 1, ONE = 2, R = 3, G = 4, B = 5, A = 6 };

enum class RenderFilter : std::uint32_t { UNKNOWN = 0, NEAREST = 1, LINEAR = 2 };

enum class RenderMipmapMode : std::uint32_t { UNKNOWN = 0, NEAREST = 1, LINEAR = 2 };

enum class RenderTextureAddressMode : std::uint32_t {
    UNKNOWN = 0,
    WRAP = 1,
    MIRROR = 2,
    CLAMP = 3,
    BORDER = 4,
    MIRROR_ONCE = 5,
};

enum class RenderBorderColor : std::uint32_t { UNKNOWN = 0, TRANSPARENT_BLACK = 1, OPAQUE_BLACK = 2, OPAQUE_WHITE = 3 };

// The numbers equal those of D3D12_COMPARISON_FUNC and lie one above Vulkan's, where NEVER is 0,
// so a plain cast would be wrong for Vulkan.
enum class RenderComparisonFunction : std::uint32_t {
    UNKNOWN = 0,
    NEVER = 1,
    LESS = 2,
    EQUAL = 3,
    LESS_EQUAL = 4,
    GREATER = 5,
    NOT_EQUAL = 6,
    GREATER_EQUAL = 7,
    ALWAYS = 8,
};

enum class RenderDeviceType : std::uint32_t { UNKNOWN = 0, INTEGRATED = 1, DISCRETE = 2, VIRTUAL = 3, CPU = 4 };

enum class RenderAccelerationStructureType : std::uint32_t { UNKNOWN = 0, TOP_LEVEL = 1, BOTTOM_LEVEL = 2 };

// Each bit has the value of its own sample count, COUNT_8 being 8, so a power-of-two count from 1
// to 64 becomes its bit by a cast.
enum class RenderSampleCounts : std::uint32_t {
    NONE = 0,
    COUNT_1 = 0x1,
    COUNT_2 = 0x2,
    COUNT_4 = 0x4,
    COUNT_8 = 0x8,
    COUNT_16 = 0x10,
    COUNT_32 = 0x20,
    COUNT_64 = 0x40,
};
KESTRA_BIT_SET(RenderSampleCounts);

// Stage groups named by barriers; every resource keeps the group of its last one.
enum class RenderBarrierStage : std::uint32_t { NONE = 0, GRAPHICS = 1, COMPUTE = 2, COPY = 4 };
KESTRA_BIT_SET(RenderBarrierStage);

// The layout a texture is in or must be brought to.
enum class RenderTextureLayout : std::uint32_t {
    UNKNOWN = 0,
    GENERAL = 1,
    SHADER_READ = 2,
    RENDER_TARGET = 3,
    DEPTH_WRITE = 4,
    DEPTH_READ = 5,
    COPY_SOURCE = 6,
    COPY_DEST = 7,
    RESOLVE_SOURCE = 8,
    RESOLVE_DEST = 9,
    PRESENT = 10,
};

// An access that both reads and writes is READ | WRITE, which is 3.
enum class RenderBufferAccess : std::uint32_t { NONE = 0, READ = 1, WRITE = 2 };
KESTRA_BIT_SET(RenderBufferAccess);

enum class RenderTextureCopyType : std::uint32_t { UNKNOWN = 0, SUBRESOURCE = 1, PLACED_FOOTPRINT = 2 };

// There is no UNKNOWN here, so a zeroed field means MIN. D3D12 numbers the same modes from 1,
// which is why they are converted and not cast.
enum class RenderResolveMode : std::uint32_t { MIN = 0, MAX = 1, AVERAGE = 2 };

// What the interface reports when it is created.
struct RenderInterfaceCapabilities {
    RenderShaderFormat shaderFormat = RenderShaderFormat::UNKNOWN;
};

// What the device reports when it is created; fixed for its lifetime.
struct RenderDeviceCapabilities {
    bool geometryShader = false;
    bool raytracing = false;
    bool raytracingStateUpdate = false;
    bool sampleLocations = false;
    bool resolveModes = false;
    bool programmableSamplePositions = false;
    bool descriptorIndexing = false;
    bool scalarBlockLayout = false;
    bool bufferDeviceAddress = false;
    bool samplerMirrorClampToEdge = false;
    bool presentWait = false;
    bool displayTiming = false;
    std::uint64_t maxTextureSize = 0;
    bool preferHDR = false;
    bool vulkanOnlyFlagA = false;
    bool vulkanOnlyFlagB = false;
    bool uma = false;
    bool gpuUploadHeap = false;
    bool alwaysTrueFlag = false;
    // The pixel stage can read the render target's colour at its pixel, ordered
    // after the earlier draws' and primitives' writes to it.
    bool renderTargetRead = false;
};

struct RenderDeviceDescription {
    std::string name = "Unknown";
    RenderDeviceType type = RenderDeviceType::UNKNOWN;
    std::uint32_t vendor = 0;
    std::uint64_t driverVersion = 0;
    std::uint64_t dedicatedVideoMemory = 0;
};

// High-precision colour targets are preferred above this much video memory.
inline constexpr std::uint64_t RenderPreferHDRMemoryThreshold = 512ull * 1024 * 1024;

// The comparison is strict: exactly 512 MiB (536870912 bytes) gives false, and so does an adapter
// that reports 0.
constexpr bool renderPrefersHDR(std::uint64_t dedicatedVideoMemory) {
    return dedicatedVideoMemory > RenderPreferHDRMemoryThreshold;
}

// Size and heapType have no usable default and must be set. In D3D12 the flags and the heap type
// together decide the buffer's first state, while a pool's heap, if there is one, decides where
// the memory comes from.
struct RenderBufferDesc {
    std::uint64_t size = 0;
    RenderHeapType heapType = RenderHeapType::UNKNOWN;
    RenderBufferFlags flags = RenderBufferFlags::NONE;
    bool committed = false;
};

// Byte offsets, end exclusive.
struct RenderRange {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// A place inside a buffer; the buffer is not owned.
struct RenderBufferReference {
    const RenderBuffer* ref = nullptr;
    std::uint64_t offset = 0;

    RenderBufferReference() = default;
    // Not explicit, so a plain buffer pointer converts to a reference to its first byte wherever a
    // reference is expected.
    RenderBufferReference(const RenderBuffer* buffer, std::uint64_t byteOffset = 0) : ref(buffer), offset(byteOffset) {}
};

// Offsets from the pixel centre in sixteenths of a pixel, -8 to 7.
struct RenderMultisamplingLocation {
    std::int8_t x = 0;
    std::int8_t y = 0;
};

// The location table is fixed at 16 entries, so custom positions can be given for at most 16
// samples although RenderSampleCounts goes up to 64.
struct RenderMultisampling {
    std::uint32_t sampleCount = 1;
    RenderMultisamplingLocation sampleLocations[16] = {};
    bool sampleLocationsEnabled = false;
};

struct RenderColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

struct RenderDepthStencilValue {
    float depth = 0.0f;
    std::uint8_t stencil = 0;
};

// The clear value a texture is optimised for: a colour, or depth and stencil
// for the depth formats.
struct RenderClearValue {
    RenderFormat format = RenderFormat::UNKNOWN;
    // The format tells which member is live; the other one must not be read.
    union {
        RenderColor color;
        RenderDepthStencilValue depthStencil;
    };

    // Needed because the members' default initialisers delete the union's own default constructor.
    // It makes color the live member, at transparent black, until depthStencil is assigned.
    RenderClearValue() : color() {}
};

// Dimension, width, height and format must be set by the caller, whereas depth, mip levels and
// layers start at one.
struct RenderTextureDesc {
    RenderTextureDimension dimension = RenderTextureDimension::UNKNOWN;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 1;
    std::uint32_t mipLevels = 1;
    std::uint32_t arraySize = 1;
    RenderMultisampling multisampling;
    RenderFormat format = RenderFormat::UNKNOWN;
    RenderTextureArrangement textureArrangement = RenderTextureArrangement::UNKNOWN;
    // Borrowed: copying the description copies only this pointer, so the clear value has to stay
    // alive for as long as some copy may read it.
    const RenderClearValue* optimizedClearValue = nullptr;
    RenderTextureFlags flags = RenderTextureFlags::NONE;
    bool committed = false;
};

// The default leaves each channel in place. Setting r to B and b to R swaps red and blue for the
// reader.
struct RenderComponentMapping {
    RenderSwizzle r = RenderSwizzle::IDENTITY;
    RenderSwizzle g = RenderSwizzle::IDENTITY;
    RenderSwizzle b = RenderSwizzle::IDENTITY;
    RenderSwizzle a = RenderSwizzle::IDENTITY;
};

// The defaults cover one mip and one layer, both at index 0; a view of a whole chain has to raise
// mipLevels.
struct RenderTextureViewDesc {
    RenderFormat format = RenderFormat::UNKNOWN;
    RenderTextureViewDimension dimension = RenderTextureViewDimension::UNKNOWN;
    std::uint32_t mipLevels = 1;
    std::uint32_t mipSlice = 0;
    std::uint32_t arraySize = 1;
    std::uint32_t arrayIndex = 0;
    RenderComponentMapping componentMapping;
};

struct RenderSamplerDesc {
    RenderFilter minFilter = RenderFilter::LINEAR;
    RenderFilter magFilter = RenderFilter::LINEAR;
    RenderMipmapMode mipmapMode = RenderMipmapMode::LINEAR;
    RenderTextureAddressMode addressU = RenderTextureAddressMode::WRAP;
    RenderTextureAddressMode addressV = RenderTextureAddressMode::WRAP;
    RenderTextureAddressMode addressW = RenderTextureAddressMode::WRAP;
    float mipLODBias = 0.0f;
    std::uint32_t maxAnisotropy = 16;
    bool anisotropyEnabled = false;
    RenderComparisonFunction comparisonFunc = RenderComparisonFunction::LESS_EQUAL;
    bool comparisonEnabled = false;
    RenderBorderColor borderColor = RenderBorderColor::OPAQUE_BLACK;
    float minLOD = 0.0f;
    // Far above the length of a real mip chain (a side of 16384 texels gives 15 levels), so by
    // default the upper end is not clamped.
    float maxLOD = 1000.0f;
    std::uint32_t shaderVisibility = 0;
};

// The heap type starts at DEFAULT here, unlike in RenderBufferDesc, where it starts at UNKNOWN.
struct RenderPoolDesc {
    RenderHeapType heapType = RenderHeapType::DEFAULT;
    std::uint32_t minBlockCount = 0;
    std::uint32_t maxBlockCount = 0;
    bool useLinearAlgorithm = false;
    bool allowOnlyBuffers = false;
};

struct RenderAccelerationStructureDesc {
    RenderAccelerationStructureType type = RenderAccelerationStructureType::UNKNOWN;
    RenderBufferReference buffer;
    std::uint64_t size = 0;
};

// Ray-tracing build inputs and the records the device fills for them.

struct RenderBottomLevelASMesh {
    RenderBufferReference indexBuffer;
    RenderBufferReference vertexBuffer;
    RenderFormat indexFormat = RenderFormat::UNKNOWN;
    RenderFormat vertexFormat = RenderFormat::UNKNOWN;
    std::uint32_t indexCount = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t vertexStride = 0;
    bool isOpaque = false;
};

// The D3D12 list reads buildData as an array of native geometry descriptions with meshCount
// entries. It passes a pointer into the vector, so the record has to stay unchanged until the
// build has been recorded.
struct RenderBottomLevelASBuildInfo {
    std::uint32_t meshCount = 0;
    std::uint32_t primitiveCount = 0;
    bool preferFastBuild = false;
    bool preferFastTrace = false;
    std::uint64_t scratchSize = 0;
    std::uint64_t accelerationStructureSize = 0;
    std::vector<std::uint8_t> buildData;
};

// The transform starts all zero, which would collapse the geometry to a point, and the mask starts
// at 0, which no ray's mask can match. Both must be filled in before the instance can be hit;
// identity has 1 at [0][0], [1][1] and [2][2].
struct RenderTopLevelASInstance {
    RenderBufferReference bottomLevelAS;
    std::uint32_t instanceID = 0;
    std::uint32_t instanceMask = 0;
    std::uint32_t instanceContributionToHitGroupIndex = 0;
    std::uint32_t flags = 0;
    float transform[3][4] = {};
};

// The D3D12 build takes only the count and the two preferences from here. The instances themselves
// are read from a GPU buffer passed beside this record, not from instancesBufferData.
struct RenderTopLevelASBuildInfo {
    std::vector<std::uint8_t> instancesBufferData;
    std::uint32_t instanceCount = 0;
    bool preferFastBuild = false;
    bool preferFastTrace = false;
    std::uint64_t scratchSize = 0;
    std::uint64_t accelerationStructureSize = 0;
};

// The instance record both graphics APIs read: 3x4 transform, id and mask,
// hit-group contribution and flags, bottom-level address.
inline constexpr std::uint32_t RenderTopLevelASInstanceRecordSize = 64;

// Writes one 64-byte instance record; bottomLevelAddress is already resolved.
void writeTopLevelASInstanceRecord(const RenderTopLevelASInstance& instance, std::uint64_t bottomLevelAddress,
                                   std::uint8_t* record);

struct RenderProgramList {
    const std::uint32_t* programs = nullptr;
    std::uint64_t count = 0;
};

struct RenderShaderBindingPrograms {
    RenderProgramList rayGen;
    RenderProgramList miss;
    RenderProgramList hitGroup;
    RenderProgramList callable;
};

// The offset counts from the start of the table, and startIndex counts records of stride bytes
// from there: offset 128, stride 64 and startIndex 2 put the first record at byte 256. A size of 0
// marks an absent group.
struct RenderShaderBindingGroupInfo {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint32_t stride = 0;
    std::uint32_t startIndex = 0;
};

struct RenderShaderBindingGroups {
    RenderShaderBindingGroupInfo rayGen;
    RenderShaderBindingGroupInfo miss;
    RenderShaderBindingGroupInfo hitGroup;
    RenderShaderBindingGroupInfo callable;
};

struct RenderShaderBindingTableInfo {
    std::vector<std::uint8_t> tableBufferData;
    RenderShaderBindingGroups groups;
};

// Command-list records.

struct RenderBufferBarrier {
    // Not const, because recording a barrier stores the new state in the buffer; the texture
    // barrier below does the same.
    RenderBuffer* buffer = nullptr;
    RenderBufferAccess accessBits = RenderBufferAccess::NONE;
};

struct RenderTextureBarrier {
    RenderTexture* texture = nullptr;
    RenderTextureLayout layout = RenderTextureLayout::UNKNOWN;
};

struct RenderVertexBufferView {
    RenderBufferReference buffer;
    std::uint32_t size = 0;
};

struct RenderIndexBufferView {
    RenderBufferReference buffer;
    // In bytes, not indices: 300 indices of 16 bits take 600.
    std::uint32_t size = 0;
    RenderFormat format = RenderFormat::UNKNOWN;
};

// Arrays of this record reach D3D12 through a pointer cast, so the fields must keep the order and
// size of D3D12_VIEWPORT. RenderRect is tied to D3D12_RECT in the same way.
struct RenderViewport {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;
};

// Right and bottom exclusive.
struct RenderRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// Cast to D3D12_BOX, so the field order is fixed and the far sides are exclusive: left 0 and right
// 4 cover four texels.
struct RenderBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t front = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t back = 0;
};

struct RenderTextureSubresource {
    std::uint32_t mipLevel = 0;
    std::uint32_t arrayIndex = 0;
};

struct RenderPlacedFootprint {
    RenderFormat format = RenderFormat::UNKNOWN;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    std::uint32_t rowWidth = 0;
    std::uint64_t offset = 0;
};

// One side of a texture copy: a texture subresource or a footprint in a buffer.
struct RenderTextureCopyLocation {
    const RenderTexture* texture = nullptr;
    const RenderBuffer* buffer = nullptr;
    // Says which union member is live and which of the two pointers is set; the factories below
    // keep the three in step.
    RenderTextureCopyType type = RenderTextureCopyType::UNKNOWN;
    union {
        RenderTextureSubresource subresource;
        RenderPlacedFootprint placedFootprint;
    };

    // The union needs a constructor for the same reason as in RenderClearValue. It begins with
    // placedFootprint live and zeroed, even though the type is still UNKNOWN.
    RenderTextureCopyLocation() : placedFootprint() {}

    static RenderTextureCopyLocation Subresource(const RenderTexture* texture, std::uint32_t mipLevel = 0,
                                                 std::uint32_t arrayIndex = 0) {
        RenderTextureCopyLocation location;
        location.texture = texture;
        location.type = RenderTextureCopyType::SUBRESOURCE;
        // Assigning the whole member, not field by field, is what makes subresource the live one
        // after the constructor began placedFootprint.
        location.subresource = {mipLevel, arrayIndex};
        return location;
    }

    static RenderTextureCopyLocation PlacedFootprint(const RenderBuffer* buffer, RenderFormat format,
                                                     std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                                     std::uint32_t rowWidth, std::uint64_t offset = 0) {
        RenderTextureCopyLocation location;
        location.buffer = buffer;
        location.type = RenderTextureCopyType::PLACED_FOOTPRINT;
        // Filled by position, so the fields of RenderPlacedFootprint must keep their order;
        // swapping two of its integers would still compile and give wrong copies.
        location.placedFootprint = {format, width, height, depth, rowWidth, offset};
        return location;
    }
};

// The native window a swap chain presents into: the window handle, and the
// display connection on platforms that have one.
struct RenderWindow {
    void* display = nullptr;
    std::uintptr_t window = 0;
};

struct RenderSwapChainDesc {
    RenderWindow window;
    RenderFormat format = RenderFormat::B8G8R8A8_UNORM;
    std::uint32_t textureCount = 2;
    bool presentWait = false;
    std::uint32_t maxFrameLatency = 0;
};

class RenderTextureView;

// The arrays stay the caller's, and colorAttachmentsCount gives their length. A depth-only
// framebuffer leaves the count at 0.
struct RenderFramebufferDesc {
    const RenderTexture** colorAttachments = nullptr;
    const RenderTextureView** colorAttachmentViews = nullptr;
    std::uint32_t colorAttachmentsCount = 0;
    const RenderTexture* depthAttachment = nullptr;
    const RenderTextureView* depthAttachmentView = nullptr;
    bool depthAttachmentReadOnly = false;
    // The first colour attachment may also be read by the pixel stage, in raster
    // order (RENDER_TARGET_READ); ignored where the device lacks renderTargetRead.
    bool colorAttachmentRead = false;
};

} // namespace kestra
