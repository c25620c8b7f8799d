#pragma once

#include "zarn/overlays.hpp"
#include "zarn/sections.hpp"

#include <vector>

namespace zarn::detail {

// Process-wide lookup state, shared by the section table and the overlay bookkeeping.
struct SectionState {
    SectionInfo* sections = nullptr;
    std::size_t count = 0;
    std::size_t total = 0;
    std::unordered_map<std::uint32_t, GuestFunction*, platform::Fnv1aHash> functions;
    SectionMap rom_map;
    SectionMap loaded_map;
    std::vector<LoadedSection> loaded;
    std::vector<std::int32_t> addresses;
};

SectionState& section_state();

} // namespace zarn::detail
