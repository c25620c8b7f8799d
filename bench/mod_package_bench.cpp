// Opening a 200-entry mod package and reading its "mod.json" through the mod's
// file handle, against the floor of the zip library opening the same file and
// reading the same entry directly, timed side by side in every iteration.
#include "zarn/mod_file_handle.hpp"

#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>
#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int entry_count = 200;

struct Fixture {
    fs::path folder;
    fs::path package;
    std::vector<std::string> contents;

    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "zarn-mod-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        folder = pattern;
        package = folder / "bench.nzm";
        int error = 0;
        zip_t* archive = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (archive == nullptr) {
            std::abort();
        }
        contents.reserve(entry_count);
        for (int i = 0; i < entry_count - 1; i++) {
            contents.push_back(std::string(2000 + i, static_cast<char>('a' + i % 26)));
        }
        contents.push_back(R"({"game_id": "vosk", "id": "bench", "display_name": "Bench", "version": "1.0.0",
            "authors": ["someone"], "minimum_zarn_version": "1.0.0"})");
        for (int i = 0; i < entry_count; i++) {
            const std::string name = i + 1 == entry_count ? "mod.json" : "assets/file_" + std::to_string(i) + ".bin";
            zip_source_t* source = zip_source_buffer(archive, contents[i].data(), contents[i].size(), 0);
            if (source == nullptr || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_RAW) < 0) {
                std::abort();
            }
        }
        if (zip_close(archive) != 0) {
            std::abort();
        }
    }
    ~Fixture() { fs::remove_all(folder); }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// The floor: the library opens the file, finds the entry and reads it whole.
std::vector<std::uint8_t> raw_read(const fs::path& path) {
    std::vector<std::uint8_t> bytes;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        return bytes;
    }
    const zip_int64_t index = zip_name_locate(archive, "mod.json", ZIP_FL_ENC_RAW);
    zip_stat_t stat;
    if (index >= 0 && zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0) {
        bytes.resize(stat.size);
        if (zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0)) {
            zip_fread(file, bytes.data(), bytes.size());
            zip_fclose(file);
        }
    }
    zip_discard(archive);
    return bytes;
}

double seconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_OpenModPackageAndReadManifest(benchmark::State& state) {
    const Fixture& f = fixture();
    double subject_total = 0;
    double reference_total = 0;
    for (auto _ : state) {
        const double t = seconds([&] {
            zarn::mods::ModOpenError error;
            zarn::mods::ZipModFileHandle handle(f.package, error);
            bool exists = false;
            benchmark::DoNotOptimize(handle.read_file("mod.json", exists));
            if (error != zarn::mods::ModOpenError::Good || !exists) {
                state.SkipWithError("package not read");
            }
        });
        reference_total += seconds([&] { benchmark::DoNotOptimize(raw_read(f.package)); });
        subject_total += t;
        state.SetIterationTime(t);
    }
    const double runs = static_cast<double>(state.iterations());
    zarn::bench::report_against_floor(state, "us_per_open", subject_total / runs * 1e6, reference_total / runs * 1e6);
}
BENCHMARK(BM_OpenModPackageAndReadManifest)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
