// The program: the game's registration handed to the start-up.

#include "zarn_host/game_images.hpp"
#include "zarn_host/startup.hpp"

#include "game/functions.hpp"
#include "zarn/core/rom_hash.hpp"

// Fills one registration record with the ROM hash, save type, thumbnail and entry point, adds the
// section registrar and the logo, and returns run_program's result as the exit status.
int main(int argc, char** argv) {
    zarn_host::GameProgram game{};
    zarn::GameDescriptor& d = game.descriptor;
    d.rom_hash = zarn::supported_rom_hash;
    d.internal_name = "BRISAGORINTH KOLT";
    d.display_name = "ULMO Brisagorinth Kolt";
    d.game_id = "ulmo.vosk.us";
    d.mod_game_id = "ulmovosk";
    d.save_type = zarn::SaveType::Sram;
    d.thumbnail = zarn_host::thumbnail_image();
    d.enabled = true;
    d.code_decompressor = nullptr;
    d.code_compressed = false;
    // The 32-bit address 0x80000400 sign-extended to 64 bits, so the stored value is negative;
    // entry_func names the function for the same address.
    d.entry_vram = static_cast<std::int64_t>(0xFFFFFFFF80000400ull);
    d.entry_func = func_80000400;
    game.register_sections = game::register_game_sections;
    game.logo = zarn_host::logo_image();
    return zarn_host::run_program(argc, argv, game);
}
