// Opening a 200-entry mod package and reading its "mod.json" through the mod's
// file handle, against the floor of the zip library opening the same file and
// reading the same entry directly, timed side by side in every iteration. And
// the peak memory of the start's scan of the mods folder, with and without a
// 200 KB package whose "mod.json" holds 200 MB.
#include "zarn/mods/mod_context.hpp"
#include "zarn/mods/mod_file_handle.hpp"

#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>
#include <zip.h>

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// Writes a package of the one entry, deflated.
void write_package(const fs::path& path, const std::string& manifest) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_source_t* source =
        archive != nullptr ? zip_source_buffer(archive, manifest.data(), manifest.size(), 0) : nullptr;
    const zip_int64_t index = source != nullptr ? zip_file_add(archive, "mod.json", source, ZIP_FL_ENC_RAW) : -1;
    if (index < 0 || zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) != 0 ||
        zip_close(archive) != 0) {
        std::abort();
    }
}

std::string manifest_text(const std::string& id, std::size_t padding) {
    return R"({"game_id": "vosk", "id": ")" + id +
           R"(", "display_name": "Bench", "version": "1.0.0",)"
           R"( "authors": ["someone"], "minimum_zarn_version": "0.0.0", "pad": ")" +
           std::string(padding, 'a') + "\"}";
}

// Two mods folders: one small package, and the same with a package whose
// manifest holds 200 MB in some 200 KB of deflate.
struct ScanFixture {
    fs::path root;
    fs::path plain;
    fs::path with_large;

    ScanFixture() {
        std::string pattern = (fs::temp_directory_path() / "zarn-scan-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        root = pattern;
        plain = root / "plain";
        with_large = root / "with_large";
        for (const fs::path& folder : {plain, with_large}) {
            fs::create_directories(folder);
            write_package(folder / "small.nzm", manifest_text("small", 16));
        }
        write_package(with_large / "large.nzm", manifest_text("large", 200'000'000));
    }
    ~ScanFixture() { fs::remove_all(root); }
};

ScanFixture& scan_fixture() {
    static ScanFixture instance;
    return instance;
}

// The resident set's peak and its present size, in kilobytes; the peak is
// reset to the present size first when asked.
long status_kilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::strtol(line.c_str() + std::char_traits<char>::length(field), nullptr, 10);
        }
    }
    return -1;
}
bool reset_peak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

// The start's scan of the mods folder, one context a run: how far the resident
// set's peak rises above what the process held before it. The row with the
// large package is to stay within a few megabytes of the row without it.
void BM_ScanAtStartPeakMemory(benchmark::State& state) {
    const ScanFixture& f = scan_fixture();
    const fs::path& folder = state.range(0) == 0 ? f.plain : f.with_large;
    double growth = 0;
    std::size_t opened = 0;
    {
        // One scan first, so that neither row counts what the first use of
        // the allocator and the zip library leaves resident.
        zarn::mods::ModContext warm;
        warm.register_game("vosk");
        benchmark::DoNotOptimize(warm.scan_mod_folder(f.plain));
    }
    for (auto _ : state) {
        if (!reset_peak()) {
            state.SkipWithError("the peak resident set cannot be reset here");
            return;
        }
        const long before = status_kilobytes("VmRSS:");
        {
            zarn::mods::ModContext context;
            context.register_game("vosk");
            const std::vector<zarn::mods::ModOpenErrorDetails> failures = context.scan_mod_folder(folder);
            opened = context.mod_count();
            benchmark::DoNotOptimize(failures);
        }
        growth = std::max(growth, static_cast<double>(status_kilobytes("VmHWM:") - before) / 1024.0);
    }
    if (opened != 1) {
        state.SkipWithError("the small package did not open");
    }
    zarn::bench::report_figure(state, "peak_rss_growth_MB", growth);
}
BENCHMARK(BM_ScanAtStartPeakMemory)
    ->ArgName("large_manifest")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
