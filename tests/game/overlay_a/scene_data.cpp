#include "scene_data.hpp"

#include "image_files.hpp"
#include "ordinary_figure_tables.hpp"

#include "game/figures/figures.hpp"
#include "game/scene/scene.hpp"

#include <utility>

namespace scene_data {

namespace {

using u8 = std::uint8_t;
using overlay_a_test::patterned;

// The builder's tables of body model lists and of fixed head part rows.
constexpr u32 body_models = 0x80044020, fixed_part_rows = 0x80046510;
constexpr u32 head_palettes = 0x80046544; // the two head parts' by palette variant
constexpr u32 extras_ids = 0x80047CD8, extras_ids_end = 0x80047DE0;
constexpr u32 palette_bytes = 512, texture_bytes = 64;
// The textures the builder itself gives the two parts of the head.
constexpr u32 head_texture_a = 0x112F, head_texture_b = 0x1130;

// The venue's per-venue lists: every model list the mesh, every texture list empty.
void put_venue_tables(zarn::test::GuestMachine& m, u32 blank_block, u32 body_meshes) {
    namespace vn = game::venue;
    const u32 model_list = body_meshes, empty_list = blank_block, large_lists = blank_block + 0x3000;
    for (u32 v = 0; v < 8; v++) {
        for (u32 t : {vn::centre_models, vn::side_a_models, vn::side_b_models, vn::large2_models}) {
            m.put_u32(t + 4 * v, model_list);
        }
        for (u32 t :
             {vn::centre_textures, vn::side_0_textures, vn::side_a_textures, vn::side_b_textures, vn::large2_textures,
              vn::large2_alt_textures, vn::large_counts, vn::large_textures, vn::large_alt_textures}) {
            m.put_u32(t + 4 * v, empty_list);
        }
        m.put_u32(vn::large_models + 4 * v, large_lists);
    }
    for (u32 i = 0; i < 8; i++) {
        m.put_u32(large_lists + 4 * i, model_list);
    }
    // The id lists kept in place, each up to the next list.
    const std::pair<u32, u32> inline_lists[] = {{vn::side_part_models[0], vn::side_part_textures[0]},
                                                {vn::side_part_models[1], vn::side_part_textures[1]},
                                                {vn::turned_models, vn::turned_textures},
                                                {vn::turned_models_7, vn::turned_textures_7},
                                                {vn::light_rig_models, vn::light_rig_textures},
                                                {vn::venue4_models, vn::venue4_textures}};
    for (const auto& [from, to] : inline_lists) {
        for (u32 a = from; a < to; a += 2) {
            m.put_u16(a, mesh_id);
        }
    }
}

} // namespace

void put(zarn::test::GuestMachine& m, const Places& at, const FileSink& put_file) {
    const u32 tables = at.tables, blank_block = at.blank_blocks, body_meshes = at.body_meshes;
    // A mesh of three vertices and one triangle.
    std::vector<u8> mesh(40, 0);
    mesh[1] = 3;
    mesh[2] = 1;
    mesh[32] = 0, mesh[33] = 1, mesh[34] = 2;
    put_file(mesh_id, mesh);
    // A palette of 256 colours and its texture; the head's textures are as large.
    put_file(palette_id, patterned(palette_bytes, 1));
    for (u32 id : {palette_id + 1, head_texture_a, head_texture_b}) {
        put_file(id, patterned(texture_bytes, static_cast<u8>(id)));
    }
    // The figure screens' set: every model the mesh, every picture the image.
    const u32 ids = tables;
    for (u32 i = 0; i < 16; i++) {
        m.put_u16(ids + 2 * i, mesh_id);
        m.put_u16(ids + 0x40 + 2 * i, palette_id);
    }
    for (u32 g = 0; g < 2; g++) {
        m.put_u32(game::screen_assets::screen_model_lists + 4 * g, ids);
        m.put_u32(game::screen_assets::screen_group_lists + 4 * g, tables + 0x80);
    }
    for (u32 r = 0; r < 3; r++) {
        m.put_u32(tables + 0x80 + 4 * r, ids);
    }
    for (u32 n = 0; n < 4; n++) {
        m.put_u16(game::screen_assets::screen_image_ids + 2 * n, palette_id);
        m.put_u16(game::screen_assets::screen_shared_image_ids + 2 * n, palette_id);
    }
    put_venue_tables(m, blank_block, body_meshes);
    // The scene extras' files by their fixed ids: held items' meshes and
    // images, the flipbooks' textures and palettes.
    namespace sx = game::scene_extras;
    for (u32 k = 0; k < sx::held_item_asset_count; k++) {
        put_file(sx::held_item_first_asset + k, mesh);
    }
    for (u32 k = 0; k < sx::held_item_image_count; k++) {
        put_file(sx::held_item_first_palette + 2 * k, patterned(palette_bytes, 3));
        put_file(sx::held_item_first_texture + 2 * k, patterned(texture_bytes, 4));
    }
    for (u32 id = sx::flipbook_first_palette; id <= sx::flipbook_shared_palette; id++) {
        put_file(id, patterned(palette_bytes, 5));
    }
    for (u32 k = 0; k < sx::flipbook_image_count; k++) {
        put_file(sx::flipbook_first_texture + k, patterned(texture_bytes, 6));
    }
    // The scene extras' mesh and palette id lists, all of one id.
    for (u32 a = extras_ids; a < extras_ids_end; a += 2) {
        m.put_u16(a, mesh_id);
    }
    // The figure builder's tables: every body takes the mesh for each of its
    // main parts (1 to 19 but the two of the head), everything else is empty.
    figure_tables::put(m, {blank_block, blank_block + 0x1000, blank_block + 0x2000});
    for (u32 j = 0; j < game::figures::part_map_main_count; j++) {
        m.put_u8(game::figures::part_map_main + j, static_cast<u8>(j < 3 ? j + 1 : j + 3));
        m.put_u16(body_meshes + 2 * j, mesh_id);
    }
    m.put_u8(game::figures::part_map_main + game::figures::part_map_main_count, 0);
    for (u32 a = 0; a < 8; a++) {
        m.put_u32(body_models + 4 * a, body_meshes);
    }
    // And the head's three parts from the first row of fixed parts.
    m.put_u32(fixed_part_rows, body_meshes + 0x40);
    m.put_u32(body_meshes + 0x40, body_meshes + 0x50);
    m.put_u32(body_meshes + 0x50, body_meshes);
    // The head's textures take the palette; the screen overlays draw from them.
    m.put_u16(head_palettes, palette_id);
    m.put_u16(head_palettes + 0xC, palette_id);
    m.put_bytes(game::screen_assets::overlay_parts, {4, 5, 4, 5});
    for (u32 n = 0; n < 4; n++) {
        m.put_u32(game::screen_assets::overlay_choice_tables + 4 * n, blank_block);
    }
}
} // namespace scene_data
