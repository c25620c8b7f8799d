#pragma once

#include <cstdint>
#include <vector>

namespace zarn {

// After a copy of ROM [rom, rom + length) to vram: registers the sections that
// landed at their own link address.
void load_overlays(std::uint32_t rom, std::uint32_t vram, std::uint32_t length);

// After the boot copy: registers at their link address the copied sections that
// landed elsewhere, unless they overlap one another.
void register_boot_resident_overlays(std::uint32_t rom, std::uint32_t vram, std::uint32_t length);

// After a cartridge DMA: registers the section starting at that ROM address when
// it went to its link address. True when it did.
bool load_overlay_section(std::uint32_t rom, std::uint32_t vram);

struct LoadedSection {
    std::uint32_t vram;
    std::uint64_t position;
};

// The currently registered sections in the order of registration.
const std::vector<LoadedSection>& loaded_sections();

} // namespace zarn
