#pragma once

// What the attract match's screen is built from, for a benchmark that runs
// the match's own screen set-up: the cartridge's files the screen assets,
// the venue, the scene's extras, the figures and the pause panel load (one
// mesh of a triangle for every model, one palette, small textures, images
// of their own size), the main segment's tables that name them, the
// character definitions and the HUD's tables. The game's data comes with
// the cartridge; these are synthetic, each list that may be empty empty.

#include "game/figures/figure_slots.hpp"
#include "game/figures/figures.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match/match_loop.hpp"
#include "game/scene/scene.hpp"
#include "zarn/guest.hpp"

#include "bench_machine.hpp"
#include "overlay_b_posing.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace zarn::bench::attract_screen {

using guest::u16;
using guest::u32;
using guest::u8;
namespace pm = game::pause_menu;
namespace sx = game::scene_extras;
namespace vn = game::venue;

// Where the benchmark's tables go: clear of the match machine's.
inline constexpr u32 blank_block = 0x80700000u; // zeros
inline constexpr u32 body_meshes = 0x80704000u; // mesh ids
inline constexpr u32 tables = 0x80706000u;
inline constexpr u32 definitions_at = 0x80708000u;
inline constexpr u32 mesh_id = 900;
inline constexpr u32 palette_id = 910;
inline constexpr u32 palette_bytes = 512;
inline constexpr u32 texture_bytes = 64;
// The main segment's tables the figure builder reads: the body model lists,
// the fixed head part rows and the head parts' palettes by variant.
inline constexpr u32 body_models = 0x80044020u;
inline constexpr u32 fixed_part_rows = 0x80046510u;
inline constexpr u32 head_palettes = 0x80046544u;
// The textures the figure builder gives the two parts of the head itself.
inline constexpr u32 head_texture_a = 0x112F;
inline constexpr u32 head_texture_b = 0x1130;
// The scene extras' mesh and palette id lists, first to last.
inline constexpr u32 extras_ids = 0x80047CD8u;
inline constexpr u32 extras_ids_end = 0x80047DE0u;

inline std::vector<u8> patterned(u32 size, u8 seed) {
    std::vector<u8> bytes(size);
    for (u32 n = 0; n < size; n++) {
        bytes[n] = static_cast<u8>(seed + n);
    }
    return bytes;
}

// A mesh of one triangle.
inline std::vector<u8> triangle_mesh() {
    std::vector<u8> mesh(40, 0);
    mesh[1] = 3;
    mesh[2] = 1;
    mesh[33] = 1;
    mesh[34] = 2;
    return mesh;
}

// A pause panel image of its own size.
inline std::vector<u8> pause_image(u32 k) {
    const u32 width = 8 * (1 + k % 3), height = 4 + k % 5;
    std::vector<u8> image(8 + width * height / 2, static_cast<u8>(k));
    image[0] = static_cast<u8>(width - 1);
    image[1] = static_cast<u8>(height - 1);
    return image;
}

inline std::vector<std::pair<u32, std::vector<u8>>> files() {
    std::vector<std::pair<u32, std::vector<u8>>> f;
    f.emplace_back(mesh_id, triangle_mesh());
    f.emplace_back(palette_id, patterned(palette_bytes, 1));
    for (const u32 id : {palette_id + 1, head_texture_a, head_texture_b}) {
        f.emplace_back(id, patterned(texture_bytes, 2));
    }
    for (u32 k = 0; k < sx::held_item_asset_count; k++) {
        f.emplace_back(sx::held_item_first_asset + k, triangle_mesh());
    }
    for (u32 k = 0; k < sx::held_item_image_count; k++) {
        f.emplace_back(sx::held_item_first_palette + 2 * k, patterned(palette_bytes, 1));
        f.emplace_back(sx::held_item_first_texture + 2 * k, patterned(texture_bytes, 2));
    }
    for (u32 id = sx::flipbook_first_palette; id <= sx::flipbook_shared_palette; id++) {
        f.emplace_back(id, patterned(palette_bytes, 1));
    }
    for (u32 k = 0; k < sx::flipbook_image_count; k++) {
        f.emplace_back(sx::flipbook_first_texture + k, patterned(texture_bytes, 2));
    }
    for (u32 k = 0; k < pm::image_count; k++) {
        f.emplace_back(pm::first_image + k, pause_image(k));
    }
    return f;
}

