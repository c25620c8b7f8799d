/*
 * Ends the process with exit code 1 when guest code cannot go on, after printing and flushing
 * where it stopped.
 */
#include "zarn/traps.hpp"

#include <cstdio>
#include <cstdlib>

void switch_error(const char* func, std::uint32_t vram, std::uint32_t jtbl) {
    std::printf("Switch-case out of bounds in %s at 0x%08X for jump table at 0x%08X\n", func, vram, jtbl);
    std::fflush(stdout);
    std::exit(1);
}

void do_break(std::uint32_t vram) {
    std::printf("Encountered break at original vram 0x%08X\n", vram);
    std::fflush(stdout);
    std::exit(1);
}

namespace zarn {

// Reports on stderr, while the two traps above print to stdout.
void missing_function(std::uint32_t vram, const char* name) {
    std::fprintf(stderr, "[qzv][trap] guest function %s at 0x%08X is not implemented\n", name, vram);
    std::fflush(stderr);
    std::exit(1);
}

} // namespace zarn
