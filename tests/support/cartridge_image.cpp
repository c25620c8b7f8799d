// Writes the game's synthetic cartridge to a file: the ROM that scripts/demo.sh
// boots the cartridge program on, so the program can be seen running without
// the user's ROM.

#include "game_cartridge.hpp"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
        return 2;
    }
    game_cartridge::GameCartridge cart;
    const std::vector<game_cartridge::u8>& image = cart.image();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
