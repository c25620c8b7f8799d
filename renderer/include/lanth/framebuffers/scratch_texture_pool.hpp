#pragma once

// Reusable scratch textures of the framebuffer code, kept by size: a request
// takes a free one of the same kind and rounded size, or makes a new one. The
// pool only grows, to the most textures in use at one time.

#include "lanth/shaders/scratch_texture_descriptor_sets.hpp"

#include "kestra/render_interface.hpp"

#include <cstdint>
#include <map>
#include <memory>

namespace Lanth {

struct ScratchTexture {
    std::uint64_t id = 0;
    std::uint32_t depth = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::unique_ptr<kestra::RenderTexture> texture;
    // R8_UINT, beside the texture in both sets.
    std::unique_ptr<kestra::RenderTexture> companionTexture;
    std::unique_ptr<ScratchTextureMSDescriptorSet> msDescriptorSet;
    std::unique_ptr<ScratchTextureDescriptorSet> descriptorSet;
    std::uint8_t inUse = 0;

    // The sets go before the textures they name.
    ~ScratchTexture();
};

class ScratchTexturePool {
public:
    // Width and height round up to multiples of 32. The entry is marked in use.
    ScratchTexture* getTexture(kestra::RenderDevice* device, std::uint32_t depth, std::uint32_t width,
                               std::uint32_t height, bool highPrecision);
    void resetUsage();
    ScratchTexture* find(std::uint64_t id) const;
    void release(std::uint64_t id);
    std::size_t size() const { return textures.size(); }

    static std::uint32_t roundedSize(std::uint32_t size) { return ((size - 1) & ~31u) + 32; }

private:
    std::map<std::uint64_t, std::unique_ptr<ScratchTexture>> textures;
    std::uint64_t nextId = 1;
};

} // namespace Lanth