// The venue's lists: every model list the mesh, every texture list empty.
inline void place_venue(u8* r) {
    const u32 model_list = body_meshes, empty_list = blank_block, large_lists = blank_block + 0x3000;
    for (u32 v = 0; v < 8; v++) {
        for (const u32 t : {vn::centre_models, vn::side_a_models, vn::side_b_models, vn::large2_models}) {
            guest::write_u32(r, t + 4 * v, model_list);
        }
        for (const u32 t :
             {vn::centre_textures, vn::side_0_textures, vn::side_a_textures, vn::side_b_textures, vn::large2_textures,
              vn::large2_alt_textures, vn::large_counts, vn::large_textures, vn::large_alt_textures}) {
            guest::write_u32(r, t + 4 * v, empty_list);
        }
        guest::write_u32(r, vn::large_models + 4 * v, large_lists);
    }
    for (u32 i = 0; i < 8; i++) {
        guest::write_u32(r, large_lists + 4 * i, model_list);
    }
    const std::pair<u32, u32> inline_lists[] = {{vn::side_part_models[0], vn::side_part_textures[0]},
                                                {vn::side_part_models[1], vn::side_part_textures[1]},
                                                {vn::turned_models, vn::turned_textures},
                                                {vn::turned_models_7, vn::turned_textures_7},
                                                {vn::light_rig_models, vn::light_rig_textures},
                                                {vn::venue4_models, vn::venue4_textures}};
    for (const auto& [from, to] : inline_lists) {
        for (u32 a = from; a < to; a += 2) {
            guest::write_u16(r, a, mesh_id);
        }
    }
}

// The main segment's tables the ordinary figure builder reads, each entry an
// edit record may select leading to lists of zeros (or to words that point
// at them): the builder finds no model, texture or reference to copy there.
struct FigureTable {
    u32 address;
    u32 entries;
    u32 target;
};
inline constexpr u32 zero_block = blank_block;
inline constexpr u32 pointer_block = blank_block + 0x1000;   // words pointing at the zero block
inline constexpr u32 pointer_block_2 = blank_block + 0x2000; // words pointing at the first pointer block
inline constexpr FigureTable figure_tables[] = {
    {0x80044020u, 8, zero_block},
    {0x80044040u, 8, zero_block},
    {0x80044060u, 8, zero_block},
    {0x80044D04u, 87, pointer_block},
    {game::figures::edit_style_table, 87, zero_block},
    {0x80045004u, 58, pointer_block},
    {0x80045914u, 58, zero_block},
    {0x80045B64u, 21, 0},
    {0x80045BB8u, 21, 0},
    {0x80045CACu, 7, pointer_block},
    {0x80045CC8u, 7, zero_block},
    {0x80045CF8u, 6, zero_block},
    {0x80047060u, 27, 0},
    {0x80045D28u, 7, zero_block},
    {0x80045D8Cu, 19, zero_block},
    {0x80045EE8u, 32, zero_block},
    {0x80045F68u, 32, zero_block},
    {0x80046750u, 16, zero_block},
    {0x80046644u, 5, zero_block},
    {0x80046688u, 5, zero_block},
    {0x80046600u, 5, zero_block},
    {0x800466BCu, 5, zero_block},
    {0x80046510u, 1, pointer_block_2},
    {0x80046AA8u, 12, zero_block},
    {0x80046C88u, 12, zero_block},
    {0x800468C8u, 12, zero_block},
    {0x80044068u, 1, zero_block},
};
inline void place_figure_tables(u8* r) {
    for (u32 i = 0; i < 0x400; i += 4) {
        guest::write_u32(r, pointer_block + i, zero_block);
        guest::write_u32(r, pointer_block_2 + i, pointer_block);
    }
    for (const FigureTable& t : figure_tables) {
        for (u32 i = 0; i < t.entries; i++) {
            guest::write_u32(r, t.address + 4 * i, t.target);
        }
    }
}

