// Whole visits of overlay A with the real S6 loaded at the sub-overlay
// address: the entry is reached through the function lookup as the overlay
// loader reaches it, and S6's own code runs (init, frames with its step
// dispatcher and drawing, exit). Overlay A's services and those S6 asks of
// other subsystems stay recorded (see
// main_loop_test.cpp), the heap among them, so what a visit takes and gives
// back is on the record.

#include "call_log.hpp"
#include "guest_machine.hpp"

#include "game/functions.hpp"
#include "game/kernel/controllers.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_a/images/draw_requests.hpp"
#include "game/overlay_a/images/fade_entry.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/s6/cast_slots.hpp"
#include "game/s6/entry.hpp"
#include "game/s6/s6_picture_node.hpp"
#include "game/s6/s6_scene_entry.hpp"
#include "game/s6/s6_step_record.hpp"
#include "zarn/overlays.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

namespace {

using guest::u32;
namespace ml = game::main_loop;
namespace st = game::s6_steps;
namespace se = game::s6_entry;
namespace rec = game::s6_step_record;

constexpr u32 s6_block = 0x80600000;
constexpr u32 model_block = 0x80610000;
constexpr u32 defs = 0x80630000;
constexpr u32 fades = 0x80631000;

const zarn::SectionInfo* section(std::uint64_t number) {
    const zarn::SectionInfo* sections = zarn::registered_sections();
    for (std::size_t i = 0; i < zarn::registered_section_count(); i++) {
        if (sections[i].index == number) {
            return &sections[i];
        }
    }
    return nullptr;
}

class S6Visit : public testing::Test {
protected:
    S6Visit() {
        game::register_game_sections();
        zarn::init_function_map();
        zarn::load_overlays(0x1000, 0x80000400, 0x100000);
        for (std::uint64_t number : {4u, 6u}) {
            const zarn::SectionInfo* s = section(number);
            EXPECT_TRUE(s != nullptr && zarn::load_overlay_section(s->rom, s->vram)) << number;
        }
        call_log::reset();
        u8* r = m.rdram();
        guest::write_u32(r, game::graphics::draw_node_pool, 0x80500000);
        guest::write_u32(r, game::model_slots::slot_block, 0x80400000);
        guest::write_u32(r, game::draw_requests::fade_table, fades);
        for (u32 i = 0; i < 4; i++) {
            m.put_u32(game::controllers::pad_states + 12 * i, 0x80640000 + 16 * i);
            m.put_u8(0x80640000 + 16 * i + 3, 8);
            m.put_u32(st::scene_entries + game::s6_scene_entry::pictures + 4 * i, defs);
        }
        // S6's layout table: one path whose six channels hold one key each.
        constexpr u32 path = 0x80632000, keys = 0x80632100;
        m.put_u32(se::layout_table, path);
        m.put_u32(se::layout_table + 8, 0);
        for (u32 c = 0; c < 6; c++) {
            m.put_u32(path + 4 * c, keys);
            m.put_u8(path + 0x18 + c, 1);
        }
        m.put_u32(ml::loop_sound, static_cast<u32>(-1));
        m.put_u32(se::has_run, 1);
        // Two steps of 6 ticks each, the second the last.
        for (u32 i = 0; i < 2; i++) {
            const u32 s = game::s6_cast::step_records + rec::size * i;
            m.put_u8(s + rec::kind, static_cast<std::uint8_t>(3 + i));
            m.put_u16(s + rec::duration, 3);
            m.put_u16(s + rec::flags, i == 1 ? rec::last_step : 0);
        }
    }
    ~S6Visit() override {
        zarn::register_sections(nullptr, 0, 0);
        zarn::init_function_map();
    }

    using u8 = std::uint8_t;

    // One visit as the overlay loader makes it; returns the frames it ran.
    u32 visit() {
        call_log::answers()["80000898"] = {s6_block, model_block};
        m.put_u32(ml::ticks, 1);
        m.call_address(0x800E1B90);
        return m.u32_at(ml::frame_counter);
    }
    std::vector<u32> first_args(const char* name) const {
        std::vector<u32> out;
        for (const auto& c : call_log::of(name)) {
            out.push_back(c.a[0]);
        }
        return out;
    }

    zarn::test::GuestMachine m;
};

TEST_F(S6Visit, TheLoadersCallRunsS6ToItsEndAndGivesBackWhatItTook) {
    ASSERT_EQ(zarn::find_function(0x8011C900), &func_8011C900_s6);
    const u32 frames = visit();
    EXPECT_EQ(m.u32_at(game::menu_commands::exit_request), 0xFFFFFFFFu) << "the last step's end";
    EXPECT_EQ(m.u32_at(0x8003DD0C), 0u);
    // Six ticks a step at one tick a frame, and the frame that sees the end.
    EXPECT_GE(frames, 12u);
    EXPECT_LE(frames, 14u);
    EXPECT_EQ(m.u32_at(ml::finished_frames), frames - 1) << "the last frame finishes nothing";
    EXPECT_EQ(first_args("80000898"), (std::vector<u32>{0x10000, 3120})) << "S6's block in its init, then the slots";
    EXPECT_EQ(first_args("800009A0"), (std::vector<u32>{s6_block, model_block}));
    EXPECT_EQ(m.u32_at(0x80129F40), s6_block);
}

TEST_F(S6Visit, TwoVisitsTakeAndGiveBackTheSameAsOne) {
    visit();
    const auto takes = first_args("80000898");
    const auto gives = first_args("800009A0");
    call_log::reset();
    // The game thread loads S6 again for the next visit: its data comes fresh.
    m.put_u32(se::has_run, 1);
    for (u32 a = 0x80129F40; a < 0x8012A6B8; a += 4) {
        m.put_u32(a, 0);
    }
    m.put_u32(0x8003DD0C, 0);
    visit();
    EXPECT_EQ(first_args("80000898"), takes);
    EXPECT_EQ(first_args("800009A0"), gives);
}

} // namespace

// What S6 asks of the image cache, the sound driver, the scene and the figures.
LOGGED(800EC274)
LOGGED(80016248)
LOGGED(8001C2DC)
LOGGED(800143DC)
LOGGED(800E4D5C)
LOGGED(800E6354)
LOGGED(8001E7F0)
LOGGED(800EBF2C)
