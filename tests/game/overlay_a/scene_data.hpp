#pragma once

// The main segment's tables that overlay A's services read on every visit
// (the figure screens' set, the venue, the scene extras, the figure builder),
// and the files they name: every model one mesh of three vertices and one
// triangle, every picture one palette, everything else empty. Pure data,
// placed by the overlay's visit tests and by the synthetic cartridge.

#include "guest_machine.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace scene_data {

using u32 = std::uint32_t;

// Where the blocks the tables point at go: 0x100 bytes of id lists, four
// blocks of 0x1000 bytes (zeros, two of pointers, the venue's large lists)
// and 0x60 bytes of model lists.
struct Places {
    u32 tables;
    u32 blank_blocks;
    u32 body_meshes;
};
inline constexpr u32 tables_size = 0x100;
inline constexpr u32 blank_blocks_size = 0x4000;
inline constexpr u32 body_meshes_size = 0x60;

// The files' ids.
inline constexpr u32 mesh_id = 900;
inline constexpr u32 palette_id = 910;

using FileSink = std::function<void(u32 id, std::vector<std::uint8_t> bytes)>;

void put(zarn::test::GuestMachine& m, const Places& at, const FileSink& put_file);

} // namespace scene_data
