#pragma once

// Copies of guest framebuffer memory kept per workload, keyed by the index of
// the framebuffer pair they were taken before.

#include <cstdint>
#include <vector>

namespace Lanth {

struct FramebufferRAMEntry {
    std::uint32_t key = 0;
    std::uint32_t address = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

struct FramebufferRAMBuffer {
    std::uint32_t used = 0;
    std::vector<std::uint8_t> bytes;
    std::vector<FramebufferRAMEntry> entries;

    void append(std::uint32_t key, std::uint32_t address, const std::uint8_t* source, std::uint32_t size);
    // The last entry of the address whose key is at most `key`.
    const FramebufferRAMEntry* find(std::uint32_t key, std::uint32_t address) const;
    const std::uint8_t* data(const FramebufferRAMEntry& entry) const { return bytes.data() + entry.offset; }
    void reset() {
        used = 0;
        entries.clear();
    }
};

} // namespace Lanth
