#include "cartridge_program.hpp"

#include "game_cartridge.hpp"

#include "game/functions.hpp"

#include "zarn_host/game_images.hpp"
#include "zarn_host/startup.hpp"

#include "lanth/core/gbi_database.hpp"

#include <SDL.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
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

// The pad's buttons a control file names, by SDL's names of them ("a", "b",
// "start", "dpup", "dpdown", "dpleft", "dpright", ...), separated by blanks;
// an empty file holds START alone.
std::set<int> held_buttons(const std::string& control) {
    std::ifstream in(control);
    std::set<int> held;
    bool named = false;
    for (std::string name; in >> name;) {
        named = true;
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
        if (button != SDL_CONTROLLER_BUTTON_INVALID) {
            held.insert(button);
        } else {
            std::fprintf(stderr, "[cartridge] no pad button \"%s\"\n", name.c_str());
        }
    }
    if (!named) {
        held.insert(SDL_CONTROLLER_BUTTON_START);
    }
    return held;
}

// A virtual pad of the game-controller kind, attached once SDL's controllers
// are up; while the control file exists it holds the buttons the file names.
void run_pad(std::string control) {
    while (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_MAX, 0);
    SDL_Joystick* pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    std::fprintf(stderr, "[cartridge] pad %s\n", pad != nullptr ? "attached" : SDL_GetError());
    std::set<int> held;
    while (pad != nullptr) {
        const std::set<int> hold = std::filesystem::exists(control) ? held_buttons(control) : std::set<int>{};
        for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; button++) {
            const bool down = hold.count(button) != 0;
            if (down == (held.count(button) != 0)) {
                continue;
            }
            SDL_JoystickSetVirtualButton(pad, button, down ? SDL_PRESSED : SDL_RELEASED);
            const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
            std::string upper = name != nullptr ? name : "?";
            for (char& c : upper) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            std::fprintf(stderr, "[cartridge] %s %s\n", upper.c_str(), down ? "down" : "up");
        }
        held = hold;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

int run_cartridge_program(int argc, char** argv, const char* pad_control,
                          const std::function<void(GameCartridge&)>& change) {
    GameCartridge cart;
    if (change) {
        change(cart);
    }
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
