// A player's code mod that replaces two of the menus' routines, loaded through
// the mod system as a game start loads it (a folder in the mods folder, its
// code translated at load, the game's own section table naming the targets):
// the routines' callers reach the replacements, so what the menus do follows
// the mod; once the mods are unloaded the game's own routines run again.
#include "logic_world.hpp"
#include "mod_code_fixture.hpp"
#include "mod_install_fixture.hpp"

#include "game/functions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/frame/shared_panel.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "zarn/core/game.hpp"
#include "zarn/mods/mod_context.hpp"
#include "zarn/mods/mod_errors.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace menu_mods_test {
namespace {

using namespace menu_test;
namespace sp = game::shared_panel;
namespace entry = game::menu_entry;
namespace item = game::menu_item;
namespace mips = zarn::test::mips;

// The sections of the two routines as the game's table gives them: the
// menus' sub-overlay and the section-8 pieces.
constexpr u32 menus_section_rom = 0x809D0;
constexpr u32 pieces_section_rom = 0xD0C2C;
constexpr u32 legend_routine = 0x8015E16C;
constexpr u32 entry_cancel_routine = 0x8016CB84;

// The mod's two functions: the first leaves the mode legend alone (it only
// returns), the second answers the entry panel's cancel with 77.
constexpr u16 mod_answer = 77;

// The shared panel's items and the entry panel's, in free guest memory.
constexpr u32 shared_at = 0x80C50000;
constexpr u32 entry_items_at = 0x80C60000;
// Screen 21's items, the pop-up's source among them.
constexpr u32 screen_items_at = 0x80C68000;
constexpr u16 untouched_kind = 0xEEEE;

class MenuMods : public zarn::test::ScratchDataFolder {
protected:
    void SetUp() override {
        ScratchDataFolder::SetUp();
        game::register_game_sections();
        zarn::init_function_map();
        game.mod_game_id = "game";
        context.register_game("game");
        w.put_u32(sp::items, shared_at);
        w.put_u32(entry::items, entry_items_at);
        w.put_u32(game::menu_panel::at(21) + game::menu_panel::items, screen_items_at);
        w.put_u16(game::menu_panel::at(21) + game::menu_panel::selected, 0);
    }
    void TearDown() override {
        context.unload_mods();
        zarn::register_sections(nullptr, 0, 0);
        zarn::init_function_map();
        ScratchDataFolder::TearDown();
    }

    // The mod: its manifest and code in a folder of the mods folder, enabled.
    void install_replacing_mod() {
        zarn::test::ModCode code;
        code.add_section(0x80400000, {mips::jr_ra, mips::nop, mips::addiu_v0(mod_answer), mips::jr_ra, mips::nop},
                         {{0, 8}, {8, 12}});
        code.symbols.replacements.push_back({0, menus_section_rom, legend_routine, 0});
        code.symbols.replacements.push_back({1, pieces_section_rom, entry_cancel_routine, 0});
        std::map<std::string, std::vector<std::uint8_t>> files = code.files();
        files["mod.json"] = zarn::test::manifest_bytes(zarn::test::manifest_json("menus"));
        std::filesystem::create_directories(mods_folder() / "menus");
        for (const auto& [name, bytes] : files) {
            zarn::test::write_bytes(mods_folder() / "menus" / name, bytes);
        }
        for (const auto& failure : context.scan_mod_folder(mods_folder())) {
            ADD_FAILURE() << failure.mod_path << ": " << zarn::mods::open_error_to_string(failure.error);
        }
        context.enable_mod("menus", true, false);
        std::uint32_t used = 0;
        const auto errors = context.load_mods(game, "", w.rdram(), zarn::test::mod_load_address, used);
        for (const auto& e : errors) {
            ADD_FAILURE() << e.mod_id << ": " << zarn::mods::load_error_to_string(e.error) << " " << e.details;
        }
    }

    // Screen 21's pop-up, which shows the mode legend: the kind of the
    // shared panel's first item afterwards.
    u16 legend_kind() {
        w.put_u16(game::menu::screen_id, 21);
        w.put_u16(shared_at + item::kind, untouched_kind);
        w.put_u16(game::menu_selection_state::mode, 0x0045);
        w.call(func_8015E4C4, {21});
        return w.u16_at(shared_at + item::kind);
    }

    // A on the entry panel's cancel, for a code that has no follow-up of its
    // own: the panel's answer.
    u32 cancel_answer() {
        for (u32 b = 0; b < 9 * item::size; b++) {
            w.put_u8(entry_items_at + b, 0);
        }
        w.put_u32(entry::column, entry::cancel_column);
        w.put_u32(entry::code, entry::first_text_code);
        w.put_u16(game::menu_commands::buttons_repeated, 0);
        w.put_u16(game::message_box::buttons_pressed, game::pad_a);
        return w.call(func_8015703C, {entry::stay});
    }

    LogicWorld w;
    zarn::mods::ModContext context;
    zarn::GameDescriptor game;
};

TEST_F(MenuMods, AModsReplacementsOfTheLegendAndTheEntryCancelRunWhereTheMenusCallThem) {
    // The game's own routines: the legend sets the first item's kind, and the
    // cancel leaves the panel.
    const u16 own_kind = legend_kind();
    EXPECT_NE(own_kind, untouched_kind);
    EXPECT_EQ(cancel_answer(), entry::leave);

    install_replacing_mod();
    EXPECT_EQ(legend_kind(), untouched_kind) << "the replacement leaves the legend alone";
    EXPECT_EQ(cancel_answer(), mod_answer);

    context.unload_mods();
    EXPECT_EQ(legend_kind(), own_kind);
    EXPECT_EQ(cancel_answer(), entry::leave);
}

} // namespace
} // namespace menu_mods_test
