#include "cartridge_program.hpp"

#include "game_cartridge.hpp"

#include "game/functions.hpp"

#include "zarn_host/game_images.hpp"
#include "zarn_host/startup.hpp"

#include "lanth/core/gbi_database.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace game_cartridge {

namespace {

// The renderer knows microcodes by the hashes of their text and data; these
// are the cartridge's own builds.
void register_microcodes(GameCartridge& cart) {
    Lanth::GBIDatabase& database = Lanth::GBIDatabase::shipped();
    for (const Microcode& m : {main_microcode, alt_microcode}) {
        database.textEntries.push_back(
            Lanth::GBIDatabase::row(m.text_size, cart.guest_hash(m.text, m.text_size), {m.name}));
        database.dataEntries.push_back(
            Lanth::GBIDatabase::row(m.data_size, cart.guest_hash(m.data, m.data_size), {m.name}));
    }
}

// A virtual pad of the game-controller kind, attached once SDL's controllers
// are up; its START is held while the control file exists.
void run_pad(std::string control) {
    while (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 21, 0);
    SDL_Joystick* pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    std::fprintf(stderr, "[cartridge] pad %s\n", pad != nullptr ? "attached" : SDL_GetError());
    bool held = false;
    while (pad != nullptr) {
        const bool hold = std::filesystem::exists(control);
        if (hold != held) {
            SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, hold ? SDL_PRESSED : SDL_RELEASED);
            std::fprintf(stderr, "[cartridge] START %s\n", hold ? "down" : "up");
            held = hold;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

int run_cartridge_program(int argc, char** argv, const char* pad_control) {
    GameCartridge cart;
    register_microcodes(cart);
    zarn_host::GameProgram program{};
    program.descriptor = cart.descriptor();
    program.descriptor.thumbnail = zarn_host::thumbnail_image();
    program.descriptor.entry_func = func_80000400;
    // The id the program gives the game's mods.
    program.descriptor.mod_game_id = "ulmovosk";
    program.register_sections = game::register_game_sections;
    program.logo = zarn_host::logo_image();
    if (pad_control != nullptr) {
        std::thread(run_pad, std::string(pad_control)).detach();
    }
    return zarn_host::run_program(argc, argv, program);
}

} // namespace game_cartridge
