// Whole visits of overlay A and S6 over the real kernel: the loader's runner
// enters overlay A through the function lookup, and overlay A's own services
// (heap, asset loader over the synthetic cartridge, image cache, text
// renderer, scene, figures, save memory, pads, sound) are the game's code.
// The graphics thread is answered by the stand-in below: its body builds RSP
// tasks for a renderer these tests do not have.

#include "heap_view.hpp"
#include "ordinary_figure_tables.hpp"
#include "save_world.hpp"

#include "game/figures/figures.hpp"
#include "game/kernel/graphics.hpp"
#include "game/kernel/rom_dma.hpp"
#include "game/draw_node.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/s6/entry.hpp"
#include "game/s6_scene_entry.hpp"
#include "game/s6_step_record.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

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

class S6RomVisit : public testing::Test {
protected:
    S6RomVisit() {
        m.load_sub_overlay(SubOverlay::s6);
        // The graphics start-up at boot leaves the request queues and the draw-node pool.
        vetrin::osCreateMesgQueue(m.rdram(), gfx::request_queue, gfx::request_queue_slot, 1);
        vetrin::osCreateMesgQueue(m.rdram(), gfx::reply_queue, gfx::reply_queue_slot, 1);
        const u32 pool = m.call(func_80000898, {gfx::pool_capacity * game::draw_node::size});
        m.put_u32(gfx::draw_node_pool, pool);
        frame_requests().clear();
        put_game_data();
        prepare_s6();
    }

    // The main segment's tables the services read and the files they name.
    void put_game_data() {
        constexpr u32 tables = 0x80634000;
        // A mesh of three vertices and one triangle.
        std::vector<u8> mesh(40, 0);
        mesh[1] = 3;
        mesh[2] = 1;
        mesh[32] = 0, mesh[33] = 1, mesh[34] = 2;
        for (u32 id : {mesh_id, fixed_mesh_a, fixed_mesh_b}) {
            m.put_file(id, mesh);
        }
        m.put_file(palette_id, patterned(32, 1));
        m.put_file(palette_id + 1, patterned(64, 2));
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
        // The scene extras' mesh and palette id lists, all of one id.
        for (u32 a = extras_ids; a < extras_ids_end; a += 2) {
            m.put_u16(a, mesh_id);
        }
        // The figure builder's tables, leading to no part to copy.
        // Every body takes the mesh for each of its main parts: 1 to 19 but the
        // two of the head.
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
    }
    static constexpr u32 blank_block = 0x80636000;
    static constexpr u32 body_meshes = 0x80639000;
    // The builder's tables of body model lists and of fixed head part rows.
    static constexpr u32 body_models = 0x80044020, fixed_part_rows = 0x80046510;
    static constexpr u32 head_palettes = 0x80046544; // the two head parts' by palette variant
    static constexpr u32 extras_ids = 0x80047CD8, extras_ids_end = 0x80047DE0;
    static constexpr u32 mesh_id = 900;
    // The models the builder itself gives the two parts under the head.
    static constexpr u32 fixed_mesh_a = 0x112F, fixed_mesh_b = 0x1130;
    static constexpr u32 palette_id = 910;

    // S6's data as its load leaves it: the step table, the layout table and its flags.
    void prepare_s6() {
        constexpr u32 path = 0x80632000, keys = 0x80632100, defs = 0x80630000;
        for (u32 a = 0x80129F40; a < 0x8012A6B8; a += 4) {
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
        m.put_u32(se::has_run, 1);
        m.put_u32(0x8003DD0C, 0);
        for (u32 i = 0; i < 2; i++) {
            const u32 s = st::step_records + rec::size * i;
            m.put_u8(s + rec::kind, static_cast<std::uint8_t>(3 + i));
            m.put_u16(s + rec::duration, 3);
            m.put_u16(s + rec::flags, i == 1 ? rec::last_step : 0);
        }
    }

    // One visit as the game thread's runner makes it; returns the frames run.
    u32 visit() {
        m.put_u32(ml::ticks, 1);
        m.call(func_80000870, {0x4C160, 0x4C160 + 0x1D380, game::rom_dma::overlay_entry, 0});
        return m.u32_at(ml::frame_counter);
    }

    SaveWorld m;
};

TEST_F(S6RomVisit, RunsS6ToItsExit) {
    const u32 frames = visit();
    EXPECT_EQ(m.u32_at(st::exit_word), 0xFFFFFFFFu);
    EXPECT_GE(frames, 12u);
    EXPECT_LE(frames, 14u);
    EXPECT_FALSE(frame_requests().empty());
}

TEST_F(S6RomVisit, TwoVisitsLeaveTheHeapAsOneDid) {
    const auto before = heap_view::blocks(m);
    visit();
    const auto blocks = heap_view::blocks(m);
    const auto free_list = heap_view::free_list(m);
    EXPECT_EQ(blocks, before);
    prepare_s6();
    visit();
    EXPECT_EQ(heap_view::blocks(m), blocks);
    EXPECT_EQ(heap_view::free_list(m), free_list);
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
    vetrin::send_message(rdram, gfx::reply_queue, 0, 1);
    guest::set_reg(ctx, guest::v0, 0);
}

} // extern "C"
