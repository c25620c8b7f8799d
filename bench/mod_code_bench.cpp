// Placing a mod's code: a 1 MiB section of 2,000 functions with one absolute
// word per function is read from its files, parsed, copied into guest memory
// and relocated, against the floor of reading the same files, placing the same
// MiB into guest memory by the lane rule in plain host code and adding the
// same 2,000 relocated words there, timed side by side in every iteration.
#include "memory_mod_files.hpp"
#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/plain_lane_copy.hpp"
#include "symbol_file_writer.hpp"

#include "zarn/guest.hpp"
#include "zarn/mods/mod_context.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace zarn::mods {

struct ModContextTestAccess {
    static ModHandle& handle(ModContext& context, std::size_t index) { return context.opened_mods.at(index); }
};

} // namespace zarn::mods

namespace {

constexpr std::uint32_t section_bytes = 1u << 20;
constexpr std::uint32_t function_count = 2000;
constexpr std::uint32_t section_vram = 0x80400000u;
constexpr std::uint32_t placed_at = 0x81000000u;
// Where the floor places its copy.
constexpr std::uint32_t floor_placed_at = 0x81200000u;

template <typename Work>
double seconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::map<std::string, std::vector<std::uint8_t>> mod_files() {
    n64zarn_test::SymbolFileWriter writer;
    n64zarn_test::SymbolFileWriter::Section section;
    section.vram = section_vram;
    section.size = section_bytes;
    // Functions of 524 bytes (the last takes the rest), each with an absolute
    // word pointing into the section.
    const std::uint32_t function_size = (section_bytes / function_count) & ~3u;
    for (std::uint32_t i = 0; i < function_count; i++) {
        const std::uint32_t offset = i * function_size;
        const std::uint32_t size = i + 1 == function_count ? section_bytes - offset : function_size;
        section.functions.push_back({offset, size});
        section.relocs.push_back({offset + 8, 2, offset, 0x80000000u});
    }
    writer.sections.push_back(section);
    std::vector<std::uint8_t> binary(section_bytes);
    for (std::uint32_t i = 0; i < section_bytes; i += 4) {
        const std::uint32_t word = section_vram + i;
        for (int b = 0; b < 4; b++) {
            binary[i + b] = static_cast<std::uint8_t>(word >> (24 - 8 * b));
        }
    }
    return {{"mod_syms.bin", writer.bytes()}, {"mod_binary.bin", binary}};
}

void BM_PlaceModCode(benchmark::State& state) {
    static zarn::bench::Machine machine = zarn::bench::new_machine(0x80300000u);
    zarn::mods::ModContext context;
    zarn::mods::ModManifest manifest;
    manifest.mod_id = "bench";
    manifest.file_handle = std::make_unique<zarn::test::MemoryModFiles>(mod_files());
    zarn::test::MemoryModFiles floor_files(mod_files());
    context.add_opened_mod(std::move(manifest), zarn::config::Config{}, {}, {}, {});
    zarn::mods::ModHandle& mod = zarn::mods::ModContextTestAccess::handle(context, 0);
    const zarn::SectionMap game_sections;
    double place_total = 0;
    double copy_total = 0;
    for (auto _ : state) {
        std::uint32_t size = 0;
        std::string detail;
        const double t = seconds([&] {
            if (context.load_mod_code_files(machine.rdram, game_sections, mod, placed_at, true, size, detail) !=
                zarn::mods::CodeModLoadError::Good) {
                state.SkipWithError("placing failed");
            }
        });
        copy_total += seconds([&] {
            zarn::mods::ModFileRead read;
            benchmark::DoNotOptimize(floor_files.read_file("mod_syms.bin", read));
            const std::vector<std::uint8_t> binary = floor_files.read_file("mod_binary.bin", read);
            zarn::bench::plain_copy_to_guest(machine.rdram, floor_placed_at, binary.data(), binary.size());
            const std::uint32_t function_size = (section_bytes / function_count) & ~3u;
            for (std::uint32_t i = 0; i < function_count; i++) {
                const std::uint32_t at = floor_placed_at + i * function_size + 8;
                guest::write_u32(machine.rdram, at, guest::read_u32(machine.rdram, at) + placed_at - section_vram);
            }
            benchmark::ClobberMemory();
        });
        place_total += t;
        state.SetIterationTime(t);
    }
    if (std::memcmp(guest::word_ptr(machine.rdram, placed_at), guest::word_ptr(machine.rdram, floor_placed_at),
                    section_bytes) != 0) {
        state.SkipWithError("the floor placed other words than the mod's code");
        return;
    }
    const double megabytes = static_cast<double>(state.iterations()) * section_bytes / (1 << 20);
    zarn::bench::report_against_floor(state, "ms_per_MiB", place_total * 1e3 / megabytes, copy_total * 1e3 / megabytes);
}
BENCHMARK(BM_PlaceModCode)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
