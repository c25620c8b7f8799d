// The mods page rebuilding its list of 200 opened mods (rows, spacers, labels,
// selection of row 0) and laying it out once. Reports milliseconds per rebuild
// and the share of a 60 Hz frame (16.7 ms).
#include "support/bench_compare.hpp"
#include "support/ui_bench_host.hpp"

#include "zarnui/context.hpp"
#include "zarnui/launcher.hpp"
#include "zarnui/mod_menu.hpp"

#include "zarn/core/game.hpp"
#include "zarn/mods/mods.hpp"
#include "zarn/core/rom.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Writes a manifest for each mod into a temporary data folder, scans them, and then times the menu
// refreshing its list through to the context update that follows. The data folder is process-wide
// state, so the benchmark saves the old one, points to its own, and restores it at the end.
// Folder, game and manifests have to be in place before the scan, and the scan before the menu is
// created.
constexpr int mod_count = 200;

void BM_RebuildModList(benchmark::State& state) {
    // The process id keeps two runs at the same time apart. A folder left under the same id is
    // removed first, so the scan finds just the mods written here.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("zarn-bench-mods-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    const std::filesystem::path saved = zarn::get_data_folder();
    zarn::set_data_folder(data);
    zarn::GameDescriptor game;
    game.display_name = "Game";
    game.game_id = "bench_game";
    // This id, not game_id, is the one the manifests name and the menu is set to below; the three
    // have to agree.
    game.mod_game_id = "game";
    zarn::register_game(game);
    zarn::mods::init_mod_folders();
    for (int i = 0; i < mod_count; ++i) {
        const std::string id = "mod" + std::to_string(i);
        std::filesystem::create_directories(data / "mods" / id);
        // The stream is a temporary, so each file is flushed and closed at the end of the
        // statement, before scan_mods reads it. For i = 7 the id is "mod7" and the display name
        // "Mod mod7".
        std::ofstream(data / "mods" / id / "mod.json")
            << R"({"game_id": "game", "id": ")" << id << R"(", "display_name": "Mod )" << id
            << R"(", "short_description": "A mod", "authors": ["me"], "version": "1.0.0",)"
            << R"( "minimum_zarn_version": "0.0.0"})";
    }
    zarn::scan_mods();
    zarnui::set_current_mod_game_id("game");
    {
        zarn_bench::UiBenchHost host;
        zarnui::ContextId context = zarnui::create_context();
        context.get_rml_document()->Show();
        context.open();
        auto* menu = context.create_element<zarnui::ModMenu>(context.get_root_element());
        context.process_updates();
        host.main->Update();

        double total_ms = 0;
        std::int64_t rebuilds = 0;
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            // The refresh alone is not the whole cost: the queued updates and the context's update
            // are timed with it.
            menu->refresh_mods(false);
            context.process_updates();
            host.main->Update();
            total_ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            rebuilds++;
        }
        const double per_rebuild = total_ms / static_cast<double>(rebuilds > 0 ? rebuilds : 1);
        zarn::bench::report_against_budget(state, "ms_per_rebuild", per_rebuild, zarn::bench::frame_budget_ms);
        context.close();
    }
    // Mods are reset while their files still exist; the folder is deleted last, after the saved
    // one is back in place.
    zarn::mods::reset_mods();
    zarn::set_data_folder(saved);
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_RebuildModList)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
