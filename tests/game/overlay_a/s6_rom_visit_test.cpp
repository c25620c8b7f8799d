// Whole visits of overlay A and S6 over the real kernel: the loader's runner
// enters overlay A through the function lookup, and overlay A's own services
// (heap, asset loader over the synthetic cartridge, image cache, text
// renderer, scene, venue, figures, save memory, controllers, sound) are the
// game's code, reading the game data laid out below. The graphics thread is
// answered by the stand-in at the end: its body hands RSP tasks to a renderer
// these tests do not run, so each request is taken at once and the console
// clock moves one retrace.

#include "heap_view.hpp"
#include "character_world.hpp"
#include "ordinary_figure_tables.hpp"
#include "save_world.hpp"

#include "game/figures/figures.hpp"
#include "game/game_thread.hpp"
#include "game/kernel/graphics.hpp"
#include "game/kernel/heap.hpp"
#include "game/kernel/rom_dma.hpp"
#include "game/draw_node.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/s6/entry.hpp"
#include "game/s6/frame_drawing.hpp"
#include "game/scene/scene.hpp"
#include "game/s6_backdrop_entry.hpp"
#include "game/s6/step_machine.hpp"
#include "game/s6_scene_entry.hpp"
#include "game/s6_step_record.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/time.hpp"
#include "zarn/overlays.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace overlay_a_test;
namespace ml = game::main_loop;
namespace st = game::s6_steps;
namespace se = game::s6_entry;
namespace rec = game::s6_step_record;
namespace gfx = game::graphics;

std::vector<u32>& frame_requests() {
    static std::vector<u32> requests;
    return requests;
}

// The console clock moves one retrace with each frame the graphics thread takes,
// so a visit's timing does not depend on how fast this machine runs it.
constexpr std::int64_t retrace_ns = 16666667;
std::atomic<std::int64_t> clock_ns{0};
std::int64_t frame_clock() {
    return clock_ns.load();
}

class S6RomVisit : public testing::Test {
protected:
    S6RomVisit() {
        clock_ns = vetrin::steady_clock_ns();
        vetrin::set_clock(frame_clock);
        m.load_sub_overlay(SubOverlay::s6);
        // The graphics start-up at boot leaves the request queues and the draw-node pool.
        vetrin::osCreateMesgQueue(m.rdram(), gfx::request_queue, gfx::request_queue_slot, 1);
        vetrin::osCreateMesgQueue(m.rdram(), gfx::reply_queue, gfx::reply_queue_slot, 1);
        const u32 pool = m.call(func_80000898, {gfx::pool_capacity * game::draw_node::size});
        m.put_u32(gfx::draw_node_pool, pool);
        // The game thread's controller start-up.
        m.call(func_800044D0);
        frame_requests().clear();
        put_game_data();
        prepare_s6();
    }

    ~S6RomVisit() override { vetrin::set_clock(nullptr); }

