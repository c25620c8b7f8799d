// The transfer screen over a real 32 KiB pak image: title records from a pak
// file whose texts carry no terminators are listed, swapped with a cartridge
// record and saved back through overlay A's pak file service and the console
// library's file system, and a created character is copied onto the pak.
#include "pak_world.hpp"
#include "title_panels.hpp"

#include "game/functions.hpp"
#include "game/kernel/controllers.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection/pairing_screen.hpp"
#include "game/menu/title_record.hpp"
#include "game/menu/titles/titles.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <gtest/gtest.h>

namespace menu_test {
namespace {

using namespace overlay_a_test;
namespace titles = game::menu_titles;
namespace title = game::title_record;
namespace holder = game::title_record::holder;

constexpr u32 status_at = 0x80D60000;
constexpr u32 saved_titles = 0x5200;
constexpr u32 canary = 0x40;

class TitlePak : public ::testing::Test {
protected:
    PakWorld w;

    TitlePak() {
        w.give_custom_blocks();
        for (u32 g = 0; g < 16; g++) {
            w.define(static_cast<int>(40 + g), static_cast<u16>(0xC01 + g));
            w.name(static_cast<int>(40 + g), "Made " + std::to_string(g));
            w.sub_definitions(static_cast<int>(40 + g), static_cast<u8>(16 * g + 1));
        }
        lay_out_title_panels(w);
        w.put_u32(game::controllers::pad_states, status_at);
        w.put_u8(status_at + titles::status_pak, 1);
        w.put_u16(game::menu::screen_id, 10);
        w.put_u16(game::menu_selection_state::mode, 2);
    }

