// The mods folder: a scan of 200 packages against the floor of the zip library
// opening each file, reading its "mod.json" and parsing it directly; and staging
// a 200 MB container zip (one package entry streamed into its staged file)
// against the floor of the zip library streaming the same entry into a file,
// with the growth of the peak resident set while staging.
#include "zarn/mods/mod_context.hpp"
#include "zarn/mods/mod_installer.hpp"
#include "zarn/core/rom.hpp"

#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr int package_count = 200;
constexpr int entries_per_package = 40;
constexpr std::uint64_t container_megabytes = 200;

fs::path make_temp_folder() {
    std::string pattern = (fs::temp_directory_path() / "zarn-install-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    return pattern;
}

std::string manifest(int i) {
    return R"({"game_id": "vosk", "id": "bench_)" + std::to_string(i) +
           R"(", "display_name": "Bench", "version": "1.0.0", "authors": ["someone"], "minimum_zarn_version": "0.0.0"})";
}

// Entries added from files are read when the archive is closed, so nothing large is held.
void add_file(zip_t* archive, const char* name, const fs::path& file) {
    zip_source_t* source = zip_source_file(archive, file.c_str(), 0, -1);
    const zip_int64_t index = source != nullptr ? zip_file_add(archive, name, source, ZIP_FL_ENC_RAW) : -1;
    if (index < 0 || zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0) {
        std::abort();
    }
}

void add_text(zip_t* archive, const std::string& name, const std::string& text) {
    zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
    if (source == nullptr || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_RAW) < 0) {
        std::abort();
    }
}

zip_t* create(const fs::path& path) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        std::abort();
    }
    return archive;
}

void close(zip_t* archive) {
    if (zip_close(archive) != 0) {
        std::abort();
    }
}

struct Fixture {
    fs::path root;
    fs::path mods;
    std::vector<fs::path> packages;
    fs::path container;
    zarn::mods::ModContext context;

    Fixture() : root(make_temp_folder()), mods(root / "data" / "mods") {
        zarn::set_data_folder(root / "data");
        fs::create_directories(mods);
        fs::create_directories(root / "data" / "mod_config");
        context.register_game("vosk");
        const std::string filler(1500, 'x');
        std::vector<std::string> texts;
        for (int i = 0; i < package_count; i++) {
            packages.push_back(mods / ("bench_" + std::to_string(i) + ".nzm"));
            zip_t* archive = create(packages.back());
            texts.assign(entries_per_package, filler);
            texts.back() = manifest(i);
            for (int k = 0; k + 1 < entries_per_package; k++) {
                add_text(archive, "assets/file_" + std::to_string(k) + ".bin", texts[k]);
            }
            add_text(archive, "mod.json", texts.back());
            close(archive);
        }
    }
    ~Fixture() { fs::remove_all(root); }

    // Made on first use: the scan alone needs none of it.
    const fs::path& big_container() {
        if (!container.empty()) {
            return container;
        }
        const fs::path source = root / "source";
        fs::create_directories(source);
        {
            std::ofstream blob(source / "blob.bin", std::ios::binary);
            std::vector<char> chunk(1 << 20);
            for (std::uint64_t i = 0; i < container_megabytes; i++) {
                for (std::size_t k = 0; k < chunk.size(); k += 64) {
                    chunk[k] = static_cast<char>(i + k);
                }
                blob.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            }
        }
        const std::string inner_manifest = manifest(9999);
        zip_t* inner = create(source / "Big.nzm");
        add_text(inner, "mod.json", inner_manifest);
        add_file(inner, "blob.bin", source / "blob.bin");
        close(inner);
        container = root / "big.zip";
        zip_t* outer = create(container);
        add_file(outer, "Big.nzm", source / "Big.nzm");
        close(outer);
        fs::remove_all(source);
        return container;
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The scan's console lines go nowhere while it is timed.
class QuietStdout {
public:
    QuietStdout() : saved(::dup(1)) {
        std::fflush(stdout);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
    }

private:
    int saved;
};

// The floor: the library opens each package and reads its "mod.json" whole, which is parsed.
std::size_t raw_reads(const std::vector<fs::path>& packages) {
    std::size_t total = 0;
    for (const fs::path& path : packages) {
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
        if (archive == nullptr) {
            continue;
        }
        const zip_int64_t index = zip_name_locate(archive, "mod.json", ZIP_FL_ENC_RAW);
        zip_stat_t stat;
        if (index >= 0 && zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0) {
            std::vector<char> bytes(stat.size);
            if (zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0)) {
                total += static_cast<std::size_t>(zip_fread(file, bytes.data(), bytes.size()));
                zip_fclose(file);
                total += nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false).size();
            }
        }
        zip_discard(archive);
    }
    return total;
}

void BM_ScanModFolder(benchmark::State& state) {
    Fixture& f = fixture();
    double subject_total = 0;
    double reference_total = 0;
    for (auto _ : state) {
        std::size_t opened = 0;
        const double t = seconds([&] {
            QuietStdout quiet;
            benchmark::DoNotOptimize(f.context.scan_mod_folder(f.mods));
            opened = f.context.mod_count();
        });
        if (opened != package_count) {
            state.SkipWithError("packages not opened");
        }
        reference_total += seconds([&] { benchmark::DoNotOptimize(raw_reads(f.packages)); });
        subject_total += t;
        state.SetIterationTime(t);
    }
    const double runs = static_cast<double>(state.iterations());
    zarn::bench::report_against_floor(state, "ms_per_scan", subject_total / runs * 1e3, reference_total / runs * 1e3);
}
BENCHMARK(BM_ScanModFolder)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor of staging: the library streams the container's one entry into a file.
void raw_extract(const fs::path& container, const fs::path& out) {
    int error = 0;
    zip_t* archive = zip_open(container.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        return;
    }
    if (zip_file_t* file = zip_fopen_index(archive, 0, 0)) {
        std::ofstream stream(out, std::ios::binary);
        std::vector<char> chunk(1 << 20);
        for (zip_int64_t n; (n = zip_fread(file, chunk.data(), chunk.size())) > 0;) {
            stream.write(chunk.data(), static_cast<std::streamsize>(n));
        }
        zip_fclose(file);
    }
    zip_discard(archive);
}

long peak_rss_kilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_StageLargeContainer(benchmark::State& state) {
    Fixture& f = fixture();
    const fs::path& container = f.big_container();
    const std::uint64_t bytes = fs::file_size(container);
    const fs::path copy = f.root / "copy.zip";
    double subject_total = 0;
    double reference_total = 0;
    const long rss_before = peak_rss_kilobytes();
    for (auto _ : state) {
        zarn::mods::InstallResult result;
        const double t = seconds([&] { zarn::mods::install_mods({container}, result); });
        if (result.pending.size() != 1 || !result.errors.empty()) {
            state.SkipWithError("container not staged");
        }
        std::vector<std::string> messages;
        zarn::mods::cancel_mod_installation(result, messages);
        reference_total += seconds([&] { raw_extract(container, copy); });
        fs::remove(copy);
        subject_total += t;
        state.SetIterationTime(t);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    const double runs = static_cast<double>(state.iterations());
    zarn::bench::report_against_floor(state, "ms_per_stage", subject_total / runs * 1e3, reference_total / runs * 1e3);
    zarn::bench::report_figure(state, "peak_rss_growth_MB",
                               static_cast<double>(peak_rss_kilobytes() - rss_before) / 1024.0);
}
BENCHMARK(BM_StageLargeContainer)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