    // The main segment's tables the services read and the files they name.
    void put_game_data() {
        constexpr u32 tables = 0x80634000;
        // A mesh of three vertices and one triangle.
        std::vector<u8> mesh(40, 0);
        mesh[1] = 3;
        mesh[2] = 1;
        mesh[32] = 0, mesh[33] = 1, mesh[34] = 2;
        m.put_file(mesh_id, mesh);
        // A palette of 256 colours and its texture; the head's textures are as large.
        m.put_file(palette_id, patterned(palette_bytes, 1));
        for (u32 id : {palette_id + 1, head_texture_a, head_texture_b}) {
            m.put_file(id, patterned(texture_bytes, static_cast<u8>(id)));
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
        put_venue_tables();
        // The scene extras' files by their fixed ids: held items' meshes and
        // images, the flipbooks' textures and palettes.
        namespace sx = game::scene_extras;
        for (u32 k = 0; k < sx::held_item_asset_count; k++) {
            m.put_file(sx::held_item_first_asset + k, mesh);
        }
        for (u32 k = 0; k < sx::held_item_image_count; k++) {
            m.put_file(sx::held_item_first_palette + 2 * k, patterned(palette_bytes, 3));
            m.put_file(sx::held_item_first_texture + 2 * k, patterned(texture_bytes, 4));
        }
        for (u32 id = sx::flipbook_first_palette; id <= sx::flipbook_shared_palette; id++) {
            m.put_file(id, patterned(palette_bytes, 5));
        }
        for (u32 k = 0; k < sx::flipbook_image_count; k++) {
            m.put_file(sx::flipbook_first_texture + k, patterned(texture_bytes, 6));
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
    // The venue's per-venue lists: every model list the mesh, every texture list empty.
    void put_venue_tables() {
        namespace vn = game::venue;
        const u32 model_list = body_meshes, empty_list = blank_block, large_lists = blank_block + 0x3000;
        for (u32 v = 0; v < 8; v++) {
            for (u32 t : {vn::centre_models, vn::side_a_models, vn::side_b_models, vn::large2_models}) {
                m.put_u32(t + 4 * v, model_list);
            }
            for (u32 t : {vn::centre_textures, vn::side_0_textures, vn::side_a_textures, vn::side_b_textures,
                          vn::large2_textures, vn::large2_alt_textures, vn::large_counts, vn::large_textures,
                          vn::large_alt_textures}) {
                m.put_u32(t + 4 * v, empty_list);
            }
            m.put_u32(vn::large_models + 4 * v, large_lists);
        }
        for (u32 i = 0; i < 8; i++) {
            m.put_u32(large_lists + 4 * i, model_list);
        }
        // The id lists kept in place, each up to the next list.
        const std::pair<u32, u32> inline_lists[] = {
            {vn::side_part_models[0], vn::side_part_textures[0]}, {vn::side_part_models[1], vn::side_part_textures[1]},
            {vn::turned_models, vn::turned_textures}, {vn::turned_models_7, vn::turned_textures_7},
            {vn::light_rig_models, vn::light_rig_textures}, {vn::venue4_models, vn::venue4_textures}};
        for (const auto& [from, to] : inline_lists) {
            for (u32 a = from; a < to; a += 2) {
                m.put_u16(a, mesh_id);
            }
        }
    }
    static constexpr u32 blank_block = 0x80636000;
    static constexpr u32 body_meshes = 0x80639000;
    // The builder's tables of body model lists and of fixed head part rows.
    static constexpr u32 body_models = 0x80044020, fixed_part_rows = 0x80046510;
    static constexpr u32 head_palettes = 0x80046544; // the two head parts' by palette variant
    static constexpr u32 extras_ids = 0x80047CD8, extras_ids_end = 0x80047DE0;
    static constexpr u32 mesh_id = 900;
    static constexpr u32 palette_bytes = 512, texture_bytes = 64;
    // The textures the builder itself gives the two parts of the head.
    static constexpr u32 head_texture_a = 0x112F, head_texture_b = 0x1130;
    static constexpr u32 palette_id = 910;
    // S6's words from its list block to its current step, which a fresh load leaves zero.
    static constexpr u32 s6_data_end = st::current_record + 4;

    // S6's data as its load leaves it: the step table, the layout table and its flags.
    void prepare_s6() {
        constexpr u32 path = 0x80632000, keys = 0x80632100, defs = 0x80630000;
        for (u32 a = game::s6_drawing::list_block; a < s6_data_end; a += 4) {
            m.put_u32(a, 0);
        }
        for (u32 i = 0; i < 4; i++) {
            m.put_u32(st::scene_entries + game::s6_scene_entry::pictures + 4 * i, defs);
        }
        m.put_u32(se::layout_table, path);
        m.put_u32(se::layout_table + 8, 0);
        for (u32 c = 0; c < 6; c++) {
            m.put_u32(path + 4 * c, keys);
            m.put_u8(path + 0x18 + c, 1);
        }
        // Both steps show backdrop 0, which has no background scene.
        m.put_u16(st::backdrops + game::s6_backdrop_entry::layer_set, 0xFFFF);
        m.put_u32(se::has_run, 1);
        m.put_u32(game::game_thread::overlay_loop_flags, 0);
        for (u32 i = 0; i < 2; i++) {
            const u32 s = st::step_records + rec::size * i;
            m.put_u8(s + rec::kind, static_cast<std::uint8_t>(3 + i));
            m.put_u16(s + rec::duration, 3);
            m.put_u16(s + rec::flags, i == 1 ? rec::last_step : 0);
        }
    }

    // One visit as the game thread's runner makes it, with overlay A's
    // descriptor words; returns the frames run. The first frame runs as after
    // one retrace.
    u32 visit() {
        const zarn::SectionInfo* sections = zarn::registered_sections();
        u32 rom = 0, size = 0;
        for (std::size_t i = 0; i < zarn::registered_section_count(); i++) {
            if (sections[i].index == overlay_a_section) {
                rom = sections[i].rom;
                size = sections[i].size;
            }
        }
        m.put_u32(ml::ticks, 1);
        m.call(func_80000870, {rom, rom + size, game::rom_dma::overlay_entry, game::rom_dma::overlay_entry});
        return m.u32_at(ml::frame_counter);
    }

    SaveWorld m;
};

TEST_F(S6RomVisit, TheLoadersCallRunsS6ToItsExit) {
    ASSERT_EQ(zarn::find_function(game::rom_dma::overlay_entry), &func_800E1B90_s4);
    ASSERT_EQ(zarn::find_function(ml::sub_init), &func_8011C900_s6);
    const std::size_t taken_before = character_test::neighbours().allocations.size();
    const u32 frames = visit();
    EXPECT_EQ(m.u32_at(st::exit_word), 0xFFFFFFFFu) << "the last step's end";
    EXPECT_GT(frames, 2u);
    EXPECT_EQ(m.u32_at(ml::finished_frames), frames - 1) << "the last frame finishes nothing";
    // Each finished frame hands its picture to the graphics thread; the other
    // requests are the frame steps without drawing.
    std::size_t pictures = 0;
    for (u32 r : frame_requests()) {
        pictures += r != 0 ? 1 : 0;
    }
    EXPECT_EQ(pictures, frames - 1);
    // A frame waits for the graphics thread twice, a retrace each: two 60 Hz ticks.
    EXPECT_EQ(m.u32_at(ml::ticks), 2u);
    EXPECT_GT(character_test::neighbours().allocations.size(), taken_before + 100)
        << "the services took their memory from the heap";
}

TEST_F(S6RomVisit, TwoVisitsLeaveTheHeapAsOneDid) {
    visit();
    const std::vector<heap_view::Block> blocks = heap_view::blocks(m);
    const std::vector<heap_view::Block> free_list = heap_view::free_list(m);
    const u32 rover = m.u32_at(game::heap::rover);
    const u32 count = m.u32_at(game::heap::allocated_blocks);
    ASSERT_FALSE(blocks.empty());
    // The game thread loads S6 again for the next visit.
    prepare_s6();
    visit();
    EXPECT_EQ(m.u32_at(st::exit_word), 0xFFFFFFFFu);
    EXPECT_EQ(heap_view::blocks(m), blocks);
    EXPECT_EQ(heap_view::free_list(m), free_list);
    EXPECT_EQ(m.u32_at(game::heap::rover), rover);
    EXPECT_EQ(m.u32_at(game::heap::allocated_blocks), count);
}

} // namespace

// The graphics thread: takes each request at once and records its word.
extern "C" {

void __real__Z16send_message_ctxPhP13guest_context(std::uint8_t* rdram, guest_context* ctx);

void __wrap__Z16send_message_ctxPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    if (guest::reg_u32(ctx, guest::a0) != gfx::request_queue) {
        __real__Z16send_message_ctxPhP13guest_context(rdram, ctx);
        return;
    }
    frame_requests().push_back(guest::read_u32(rdram, gfx::request_word));
    clock_ns += retrace_ns;
    vetrin::send_message(rdram, gfx::reply_queue, 0, 1);
    guest::set_reg(ctx, guest::v0, 0);
}

} // extern "C"
