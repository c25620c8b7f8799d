#pragma once

#include "zarn/guest_context.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

// Kind of save memory a game has.
enum class SaveType : std::uint32_t {
    None = 0,
    Eep4k = 1,    // 512 bytes
    Eep16k = 2,   // 2048 bytes
    Sram = 3,     // 32 KiB
    Flashram = 4, // 128 KiB
    AllowAll = 5, // 128 KiB
};

using CodeDecompressor = std::vector<std::uint8_t> (*)(std::span<const std::uint8_t> rom);
// Makes the image that hooked functions are translated again from, out of the ROM image.
using RomImageFunction = std::vector<std::uint8_t> (*)(const std::uint8_t* rom, std::size_t size);

// Everything the runtime knows of the game it runs.
struct GameDescriptor {
    std::uint64_t rom_hash = 0;
    std::string internal_name;
    std::string display_name;
    std::string game_id;
    std::string mod_game_id;
    SaveType save_type = SaveType::None;
    std::span<const std::uint8_t> thumbnail;
    bool enabled = true;
    CodeDecompressor code_decompressor = nullptr;
    bool code_compressed = false;
    std::int64_t entry_vram = 0;
    GuestFunction* entry_func = nullptr;
    GuestFunction* thread_start_hook = nullptr;
    GuestFunction* on_init_hook = nullptr;
    // 1: mods hook functions of the image rom_image_function makes (none
    // without it) instead of the ROM image itself. 0 for this game.
    std::uint8_t custom_rom_image = 0;
    RomImageFunction rom_image_function = nullptr;
};

// Adds a game before the runtime starts; an id already present keeps its first record.
bool register_game(const GameDescriptor& descriptor);

// The registered game of that id, or null.
const GameDescriptor* find_game(std::string_view game_id);

// Game ids in the order of registration.
std::vector<std::string> registered_game_ids();

// The game a start was requested for; throws std::bad_optional_access when none.
std::string get_current_game_id();
std::string get_current_game_mode_id();
// Its descriptor, or null when no game was started.
const GameDescriptor* current_game();
void set_current_game(const std::string& game_id, const std::string& game_mode_id);
void clear_current_game();

} // namespace zarn