// The screen assets' model and image lists, the scene extras' ids, the
// figures' part maps and the character definitions (index i of id 0x100 + i).
inline void place_screen(u8* r) {
    namespace sa = game::screen_assets;
    for (u32 i = 0; i < 16; i++) {
        guest::write_u16(r, tables + 2 * i, mesh_id);
        guest::write_u16(r, tables + 0x40 + 2 * i, palette_id);
    }
    for (u32 g = 0; g < 2; g++) {
        guest::write_u32(r, sa::screen_model_lists + 4 * g, tables);
        guest::write_u32(r, sa::screen_group_lists + 4 * g, tables + 0x80);
    }
    for (u32 row = 0; row < 3; row++) {
        guest::write_u32(r, tables + 0x80 + 4 * row, tables);
    }
    for (u32 n = 0; n < 4; n++) {
        guest::write_u16(r, sa::screen_image_ids + 2 * n, palette_id);
        guest::write_u16(r, sa::screen_shared_image_ids + 2 * n, palette_id);
        guest::write_u32(r, sa::overlay_choice_tables + 4 * n, blank_block);
    }
    const u8 overlay_parts[4] = {4, 5, 4, 5};
    for (u32 n = 0; n < 4; n++) {
        guest::write_u8(r, sa::overlay_parts + n, overlay_parts[n]);
    }
    for (u32 a = extras_ids; a < extras_ids_end; a += 2) {
        guest::write_u16(r, a, mesh_id);
    }
    place_figure_tables(r);
    // Every body takes the mesh for each of its main parts but the head's two.
    for (u32 j = 0; j < game::figures::part_map_main_count; j++) {
        guest::write_u8(r, game::figures::part_map_main + j, static_cast<u8>(j < 3 ? j + 1 : j + 3));
        guest::write_u16(r, body_meshes + 2 * j, mesh_id);
    }
    guest::write_u8(r, game::figures::part_map_main + game::figures::part_map_main_count, 0);
    for (u32 a = 0; a < 8; a++) {
        guest::write_u32(r, body_models + 4 * a, body_meshes);
    }
    guest::write_u32(r, fixed_part_rows, body_meshes + 0x40);
    guest::write_u32(r, body_meshes + 0x40, body_meshes + 0x50);
    guest::write_u32(r, body_meshes + 0x50, body_meshes);
    // The figure's blobs hang in one chain under the first.
    for (u32 i = 0; i < game::figure_slots::blob_count; i++) {
        guest::write_u8(r, game::figure_slots::blob_links + i, static_cast<u8>(i + 1));
    }
    guest::write_u16(r, head_palettes, palette_id);
    guest::write_u16(r, head_palettes + 0xC, palette_id);
    for (u32 i = 0; i < game::characters::definition_count; i++) {
        const u32 d = definitions_at + 64 * i;
        guest::write_u32(r, game::characters::definition_table + 4 * i, d);
        guest::write_u16(r, d + 4, static_cast<u16>(0x100 + i));
    }
}

// The pause panel's tables: image k at (100 + 2k, 50 + k), item n
// highlighted by image 1357 - n with its arrow at image 1333 + n.
inline void place_pause_panel(u8* r) {
    const std::int8_t opening[7] = {0, 5, 10, 20, 35, 50, 60};
    for (u32 k = 0; k < 38; k++) {
        guest::write_u16(r, pm::image_x + 2 * k, static_cast<u16>(100 + 2 * k));
        guest::write_u16(r, pm::image_y + 2 * k, static_cast<u16>(50 + k));
    }
    for (u32 n = 0; n < pm::item_count; n++) {
        guest::write_u16(r, pm::highlights + 2 * n, static_cast<u16>(1357 - n));
        guest::write_u16(r, pm::arrow_marks + 2 * n, static_cast<u16>(1333 + n));
    }
    for (u32 c = 0; c < 7; c++) {
        guest::write_u8(r, pm::opening_offsets + c, static_cast<u8>(opening[c]));
    }
    guest::write_u8(r, pm::close_unpaused, 1);
}

// The HUD's tables as the overlay's data would hold them: slot positions,
// sounds, scripts and every timed event showing image 0 for 30 frames; and
// the meters' doubles.
inline constexpr u32 hud_data = 0x8070A000u;
inline constexpr u32 scripts_a = hud_data; // outcome script k at + 0x10 k
inline constexpr u32 scripts_b = hud_data + 0x100;
inline constexpr u32 event_list = hud_data + 0x200;
inline constexpr u32 event_frames = hud_data + 0x210;
// The meters' doubles, overlay data: the blend base, four gradient steps,
// the flash step, the period's factor and offset, the rise and fall
// factors, the full icon's four scales, the empty icon's three and the bar
// length's offset, in this order.
inline constexpr u32 meter_doubles = 0x8014F310u;
inline constexpr double meter_values[] = {1.0, 0.0,  0.025, 0.02, 1.0 / 60.0, 0.015, 1.0 / 6.0, 0.25, 6.0, 0.5,
                                          0.5, 0.01, 0.02,  1.0,  1.5,        0.03,  0.8,       0.9,  2.0};
