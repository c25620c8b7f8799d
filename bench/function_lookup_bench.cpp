// Indirect calls go through the function lookup: the lookup of every resident
// function's address in turn, against the floor of reading the same host
// functions from an array, batches of each timed in turn in the same run.
#include "game/functions.hpp"
#include "zarn/guest_memory.hpp"
#include "zarn/overlays.hpp"
#include "zarn/sections.hpp"

#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// Google Benchmark may call a benchmark function several times while it settles the iteration
// count, so the static flag keeps the registration and loading to once per process.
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

// An address is built from where the section is loaded, not from its registered entry: a section
// loaded at 0x80000400 with a function at offset 0x20 gives 0x80000420. The loaded section's
// position is its index into the registered sections.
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
    const std::vector<std::uint32_t> addresses = resident_addresses();
    // Filled in the order of the addresses, so both walks visit the same functions in the same
    // sequence.
    std::vector<zarn::GuestFunction*> table;
    for (std::uint32_t a : addresses) {
        table.push_back(zarn::get_function(a));
    }
    constexpr int batch = 1024;
    // Kept outside the loop so that a batch resumes where the last one stopped, and lists longer
    // than 1024 are still covered.
    std::size_t i = 0;
    std::size_t j = 0;
    double lookup_ns = 1e300;
    double table_ns = 1e300;
    for (auto _ : state) {
        lookup_ns = std::min(lookup_ns, zarn::bench::batch_ns(batch, [&] {
                                 benchmark::DoNotOptimize(zarn::get_function(addresses[i]));
                                 // Wrapping by comparison keeps a division out of the timed work;
                                 // the floor pays the same cost.
                                 i = i + 1 == addresses.size() ? 0 : i + 1;
                             }));
        table_ns = std::min(table_ns, zarn::bench::batch_ns(batch, [&] {
                                benchmark::DoNotOptimize(table[j]);
                                j = j + 1 == table.size() ? 0 : j + 1;
                            }));
    }
    zarn::bench::report_against_floor(state, "ns_per_lookup", lookup_ns, table_ns);
}
// Without manual time, the library's own time column spans both batches; ns_per_lookup carries the
// lookup's figure.
BENCHMARK(BM_GetFunction);

} // namespace
