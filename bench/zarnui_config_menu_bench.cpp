// One frame's update pass of an idle configuration window: an open tabbed modal
// whose entered tab shows an options page of twelve options, nothing queued by
// the configuration. The pass is the context's queued updates (the modal's
// prompt check and page check, the page's Apply and notification poll).
// Reports microseconds per frame and the share of a 60 Hz frame (16.7 ms).
#include "support/bench_compare.hpp"
#include "support/ui_bench_host.hpp"

#include "zarnui/config_options_menu.hpp"
#include "zarnui/modal.hpp"

#include "zarninput/controls_file.hpp"
#include "zarninput/input_layer.hpp"
#include "zarninput/player_assignment.hpp"

#include "zarn/config/config.hpp"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

void BM_IdleOptionsPageInModalPerFrame(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    zarninput::reset_input_layer();
    zarninput::set_single_player_mode(true);
    zarninput::load_controls("/nonexistent-zarn-bench/controls.json");

    zarn::config::Config config{"Bench", "bench_config_menu", true};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        config.add_enum_option("enum" + n, "Enum " + n, "An enum", {{0, "a", "A"}, {1, "b", "B"}, {2, "c", "C"}}, 1);
        config.add_percent_option("percent" + n, "Percent " + n, "A percent", 50);
        config.add_number_option("number" + n, "Number " + n, "A number", 0, 4, 0.5, 1, false, 1.5);
        config.add_bool_option("bool" + n, "Bool " + n, "A bool", true);
    }
    {
        zarn_bench::UiBenchHost host;
        zarnui::TabbedModal* modal = zarnui::create_tabbed_modal(0);
        const zarnui::ContextId id = modal->context;
        id.open();
        modal->add_tab("Bench", "bench",
                       [&config](zarnui::ContextId context, zarnui::Element* parent) {
                           context.create_element<zarnui::ConfigPageOptionsMenu>(parent, &config, true);
                       },
                       {}, {});
        modal->open();
        // Builds the page and settles the first updates of its elements.
        for (int i = 0; i < 3; ++i) {
            id.process_updates();
            host.main->Update();
        }

        double update_us = 0;
        std::int64_t frames = 0;
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            id.process_updates();
            update_us += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            frames++;
        }
        const double per_frame = update_us / static_cast<double>(frames > 0 ? frames : 1);
        zarn::bench::report_against_budget(state, "update_us_per_frame", per_frame, zarn::bench::frame_budget_us);
        id.close();
    }
    zarninput::reset_input_layer();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
BENCHMARK(BM_IdleOptionsPageInModalPerFrame)->UseRealTime();

} // namespace
