// The program on the game's synthetic cartridge, which the whole-program
// benchmark starts: the program's own start-up with the cartridge's
// registration, no pad.

#include "cartridge_program.hpp"

int main(int argc, char** argv) {
    return game_cartridge::run_cartridge_program(argc, argv, nullptr);
}
