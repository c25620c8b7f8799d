// Indirect calls go through the function lookup; compare it with a direct call.
#include "game/functions.hpp"
#include "zarn/guest_memory.hpp"
#include "zarn/overlays.hpp"
#include "zarn/sections.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void prepare() {
    static bool done = false;
    if (!done) {
        game::register_game_sections();
        zarn::init_function_map();
        zarn::load_overlays(0x1000, 0x80000400, 0x100000);
        zarn::register_boot_resident_overlays(0x1000, 0x80000400, 0x100000);
        done = true;
    }
}

std::vector<std::uint32_t> resident_addresses() {
    std::vector<std::uint32_t> addresses;
    const zarn::SectionInfo* sections = zarn::registered_sections();
    for (const zarn::LoadedSection& loaded : zarn::loaded_sections()) {
        const zarn::SectionInfo& s = sections[loaded.position];
        for (std::uint64_t f = 0; f < s.num_funcs; f++) {
            addresses.push_back(loaded.vram + s.funcs[f].offset);
        }
    }
    return addresses;
}

void BM_GetFunction(benchmark::State& state) {
    prepare();
    std::vector<std::uint32_t> addresses = resident_addresses();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zarn::get_function(addresses[i]));
        i = (i + 1) % addresses.size();
    }
}
BENCHMARK(BM_GetFunction);

// The floor: reading a host function pointer from an array.
void BM_PointerTable(benchmark::State& state) {
    prepare();
    std::vector<std::uint32_t> addresses = resident_addresses();
    std::vector<zarn::GuestFunction*> table;
    for (std::uint32_t a : addresses) {
        table.push_back(zarn::get_function(a));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table[i]);
        i = (i + 1) % table.size();
    }
}
BENCHMARK(BM_PointerTable);

} // namespace
