/*
 * Turns the interface's enumerations and records into Vulkan values without creating any Vulkan
 * object or keeping state. Some enumerations go through a switch, others through a table or a
 * numeric cast, and for those the numbering on both sides must stay in step. An enumeration value
 * without a counterpart becomes a default, such as nearest, repeat or undefined, and nothing is
 * reported. The image and sampler builders call the small converters field by field; the view
 * helpers work out types and ranges from layer and level counts.
 */
#include "vulkan/vulkan_conversions.hpp"

#include <algorithm>
#include <array>

namespace kestra {

namespace {

// Typeless values read as the float or UNORM format of their family.
constexpr std::array<VkFormat, RenderFormatCount> formatTable = {
    VK_FORMAT_UNDEFINED,            // UNKNOWN
    VK_FORMAT_R32G32B32A32_SFLOAT,  // R32G32B32A32_TYPELESS
    VK_FORMAT_R32G32B32A32_SFLOAT,  // R32G32B32A32_FLOAT
    VK_FORMAT_R32G32B32A32_UINT,    // R32G32B32A32_UINT
    VK_FORMAT_R32G32B32A32_SINT,    // R32G32B32A32_SINT
    VK_FORMAT_R32G32B32_SFLOAT,     // R32G32B32_TYPELESS
    VK_FORMAT_R32G32B32_SFLOAT,     // R32G32B32_FLOAT
    VK_FORMAT_R32G32B32_UINT,       // R32G32B32_UINT
    VK_FORMAT_R32G32B32_SINT,       // R32G32B32_SINT
    VK_FORMAT_R16G16B16A16_SFLOAT,  // R16G16B16A16_TYPELESS
    VK_FORMAT_R16G16B16A16_SFLOAT,  // R16G16B16A16_FLOAT
    VK_FORMAT_R16G16B16A16_UNORM,   // R16G16B16A16_UNORM
    VK_FORMAT_R16G16B16A16_UINT,    // R16G16B16A16_UINT
    VK_FORMAT_R16G16B16A16_SNORM,   // R16G16B16A16_SNORM
    VK_FORMAT_R16G16B16A16_SINT,    // R16G16B16A16_SINT
    VK_FORMAT_R32G32_SFLOAT,        // R32G32_TYPELESS
    VK_FORMAT_R32G32_SFLOAT,        // R32G32_FLOAT
    VK_FORMAT_R32G32_UINT,          // R32G32_UINT
    VK_FORMAT_R32G32_SINT,          // R32G32_SINT
    VK_FORMAT_R8G8B8A8_UNORM,       // R8G8B8A8_TYPELESS
    VK_FORMAT_R8G8B8A8_UNORM,       // R8G8B8A8_UNORM
    VK_FORMAT_R8G8B8A8_UINT,        // R8G8B8A8_UINT
    VK_FORMAT_R8G8B8A8_SNORM,       // R8G8B8A8_SNORM
    VK_FORMAT_R8G8B8A8_SINT,        // R8G8B8A8_SINT
    VK_FORMAT_B8G8R8A8_UNORM,       // B8G8R8A8_UNORM
    VK_FORMAT_R16G16_SFLOAT,        // R16G16_TYPELESS
    VK_FORMAT_R16G16_SFLOAT,        // R16G16_FLOAT
    VK_FORMAT_R16G16_UNORM,         // R16G16_UNORM
    VK_FORMAT_R16G16_UINT,          // R16G16_UINT
    VK_FORMAT_R16G16_SNORM,         // R16G16_SNORM
    VK_FORMAT_R16G16_SINT,          // R16G16_SINT
    VK_FORMAT_R32_SFLOAT,           // R32_TYPELESS
    VK_FORMAT_D32_SFLOAT,           // D32_FLOAT
    VK_FORMAT_D32_SFLOAT_S8_UINT,   // D32_FLOAT_S8_UINT
    VK_FORMAT_R32_SFLOAT,           // R32_FLOAT
    VK_FORMAT_R32_UINT,             // R32_UINT
    VK_FORMAT_R32_SINT,             // R32_SINT
    VK_FORMAT_R8G8_UNORM,           // R8G8_TYPELESS
    VK_FORMAT_R8G8_UNORM,           // R8G8_UNORM
    VK_FORMAT_R8G8_UINT,            // R8G8_UINT
    VK_FORMAT_R8G8_SNORM,           // R8G8_SNORM
    VK_FORMAT_R8G8_SINT,            // R8G8_SINT
    VK_FORMAT_R16_SFLOAT,           // R16_TYPELESS
    VK_FORMAT_R16_SFLOAT,           // R16_FLOAT
    VK_FORMAT_D16_UNORM,            // D16_UNORM
    VK_FORMAT_R16_UNORM,            // R16_UNORM
    VK_FORMAT_R16_UINT,             // R16_UINT
    VK_FORMAT_R16_SNORM,            // R16_SNORM
    VK_FORMAT_R16_SINT,             // R16_SINT
    VK_FORMAT_R8_UNORM,             // R8_TYPELESS
    VK_FORMAT_R8_UNORM,             // R8_UNORM
    VK_FORMAT_R8_UINT,              // R8_UINT
    VK_FORMAT_R8_SNORM,             // R8_SNORM
    VK_FORMAT_R8_SINT,              // R8_SINT
    VK_FORMAT_BC1_RGBA_UNORM_BLOCK, // BC1_TYPELESS
    VK_FORMAT_BC1_RGBA_UNORM_BLOCK, // BC1_UNORM
    VK_FORMAT_BC1_RGBA_SRGB_BLOCK,  // BC1_UNORM_SRGB
    VK_FORMAT_BC2_UNORM_BLOCK,      // BC2_TYPELESS
    VK_FORMAT_BC2_UNORM_BLOCK,      // BC2_UNORM
    VK_FORMAT_BC2_SRGB_BLOCK,       // BC2_UNORM_SRGB
    VK_FORMAT_BC3_UNORM_BLOCK,      // BC3_TYPELESS
    VK_FORMAT_BC3_UNORM_BLOCK,      // BC3_UNORM
    VK_FORMAT_BC3_SRGB_BLOCK,       // BC3_UNORM_SRGB
    VK_FORMAT_BC4_UNORM_BLOCK,      // BC4_TYPELESS
    VK_FORMAT_BC4_UNORM_BLOCK,      // BC4_UNORM
    VK_FORMAT_BC4_SNORM_BLOCK,      // BC4_SNORM
    VK_FORMAT_BC5_UNORM_BLOCK,      // BC5_TYPELESS
    VK_FORMAT_BC5_UNORM_BLOCK,      // BC5_UNORM
    VK_FORMAT_BC5_SNORM_BLOCK,      // BC5_SNORM
    VK_FORMAT_BC6H_UFLOAT_BLOCK,    // BC6H_TYPELESS
    VK_FORMAT_BC6H_UFLOAT_BLOCK,    // BC6H_UF16
    VK_FORMAT_BC6H_SFLOAT_BLOCK,    // BC6H_SF16
    VK_FORMAT_BC7_UNORM_BLOCK,      // BC7_TYPELESS
    VK_FORMAT_BC7_UNORM_BLOCK,      // BC7_UNORM
    VK_FORMAT_BC7_SRGB_BLOCK,       // BC7_UNORM_SRGB
};

} // namespace

// The enum value is the table index, so the table must list its entries in the order of
// RenderFormat: 0 is UNKNOWN and 74, the last, is BC7_UNORM_SRGB. The bounds check keeps a stray
// value from reading past the table. A typeless format and its float or UNORM sibling give the
// same native format, so the conversion can't be reversed.
VkFormat toVk(RenderFormat format) {
    auto index = static_cast<std::uint32_t>(format);
    return index < RenderFormatCount ? formatTable[index] : VK_FORMAT_UNDEFINED;
}

// UNKNOWN in a sampler record becomes the API's zero value (nearest, repeat,
// never, transparent black) rather than an invalid one.
VkFilter toVk(RenderFilter filter) {
    return filter == RenderFilter::LINEAR ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
}

VkSamplerMipmapMode toVk(RenderMipmapMode mode) {
    return mode == RenderMipmapMode::LINEAR ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
}

// REPEAT is both the result for plain wrapping and the fallback for values without a case.
VkSamplerAddressMode toVk(RenderTextureAddressMode mode) {
    switch (mode) {
    case RenderTextureAddressMode::MIRROR: return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
    case RenderTextureAddressMode::CLAMP: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    case RenderTextureAddressMode::BORDER: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    // Mirrors once around zero and then clamps to the edge; Vulkan allows this mode only where the
    // device has mirror-clamp-to-edge support enabled.
    case RenderTextureAddressMode::MIRROR_ONCE: return VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE;
    default: return VK_SAMPLER_ADDRESS_MODE_REPEAT;
    }
}

VkCompareOp toVk(RenderComparisonFunction function) {
    auto value = static_cast<std::uint32_t>(function);
    // NEVER (1) .. ALWAYS (8) are the compare operations 0 .. 7 in the same order.
    return value >= 1 && value <= 8 ? static_cast<VkCompareOp>(value - 1) : VK_COMPARE_OP_NEVER;
}

// Gives the floating-point border colours, not the integer ones. Vulkan reads the result only for
// coordinates that use the clamp-to-border address mode.
VkBorderColor toVk(RenderBorderColor color) {
    switch (color) {
    case RenderBorderColor::OPAQUE_BLACK: return VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK;
    case RenderBorderColor::OPAQUE_WHITE: return VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE;
    default: return VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
    }
}

// A plain cast: 0 is identity, 1 and 2 are the constants zero and one, and 3 to 6 are R, G, B and
// A in the native enumeration. Reordering RenderSwizzle would silently swap channels.
VkComponentSwizzle toVk(RenderSwizzle swizzle) {
    auto value = static_cast<std::uint32_t>(swizzle);
    return value <= 6 ? static_cast<VkComponentSwizzle>(value) : VK_COMPONENT_SWIZZLE_IDENTITY;
}

// Several layouts share a native one, so a change from COPY_SOURCE to RESOLVE_SOURCE is no layout
// change for Vulkan. Layouts without a case become UNDEFINED, which Vulkan accepts as the old
// layout of a transition, where it lets the contents be discarded, but not as the new one.
VkImageLayout toVk(RenderTextureLayout layout) {
    switch (layout) {
    case RenderTextureLayout::GENERAL: return VK_IMAGE_LAYOUT_GENERAL;
    case RenderTextureLayout::SHADER_READ: return VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    case RenderTextureLayout::RENDER_TARGET: return VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    case RenderTextureLayout::DEPTH_WRITE: return VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
    case RenderTextureLayout::DEPTH_READ: return VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL;
    // Resolve commands read and write images in the transfer layouts, just as copies do.
    case RenderTextureLayout::COPY_SOURCE:
    case RenderTextureLayout::RESOLVE_SOURCE: return VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    case RenderTextureLayout::COPY_DEST:
    case RenderTextureLayout::RESOLVE_DEST: return VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
    case RenderTextureLayout::PRESENT: return VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
    default: return VK_IMAGE_LAYOUT_UNDEFINED;
    }
}

// Zero, an unset count, means one sample. Other counts are cast unchecked, so the caller must pass
// a power of two that Vulkan names, 1 to 64; 4 becomes VK_SAMPLE_COUNT_4_BIT.
VkSampleCountFlagBits toVkSampleCount(std::uint32_t sampleCount) {
    // The native bits are the counts themselves.
    return sampleCount == 0 ? VK_SAMPLE_COUNT_1_BIT : static_cast<VkSampleCountFlagBits>(sampleCount);
}

// Collects usage bits from three sources: the buffer's flags, whether shaders may take its
// address, and the copy directions its heap makes sense for. Vulkan fixes usage at creation, so a
// use left out here can't be added to the buffer later. For example, CONSTANT on the UPLOAD heap
// with device addresses on gives uniform buffer, shader device address and transfer source.
VkBufferUsageFlags vulkanBufferUsage(RenderBufferFlags flags, RenderHeapType heapType, bool bufferDeviceAddress) {
    VkBufferUsageFlags usage = 0;
    auto has = [flags](RenderBufferFlags flag) { return any(flags & flag); };
    if (has(RenderBufferFlags::VERTEX)) {
        usage |= VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    }
    if (has(RenderBufferFlags::INDEX)) {
        usage |= VK_BUFFER_USAGE_INDEX_BUFFER_BIT;
    }
    // Vulkan requires the scratch memory of an acceleration structure build to be a storage
    // buffer, so the scratch flag implies storage usage.
    if (has(RenderBufferFlags::STORAGE) || has(RenderBufferFlags::ACCELERATION_STRUCTURE_SCRATCH)) {
        usage |= VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
    }
    if (has(RenderBufferFlags::CONSTANT)) {
        usage |= VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
    }
    // Texel usage is what lets a formatted view be made on the buffer. The writable kind is added
    // only if STORAGE is set as well, on top of the plain storage bit from above.
    if (has(RenderBufferFlags::FORMATTED)) {
        usage |= VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT;
        if (has(RenderBufferFlags::STORAGE)) {
            usage |= VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT;
        }
    }
    if (has(RenderBufferFlags::ACCELERATION_STRUCTURE)) {
        usage |= VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_STORAGE_BIT_KHR;
    }
    if (has(RenderBufferFlags::ACCELERATION_STRUCTURE_INPUT)) {
        usage |= VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_BUILD_INPUT_READ_ONLY_BIT_KHR;
    }
    if (has(RenderBufferFlags::SHADER_BINDING_TABLE)) {
        usage |= VK_BUFFER_USAGE_SHADER_BINDING_TABLE_BIT_KHR;
    }
    // Holding any one of these flags is enough for an address. Acceleration structure builds and
    // shader binding tables are passed to Vulkan by address rather than by buffer handle.
    const RenderBufferFlags addressed = RenderBufferFlags::CONSTANT | RenderBufferFlags::ACCELERATION_STRUCTURE |
                                        RenderBufferFlags::ACCELERATION_STRUCTURE_INPUT |
                                        RenderBufferFlags::ACCELERATION_STRUCTURE_SCRATCH |
                                        RenderBufferFlags::SHADER_BINDING_TABLE;
    // The address bit is valid only with the matching device feature enabled, hence the caller's
    // switch. A buffer with just VERTEX, INDEX or STORAGE gets no address even then.
    if (bufferDeviceAddress && has(addressed)) {
        usage |= VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT;
    }
    // Upload memory is only copied from and readback memory only copied to; the two GPU-side heaps
    // go both ways. Another heap type adds no copy usage.
    switch (heapType) {
    case RenderHeapType::DEFAULT:
    case RenderHeapType::GPU_UPLOAD:
        usage |= VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
        break;
    case RenderHeapType::UPLOAD: usage |= VK_BUFFER_USAGE_TRANSFER_SRC_BIT; break;
    case RenderHeapType::READBACK: usage |= VK_BUFFER_USAGE_TRANSFER_DST_BIT; break;
    default: break;
    }
    return usage;
}

// Fills the record from the description alone and leaves the queue family list and the extension
// chain empty. Mip and layer counts are passed through unchecked, so the description must hold at
// least one of each, as Vulkan rejects zero.
VkImageCreateInfo vulkanImageCreateInfo(const RenderTextureDesc& desc) {
    VkImageCreateInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    switch (desc.dimension) {
    case RenderTextureDimension::TEXTURE_1D: info.imageType = VK_IMAGE_TYPE_1D; break;
    case RenderTextureDimension::TEXTURE_3D: info.imageType = VK_IMAGE_TYPE_3D; break;
    default: info.imageType = VK_IMAGE_TYPE_2D; break;
    }
    info.format = toVk(desc.format);
    info.extent = {desc.width, desc.height, desc.depth};
    info.mipLevels = desc.mipLevels;
    info.arrayLayers = desc.arraySize;
    info.samples = toVkSampleCount(desc.multisampling.sampleCount);
    // Row-major textures need the linear layout, whose rows lie in memory in order; the optimal
    // one has a driver-defined arrangement.
    info.tiling = desc.textureArrangement == RenderTextureArrangement::ROW_MAJOR ? VK_IMAGE_TILING_LINEAR
                                                                                 : VK_IMAGE_TILING_OPTIMAL;
    // Copying and sampling are allowed for each texture whatever its flags, so uploads, readbacks
    // and shader reads need no flag of their own.
    info.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    if (any(desc.flags & RenderTextureFlags::RENDER_TARGET)) {
        // A colour target may also be read where it is drawn (render target reads).
        info.usage |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_INPUT_ATTACHMENT_BIT;
    }
    if (any(desc.flags & RenderTextureFlags::DEPTH_TARGET)) {
        info.usage |= VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
        // Stored depth can depend on where the samples lie, so Vulkan wants to know at creation
        // that a depth image will be used with custom sample locations.
        if (desc.multisampling.sampleLocationsEnabled) {
            info.flags |= VK_IMAGE_CREATE_SAMPLE_LOCATIONS_COMPATIBLE_DEPTH_BIT_EXT;
        }
    }
    if (any(desc.flags & RenderTextureFlags::STORAGE)) {
        info.usage |= VK_IMAGE_USAGE_STORAGE_BIT;
    }
    // Without this flag Vulkan refuses cube views of the image. It also demands square faces and
    // at least six layers, which the description has to supply.
    if (any(desc.flags & RenderTextureFlags::CUBE)) {
        info.flags |= VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
    }
    // One queue family owns the image at a time; keeping its contents across a move to another
    // family takes an ownership transfer.
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    // The image starts without defined contents, so its first use needs a transition to a real
    // layout.
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    return info;
}

// Layer counts of 0 and 1 both give the plain type. The cube flag isn't seen here, so a cube
// texture of six layers gets a 2D array view over its faces; a cube view has to come from
// vulkanViewType.
VkImageViewType vulkanFullViewType(RenderTextureDimension dimension, std::uint32_t arraySize) {
    switch (dimension) {
    case RenderTextureDimension::TEXTURE_1D: return arraySize < 2 ? VK_IMAGE_VIEW_TYPE_1D : VK_IMAGE_VIEW_TYPE_1D_ARRAY;
    case RenderTextureDimension::TEXTURE_3D: return VK_IMAGE_VIEW_TYPE_3D;
    default: return arraySize < 2 ? VK_IMAGE_VIEW_TYPE_2D : VK_IMAGE_VIEW_TYPE_2D_ARRAY;
    }
}

// The layer count decides between a plain and an array view, except in 3D, where Vulkan has no
// array type.
VkImageViewType vulkanViewType(RenderTextureViewDimension dimension, std::uint32_t layerCount) {
    switch (dimension) {
    case RenderTextureViewDimension::TEXTURE_1D:
        return layerCount < 2 ? VK_IMAGE_VIEW_TYPE_1D : VK_IMAGE_VIEW_TYPE_1D_ARRAY;
    case RenderTextureViewDimension::TEXTURE_3D: return VK_IMAGE_VIEW_TYPE_3D;
    case RenderTextureViewDimension::TEXTURE_CUBE:
        // One cube takes six layers, so 6 gives a cube and 12 a cube array of two.
        return layerCount < 7 ? VK_IMAGE_VIEW_TYPE_CUBE : VK_IMAGE_VIEW_TYPE_CUBE_ARRAY;
    default: return layerCount < 2 ? VK_IMAGE_VIEW_TYPE_2D : VK_IMAGE_VIEW_TYPE_2D_ARRAY;
    }
}

// The first level and layer must lie inside the texture: the subtractions are unsigned, and a
// start past the end would wrap to a huge remainder. With 10 levels, a view from level 3 that asks
// for 8 gets min(7, 8) = 7.
VkImageSubresourceRange vulkanViewRange(const RenderTextureViewDesc& view, std::uint32_t mipLevels,
                                        std::uint32_t arraySize, VkImageAspectFlags aspect) {
    VkImageSubresourceRange range = {};
    range.aspectMask = aspect;
    range.baseMipLevel = view.mipSlice;
    range.levelCount = std::min(mipLevels - view.mipSlice, view.mipLevels);
    range.baseArrayLayer = view.arrayIndex;
    range.layerCount = std::min(arraySize - view.arrayIndex, view.arraySize);
    return range;
}

// Copies numbers as they are and sends enumerations through the converters above. The comparison
// function and the anisotropy limit are filled in even when switched off, since Vulkan reads them
// only with their enable flags set.
VkSamplerCreateInfo vulkanSamplerCreateInfo(const RenderSamplerDesc& desc) {
    VkSamplerCreateInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    info.magFilter = toVk(desc.magFilter);
    info.minFilter = toVk(desc.minFilter);
    info.mipmapMode = toVk(desc.mipmapMode);
    info.addressModeU = toVk(desc.addressU);
    info.addressModeV = toVk(desc.addressV);
    info.addressModeW = toVk(desc.addressW);
    info.mipLodBias = desc.mipLODBias;
    info.anisotropyEnable = desc.anisotropyEnabled ? VK_TRUE : VK_FALSE;
    info.maxAnisotropy = static_cast<float>(desc.maxAnisotropy);
    info.compareEnable = desc.comparisonEnabled ? VK_TRUE : VK_FALSE;
    info.compareOp = toVk(desc.comparisonFunc);
    info.minLod = desc.minLOD;
    info.maxLod = desc.maxLOD;
    info.borderColor = toVk(desc.borderColor);
    // Shaders address textures from 0 to 1 rather than in texels.
    info.unnormalizedCoordinates = VK_FALSE;
    return info;
}

// Native types 1 to 4 (integrated, discrete, virtual, CPU) are cast, so RenderDeviceType must
// number them alike. Native 0, "other", and later additions become UNKNOWN.
RenderDeviceType toRenderDeviceType(VkPhysicalDeviceType type) {
    auto value = static_cast<std::uint32_t>(type);
    return value >= 1 && value <= 4 ? static_cast<RenderDeviceType>(value) : RenderDeviceType::UNKNOWN;
}

} // namespace kestra
