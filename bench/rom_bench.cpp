// ROM validation of a 32 MiB image against the floor doing the same work with
// plain host code, timed side by side in every iteration: for the stored copy,
// reading the file whole with one read into a buffer and hashing it with raw
// XXH3; for a byte-swapped ROM, reading it, swapping its byte pairs, hashing it
// and writing the copy as the runtime must (a temporary file synced, then
// renamed over the copy).
#include "zarn/core/game.hpp"
#include "zarn/core/rom.hpp"

#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr std::size_t rom_size = 32u << 20;
constexpr const char* game_id = "bench.rom";

struct Fixture {
    fs::path folder;
    fs::path big_endian;
    fs::path byte_swapped;

    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "zarn-rom-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        folder = pattern;
        std::vector<std::uint8_t> image(rom_size);
        std::uint64_t seed = 1;
        for (std::size_t i = 0; i < image.size(); i += 8) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            std::memcpy(image.data() + i, &seed, 8);
        }
        const std::uint8_t first_word[] = {0x80, 0x37, 0x12, 0x40};
        std::memcpy(image.data(), first_word, 4);

        zarn::GameDescriptor game;
        game.rom_hash = XXH3_64bits(image.data(), image.size());
        game.internal_name = "BENCH";
        game.display_name = "Bench";
        game.game_id = game_id;
        zarn::register_game(game);
        zarn::set_data_folder(folder);

        big_endian = folder / "big.z64";
        write(big_endian, image);
        for (std::size_t i = 0; i < image.size(); i += 2) {
            std::swap(image[i], image[i + 1]);
        }
        byte_swapped = folder / "swapped.v64";
        write(byte_swapped, image);
        // The stored copy, for the start-up check.
        if (zarn::select_rom(big_endian, game_id) != zarn::RomCheckResult::Success) {
            std::abort();
        }
    }
    ~Fixture() { fs::remove_all(folder); }

    static void write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// A file read whole with one read into a buffer nothing else touched first.
struct WholeFile {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};
WholeFile read_whole(const fs::path& path) {
    WholeFile file;
    file.size = fs::file_size(path);
    file.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(file.size);
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        if (std::fread(file.bytes.get(), 1, file.size, in) != file.size) {
            file.size = 0;
        }
        std::fclose(in);
    }
    return file;
}

// The floor of the check: the file read whole into memory, then one XXH3 pass.
void read_and_hash(const fs::path& path) {
    const WholeFile file = read_whole(path);
    benchmark::DoNotOptimize(XXH3_64bits(file.bytes.get(), file.size));
}

// The floor of a pick: read, byte pairs swapped, hashed, the copy written to a
// temporary file, synced and renamed over the copy.
void read_swap_hash_and_store(const fs::path& path, const fs::path& copy) {
    WholeFile file = read_whole(path);
    std::uint8_t* bytes = file.bytes.get();
    for (std::size_t i = 0; i + 1 < file.size; i += 2) {
        std::swap(bytes[i], bytes[i + 1]);
    }
    benchmark::DoNotOptimize(XXH3_64bits(bytes, file.size));
    fs::path temp = copy;
    temp += ".temp";
    if (std::FILE* out = std::fopen(temp.c_str(), "wb")) {
        std::fwrite(bytes, 1, file.size, out);
        std::fflush(out);
        ::fsync(::fileno(out));
        std::fclose(out);
        fs::rename(temp, copy);
    }
}

double seconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void run(benchmark::State& state, const std::function<void()>& subject, const std::function<void()>& floor) {
    double subject_total = 0;
    double reference_total = 0;
    for (auto _ : state) {
        double t = seconds(subject);
        reference_total += seconds(floor);
        subject_total += t;
        state.SetIterationTime(t);
    }
    const double runs = static_cast<double>(state.iterations());
    zarn::bench::report_against_floor(state, "ms_per_rom", subject_total / runs * 1e3, reference_total / runs * 1e3);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rom_size));
}

// Start-up check of the stored copy: read, hash, compare.
void BM_CheckStoredRom(benchmark::State& state) {
    Fixture& f = fixture();
    const zarn::GameDescriptor* game = zarn::find_game(game_id);
    const fs::path stored = zarn::stored_rom_path(game_id);
    run(
        state,
        [&] {
            if (!zarn::check_stored_rom(*game)) {
                state.SkipWithError("stored copy rejected");
            }
        },
        [&] { read_and_hash(stored); });
    (void)f;
}
BENCHMARK(BM_CheckStoredRom)->UseManualTime()->Unit(benchmark::kMillisecond);

// A user's byte-swapped ROM: read, normalise, hash, and store the copy.
void BM_SelectByteSwappedRom(benchmark::State& state) {
    Fixture& f = fixture();
    const fs::path copy = f.folder / "floor-copy.z64";
    run(
        state,
        [&] {
            if (zarn::select_rom(f.byte_swapped, game_id) != zarn::RomCheckResult::Success) {
                state.SkipWithError("ROM rejected");
            }
        },
        [&] { read_swap_hash_and_store(f.byte_swapped, copy); });
}
BENCHMARK(BM_SelectByteSwappedRom)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
