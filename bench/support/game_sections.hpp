#pragma once

// The game's code sections as the boot copy leaves them, with the overlay
// sections of the given indexes loaded.

#include "game/functions.hpp"
#include "zarn/overlays.hpp"
#include "zarn/sections.hpp"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

namespace zarn::bench {

inline void load_game_sections(std::initializer_list<int> overlays) {
    game::register_game_sections();
    zarn::init_function_map();
    zarn::load_overlays(0x1000, 0x80000400, 0x100000);
    const zarn::SectionInfo* sections = zarn::registered_sections();
    for (std::size_t i = 0; i < zarn::registered_section_count(); i++) {
        if (std::find(overlays.begin(), overlays.end(), static_cast<int>(sections[i].index)) != overlays.end()) {
            zarn::load_overlay_section(sections[i].rom, sections[i].vram);
        }
    }
}

} // namespace zarn::bench
