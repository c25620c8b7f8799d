// Applying "mods.json" to 500 opened mods (the order rebuilt from the file, half
// of them enabled, each with a dependency), against the floor of the same file
// read and parsed, and every id it lists looked up among the 500 and marked
// enabled or given its place, timed side by side in every iteration.
#include "zarn/mods/mod_context.hpp"

#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int mod_count = 500;

std::string mod_id(int i) {
    return "mod_" + std::to_string((i * 7919) % 100003);
}

struct Fixture {
    fs::path folder;
    std::vector<std::string> ids;

    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "zarn-mod-context-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        folder = pattern;
        for (int i = 0; i < mod_count; i++) {
            ids.push_back(mod_id(i));
        }
        std::vector<std::string> order = ids;
        std::shuffle(order.begin(), order.end(), std::mt19937(12345));
        std::unordered_set<std::string> enabled;
        for (int i = 0; i < mod_count; i += 2) {
            enabled.insert(ids[static_cast<std::size_t>(i)]);
        }
        if (!zarn::mods::write_mods_config(folder / "mods.json", "", enabled, order)) {
            std::abort();
        }
    }
    ~Fixture() { fs::remove_all(folder); }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void open_mods(zarn::mods::ModContext& context, const std::vector<std::string>& ids) {
    for (std::size_t i = 0; i < ids.size(); i++) {
        zarn::mods::ModManifest manifest;
        manifest.mod_id = ids[i];
        manifest.mod_root_path = fs::path("/mods") / (ids[i] + ".nzm");
        manifest.enabled_by_default = i % 3 == 0;
        manifest.dependencies.push_back({ids[(i + 1) % ids.size()], {1, 0, 0, {}}, false});
        manifest.dependencies_by_id.emplace(manifest.dependencies[0].id, 0);
        context.add_opened_mod(std::move(manifest), zarn::config::Config::init_mod_config(), {0}, {}, {});
    }
}

double seconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadModsConfig500(benchmark::State& state) {
    const Fixture& f = fixture();
    zarn::mods::ModContext context;
    context.set_mods_config_path(f.folder / "mods.json");
    double subject_total = 0;
    double reference_total = 0;
    for (auto _ : state) {
        context.reset_mods();
        open_mods(context, f.ids);
        const double t = seconds([&] { context.load_mods_config(); });
        if (!context.is_mod_enabled(f.ids[0]) || context.get_mod_order().size() != f.ids.size()) {
            state.SkipWithError("mods.json not applied");
        }
        reference_total += seconds([&] {
            std::unordered_map<std::string, std::size_t> index;
            for (std::size_t i = 0; i < f.ids.size(); i++) {
                index.emplace(f.ids[i], i);
            }
            std::vector<bool> enabled(f.ids.size());
            std::vector<std::size_t> place(f.ids.size());
            std::ifstream in(f.folder / "mods.json", std::ios::binary);
            const nlohmann::json document = nlohmann::json::parse(in);
            for (const auto& id : document["enabled_mods"]) {
                if (const auto found = index.find(id.get<std::string>()); found != index.end()) {
                    enabled[found->second] = true;
                }
            }
            std::size_t position = 0;
            for (const auto& id : document["mod_order"]) {
                if (const auto found = index.find(id.get<std::string>()); found != index.end()) {
                    place[found->second] = position++;
                }
            }
            benchmark::DoNotOptimize(enabled);
            benchmark::DoNotOptimize(place.data());
        });
        subject_total += t;
        state.SetIterationTime(t);
    }
    const double runs = static_cast<double>(state.iterations());
    zarn::bench::report_against_floor(state, "us_per_load", subject_total / runs * 1e6, reference_total / runs * 1e6);
}
BENCHMARK(BM_LoadModsConfig500)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
