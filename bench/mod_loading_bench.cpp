// Mods at game start. A call through a replaced function's entry jump against
// a call of an unpatched twin, timed side by side; and loading a prebuilt mod
// library of 2,000 functions with load_mods against the floor of reading the
// mod's code files, placing its code, opening the same library and looking up
// its 2,000 functions by hand.
#include "memory_mod_files.hpp"
#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "symbol_file_writer.hpp"

#include "zarn/guest.hpp"
#include "zarn/mods/mod_context.hpp"
#include "zarn/mods/mod_patching.hpp"

#include "platform/dynamic_library.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace zarn::bench {
// Built as translated game code is (mod_loading.cmake).
void bench_replaced(std::uint8_t* rdram, guest_context* ctx);
void bench_unpatched(std::uint8_t* rdram, guest_context* ctx);
void bench_replacement(std::uint8_t* rdram, guest_context* ctx);
} // namespace zarn::bench

namespace {

// One call takes far less time than reading the clock, so 1,000 calls share each pair of clock
// reads.
constexpr int calls_per_round = 1000;
// Sizes the symbol file, the code file and the lookup loop alike, so the three stay in step: 2,000
// functions of 8 bytes make 16,000 bytes of code.
constexpr std::uint32_t function_count = 2000;

// The work is a template parameter, not a std::function, so the compiler can inline it and add no
// indirect call to the short loops being timed.
template <typename Work>
double seconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration times a round of calls through the patched entry, then a round to the twin, so
// drift in machine speed falls on both. Only the patched round is handed to the library as
// iteration time; the twin's total serves as the floor.
void BM_CallThroughReplacedEntry(benchmark::State& state) {
    static zarn::bench::Machine machine = zarn::bench::new_machine(0x80300000u);
    // Must be read before the jump is written over it; these bytes are what restore_entry puts
    // back after the loop.
    const zarn::mods::EntryBytes saved = zarn::mods::read_entry(zarn::bench::bench_replaced);
    if (!zarn::mods::write_entry_jump(zarn::bench::bench_replaced,
                                      reinterpret_cast<const void*>(&zarn::bench::bench_replacement))) {
        state.SkipWithError("cannot write the entry");
        return;
    }
    // The volatile pointers are reloaded for each call, so the compiler cannot tell the target and
    // inline the body, which would bypass the patched entry.
    zarn::GuestFunction* volatile replaced = zarn::bench::bench_replaced;
    zarn::GuestFunction* volatile unpatched = zarn::bench::bench_unpatched;
    double replaced_total = 0;
    double unpatched_total = 0;
    for (auto _ : state) {
        const double t = seconds([&] {
            for (int i = 0; i < calls_per_round; i++) {
                replaced(machine.rdram, &machine.ctx);
            }
        });
        unpatched_total += seconds([&] {
            for (int i = 0; i < calls_per_round; i++) {
                unpatched(machine.rdram, &machine.ctx);
            }
        });
        replaced_total += t;
        state.SetIterationTime(t);
    }
    zarn::mods::restore_entry(zarn::bench::bench_replaced, saved);
    // Turns total seconds into nanoseconds per call: 500 iterations are 500,000 calls, and 0.001 s
    // over them gives 2 ns.
    const double calls = static_cast<double>(state.iterations()) * calls_per_round;
    zarn::bench::report_against_floor(state, "call_ns", replaced_total * 1e9 / calls, unpatched_total * 1e9 / calls);
}
BENCHMARK(BM_CallThroughReplacedEntry)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One section with its functions back to back: function i starts at offset i * 8, so the last
// starts at 15,992 and ends at 16,000, exactly the section's size.
std::vector<std::uint8_t> symbol_file() {
    n64zarn_test::SymbolFileWriter writer;
    n64zarn_test::SymbolFileWriter::Section section;
    section.vram = 0x80400000u;
    section.size = function_count * 8;
    for (std::uint32_t i = 0; i < function_count; i++) {
        section.functions.push_back({i * 8, 8});
    }
    writer.sections.push_back(section);
    return writer.bytes();
}

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Lays out the mod on disk once, then times load_mods on a new context in each iteration, followed
// by the same steps done by hand.
void BM_LoadOfflineMod(benchmark::State& state) {
    static zarn::bench::Machine machine = zarn::bench::new_machine(0x80300000u);
    // The process id in the name keeps two benchmark processes running at once out of each other's
    // files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_mod_loading_" + std::to_string(::getpid()));
    const std::filesystem::path mods = folder / "mods";
    std::filesystem::create_directories(mods / "bench.offline.nzm");
    const std::string manifest = R"({"game_id": "game", "id": "bench", "display_name": "Bench", "version": "1.0.0",
                                     "authors": ["me"], "minimum_zarn_version": "0.0.0"})";
    write_file(mods / "bench.offline.nzm" / "mod.json", {manifest.begin(), manifest.end()});
    write_file(mods / "bench.offline.nzm" / "mod_syms.bin", symbol_file());
    // Must be as long as the section that symbol_file describes, hence the same function_count *
    // 8.
    write_file(mods / "bench.offline.nzm" / "mod_binary.bin", std::vector<std::uint8_t>(function_count * 8, 0));
    std::filesystem::copy_file(ZARN_BENCH_OFFLINE_LIBRARY, mods / "bench.offline.dll",
                               std::filesystem::copy_options::overwrite_existing);
    zarn::GameDescriptor game;
    game.mod_game_id = "game";

    double load_total = 0;
    double lookup_total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new context per iteration makes every load a first load. Scanning and enabling happen
        // before the measured lambda, so they are not part of the load time.
        auto context = std::make_unique<zarn::mods::ModContext>();
        context->register_game("game");
        context->scan_mod_folder(mods);
        context->enable_mod("bench", true, false);
        state.ResumeTiming();
        std::uint32_t bytes_used = 0;
        const double t = seconds([&] {
            // An empty result means success. SkipWithError does not leave the function, so the
            // rest of this iteration still runs before the loop stops.
            if (!context->load_mods(game, "", machine.rdram, 0x81000000u, bytes_used).empty()) {
                state.SkipWithError("loading failed");
            }
        });
        state.PauseTiming();
        // The context goes before the floor is timed: if it still held the library open, opening
        // the same file again could skip the work of mapping it.
        context.reset();
        lookup_total += seconds([&] {
            for (const char* name : {"mod_syms.bin", "mod_binary.bin"}) {
                std::ifstream in(mods / "bench.offline.nzm" / name, std::ios::binary);
                const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
                guest::copy_to_guest(machine.rdram, 0x81000000u, bytes.data(), bytes.size());
            }
            platform::LibraryHandle library = platform::open_library((mods / "bench.offline.dll").string());
            // Building each name is inside the timed work, so the floor includes 2,000 short
            // string constructions as well as the lookups.
            for (std::uint32_t i = 0; i < function_count; i++) {
                const std::string name = "mod_func_" + std::to_string(i);
                benchmark::DoNotOptimize(platform::find_symbol(library, name.c_str()));
            }
            platform::close_library(library);
        });
        // The library expects its timer to be running when an iteration ends, so this resume has
        // to match the pause above.
        state.ResumeTiming();
        load_total += t;
        state.SetIterationTime(t);
    }
    std::filesystem::remove_all(folder);
    // Time per load against reading, placing, opening the library and looking its functions up.
    const double loads = static_cast<double>(state.iterations());
    zarn::bench::report_against_floor(state, "load_ms", load_total * 1e3 / loads, lookup_total * 1e3 / loads);
    // For example, 10 loads taking 0.05 s in total give 2,000 * 10 / 0.05 = 400,000 functions per
    // second.
    zarn::bench::report_figure(state, "functions_per_s", function_count * loads / load_total);
}
// Manual time is needed because each iteration also runs the floor, which must not count as load
// time.
BENCHMARK(BM_LoadOfflineMod)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
