// Stand-in for the texture cache's decoder of encoded images, until it decodes
// them: PNG only, through stb_image, as an R8G8B8A8 texture whose upload is
// recorded on the caller's list.

#include "zarnui/render_interface.hpp"

#include "lanth/texture_index_table.hpp"

#include <stb/stb_image.h>

#include <cstring>

namespace zarnui {

// Gives the caller ownership of the returned texture. upload_buffer must stay alive until the
// recorded list has finished executing, because the copy reads from it. On a null return nothing
// has been recorded and upload_buffer is untouched.
Lanth::Texture* load_texture_from_bytes(kestra::RenderDevice* device, kestra::RenderCommandList* list,
                                        const std::vector<char>& bytes,
                                        std::unique_ptr<kestra::RenderBuffer>& upload_buffer) {
    static const unsigned char png_magic[4] = {0x89, 'P', 'N', 'G'};
    // The size is tested first so that memcmp stays inside the vector.
    if (bytes.size() < 4 || std::memcmp(bytes.data(), png_magic, 4) != 0) {
        return nullptr;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // The last argument makes stb_image deliver four channels whatever the file holds; channels
    // receives the file's own count and is not used.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                            static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        return nullptr;
    }
    auto texture = std::make_unique<Lanth::Texture>();
    texture->width = static_cast<std::uint32_t>(width);
    texture->height = static_cast<std::uint32_t>(height);
    texture->format = kestra::RenderFormat::R8G8B8A8_UNORM;
    kestra::RenderTextureDesc desc;
    desc.dimension = kestra::RenderTextureDimension::TEXTURE_2D;
    desc.width = texture->width;
    desc.height = texture->height;
    desc.format = kestra::RenderFormat::R8G8B8A8_UNORM;
    texture->texture = device->createTexture(desc);
    const std::uint32_t row = texture->width * 4;
    // Rounds the row up to a multiple of 256 bytes. A width of 100 gives row 400 and pitch 512; a
    // width of 64 gives 256 for both.
    const std::uint32_t pitch = (row + 255) / 256 * 256;
    kestra::RenderBufferDesc buffer_desc;
    buffer_desc.size = static_cast<std::uint64_t>(pitch) * texture->height;
    buffer_desc.heapType = kestra::RenderHeapType::UPLOAD;
    upload_buffer = device->createBuffer(buffer_desc);
    auto* mapped = static_cast<std::uint8_t*>(upload_buffer->map());
    // Copied row by row because the decoded pixels are tightly packed while the buffer's rows
    // start a full pitch apart.
    for (std::uint32_t y = 0; y < texture->height; y++) {
        std::memcpy(mapped + static_cast<std::size_t>(y) * pitch, pixels + static_cast<std::size_t>(y) * row, row);
    }
    upload_buffer->unmap();
    stbi_image_free(pixels);
    const kestra::RenderTextureBarrier to_copy{texture->texture.get(), kestra::RenderTextureLayout::COPY_DEST};
    // The layout change must be recorded ahead of the copy. The texture is left in COPY_DEST.
    list->barriers(kestra::RenderBarrierStage::COPY, nullptr, 0, &to_copy, 1);
    // The footprint takes its row length in pixels, hence pitch / 4: 128 for a width of 100.
    list->copyTextureRegion(kestra::RenderTextureCopyLocation::Subresource(texture->texture.get()),
                            kestra::RenderTextureCopyLocation::PlacedFootprint(
                                upload_buffer.get(), kestra::RenderFormat::R8G8B8A8_UNORM, texture->width,
                                texture->height, 1, pitch / 4),
                            0, 0, 0, nullptr);
    return texture.release();
}

} // namespace zarnui
