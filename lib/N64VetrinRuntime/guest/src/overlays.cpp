/*
 * Keeps the address-to-function lookup in step with the code the guest copies into memory. Every
 * registration ends in register_at, which updates the lookup, the loaded list and the section's
 * address slot together. The two range functions add sections without removing any, while
 * load_overlay_section first evicts what the new copy overwrites. They work on the shared section
 * state, so init_function_map has to have sorted and indexed the table before they run.
 */
#include "section_state.hpp"

#include <algorithm>
#include <cstdio>

namespace zarn {

namespace {

using detail::section_state;

// Sections loaded together with the parent segment that holds them.
struct TiedPair {
    std::uint32_t parent_rom;
    std::uint32_t child_rom;
};
constexpr TiedPair tied_pairs[] = {
    {0x4C160, 0x70EF8},
    {0x809D0, 0xD0C2C},
};

// The position is the place in the sorted table, while section.index picks the address slot; the
// two are not interchangeable.
void register_at(std::size_t position, std::uint32_t vram) {
    auto& state = section_state();
    const SectionInfo& section = state.sections[position];
    for (std::uint64_t i = 0; i < section.num_funcs; i++) {
        state.functions[vram + section.funcs[i].offset] = section.funcs[i].func;
    }
    state.loaded.push_back({vram, position});
    if (section.index < state.addresses.size()) {
        state.addresses[section.index] = static_cast<std::int32_t>(vram);
    }
}

bool is_loaded(std::size_t position) {
    const auto& loaded = section_state().loaded;
    return std::any_of(loaded.begin(), loaded.end(),
                       [position](const LoadedSection& entry) { return entry.position == position; });
}

// Ranges are half-open: 0x100 with size 0x10 and 0x110 with size 0x10 touch but do not overlap.
// The 64-bit sums cannot wrap for 32-bit inputs.
bool ranges_overlap(std::uint64_t a_start, std::uint64_t a_size, std::uint64_t b_start, std::uint64_t b_size) {
    return a_start < b_start + b_size && b_start < a_start + a_size;
}

} // namespace

void load_overlays(std::uint32_t rom, std::uint32_t vram, std::uint32_t length) {
    auto& state = section_state();
    SectionInfo* begin = state.sections;
    SectionInfo* end = state.sections + state.count;
    const std::uint64_t copy_end = static_cast<std::uint64_t>(rom) + length;

    SectionInfo* first = std::partition_point(begin, end, [rom](const SectionInfo& s) { return s.rom < rom; });
    // Needs section ends to rise along the table too. With copy_end 0x3000, a section at 0x2800 of
    // size 0x1000 ends at 0x3800 and stays out.
    SectionInfo* last = std::partition_point(begin, end, [copy_end](const SectionInfo& s) {
        return static_cast<std::uint64_t>(s.rom) + s.size <= copy_end;
    });

    // A copy that ends inside an earlier section puts last before first, so the test is < and not
    // !=.
    for (SectionInfo* section = first; section < last; section++) {
        // A copy from 0x1000 to 0x80000400 puts the section at 0x1800 at 0x80000C00; it is
        // registered only if linked there.
        std::uint32_t copy_address = section->rom + vram - rom;
        if (copy_address == section->vram) {
            register_at(static_cast<std::size_t>(section - begin), section->vram);
        }
    }
}

// Takes the sections load_overlays passes over: those inside the copy but linked to another
// address, where they are then registered.
void register_boot_resident_overlays(std::uint32_t rom, std::uint32_t vram, std::uint32_t length) {
    auto& state = section_state();
    const std::uint64_t copy_end = static_cast<std::uint64_t>(rom) + length;

    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < state.count; i++) {
        const SectionInfo& section = state.sections[i];
        std::uint32_t copy_address = section.rom + vram - rom;
        if (section.rom >= rom && static_cast<std::uint64_t>(section.rom) + section.size <= copy_end &&
            copy_address != section.vram) {
            candidates.push_back(i);
        }
    }

    // Each candidate is compared with all the others, not just those registered so far, so both
    // sides of an overlap are left out in whatever order they come.
    for (std::size_t i : candidates) {
        const SectionInfo& section = state.sections[i];
        bool overlaps = std::any_of(candidates.begin(), candidates.end(), [&](std::size_t other) {
            const SectionInfo& o = state.sections[other];
            return other != i && ranges_overlap(section.vram, section.size, o.vram, o.size);
        });
        if (overlaps) {
            continue;
        }
        std::fprintf(stderr, "[qzv][ovl] boot-resident overlay rom=0x%06X registered at 0x%08X\n", section.rom,
                     section.vram);
        register_at(i, section.vram);
    }
}

bool load_overlay_section(std::uint32_t rom, std::uint32_t vram) {
    auto& state = section_state();
    auto found = state.rom_map.find(rom);
    if (found == state.rom_map.end()) {
        return false;
    }
    const std::size_t position = found->second;
    const SectionInfo& section = state.sections[position];
    if (section.vram != vram) {
        return false;
    }

    // Everything the new code overwrote leaves the lookup, including an earlier copy of itself.
    for (std::size_t i = 0; i < state.loaded.size();) {
        const LoadedSection entry = state.loaded[i];
        const SectionInfo& old = state.sections[entry.position];
        if (!ranges_overlap(entry.vram, old.size, vram, section.size)) {
            i++;
            continue;
        }
        for (std::uint64_t f = 0; f < old.num_funcs; f++) {
            state.functions.erase(entry.vram + old.funcs[f].offset);
        }
        // Back to the linked address, the value init_function_map gave the slot.
        if (old.index < state.addresses.size()) {
            state.addresses[old.index] = static_cast<std::int32_t>(old.vram);
        }
        // The next entry slides into slot i, so i stays.
        state.loaded.erase(state.loaded.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // Registering before the eviction would let the erase drop new functions that share addresses
    // with old ones.
    register_at(position, vram);

    for (const TiedPair& pair : tied_pairs) {
        if (pair.parent_rom != rom) {
            continue;
        }
        auto child = state.rom_map.find(pair.child_rom);
        if (child == state.rom_map.end() || is_loaded(child->second)) {
            continue;
        }
        const SectionInfo& child_section = state.sections[child->second];
        std::fprintf(stderr, "[qzvx][ovl] re-registering child section rom=0x%06X at 0x%08X\n", child_section.rom,
                     child_section.vram);
        register_at(child->second, child_section.vram);
    }
    return true;
}

const std::vector<LoadedSection>& loaded_sections() {
    return section_state().loaded;
}

} // namespace zarn
