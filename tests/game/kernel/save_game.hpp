#pragma once

// The registration a game start makes for a game that keeps its saves in
// SRAM: the game with its data folder, made current, and its save type,
// which every save check reads.

#include "zarn/core/game.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/core/runtime.hpp"

#include <filesystem>
#include <string>

namespace save_game {

inline void register_sram_game(const std::filesystem::path& folder, const std::string& id, const std::string& name) {
    zarn::set_data_folder(folder);
    zarn::GameDescriptor game;
    game.game_id = id;
    game.display_name = name;
    game.save_type = zarn::SaveType::Sram;
    zarn::register_game(game);
    zarn::set_current_game(id, "mode");
    zarn::set_save_type(game.save_type);
}

} // namespace save_game
