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
#include "scene_data.hpp"
#include "save_world.hpp"

#include "game/figures/figures.hpp"
#include "game/overlay_loop/overlay_loop.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/heap/heap.hpp"
#include "game/kernel/rom_dma/rom_dma.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/s6/cast_slots.hpp"
#include "game/s6/entry.hpp"
#include "game/s6/frame_drawing.hpp"
#include "game/scene/scene.hpp"
#include "game/s6/s6_backdrop_entry.hpp"
#include "game/s6/step_machine.hpp"
#include "game/s6/s6_scene_entry.hpp"
#include "game/s6/s6_step_record.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/time.hpp"
#include "vetrin/time_testing.hpp"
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
        scene_data::put(m, {tables, blank_block, body_meshes},
                        [this](u32 id, std::vector<u8> bytes) { m.put_file(id, std::move(bytes)); });
    }
    static constexpr u32 tables = 0x80634000;
    static constexpr u32 blank_block = 0x80636000;
    static constexpr u32 body_meshes = 0x80639000;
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
        m.put_u32(game::overlay_loop::overlay_loop_flags, 0);
        for (u32 i = 0; i < 2; i++) {
            const u32 s = game::s6_cast::step_records + rec::size * i;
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
    ASSERT_EQ(zarn::find_function(game::menu::init_stub), &func_8011C900_s6);
    const std::size_t taken_before = character_test::neighbours().allocations.size();
    const u32 frames = visit();
    EXPECT_EQ(m.u32_at(game::menu_commands::exit_request), 0xFFFFFFFFu) << "the last step's end";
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
    EXPECT_EQ(m.u32_at(game::menu_commands::exit_request), 0xFFFFFFFFu);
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
