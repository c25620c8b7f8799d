#include "zarnui/rml_render_interface.hpp"

#include "lanth/textures/texture_cache.hpp"

#include <cstdint>

namespace zarnui {

// The texture cache's decoder (PNG and DDS) serves the UI's images as well.
Lanth::Texture* load_texture_from_bytes(kestra::RenderDevice* device, kestra::RenderCommandList* list,
                                        const std::vector<char>& bytes,
                                        std::unique_ptr<kestra::RenderBuffer>& upload_buffer) {
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    return Lanth::TextureCache::loadTextureFromBytes(device, list, data, upload_buffer);
}

} // namespace zarnui
