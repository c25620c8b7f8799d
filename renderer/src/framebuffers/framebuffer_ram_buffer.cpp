/*
 * Appends copies of memory blocks to one growing byte buffer and finds them again by address and
 * key; entries hold offsets, not pointers, since growth may move the bytes.
 */
#include "lanth/framebuffers/framebuffer_ram_buffer.hpp"

#include <cstring>

namespace Lanth {

void FramebufferRAMBuffer::append(std::uint32_t key, std::uint32_t address, const std::uint8_t* source,
                                  std::uint32_t size) {
    const std::uint32_t offset = used;
    used += size;
    if (bytes.size() < used) {
        bytes.resize(static_cast<std::size_t>(used) * 3 / 2);
    }
    if (size > 0) {
        std::memcpy(bytes.data() + offset, source, size);
    }
    entries.push_back({key, address, offset, size});
}

const FramebufferRAMEntry* FramebufferRAMBuffer::find(std::uint32_t key, std::uint32_t address) const {
    // Searched from the newest entry back, so the latest append wins among those of this address
    // whose key is not above the given one.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->address == address && it->key <= key) {
            return &*it;
        }
    }
    return nullptr;
}

} // namespace Lanth
