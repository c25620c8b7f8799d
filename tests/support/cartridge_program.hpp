#pragma once

// The program with the game's synthetic cartridge in place of the user's ROM:
// the cartridge's registration (its digest and internal name) handed to the
// program's own start-up, the renderer told the cartridge's microcodes, and a
// virtual pad that holds the buttons a file names while it exists. Everything else is the
// program as it ships.

#include <functional>

namespace game_cartridge {

class GameCartridge;

// The program's entry for this registration; `pad_control` names the file
// whose presence holds the pad's buttons it names by SDL's names ("a", "b",
// "dpdown", ...; an empty file: START) (null: no pad). Returns the program's
// status.
// `change`, when given, changes the cartridge before it is registered (a test's
// cartridge with a fault of its own).
int run_cartridge_program(int argc, char** argv, const char* pad_control,
                          const std::function<void(GameCartridge&)>& change = {});

} // namespace game_cartridge
