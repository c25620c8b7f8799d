// Placing a mod's code: a 1 MiB section of 2,000 functions with one absolute
// word per function is read from its files, parsed, copied into guest memory
// and relocated, against the floor of copying the same MiB with memcpy and
// adding the same 2,000 relocated words, timed side by side in every iteration.
#include "memory_mod_files.hpp"
#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "symbol_file_writer.hpp"

#include "zarn/mod_context.hpp"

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
    context.add_opened_mod(std::move(manifest), zarn::config::Config{}, {}, {}, {});
    zarn::mods::ModHandle& mod = zarn::mods::ModContextTestAccess::handle(context, 0);
    const zarn::SectionMap game_sections;
    std::vector<std::uint8_t> source(section_bytes, 0x5A);
    std::vector<std::uint8_t> destination(section_bytes);
    double place_total = 0;
    double copy_total = 0;
    for (auto _ : state) {
        std::uint32_t size = 0;
        std::string detail;
        const double t = seconds([&] {
            if (context.load_mod_code_files(machine.rdram, game_sections, mod, 0x81000000u, true, size, detail) !=
                zarn::mods::CodeModLoadError::Good) {
                state.SkipWithError("placing failed");
            }
        });
        copy_total += seconds([&] {
            std::memcpy(destination.data(), source.data(), section_bytes);
            const std::uint32_t function_size = (section_bytes / function_count) & ~3u;
            for (std::uint32_t i = 0; i < function_count; i++) {
                std::uint32_t word;
                std::memcpy(&word, destination.data() + i * function_size + 8, 4);
                word += 0x81000000u - section_vram;
                std::memcpy(destination.data() + i * function_size + 8, &word, 4);
            }
            benchmark::DoNotOptimize(destination.data());
        });
        place_total += t;
        state.SetIterationTime(t);
    }
    const double megabytes = static_cast<double>(state.iterations()) * section_bytes / (1 << 20);
    zarn::bench::report_against_floor(state, "ms_per_MiB", place_total * 1e3 / megabytes, copy_total * 1e3 / megabytes);
}
BENCHMARK(BM_PlaceModCode)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