inline void place_hud(u8* r) {
    namespace hud = game::hud;
    namespace te = game::timed_event;
    guest::write_f64(r, game::quad_sprite::full_extent, 1.0);
    for (u32 n = 0; n <= 8; n++) {
        guest::write_u8(r, hud::entry_counts + n, static_cast<u8>(n));
    }
    for (u32 slot = 0; slot < 4; slot++) {
        guest::write_u16(r, hud::label_x + 2 * slot, static_cast<u16>(10 + 10 * slot));
        guest::write_u16(r, hud::label_y + 2 * slot, static_cast<u16>(100 + slot));
        guest::write_u16(r, hud::indicator_x + 2 * slot, static_cast<u16>(50 + 10 * slot));
        guest::write_u16(r, hud::icon_x + 2 * slot, static_cast<u16>(200 + 10 * slot));
        guest::write_u16(r, hud::icon_y + 2 * slot, static_cast<u16>(150 + slot));
        guest::write_u16(r, hud::bar_offset + 2 * slot, static_cast<u16>(5 + slot));
        guest::write_f32(r, hud::bar_anchor + 4 * slot, 0.25f * static_cast<float>(slot));
        guest::write_u16(r, hud::indicator_ids + 2 * slot, static_cast<u16>(0x620 + 2 * slot));
    }
    const u16 digit_x[3] = {200, 230, 215};
    for (u32 k = 0; k < 3; k++) {
        guest::write_u8(r, hud::blink_periods + k, static_cast<u8>(3 + 2 * k));
        guest::write_u16(r, hud::digit_x + 2 * k, digit_x[k]);
    }
    for (u32 k = 0; k < 5; k++) {
        guest::write_u16(r, hud::clock_x + 2 * k, static_cast<u16>(100 + 10 * k));
    }
    guest::write_f64(r, hud::clock_list_size, 64.0);
    guest::write_f64(r, hud::panel_a_scale, 4.0);
    for (u32 v = 0; v <= 3; v++) {
        guest::write_u16(r, hud::panel_a_sounds + 2 * v, static_cast<u16>(40 + v));
    }
    for (u32 n = 0; n <= 20; n++) {
        guest::write_u16(r, hud::count_sounds + 2 * n, static_cast<u16>(100 + n));
    }
    for (u32 k = 0; k < 7; k++) {
        guest::write_u32(r, hud::outcome_scripts + 4 * k, scripts_a + 0x10 * k);
        guest::write_u32(r, hud::outcome_scripts_b + 4 * k, scripts_b + 0x10 * k);
    }
    for (u32 p = 0; p < 20; p++) {
        guest::write_u16(r, hud::label_palettes + 2 * p, static_cast<u16>(0x600 + p));
    }
    guest::write_u16(r, hud::panel_c_ids, 0x630);
    guest::write_u16(r, hud::panel_c_ids + 2, 0xFFFF);
    guest::write_u16(r, hud::panel_c_red_ids, 0x632);
    guest::write_u16(r, hud::panel_c_red_ids + 2, 0x634);
    guest::write_u16(r, event_list, 2);
    guest::write_u16(r, event_list + 2, 0xFFFF);
    guest::write_u8(r, event_frames, 30);
    for (u32 id = 0; id <= 10; id++) {
        guest::write_u32(r, te::entry_lists + 4 * id, event_list);
        guest::write_u32(r, te::duration_lists + 4 * id, event_frames);
    }
    for (u32 k = 0; k < sizeof(meter_values) / sizeof(meter_values[0]); k++) {
        guest::write_f64(r, meter_doubles + 8 * k, meter_values[k]);
    }
}

inline void place(Machine& m) {
    // The drawn actors are posed: the pose builder's constants and skeleton.
    posing::place_pose_constants(m);
    place_venue(m.rdram);
    place_screen(m.rdram);
    place_pause_panel(m.rdram);
    place_hud(m.rdram);
}

} // namespace zarn::bench::attract_screen