    u32 act(u32 a) { return w.call(func_80154D3C, {a}); }
    void cursor(s32 column, s32 row) {
        w.put_u32(game::menu_entry::column, static_cast<u32>(column));
        w.put_u32(game::menu_entry::row, static_cast<u32>(row));
    }
    void name(u32 n, const std::string& text) {
        w.fill_bytes(title::at(n) + title::name, 0, title::name_size);
        w.put_string(title::at(n) + title::name, text);
    }
};

TEST_F(TitlePak, TitleRecordsWithoutTerminatorsTravelThroughThePakFile) {
    ASSERT_EQ(w.call(func_800F0098), 0u) << "the game's file is made";
    name(0, "CART A");
    name(1, "CART B");
    w.call(func_800F1D38);
    // Pak record 9 as a hostile file gives it: every text full, every byte set.
    name(8, "PAK ZERO");
    w.put_bytes(title::at(9), std::vector<u8>(128, 'P'));
    w.put_u16(title::at(9) + title::counter, 0xFFFF);
    ASSERT_EQ(w.call(func_800F47B4, {0}), 0u);
    w.reopen_pak();

    w.fill_bytes(title::area, 0, title::area_size);
    w.fill_bytes(title::area - canary, 0xC3, canary);
    w.fill_bytes(title::area + title::area_size, 0xC3, canary);
    ASSERT_EQ(w.call(func_80154780, {0}), 11u);
    EXPECT_EQ(w.u32_at(game::menu_pairing::first_position), 1u);
    EXPECT_EQ(w.u16_at(title_item(11, 4) + game::menu_item::kind), 0x7A01);
    EXPECT_EQ(w.string_at(title::at(8) + title::name), "PAK ZERO");
    EXPECT_EQ(w.bytes_at(title::at(9) + title::name, 12), std::vector<u8>(12, 'P'));
    EXPECT_EQ(w.u16_at(title::at(9) + title::counter), 0x7FFFu) << "15 bits of the counter travel";

    // The record's latest holder, its lock codes and a same-holder test stay inside it.
    EXPECT_EQ(w.call(func_8015394C, {title::at(9), 0xFFFFFFFFu}), title::at(9) + 90);
    EXPECT_EQ(w.call(func_80153990, {9, 0}), 1u) << "named in the other mode";
    w.put_u32(title::current, 9);
    w.fill_bytes(title::scratch, 'P', title::holder_size);
    EXPECT_EQ(w.call(func_80154598, {0}), 0xFFFFFFFFu);
    EXPECT_EQ(w.u8_at(title::scratch + holder::repeat), 'P' + 1);

    // Swap pak record 9 with cartridge record 0, walking the grid to them.
    act(1);
    cursor(0, 0);
    w.call(func_801555C8, {game::pad_right});
    w.call(func_801555C8, {game::pad_down});
    ASSERT_EQ(w.u32_at(game::menu_entry::column), 1u);
    ASSERT_EQ(w.u32_at(game::menu_entry::row), 1u);
    act(5);
    ASSERT_EQ(w.s32_at(game::menu_entry::step), 9);
    cursor(0, 0);
    act(5);
    EXPECT_EQ(w.string_at(title::at(9) + title::name), "CART A");
    EXPECT_EQ(w.bytes_at(title::at(0) + title::name, 12), std::vector<u8>(12, 'P'));
    EXPECT_EQ(w.u16_at(titles::transfer_flags), 0x0006);
    EXPECT_EQ(act(0x062C), 0x200u);
    EXPECT_EQ(w.u32_at(game::message_box::code_word), 0u);

    // What the pak file and the save image hold now.
    EXPECT_EQ(w.image_bytes(saved_titles, 12), std::vector<u8>(12, 'P'));
    EXPECT_EQ(w.bytes_at(title::at(0) + title::name, 12), std::vector<u8>(12, 'P')) << "reloaded from the save";
    EXPECT_EQ(w.bytes_at(title::at(9), 128), std::vector<u8>(128, 0)) << "the leave clears the pak records";
    w.reopen_pak();
    ASSERT_EQ(w.call(func_800F46F4, {0}), 0u);
    EXPECT_EQ(w.string_at(title::at(9) + title::name), "CART A");
    EXPECT_EQ(w.string_at(title::at(8) + title::name), "PAK ZERO");
    EXPECT_EQ(w.bytes_at(title::area - canary, canary), std::vector<u8>(canary, 0xC3));
    EXPECT_EQ(w.bytes_at(title::area + title::area_size, canary), std::vector<u8>(canary, 0xC3));
}

TEST_F(TitlePak, ACreatedCharacterIsCopiedOntoThePak) {
    ASSERT_EQ(w.call(func_800F0098), 0u);
    ASSERT_EQ(w.call(func_80154780, {1}), 11u);
    ASSERT_EQ(w.u32_at(game::menu_pairing::first_position), 1u);
    const u32 from = w.call(func_8000A784, {0xC03});
    const u32 to = w.call(func_8000A784, {0xD06});
    w.put_bytes(from + 20, {0x12, 0x34, 0x56});
    const std::vector<u8> source = w.bytes_at(from, 188);
    const std::vector<u8> source_text = w.bytes_at(w.call(func_8000A63C, {0xC03, 2}), 66);
    ASSERT_NE(w.bytes_at(to, 188), source);
    act(2); // copy
    cursor(0, 2);
    act(5);
    cursor(1, 5);
    act(5);
    EXPECT_EQ(w.bytes_at(to, 188), source);
    EXPECT_EQ(w.bytes_at(w.call(func_8000A63C, {0xD06, 2}), 66), source_text);
    EXPECT_EQ(w.u16_at(titles::transfer_flags), 0x0003);

    // A swap of a cartridge and a pak character exchanges records and texts.
    const u32 c5 = w.call(func_8000A784, {0xC05});
    const u32 d8 = w.call(func_8000A784, {0xD08});
    w.put_bytes(c5 + 30, {0xC5});
    w.put_bytes(d8 + 30, {0xD8});
    const std::vector<u8> c5_record = w.bytes_at(c5, 188);
    const std::vector<u8> d8_record = w.bytes_at(d8, 188);
    const std::vector<u8> c5_text = w.bytes_at(w.call(func_8000A63C, {0xC05, 0}), 66);
    const std::vector<u8> d8_text = w.bytes_at(w.call(func_8000A63C, {0xD08, 0}), 66);
    ASSERT_NE(c5_text, d8_text);
    w.put_u16(titles::transfer_flags, 1);
    act(1);
    cursor(0, 4);
    act(5);
    cursor(1, 7);
    act(5);
    EXPECT_EQ(w.bytes_at(c5, 188), d8_record);
    EXPECT_EQ(w.bytes_at(d8, 188), c5_record);
    EXPECT_EQ(w.bytes_at(w.call(func_8000A63C, {0xC05, 0}), 66), d8_text);
    EXPECT_EQ(w.bytes_at(w.call(func_8000A63C, {0xD08, 0}), 66), c5_text);
    EXPECT_EQ(w.u16_at(titles::transfer_flags), 0x0007);
    EXPECT_EQ(act(0x062C), 0x200u);
    EXPECT_EQ(w.u32_at(game::message_box::code_word), 0u);

    // A new start reads the pak file back into the pak side's characters.
    w.reopen_pak();
    w.fill_bytes(to, 0, 188);
    ASSERT_EQ(w.call(func_800F4304, {0}), 0u);
    EXPECT_EQ(w.bytes_at(to + 20, 3), (std::vector<u8>{0x12, 0x34, 0x56}));
}

} // namespace
} // namespace menu_test
