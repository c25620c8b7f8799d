#include "hud_world.hpp"

#include "game/kernel/assets.hpp"
#include "game/kernel/characters.hpp"
#include "game/kernel/graphics.hpp"
#include "game/overlay_b/action_records.hpp"

namespace overlay_b_test {

namespace assets = game::assets;

namespace {
// assumed: the archive's files lie after the overlay's image in the world's
// cartridge, each in whole 0x2000-byte slots (one at least).
constexpr u32 file_slot = 0x2000;
} // namespace

HudWorld::HudWorld() {
    // An archive of empty stored files: every offset word at the archive's start.
    put_u32(assets::offset_table, offsets_at);
    put_u32(assets::size_table, sizes_at);
    fill(offsets_at, 0, 4 * assets::offset_word_count);
    fill(sizes_at, 0, 4 * assets::file_count);
    // The draw-node pool the graphics start-up gives the scene objects.
    put_u32(game::graphics::draw_node_pool, draw_nodes_at);
    // The character definitions the game's data holds: definition i of id 0x100 + i.
    for (u32 i = 0; i < game::characters::definition_count; i++) {
        const u32 d = definitions_at + 64 * i;
        put_u32(game::characters::definition_table + 4 * i, d);
        put_u16(d + 4, static_cast<u16>(0x100 + i));
    }
}

void HudWorld::put_asset(u32 id, const std::vector<u8>& bytes) {
    const u32 start = 0x10 + next_rom_;
    // A larger file takes as many slots as it needs, so the next file does not overwrite its end.
    const u32 slots = bytes.empty() ? 1 : (static_cast<u32>(bytes.size()) + file_slot - 1) / file_slot;
    next_rom_ += slots * file_slot;
    const u32 rom_offset = assets::rom_archive_base + start;
    auto& image = const_cast<std::vector<u8>&>(rom().bytes());
    for (std::size_t n = 0; n < bytes.size(); n++) {
        image.at(rom_offset + n) = bytes[n];
    }
    put_u32(offsets_at + 4 * (id - 1), start);
    put_u32(offsets_at + 4 * id, start + static_cast<u32>(bytes.size()));
    put_u32(sizes_at + 4 * (id - 1), static_cast<u32>(bytes.size()));
    rom().install();
}

void HudWorld::put_empty_action_data() {
    namespace ar = game::action_records;
    for (u32 l = 0; l < 3; l++) {
        put_u32(ar::action_schema_lists + 4 * l, schema_lists_at + 0x10 * l);
        put_u16(schema_lists_at + 0x10 * l, 0xFFFF);
    }
    for (const u32 list : {ar::fixed_action_list, ar::fixed_action_list_b, ar::derived_action_list,
                           ar::presence_list, ar::feature_list}) {
        put_u16(list, 0xFFFF);
    }
    put_asset(ar::record_asset, std::vector<u8>(ar::record_buffer_size, 0));
    put_asset(ar::index_asset, std::vector<u8>(ar::index_buffer_size, 0));
}

std::vector<std::pair<u32, u32>> HudWorld::list_at(u32 address, u32 limit) const {
    std::vector<std::pair<u32, u32>> out;
    for (u32 n = 0; n < limit; n++) {
        const u32 w0 = u32_at(address + 8 * n);
        out.emplace_back(w0, u32_at(address + 8 * n + 4));
        if (w0 == 0xDF000000u) {
            break;
        }
    }
    return out;
}

} // namespace overlay_b_test
