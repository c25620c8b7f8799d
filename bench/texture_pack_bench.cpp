// Texture packs at the size of a large pack. Building the replacement map over
// a 50,000-file zip pack whose database names every file (half by path, half by
// hash), with iterating the same pack's files bare beside it; and reading a
// database of 100,000 entries from parsed JSON, with parsing its text beside it.
// Each pair is timed side by side in every iteration; neither second figure is
// the same work, so neither is a floor.
#include "lanth/textures/file_system_zip.hpp"
#include "lanth/textures/replacement_map.hpp"
#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr std::uint64_t packFileCount = 50000;
constexpr std::uint64_t databaseEntryCount = 100000;

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Entries with even i carry a path and the "stream" operation; those with odd i carry only their
// hash, so their file has to be found by its name.
json databaseOf(std::uint64_t count) {
    json textures = json::array();
    for (std::uint64_t i = 0; i < count; i++) {
        // Multiplying by an odd constant is one-to-one modulo 2^64, so no two entries share a
        // hash, however far the product wraps.
        const std::string hash = Lanth::hashToString(i * 0x9E3779B97F4A7C15ull);
        json entry = {{"hashes", {{"lanth", hash}, {"rice", ""}}}};
        if (i % 2 == 0) {
            entry["path"] = "textures/" + std::to_string(i % 64) + "/" + hash + ".png";
            entry["operation"] = "stream";
        }
        textures.push_back(std::move(entry));
    }
    // The extra braces around the filter make an array of one object. Only even i get a path, so
    // the directories starting with 1 are 10, 12, 14, 16 and 18.
    return {{"configuration", {{"configurationVersion", 3u}}},
            {"operationFilters", {{{"wildcard", "textures/1*"}, {"operation", "preload"}}}},
            {"textures", std::move(textures)}};
}

// The database comes first because the archive's file names are taken from it; the archive is then
// written and opened again through the file system under test.
struct Pack {
    Pack() {
        path = fs::temp_directory_path() / ("lanth-pack-bench-" + std::to_string(getpid()) + ".ltz");
        database = Lanth::ReplacementDatabase::fromJson(databaseOf(packFileCount));
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (const Lanth::ReplacementTexture& texture : database.textures) {
            const std::string name = texture.path.empty() ? texture.hashes.lanth + ".dds" : texture.path;
            // Each entry is a zero-length file, so the pack costs names and lookups but no
            // content.
            zip_file_add(archive, name.c_str(), zip_source_buffer(archive, nullptr, 0, 0), 0);
        }
        // libzip writes the archive out only on closing, so this must come before the pack is
        // opened by path.
        zip_close(archive);
        fileSystem = Lanth::FileSystemZip::create(path, "");
    }
    // The body runs before the members are destroyed, so the name is removed while fileSystem
    // still exists.
    ~Pack() { fs::remove(path); }

    fs::path path;
    Lanth::ReplacementDatabase database;
    std::unique_ptr<Lanth::FileSystemZip> fileSystem;
};

void BM_BuildReplacementMap(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles the
    // iteration count; the pack is written once, outside the timing.
    static Pack pack;
    if (pack.fileSystem == nullptr) {
        state.SkipWithError("pack not written");
        return;
    }
    double subjectTotal = 0;
    double referenceTotal = 0;
    for (auto _ : state) {
        Lanth::ReplacementResolvedMap resolved;
        Lanth::ReplacementPreloadSet preload;
        const double t =
            seconds([&] { Lanth::ReplacementMap::build(pack.database, *pack.fileSystem, 0, resolved, &preload); });
        // The count matches only if the hashes are distinct and both the path half and the hash
        // half found their files.
        if (resolved.size() != packFileCount) {
            state.SkipWithError("not every entry resolved");
        }
        referenceTotal += seconds([&] {
            std::uint64_t bytes = 0;
            const Lanth::FileSystemIterator end = pack.fileSystem->end();
            for (Lanth::FileSystemIterator file = pack.fileSystem->begin(); !(file == end); ++file) {
                bytes += (*file).size();
            }
            benchmark::DoNotOptimize(bytes);
        });
        subjectTotal += t;
        // Only the build's time is given to the library, so the bare iteration does not affect the
        // iteration count.
        state.SetIterationTime(t);
    }
    const double runs = static_cast<double>(state.iterations());
    zarn::bench::report_figure(state, "ms_per_build", subjectTotal / runs * 1e3);
    zarn::bench::report_figure(state, "ms_iterating_files", referenceTotal / runs * 1e3);
}
BENCHMARK(BM_BuildReplacementMap)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReadDatabaseFromJson(benchmark::State& state) {
    static const std::string text = databaseOf(databaseEntryCount).dump(4);
    double subjectTotal = 0;
    double referenceTotal = 0;
    for (auto _ : state) {
        json document;
        // Parsed anew in each iteration, and before the read, which takes this document as its
        // input.
        referenceTotal += seconds([&] { document = json::parse(text); });
        const double t = seconds([&] {
            // The database dies inside the lambda, so freeing its entries counts towards the read;
            // freeing the document falls outside both timings.
            const Lanth::ReplacementDatabase database = Lanth::ReplacementDatabase::fromJson(document);
            benchmark::DoNotOptimize(database.textures.data());
        });
        subjectTotal += t;
        state.SetIterationTime(t);
    }
    const double runs = static_cast<double>(state.iterations());
    zarn::bench::report_figure(state, "ms_per_read", subjectTotal / runs * 1e3);
    zarn::bench::report_figure(state, "ms_parsing_text", referenceTotal / runs * 1e3);
}
BENCHMARK(BM_ReadDatabaseFromJson)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
