#pragma once

// The program with the game's synthetic cartridge in place of the user's ROM:
// the cartridge's registration (its digest and internal name) handed to the
// program's own start-up, the renderer told the cartridge's microcodes, and a
// virtual pad whose START is held while a file exists. Everything else is the
// program as it ships.

namespace game_cartridge {

// The program's entry for this registration; `pad_control` names the file
// whose presence holds START (null: no pad). Returns the program's status.
int run_cartridge_program(int argc, char** argv, const char* pad_control);

} // namespace game_cartridge
