/*
 * Hands out scratch textures and keeps them for reuse, so repeated requests of similar size avoid
 * new allocations. Giving one back only clears its inUse mark; the texture stays in the pool, so a
 * pointer may soon be serving another request.
 */
#include "lanth/framebuffers/scratch_texture_pool.hpp"

#include "lanth/framebuffers/render_target.hpp"

namespace Lanth {

// Descriptor sets go before the textures they refer to.
ScratchTexture::~ScratchTexture() {
    descriptorSet.reset();
    msDescriptorSet.reset();
    companionTexture.reset();
    texture.reset();
}

ScratchTexture* ScratchTexturePool::getTexture(kestra::RenderDevice* device, std::uint32_t depth, std::uint32_t width,
                                               std::uint32_t height, bool highPrecision) {
    // Rounding before the search lets nearby sizes share an entry, so the texture may be larger
    // than requested and users must carry the real image size separately.
    const std::uint32_t roundedWidth = roundedSize(width);
    const std::uint32_t roundedHeight = roundedSize(height);
    for (auto& [id, entry] : textures) {
        if (entry->inUse == 0 && entry->depth == depth && entry->width == roundedWidth &&
            entry->height == roundedHeight) {
            entry->inUse = 1;
            return entry.get();
        }
    }

    auto entry = std::make_unique<ScratchTexture>();
    entry->id = nextId++;
    entry->depth = depth;
    entry->width = roundedWidth;
    entry->height = roundedHeight;
    entry->inUse = 1;

    kestra::RenderTextureDesc desc;
    desc.dimension = kestra::RenderTextureDimension::TEXTURE_2D;
    desc.width = roundedWidth;
    desc.height = roundedHeight;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.flags = kestra::RenderTextureFlags::STORAGE | kestra::RenderTextureFlags::UNORDERED_ACCESS;
    // The render targets' colour format for colour scratch textures.
    desc.format = depth != 0 ? kestra::RenderFormat::R32_FLOAT : targetColorFormat(highPrecision);
    entry->texture = device->createTexture(desc);
    desc.format = kestra::RenderFormat::R8_UINT;
    entry->companionTexture = device->createTexture(desc);

    // Slots 0 and 1 both get the main texture and slot 2 the companion. The two sets differ in
    // layout: copyFromRAMTexture draws with msDescriptorSet after moving both textures to
    // SHADER_READ, while descriptorSet expects GENERAL.
    const kestra::RenderTexture* bound[3] = {entry->texture.get(), entry->texture.get(), entry->companionTexture.get()};
    entry->msDescriptorSet = std::make_unique<ScratchTextureMSDescriptorSet>(device);
    entry->descriptorSet = std::make_unique<ScratchTextureDescriptorSet>(device);
    for (std::uint32_t i = 0; i < 3; i++) {
        if (entry->msDescriptorSet->get() != nullptr) {
            entry->msDescriptorSet->get()->setTexture(i, bound[i], kestra::RenderTextureLayout::SHADER_READ, nullptr);
        }
        if (entry->descriptorSet->get() != nullptr) {
            entry->descriptorSet->get()->setTexture(i, bound[i], kestra::RenderTextureLayout::GENERAL, nullptr);
        }
    }

    // Taken before the move empties entry; the object itself stays at the same address.
    ScratchTexture* result = entry.get();
    textures.emplace(result->id, std::move(entry));
    return result;
}

// Frees all entries at once, so no earlier result may still be in use.
void ScratchTexturePool::resetUsage() {
    for (auto& [id, entry] : textures) {
        entry->inUse = 0;
    }
}

ScratchTexture* ScratchTexturePool::find(std::uint64_t id) const {
    const auto found = textures.find(id);
    return found != textures.end() ? found->second.get() : nullptr;
}

// An unknown id is ignored.
void ScratchTexturePool::release(std::uint64_t id) {
    ScratchTexture* entry = find(id);
    if (entry != nullptr) {
        entry->inUse = 0;
    }
}

} // namespace Lanth
