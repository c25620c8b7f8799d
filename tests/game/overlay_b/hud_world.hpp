#pragma once

// The match world for the on-screen elements: an asset archive of files a
// test places (every other file empty) that the real asset loader reads from
// the cartridge, over the real heap; and readers of the display lists the
// elements write.

#include "overlay_b_world.hpp"

#include <cstdint>
#include <map>
#include <vector>

namespace overlay_b_test {

class HudWorld : public OverlayBWorld {
public:
    // Guest memory of the archive's tables.
    static constexpr u32 offsets_at = 0x80480000;
    static constexpr u32 sizes_at = offsets_at + 4 * 10312;
    static constexpr u32 draw_nodes_at = 0x80600000;
    static constexpr u32 definitions_at = 0x80490000;
    // The three schema lists of the action data below.
    static constexpr u32 schema_lists_at = 0x80C30000;

    HudWorld();

    // File id holds bytes (stored, not compressed), from the next load on.
    void put_asset(u32 id, const std::vector<u8>& bytes);
    // Whether a file of its own was placed under the id.
    bool has_asset(u32 id) const { return files_.contains(id); }
    // The archive's layout again, as after the last file placed: for a
    // cartridge that has grown to reach its own offset table since.
    void lay_out_archive();

    // The game's action data the profile loaders build each actor's action
    // table from, as lists that select nothing: every table keeps only what
    // the overlay's own lists give. Placed by the test, as the cartridge's data.
    void put_empty_action_data();

    // The display list at address as pairs of words, up to and including its
    // end command (at most limit commands).
    std::vector<std::pair<u32, u32>> list_at(u32 address, u32 limit = 512) const;

private:
    std::map<u32, std::vector<u8>> files_;
};

} // namespace overlay_b_test
