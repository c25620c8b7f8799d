// Encoded images (DDS and PNG files of texture packs, and the UI's pictures)
// to GPU textures.

#include "lanth/textures/dds.hpp"
#include "lanth/textures/texture_cache.hpp"

#include <stb_image.h>

#include <algorithm>
#include <cstring>

namespace Lanth {

namespace {

// The file's first four bytes, 44 44 53 20, read as a little-endian number.
constexpr std::uint32_t textureDDSMagic = 0x20534444;
// The first four bytes of the PNG signature.
constexpr std::uint32_t PNGMagic = 0x474E5089;

// Creates a buffer in the upload heap, which the CPU can map and the GPU can copy from. Both
// callers check the result for null.
std::unique_ptr<kestra::RenderBuffer> createUploadBuffer(kestra::RenderDevice* device, std::uint64_t size) {
    kestra::RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = kestra::RenderHeapType::UPLOAD;
    return device->createBuffer(desc);
}

void barrierToCopyDestination(kestra::RenderCommandList* commandList, kestra::RenderTexture* texture) {
    const kestra::RenderTextureBarrier barrier{texture, kestra::RenderTextureLayout::COPY_DEST};
    commandList->barriers(kestra::RenderBarrierStage::COPY, nullptr, 0, &barrier, 1);
}

} // namespace

// Copies the pixels into a new upload buffer and records the copy to a new texture, without
// submitting it. The pixels may be freed on return, but the caller must keep uploadBuffer alive
// until the GPU has run the command list. The texture is left in COPY_DEST.
bool Texture::setRGBA32(kestra::RenderDevice* device, kestra::RenderCommandList* commandList,
                        const std::uint8_t* pixels, std::uint32_t pixelWidth, std::uint32_t pixelHeight,
                        std::uint32_t rowPitch, std::unique_ptr<kestra::RenderBuffer>& uploadBuffer) {
    // The size limits are tested before the pitch, so the multiplication by four works on a
    // bounded width.
    if (pixels == nullptr || pixelWidth == 0 || pixelHeight == 0 || pixelWidth > MaxPackImageSize ||
        pixelHeight > MaxPackImageSize || rowPitch < pixelWidth * 4u) {
        return false;
    }
    format = kestra::RenderFormat::R8G8B8A8_UNORM;
    width = pixelWidth;
    height = pixelHeight;
    mipmaps = 1;
    kestra::RenderTextureDesc desc;
    desc.dimension = kestra::RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    texture = device->createTexture(desc);

    // Rows in the upload buffer start at multiples of 256 bytes, as Direct3D 12 demands for
    // texture copies. An image 100 pixels wide has rows of 400 bytes, which are padded to 512. The
    // 64-bit pitch also makes the size a 64-bit product.
    const std::uint64_t alignedPitch = alignUp(rowPitch, 256);
    const std::uint64_t size = alignedPitch * height;
    uploadBuffer = createUploadBuffer(device, size);
    void* mapped = (texture != nullptr && uploadBuffer != nullptr) ? uploadBuffer->map() : nullptr;
    if (mapped == nullptr) {
        // Both objects are dropped, so a failure leaves neither a texture without content nor a
        // buffer that nothing uses.
        texture.reset();
        uploadBuffer.reset();
        return false;
    }
    memorySize = size;
    auto* target = static_cast<std::uint8_t*>(mapped);
    // Padded rows are copied one at a time. When the pitch is already a multiple of 256, as with
    // 64 pixels and 256 bytes, source and target have the same layout and one copy is enough.
    if (rowPitch < alignedPitch) {
        for (std::uint32_t row = 0; row < height; row++) {
            std::memcpy(target + row * alignedPitch, pixels + static_cast<std::uint64_t>(row) * rowPitch, rowPitch);
        }
    } else {
        std::memcpy(target, pixels, size);
    }
    uploadBuffer->unmap();

    barrierToCopyDestination(commandList, texture.get());
    // The footprint takes its row width in texels, hence the division by four: a pitch of 512
    // bytes is 128 texels.
    commandList->copyTextureRegion(
        kestra::RenderTextureCopyLocation::Subresource(texture.get()),
        kestra::RenderTextureCopyLocation::PlacedFootprint(uploadBuffer.get(), format, width, height, 1,
                                                           static_cast<std::uint32_t>(alignedPitch / 4), 0),
        0, 0, 0, nullptr);
    return true;
}

// Works like setRGBA32 and has the same rule for uploadBuffer, but takes format, size and mip
// levels from the file. Nothing is created until the header has been decoded and the upload
// planned against the real file size.
bool Texture::setDDS(kestra::RenderDevice* device, kestra::RenderCommandList* commandList,
                     const std::uint8_t* fileBytes, std::size_t fileSize,
                     std::unique_ptr<kestra::RenderBuffer>& uploadBuffer) {
    DDSDescriptor descriptor;
    DDSUploadLayout layout;
    if (!decodeDDSDescriptor(fileBytes, fileSize, descriptor) || !planDDSUpload(descriptor, fileSize, layout)) {
        return false;
    }
    kestra::RenderTextureDesc desc;
    switch (descriptor.type) {
    case DDSType::Texture1D: desc.dimension = kestra::RenderTextureDimension::TEXTURE_1D; break;
    case DDSType::Texture2D: desc.dimension = kestra::RenderTextureDimension::TEXTURE_2D; break;
    case DDSType::Texture3D: desc.dimension = kestra::RenderTextureDimension::TEXTURE_3D; break;
    case DDSType::Cube: desc.dimension = kestra::RenderTextureDimension::UNKNOWN; break;
    }
    desc.width = layout.width;
    desc.height = layout.height;
    desc.mipLevels = descriptor.mipCount;
    desc.format = layout.format;
    texture = device->createTexture(desc);
    uploadBuffer = createUploadBuffer(device, layout.uploadSize);
    void* mapped = (texture != nullptr && uploadBuffer != nullptr) ? uploadBuffer->map() : nullptr;
    if (mapped == nullptr) {
        texture.reset();
        uploadBuffer.reset();
        return false;
    }
    format = layout.format;
    width = layout.width;
    height = layout.height;
    mipmaps = descriptor.mipCount;
    // This is the size of the upload data with all its mips, not a figure reported by the device.
    // The cache adds it to its memory totals for preloaded images.
    memorySize = layout.uploadSize;

    fillDDSUpload(layout, fileBytes, static_cast<std::uint8_t*>(mapped));
    uploadBuffer->unmap();

    barrierToCopyDestination(commandList, texture.get());
    // All mips share one upload buffer, each at its own offset and with its own row width, and mip
    // i goes to subresource level i.
    for (std::uint32_t i = 0; i < layout.mips.size(); i++) {
        const DDSMipLayout& mip = layout.mips[i];
        commandList->copyTextureRegion(kestra::RenderTextureCopyLocation::Subresource(texture.get(), i, 0),
                                       kestra::RenderTextureCopyLocation::PlacedFootprint(uploadBuffer.get(), format,
                                                                                          mip.width, mip.height, 1,
                                                                                          mip.rowWidth, mip.offset),
                                       0, 0, 0, nullptr);
    }
    return true;
}

// Chooses the decoder by the first four bytes, not by a file name. The caller owns the returned
// texture and gets null for any failure; until success a unique_ptr holds it, so the early returns
// free it. Stream and upload threads both call this, each with its own command list and buffer.
Texture* TextureCache::loadTextureFromBytes(kestra::RenderDevice* device, kestra::RenderCommandList* commandList,
                                            const std::vector<std::uint8_t>& bytes,
                                            std::unique_ptr<kestra::RenderBuffer>& uploadBuffer) {
    // Fewer than four bytes cannot hold the signature read next.
    if (bytes.size() < 4) {
        return nullptr;
    }
    const std::uint32_t magic = readLittle32(bytes.data(), 0);
    auto texture = std::make_unique<Texture>();
    if (magic == textureDDSMagic) {
        if (!texture->setDDS(device, commandList, bytes.data(), bytes.size(), uploadBuffer)) {
            return nullptr;
        }
        return texture.release();
    }
    // The stb_image functions take the length as an int, so a larger file is refused before the
    // cast.
    if (magic != PNGMagic || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        return nullptr;
    }
    const int length = static_cast<int>(bytes.size());
    int pngWidth = 0;
    int pngHeight = 0;
    int channels = 0;
    // Sizes are checked before the pixels are decoded.
    if (stbi_info_from_memory(bytes.data(), length, &pngWidth, &pngHeight, &channels) == 0 || pngWidth <= 0 ||
        pngHeight <= 0 || pngWidth > static_cast<int>(MaxPackImageSize) ||
        pngHeight > static_cast<int>(MaxPackImageSize)) {
        return nullptr;
    }
    // The final 4 asks for RGBA whatever the file contains, so a row is always the width times
    // four bytes; channels only receives the count stored in the file.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &pngWidth, &pngHeight, &channels, 4);
    if (pixels == nullptr) {
        return nullptr;
    }
    const auto w = static_cast<std::uint32_t>(pngWidth);
    const auto h = static_cast<std::uint32_t>(pngHeight);
    const bool made = texture->setRGBA32(device, commandList, pixels, w, h, w * 4, uploadBuffer);
    // The pixels are already in the upload buffer, or were refused, so they are freed in both
    // cases.
    stbi_image_free(pixels);
    return made ? texture.release() : nullptr;
}

} // namespace Lanth
