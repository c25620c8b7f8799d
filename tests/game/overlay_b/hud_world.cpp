#include "hud_world.hpp"

#include "game/kernel/assets.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_b/action_records.hpp"

#include <gtest/gtest.h>

namespace overlay_b_test {

namespace assets = game::assets;

namespace {
// Files start on even offsets: bit 0 of an offset word marks a compressed file.
constexpr u32 file_alignment = 2;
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
    if (id < 1 || id > assets::file_count) {
        ADD_FAILURE() << "no file id " << id;
        return;
    }
    files_[id] = bytes;
    lay_out_archive();
    rom().install();
}

// The files follow one another in id order from the archive's base, so that
// each file's end word is the next file's start; a file not placed is empty.
// The offset words go to the guest table the kernel's loader reads, and to
// the cartridge's own table when the cartridge reaches it.
void HudWorld::lay_out_archive() {
    std::vector<u8> table(assets::offset_table_bytes, 0);
    u32 offset = 0;
    auto word = [&](u32 k, u32 value) {
        put_u32(offsets_at + 4 * k, value);
        for (u32 i = 0; i < 4; i++) {
            table[4 * k + i] = static_cast<u8>(value >> (24 - 8 * i));
        }
    };
    for (u32 id = 1; id <= assets::file_count; id++) {
        word(id - 1, offset);
        const auto found = files_.find(id);
        const u32 size = found == files_.end() ? 0 : static_cast<u32>(found->second.size());
        put_u32(sizes_at + 4 * (id - 1), size);
        if (size != 0) {
            rom().put_rom(assets::rom_archive_base + offset, found->second);
            offset += (size + file_alignment - 1) & ~(file_alignment - 1);
        }
    }
    word(assets::file_count, offset);
    if (rom().bytes().size() >= assets::rom_offset_table + assets::offset_table_bytes) {
        rom().put_rom(assets::rom_offset_table, table);
    }
}
void HudWorld::put_empty_action_data() {
    namespace ar = game::action_records;
    for (u32 l = 0; l < 3; l++) {
        put_u32(ar::action_schema_lists + 4 * l, schema_lists_at + 0x10 * l);
        put_u16(schema_lists_at + 0x10 * l, 0xFFFF);
    }
    for (const u32 list : {ar::fixed_action_list, ar::fixed_action_list_b, ar::derived_action_list, ar::presence_list,
                           ar::feature_list}) {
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
