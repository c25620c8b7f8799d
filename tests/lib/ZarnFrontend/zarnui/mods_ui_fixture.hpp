#pragma once

// The real UI (prompt_fixture.hpp) over a scratch data folder, with a game
// registered for mods under the mod game id the test names, and mod packages
// written as real zips.

#include "prompt_fixture.hpp"
#include "scratch_files.hpp"
#include "zip_writer.hpp"

#include "zarnui/config_pages.hpp"
#include "zarnui/config_pages_testing.hpp"

#include "zarn/core/game.hpp"
#include "zarn/mods/mods.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/core/runtime.hpp"

#include <filesystem>
#include <set>
#include <string>

namespace prompt_test {

// A package of one "mod.json" for the mod game.
inline lanth_test::Bytes mod_package(const std::string& mod_game_id, const std::string& id, const std::string& name,
                                     const std::string& version = "1.0.0") {
    const std::string manifest = R"({"game_id": ")" + mod_game_id + R"(", "id": ")" + id + R"(", "display_name": ")" +
                                 name + R"(", "short_description": "What it does.", "version": ")" + version +
                                 R"(", "authors": ["A"], "minimum_zarn_version": "0.0.0"})";
    lanth_test::ZipWriter writer;
    writer.add({"mod.json", lanth_test::Bytes(manifest.begin(), manifest.end()), 8});
    return writer.build();
}

class PromptWithMods : public Prompt {
protected:
    explicit PromptWithMods(std::string in_mod_game_id) : mod_game_id(std::move(in_mod_game_id)) {}
    // The data folder and the game first; the pages the test makes before
    // calling open_ui, which the UI's load builds its window over.
    void SetUp() override {
        saved_folder = zarn::get_data_folder();
        zarn::set_data_folder(data.path());
        static std::set<std::string> registered;
        if (registered.insert(mod_game_id).second) {
            zarn::GameDescriptor game;
            game.display_name = mod_game_id;
            game.game_id = "test." + mod_game_id;
            game.mod_game_id = mod_game_id;
            zarn::register_game(game);
        }
        zarn::mods::init_mod_folders();
        config::reset_config_menus();
    }
    void open_ui() { Prompt::SetUp(); }
    void TearDown() override {
        Prompt::TearDown();
        config::reset_config_menus();
        zarn::mods::reset_mods();
        zarn::set_data_folder(saved_folder);
    }
    void write_mod(const std::string& file, const std::string& id, const std::string& name,
                   const std::string& version = "1.0.0") const {
        zarn::test::write_bytes(zarn::get_mods_folder() / file, mod_package(mod_game_id, id, name, version));
    }

    std::string mod_game_id;
    zarn::test::ScratchDir data;
    std::filesystem::path saved_folder;
};

} // namespace prompt_test
