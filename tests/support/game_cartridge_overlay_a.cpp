// Overlay A's data: the save block table and the save code's ROM data as the
// save world gives them, and the fixed display lists that S6's and S7's
// drawing call: render state for the pictures, each closed by its end.
#include "game_cartridge_parts.hpp"

#include "save_rom_data.hpp"
#include "scene_data.hpp"

#include "game/overlay_a/characters/character_items.hpp"
#include "game/overlay_a/images/image_emitters.hpp"
#include "game/overlay_a/background/screen_layouts.hpp"

namespace game_cartridge {

namespace {

constexpr u32 end_of_list = 0xDF000000;
constexpr u32 pipe_sync = 0xE7000000;
constexpr u32 one_cycle[2] = {0xE3000A01, 0x00000000};
// Colour from the texel, alpha the texel's times the primitive's, both cycles.
constexpr u32 texture_combine[2] = {0xFCFF97FF, 0xFF2CFE7F};
// assumed: the rectangle emitter's vertical scale is 1.0, so an image drawn at
// its own height covers its rows (the emitter tests' worlds hold the same).
constexpr double rectangle_scale = 1.0;
// assumed: the menu camera's roll is its sixth channel times 0.75, as the
// camera tests' world holds it.
constexpr double camera_view_scale = 0.75;

void put_list(GuestMachine& m, u32 at, std::initializer_list<u32> words) {
    m.put_words(at, words);
    m.put_words(at + 4 * static_cast<u32>(words.size()), {end_of_list, 0});
}

} // namespace

void put_overlay_a(Parts& p) {
    overlay_a_test::put_save_block_table(p.m);
    overlay_a_test::put_save_rom_data(p.m, p.overlay_a.take(0x300));

    GuestMachine& m = p.m;
    guest::write_f64(m.rdram(), game::image_emitters::rectangle_scale, rectangle_scale);
    guest::write_f64(m.rdram(), game::screen_layouts::view_scale, camera_view_scale);
    // The scene the overlay builds on every visit: its tables live with the
    // main segment's data, which every overlay finds loaded.
    const scene_data::Places places{p.resident.take(scene_data::tables_size),
                                    p.resident.take(scene_data::blank_blocks_size),
                                    p.resident.take(scene_data::body_meshes_size)};
    scene_data::put(m, places, [&](u32 id, std::vector<u8> bytes) { p.rom.put_file(id, std::move(bytes)); });

    for (u32 list : {0x80100118u, 0x80100158u, 0x801001D8u, 0x80100260u, 0x801002D0u, 0x80100700u, 0x80102610u,
                     0x801025D8u, 0x80100350u, 0x801003C0u}) {
        put_list(m, list, {});
    }
    // The character item lists a character's report reads, each empty.
    const u32 no_items = p.overlay_a.take(4);
    m.put_u32(no_items, 0);
    for (u32 n = 0; n < game::character_items::item_list_count; n++) {
        m.put_u32(game::character_items::item_list_table + 4 * n, no_items);
    }

    for (u32 list : {0x80100210u, 0x80100240u}) {
        put_list(m, list, {pipe_sync, 0, one_cycle[0], one_cycle[1], texture_combine[0], texture_combine[1]});
    }
}

} // namespace game_cartridge
